// ReadingErrorText: a recording reader's error (RecordingError, plain
// English "<file>: line <n>: <what>") as the window says it, in Russian: the
// file that failed to open is named once, by the box's first line; the place
// of the fault (the line or byte, and the companion file when the fault is in
// another one than was opened) and what is wrong follow. Known faults are
// put in Russian words; the text of one the table does not know is kept, so
// that nothing the reader said is lost.
#pragma once

#include <filesystem>
#include <string>

#include <QString>

namespace hostgui {

// "строка 2: ожидаются числа каналов TT,##A,##D" for "bad.cfg: line 2:
// expected the channel counts TT,##A,##D" when bad.cfg was opened.
QString ReadingErrorText(const std::filesystem::path& opened, const std::string& message);
// The reader's words alone, in Russian where known ("ожидаются числа каналов …").
QString FaultText(const QString& what);

}  // namespace hostgui

// Reading errors in Russian.
#include "host/gui/ReadingErrorText.h"

#include <QRegularExpression>

namespace hostgui {

namespace {

// The parts of a recording's header that messages name.
struct Noun {
  // Compared whole and case-sensitively with the words a pattern captured, so the article counts:
  // "the sampling rate" and "sampling rate" are separate entries.
  const char* english;
  const char* russian;
};
// The entries with "the" carry the Russian nominative, for sentences where the noun is the
// subject; those without it carry the genitive, for "нет строки %1". So "missing the trigger time
// line" captures "trigger time" and gives "нет строки времени пуска", while a complaint about "the
// skew" starts with "сдвиг времени". A new entry must use the case of the pattern that captures
// it.
const Noun kNouns[] = {
    {"the line frequency", "частота сети"},
    {"the number of sampling rates", "число частот дискретизации"},
    {"the sampling rate", "частота дискретизации"},
    {"the last sample number", "номер последнего отсчёта"},
    {"the revision year", "год редакции"},
    {"the channel total", "общее число каналов"},
    {"the multiplier a", "множитель a"},
    {"the offset b", "смещение b"},
    {"the skew", "сдвиг времени"},
    {"the minimum", "минимум"},
    {"the maximum", "максимум"},
    {"the primary ratio", "первичный коэффициент"},
    {"the secondary ratio", "вторичный коэффициент"},
    {"the normal state", "нормальное состояние"},
    {"the time multiplier", "множитель времени"},
    {"the scale flag", "признак шкалы"},
    {"sampling rate count", "числа частот дискретизации"},
    {"line frequency", "частоты сети"},
    {"start time", "времени начала"},
    {"trigger time", "времени пуска"},
    {"file type", "типа файла"},
    {"station", "станции"},
    {"sampling rate", "частоты дискретизации"},
    {"channel count", "числа каналов"},
    {"analogue channel", "аналогового канала"},
    {"status channel", "дискретного канала"},
};

// A linear search by exact text. A name the table lacks comes back in English, so the sentence
// around it is still put in Russian.
QString NounText(const QString& english) {
  for (const Noun& noun : kNouns)
    if (english == QString::fromLatin1(noun.english)) return QString::fromUtf8(noun.russian);
  return english;
}

struct Pattern {
  const char* english;  // a regular expression of the whole message
  const char* russian;  // %1, %2, ... its groups; a group marked by `noun` is put in Russian
  int noun = 0;         // the group that names a part of the header (0: none)
};
// Tried from top to bottom, and the first match wins, so a narrower expression must stand above a
// wider one. The quoted form of "is not a count" comes before the plain one: the plain one would
// take the name and the quoted value together as its group, and NounText would not find that in
// its table.
const Pattern kPatterns[] = {
    {R"(^expected the channel counts (.*)$)", "ожидаются числа каналов %1"},
    {R"(^expected samp,endsamp$)", "ожидаются частота дискретизации и номер последнего отсчёта (samp,endsamp)"},
    {R"(^missing the (.+) line$)", "нет строки %1", 1},
    {R"(^(.+?) ("[^"]*") is not a number$)", "%1 %2 — не число", 1},
    {R"(^(.+?) ("[^"]*") is not an integer$)", "%1 %2 — не целое число", 1},
    {R"(^(.+?) ("[^"]*") is not a count$)", "%1 %2 — не количество", 1},
    {R"(^(.+?) is not a count$)", "%1 — не количество", 1},
    {R"(^(.+?) is negative$)", "%1 меньше нуля", 1},
    {R"(^cell (\d+) is not a number: (.*)$)", "ячейка %1 — не число: %2"},
    {R"(^the row has (\d+) cells, the header (\d+)$)", "в строке ячеек %1, в заголовке %2"},
    {R"(^the row has more than (\d+) cells$)", "в строке больше %1 ячеек"},
    {R"(^no such file$)", "файл не найден"},
    {R"(^no configuration file \(\.cfg\) beside it$)", "рядом нет файла конфигурации (.cfg)"},
    {R"(^its data file (.+) does not exist$)", "нет её файла данных %1"},
    {R"(^record (\d+) is truncated \((\d+) of (\d+) bytes\)$)", "запись %1 обрывается (%2 байт из %3)"},
    {R"(^cannot open: (.*)$)", "файл не открывается: %1"},
    {R"(^cannot read: (.*)$)", "файл не читается: %1"},
    {R"(^no header row$)", "нет строки заголовка"},
    {R"(^the text is not UTF-8 \(byte (\d+)\)$)", "текст не в кодировке UTF-8 (байт %1)"},
    {R"(^the text is UTF-16;.*$)", "текст в кодировке UTF-16; ожидается 8-битная (UTF-8, Windows-1251, Latin-1 или GBK)"},
    {R"(^a quoted field has no closing quote$)", "у поля в кавычках нет закрывающей кавычки"},
    {R"(^text follows a closing quote$)", "после закрывающей кавычки идёт текст"},
    {R"(^the time cell is empty$)", "ячейка времени пуста"},
    {R"(^the time is not finite$)", "время — не конечное число"},
    {R"(^the times do not increase.*$)", "времена отсчётов не возрастают"},
    {R"(^the time (\S+) s comes before the one before it \((\S+) s\)$)", "время %1 с меньше предыдущего (%2 с)"},
    {R"(^not a regular file.*$)", "это не обычный файл (канал, устройство или папка); записи читаются из обычных файлов"},
    {R"(^the file changed while it was read.*$)", "файл изменился, пока его читали"},
    {R"(^the data do not match the configuration.*$)", "данные не соответствуют конфигурации"},
    {R"(^not enough memory.*$)", "не хватает памяти, чтобы прочитать запись"},
    {R"(^the DAT section comes before a CFG section$)", "раздел DAT стоит перед разделом CFG"},
    {R"(^no "--- file type: (\w+).*---" section$)", "нет раздела %1"},
};

}  // namespace

QString FaultText(const QString& what) {
  for (const Pattern& p : kPatterns) {
    // Compiled anew for each pattern tried; the work is done only when there is an error to word.
    const QRegularExpression re(QString::fromUtf8(p.english));
    const QRegularExpressionMatch m = re.match(what);
    if (!m.hasMatch()) continue;
    QString text = QString::fromUtf8(p.russian);
    // Group 0 is the whole match, so the groups start at 1, and a pattern whose noun is 0
    // translates none of them. arg() fills the lowest-numbered marker left, which is why the
    // groups go in ascending order: "record 7 is truncated (12 of 20 bytes)" becomes "запись 7
    // обрывается (12 байт из 20)". Without groups the loop does not run and the Russian text is
    // used as it stands.
    for (int g = 1; g <= m.lastCapturedIndex(); ++g)
      text = text.arg(g == p.noun ? NounText(m.captured(g)) : m.captured(g));
    return text;
  }
  return what;
}

QString ReadingErrorText(const std::filesystem::path& opened, const std::string& message) {
  QString rest = QString::fromStdString(message);
  // "<file>: " first: dropped when it is the file opened.
  static const QRegularExpression fileHead(
      QStringLiteral(R"(^(.*?\.(?:cfg|dat|cff|hdr|inf|json|csv)): (.*)$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  QString file;
  if (const QRegularExpressionMatch m = fileHead.match(rest); m.hasMatch()) {
    file = m.captured(1);
    rest = m.captured(2);
  }
  const QString openedText = QString::fromStdString(opened.string());
  const QString openedName = QString::fromStdString(opened.filename().string());
  // The reader may name the file by its full path, its bare name or the tail of its path: for
  // /data/a/bad.cfg opened, "a/bad.cfg" counts as the same file. The slash before the tail keeps
  // "ad.cfg" from matching.
  if (file == openedText || file == openedName || openedText.endsWith(QChar('/') + file)) file.clear();
  static const QRegularExpression place(QStringLiteral(R"(^(line|byte) (\d+): (.*)$)"),
                                        QRegularExpression::DotMatchesEverythingOption);
  QString where = file;
  if (const QRegularExpressionMatch m = place.match(rest); m.hasMatch()) {
    const QString at = (m.captured(1) == QStringLiteral("line") ? QString::fromUtf8("строка ")
                                                                 : QString::fromUtf8("байт ")) + m.captured(2);
    where = where.isEmpty() ? at : where + QStringLiteral(", ") + at;
    // The place must be off the text before FaultText sees it, because the patterns there are
    // anchored at the start of the message.
    rest = m.captured(3);
  }
  const QString fault = FaultText(rest);
  return where.isEmpty() ? fault : where + QStringLiteral(": ") + fault;
}

}  // namespace hostgui

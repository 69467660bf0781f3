// The edge between the module's Windows-1251 texts and Qt: strings, line
// breaks and caret positions, file-dialog filters, keys, colours and
// fonts. Everything that crosses into a widget passes through here, so 1251
// turns into QString in this back-end only.
//
// Line breaks: the platform's text controls separate lines with CR LF and
// count a break as two characters; Qt's text widgets hold one '\n' (or the
// paragraph separator U+2029) per break. The position routines translate a
// caret between the two counts, walking the widget's own text. A character
// outside 1251 (typed or pasted by the user) reads back as '?', one
// character, even when it takes two UTF-16 units.
#pragma once

#include <string>
#include <string_view>

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include "platform/FormDescription.h"
#include "platform/qt/Export.h"

namespace platform::qt {

// 1251 <-> QString, with no change to line breaks.
EVALON_PLATFORM_QT_API QString ToQString(std::string_view s1251);
EVALON_PLATFORM_QT_API std::string FromQString(const QString& s);

// 1251 with CR LF (or lone CR / LF) breaks <-> Qt text with '\n' breaks.
EVALON_PLATFORM_QT_API QString ToQtLines(std::string_view s1251);
EVALON_PLATFORM_QT_API std::string FromQtLines(const QString& s);

// A position in text1251 as a position in ToQtLines(text1251), and back:
// CR LF and a lone CR or LF are one Qt character each, as is every other
// byte. Both clamp into the text. For a widget that shows text1251.
EVALON_PLATFORM_QT_API int QtPositionOf(std::string_view text1251, int position);
EVALON_PLATFORM_QT_API int PositionOfQt(std::string_view text1251, int qtPosition);

// A caption with its "&" accelerator removed ("&&" stays one "&").
EVALON_PLATFORM_QT_API QString WithoutAccelerator(std::string_view caption1251);

// The platform's filter text "desc|*.a;*.b|desc|*.*" as Qt's name filters
// ("desc (*.a *.b)", "desc (*)"). A trailing description without a pattern
// is dropped.
EVALON_PLATFORM_QT_API QStringList ToQtFilters(std::string_view filter1251);

// A key Qt reports, with its modifiers, as the platform's key (Key::None for
// a key the platform does not name).
EVALON_PLATFORM_QT_API ShortCut FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

// RGB with red in the lowest byte <-> QColor.
EVALON_PLATFORM_QT_API QColor ToQColor(Rgb rgb);
EVALON_PLATFORM_QT_API Rgb FromQColor(const QColor& color);

// The font of a description: its families in order of preference (Qt takes
// the first one installed), then the system's sans-serif.
EVALON_PLATFORM_QT_API QFont ToQFont(const FontDescription& font, const QFont& base);

}  // namespace platform::qt

// Texts, positions, filters, keys, colours and fonts at the Qt edge.
#include "platform/qt/QtText.h"

#include <algorithm>

#include "support/LineBreaks.h"
#include "support/Text1251.h"

namespace platform::qt {

namespace {

// The marks that FromQtLines turns into CR LF. A carriage return is not among them and is copied
// as it is.
bool IsBreak(QChar c) { return c == QChar('\n') || c == QChar::ParagraphSeparator; }

// Function keys are mapped by distance, so F3 becomes Key::F1 + 2, and F1 to F12 must stay
// consecutive in Key. Letters and digits are cast directly, which needs their Key values to equal
// the ASCII codes. Backtab and the keypad's Enter fold into Tab and Enter.
Key KeyOfQt(int qtKey) {
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (qtKey - Qt::Key_F1));
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return static_cast<Key>(qtKey);  // the same ASCII codes
  switch (qtKey) {
    case Qt::Key_Backspace: return Key::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    default: return Key::None;
  }
}

}  // namespace

QString ToQString(std::string_view s1251) { return QString::fromStdString(support::ToUtf8(s1251)); }

std::string FromQString(const QString& s) { return support::FromUtf8(s.toStdString()); }

QString ToQtLines(std::string_view s1251) {
  return ToQString(support::ReplaceLineBreaks(s1251, "\n"));
}

std::string FromQtLines(const QString& s) {
  QString crlf;
  // Each line feed grows by one character: "a\nb" has 3 and reserves 4. Paragraph separators are
  // not counted, so they may cost a reallocation but do not change the result.
  crlf.reserve(s.size() + s.count(QChar('\n')));
  for (const QChar c : s) {
    if (IsBreak(c))
      crlf += QStringLiteral("\r\n");
    else
      crlf += c;
  }
  return FromQString(crlf);
}

// Counts the Qt characters before the position. In "a\r\nb", position 1 gives 1, position 2,
// between CR and LF, also gives 1, position 3 gives 2 and position 4 gives 3.
int QtPositionOf(std::string_view text1251, int position) {
  const auto end = static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(text1251.size())));
  int qt = 0;
  for (std::size_t i = 0; i < end; ++i) {
    // CR LF is one break; inside the pair the caret stands before it.
    if (text1251[i] == '\r' && i + 1 < text1251.size() && text1251[i + 1] == '\n') {
      if (i + 1 == end) break;
      ++i;
    }
    ++qt;
  }
  return qt;
}

// Steps over CR LF as a whole, so the result does not fall inside a pair. In "a\r\nb", Qt position
// 2 gives 3. A negative position gives 0, and one past the end gives the size of the text.
int PositionOfQt(std::string_view text1251, int qtPosition) {
  int qt = 0;
  std::size_t i = 0;
  while (i < text1251.size() && qt < qtPosition) {
    const bool crLf = text1251[i] == '\r' && i + 1 < text1251.size() && text1251[i + 1] == '\n';
    i += crLf ? 2 : 1;
    ++qt;
  }
  return static_cast<int>(i);
}

QString WithoutAccelerator(std::string_view caption1251) {
  return ToQString(StripAccelerator(caption1251));
}

QStringList ToQtFilters(std::string_view filter1251) {
  QStringList parts = ToQString(filter1251).split(QChar('|'));
  QStringList filters;
  // Takes the parts in pairs of description and patterns: "Text|*.txt;*.doc|All|*.*" gives "Text
  // (*.txt *.doc)" and "All (*)". An empty filter splits into a single empty part, which makes no
  // pair, so the list comes back empty.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (QString pattern : parts[i + 1].split(QChar(';'), Qt::SkipEmptyParts)) {
      pattern = pattern.trimmed();
      // "*.*" means every file, also those without a dot in the name.
      patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
    }
    // A description with an empty pattern still gets a usable filter: "All|" becomes "All (*)".
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QChar(' ')) + QChar(')');
  }
  return filters;
}

ShortCut FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  const Key key = KeyOfQt(qtKey);
  // A key without a platform name is dropped together with its modifiers.
  if (key == Key::None) return {};
  // Modifiers other than Shift, Ctrl and Alt are ignored, so a digit on the keypad gives the same
  // result as one in the main row.
  unsigned held = kNoModifier;
  // Qt reports Shift+Tab as Backtab, with Shift held.
  if ((modifiers & Qt::ShiftModifier) != 0 || qtKey == Qt::Key_Backtab) held |= kShift;
  if ((modifiers & Qt::ControlModifier) != 0) held |= kCtrl;
  if ((modifiers & Qt::AltModifier) != 0) held |= kAlt;
  return ShortCut{key, held};
}

// For 0xFF8000 this gives red 0, green 128 and blue 255. Bits above the lowest 24 are ignored.
QColor ToQColor(Rgb rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

// Widens each part to Rgb before shifting it. The colour's alpha is not carried over.
Rgb FromQColor(const QColor& color) {
  return static_cast<Rgb>(color.red()) | (static_cast<Rgb>(color.green()) << 8) |
         (static_cast<Rgb>(color.blue()) << 16);
}

QFont ToQFont(const FontDescription& font, const QFont& base) {
  // Without families the base font is returned whole, so the description's size, bold and italic
  // have no effect either.
  if (font.families.empty()) return base;
  QFont result(base);
  QStringList families;
  for (const std::string& family : font.families) families << ToQString(family);
  result.setFamilies(families);
  result.setStyleHint(QFont::SansSerif);
  // A size of 0 or less keeps the base font's point size. Bold and italic, in contrast, replace
  // the base's settings even when they are false.
  result.setPointSize(font.points > 0 ? font.points : base.pointSize());
  result.setBold(font.bold);
  result.setItalic(font.italic);
  return result;
}

}  // namespace platform::qt

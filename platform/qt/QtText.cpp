// Texts, positions, filters, keys, colours and fonts at the Qt edge.
#include "platform/qt/QtText.h"

#include <algorithm>

#include "support/Text1251.h"

namespace platform::qt {

namespace {

// Converts between the module's 1251 bytes and Qt values, holding no state, so the functions can
// be called in any order. Text passes through UTF-8 in both directions. The line-break variants
// rewrite breaks before decoding or before encoding, and the two caret functions add up the same
// per-unit weights, so their positions agree with the text FromQtLines yields.
bool IsBreak(QChar c) { return c == QChar('\n') || c == QChar::ParagraphSeparator; }

// How many 1251 characters the Qt character at i stands for.
int Weight1251(const QString& s, qsizetype i) {
  const QChar c = s.at(i);
  if (IsBreak(c)) return 2;
  // The high half of a pair has already counted 1, so an emoji adds one character in all. A low
  // surrogate standing alone still counts 1.
  if (c.isLowSurrogate() && i > 0 && s.at(i - 1).isHighSurrogate()) return 0;
  return 1;
}

// Any key without a case here ends as Key_unknown, which ToKeySequence turns into an empty
// sequence.
Qt::Key QtKey(Key key) {
  const auto code = static_cast<unsigned>(key);
  // Keeps the distance from F1, so both enumerations must run from F1 to F12 without gaps: F3
  // becomes Qt::Key_F1 + 2.
  if (key >= Key::F1 && key <= Key::F12)
    return static_cast<Qt::Key>(Qt::Key_F1 + (code - static_cast<unsigned>(Key::F1)));
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return static_cast<Qt::Key>(code);
  switch (key) {
    case Key::Backspace: return Qt::Key_Backspace;
    case Key::Tab: return Qt::Key_Tab;
    case Key::Enter: return Qt::Key_Return;
    case Key::Escape: return Qt::Key_Escape;
    case Key::Space: return Qt::Key_Space;
    case Key::PageUp: return Qt::Key_PageUp;
    case Key::PageDown: return Qt::Key_PageDown;
    case Key::End: return Qt::Key_End;
    case Key::Home: return Qt::Key_Home;
    case Key::Left: return Qt::Key_Left;
    case Key::Up: return Qt::Key_Up;
    case Key::Right: return Qt::Key_Right;
    case Key::Down: return Qt::Key_Down;
    case Key::Insert: return Qt::Key_Insert;
    case Key::Delete: return Qt::Key_Delete;
    default: return Qt::Key_unknown;
  }
}

}  // namespace

QString ToQString(std::string_view s1251) { return QString::fromStdString(text::ToUtf8(s1251)); }

std::string FromQString(const QString& s) { return text::FromUtf8(s.toStdString()); }

QString ToQtLines(std::string_view s1251) {
  std::string lf;
  lf.reserve(s1251.size());
  for (std::size_t i = 0; i < s1251.size(); ++i) {
    const char c = s1251[i];
    if (c == '\r') {
      lf += '\n';
      // Swallows the LF of a CR LF pair, so "a\r\nb\rc" becomes "a\nb\nc" with no empty line.
      if (i + 1 < s1251.size() && s1251[i + 1] == '\n') ++i;
    } else {
      lf += c;
    }
  }
  return ToQString(lf);
}

std::string FromQtLines(const QString& s) {
  QString crlf;
  // Room for one extra unit per '\n'. Paragraph separators are not counted here; the string simply
  // grows for them.
  crlf.reserve(s.size() + s.count(QChar('\n')));
  for (const QChar c : s) {
    if (IsBreak(c))
      crlf += QStringLiteral("\r\n");
    else
      crlf += c;
  }
  return FromQString(crlf);
}

// Walks until the wanted count is reached. In "a\nb", position 3 gives 2, just before the b;
// position 2, between CR and LF, also gives 2 because a break is consumed whole. A negative
// position gives 0 and one past the end gives the length.
int ToQtPosition(const QString& qtText, int position1251) {
  int counted = 0;
  qsizetype i = 0;
  while (i < qtText.size() && counted < position1251) {
    counted += Weight1251(qtText, i);
    ++i;
  }
  // Skip the second half of a surrogate pair: the caret never stands in it.
  while (i < qtText.size() && Weight1251(qtText, i) == 0) ++i;
  return static_cast<int>(i);
}

int FromQtPosition(const QString& qtText, int qtPosition) {
  // Out-of-range carets count as the start or the end, which also keeps Weight1251 inside the
  // string.
  const qsizetype end = std::clamp<qsizetype>(qtPosition, 0, qtText.size());
  int counted = 0;
  for (qsizetype i = 0; i < end; ++i) counted += Weight1251(qtText, i);
  return counted;
}

QString WithoutAccelerator(std::string_view caption1251) {
  return ToQString(StripAccelerator(caption1251));
}

QStringList ToQtFilters(std::string_view filter1251) {
  QStringList parts = ToQString(filter1251).split(QChar('|'));
  QStringList filters;
  // Takes description and pattern in pairs; an odd last part has no partner and ends the loop.
  // "Text|*.txt;*.dat|All" gives only "Text (*.txt *.dat)", and an empty filter gives an empty
  // list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (QString pattern : parts[i + 1].split(QChar(';'), Qt::SkipEmptyParts)) {
      pattern = pattern.trimmed();
      // "*.*" means every file, also those without a dot in the name.
      patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
    }
    // A description with an empty pattern shows every file instead of producing empty brackets.
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QChar(' ')) + QChar(')');
  }
  return filters;
}

QKeySequence ToKeySequence(const ShortCut& shortCut) {
  if (!shortCut) return {};
  const Qt::Key key = QtKey(shortCut.key);
  if (key == Qt::Key_unknown) return {};
  Qt::KeyboardModifiers modifiers;
  if (shortCut.modifiers & kShift) modifiers |= Qt::ShiftModifier;
  if (shortCut.modifiers & kCtrl) modifiers |= Qt::ControlModifier;
  if (shortCut.modifiers & kAlt) modifiers |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(modifiers, key));
}

// Bits above the low 24 are ignored: 0xFF8000 gives red 0, green 128, blue 255.
QColor ToQColor(Rgb rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

// Alpha is dropped, so a translucent colour comes back as its plain RGB value.
Rgb FromQColor(const QColor& color) {
  return static_cast<Rgb>(color.red()) | (static_cast<Rgb>(color.green()) << 8) |
         (static_cast<Rgb>(color.blue()) << 16);
}

QFont ToQFont(const FontDescription& font, const QFont& base) {
  // Without families the rest of the description, size and style included, is ignored too.
  if (font.families.empty()) return base;
  QFont result(base);
  QStringList families;
  for (const std::string& family : font.families) families << ToQString(family);
  result.setFamilies(families);
  result.setStyleHint(QFont::SansSerif);
  result.setPointSize(font.points > 0 ? font.points : base.pointSize());
  result.setBold(font.bold);
  result.setItalic(font.italic);
  return result;
}

}  // namespace platform::qt

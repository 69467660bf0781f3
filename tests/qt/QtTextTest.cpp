// The Qt edge of the module's texts: line breaks, caret positions, filters,
// keys and colours.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/qt/QtText.h"
#include "support/Text1251.h"

namespace {

using namespace platform::qt;
using support::operator""_w;

TEST(QtText, LineBreaksBecomeOneCharacterAndComeBackAsCrLf) {
  const std::string text = "А+Б\r\nВ\r\n"_w;
  const QString shown = ToQtLines(text);
  EXPECT_EQ(shown, QString::fromUtf8("А+Б\nВ\n"));
  EXPECT_EQ(FromQtLines(shown), text);
  // Lone CR and LF are line breaks too, and come back as CR LF.
  EXPECT_EQ(FromQtLines(ToQtLines("a\rb\nc")), "a\r\nb\r\nc");
  // The paragraph separator of Qt's documents is a break as well.
  EXPECT_EQ(FromQtLines(QStringLiteral("x") + QChar::ParagraphSeparator + QStringLiteral("y")),
            "x\r\ny");
  // A character outside the code page, even one of two UTF-16 units, is one
  // character ('?') for the module.
  EXPECT_EQ(FromQString(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), "a?b");
}

TEST(QtText, PositionsInATextAsItIsShown) {
  // A widget showing a 1251 text (ToQtLines) has one character for CR LF and
  // for a lone CR or LF, which the text keeps as it was set.
  struct Case {
    const char* text;
    int position;
    int qtPosition;
  };
  const Case cases[] = {
      {"A\r\nB", 0, 0}, {"A\r\nB", 1, 1}, {"A\r\nB", 3, 2}, {"A\r\nB", 4, 3},
      {"A\nB", 2, 2},    {"A\rB\r\nC", 5, 4}, {"AB", 9, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.position));
    EXPECT_EQ(QtPositionOf(c.text, c.position), c.qtPosition);
    EXPECT_EQ(PositionOfQt(c.text, c.qtPosition), std::min<int>(c.position, std::strlen(c.text)));
  }
  // Inside a CR LF pair the caret stands before the break.
  EXPECT_EQ(QtPositionOf("A\r\nB", 2), 1);
}

TEST(QtText, FiltersBecomeQtNameFilters) {
  EXPECT_EQ(ToQtFilters("Выражение для вычисляемого сигнала|*.ezx|Все файлы|*.*"_w),
            (QStringList{QString::fromUtf8("Выражение для вычисляемого сигнала (*.ezx)"),
                         QString::fromUtf8("Все файлы (*)")}));
  EXPECT_EQ(ToQtFilters("Records|*.cfg;*.json"), QStringList{"Records (*.cfg *.json)"});
  EXPECT_EQ(ToQtFilters("Dangling"), QStringList{});
  EXPECT_EQ(ToQtFilters(""), QStringList{});
}

TEST(QtText, KeysColoursAndAccelerators) {
  using platform::Key;
  using platform::ShortCut;
  EXPECT_EQ(FromQtKey(Qt::Key_F9, Qt::NoModifier), (ShortCut{Key::F9}));
  EXPECT_EQ(FromQtKey(Qt::Key_F4, Qt::AltModifier), (ShortCut{Key::F4, platform::kAlt}));
  EXPECT_EQ(FromQtKey(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier),
            (ShortCut{Key::Enter, platform::kCtrl}));
  EXPECT_EQ(FromQtKey(Qt::Key_Backtab, Qt::ShiftModifier), (ShortCut{Key::Tab, platform::kShift}));
  EXPECT_EQ(FromQtKey(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier),
            (ShortCut{platform::KeyOf('s'), platform::kCtrl | platform::kShift}));
  EXPECT_FALSE(FromQtKey(Qt::Key_Control, Qt::ControlModifier));

  const platform::Rgb orange = 0x0080FF;  // red in the lowest byte
  EXPECT_EQ(ToQColor(orange), QColor(255, 128, 0));
  EXPECT_EQ(FromQColor(QColor(255, 128, 0)), orange);

  EXPECT_EQ(WithoutAccelerator("&Принять"_w), QString::fromUtf8("Принять"));
  EXPECT_EQ(WithoutAccelerator("A&&B"), QStringLiteral("A&B"));
}

}  // namespace

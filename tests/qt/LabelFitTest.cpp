// Every text of the formula dialog shows whole at the dialog's minimum size:
// the real module opens its dialog over the Qt back-end, offscreen, with the
// fonts the system has, and each label, button, radio item and group title is
// measured with its font against the room its widget has.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include "host/gui/MainWindow.h"
#include "host/session/ModuleSession.h"
#include "platform/Backend.h"
#include "platform/Dialogs.h"
#include "support/Text1251.h"
#include "tests/qt/HostFixture.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using support::operator""_w;

// The text as drawn: "&&" is one ampersand, a lone "&" marks the accelerator.
QString Shown(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QChar('&'));
  text.replace(QChar('\x01'), QChar('&'));
  return text;
}

// Why a widget's text does not show whole; empty when it does.
QString Cut(QWidget* w) {
  const QFontMetrics fm(w->font());
  const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->text().isEmpty()) return {};
    const QRect room = label->contentsRect();
    int flags = static_cast<int>(label->alignment()) | Qt::TextShowMnemonic;
    if (label->wordWrap()) flags |= Qt::TextWordWrap;
    const QRect need = fm.boundingRect(room, flags, label->text());
    if (need.width() > room.width() || need.height() > room.height())
      return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
          .arg(name, Shown(label->text()))
          .arg(need.width())
          .arg(need.height())
          .arg(room.width())
          .arg(room.height());
    return {};
  }
  if (auto* box = qobject_cast<QGroupBox*>(w)) {
    if (box->title().isEmpty()) return {};
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = box->alignment();
    option.lineWidth = 1;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const int need = fm.horizontalAdvance(Shown(box->title()));
    if (label.left() < 0 || label.left() + need > box->width() || label.top() < 0 || fm.height() > box->height())
      return QStringLiteral("%1 \"%2\": title needs %3 from %4, box is %5 wide")
          .arg(name, Shown(box->title()))
          .arg(need)
          .arg(label.left())
          .arg(box->width());
    return {};
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    if (button->text().isEmpty()) return {};
    int need = fm.horizontalAdvance(Shown(button->text()));
    QStyle* style = button->style();
    if (qobject_cast<QRadioButton*>(button) != nullptr)
      need += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
              style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    else if (qobject_cast<QCheckBox*>(button) != nullptr)
      need += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
              style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    else
      need += (button->icon().isNull() ? 0 : button->iconSize().width() + 4) +
              2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    if (need > button->width() || fm.height() > button->height())
      return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
          .arg(name, Shown(button->text()))
          .arg(need)
          .arg(fm.height())
          .arg(button->width())
          .arg(button->height());
    // Inside its parent, not clipped by the parent's edge.
    if (QWidget* parent = button->parentWidget(); parent != nullptr && !parent->rect().contains(button->geometry()))
      return QStringLiteral("%1 \"%2\": reaches outside %3").arg(name, Shown(button->text()), parent->objectName());
  }
  return {};
}

class LabelFit : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    qttest::Backend();
    home_ = new qttest::ModuleHome();
    ASSERT_TRUE(home_->Initialized());
  }
  static void TearDownTestSuite() { delete home_; }

  static qttest::ModuleHome* home_;
};

qttest::ModuleHome* LabelFit::home_ = nullptr;

// In every value scale, since the unit label's caption follows it.
TEST_P(LabelFit, EveryTextOfTheDialogShowsWholeAtItsMinimumSize) {
  const int scale = GetParam();
  hostgui::SessionLink link(home_->Session());
  hostgui::MainWindow main(link);
  main.show();
  ASSERT_NE(main.OpenRecording(qttest::WriteFeeder(home_->Path(), "fit.json"), scale), nullptr);
  ASSERT_EQ(main.CommandActions().size(), 1u);
  bool opened = false;
  qttest::WhenModal(QStringLiteral("FormEditFormula"), [&](QWidget* dialog) {
    opened = true;
    dialog->resize(dialog->minimumSize());
    QApplication::processEvents();
    SCOPED_TRACE(QStringLiteral("scale %1, font %2 %3 pt")
                     .arg(scale)
                     .arg(dialog->font().family())
                     .arg(dialog->font().pointSize())
                     .toStdString());
    int checked = 0;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(dialog)) continue;
      if (qobject_cast<QLabel*>(w) == nullptr && qobject_cast<QAbstractButton*>(w) == nullptr &&
          qobject_cast<QGroupBox*>(w) == nullptr)
        continue;
      ++checked;
      const QString cut = Cut(w);
      EXPECT_TRUE(cut.isEmpty()) << cut.toStdString();
    }
    EXPECT_GT(checked, 15);  // the labels, buttons and the radio group were all found
    dialog->close();
  });
  main.CommandActions().front()->trigger();
  EXPECT_TRUE(opened);
}

INSTANTIATE_TEST_SUITE_P(ValueScales, LabelFit, ::testing::Values(0, 1, 2));

// A box with a short text, as the module shows for a division by zero, is
// still wide enough for its caption in a bold title beside the title bar's
// buttons.
TEST(LabelFitBox, AMessageBoxIsAsWideAsItsCaption) {
  qttest::Backend();
  const std::string caption = "Ошибка программы \"evalon-host\"!"_w;
  int width = 0;
  qttest::WhenModal(QStringLiteral("MessageBox"), [&](QWidget* box) {
    width = box->width();
    box->close();
  });
  platform::CurrentBackend().MessageBox("Деление на 0"_w, caption, platform::MB_OK | platform::MB_ICONSTOP);
  QFont bold = QApplication::font();
  bold.setBold(true);
  EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(QString::fromUtf8("Ошибка программы \"evalon-host\"!")) + 100);
}

}  // namespace

// The application speaks Russian once the Qt back-end is in: Qt's own
// dialogs, which the module's colour and file choices open, through Qt's
// translations, and numbers in the Russian way.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "tests/qt/QtTestSupport.h"

namespace {

template <class T>
QStringList TextsOf(QWidget& dialog) {
  QStringList texts;
  for (T* widget : dialog.findChildren<T*>()) texts.append(widget->text());
  return texts;
}

TEST(Russian, QtsOwnDialogsAndNumbersSpeakRussian) {
  qttest::Backend();
  QColorDialog colours;
  colours.setOption(QColorDialog::DontUseNativeDialog);
  EXPECT_TRUE(TextsOf<QPushButton>(colours).contains(QString::fromUtf8("Отмена")))
      << TextsOf<QPushButton>(colours).join('|').toStdString();
  EXPECT_TRUE(TextsOf<QLabel>(colours).contains(QString::fromUtf8("&Основные цвета")));
  QFileDialog files;
  files.setOption(QFileDialog::DontUseNativeDialog);
  EXPECT_TRUE(TextsOf<QLabel>(files).contains(QString::fromUtf8("&Имя файла:")))
      << TextsOf<QLabel>(files).join('|').toStdString();
  EXPECT_EQ(QLocale().toString(2.5), QStringLiteral("2,5"));
}

}  // namespace

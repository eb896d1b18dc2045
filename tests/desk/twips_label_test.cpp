// SPDX-License-Identifier: GPL-3.0-or-later
// Labels at their twips place never cut their text off, however often and to
// whatever their text changes.
#include <gtest/gtest.h>

#include <QFont>
#include <QWidget>

#include "twips_label.h"

namespace {

constexpr QRect kPlace{3240, 1200, 975, 255};  // 216, 80, 65 x 17 pixels

desk::LabelLook Look(bool wrapped) { return desk::LabelLook{Qt::black, true, wrapped}; }

void ExpectWholeAtPlace(const desk::Label& label) {
  EXPECT_EQ(label.pos(), QPoint(216, 80)) << label.text().toStdString();
  EXPECT_GE(label.width(), 65) << label.text().toStdString();
  if (label.wordWrap()) {
    EXPECT_EQ(label.width(), 65);
    EXPECT_LE(label.heightForWidth(label.width()), label.height()) << label.text().toStdString();
  } else {
    EXPECT_EQ(label.height(), 17);
    EXPECT_LE(label.sizeHint().width(), label.width()) << label.text().toStdString();
  }
}

// A counter shown at every record, then names of every width: each one whole
// the moment it is set, narrow and wide glyphs in any order.
TEST(TwipsLabel, EveryTextItIsGivenShowsWhole) {
  QWidget window;
  QFont large = window.font();
  large.setPointSize(20);  // a face that needs more room than the place gives
  window.setFont(large);
  desk::Label* label = desk::MakeTwipsLabel(&window, "lblLeft", QString(), Look(false), kPlace);
  window.show();

  for (int left = 1111; left >= -1200; left -= 7) {
    label->SetTextAndNotify(QString::number(left));
    ExpectWholeAtPlace(*label);
  }
  for (const char* text : {"-32768", "iiiiiiii", "WWWW", "Ægir Ødegård", "i", "MMMMMMMMMMMMMMMM"}) {
    label->SetTextAndNotify(QString::fromUtf8(text));
    ExpectWholeAtPlace(*label);
  }
}

TEST(TwipsLabel, AWrappedLabelGrowsDownwardForALongerText) {
  QWidget window;
  desk::Label* label = desk::MakeTwipsLabel(&window, "lblExplain", QStringLiteral("Short."),
                                            Look(true), kPlace);
  ExpectWholeAtPlace(*label);
  const int shortHeight = label->height();

  label->SetTextAndNotify(QStringLiteral("A much longer explanation that takes several lines at this width."));
  ExpectWholeAtPlace(*label);
  EXPECT_GT(label->height(), shortHeight);
}

}  // namespace

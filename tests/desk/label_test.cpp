// The label whose text change is an event: the enabling rules hang on it, so
// a repeated text must not fire them again.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "desk.h"
#include "qt_printers.h"

namespace {

TEST(Label, TellsOnlyARealChangeOfText) {
  desk::Label label(QStringLiteral("WORKING"));
  QSignalSpy changes(&label, &desk::Label::textChangedTo);

  label.SetTextAndNotify(QStringLiteral("WORKING"));
  EXPECT_EQ(changes.count(), 0);

  label.SetTextAndNotify(QStringLiteral("Ready"));
  label.SetTextAndNotify(QStringLiteral("Ready"));
  label.SetTextAndNotify(QString());
  label.SetTextAndNotify(QString());

  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes.at(0).at(0).toString(), QStringLiteral("Ready"));
  EXPECT_EQ(changes.at(1).at(0).toString(), QString());
  EXPECT_EQ(label.text(), QString());
}

TEST(Label, TellsADoubleClick) {
  desk::Label label(QStringLiteral("Brannvik"));
  label.show();
  QSignalSpy doubleClicks(&label, &desk::Label::doubleClicked);

  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_EQ(doubleClicks.count(), 0);
  QTest::mouseDClick(&label, Qt::LeftButton);
  EXPECT_EQ(doubleClicks.count(), 1);
}

}  // namespace

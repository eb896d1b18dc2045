// SPDX-License-Identifier: GPL-3.0-or-later
// The label whose text change is an event: the enabling rules hang on it, so
// a repeated text must not fire them again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "desk.h"
#include "qt_printers.h"

namespace {

TEST(Label, TellsOnlyARealChangeOfText) {
  desk::Label label(QStringLiteral("WORKING"));
  QSignalSpy changes(&label, &desk::Label::textChangedTo);

  // The text given at construction already counts as the current one, so setting it again is no
  // change.
  label.SetTextAndNotify(QStringLiteral("WORKING"));
  EXPECT_EQ(changes.count(), 0);

  label.SetTextAndNotify(QStringLiteral("Ready"));
  label.SetTextAndNotify(QStringLiteral("Ready"));
  // A null QString is a change from "Ready", so clearing the label is told once and the second
  // clearing is a repeat. The four calls thus give two signals.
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

  // The single click goes first, while the count is still 0, so that a signal sent for a plain
  // click shows here.
  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_EQ(doubleClicks.count(), 0);
  QTest::mouseDClick(&label, Qt::LeftButton);
  EXPECT_EQ(doubleClicks.count(), 1);
}

TEST(BusyMarker, ShowingAndHidingItMovesNothing) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  desk::Label* above = desk::MakeLabel(&window, "above", "Above");
  const desk::BusyMarker marker = desk::MakeBusyMarker(&window, "lblWorking", "WORKING");
  desk::Label* below = desk::MakeLabel(&window, "below", "Below");
  column->addWidget(above);
  // Only the place joins the layout, not the label: the row keeps its room whether or not the
  // label is hidden.
  column->addWidget(marker.place);
  column->addWidget(below);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect aboveAt = above->geometry();
  const QRect belowAt = below->geometry();
  EXPECT_FALSE(marker.label->isVisible());
  EXPECT_EQ(marker.label->text(), "WORKING");

  for (const bool shown : {true, false}) {
    marker.label->setVisible(shown);
    // A layout is rearranged through a posted LayoutRequest, and a null receiver delivers those of
    // every object. Without this the geometries below could be read before a shift had happened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(marker.label->isVisible(), shown);
    EXPECT_EQ(above->geometry(), aboveAt);
    EXPECT_EQ(below->geometry(), belowAt);
    // The whole text shows inside its place.
    EXPECT_EQ(marker.label->size(), marker.place->size());
    EXPECT_GE(marker.label->width(), marker.label->sizeHint().width());
  }
}

}  // namespace

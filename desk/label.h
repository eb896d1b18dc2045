// SPDX-License-Identifier: GPL-3.0-or-later
// A label whose text change is an event: the enabling rules of the windows
// are slots on its signal.
#pragma once

#include <QLabel>
#include <QString>

class QMouseEvent;
class QWidget;

namespace desk {

// Shows its text as plain text: names from the files are never read as
// markup. Its text is changed through SetTextAndNotify, which emits
// textChangedTo when the text really changes; QLabel::setText changes it
// without a signal.
class Label : public QLabel {
  Q_OBJECT
 public:
  explicit Label(QWidget* parent = nullptr);
  explicit Label(const QString& text, QWidget* parent = nullptr);
  void SetTextAndNotify(const QString& text);

 signals:
  void textChangedTo(const QString& text);
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace desk

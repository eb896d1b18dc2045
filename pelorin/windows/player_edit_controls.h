// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the player frame that the user edits: a name label taken
// up with the keyboard as with the mouse, and a box that holds a byte.
#pragma once

#include <QLineEdit>
#include <QString>
#include <cstdint>

#include "label.h"

class QKeyEvent;
class QPaintEvent;
class QWidget;

namespace pelorin {

// A name label of the player frame that the user edits: a double-click, or
// Enter, Return or F2 once Tab has brought the focus to it, asks for the new
// text (doubleClicked). It draws a focus rectangle so that a keyboard user
// sees where he is. A screen reader announces it by the field it edits (its
// accessible name, "First name"), with the text it shows as its value and
// description, and that it can be edited; its press action edits it.
class EditableLabel : public desk::Label {
  Q_OBJECT
 public:
  explicit EditableLabel(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// A caps or goals box: digits only, 0 to 255. It always shows the number the
// file will hold: no leading zeros, and 0 the moment it is emptied. A key
// that would make it show anything else is refused with a beep and leaves the
// text as it was. Its accessible name is the caption of the label that
// introduces it.
class ByteBox : public QLineEdit {
  Q_OBJECT
 public:
  ByteBox(QWidget* parent, const char* name, const QString& caption);
  [[nodiscard]] std::uint8_t Value() const;

 signals:
  // The user changed the text, or pressed Enter in the box: the value it
  // shows now.
  void edited(std::uint8_t value);
};

}  // namespace pelorin

// The controls of the player frame that the user edits: a name label taken
// up with the keyboard as with the mouse, and a box that holds a byte.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "label.h"

class QKeyEvent;
class QLineEdit;
class QPaintEvent;
class QWidget;

namespace pelorin {

// A name label of the player frame that the user edits: a double-click, or
// Enter, Return or F2 once Tab has brought the focus to it, asks for the new
// text (doubleClicked). It draws a focus rectangle so that a keyboard user
// sees where he is.
class EditableLabel : public desk::Label {
  Q_OBJECT
 public:
  explicit EditableLabel(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// A caps or goals box: digits only, 0 to 255; an empty box holds 0 and shows
// it once the user leaves it. Its accessible name is the caption of the
// label that introduces it.
QLineEdit* MakeByteBox(QWidget* parent, const char* name, const QString& caption);

// The value of a byte box the user just edited to `text`; the box's text
// loses its leading zeros, so that it shows the number as the file will hold
// it. None while the text holds no byte.
[[nodiscard]] std::optional<std::uint8_t> EditedByte(QLineEdit* box, const QString& text);

}  // namespace pelorin

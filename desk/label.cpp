// SPDX-License-Identifier: GPL-3.0-or-later
#include "label.h"

namespace desk {

// Names from the files are shown as they are, never read as markup.
Label::Label(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

Label::Label(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setText(text);
}

void Label::SetTextAndNotify(const QString& text) {
  if (text == this->text()) return;
  setText(text);
  emit textChangedTo(text);
}

void Label::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  emit doubleClicked();
}

}  // namespace desk

// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_edit_controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QValidator>
#include <algorithm>
#include <optional>
#include <string>

#include "code_page.h"
#include "controls.h"
#include "player_details.h"
#include "player_edit.h"

namespace pelorin {

namespace {

// Limits what the user can enter in the player frame to what a byte of the file can hold, and
// opens the editable fields to the keyboard and the screen reader. A number box passes each
// attempted text to its validator, which rewrites it to the plain digits of a byte or refuses it;
// the box then reports the value through edited. A label turns its keys and its accessible press
// action into the same doubleClicked signal as the mouse gives, so its owner connects to that one
// signal.
const QColor kDarkRed(128, 0, 0);

class ByteValidator : public QValidator {
 public:
  using QValidator::QValidator;

  // Every accepted text becomes the number's own digits, the caret staying
  // after the digit it followed.
  State validate(QString& input, int& position) const override {
    const std::optional<std::string> bytes = desk::ToCp1252(input);
    const std::optional<std::uint8_t> value = bytes ? BoxValue(*bytes) : std::nullopt;
    // Invalid makes the line edit keep its earlier text and emit inputRejected, which beeps.
    if (!value) return Invalid;
    const QString shown = QString::fromStdString(ByteText(*value));
    // The caret moves back by the number of digits dropped: "05" with the caret at 2 becomes "5"
    // with it at 1. For an emptied box the difference is -1, so the caret lands after the new 0,
    // and a typed 7 gives "07", then "7".
    position = std::clamp(position - static_cast<int>(input.size() - shown.size()), 0,
                          static_cast<int>(shown.size()));
    input = shown;
    return Acceptable;
  }
};

class EditableLabelAccessible : public QAccessibleWidget {
 public:
  explicit EditableLabelAccessible(EditableLabel* label)
      : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text kind) const override {
    const QString shown = Label()->text();
    switch (kind) {
      case QAccessible::Value:
        return shown;
      case QAccessible::Description:
        return shown.isEmpty() ? QStringLiteral("Editable: Enter, F2 or a double-click")
                               : shown + QStringLiteral(", editable: Enter, F2 or a double-click");
      default:
        return QAccessibleWidget::text(kind);
    }
  }

  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      emit Label()->doubleClicked();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  [[nodiscard]] EditableLabel* Label() const { return static_cast<EditableLabel*>(widget()); }
};

QAccessibleInterface* EditableLabelAccessibleFor(const QString& className, QObject* object) {
  if (className != QLatin1String(EditableLabel::staticMetaObject.className())) return nullptr;
  return new EditableLabelAccessible(static_cast<EditableLabel*>(object));
}

}  // namespace

EditableLabel::EditableLabel(QWidget* parent) : desk::Label(parent) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(EditableLabelAccessibleFor);
    return true;
  }();
  (void)factoryInstalled;
  // A label takes no focus by default; without this neither Tab nor a click would let
  // keyPressEvent see a key.
  setFocusPolicy(Qt::StrongFocus);
  // Its accessible name is the field's, so QLabel tells no change of text.
  connect(this, &desk::Label::textChangedTo, this, [this](const QString& text) {
    QAccessibleValueChangeEvent event(this, text);
    QAccessible::updateAccessibility(&event);
  });
}

void EditableLabel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
    event->accept();
    emit doubleClicked();
    return;
  }
  desk::Label::keyPressEvent(event);
}

void EditableLabel::paintEvent(QPaintEvent* event) {
  // The label paints first so that the focus rectangle lies over it.
  desk::Label::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.backgroundColor = palette().color(QPalette::Window);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

ByteBox::ByteBox(QWidget* parent, const char* name, const QString& caption) : QLineEdit(parent) {
  desk::Name(this, name, caption);
  setFrame(false);
  setAlignment(Qt::AlignCenter);
  setValidator(new ByteValidator(this));
  setInputMethodHints(Qt::ImhDigitsOnly);
  QPalette colours = palette();
  // Without a frame and with the window's colour behind it, the box looks like the labels around
  // it.
  colours.setColor(QPalette::Base, colours.color(QPalette::Window));
  colours.setColor(QPalette::Text, desk::ReadableTextColour(kDarkRed, colours));
  setPalette(colours);
  setMaximumWidth(desk::Twips(700));

  connect(this, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
  // textEdited comes after the key took effect and only from the user.
  connect(this, &QLineEdit::textEdited, this, [this] { emit edited(Value()); });
  // Enter reports the value even when the text is unchanged, so it too makes an edit pending in
  // the team window.
  connect(this, &QLineEdit::returnPressed, this, [this] { emit edited(Value()); });
}

std::uint8_t ByteBox::Value() const {
  // Text set by the program does not go through the validator; text that is no byte reads as 0.
  return BoxValue(desk::FileText(text())).value_or(0);
}

}  // namespace pelorin

#include "player_edit_controls.h"

#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QValidator>
#include <string>

#include "code_page.h"
#include "controls.h"
#include "player_details.h"
#include "player_edit.h"

namespace pelorin {

namespace {

const QColor kDarkRed(128, 0, 0);

class ByteValidator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int&) const override {
    const std::optional<std::string> bytes = desk::ToCp1252(input);
    if (!bytes || !BoxValue(*bytes)) return Invalid;
    return input.isEmpty() ? Intermediate : Acceptable;
  }

  void fixup(QString& input) const override {
    if (input.isEmpty()) input = QStringLiteral("0");
  }
};

}  // namespace

EditableLabel::EditableLabel(QWidget* parent) : desk::Label(parent) {
  setFocusPolicy(Qt::StrongFocus);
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
  desk::Label::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.backgroundColor = palette().color(QPalette::Window);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

QLineEdit* MakeByteBox(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QLineEdit(parent);
  desk::Name(box, name, caption);
  box->setFrame(false);
  box->setAlignment(Qt::AlignCenter);
  box->setValidator(new ByteValidator(box));
  box->setInputMethodHints(Qt::ImhDigitsOnly);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, kDarkRed);
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  box->setPalette(palette);
  box->setMaximumWidth(desk::Twips(700));
  return box;
}

std::optional<std::uint8_t> EditedByte(QLineEdit* box, const QString& text) {
  const std::optional<std::string> bytes = desk::ToCp1252(text);
  const std::optional<std::uint8_t> value = bytes ? BoxValue(*bytes) : std::nullopt;
  if (value && text.size() > 1 && text.front() == u'0') {
    box->setText(QString::fromStdString(ByteText(*value)));
  }
  return value;
}

}  // namespace pelorin

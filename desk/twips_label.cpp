#include "twips_label.h"

#include <QFont>
#include <QPalette>
#include <QSize>
#include <algorithm>

namespace desk {

Label* MakeTwipsLabel(QWidget* parent, const char* name, const QString& text,
                      const LabelLook& look, QRect placeInTwips) {
  auto* label = new Label(text, parent);
  Name(label, name);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(look.wrapped);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, look.color);
  label->setPalette(palette);
  QFont font = label->font();
  font.setBold(look.bold);
  label->setFont(font);

  const QRect place(Twips(placeInTwips.x()), Twips(placeInTwips.y()),
                    Twips(placeInTwips.width()), Twips(placeInTwips.height()));
  const auto fit = [label, place] {
    QSize size = place.size();
    if (label->wordWrap()) {
      size.setHeight(std::max(size.height(), label->heightForWidth(size.width())));
    } else {
      size.setWidth(std::max(size.width(), label->sizeHint().width()));
    }
    label->setGeometry(QRect(place.topLeft(), size));
  };
  fit();
  QObject::connect(label, &Label::textChangedTo, label, fit);
  return label;
}

}  // namespace desk

// SPDX-License-Identifier: GPL-3.0-or-later
#include "twips_label.h"

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <algorithm>
#include <memory>

#include "controls.h"

namespace desk {

namespace {

// A cheap measure of a single-line text: the sum of its characters' advances,
// no layout. The label's own size hint lays the text out and shapes it, which
// costs far more than a counter's change at every record.
int AdvanceSum(const QFontMetrics& metrics, const QString& text) {
  int sum = 0;
  for (const QChar c : text) sum += metrics.horizontalAdvance(c);
  return sum;
}

}  // namespace

Label* MakeTwipsLabel(QWidget* parent, const char* name, const QString& text,
                      const LabelLook& look, QRect placeInTwips) {
  auto* label = new Label(text, parent);
  Name(label, name);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(look.wrapped);
  SetTextColour(label, look.color);
  SetBold(label, look.bold);

  const QRect place = Twips(placeInTwips);
  // A single-line label only grows. A text whose advances sum to no more than
  // those of a text already fitted is no wider (kerning aside), so it needs
  // no new layout.
  struct Fitted {
    int advanceSum = -1;
    int width = 0;
  };
  auto fitted = std::make_shared<Fitted>();
  const auto fit = [label, place, fitted] {
    QSize size = place.size();
    if (label->wordWrap()) {
      size.setHeight(std::max(size.height(), label->heightForWidth(size.width())));
    } else {
      const int sum = AdvanceSum(label->fontMetrics(), label->text());
      if (sum <= fitted->advanceSum) return;
      fitted->advanceSum = sum;
      fitted->width = std::max({fitted->width, size.width(), label->sizeHint().width()});
      size.setWidth(fitted->width);
    }
    label->setGeometry(QRect(place.topLeft(), size));
  };
  fit();
  QObject::connect(label, &Label::textChangedTo, label, fit);
  return label;
}

}  // namespace desk

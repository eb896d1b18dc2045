// SPDX-License-Identifier: GPL-3.0-or-later
// Labels laid out in twips that never cut their text off.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include "label.h"

namespace desk {

struct LabelLook {
  QColor color;
  bool bold;
  bool wrapped;  // several lines within the place's width
};

// A plain-text label at its place in twips, grown wherever the platform's
// face needs more room than the place gives (taller when wrapped, wider
// otherwise), so that no text is ever cut off. It grows again whenever a new
// text needs more room; a single-line one never shrinks back.
Label* MakeTwipsLabel(QWidget* parent, const char* name, const QString& text,
                      const LabelLook& look, QRect placeInTwips);

}  // namespace desk

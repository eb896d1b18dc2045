// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace desk {

// Creates the windows' controls and sets how their text looks. The Make functions give each new
// control to its Qt parent and set its names through Name. The colour functions build on relative
// luminance: ContrastRatio compares two of them, and ReadableTextColour raises a tone until that
// ratio suffices. The Set functions change one property in a copy of the control's palette or font
// and hand the copy back, which keeps the rest.
void Name(QWidget* control, const char* objectName, const QString& accessibleName) {
  if (objectName != nullptr) control->setObjectName(QString::fromLatin1(objectName));
  if (!accessibleName.isEmpty()) control->setAccessibleName(accessibleName);
}
ListBox* MakeList(QWidget* parent, bool sorted, const char* name, const QString& caption) {
  auto* list = new ListBox(sorted, parent);
  Name(list, name, caption);
  return list;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  Name(button, name);
  // Outside a dialog Qt's buttons take Space only.
  button->setAutoDefault(true);
  return button;
}

QPushButton* MakeOnlyButton(QWidget* parent, const char* name, const QString& caption,
                            const QRect& placeInTwips) {
  QPushButton* button = MakeButton(parent, name, caption);
  // Twips divides by 15 and drops the remainder: 1215 twips become 81 pixels.
  button->setGeometry(Twips(placeInTwips));
  button->setFocus();
  return button;
}

void ShowActive(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

BusyMarker MakeBusyMarker(QWidget* parent, const char* name, const QString& text) {
  auto* place = new QWidget(parent);
  Label* label = MakeLabel(place, name, text);
  label->setFrameShape(QFrame::Box);
  label->setAlignment(Qt::AlignCenter);
  // Measured only after the text and the frame are set, since both count in the size hint.
  label->setGeometry({{0, 0}, label->sizeHint()});
  place->setFixedSize(label->size());
  // Hidden after the holder has taken its size; the holder itself stays visible to the layout.
  label->hide();
  return {place, label};
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

QAction* AddAction(QMenu* menu, const char* name, const QString& caption,
                   const QKeySequence& shortcut) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(shortcut);
  return action;
}

namespace {

double RelativeLuminance(const QColor& colour) {
  // Undoes the sRGB curve for a channel of 0 to 1, which is a straight line near black and a power
  // above it: 0.5 becomes about 0.214.
  const auto linear = [](float channel) {
    return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = colour.toRgb();
  // The weights add up to 1, so black gives 0 and white gives 1.
  return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
         0.0722 * linear(rgb.blueF());
}

constexpr double kReadableContrast = 4.5;

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double first = RelativeLuminance(a);
  const double second = RelativeLuminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05 keeps
  // the divisor above zero: white on black is 1.05 / 0.05 = 21.
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ReadableTextColour(const QColor& given, const QPalette& palette) {
  const QColor background = palette.color(QPalette::Window);
  const bool dark = RelativeLuminance(palette.color(QPalette::WindowText)) >
                    RelativeLuminance(background);
  if (!dark) return given;
  // Lightness alone rises, in HSL: the hue and the saturation stay.
  const QColor hsl = given.toHsl();
  QColor tone = given;
  // A colour with enough contrast comes back as given, because the test runs before the first
  // step. Otherwise the lightness climbs by one at a time, which finds the least change that
  // suffices. It ends at 255, which is white, whatever ratio that reaches.
  for (int lightness = hsl.lightness();
       lightness <= 255 && ContrastRatio(tone, background) < kReadableContrast; ++lightness) {
    tone = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
  }
  return tone;
}

void SetTextColour(QWidget* control, const QColor& colour) {
  QPalette palette = control->palette();
  palette.setColor(QPalette::WindowText, colour);
  control->setPalette(palette);
}

void SetBold(QWidget* control, bool bold) {
  QFont font = control->font();
  font.setBold(bold);
  control->setFont(font);
}

void SetPointSize(QWidget* control, qreal pointSize) {
  QFont font = control->font();
  font.setPointSizeF(pointSize);
  control->setFont(font);
}

}  // namespace desk

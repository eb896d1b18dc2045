// SPDX-License-Identifier: GPL-3.0-or-later
// The control kit every window builds with: its given name, its place in
// twips, a label, a list, a menu and a menu action; showing a window.
#pragma once

#include <QColor>
#include <QKeySequence>
#include <QPalette>
#include <QRect>
#include <QString>

#include "label.h"
#include "list_box.h"

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QWidget;

namespace desk {

// Twips (1/1440 inch) to device-independent pixels at 96 DPI.
[[nodiscard]] constexpr int Twips(int twips) { return twips / 15; }
[[nodiscard]] inline QRect Twips(const QRect& place) {
  return {Twips(place.x()), Twips(place.y()), Twips(place.width()), Twips(place.height())};
}

// Gives a control its given name (none for nullptr) as objectName and, for lists, combo boxes
// and text boxes, the caption of the label that introduces it as accessible
// name. Labels and buttons keep their own text as their name.
void Name(QWidget* control, const char* objectName, const QString& accessibleName = {});

// A label with its given name that shows its text as plain text. LabelType
// is QLabel for a fixed caption, desk::Label (the default) where a text
// change is an event or a double-click is taken, or a class derived from one
// of them.
template <class LabelType = Label>
LabelType* MakeLabel(QWidget* parent, const char* name, const QString& text = {}) {
  auto* label = new LabelType(parent);
  Name(label, name);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  return label;
}

// A busy marker that keeps its place: a bordered label of its given name,
// sized to its text, hidden at first, in a holder of the same fixed size
// that stays in the window's layout. Showing or hiding the label then
// repaints its own rectangle and lays nothing out again. Put `place` in the
// layout; show and hide `label`.
struct BusyMarker {
  QWidget* place;
  Label* label;
};
BusyMarker MakeBusyMarker(QWidget* parent, const char* name, const QString& text);

// A list box with its given name and, as accessible name, the caption of the
// label that introduces it.
ListBox* MakeList(QWidget* parent, bool sorted, const char* name, const QString& caption);

// A push button with its given name; Enter presses it as well as Space
// once it has the focus.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
// The one button of a small window, at its place in twips, with the focus.
QPushButton* MakeOnlyButton(QWidget* parent, const char* name, const QString& caption,
                            const QRect& placeInTwips);

// A menu of the menu bar, and an item of a menu, with their given names.
QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption);
QAction* AddAction(QMenu* menu, const char* name, const QString& caption,
                   const QKeySequence& shortcut = {});

// Shows a top-level window in front and makes it the active one, so that it
// takes the keyboard at once: a tool window too, which Windows shows without
// activating it.
void ShowActive(QWidget* window);

// The contrast of two colours as WCAG 2 measures it, from their relative
// luminance: 1 (the same) to 21 (black on white).
[[nodiscard]] double ContrastRatio(const QColor& a, const QColor& b);
// A text colour for the window the palette belongs to: as given on a light
// palette; on a dark one (its text lighter than its window), a lighter tone
// of the same hue that stands out from the window by 4.5:1, the least WCAG
// asks of body text.
[[nodiscard]] QColor ReadableTextColour(const QColor& given, const QPalette& palette);

// The look of a control's text.
void SetTextColour(QWidget* control, const QColor& colour);
void SetBold(QWidget* control, bool bold = true);
void SetPointSize(QWidget* control, qreal pointSize);

}  // namespace desk

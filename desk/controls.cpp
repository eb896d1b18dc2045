#include "controls.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace desk {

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
  return button;
}

QPushButton* MakeOnlyButton(QWidget* parent, const char* name, const QString& caption,
                            const QRect& placeInTwips) {
  QPushButton* button = MakeButton(parent, name, caption);
  button->setGeometry(Twips(placeInTwips));
  button->setAutoDefault(true);
  button->setFocus();
  return button;
}

BusyMarker MakeBusyMarker(QWidget* parent, const char* name, const QString& text) {
  auto* place = new QWidget(parent);
  Label* label = MakeLabel(place, name, text);
  label->setFrameShape(QFrame::Box);
  label->setAlignment(Qt::AlignCenter);
  label->setGeometry({{0, 0}, label->sizeHint()});
  place->setFixedSize(label->size());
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

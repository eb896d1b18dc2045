// SPDX-License-Identifier: GPL-3.0-or-later
// Pelorin's own pictures: the pitch, drawn at run time, and the window icon,
// the installed icon's files built in as a resource.
#pragma once

#include <QIcon>
#include <QSize>
#include <QString>
#include <QWidget>

class QPaintEvent;

namespace pelorin {

// A football pitch seen from above, its markings in proportion to its size
// in pixels. It is painted on the screen itself, at the screen's
// device-pixel ratio, so it stays sharp at any scale factor. A screen reader
// announces it as a graphic with its accessible name.
class PitchPicture : public QWidget {
  Q_OBJECT
 public:
  PitchPicture(QWidget* parent, const char* name, QSize size, const QString& accessibleName);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The window icon: the PNG files installed as the desktop's icon, 16 to 256
// pixels.
[[nodiscard]] QIcon PelorinIcon();

// Makes PelorinIcon the icon of every window of the program once `window`
// has been painted for the first time, and looks up the boxes' icons then
// (desk::LookUpBoxIconsNow): decoding the icon's six sizes (and, under X11,
// sending them to the window manager) no longer delays the first window, nor
// the icon theme's search the first box.
void SetWindowIconAfterFirstPaint(QWidget* window);

}  // namespace pelorin

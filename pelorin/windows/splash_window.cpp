// SPDX-License-Identifier: GPL-3.0-or-later
#include "splash_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "desk.h"
#include "pelorin_app.h"
#include "pictures.h"

namespace pelorin {

namespace {

// A line of the splash; the click goes through it to the window.
QLabel* SplashLabel(const QString& text, const char* objectName, int pointSize, bool bold,
                    QWidget* parent) {
  auto* label = desk::MakeLabel<QLabel>(parent, objectName, text);
  desk::SetPointSize(label, pointSize);
  desk::SetBold(label, bold);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

SplashWindow::SplashWindow(PelorinApp& app)
    // A plain top-level window with neither title text nor title-bar
    // buttons. It keeps its task-bar entry: the user must always be able to
    // bring it back to the front to close it.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint), app_(app) {
  setObjectName("frmSplash");
  setWindowTitle(QString());
  // The title is empty, so a screen reader gets the name from here.
  setAccessibleName("Garvo Pelorin");
  setAccessibleDescription("Press Enter, Space or Escape, or click, to go on.");
  // No child here takes the focus, so the window itself must hold it for keyPressEvent to be
  // reached.
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);

  auto* picture = new PitchPicture(this, "Picture1", QSize(desk::Twips(3000), desk::Twips(1950)),
                                   "Football pitch");
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto* names = new QVBoxLayout;
  names->addStretch();
  names->addWidget(SplashLabel("Garvo", "lblGame", 26, true, this));
  names->addWidget(SplashLabel("Pelorin", "lblProgram", 26, true, this));
  names->addStretch();

  auto* credits = new QVBoxLayout;
  credits->addWidget(SplashLabel("Courtesy of", "lblCourtesy", 10, false, this));
  credits->addWidget(SplashLabel("The Garvo Editing Circle", "lblCredit", 10, true, this));
  // The stretch keeps the credit at the top and pushes the year to the bottom.
  credits->addStretch();
  credits->addWidget(SplashLabel("Made in 2024", "lblYear", 9, false, this));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(desk::Twips(360), desk::Twips(360), desk::Twips(360),
                             desk::Twips(360));
  layout->setSpacing(desk::Twips(360));
  layout->addLayout(names);
  layout->addWidget(picture, 0, Qt::AlignCenter);
  layout->addLayout(credits);

  // The size is fixed once the layout is filled and before the centring, which works from rect().
  setFixedSize(sizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The area's centre less the window's own gives the top-left corner: an available area of 1920
    // by 1040 at the origin has its centre at 959, 519, and a window of 500 by 200 goes to 710,
    // 420. The available area leaves out the task bar.
    move(screen->availableGeometry().center() - rect().center());
  }
}

void SplashWindow::mouseReleaseEvent(QMouseEvent* event) {
  // Only the left button counts, and on its release, so the click is complete before the main menu
  // appears.
  if (event->button() != Qt::LeftButton) return;
  app_.SplashClicked();
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
      // Accepted first: SplashClicked makes the splash go, so neither it nor the event is used
      // afterwards.
      event->accept();
      app_.SplashClicked();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void SplashWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  app_.SplashClicked();
}

}  // namespace pelorin

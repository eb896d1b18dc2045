/*
 * Shows a fixed-size window with a picture between two columns of words, centred on the primary
 * screen. The constructor builds it completely; after that the window just waits, and both a left
 * click and a close request end in the same call to the application, SplashClicked.
 */
#include "splash_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "desk.h"
#include "pelorin_app.h"
#include "pictures.h"

namespace pelorin {

namespace {

QLabel* SplashLabel(const QString& text, const char* objectName, int pointSize, bool bold,
                    QWidget* parent) {
  auto* label = new QLabel(text, parent);
  desk::Name(label, objectName);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPointSize(pointSize);
  font.setBold(bold);
  label->setFont(font);
  // Mouse events pass through the label to the window beneath, so a click on the words reaches
  // mouseReleaseEvent like one on the bare background.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

SplashWindow::SplashWindow(PelorinApp& app)
    // A plain top-level window with neither title text nor title-bar
    // buttons. It keeps its task-bar entry: only a click closes it, so the
    // user must always be able to bring it back to the front.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint), app_(app) {
  setObjectName("frmSplash");
  setWindowTitle(QString());
  setAutoFillBackground(true);

  Picture1 = new QLabel(this);
  desk::Name(Picture1, "Picture1");
  Picture1->setPixmap(PitchPicture(QSize(desk::Twips(3000), desk::Twips(1950))));
  Picture1->setAttribute(Qt::WA_TransparentForMouseEvents);

  lblGame = SplashLabel("Garvo", "lblGame", 26, true, this);
  lblProgram = SplashLabel("Pelorin", "lblProgram", 26, true, this);
  lblCourtesy = SplashLabel("Courtesy of", "lblCourtesy", 10, false, this);
  lblCredit = SplashLabel("The Garvo Editing Circle", "lblCredit", 10, true, this);
  lblYear = SplashLabel("Made in 2024", "lblYear", 9, false, this);

  auto* names = new QVBoxLayout;
  names->addStretch();
  names->addWidget(lblGame);
  names->addWidget(lblProgram);
  names->addStretch();

  // The stretch between the credit and the year pushes the year to the bottom edge.
  auto* credits = new QVBoxLayout;
  credits->addWidget(lblCourtesy);
  credits->addWidget(lblCredit);
  credits->addStretch();
  credits->addWidget(lblYear);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(desk::Twips(360), desk::Twips(360), desk::Twips(360),
                             desk::Twips(360));
  layout->setSpacing(desk::Twips(360));
  layout->addLayout(names);
  layout->addWidget(Picture1, 0, Qt::AlignCenter);
  layout->addLayout(credits);

  // The size must be fixed before the move, because rect() supplies half of the centring sum. With
  // 1000 pixels available from 0 and a window 400 wide, the centres are 499 and 199, so the left
  // edge lands at 300.
  setFixedSize(sizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void SplashWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  app_.SplashClicked();
}

// A close that comes from the window system counts as a click, so the application hears of it too.
void SplashWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  app_.SplashClicked();
}

}  // namespace pelorin

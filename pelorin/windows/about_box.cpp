// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "desk.h"
#include "pictures.h"

namespace pelorin {

namespace {

// A line of the box, nameless; plain text keeps the double spaces of the
// notice lines as written.
QLabel* Line(const QString& text, QWidget* parent) {
  return desk::MakeLabel<QLabel>(parent, nullptr, text);
}

}  // namespace

AboutBox::AboutBox()
    // A title but no title-bar buttons, and as a tool window no task-bar
    // entry; any "&About" item brings it back to the front.
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("frmAbout");
  setWindowTitle("About Pelorin v1.00");

  auto* picture = new PitchPicture(this, "Picture1", QSize(desk::Twips(1800), desk::Twips(1170)),
                                   "Football pitch");

  okButton_ = desk::MakeButton(this, "Command1", "&OK");
  connect(okButton_, &QPushButton::clicked, this, &QWidget::hide);

  auto* identity = new QVBoxLayout;
  identity->addWidget(picture, 0, Qt::AlignHCenter);
  for (const char* text : {"Pelorin", "version 1.00", "32-bit"}) {
    identity->addWidget(Line(text, this), 0, Qt::AlignHCenter);
  }
  identity->addStretch();

  auto* notices = new QVBoxLayout;
  notices->addWidget(Line("Pelorin, a transfer editor made by Garvo players", this));
  notices->addSpacing(desk::Twips(240));
  notices->addWidget(Line("This program has got nothing to do with  either ", this));
  notices->addWidget(Line("Corvallen Publishing or Mistrow Game Studios.", this));
  notices->addSpacing(desk::Twips(240));
  notices->addWidget(Line("Any  problems should be reported to me.", this));
  notices->addSpacing(desk::Twips(240));
  notices->addWidget(okButton_, 0, Qt::AlignHCenter);
  notices->addSpacing(desk::Twips(240));
  notices->addWidget(Line("For the latest version of this utility visit my website:", this));
  notices->addWidget(Line("http://pelorin.example/", this));

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(desk::Twips(240), desk::Twips(240), desk::Twips(240),
                             desk::Twips(240));
  layout->setHorizontalSpacing(desk::Twips(480));
  layout->addLayout(identity, 0, 0);
  layout->addLayout(notices, 0, 1);
  // Fixed to its contents when it first shows: measuring the lines lays out
  // their text, which has no place before the splash is painted.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutBox::ShowInFront() {
  show();
  raise();
  activateWindow();
  okButton_->setFocus();
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
  // Escape closes it, as it closes any box.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace pelorin

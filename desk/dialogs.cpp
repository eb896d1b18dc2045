// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <map>
#include <vector>

#include "icon_when_drawn.h"
#include "placement.h"

namespace desk {

namespace {

// A QLabel breaks a plain text at LF only; the texts break at a single CR,
// a single LF or CRLF, so the shown copy has LF for each. The text the
// caller gave is not changed.
QString ShownText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QChar(u'\r'), QChar(u'\n'));
  return shown;
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// A box that opens centred on its parent's window. The place is taken once
// the box's own show event has given it its final size, before it is mapped.
template <class Box>
class Centred : public Box {
 public:
  using Box::Box;

 protected:
  void showEvent(QShowEvent* event) override {
    Box::showEvent(event);
    if (!event->spontaneous()) CentreOnParentWindow(this);
  }
};

// The box lives on the heap behind a QPointer: if its parent window is
// destroyed while the box waits, the box goes with it and is not deleted a
// second time here.
QPointer<QMessageBox> MakeBox(QWidget* parent, const QString& text, const QString& title,
                              QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
  auto* box = new Centred<QMessageBox>(icon, title, ShownText(text), buttons, parent);
  // Names from the files may start like markup; they show as written.
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

// The name of the box made ready for Tell under a parent.
constexpr char kReadyTellBox[] = "deskReadyTellBox";

QPointer<QMessageBox> MakeTellBox(QWidget* parent, const QString& text, const QString& title,
                                  QMessageBox::Icon icon) {
  QPointer<QMessageBox> box = MakeBox(parent, text, title, icon, QMessageBox::Ok);
  box->setDefaultButton(QMessageBox::Ok);
  box->setEscapeButton(QMessageBox::Ok);
  return box;
}

// The box made ready under `parent`, taken: the next Tell finds none.
QPointer<QMessageBox> TakeReadyTellBox(QWidget* parent) {
  if (parent == nullptr) return nullptr;
  QPointer<QMessageBox> ready =
      parent->findChild<QMessageBox*>(QLatin1String(kReadyTellBox), Qt::FindDirectChildrenOnly);
  if (ready) ready->setObjectName(QString());
  return ready;
}

// Only the boxes' icons, which depend on nothing but the theme: the others
// (arrows, title-bar buttons) may follow the widget's direction.
bool IsBoxIcon(QStyle::StandardPixmap icon) {
  return (icon >= QStyle::SP_MessageBoxInformation && icon <= QStyle::SP_MessageBoxQuestion) ||
         (icon >= QStyle::SP_DialogOkButton && icon <= QStyle::SP_DialogNoButton);
}

// The ">>" buttons of menu bars and tool bars, made with every menu bar and
// shown only when its menus do not fit: their icons are made when drawn.
bool IsExtensionIcon(QStyle::StandardPixmap icon) {
  return icon == QStyle::SP_ToolBarHorizontalExtensionButton ||
         icon == QStyle::SP_ToolBarVerticalExtensionButton;
}

class BoxIconsOnceStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (option == nullptr && IsExtensionIcon(icon)) {
      // Made by the style behind this one; should this style be replaced
      // meanwhile, by the application's style of the moment.
      return IconWhenDrawn(
          [base = QPointer<QStyle>(baseStyle()), icon, alive = QPointer<const QWidget>(widget)] {
            const QStyle* style = base ? base.data() : QApplication::style();
            return style->standardIcon(icon, nullptr, alive.data());
          });
    }
    if (option != nullptr || !IsBoxIcon(icon)) {
      return QProxyStyle::standardIcon(icon, option, widget);
    }
    auto found = icons_.find(icon);
    if (found == icons_.end()) {
      found = icons_.emplace(icon, QProxyStyle::standardIcon(icon, option, widget)).first;
    }
    return found->second;
  }

 private:
  mutable std::map<StandardPixmap, QIcon> icons_;
};

// A question with these buttons and Cancel; Enter presses `preferred`, and
// Escape and the title bar's close button both answer Cancel.
Answer AskWithCancel(QWidget* parent, const QString& text, const QString& title,
                     QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                     QMessageBox::StandardButton preferred) {
  QPointer<QMessageBox> box = MakeBox(parent, text, title, icon, buttons | QMessageBox::Cancel);
  box->setDefaultButton(preferred);
  box->setEscapeButton(QMessageBox::Cancel);
  box->exec();
  if (!box) return Answer::Cancel;
  const QMessageBox::StandardButton pressed = box->standardButton(box->clickedButton());
  delete box;
  switch (pressed) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Save:
      return Answer::Save;
    case QMessageBox::Discard:
      return Answer::Discard;
    default:
      return Answer::Cancel;
  }
}

}  // namespace

void LookUpBoxIconsOnce() {
  // The same style as before (Qt's choice, -style or QT_STYLE_OVERRIDE),
  // made anew as the base: the application owns the one it has.
  QApplication::setStyle(new BoxIconsOnceStyle(QApplication::style()->name()));
}

void LookUpBoxIconsNow() {
  const QStyle* style = QApplication::style();
  if (dynamic_cast<const BoxIconsOnceStyle*>(style) == nullptr) return;
  // The icons the boxes ask for: their buttons' only where the style shows
  // icons on buttons.
  std::vector<QStyle::StandardPixmap> icons = {QStyle::SP_MessageBoxInformation,
                                               QStyle::SP_MessageBoxWarning};
  if (style->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons)) {
    icons.insert(icons.end(), {QStyle::SP_DialogOkButton, QStyle::SP_DialogCancelButton,
                               QStyle::SP_DialogYesButton, QStyle::SP_DialogNoButton});
  }
  for (const QStyle::StandardPixmap icon : icons) (void)style->standardIcon(icon);
}

std::optional<QString> RealDialogs::AskText(QWidget* parent, const QString& prompt,
                                            const QString& title, const QString& preset) {
  QPointer<QInputDialog> dialog = new Centred<QInputDialog>(parent);
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setWindowTitle(title);
  dialog->setLabelText(ShownText(prompt));
  if (auto* label = dialog->findChild<QLabel*>()) label->setTextFormat(Qt::PlainText);
  dialog->setTextValue(preset);
  dialog->setWindowModality(Qt::ApplicationModal);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  if (!dialog) return std::nullopt;
  std::optional<QString> text;
  if (accepted) text = dialog->textValue();
  delete dialog;
  return text;
}

std::optional<QString> RealDialogs::ChooseFolder(QWidget* parent, const QString& title,
                                                 const QString& start) {
  const QString chosen = QFileDialog::getExistingDirectory(parent, title, start);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

void RealDialogs::PrepareTell(QWidget* parent) {
  if (parent == nullptr) return;
  const QPointer<QWidget> alive(parent);
  // At the next moment the loop would wait; made from a timer, so that the
  // box's requests are sent to the server before the loop waits.
  QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, parent,
      [alive] {
        QTimer::singleShot(0, alive, [alive] {
          if (alive->findChild<QMessageBox*>(QLatin1String(kReadyTellBox),
                                             Qt::FindDirectChildrenOnly) != nullptr) {
            return;
          }
          QPointer<QMessageBox> box =
              MakeTellBox(alive, QString(), QString(), QMessageBox::NoIcon);
          box->setObjectName(QLatin1String(kReadyTellBox));
          box->ensurePolished();
          (void)box->winId();
        });
      },
      Qt::SingleShotConnection);
}

void RealDialogs::Tell(QWidget* parent, const QString& text, const QString& title,
                       MessageIcon icon) {
  // The box's event loop may destroy the window, and the box with it.
  const QPointer<QWidget> alive(parent);
  QPointer<QMessageBox> box = TakeReadyTellBox(parent);
  const bool wasReady = !box.isNull();
  if (wasReady) {
    box->setText(ShownText(text));
    box->setWindowTitle(title);
    box->setIcon(BoxIcon(icon));
  } else {
    box = MakeTellBox(parent, text, title, BoxIcon(icon));
  }
  box->exec();
  delete box;
  // The window's next box, made ready once the loop waits again.
  if (wasReady && alive) PrepareTell(alive);
}

Answer RealDialogs::AskYesNoCancel(QWidget* parent, const QString& text, const QString& title) {
  return AskWithCancel(parent, text, title, QMessageBox::NoIcon,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
}

Answer RealDialogs::AskSaveDiscardCancel(QWidget* parent, const QString& text,
                                         const QString& title) {
  return AskWithCancel(parent, text, title, QMessageBox::Warning,
                       QMessageBox::Save | QMessageBox::Discard, QMessageBox::Save);
}

}  // namespace desk

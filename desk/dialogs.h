// SPDX-License-Identifier: GPL-3.0-or-later
// The modal boxes of the suite, behind one small interface, so that window
// tests answer them from a script and see every text, title, button and icon.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace desk {

enum class MessageIcon { None, Information, Warning };
enum class Answer { Ok, Yes, No, Cancel, Save, Discard };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal text-input box; the typed text (which may be empty), or none
  // when cancelled.
  [[nodiscard]] virtual std::optional<QString> AskText(QWidget* parent, const QString& prompt,
                                                       const QString& title,
                                                       const QString& preset) = 0;
  // The platform's folder chooser, opened on `start`; the chosen folder, or
  // none when cancelled.
  [[nodiscard]] virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& title,
                                                            const QString& start) = 0;
  // A modal message with an OK button.
  virtual void Tell(QWidget* parent, const QString& text, const QString& title,
                    MessageIcon icon = MessageIcon::None) = 0;
  // Makes ready, once the event loop next waits idle, the box that Tell will
  // show over `parent`, so that the box costs less after the click. Nothing
  // by default.
  virtual void PrepareTell(QWidget* parent) { (void)parent; }
  // A modal message with Yes, No and Cancel; the button pressed.
  virtual Answer AskYesNoCancel(QWidget* parent, const QString& text, const QString& title) = 0;
  // A modal question about changes not yet written, with Save, Discard and
  // Cancel; the button pressed (Cancel for Escape or the close control).
  virtual Answer AskSaveDiscardCancel(QWidget* parent, const QString& text,
                                      const QString& title) = 0;
};

// Puts the application's style behind one that looks up the standard icons
// of boxes and their buttons (OK, Yes, the information icon) once: the style
// looks each up in the icon theme for every box made, a search through the
// theme's folders (some 1,300 file look-ups for one OK button with the
// hicolor theme alone) that delayed every box. The icon of a menu bar's ">>"
// button, which every menu bar makes and few show, is made when drawn: making
// it loads the image readers, some 2.4 M instructions before the first
// window. Call once the application exists; the programs' entry does.
void LookUpBoxIconsOnce();

// Looks up those icons now, when LookUpBoxIconsOnce is in force: called at
// an idle moment (Pelorin's, once its splash is painted), it spares the
// first box the search.
void LookUpBoxIconsNow();

// QInputDialog, QFileDialog and QMessageBox. A CR or an LF in a text shows as
// a line break. A box opens centred on its parent's window, inside the
// screen's available area.
//
// PrepareTell makes a box for Tell, with its native window and the window
// icon sent to it (six sizes of pixels), hidden under its parent: the larger
// part of what a box costs before the window manager has it. Tell takes it,
// gives it its message, and has the next one made once the event loop waits
// again. Each box is mapped once, as a new window: a window manager manages
// a window shown again anew, and a box kept and shown again reached the
// screen no sooner. A Tell that finds none ready (the first, or one from a
// nested event loop while the ready box is open) makes its own.
class RealDialogs : public Dialogs {
 public:
  void PrepareTell(QWidget* parent) override;
  std::optional<QString> AskText(QWidget* parent, const QString& prompt, const QString& title,
                                 const QString& preset) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& title,
                                      const QString& start) override;
  void Tell(QWidget* parent, const QString& text, const QString& title,
            MessageIcon icon) override;
  Answer AskYesNoCancel(QWidget* parent, const QString& text, const QString& title) override;
  Answer AskSaveDiscardCancel(QWidget* parent, const QString& text, const QString& title) override;
};

}  // namespace desk

// SPDX-License-Identifier: GPL-3.0-or-later
// The modal boxes of the suite, behind one small interface, so that window
// tests answer them from a script and see every text, title, button and icon.
#pragma once

#include <QString>

class QWidget;

namespace desk {

enum class MessageIcon { None, Information, Warning };
enum class Answer { Ok, Yes, No, Cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal text-input box; the typed text, or an empty text when cancelled.
  virtual QString AskText(QWidget* parent, const QString& prompt, const QString& title,
                          const QString& preset) = 0;
  // A modal message with an OK button.
  virtual void Tell(QWidget* parent, const QString& text, const QString& title,
                    MessageIcon icon = MessageIcon::None) = 0;
  // A modal message with Yes, No and Cancel; the button pressed.
  virtual Answer AskYesNoCancel(QWidget* parent, const QString& text, const QString& title) = 0;
};

// Puts the application's style behind one that looks up the standard icons
// of boxes and their buttons (OK, Yes, the information icon) once: the style
// looks each up in the icon theme for every box made, a search through the
// theme's folders (some 1,300 file look-ups for one OK button with the
// hicolor theme alone) that delayed every box. Call once the application
// exists; the programs' entry does.
void LookUpBoxIconsOnce();

// Looks up those icons now, when LookUpBoxIconsOnce is in force: called at
// an idle moment (Pelorin's, once its splash is painted), it spares the
// first box the search.
void LookUpBoxIconsNow();

// QInputDialog and QMessageBox. A CR or an LF in a text shows as a line break.
class RealDialogs : public Dialogs {
 public:
  QString AskText(QWidget* parent, const QString& prompt, const QString& title,
                  const QString& preset) override;
  void Tell(QWidget* parent, const QString& text, const QString& title,
            MessageIcon icon) override;
  Answer AskYesNoCancel(QWidget* parent, const QString& text, const QString& title) override;
};

}  // namespace desk

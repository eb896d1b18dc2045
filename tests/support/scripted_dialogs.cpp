// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

namespace fixtures {

void ScriptedDialogs::RunDuring() {
  if (during_.empty()) return;
  auto action = std::move(during_.front());
  during_.pop_front();
  action();
}

QString ScriptedDialogs::AskText(QWidget*, const QString& prompt, const QString& title,
                                 const QString& preset) {
  calls_.push_back({DialogCall::Kind::AskText, prompt, title, preset, desk::MessageIcon::None});
  RunDuring();
  if (texts_.empty()) {
    ADD_FAILURE() << "unscripted input box: " << prompt.toStdString();
    return {};
  }
  QString answer = texts_.front();
  texts_.pop_front();
  return answer;
}

void ScriptedDialogs::Tell(QWidget*, const QString& text, const QString& title,
                           desk::MessageIcon icon) {
  calls_.push_back({DialogCall::Kind::Tell, text, title, {}, icon});
  RunDuring();
}

desk::Answer ScriptedDialogs::AskYesNoCancel(QWidget*, const QString& text, const QString& title) {
  calls_.push_back({DialogCall::Kind::AskYesNoCancel, text, title, {}, desk::MessageIcon::None});
  RunDuring();
  if (buttons_.empty()) {
    ADD_FAILURE() << "unscripted Yes/No/Cancel box: " << text.toStdString();
    return desk::Answer::Cancel;
  }
  desk::Answer answer = buttons_.front();
  buttons_.pop_front();
  return answer;
}

}  // namespace fixtures

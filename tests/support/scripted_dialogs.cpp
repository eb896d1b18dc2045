// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

namespace fixtures {

namespace {

// The caller must have seen that the deque is not empty, since front() of an empty one is
// undefined. A scripted cancel comes back as nullopt, like the one given for an unscripted call.
std::optional<QString> TakeFront(std::deque<std::optional<QString>>& answers) {
  std::optional<QString> answer;
  answer.swap(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

void ScriptedDialogs::RunDuring() {
  if (during_.empty()) return;
  // The action leaves the queue before it runs, so that a box it opens itself takes the next
  // action and not this one again.
  auto action = std::move(during_.front());
  during_.pop_front();
  action();
}

std::optional<QString> ScriptedDialogs::AskText(QWidget*, const QString& prompt,
                                                const QString& title, const QString& preset) {
  // Recorded before the action runs, so that the action finds its own box as the last of Calls().
  calls_.push_back({DialogCall::Kind::AskText, prompt, title, preset, desk::MessageIcon::None});
  RunDuring();
  // Looked at only after RunDuring, so that the action may still script the answer for the very
  // box it runs in.
  if (texts_.empty()) {
    ADD_FAILURE() << "unscripted input box: " << prompt.toStdString();
    return std::nullopt;
  }
  return TakeFront(texts_);
}

std::optional<QString> ScriptedDialogs::ChooseFolder(QWidget*, const QString& title,
                                                     const QString& start) {
  calls_.push_back({DialogCall::Kind::ChooseFolder, {}, title, start, desk::MessageIcon::None});
  RunDuring();
  if (folders_.empty()) {
    ADD_FAILURE() << "unscripted folder chooser: " << title.toStdString();
    return std::nullopt;
  }
  return TakeFront(folders_);
}

void ScriptedDialogs::Tell(QWidget*, const QString& text, const QString& title,
                           desk::MessageIcon icon) {
  calls_.push_back({DialogCall::Kind::Tell, text, title, {}, icon});
  RunDuring();
}

desk::Answer ScriptedDialogs::AskYesNoCancel(QWidget*, const QString& text, const QString& title) {
  calls_.push_back({DialogCall::Kind::AskYesNoCancel, text, title, {}, desk::MessageIcon::None});
  RunDuring();
  return NextButton(text);
}

desk::Answer ScriptedDialogs::AskSaveDiscardCancel(QWidget*, const QString& text,
                                                   const QString& title) {
  calls_.push_back(
      {DialogCall::Kind::AskSaveDiscardCancel, text, title, {}, desk::MessageIcon::Warning});
  RunDuring();
  return NextButton(text);
}

desk::Answer ScriptedDialogs::NextButton(const QString& text) {
  // Both kinds of question draw on this one queue, in the order the boxes come up; a mixed script
  // must follow that order.
  if (buttons_.empty()) {
    ADD_FAILURE() << "unscripted question: " << text.toStdString();
    return desk::Answer::Cancel;
  }
  desk::Answer answer = buttons_.front();
  buttons_.pop_front();
  return answer;
}

}  // namespace fixtures

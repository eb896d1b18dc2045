// SPDX-License-Identifier: GPL-3.0-or-later
// Modal boxes for window tests: every call is recorded, and the answers come
// from a script given beforehand. A call with no scripted answer left fails
// the test and answers as a cancelled box would.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "dialogs.h"

namespace fixtures {

struct DialogCall {
  enum class Kind { AskText, ChooseFolder, Tell, AskYesNoCancel, AskSaveDiscardCancel };
  Kind kind;
  QString text;    // the prompt, for AskText
  QString title;
  QString preset;  // AskText; the folder it opens on, for ChooseFolder
  desk::MessageIcon icon = desk::MessageIcon::None;
};

class ScriptedDialogs : public desk::Dialogs {
 public:
  // Answers for AskText, in order: a text, or the box cancelled.
  void AnswerText(const QString& text) { texts_.emplace_back(text); }
  void CancelText() { texts_.emplace_back(std::nullopt); }
  // Answers for ChooseFolder, in order: a folder, or the chooser cancelled.
  void AnswerFolder(std::optional<QString> folder) { folders_.push_back(std::move(folder)); }
  // Answers for AskYesNoCancel and AskSaveDiscardCancel, in order.
  void AnswerButton(desk::Answer answer) { buttons_.push_back(answer); }
  // Run inside the next box (any kind), while it is "open": to act during a
  // modal wait. Called once, then dropped.
  void DuringNextBox(std::function<void()> action) { during_.push_back(std::move(action)); }

  [[nodiscard]] const std::vector<DialogCall>& Calls() const { return calls_; }
  [[nodiscard]] std::size_t UnusedAnswers() const {
    return texts_.size() + folders_.size() + buttons_.size();
  }
  void ClearCalls() { calls_.clear(); }

  std::optional<QString> AskText(QWidget* parent, const QString& prompt, const QString& title,
                                 const QString& preset) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& title,
                                      const QString& start) override;
  void Tell(QWidget* parent, const QString& text, const QString& title,
            desk::MessageIcon icon) override;
  desk::Answer AskYesNoCancel(QWidget* parent, const QString& text,
                              const QString& title) override;
  desk::Answer AskSaveDiscardCancel(QWidget* parent, const QString& text,
                                    const QString& title) override;

 private:
  void RunDuring();
  desk::Answer NextButton(const QString& text);
  std::deque<std::optional<QString>> texts_;
  std::deque<std::optional<QString>> folders_;
  std::deque<desk::Answer> buttons_;
  std::deque<std::function<void()>> during_;
  std::vector<DialogCall> calls_;
};

}  // namespace fixtures

// SPDX-License-Identifier: GPL-3.0-or-later
// A list box as the windows use it: "click" is the user choosing an entry
// with the mouse or the keyboard; "double-click" can also be given with Enter
// on the chosen entry, so that every action works from the keyboard.
#pragma once

#include <QListWidget>
#include <QString>
#include <QVariant>

namespace desk {

class ListBox : public QListWidget {
  Q_OBJECT
 public:
  // A sorted list keeps its entries in the order a person expects of an
  // alphabetical list: case-insensitive, accented letters beside their base
  // letters, equal keys by exact text. An unsorted one keeps adding order.
  explicit ListBox(bool sorted, QWidget* parent = nullptr);

  // Adds an entry, with optional data kept beside it; returns its 0-based row.
  int AddEntry(const QString& text, const QVariant& data = {});
  [[nodiscard]] QVariant EntryData(int row) const;
  [[nodiscard]] QString EntryText(int row) const;
  // The chosen entry's row, or -1; its text, or an empty text.
  [[nodiscard]] int ChosenRow() const;
  [[nodiscard]] QString ChosenText() const;

 signals:
  // The user chose an entry: a mouse click (also on the entry already
  // chosen), the arrow keys, Home/End, PageUp/PageDown, type-ahead. Not
  // raised by code that fills or clears the list.
  void chosen(int row);
  // A double-click, or Enter/Return, on the chosen entry.
  void activatedEntry(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Emits chosen when the user's input moved the selection away from `before`.
  void EmitIfChosenChanged(int before);

  bool sorted_;
};

}  // namespace desk

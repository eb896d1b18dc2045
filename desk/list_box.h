// SPDX-License-Identifier: GPL-3.0-or-later
// A list box as the windows use it: "click" is the user choosing an entry
// with the mouse or the keyboard; "double-click" can also be given with Enter
// on the chosen entry, so that every action works from the keyboard.
#pragma once

#include <QItemSelectionModel>
#include <QListView>
#include <QModelIndex>
#include <QString>
#include <QVariant>

namespace desk {

class ListEntries;

class ListBox : public QListView {
  Q_OBJECT
 public:
  // A sorted list keeps its entries in the order a person expects of an
  // alphabetical list: case-insensitive, accented letters beside their base
  // letters, equal keys by exact text. An unsorted one keeps adding order.
  explicit ListBox(bool sorted, QWidget* parent = nullptr);
  ~ListBox() override;

  // Adds an entry, with optional data kept beside it. The entries a scan
  // adds between two passes of the event loop go into the list together
  // (ListEntries), before the list is next painted, laid out, given input or
  // read through any function below.
  void AddEntry(const QString& text, const QVariant& data = {});
  void SetEntryText(int row, const QString& text);
  [[nodiscard]] QVariant EntryData(int row) const;
  [[nodiscard]] QString EntryText(int row) const;
  // The first row with exactly this text, or -1.
  [[nodiscard]] int FindEntry(const QString& text) const;
  // The chosen entry's row, or -1; its text, or an empty text.
  [[nodiscard]] int ChosenRow() const;
  [[nodiscard]] QString ChosenText() const;
  // The entry's place in the viewport, and scrolling it into view.
  [[nodiscard]] QRect EntryRect(int row) const;
  void ScrollToEntry(int row, ScrollHint hint = EnsureVisible);

  // As a list widget's: the number of entries, removing them all, and the
  // entry under the focus frame.
  [[nodiscard]] int count() const;
  void clear();
  [[nodiscard]] int currentRow() const;
  void setCurrentRow(int row,
                     QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect);

 signals:
  // The user chose an entry: a mouse click (also on the entry already
  // chosen), the arrow keys, Home/End, PageUp/PageDown, type-ahead. Not
  // raised by code that fills or clears the list.
  void chosen(int row);
  // A double-click, or Enter/Return, on the chosen entry.
  void activatedEntry(int row);

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Emits chosen when the user's input moved the selection away from `before`.
  void EmitIfChosenChanged(int before);
  [[nodiscard]] QModelIndex IndexOf(int row) const;

  ListEntries* entries_ = nullptr;
};

}  // namespace desk

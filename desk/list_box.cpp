// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_box.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

namespace desk {

namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr int kSortKeyRole = Qt::UserRole + 1;

bool IsArrowKey(int key) { return key == Qt::Key_Up || key == Qt::Key_Down; }
bool IsJumpKey(int key) {
  return key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp ||
         key == Qt::Key_PageDown;
}

// Letters of Windows-1252 that have no decomposition, spelt as the letters
// a reader files them under.
QString UndecomposedLetter(QChar c) {
  switch (c.unicode()) {
    case u'Æ':
    case u'æ':
      return QStringLiteral("ae");
    case u'Œ':
    case u'œ':
      return QStringLiteral("oe");
    case u'Ø':
    case u'ø':
      return QStringLiteral("o");
    case u'Ð':
    case u'ð':
      return QStringLiteral("d");
    case u'Þ':
    case u'þ':
      return QStringLiteral("th");
    case u'ß':
      return QStringLiteral("ss");
    default:
      return {};
  }
}

// The primary sort key: accents dropped, case folded. A fixed key rather than
// QCollator, whose order follows the locale the program happens to run in.
QString SortKey(const QString& text) {
  const QString decomposed = text.normalized(QString::NormalizationForm_D);
  QString key;
  key.reserve(decomposed.size());
  for (const QChar c : decomposed) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    const QString spelt = UndecomposedLetter(c);
    if (spelt.isEmpty()) {
      key.append(c);
    } else {
      key.append(spelt);
    }
  }
  return key.toCaseFolded();
}

QString SortKeyOf(const QListWidgetItem& item) {
  const QVariant stored = item.data(kSortKeyRole);
  return stored.isValid() ? stored.toString() : SortKey(item.text());
}

// Case and accents first, the exact text between equal keys.
bool SortsBefore(const QString& keyA, const QString& textA, const QString& keyB,
                 const QString& textB) {
  const int byKey = keyA.compare(keyB);
  return byKey != 0 ? byKey < 0 : textA.compare(textB) < 0;
}

}  // namespace

ListBox::ListBox(bool sorted, QWidget* parent) : QListWidget(parent), sorted_(sorted) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
}

int ListBox::AddEntry(const QString& text, const QVariant& entryData) {
  auto* item = new QListWidgetItem(text);
  if (entryData.isValid()) item->setData(kDataRole, entryData);
  int row = count();
  if (sorted_) {
    const QString key = SortKey(text);
    item->setData(kSortKeyRole, key);
    // After every entry that sorts before or equal to it: a repeated name
    // keeps adding order.
    int low = 0;
    int high = count();
    while (low < high) {
      const int middle = low + (high - low) / 2;
      const QListWidgetItem& other = *this->item(middle);
      if (SortsBefore(key, text, SortKeyOf(other), other.text())) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    row = low;
  }
  insertItem(row, item);
  return row;
}

QVariant ListBox::EntryData(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry ? entry->data(kDataRole) : QVariant();
}

QString ListBox::EntryText(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry ? entry->text() : QString();
}

int ListBox::ChosenRow() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

QString ListBox::ChosenText() const { return EntryText(ChosenRow()); }

void ListBox::EmitIfChosenChanged(int before) {
  const int after = ChosenRow();
  if (after >= 0 && after != before) emit chosen(after);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // A list that just took the focus shows its focus frame on an entry that is
  // not chosen yet; Enter there chooses it first, as a click would.
  if (enter && ChosenRow() < 0 && currentRow() >= 0) {
    setCurrentRow(currentRow(), QItemSelectionModel::ClearAndSelect);
    if (ChosenRow() >= 0) emit chosen(ChosenRow());
  }
  if (enter && ChosenRow() >= 0) {
    event->accept();
    emit activatedEntry(ChosenRow());
    return;
  }
  // A list that took the focus while it was empty (the next in the Tab order
  // of a list disabled while it loads) has no entry under its focus frame
  // once filled: the frame is put on the first, as taking the focus would
  // have, so that End goes to the last.
  if (currentRow() < 0 && count() > 0) setCurrentRow(0, QItemSelectionModel::NoUpdate);
  // Arrows, Home/End, PageUp/PageDown and type-ahead all move the selection
  // inside the base handler.
  const int before = ChosenRow();
  if (before < 0 && currentRow() >= 0 && IsArrowKey(event->key())) {
    // The first arrow in a list where nothing is chosen yet chooses the entry
    // under the focus frame rather than passing it by.
    setCurrentRow(currentRow(), QItemSelectionModel::ClearAndSelect);
    event->accept();
  } else {
    QListWidget::keyPressEvent(event);
    // Home or End onto the entry that already has the focus frame moves
    // nothing, but is a choice all the same.
    if (ChosenRow() < 0 && currentRow() >= 0 && IsJumpKey(event->key())) {
      setCurrentRow(currentRow(), QItemSelectionModel::ClearAndSelect);
    }
  }
  EmitIfChosenChanged(before);
}

void ListBox::mousePressEvent(QMouseEvent* event) {
  // Only the left button chooses, so that no other click changes the chosen
  // entry without telling.
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  QListWidget::mousePressEvent(event);
  const QModelIndex pressed = indexAt(event->position().toPoint());
  const int row = ChosenRow();
  // A click on the entry already chosen is a choice too.
  if (pressed.isValid() && pressed.row() == row) emit chosen(row);
}

void ListBox::mouseMoveEvent(QMouseEvent* event) {
  // Dragging with the button held moves the selection.
  const int before = ChosenRow();
  QListWidget::mouseMoveEvent(event);
  EmitIfChosenChanged(before);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // The base handler takes a double-click that follows no press on the same
  // entry as a press, which chooses the entry through mousePressEvent.
  QListWidget::mouseDoubleClickEvent(event);
  const QModelIndex clicked = indexAt(event->position().toPoint());
  if (clicked.isValid() && clicked.row() == ChosenRow()) emit activatedEntry(clicked.row());
}

}  // namespace desk

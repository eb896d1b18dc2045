// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_box.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include "list_entries.h"

namespace desk {

namespace {

bool IsArrowKey(int key) { return key == Qt::Key_Up || key == Qt::Key_Down; }
bool IsJumpKey(int key) {
  return key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp ||
         key == Qt::Key_PageDown;
}

// Every entry the size the widest one has, as the view's own measure of it:
// the list scrolls sideways to the end of the widest entry.
class WidestEntryDelegate : public QStyledItemDelegate {
 public:
  WidestEntryDelegate(const ListEntries& entries, QObject* parent)
      : QStyledItemDelegate(parent), entries_(entries) {}

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                               const QModelIndex& index) const override {
    QStyleOptionViewItem widest = option;
    initStyleOption(&widest, index);
    if (!entries_.Widest().isEmpty()) widest.text = entries_.Widest();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &widest, QSize(), widget);
  }

 private:
  const ListEntries& entries_;
};

}  // namespace

ListBox::ListBox(bool sorted, QWidget* parent) : QListView(parent) {
  // Made here, not among the initialisers: making it sends this view an
  // event, which must find entries_ still empty.
  entries_ = new ListEntries(sorted, this);
  // Taken in at the view's next event, its repaint at the latest: once a
  // frame during a scan, as the repaints are paced (desk::YieldToEvents).
  entries_->SetWaitingHook([this] { viewport()->update(); });
  setModel(entries_);
  setItemDelegate(new WidestEntryDelegate(*entries_, this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  entries_->SetFont(font());
}

ListBox::~ListBox() = default;

void ListBox::AddEntry(const QString& text, const QVariant& entryData) {
  entries_->Add(text, entryData);
}

void ListBox::SetEntryText(int row, const QString& text) { entries_->SetText(row, text); }

QVariant ListBox::EntryData(int row) const { return entries_->Data(row); }

QString ListBox::EntryText(int row) const {
  const QString* text = entries_->Text(row);
  return text != nullptr ? *text : QString();
}

int ListBox::FindEntry(const QString& text) const { return entries_->Find(text); }

int ListBox::ChosenRow() const {
  entries_->TakePending();
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

QString ListBox::ChosenText() const { return EntryText(ChosenRow()); }

QRect ListBox::EntryRect(int row) const { return visualRect(IndexOf(row)); }

void ListBox::ScrollToEntry(int row, ScrollHint hint) { scrollTo(IndexOf(row), hint); }

int ListBox::count() const { return entries_->Count(); }

void ListBox::clear() { entries_->Clear(); }

int ListBox::currentRow() const {
  entries_->TakePending();
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void ListBox::setCurrentRow(int row, QItemSelectionModel::SelectionFlags command) {
  selectionModel()->setCurrentIndex(IndexOf(row), command);
}

QModelIndex ListBox::IndexOf(int row) const {
  entries_->TakePending();
  return entries_->index(row);
}

bool ListBox::event(QEvent* event) {
  if (entries_ == nullptr) return QListView::event(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    entries_->SetFont(font());
  }
  // Whatever the view is about to do (lay out, take a key, answer a
  // question) is done on every entry added.
  entries_->TakePending();
  return QListView::event(event);
}

bool ListBox::viewportEvent(QEvent* event) {
  if (entries_ != nullptr) entries_->TakePending();
  return QListView::viewportEvent(event);
}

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
    QListView::keyPressEvent(event);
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
  QListView::mousePressEvent(event);
  const QModelIndex pressed = indexAt(event->position().toPoint());
  const int row = ChosenRow();
  // A click on the entry already chosen is a choice too.
  if (pressed.isValid() && pressed.row() == row) emit chosen(row);
}

void ListBox::mouseMoveEvent(QMouseEvent* event) {
  // Dragging with the button held moves the selection.
  const int before = ChosenRow();
  QListView::mouseMoveEvent(event);
  EmitIfChosenChanged(before);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // The base handler takes a double-click that follows no press on the same
  // entry as a press, which chooses the entry through mousePressEvent.
  QListView::mouseDoubleClickEvent(event);
  const QModelIndex clicked = indexAt(event->position().toPoint());
  if (clicked.isValid() && clicked.row() == ChosenRow()) emit activatedEntry(clicked.row());
}

}  // namespace desk

// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_box.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace desk {

namespace {

constexpr int kDataRole = Qt::UserRole;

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

// Case and accents first, the exact text between equal keys.
bool SortsBefore(const QString& keyA, const QString& textA, const QString& keyB,
                 const QString& textB) {
  const int byKey = keyA.compare(keyB);
  return byKey != 0 ? byKey < 0 : textA.compare(textB) < 0;
}

// The entry a person must be able to scroll to the end of: the widest. A
// list of uniform entry sizes takes the size of this one for all, since
// measuring every entry (about 4 µs each) at each layout would cost more
// than the scan that fills the list. Each entry is estimated from a table of
// character advances; only those that could be wider than the widest
// measured so far are measured in full. Laid out together, characters came
// out at most 0.22 pixels wider each than alone (random texts of the code
// page's letters, the default font); the margin allows twice that.
class WidestText {
 public:
  void SetFont(const QFont& font) {
    metrics_.emplace(font);
    for (std::size_t c = 0; c < advances_.size(); ++c) {
      advances_[c] = metrics_->horizontalAdvance(QChar(static_cast<char16_t>(c)));
    }
    Forget();
  }
  void Forget() {
    text_.clear();
    width_ = -1;
  }
  void Consider(const QString& text) {
    if (!metrics_) return;
    if (Estimate(text) + kMarginPerCharacter * text.size() + 1 < width_) return;
    const qreal width = metrics_->horizontalAdvance(text);
    if (width > width_) {
      width_ = width;
      text_ = text;
    }
  }
  [[nodiscard]] const QString& Text() const { return text_; }

 private:
  static constexpr qreal kMarginPerCharacter = 0.5;

  [[nodiscard]] qreal Estimate(const QString& text) const {
    qreal sum = 0;
    for (const QChar c : text) {
      sum += c.unicode() < advances_.size() ? advances_[c.unicode()] : metrics_->horizontalAdvance(c);
    }
    return sum;
  }

  std::optional<QFontMetricsF> metrics_;
  std::array<qreal, 256> advances_{};
  QString text_;
  qreal width_ = -1;
};

}  // namespace

// The entries of one list box. Entries added while no event is handled wait
// in `pending_` and are taken into the list together: one insertion at the
// end, then, for a sorted list, one reordering that sorts them in. Taking
// 11,000 sorted entries one by one moved the rows after each (quadratic) and
// announced each to the view and the accessibility bridge.
class ListEntries : public QAbstractListModel {
 public:
  ListEntries(bool sorted, QObject* view) : QAbstractListModel(view), sorted_(sorted), view_(view) {}

  static QEvent::Type TakePendingEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const Entry& entry = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) return entry.text;
    if (role == kDataRole) return entry.data;
    return {};
  }

  [[nodiscard]] int Count() const { return static_cast<int>(rows_.size() + pending_.size()); }
  [[nodiscard]] const QString* Text(int row) {
    TakePending();
    return InRange(row) ? &rows_[static_cast<std::size_t>(row)].text : nullptr;
  }
  [[nodiscard]] QVariant Data(int row) {
    TakePending();
    return InRange(row) ? rows_[static_cast<std::size_t>(row)].data : QVariant();
  }
  [[nodiscard]] int Find(const QString& text) {
    TakePending();
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [&text](const Entry& entry) { return entry.text == text; });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
  }
  [[nodiscard]] const QString& WidestText() const { return widest_.Text(); }

  void Add(const QString& text, const QVariant& data) {
    pending_.push_back({text, sorted_ ? SortKey(text) : QString(), data});
    if (!takePosted_) {
      takePosted_ = true;
      QCoreApplication::postEvent(view_, new QEvent(TakePendingEvent()));
    }
  }
  void PostedTakeArrived() {
    takePosted_ = false;
    TakePending();
  }
  void SetText(int row, const QString& text) {
    TakePending();
    if (!InRange(row)) return;
    Entry& entry = rows_[static_cast<std::size_t>(row)];
    entry.text = text;
    if (sorted_) entry.key = SortKey(text);
    MeasureAll();
    emit dataChanged(index(row), index(row));
  }
  void Clear() {
    beginResetModel();
    rows_.clear();
    pending_.clear();
    widest_.Forget();
    endResetModel();
  }
  void SetFont(const QFont& font) {
    widest_.SetFont(font);
    MeasureAll();
  }

  // The entries added since the last time, into the list.
  void TakePending() {
    if (pending_.empty()) return;
    std::vector<Entry> added = std::exchange(pending_, {});
    for (const Entry& entry : added) widest_.Consider(entry.text);
    if (sorted_) std::stable_sort(added.begin(), added.end(), Before);
    const int first = rowCount();
    const int last = first + static_cast<int>(added.size()) - 1;
    const bool inPlace = !sorted_ || rows_.empty() || !Before(added.front(), rows_.back());
    beginInsertRows({}, first, last);
    rows_.insert(rows_.end(), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
    endInsertRows();
    if (!inPlace) SortIn(static_cast<std::size_t>(first));
  }

 private:
  struct Entry {
    QString text;
    QString key;
    QVariant data;
  };

  static bool Before(const Entry& a, const Entry& b) {
    return SortsBefore(a.key, a.text, b.key, b.text);
  }

  [[nodiscard]] bool InRange(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size();
  }

  // Merges the sorted run from `added` on into the sorted rows before it; an
  // added entry goes after every earlier one that sorts before or equal to
  // it, so a repeated name keeps adding order.
  void SortIn(std::size_t added) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(rows_.size());
    std::vector<Entry> merged;
    merged.reserve(rows_.size());
    std::size_t earlier = 0;
    std::size_t later = added;
    while (earlier < added || later < rows_.size()) {
      const bool takeLater =
          earlier == added || (later < rows_.size() && Before(rows_[later], rows_[earlier]));
      std::size_t& from = takeLater ? later : earlier;
      newRow[from] = static_cast<int>(merged.size());
      merged.push_back(std::move(rows_[from]));
      ++from;
    }
    rows_ = std::move(merged);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
      after.append(index.isValid() ? this->index(newRow[static_cast<std::size_t>(index.row())])
                                   : index);
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }

  void MeasureAll() {
    widest_.Forget();
    for (const Entry& entry : rows_) widest_.Consider(entry.text);
  }

  bool sorted_;
  QObject* view_;
  std::vector<Entry> rows_;
  std::vector<Entry> pending_;
  bool takePosted_ = false;
  desk::WidestText widest_;
};

namespace {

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
    if (!entries_.WidestText().isEmpty()) widest.text = entries_.WidestText();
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
  if (event->type() == ListEntries::TakePendingEvent()) {
    entries_->PostedTakeArrived();
    return true;
  }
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

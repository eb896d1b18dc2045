// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_entries.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace desk {

namespace {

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
QString FullSortKey(const QString& text) {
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

// The key of one Latin-1 character alone: none, one or two characters
// (Æ is "ae"); a longer one is not tabled.
struct LetterKey {
  std::array<char16_t, 2> letters{};
  qsizetype size = -1;
};

std::array<LetterKey, 256> MakeLatin1Keys() {
  std::array<LetterKey, 256> keys{};
  for (std::size_t c = 0; c < keys.size(); ++c) {
    const QString key = FullSortKey(QString(QChar(static_cast<char16_t>(c))));
    if (key.size() > 2) continue;
    keys[c].size = key.size();
    for (qsizetype k = 0; k < key.size(); ++k) {
      keys[c].letters[static_cast<std::size_t>(k)] = key[k].unicode();
    }
  }
  return keys;
}

// FullSortKey costs 0.65 µs a name, as much as the rest of listing it. Latin-1
// holds no combining mark, so a text of it decomposes, loses its accents and
// folds its case a character at a time: it is keyed from a table.
QString SortKey(const QString& text) {
  static const std::array<LetterKey, 256> latin1Keys = MakeLatin1Keys();
  QString key(2 * text.size(), Qt::Uninitialized);
  qsizetype length = 0;
  for (const QChar c : text) {
    if (c.unicode() >= latin1Keys.size() || latin1Keys[c.unicode()].size < 0) {
      return FullSortKey(text);
    }
    const LetterKey& letter = latin1Keys[c.unicode()];
    for (qsizetype k = 0; k < letter.size; ++k) {
      key[length++] = QChar(letter.letters[static_cast<std::size_t>(k)]);
    }
  }
  key.truncate(length);
  return key;
}

// Case and accents first, the exact text between equal keys.
bool SortsBefore(const QString& keyA, const QString& textA, const QString& keyB,
                 const QString& textB) {
  const int byKey = keyA.compare(keyB);
  return byKey != 0 ? byKey < 0 : textA.compare(textB) < 0;
}

QEvent::Type TakePendingEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Laid out together, characters came out at most 0.22 pixels wider each.
constexpr qreal kMarginPerCharacter = 0.5;

}  // namespace

void WidestText::SetFont(const QFont& font) {
  metrics_.emplace(font);
  for (std::size_t c = 0; c < advances_.size(); ++c) {
    advances_[c] = metrics_->horizontalAdvance(QChar(static_cast<char16_t>(c)));
  }
  Forget();
}

void WidestText::Forget() {
  text_.clear();
  width_ = -1;
}

void WidestText::Consider(const QString& text) {
  if (metrics_ && Bound(text) >= width_) Measure(text);
}

void WidestText::ConsiderAll(const std::vector<const QString*>& texts) {
  Forget();
  if (!metrics_) return;
  std::vector<std::pair<qreal, const QString*>> bounds;
  bounds.reserve(texts.size());
  for (const QString* text : texts) bounds.emplace_back(Bound(*text), text);
  std::sort(bounds.begin(), bounds.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [bound, text] : bounds) {
    if (bound < width_) break;
    Measure(*text);
  }
}

qreal WidestText::Bound(const QString& text) const {
  qreal sum = 0;
  for (const QChar c : text) {
    sum += c.unicode() < advances_.size() ? advances_[c.unicode()] : metrics_->horizontalAdvance(c);
  }
  return sum + kMarginPerCharacter * static_cast<qreal>(text.size()) + 1;
}

void WidestText::Measure(const QString& text) {
  const qreal width = metrics_->horizontalAdvance(text);
  if (width > width_) {
    width_ = width;
    text_ = text;
  }
}

ListEntries::ListEntries(bool sorted, QObject* parent)
    : QAbstractListModel(parent), sorted_(sorted) {}

int ListEntries::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ListEntries::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const Entry& entry = rows_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole || role == Qt::EditRole) return entry.text;
  if (role == kDataRole) return entry.data;
  return {};
}

bool ListEntries::removeRows(int row, int count, const QModelIndex& parent) {
  TakePending();
  if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount()) return false;
  beginRemoveRows({}, row, row + count - 1);
  const auto first = rows_.begin() + row;
  rows_.erase(first, first + count);
  endRemoveRows();
  MeasureAll();
  return true;
}

void ListEntries::Add(const QString& text, const QVariant& data) {
  const bool firstWaiting = pending_.empty();
  pending_.push_back({text, sorted_ ? SortKey(text) : QString(), data});
  if (!firstWaiting) return;
  if (waiting_) {
    waiting_();
  } else if (!takePosted_) {
    takePosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(TakePendingEvent()));
  }
}

bool ListEntries::event(QEvent* event) {
  if (event->type() != TakePendingEvent()) return QAbstractListModel::event(event);
  takePosted_ = false;
  TakePending();
  return true;
}

void ListEntries::TakePending() {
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

const QString* ListEntries::Text(int row) {
  TakePending();
  return InRange(row) ? &rows_[static_cast<std::size_t>(row)].text : nullptr;
}

QVariant ListEntries::Data(int row) {
  TakePending();
  return InRange(row) ? rows_[static_cast<std::size_t>(row)].data : QVariant();
}

int ListEntries::Find(const QString& text) {
  TakePending();
  const auto found = std::find_if(rows_.begin(), rows_.end(),
                                  [&text](const Entry& entry) { return entry.text == text; });
  return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

void ListEntries::SetText(int row, const QString& text) {
  TakePending();
  if (!InRange(row)) return;
  Entry& entry = rows_[static_cast<std::size_t>(row)];
  const bool wasWidest = entry.text == widest_.Text();
  entry.text = text;
  if (sorted_) entry.key = SortKey(text);
  if (wasWidest) {
    MeasureAll();
  } else {
    widest_.Consider(text);
  }
  emit dataChanged(index(row), index(row), {Qt::DisplayRole, Qt::EditRole});
}

void ListEntries::Clear() {
  beginResetModel();
  rows_.clear();
  pending_.clear();
  widest_.Forget();
  endResetModel();
}

void ListEntries::SetFont(const QFont& font) {
  widest_.SetFont(font);
  MeasureAll();
}

bool ListEntries::Before(const Entry& a, const Entry& b) {
  return SortsBefore(a.key, a.text, b.key, b.text);
}

bool ListEntries::InRange(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < rows_.size();
}

// Merges the sorted run from `added` on into the sorted rows before it; an
// added entry goes after every earlier one that sorts before or equal to it,
// so a repeated name keeps adding order. The chosen entry and the one under
// the focus frame keep theirs, in their new rows.
void ListEntries::SortIn(std::size_t added) {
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
  for (const QModelIndex& moved : before) {
    after.append(moved.isValid() ? index(newRow[static_cast<std::size_t>(moved.row())]) : moved);
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListEntries::MeasureAll() {
  std::vector<const QString*> texts;
  texts.reserve(rows_.size());
  for (const Entry& entry : rows_) texts.push_back(&entry.text);
  widest_.ConsiderAll(texts);
}

}  // namespace desk

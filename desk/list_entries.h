// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of a list box or of a combo box's list: texts with optional
// data, in adding order or sorted alphabetically. Entries added during a scan
// wait beside the list and are taken in together, when their list is next
// painted (or at the next pass of the event loop), or as soon as anything
// reads them: one insertion at the end, then, for a sorted list, one
// reordering that sorts them in. Filling a list of 11,000 entries one change
// at a time moved the rows after each entry (quadratic) and announced each
// entry to the views and the accessibility bridge.
#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace desk {

// The widest of the texts it is shown, in a font: the entry a person must be
// able to scroll to the end of. Measuring every entry (about 4 µs each) would
// cost more than the scan that fills a list; each is estimated from a table
// of character advances, and only those that could be wider than the widest
// measured so far are measured in full. Laid out together, characters came
// out at most 0.22 pixels wider each than alone (random texts of the code
// page's letters, the default font); the margin allows twice that.
class WidestText {
 public:
  void SetFont(const QFont& font);
  void Forget();
  void Consider(const QString& text);
  // Forgets the widest so far and considers these, the widest estimates
  // first, so that only a few are measured in full.
  void ConsiderAll(const std::vector<const QString*>& texts);
  [[nodiscard]] const QString& Text() const { return text_; }

 private:
  // At least the text's width.
  [[nodiscard]] qreal Bound(const QString& text) const;
  void Measure(const QString& text);

  std::optional<QFontMetricsF> metrics_;
  std::array<qreal, 256> advances_{};
  QString text_;
  qreal width_ = -1;
};

class ListEntries : public QAbstractListModel {
 public:
  // The data kept beside an entry's text.
  static constexpr int kDataRole = Qt::UserRole;

  ListEntries(bool sorted, QObject* parent);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

  void Add(const QString& text, const QVariant& data);
  // Called when entries begin to wait, so that the list takes them when it
  // is next painted; without it they are taken at the next pass of the
  // event loop.
  void SetWaitingHook(std::function<void()> hook) { waiting_ = std::move(hook); }
  // The entries added since the last time, into the list.
  void TakePending();

  // All entries, the waiting ones included.
  [[nodiscard]] int Count() const { return static_cast<int>(rows_.size() + pending_.size()); }
  // Nothing when there is no such row.
  [[nodiscard]] const QString* Text(int row);
  [[nodiscard]] QVariant Data(int row);
  // The first row with exactly this text, or -1.
  [[nodiscard]] int Find(const QString& text);
  // The entry keeps its place, in a sorted list too.
  void SetText(int row, const QString& text);
  void Clear();

  // The widest entry in this font; none until a font is given.
  void SetFont(const QFont& font);
  [[nodiscard]] const QString& Widest() const { return widest_.Text(); }

 protected:
  bool event(QEvent* event) override;

 private:
  struct Entry {
    QString text;
    QString key;
    QVariant data;
  };

  static bool Before(const Entry& a, const Entry& b);
  [[nodiscard]] bool InRange(int row) const;
  void SortIn(std::size_t added);
  void MeasureAll();

  bool sorted_;
  std::vector<Entry> rows_;
  std::vector<Entry> pending_;
  std::function<void()> waiting_;
  bool takePosted_ = false;
  WidestText widest_;
};

}  // namespace desk

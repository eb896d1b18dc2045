#include "desk.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace desk {

namespace {

// Windows-1252 at 0x80..0x9F; the five unassigned values stand for the C1
// code point of the same number, so that no byte is lost.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr char16_t CharOfByte(std::uint8_t byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80u] : char16_t{byte};
}

// The byte of a UTF-16 code unit, or -1 when Windows-1252 has none for it.
int ByteOfChar(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == c) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// Repaints during yields, at most one per frame. A yield processes every
// waiting event, input first of all; but an operation that changes a label
// or a list at every record would otherwise also lay out, repaint and flush
// the window at every record, which costs far more than the scan (under a
// real X server, about a second for a few thousand records). So at a yield
// less than a frame after the last repaint:
// - a window's repaint request is held back, and the window is repainted,
//   with everything that changed meanwhile, when the frame is over or as
//   soon as the event loop has nothing else to do (the operation has
//   ended), whichever comes first. A held window is always repainted.
// - a list view lays out at most once per frame: its delayed layout, redone
//   in full after every entry added, would make filling a list quadratic.
//   The first layout a view asks for in a frame runs at once; the view's
//   later timers in that frame wait, and a timer that is not handled fires
//   again, at the next yield or once the operation has ended.
class FrameThrottle : public QObject {
 public:
  explicit FrameThrottle(QCoreApplication* application) : QObject(application) {
    application->installEventFilter(this);
    frameEnd_.setSingleShot(true);
    frameEnd_.setTimerType(Qt::PreciseTimer);
    connect(&frameEnd_, &QTimer::timeout, this, &FrameThrottle::RepaintHeld);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
      connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
              &FrameThrottle::RepaintHeld);
    }
  }

  // The one of the application, made at its first yield.
  static FrameThrottle& Instance() {
    static QPointer<FrameThrottle> instance;
    if (!instance) instance = new FrameThrottle(QCoreApplication::instance());
    return *instance;
  }

  void Yield() {
    ++yields_;
    ++depth_;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (depth_ == 0 || repainting_) return false;
    if (event->type() == QEvent::UpdateRequest && watched->isWidgetType()) {
      if (FrameOpen()) return false;
      Hold(static_cast<QWidget*>(watched));
      return true;
    }
    if (event->type() == QEvent::Timer && qobject_cast<QAbstractItemView*>(watched) != nullptr) {
      (void)FrameOpen();
      return !MayLayOut(watched);
    }
    return false;
  }

 private:
  static constexpr qint64 kFrameMilliseconds = 16;

  // Whether a list view's timer may run at this yield: at the yield where
  // the view first asked in this frame, for every timer it has.
  bool MayLayOut(const QObject* view) {
    const auto laidOut = std::find_if(laidOut_.begin(), laidOut_.end(),
                                      [view](const auto& entry) { return entry.first == view; });
    if (laidOut == laidOut_.end()) {
      laidOut_.emplace_back(view, yields_);
      return true;
    }
    return laidOut->second == yields_;
  }

  void StartFrame() {
    frame_.start();
    frameYield_ = yields_;
    laidOut_.clear();
  }

  // Whether this yield may lay out and repaint: the one that starts a frame
  // does, for every window.
  bool FrameOpen() {
    if (!frame_.isValid() || frame_.elapsed() >= kFrameMilliseconds) StartFrame();
    return frameYield_ == yields_;
  }

  void Hold(QWidget* window) {
    if (std::find(held_.begin(), held_.end(), window) == held_.end()) held_.emplace_back(window);
    if (!frameEnd_.isActive()) {
      frameEnd_.start(static_cast<int>(std::max<qint64>(0, kFrameMilliseconds - frame_.elapsed())));
    }
  }

  void RepaintHeld() {
    if (held_.empty()) return;
    frameEnd_.stop();
    const std::vector<QPointer<QWidget>> held = std::exchange(held_, {});
    StartFrame();
    repainting_ = true;
    for (const QPointer<QWidget>& window : held) {
      // The request that was held back: the window's repaint manager posts
      // no other until this one has been handled.
      QEvent request(QEvent::UpdateRequest);
      if (window) QCoreApplication::sendEvent(window, &request);
    }
    repainting_ = false;
  }

  int depth_ = 0;             // yields in progress, nested ones included
  std::uint64_t yields_ = 0;  // yields started so far
  std::uint64_t frameYield_ = 0;
  QElapsedTimer frame_;  // since the last repaint at a yield
  std::vector<QPointer<QWidget>> held_;
  // The list views that have laid out in this frame, and at which yield. A
  // view destroyed meanwhile is never looked at, only compared.
  std::vector<std::pair<const QObject*, std::uint64_t>> laidOut_;
  QTimer frameEnd_;
  bool repainting_ = false;
};

}  // namespace

QString FromCp1252(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : bytes) *out++ = QChar(CharOfByte(static_cast<std::uint8_t>(byte)));
  return text;
}

std::optional<std::string> ToCp1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  // A character outside the Basic Multilingual Plane arrives as two surrogate
  // units, neither of which has a byte, so it is refused like any other.
  for (const QChar c : text) {
    const int byte = ByteOfChar(c.unicode());
    if (byte < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(byte)));
  }
  return bytes;
}

void UseQtEventDispatcher() {
  // Qt reads it when it makes the application's dispatcher.
  if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
}

void YieldToEvents() { FrameThrottle::Instance().Yield(); }

// Names from the files are shown as they are, never read as markup.
Label::Label(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

Label::Label(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  QLabel::setText(text);
}

void Label::setText(const QString& text) {
  if (text == QLabel::text()) return;
  QLabel::setText(text);
  emit textChangedTo(text);
}

void Label::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  emit doubleClicked();
}

void Name(QWidget* control, const char* objectName, const QString& accessibleName) {
  control->setObjectName(QString::fromLatin1(objectName));
  if (!accessibleName.isEmpty()) control->setAccessibleName(accessibleName);
}

}  // namespace desk

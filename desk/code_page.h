// What the three programs share on the window side.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

namespace desk {

// Windows-1252 bytes from the files to text on screen, and back. All 256
// byte values map; the five values Windows-1252 leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the same code points, so a round trip keeps
// every byte.
[[nodiscard]] QString FromCp1252(std::string_view bytes);
// None when a character cannot be held in Windows-1252.
[[nodiscard]] std::optional<std::string> ToCp1252(const QString& text);

// Chooses Qt's own event dispatcher over GLib's; call it before the
// application is made. The windows yield once per record, and one pass of
// GLib's loop costs about twice one of Qt's own (1.7 against 0.8 µs on the
// benchmarks' machine), more than reading a team record. Nothing in the
// programs needs GLib's loop (they open no native file dialog). A QT_NO_GLIB
// the user has set already is left as it is.
void UseQtEventDispatcher();

// Lets the event loop process what is waiting: input, timers, repaints.
// After it an operation must check that its window still exists. Input is
// taken at every yield; a window repaints at most once per frame (16 ms)
// during yields, and always once more when the operation has ended.
void YieldToEvents();

// Twips (1/1440 inch) to device-independent pixels at 96 DPI.
[[nodiscard]] constexpr int Twips(int twips) { return twips / 15; }

// A label that tells when its text really changes. The enabling rules of the
// windows are slots on this signal.
class Label : public QLabel {
  Q_OBJECT
 public:
  explicit Label(QWidget* parent = nullptr);
  explicit Label(const QString& text, QWidget* parent = nullptr);
  // Hides QLabel::setText so that every change goes through here.
  void setText(const QString& text);

 signals:
  void textChangedTo(const QString& text);
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// Gives a control its given name as objectName and, for lists, combo boxes
// and text boxes, the caption of the label that introduces it as accessible
// name.
void Name(QWidget* control, const char* objectName, const QString& accessibleName = {});

}  // namespace desk

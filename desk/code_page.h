// SPDX-License-Identifier: GPL-3.0-or-later
// The two encodings the windows meet: the files' Windows-1252 bytes, and the
// database layer's UTF-8 names and messages. Conversions happen here, at the
// window boundary only.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace desk {

// All 256 byte values map; the five values Windows-1252 leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same code points, so a round trip
// keeps every byte.
[[nodiscard]] QString FromCp1252(std::string_view bytes);
// None when a character cannot be held in Windows-1252.
[[nodiscard]] std::optional<std::string> ToCp1252(const QString& text);

// What a list or label shows of a raw field: its VisibleText.
[[nodiscard]] QString Shown(std::string_view raw);
// A text the window shows back as the bytes of the files. Only for texts
// that came from the files through FromCp1252, which always convert back.
[[nodiscard]] std::string FileText(const QString& shown);

// What the database layer holds in a std::string besides the files' texts
// (file and folder names, the platform's error texts) is UTF-8 on every
// platform, whatever the system's own 8-bit code page.
[[nodiscard]] QString FromLayerText(std::string_view utf8);

}  // namespace desk

// SPDX-License-Identifier: GPL-3.0-or-later
#include "code_page.h"

#include <array>
#include <cstdint>

#include "text_forms.h"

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

QString Shown(std::string_view raw) { return FromCp1252(gamedb::VisibleText(raw)); }

std::string FileText(const QString& shown) { return ToCp1252(shown).value_or(std::string()); }

QString FromLayerText(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace desk

// SPDX-License-Identifier: GPL-3.0-or-later
// Properties of the text forms over arbitrary bytes (NUL, spaces, 0xFF and
// all): what each form gives, that the write side never leaves its field, and
// that PrefixEqual is the comparison the matching rules take it for.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "gamedb.h"

namespace {

bool HasOuterSpace(const std::string& text) {
  return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

// The first n characters of each, or all of a shorter one, compared one by one.
bool SlowPrefixEqual(const std::string& a, const std::string& b, std::size_t n) {
  const std::size_t la = std::min(a.size(), n);
  const std::size_t lb = std::min(b.size(), n);
  if (la != lb) return false;
  for (std::size_t i = 0; i < la; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

void CheckNulPadded(const std::string& text, std::size_t width) {
  const std::string trimmed = gamedb::TrimSpaces(text);
  const std::string padded = gamedb::NulPadded(text, width);
  FUZZ_CHECK(padded.size() == std::max(trimmed.size(), width));
  FUZZ_CHECK(padded.compare(0, trimmed.size(), trimmed) == 0);
  FUZZ_CHECK(std::all_of(padded.begin() + static_cast<std::ptrdiff_t>(trimmed.size()), padded.end(),
                         [](char c) { return c == '\0'; }));
  FUZZ_CHECK(gamedb::NulPadded(padded, width) == padded);  // idempotent
}

void CheckPutText(const std::string& text, std::size_t width) {
  // The field sits between guard bytes that PutText must not touch.
  std::array<std::uint8_t, 64> buffer{};
  buffer.fill(0xA5);
  constexpr std::size_t guard = 8;
  gamedb::PutText(std::span<std::uint8_t>(buffer.data() + guard, width), text);
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    if (i < guard || i >= guard + width) FUZZ_CHECK(buffer[i] == 0xA5);
  }
  const std::string field(reinterpret_cast<const char*>(buffer.data() + guard), width);
  FUZZ_CHECK(field == gamedb::NulPadded(text, width).substr(0, width));
  const std::string trimmed = gamedb::TrimSpaces(text);
  if (trimmed.size() < width) {
    // A text that fits is stored without an outer space and ends in NUL; read
    // back it is the trimmed text up to its first NUL.
    FUZZ_CHECK(field.back() == '\0');
    FUZZ_CHECK(gamedb::VisibleText(field) == gamedb::VisibleText(trimmed));
    FUZZ_CHECK(!HasOuterSpace(gamedb::VisibleText(field)) ||
               trimmed.find('\0') != std::string::npos);
  }
}

void CheckReadForms(const std::string& raw) {
  const std::string visible = gamedb::VisibleText(raw);
  FUZZ_CHECK(visible.find('\0') == std::string::npos);
  FUZZ_CHECK(raw.compare(0, visible.size(), visible) == 0);
  FUZZ_CHECK(visible.size() == raw.size() || raw[visible.size()] == '\0');

  const std::string clean = gamedb::CleanText(raw);
  FUZZ_CHECK(!HasOuterSpace(clean));
  FUZZ_CHECK(clean.find('\0') == std::string::npos);
  FUZZ_CHECK(visible.find(clean) != std::string::npos);
  FUZZ_CHECK(gamedb::CleanText(clean) == clean);
  // Trimming the raw value first, then cutting and trimming, gives the same.
  FUZZ_CHECK(gamedb::TrimSpaces(gamedb::VisibleText(gamedb::TrimSpaces(raw))) == clean);
}

void CheckSpacePadded(const std::string& text, std::size_t width) {
  const std::string padded = gamedb::SpacePadded(text, width);
  FUZZ_CHECK(padded.size() == width);
  const std::size_t kept = std::min(text.size(), width);
  FUZZ_CHECK(padded.compare(0, kept, text, 0, kept) == 0);
  FUZZ_CHECK(std::all_of(padded.begin() + static_cast<std::ptrdiff_t>(kept), padded.end(),
                         [](char c) { return c == ' '; }));
}

void CheckPrefixEqual(const std::string& a, const std::string& b, std::size_t n) {
  const bool equal = gamedb::PrefixEqual(a, b, n);
  FUZZ_CHECK(equal == SlowPrefixEqual(a, b, n));
  FUZZ_CHECK(equal == gamedb::PrefixEqual(b, a, n));
  FUZZ_CHECK(gamedb::PrefixEqual(a, a, n));
  FUZZ_CHECK(gamedb::PrefixEqual(a, b, 0));
  // Equal over n means equal over every shorter count.
  if (equal && n > 0) FUZZ_CHECK(gamedb::PrefixEqual(a, b, n - 1));
  // A text that a field's SpacePadded key was made from matches it over its
  // own length only when it has no more characters than the width.
  const std::size_t width = 35;
  FUZZ_CHECK(gamedb::PrefixEqual(gamedb::SpacePadded(a, width), a, a.size()) ==
             (a.size() <= width));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::size_t width = in.ConsumeIntegralInRange<std::size_t>(1, 35);
  const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 50);
  const std::string a = in.ConsumeRandomLengthString(60);
  const std::string b = in.ConsumeRemainingBytesAsString();

  for (const std::string& text : {a, b}) {
    CheckNulPadded(text, width);
    CheckPutText(text, width);
    CheckReadForms(text);
    CheckSpacePadded(text, width);
  }
  CheckPrefixEqual(a, b, n);
  return 0;
}

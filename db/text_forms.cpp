// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_forms.h"

#include <algorithm>

namespace gamedb {

// Moves text in and out of NUL-padded fields: PutText goes through NulPadded and TrimSpaces, while
// CleanText cuts at the first NUL before trimming, so spaces just ahead of the padding go too.
std::string TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string NulPadded(std::string_view text, std::size_t width) {
  std::string padded = TrimSpaces(text);
  if (padded.size() < width) padded.resize(width, '\0');
  return padded;
}

void PutText(std::span<std::uint8_t> field, std::string_view text) {
  const std::string padded = NulPadded(text, field.size());
  // NulPadded never returns fewer than field.size() characters, so the copy stays in range; a
  // longer text loses its tail and leaves no NUL.
  std::copy_n(padded.begin(), field.size(), field.begin());
}

std::string VisibleText(std::string_view raw) {
  return std::string(raw.substr(0, raw.find('\0')));
}

std::string CleanText(std::string_view raw) { return TrimSpaces(VisibleText(raw)); }

std::string SpacePadded(std::string_view text, std::size_t width) {
  std::string padded(text.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

bool PrefixEqual(std::string_view a, std::string_view b, std::size_t n) {
  return a.substr(0, n) == b.substr(0, n);
}

}  // namespace gamedb

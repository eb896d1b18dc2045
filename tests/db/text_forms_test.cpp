// SPDX-License-Identifier: GPL-3.0-or-later
// The text forms of a fixed-width field and PrefixEqual, as tables of cases.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "test_text.h"
#include "text_forms.h"

namespace {

using namespace std::string_literals;
using gamedb::CleanText;
using gamedb::NulPadded;
using gamedb::PrefixEqual;
using gamedb::PutText;
using gamedb::SpacePadded;
using gamedb::TrimSpaces;
using gamedb::VisibleText;
using fixtures::Letters;
using fixtures::Nuls;
using fixtures::Spaces;

// Checks the conversions between plain strings and fixed-width text fields, with one table of
// cases for each function. The tests loop over their rows, call the function and print the row's
// label or inputs when the result differs. Expected values are built from filler helpers, so a
// field's length can be added up by hand: the 7 letters of "Orgryte" and 28 NULs make a width of
// 35. Literals with NULs inside carry the s suffix, because a plain literal would end at its first
// NUL.
struct FormCase {
  const char* what;
  std::string input;
  std::string expected;
};

// NulPadded fills but does not cut: 40 letters come back as 40 at width 35. Only the outermost
// characters are trimmed, so in "Orgryte   " followed by NULs the spaces stay, as the text ends in
// a NUL.
TEST(NulPaddedTest, TrimsSpacesOnlyThenFillsWithNulUpToTheWidth) {
  const FormCase cases[] = {
      {"spaces at both ends", "  Orgryte  ", "Orgryte" + Nuls(28)},
      {"empty", "", Nuls(35)},
      {"only spaces", Spaces(35), Nuls(35)},
      {"already NUL-padded", "Orgryte" + Nuls(28), "Orgryte" + Nuls(28)},
      {"spaces before NULs stay", "Orgryte   " + Nuls(25), "Orgryte   " + Nuls(25)},
      {"longer than the width", Letters(40), Letters(40)},
      {"longer after trimming", "  " + Letters(36) + "  ", Letters(36)},
      {"inner spaces stay", " Gamla  Ullevi ", "Gamla  Ullevi" + Nuls(22)},
      {"tab and leading NUL stay", "\0 \tOrgryte "s, "\0 \tOrgryte"s + Nuls(25)},
      {"high 8-bit characters", "\xD6rgryte \xE9", "\xD6rgryte \xE9" + Nuls(26)},
  };
  for (const FormCase& c : cases) {
    EXPECT_EQ(NulPadded(c.input, 35), c.expected) << c.what;
  }
  // A text as long as the field leaves no place for a NUL, so a reader of the field can't count on
  // finding one.
  EXPECT_EQ(NulPadded(Letters(30), 30), Letters(30)) << "full width 30: no NUL";
  // Trimming comes before filling: of 30 characters, 29 are left and one NUL takes the last place.
  EXPECT_EQ(NulPadded(Letters(29) + " ", 30), Letters(29) + Nuls(1));
  EXPECT_EQ(NulPadded(" X", 1), "X");
}

// PutText cuts where NulPadded lets a long text through. The cut has to come after the trim: with
// "  Q " at width 1, cutting first would leave a space instead of "Q".
TEST(PutTextTest, FieldHoldsTheFirstWidthCharactersOfNulPadded) {
  struct Case {
    const char* what;
    std::size_t width;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"spaces trimmed, NUL filled", 35, "  Orgryte  ", "Orgryte" + Nuls(28)},
      {"40 characters cut to 35", 35, Letters(40), Letters(35)},
      {"trailing spaces beyond the width", 10, Letters(12) + "  ", Letters(10)},
      {"width 30, full text, no NUL", 30, Letters(30), Letters(30)},
      {"empty clears the field", 15, "", Nuls(15)},
      {"one character field", 1, "  Q ", "Q"},
  };
  for (const Case& c : cases) {
    // The field sits between guard bytes that must survive.
    std::array<std::uint8_t, 42> buffer;
    // Three guard bytes lie before the field and at least four after it, since the widest field
    // takes bytes 3 to 37 of 42. The guard value differs from the NUL fill, so a fill that runs
    // too far shows up.
    buffer.fill(0xEE);
    PutText(std::span<std::uint8_t>(buffer.data() + 3, c.width), c.text);
    // The explicit length keeps the NULs in the string, so the fill is compared too.
    const std::string field(reinterpret_cast<const char*>(buffer.data() + 3), c.width);
    EXPECT_EQ(field, c.expected) << c.what;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      if (i < 3 || i >= 3 + c.width) {
        EXPECT_EQ(buffer[i], 0xEE) << c.what << " byte " << i;
      }
    }
  }
}

// The cut at the first NUL is the whole conversion; spaces before it are kept, as in " Orgryte ".
TEST(VisibleTextTest, RawValueUpToTheFirstNul) {
  const FormCase cases[] = {
      {"space-padded stays whole", "Orgryte" + Spaces(28), "Orgryte" + Spaces(28)},
      {"NUL-padded", "Orgryte" + Nuls(28), "Orgryte"},
      {"bytes after the NUL hidden", "Orgryte\0IS FC"s, "Orgryte"},
      {"no NUL: all of it", Letters(35), Letters(35)},
      {"leading NUL: empty", "\0Orgryte"s, ""},
      {"spaces then NUL", " Orgryte \0\0"s, " Orgryte "},
      {"empty", "", ""},
  };
  for (const FormCase& c : cases) EXPECT_EQ(VisibleText(c.input), c.expected) << c.what;
}

// The cut comes before the trim. In " Gamla Ullevi " followed by NULs, the last space reaches the
// end of the text only when the NULs are gone.
TEST(CleanTextTest, VisibleTextTrimmedOfSpaces) {
  const FormCase cases[] = {
      {"spaces around, NUL after", " Gamla Ullevi " + Nuls(21), "Gamla Ullevi"},
      {"all spaces", Spaces(35), ""},
      {"letters after a NUL", "Orgryte\0Stadion IS"s + Nuls(17), "Orgryte"},
      {"space-padded club", "Orgryte IS" + Spaces(25), "Orgryte IS"},
      {"tab stays", "\t Orgryte "s, "\t Orgryte"},
      {"space hidden behind NUL kept out", "Ab\0 cd "s, "Ab"},
      {"leading NUL", "\0 Orgryte"s, ""},
  };
  for (const FormCase& c : cases) {
    EXPECT_EQ(CleanText(c.input), c.expected) << c.what;
    // Trimming the raw value first, then cutting and trimming, agrees.
    EXPECT_EQ(TrimSpaces(VisibleText(TrimSpaces(c.input))), c.expected) << c.what;
  }
}

// SpacePadded neither trims nor stops at a NUL: "Orgryte" with two NULs counts as 9 characters and
// gets one space at width 10.
TEST(SpacePaddedTest, CutOrFilledWithSpacesToExactlyTheWidth) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string expected;
  };
  const Case cases[] = {
      {"Italy", 35, "Italy" + Spaces(30)},
      {Letters(40), 35, Letters(35)},
      {Letters(35), 35, Letters(35)},
      {"", 3, Spaces(3)},
      {"  Orgryte", 10, "  Orgryte "},
      {"Orgryte\0\0"s, 10, "Orgryte\0\0 "s},
      {"Orgryte", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpacePadded(c.text, c.width), c.expected) << c.text << "/" << c.width;
  }
}

// Trimming stops at the first character that is not a space, even a tab or a NUL, so spaces behind
// these stay.
TEST(TrimSpacesTest, RemovesOnlySpacesAtBothEnds) {
  const FormCase cases[] = {
      {"both ends", "  a b  ", "a b"},
      {"NUL ends stay", "\0 a \0"s, "\0 a \0"s},
      {"tab stays", " \t a\t ", "\t a\t"},
      {"all spaces", Spaces(5), ""},
      {"empty", "", ""},
  };
  for (const FormCase& c : cases) EXPECT_EQ(TrimSpaces(c.input), c.expected) << c.what;
}

// A text shorter than n is compared at its full length, so lengths count: "Italy" equals its
// padded form for n = 5, but for n = 6 five characters stand against six. NULs count as
// characters, and case matters.
TEST(PrefixEqualTest, FirstNCharactersWithShorterTextsTakingPartWhole) {
  struct Case {
    std::string a;
    std::string b;
    std::size_t n;
    bool equal;
  };
  const std::string italy35 = SpacePadded("Italy", 35);
  const std::string englandField = "England" + Nuls(28);
  const std::string spainField = "Spain" + Nuls(30);
  const Case cases[] = {
      {italy35, "Italy", 35, false},
      {italy35, "Italy", 5, true},
      {italy35, "Italy", 6, false},
      {englandField, "England", 7, true},
      {englandField, "England", 8, false},
      {englandField, SpacePadded("England", 35), 7, true},
      {englandField, SpacePadded("England", 35), 8, false},
      {spainField, SpacePadded("Spain", 35), 6, false},
      {spainField, SpacePadded("Spain", 35), 5, true},
      {"Orgryte", "Orgryte IS", 7, true},
      {"Orgryte", "Orgryte IS", 8, false},
      {"Ab", "Ab", 5, true},
      {"", "", 9, true},
      {"", "x", 1, false},
      {"england", "England", 7, false},
      {"A\0"s, "A "s, 2, false},
      {"Orgryte", "Stockholm", 0, true},
      {"", SpacePadded("Spain", 35), 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrefixEqual(c.a, c.b, c.n), c.equal) << '"' << c.a << "\" \"" << c.b << "\" " << c.n;
    // The result must not depend on which side holds the shorter text.
    EXPECT_EQ(PrefixEqual(c.b, c.a, c.n), c.equal) << "swapped, n " << c.n;
  }
}

}  // namespace

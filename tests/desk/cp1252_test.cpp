// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 at the window boundary: every byte of a file comes back as it
// was read, and a character the code page cannot hold is refused.
#include <gtest/gtest.h>

#include <string>

#include "desk.h"
#include "qt_printers.h"

namespace {

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));

  const QString text = desk::FromCp1252(all);
  ASSERT_EQ(text.size(), 256);
  const std::optional<std::string> back = desk::ToCp1252(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
}

struct Mapping {
  unsigned char byte;
  char16_t character;
};

void PrintTo(const Mapping& mapping, std::ostream* out) {
  *out << "byte " << static_cast<int>(mapping.byte) << ", U+" << std::hex
       << static_cast<int>(mapping.character);
}

class Cp1252Mapping : public testing::TestWithParam<Mapping> {};

TEST_P(Cp1252Mapping, ByteAndCharacterCorrespond) {
  const Mapping mapping = GetParam();
  const std::string byte(1, static_cast<char>(mapping.byte));
  EXPECT_EQ(desk::FromCp1252(byte), QString(QChar(mapping.character)));
  EXPECT_EQ(desk::ToCp1252(QString(QChar(mapping.character))), byte);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp1252Mapping,
    testing::Values(Mapping{0x00, u'\0'}, Mapping{0x41, u'A'}, Mapping{0x7F, u'\x7F'},
                    Mapping{0x80, u'€'}, Mapping{0x8A, u'Š'}, Mapping{0x8C, u'Œ'},
                    Mapping{0x9A, u'š'}, Mapping{0x9F, u'Ÿ'}, Mapping{0x96, u'–'},
                    // The unassigned values stand for themselves.
                    Mapping{0x81, u'\x81'}, Mapping{0x8D, u'\x8D'}, Mapping{0x8F, u'\x8F'},
                    Mapping{0x90, u'\x90'}, Mapping{0x9D, u'\x9D'}, Mapping{0xA0, u'\xA0'},
                    Mapping{0xE9, u'é'}, Mapping{0xD6, u'Ö'}, Mapping{0xFF, u'ÿ'}));

TEST(Cp1252, KeepsNulCharactersOfARawValue) {
  const std::string raw("Kova\0\0\0x", 8);
  const QString text = desk::FromCp1252(raw);
  EXPECT_EQ(text.size(), 8);
  EXPECT_EQ(desk::ToCp1252(text), raw);
}

TEST(Cp1252, RefusesACharacterItCannotHold) {
  const QString refused[] = {
      QStringLiteral("Łódź"),
      QStringLiteral("Team 中"),
      // A C1 control whose byte stands for another character.
      QString(QChar(u'\x80')),
      // Outside the Basic Multilingual Plane: a surrogate pair.
      QString::fromUcs4(U"Goal \U0001F600"),
  };
  for (const QString& text : refused) {
    EXPECT_EQ(desk::ToCp1252(text), std::nullopt) << text.toStdString();
  }
}

}  // namespace

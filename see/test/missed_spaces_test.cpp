#include "platform/linux/text_recognition/missed_spaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mivo::platform {
namespace {

TEST(WithMissedSpaces, PartsCharactersThatStandAWordSpaceApart) {
  const struct {
    const char* name;
    std::vector<PlacedCharacter> characters;
    int height;
    const char* text;
  } rows[] = {
      {"a terminal's columns, a cell apart: \"0 S\" read as \"os\"",
       {{"o", 227, 236}, {"s", 247, 256}}, 12, "o s"},
      {"a letter and a mark a cell apart: \"17:21 ?\" read as \"17:21?\"",
       {{"1", 10, 17}, {"7", 18, 25}, {":", 28, 31}, {"2", 34, 41}, {"1", 42, 49}, {"?", 60, 67}}, 13,
       "17:21 ?"},
      {"the narrow letters of a fixed-width font stand closer",
       {{"f", 0, 7}, {"i", 10, 13}, {"l", 17, 20}, {"e", 22, 29}}, 10, "file"},
      {"marks side by side are one mark, however far: \"||\"", {{"|", 0, 1}, {"|", 8, 9}}, 15, "||"},
      {"a gap of eleven twentieths of the height is a space", {{"0", 0, 12}, {"h", 23, 35}}, 20, "0 h"},
      {"one of half is none", {{"0", 0, 12}, {"h", 22, 34}}, 20, "0h"},
      {"one character", {{"é", 0, 7}}, 10, "é"},
      {"characters that touch, in a box of no height", {{"a", 0, 7}, {"b", 7, 14}}, 0, "ab"},
  };
  for (const auto& row : rows) EXPECT_EQ(withMissedSpaces(row.characters, row.height), row.text) << row.name;
}

}  // namespace
}  // namespace mivo::platform

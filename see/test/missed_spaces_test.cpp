/*
 * Checks withMissedSpaces, which joins placed characters into text and puts back spaces the
 * recogniser left out. The first table gives only each character's text, left and right edges and
 * the line height. The second also passes a callback naming the inked columns, for a proportional
 * font's narrower space.
 */
#include "platform/linux/text_recognition/missed_spaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mivo::platform {
namespace {

// In "0 h" the gap is 23 − 12 = 11 pixels at height 20, over half, so a space; one pixel closer
// gives 10, exactly half, and none. In "file" the gaps are 3, 4 and 2 at height 10.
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

// Columns of ink as `pattern` draws them ('#' ink, '.' blank), from column 0.
InkColumns inkFrom(std::string pattern) {
  return [pattern](int left, int right) {
    std::vector<bool> inked;
    for (int x = left; x < right; ++x) {
      inked.push_back(x < static_cast<int>(pattern.size()) && pattern[x] == '#');
    }
    return inked;
  };
}

// Height 18 makes a third 6 columns. In the first row 2's ink ends at 6 and b's starts at 13: a
// 6-column blank beside blanks of 1. The third row opens a 3-column blank inside b, and 6 is not
// three times 3.
TEST(WithMissedSpaces, PartsAProportionalFontsNarrowSpaceByTheInk) {
  const std::vector<PlacedCharacter> bytes = {
      {"2", 0, 8}, {"b", 11, 19}, {"y", 19, 26}, {"t", 26, 32}, {"e", 32, 39}, {"s", 39, 46}};
  const struct {
    const char* name;
    std::vector<PlacedCharacter> characters;
    const char* ink;
    const char* text;
  } rows[] = {
      {"a number and its unit, their blank three times any other", bytes,
       ".######......#######.######.#####.######.#####", "2 bytes"},
      {"a blank narrower than a third of the height", bytes,
       ".#########...#######.######.#####.######.#####", "2bytes"},
      {"a blank under three times another", bytes,
       ".######......###...#.######.#####.######.#####", "2bytes"},
      {"the blanks on both sides of a fixed-width font's narrow letter are alike",
       {{"f", 0, 9}, {"i", 9, 18}, {"l", 18, 27}, {"e", 27, 36}, {"s", 36, 45}},
       ".#######....#.......###.....#######.#######.", "files"},
      {"a blank beyond the middle of the last letter is the space after the word",
       {{"m", 0, 9}, {"a", 9, 17}, {"i", 17, 21}, {"n", 21, 29}, {"s", 29, 45}},
       "########.#######.###.#######.#######.........##", "mains"},
      {"a mark beside the blank", {{"3", 0, 8}, {".", 8, 12}, {"5", 19, 27}, {"k", 27, 35}, {"B", 35, 43}},
       ".######.##........#######.#######.#######", "3.5kB"},
      {"four characters give no measure", {{"2", 0, 8}, {"b", 11, 19}, {"y", 19, 26}, {"s", 26, 33}},
       ".######......#######.######.######", "2bys"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(withMissedSpaces(row.characters, 18, inkFrom(row.ink)), row.text) << row.name;
  }
}

}  // namespace
}  // namespace mivo::platform

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mivo::platform {

// One character of a word as the recogniser placed it: its text and the
// columns of its box, `right` excluded.
struct PlacedCharacter {
  std::string text;
  int left;
  int right;
};

// Whether each column from `left` to `right` (excluded) holds ink along a
// word's rows.
using InkColumns = std::function<std::vector<bool>(int left, int right)>;

// The text of a word `height` pixels high, of `characters`, with a space
// wherever the recogniser missed one: where two of its characters, one of
// them a letter or a digit, stand more than half that height apart. A
// terminal's columns are a cell apart, and the recogniser reads "0 S" as
// "os", "3 TS" as "37S"; the letters of one word stand closer, the narrow
// ones of a fixed-width font too. In a proportional font, whose letters
// nearly touch and whose space is narrow ("2 bytes" read as "2bytes"), also
// at the widest blank between the ink (`inkOf`) of a word of five characters
// or more, between two letters or digits, where it is a third of the height
// wide or more and three times as wide as any other: the blanks on both
// sides of a fixed-width font's narrow letter are alike.
std::string withMissedSpaces(const std::vector<PlacedCharacter>& characters, int height,
                             const InkColumns& inkOf = {});

}  // namespace mivo::platform

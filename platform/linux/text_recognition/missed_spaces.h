#pragma once

#include <string>
#include <vector>

namespace mivo::platform {

// One character of a word as the recogniser placed it: its text and the
// columns of its ink, `right` excluded.
struct PlacedCharacter {
  std::string text;
  int left;
  int right;
};

// The text of a word `height` pixels high, of `characters`, with a space
// wherever the recogniser missed one: where two of its characters, one of
// them a letter or a digit, stand more than half that height apart. A
// terminal's columns are a cell apart, and the recogniser reads "0 S" as
// "os", "3 TS" as "37S"; the letters of one word stand closer, the narrow
// ones of a fixed-width font too.
std::string withMissedSpaces(const std::vector<PlacedCharacter>& characters, int height);

}  // namespace mivo::platform

#include "platform/linux/text_recognition/missed_spaces.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/linux/text_recognition/word_choice.h"

namespace mivo::platform {
namespace {

// A gap of this many twentieths of the word's height or more is a space.
constexpr int kTwentiethsOfASpace = 11;
// The space of a proportional font is a third of the word's height wide at
// least, and three times as wide as any other blank between its letters.
constexpr int kSpacesOfAHeight = 3;
constexpr int kBlanksOfASpace = 3;
// Fewer characters give no measure of a word's blanks.
constexpr std::size_t kCharactersOfAMeasure = 5;

// Where in `characters` the space of a proportional font was missed, if
// anywhere: before the character nearest to the widest blank between the
// word's ink.
std::optional<std::size_t> missedNarrowSpace(const std::vector<PlacedCharacter>& characters, int height,
                                             const InkColumns& inkOf) {
  if (!inkOf || characters.size() < kCharactersOfAMeasure) return std::nullopt;
  const int left = characters.front().left;
  const std::vector<bool> inked = inkOf(left, characters.back().right);
  // The blanks between ink, as their first column and width, within the
  // middles of the first and the last character: the recogniser's boxes
  // of a word's last letters run on over the space after it.
  const int from = (characters.front().left + characters.front().right) / 2 - left;
  const int to = (characters.back().left + characters.back().right) / 2 - left;
  std::vector<std::pair<int, int>> blanks;
  int lastInk = -1;
  for (int x = 0; x < static_cast<int>(inked.size()); ++x) {
    if (!inked[x]) continue;
    if (lastInk >= from && x <= to && x - lastInk > 1) blanks.emplace_back(lastInk + 1, x - lastInk - 1);
    lastInk = x;
  }
  if (blanks.empty()) return std::nullopt;
  std::sort(blanks.begin(), blanks.end(),
            [](const auto& a, const auto& b) { return a.second > b.second; });
  const auto [first, width] = blanks.front();
  const int next = blanks.size() > 1 ? blanks[1].second : 0;
  if (kSpacesOfAHeight * width < height || width < kBlanksOfASpace * next) return std::nullopt;
  // The characters on either side of the blank: those whose boxes part
  // nearest to its middle.
  const int middle2 = 2 * (left + first) + width;
  std::size_t nearest = 1;
  for (std::size_t i = 1; i < characters.size(); ++i) {
    const auto apart = [&](std::size_t at) {
      return std::abs(characters[at - 1].right + characters[at].left - middle2);
    };
    if (apart(i) < apart(nearest)) nearest = i;
  }
  if (!holdsALetterOrDigit(characters[nearest - 1].text) || !holdsALetterOrDigit(characters[nearest].text)) {
    return std::nullopt;
  }
  return nearest;
}

}  // namespace

std::string withMissedSpaces(const std::vector<PlacedCharacter>& characters, int height,
                             const InkColumns& inkOf) {
  const std::optional<std::size_t> narrowSpace = missedNarrowSpace(characters, height, inkOf);
  std::string text;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (i > 0) {
      const PlacedCharacter& before = characters[i - 1];
      const PlacedCharacter& after = characters[i];
      const int gap = after.left - before.right;
      const bool apart = gap > 0 && 20 * gap >= kTwentiethsOfASpace * height;
      if ((apart && (holdsALetterOrDigit(before.text) || holdsALetterOrDigit(after.text))) ||
          narrowSpace == i) {
        text += ' ';
      }
    }
    text += characters[i].text;
  }
  return text;
}

}  // namespace mivo::platform

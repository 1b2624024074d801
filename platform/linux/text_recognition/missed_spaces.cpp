#include "platform/linux/text_recognition/missed_spaces.h"

#include "platform/linux/text_recognition/word_choice.h"

namespace mivo::platform {
namespace {

// A gap of this many twentieths of the word's height or more is a space.
constexpr int kTwentiethsOfASpace = 11;

}  // namespace

std::string withMissedSpaces(const std::vector<PlacedCharacter>& characters, int height) {
  std::string text;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (i > 0) {
      const PlacedCharacter& before = characters[i - 1];
      const PlacedCharacter& after = characters[i];
      const int gap = after.left - before.right;
      const bool apart = gap > 0 && 20 * gap >= kTwentiethsOfASpace * height;
      if (apart && (holdsALetterOrDigit(before.text) || holdsALetterOrDigit(after.text))) text += ' ';
    }
    text += characters[i].text;
  }
  return text;
}

}  // namespace mivo::platform

#include "platform/linux/text_recognition/missed_spaces.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace mivo::platform {
namespace {

// A gap of this many twentieths of the word's height or more is a space.
constexpr int kTwentiethsOfASpace = 11;

bool isLetterOrDigit(const std::string& text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t at = 0; at < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    if (c >= 0 && u_isalnum(c)) return true;
  }
  return false;
}

}  // namespace

std::string withMissedSpaces(const std::vector<PlacedCharacter>& characters, int height) {
  std::string text;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (i > 0) {
      const PlacedCharacter& before = characters[i - 1];
      const PlacedCharacter& after = characters[i];
      const int gap = after.left - before.right;
      const bool apart = gap > 0 && 20 * gap >= kTwentiethsOfASpace * height;
      if (apart && (isLetterOrDigit(before.text) || isLetterOrDigit(after.text))) text += ' ';
    }
    text += characters[i].text;
  }
  return text;
}

}  // namespace mivo::platform

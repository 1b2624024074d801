/*
 * Curly quotation marks in a line become straight ones, doubles and singles handled apart, but
 * only when the line already holds a straight mark of that kind; a line whose marks of a kind are
 * all curly keeps them.
 */
#include "platform/linux/text_recognition/quote_marks.h"

#include <string_view>

namespace mivo::platform {
namespace {

constexpr std::string_view kCurlyDoubles[] = {"\u201c", "\u201d"};
constexpr std::string_view kCurlySingles[] = {"\u2018", "\u2019"};

bool holdsAny(const std::string& line, const std::string_view (&marks)[2]) {
  for (const std::string_view mark : marks) {
    if (line.find(mark) != std::string::npos) return true;
  }
  return false;
}

void straighten(std::string& line, const std::string_view (&marks)[2], char straight) {
  if (line.find(straight) == std::string::npos || !holdsAny(line, marks)) return;
  for (const std::string_view mark : marks) {
    // Each curly mark, several bytes in UTF-8, becomes one byte, so searching again from at + 1
    // starts just past the straight mark written.
    for (std::size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at + 1)) {
      line.replace(at, mark.size(), 1, straight);
    }
  }
}

}  // namespace

std::string withQuotesOfOneKind(std::string line) {
  straighten(line, kCurlyDoubles, '"');
  straighten(line, kCurlySingles, '\'');
  return line;
}

}  // namespace mivo::platform

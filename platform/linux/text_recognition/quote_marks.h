#pragma once

#include <string>

namespace mivo::platform {

// `line` with its curly quotation marks made straight where it holds straight
// ones of their kind too ('"' beside "“" or "”", "'" beside "‘" or "’"): the
// recogniser reads the straight marks of a terminal's or an editor's font as
// curly ones before a word ("“name": "x"), and a line of typeset text pairs
// its curly marks alone.
std::string withQuotesOfOneKind(std::string line);

}  // namespace mivo::platform

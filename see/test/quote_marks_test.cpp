/*
 * Runs withQuotesOfOneKind over a table of lines and checks each result exactly: curly marks
 * become straight only when a straight mark of the same kind, double or single, is on the line, so
 * a lone straight double among two curly ones gives three straight ones, while all-curly text is
 * kept.
 */
#include "platform/linux/text_recognition/quote_marks.h"

#include <gtest/gtest.h>

namespace mivo::platform {
namespace {

TEST(WithQuotesOfOneKind, StraightensCurlyMarksOnlyBesideStraightOnesOfTheirKind) {
  const struct {
    const char* name;
    const char* line;
    const char* straightened;
  } rows[] = {
      {"a terminal's JSON, its opening marks read curly", "\u201cname\": \u201cphoto-sorter\",",
       "\"name\": \"photo-sorter\","},
      {"code's single marks, both curly kinds", "ahead of \u2018origin/main' by \u2019 2",
       "ahead of 'origin/main' by ' 2"},
      {"each kind apart: curly doubles kept beside a straight single",
       "need?\u201d \u2026 and jQuery's tux", "need?\u201d \u2026 and jQuery's tux"},
      {"typeset text pairs its curly marks alone", "the \u201cSoftware\u201d, it\u2019s",
       "the \u201cSoftware\u201d, it\u2019s"},
      {"a line without marks", "total 1480", "total 1480"},
      {"marks alone", "\u201c\"\u201d", "\"\"\""},
  };
  // Streaming the row's name labels whichever row fails without stopping the rest.
  for (const auto& row : rows) EXPECT_EQ(withQuotesOfOneKind(row.line), row.straightened) << row.name;
}

}  // namespace
}  // namespace mivo::platform

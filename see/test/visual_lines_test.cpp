/*
 * Checks visualLines, which takes recognised words with pixel boxes and returns text lines in
 * reading order, each line's words joined by single spaces. A table of cases covers words given
 * out of order, wide gutters, table rows, sidebars, two text columns under a heading, side-by-side
 * windows, and names or marks the recogniser split apart. One loop runs every case and compares
 * the lines, order included. A second test passes a predicate over spans of the screen, which
 * visualLines can ask where the background changes. Without that predicate the same words are read
 * as one window; with it they are read as two.
 */
#include "platform/linux/text_recognition/visual_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mivo::platform {
namespace {

// A word 20 pixels high whose top is at `top`.
BoxedWord word(const char* text, int left, int right, int top) {
  // The parameters come as left, right, top, but the box is built as text, left, top, right,
  // bottom. So word("One", 10, 50, 12) spans x 10 to 50 and y 12 to 32. Every word made here is
  // therefore exactly 20 high, the unit the cases' gaps are measured in: "notes.txt" ends at 100
  // and "12 KB" starts at 160, 60 apart, three heights.
  return {text, left, top, right, top + 20};
}

// Each case calls visualLines with no edge predicate and expects exactly its lines. In the overlap
// case, "upper" (0 to 20) and "lower" (20 to 40) share no rows, so they are two lines. "below" (29
// to 49) shares 11 rows with "lower", more than half of 20, so it joins that line. "upper" is
// listed first because it is higher.
TEST(VisualLines, PutsWordsTogetherAsAPersonReadsThem) {
  const struct {
    // Printed with any failure through SCOPED_TRACE, so a report says in words which case broke.
    const char* name;
    // Given in any order; several cases shuffle the words or set tops a pixel or two apart within
    // one line.
    std::vector<BoxedWord> words;
    // The expected lines in reading order, words separated by one space; the no-words case expects
    // an empty list.
    std::vector<std::string> lines;
  } rows[] = {
      {"no words", {}, {}},
      {"words of one line, given in any order",
       {word("line", 60, 100, 10), word("One", 10, 50, 12), word("whole", 110, 160, 8)},
       {"One line whole"}},
      {"a size at a tab stop three heights away stays on its line",
       {word("notes.txt", 10, 100, 10), word("12 KB", 160, 210, 10)},
       {"notes.txt 12 KB"}},
      {"lines overlapping by half their height or less are two lines, top first",
       {word("lower", 10, 60, 20), word("upper", 10, 60, 0), word("below", 70, 120, 29)},
       {"upper", "lower below"}},
      {"the cells of a table's row are one line, however far apart",
       {word("Oat", 10, 40, 10), word("milk", 46, 80, 10), word("2", 300, 310, 10),
        word("2.49", 400, 440, 10), word("Rye", 10, 40, 40), word("bread", 46, 90, 40),
        word("1", 300, 310, 40), word("3.20", 400, 440, 40)},
       {"Oat milk 2 2.49", "Rye bread 1 3.20"}},
      {"a sidebar far to the left of prose in line with it is read before it",
       {word("Inbox", 10, 60, 10), word("Dear", 300, 340, 10), word("Ann,", 350, 390, 10),
        word("the", 400, 430, 10), word("bill", 440, 470, 10), word("is", 480, 495, 10),
        word("Sent", 10, 55, 40), word("due", 300, 330, 40), word("on", 340, 355, 40),
        word("Friday", 365, 420, 40), word("before", 430, 480, 40), word("noon.", 490, 530, 40),
        word("Spam", 10, 60, 70), word("Thanks,", 300, 360, 70), word("see", 370, 395, 70),
        word("you", 405, 430, 70), word("on", 440, 455, 70), word("Monday", 465, 520, 70)},
       {"Inbox", "Sent", "Spam", "Dear Ann, the bill is", "due on Friday before noon.",
        "Thanks, see you on Monday"}},
      {"a listing's fields in line with each other are read across a wide gutter",
       {word("drwxr-xr-x", 10, 110, 10), word("2", 120, 130, 10), word("root", 140, 180, 10),
        word("4096", 400, 440, 10), word("Dec", 450, 480, 10), word("11", 490, 510, 10),
        word("apt", 520, 550, 10),
        word("-rw-r--r--", 10, 110, 40), word("1", 120, 130, 40), word("root", 140, 180, 40),
        word("3040", 400, 440, 40), word("May", 450, 480, 40), word("25", 490, 510, 40),
        word("adduser.conf", 520, 620, 40),
        word("drwxr-xr-x", 10, 110, 70), word("9", 120, 130, 70), word("root", 140, 180, 70),
        word("4096", 400, 440, 70), word("Dec", 450, 480, 70), word("11", 490, 510, 70),
        word("X11", 520, 550, 70)},
       {"drwxr-xr-x 2 root 4096 Dec 11 apt", "-rw-r--r-- 1 root 3040 May 25 adduser.conf",
        "drwxr-xr-x 9 root 4096 Dec 11 X11"}},
      {"an option beside the first line of its description is read with it",
       {word("-c", 10, 30, 10), word("with", 130, 170, 10), word("-lt:", 180, 210, 10),
        word("sort", 220, 260, 10), word("by", 270, 290, 10), word("ctime,", 300, 360, 10),
        word("formation;", 130, 220, 40), word("otherwise", 230, 310, 40), word("by", 320, 340, 40),
        word("name", 350, 390, 40), word("first", 400, 440, 40),
        word("-C", 10, 30, 70), word("list", 130, 160, 70), word("entries", 170, 230, 70),
        word("by", 240, 260, 70), word("columns", 270, 340, 70)},
       {"-c with -lt: sort by ctime,", "formation; otherwise by name first",
        "-C list entries by columns"}},
      {"a sidebar longer than the text column beside it, an item of it reaching close to the "
       "column below its end, is read whole before it",
       {word("Account", 10, 80, 0), word("Orders", 10, 70, 40), word("Addresses", 10, 100, 80),
        word("Payment", 10, 110, 120), word("methods", 120, 270, 120), word("Invite", 10, 60, 160),
        word("a", 70, 80, 160), word("friend", 90, 150, 160), word("Help", 10, 50, 200),
        word("Orders", 300, 360, 0), word("from", 370, 420, 0), word("the", 430, 470, 0),
        word("last", 480, 520, 0), word("items,", 300, 360, 30), word("download", 370, 470, 30),
        word("the", 480, 510, 30), word("are", 300, 340, 60), word("kept", 350, 400, 60),
        word("for", 410, 440, 60), word("order,", 300, 360, 90), word("and", 370, 400, 90),
        word("you", 410, 440, 90)},
       {"Account", "Orders", "Addresses", "Payment methods", "Invite a friend", "Help",
        "Orders from the last", "items, download the", "are kept for", "order, and you"}},
      {"a sidebar whose first items stand on rows of their own, between the lines of the "
       "text column beside it, is read before it",
       {word("Account", 10, 80, 0), word("Orders", 10, 70, 60), word("Addresses", 10, 100, 120),
        word("Orders", 300, 360, 14), word("from", 370, 420, 14), word("the", 430, 470, 14),
        word("items,", 300, 360, 48), word("download", 370, 470, 48), word("the", 480, 510, 48),
        word("are", 300, 340, 82), word("kept", 350, 400, 82), word("for", 410, 440, 82),
        word("order,", 300, 360, 116), word("and", 370, 400, 116), word("you", 410, 440, 116)},
       {"Account", "Orders", "Addresses", "Orders from the", "items, download the", "are kept for",
        "order, and you"}},
      {"two text columns under a heading that spans them: the heading, then each column",
       {word("Harbour", 10, 100, 0), word("road", 110, 160, 0), word("closes", 170, 250, 0),
        word("to", 260, 280, 0), word("cars", 290, 340, 0),
        word("The", 10, 40, 30), word("council", 46, 110, 30), word("voted", 116, 160, 30),
        word("Traders", 200, 260, 30), word("welcomed", 266, 330, 30), word("it", 336, 350, 30),
        word("on", 10, 30, 55), word("Tuesday", 36, 100, 55), word("to", 106, 120, 55),
        word("at", 200, 215, 55), word("the", 221, 245, 55), word("market", 251, 300, 55),
        word("close", 10, 50, 80), word("the", 56, 80, 80), word("road", 86, 120, 80),
        word("on", 200, 220, 80), word("Saturday", 226, 290, 80), word("morning", 296, 350, 80)},
       {"Harbour road closes to cars", "The council voted", "on Tuesday to", "close the road",
        "Traders welcomed it", "at the market", "on Saturday morning"}},
      {"items of a row in their order, whatever their heights, a line number first",
       {word("Archive", 300, 360, 11), word("Delivered", 150, 230, 9), word("Save", 10, 50, 10),
        word("changes", 56, 120, 12), word("12", 10, 24, 52), word("return", 60, 110, 50),
        word("due;", 116, 150, 49)},
       {"Save changes Delivered Archive", "12 return due;"}},
      {"a name the recogniser parted at its underscores is one word again, a word after an "
       "underscore a cell away is not",
       {word("__", 10, 27, 10), word("THROW", 30, 74, 10), word("__nonnull", 84, 150, 10),
        word("((1));", 160, 200, 10), word("a", 10, 18, 40), word("_", 34, 46, 40), word("b", 58, 66, 40)},
       {"__THROW __nonnull ((1));", "a _ b"}},
      {"marks that close a word, parted from it where its last letter's box ends, are of it again; "
       "a dash there, or marks beyond a space, are not",
       {word("tmux", 10, 52, 10), word(":", 52, 60, 10), word("sorted(dir", 70, 150, 10),
        word("))", 150, 166, 10), word("Connected", 10, 90, 40), word("-", 90, 98, 40),
        word("All", 104, 130, 40), word("echo", 10, 50, 70), word(";", 60, 66, 70)},
       {"tmux: sorted(dir))", "Connected - All", "echo ;"}},
      {"lines side by side that are not in line are two windows, left first",
       {word("mail", 10, 40, 0), word("from", 46, 80, 0), word("Ann", 86, 110, 0),
        word("Save", 300, 340, 8), word("the", 346, 370, 8), word("draft?", 376, 420, 8),
        word("keys", 10, 40, 25), word("are", 46, 70, 25), word("here", 76, 110, 25),
        word("Cancel", 300, 350, 34), word("OK", 360, 380, 34),
        word("see", 10, 30, 50), word("you", 36, 60, 50), word("soon", 66, 100, 50)},
       {"mail from Ann", "keys are here", "see you soon", "Save the draft?", "Cancel OK"}},
      {"a line whose comma was lost, under a title whose window buttons read as a word, is no two "
       "windows a word space apart",
       {{"=", 453, 378, 468, 387}, {"xmessage", 606, 378, 674, 389}, {"eae", 779, 376, 827, 385},
        {"3", 471, 401, 479, 412}, {"new", 489, 404, 515, 412}, {"messages", 525, 404, 596, 415},
        {"from", 606, 401, 641, 412}, {"Lena", 651, 401, 686, 412}, {"Tom", 705, 401, 731, 412},
        {"and", 741, 401, 767, 412}, {"Priya", 777, 401, 821, 415}, {"The", 471, 417, 497, 428},
        {"newest", 507, 418, 560, 428}, {"came", 570, 420, 605, 428}, {"at", 615, 418, 632, 428},
        {"10:42.", 642, 417, 693, 428}, {"Open", 458, 444, 493, 458}, {"Later", 508, 444, 552, 455}},
       {"= xmessage eae", "3 new messages from Lena Tom and Priya", "The newest came at 10:42.",
        "Open Later"}},
      {"chat bubbles left and right are read down the rows",
       {word("Coming", 10, 60, 0), word("Saturday?", 66, 130, 0), word("Yes,", 300, 330, 30),
        word("at", 336, 350, 30), word("noon", 356, 400, 30), word("Great", 10, 50, 60)},
       {"Coming Saturday?", "Yes, at noon", "Great"}},
  };
  // EXPECT_EQ does not stop the test, so every case runs even after one fails.
  for (const auto& row : rows) {
    // Names the case in any failure reported by the comparison below, since all cases share this
    // one test.
    SCOPED_TRACE(row.name);
    // Compares whole vectors, so a missing, extra, merged, split or misordered line each fails the
    // case.
    EXPECT_EQ(visualLines(row.words), row.lines);
  }
}

// Two terminals side by side in one font: their lines stand in line as a
// table's do, and only the desktop's ground between them tells them apart.
TEST(VisualLines, LinesInLineAreTwoWindowsWhereTheGroundChangesBetweenThem) {
  // Three rows of two windows. The left words end by 100 and the right ones start at 400, a gutter
  // of 300, yet their tops match row by row as table cells do.
  const std::vector<BoxedWord> words = {
      word("total", 10, 60, 10),   word("760", 70, 100, 10),     word("NAME=Debian", 400, 510, 10),
      word("apt", 10, 40, 40),     word("Dec", 50, 80, 40),      word("VERSION=12", 400, 500, 40),
      word("X11", 10, 40, 70),     word("May", 50, 80, 70),      word("ID=debian", 400, 490, 70),
  };
  // The desktop shows from 200 to 380.
  const auto edgeDown = [](int left, int right, int, int) { return left < 380 && right > 200; };
  // The predicate takes four ints and uses only the first two. It returns true when the span from
  // left to right overlaps 200 to 380. For the gap from 100, where "760" ends, to 400, where
  // "NAME=Debian" begins, it returns true (100 < 380 and 400 > 200). Here the left window's three
  // lines all come before the right one's.
  EXPECT_EQ(visualLines(words, edgeDown),
            (std::vector<std::string>{"total 760", "apt Dec", "X11 May", "NAME=Debian", "VERSION=12",
                                      "ID=debian"}));
  // With no predicate nothing tells the windows apart, so each row is read across the gutter as
  // one line, like the listing case in the table above.
  EXPECT_EQ(visualLines(words),
            (std::vector<std::string>{"total 760 NAME=Debian", "apt Dec VERSION=12", "X11 May ID=debian"}));
}

}  // namespace
}  // namespace mivo::platform

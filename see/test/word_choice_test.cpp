/*
 * Checks the word choice made on recogniser output. sureWords keeps words by confidence, position
 * and content and drops the rest. endBoxesAtTheNextWord trims a box that reaches over the next
 * word of its line, withHyphensApart rewrites an em dash that touches a hyphen, and
 * holdsALetterOrDigit tells text from symbols. One test mends a split run's boxes with
 * endBoxesAtTheNextWord before sureWords judges them. Most sureWords cases compare the kept texts
 * as sorted lists, so only which words survive counts there.
 */
#include "platform/linux/text_recognition/word_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace mivo::platform {
namespace {

// A word 20 pixels high whose top is at `top`, read with `confidence`.
ReadWord read(const char* text, int left, int right, int top, float confidence) {
  // Parameters come as left, right, top, while the box is built as left, top, right, bottom, with
  // bottom = top + 20. The text is passed a second time as the third member.
  return {{text, left, top, right, top + 20}, confidence, text};
}

// Keeps the order sureWords returns; the tests that compare without sorting depend on that order.
std::vector<std::string> texts(const std::vector<BoxedWord>& words) {
  std::vector<std::string> result;
  for (const BoxedWord& word : words) result.push_back(word.text);
  return result;
}

// Confidences here run from 0 to 97, and the cases place unsure words next to, above, below or far
// from sure ones. In the far case "Inbox" ends at 60 and "vette" starts at 500 on the same row.
// That gap of 440 is 22 heights of 20, beyond the twenty heights allowed, so only "Inbox" stays.
TEST(SureWords, KeepsUnsureWordsOnlyBesideSureOnesAndOneWordAPlace) {
  const struct {
    const char* name;
    std::vector<ReadWord> words;
    // The texts expected to remain, in any order. A text that appears twice in the input but is
    // kept once, like the dash at the row's end in the dash case, is listed once.
    std::vector<std::string> kept;
  } rows[] = {
      {"unsure words of a line with a sure one, at word spacing, stay",
       {read("def", 10, 40, 0, 96), read("total", 50, 90, 0, 15), read("_due(invoices,", 95, 200, 0, 15)},
       {"def", "total", "_due(invoices,"}},
      {"unsure words alone or beside their like go: a clock face, window buttons",
       {read("vettbtag,", 10, 90, 0, 30), read("[=]", 95, 120, 0, 5), read("Inbox", 10, 60, 100, 90)},
       {"Inbox"}},
      {"on the row of a sure word, unsure cells of letters and digits stay, symbols and the "
       "least sure go",
       {read("TOTAL", 10, 70, 0, 96), read("44.33", 400, 440, 0, 29), read("~=", 200, 220, 0, 29),
        read("Paid", 300, 340, 0, 12)},
       {"TOTAL", "44.33"}},
      {"a dash alone between sure cells of its row is an empty cell, however unsure; one at "
       "the row's end is a window's button",
       {read("23", 10, 30, 0, 95), read("-", 110, 116, 0, 9), read("0", 170, 180, 0, 95),
        read("migration/1", 230, 330, 0, 92), read("-", 400, 410, 0, 9)},
       {"23", "-", "0", "migration/1"}},
      {"a sure brace keeps the unsure name of its phrase, no frame leaves one",
       {read("63", 10, 30, 0, 73), read("}", 80, 86, 0, 79), read("div_t;", 96, 140, 0, 11)},
       {"63", "}", "div_t;"}},
      {"a sure bar, what is left of a frame, keeps nothing unsure beside it",
       {read("p=}", 10, 25, 0, 1), read("0}", 30, 42, 0, 31), read("|", 46, 48, 0, 64),
        read("x)", 52, 62, 0, 20)},
       {"|"}},
      {"on the row of a sure word, an unsure version or time stays, its marks single between "
       "digits; marks side by side go",
       {read("alsa-topology-conf", 10, 150, 0, 81), read("1.2,5,1-2", 300, 356, 0, 42),
        read("10:42", 400, 440, 0, 30), read("-.|", 500, 520, 0, 42), read("1-", 600, 620, 0, 42)},
       {"alsa-topology-conf", "1.2,5,1-2", "10:42"}},
      {"on the row of a sure word, an unsure cell of four letters or digits or more stays "
       "whatever its marks; one of fewer, as a window's buttons read, goes",
       {read("README", 400, 460, 0, 96), read("-fW-r--r--", 10, 100, 0, 22),
        read("1.2,.5,1-2", 150, 210, 0, 32), read("-|[ol|x", 600, 660, 0, 30)},
       {"README", "-fW-r--r--", "1.2,.5,1-2"}},
      {"an unsure word of letters stays on the line just above or below a sure one, not further "
       "or alone",
       {read("tmux:", 10, 50, 0, 29), read("Installed:", 30, 110, 24, 93), read("vette", 300, 340, 60, 29),
        read("Inbox", 300, 350, 130, 90), read("ab", 10, 30, 48, 29)},
       {"tmux:", "Installed:", "Inbox"}},
      {"a row further than twenty heights from any sure word keeps nothing unsure",
       {read("Inbox", 10, 60, 0, 90), read("vette", 500, 560, 0, 40)},
       {"Inbox"}},
      {"a long word of letters and digits stays alone and unsure, and keeps its phrase",
       {read("Tesired=Unknown/Install/Remove/Purge/Hold", 10, 300, 0, 25),
        read("http://www", 10, 90, 100, 0), read(".apache.org/licenses/", 95, 250, 100, 47),
        read("vettbtag,", 10, 90, 200, 30)},
       {"Tesired=Unknown/Install/Remove/Purge/Hold", "http://www", ".apache.org/licenses/"}},
      {"a long word on the row of a sure one stays however unsure, alone in its column (ten "
       "letters: a link's mode); a shorter one that unsure goes, and so does a long one on the "
       "next line",
       {read("16", 10, 30, 0, 97), read("rcu_exp_par_gp_kthread_worker/0O", 300, 610, 0, 15),
        read("os", 200, 230, 100, 97), read("kworker", 300, 370, 100, 15),
        read("ANAAAAAAANAAAAAAAAAA", 200, 400, 122, 5), read("lrwxrwxrwx", 10, 90, 200, 3),
        read("root", 150, 180, 200, 91), read("vettbtagx", 300, 370, 200, 3)},
       {"16", "rcu_exp_par_gp_kthread_worker/0O", "os", "lrwxrwxrwx", "root"}},
      {"a letter alone on its row goes however sure, a digit stays, a letter on a row stays",
       {read("x", 10, 20, 0, 97), read("0", 10, 20, 100, 95), read("C", 10, 20, 200, 90),
        read("AC", 60, 80, 200, 90)},
       {"0", "C", "AC"}},
      {"of two words on one place, the surer; a surer one over the end of a longer one leaves it",
       {read("2025-02-water", 10, 120, 0, 89), read("pdf", 100, 122, 0, 49),
        read("<bits/types/_fpos", 10, 240, 100, 37), read("t.h>", 200, 245, 100, 68)},
       {"2025-02-water", "<bits/types/_fpos", "t.h>"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> kept = texts(sureWords(row.words));
    // Sorting both sides makes the check about which words are kept, not their order. Duplicates
    // survive the sort, so a word kept twice still fails.
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected = row.kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
  }
}

// The first case gives "invoices.append(" the box of the whole run, 174 to 440, which reaches over
// "json." at 307, so its right edge is cut to 307. "json." ends at 348, before "load(file)" at
// 352, so it keeps its box. In the second case "total" (10 to 80) lies over "12" (20 to 40), but
// "12" starts at top 20, on the next line, so 80 stays.
TEST(EndBoxesAtTheNextWord, CutsABoxThatReachesOverTheNextWordOfItsLine) {
  const struct {
    const char* name;
    std::vector<ReadWord> words;
    // The expected right edge of each word, in input order.
    std::vector<int> rights;
  } rows[] = {
      {"the first word of a split run, given the run's box, ends where the next begins",
       {read("invoices.append(", 174, 440, 0, 6), read("json.", 307, 348, 0, 6),
        read("load(file)", 352, 428, 0, 60), read(")", 434, 442, 0, 65)},
       {307, 348, 428, 442}},
      {"words apart keep their boxes, and so does a word over one on the next line",
       {read("ls", 10, 30, 0, 90), read("-l", 40, 60, 0, 90), read("total", 10, 80, 0, 90),
        read("12", 20, 40, 20, 90)},
       {30, 60, 80, 40}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A copy, because the function changes the words in place and the row is const.
    std::vector<ReadWord> words = row.words;
    endBoxesAtTheNextWord(words);
    std::vector<int> rights;
    // Only right edges are compared; left, top and bottom are not checked here.
    for (const ReadWord& word : words) rights.push_back(word.word.right);
    EXPECT_EQ(rights, row.rights);
  }
}

// The run's word confidences are 6, 6, 60 and 65. Once the run is mended, all four are kept beside
// the sure "10", confidence 95.
TEST(SureWords, KeepsTheWordsAfterASplitRunOnceItsBoxIsMended) {
  std::vector<ReadWord> words = {read("10", 31, 45, 0, 95), read("invoices.append(", 174, 440, 0, 6),
                                 read("json.", 307, 348, 0, 6), read("load(file)", 352, 428, 0, 60),
                                 read(")", 434, 442, 0, 65)};
  // Mending comes first, so sureWords sees "invoices.append(" end at 307 rather than spread over
  // its neighbours.
  endBoxesAtTheNextWord(words);
  std::vector<std::string> kept = texts(sureWords(words));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{")", "10", "invoices.append(", "json.", "load(file)"}));
}

TEST(SureWords, JudgesAWordByItsTextAsReadAndKeepsItWithTheSpacesTheRecogniserMissed) {
  // Spaced, the time and its "?" would be marks side by side, no cell of a
  // table; read, "1:17:21?" is one, beside a sure word on its row.
  ReadWord time = read("1:17:21?", 100, 160, 0, 26);
  time.spaced = "1 17:21 ?";
  const std::vector<ReadWord> words = {read("root", 10, 40, 0, 95), time};
  // Compared unsorted: here the output keeps the input order, "root" and then the time.
  EXPECT_EQ(texts(sureWords(words)), (std::vector<std::string>{"root", "1 17:21 ?"}));
}

// Every word confidence is 0, so leastCharacterConfidence decides. The two parts of the address,
// at 98.1 and 98.6, stay; the clock reading at 81.7 goes.
TEST(SureWords, KeepsAWordReadSurelyCharacterByCharacterHoweverUnsureOfTheWord) {
  // A licence's address, which the recogniser split in two and doubted the
  // space of, and what it read in a clock face beside it.
  ReadWord scheme = read("http://www", 10, 110, 0, 0);
  scheme.leastCharacterConfidence = 98.1F;
  ReadWord rest = read(".apache.org/licenses/", 114, 320, 0, 0);
  rest.leastCharacterConfidence = 98.6F;
  ReadWord clock = read("vitfle,", 600, 690, 0, 0);
  clock.leastCharacterConfidence = 81.7F;
  EXPECT_EQ(texts(sureWords({scheme, rest, clock})),
            (std::vector<std::string>{"http://www", ".apache.org/licenses/"}));
}

// A word of given box and confidence 96.
ReadWord boxed(const char* text, int left, int top, int right, int bottom) {
  // Unlike read, this takes all four edges, so a word's top and bottom can differ from its
  // neighbours' as the icon cases need. Confidence 96 makes every word sure, so only placement and
  // content can drop one.
  return {{text, left, top, right, bottom}, 96, text};
}

// In the first case "©" spans 35 to 51, starting above "Recent" (38 to 48) and ending below it.
// Its right edge at 31 leaves 8 pixels before "Recent" at 39, and it is dropped. "@" ends at 26
// and "home" starts at 28, 2 apart, so "@" stays.
TEST(SureWords, DropsASymbolReadInTheIconBeforeAnItemButNoLetterOrDigit) {
  const struct {
    const char* name;
    std::vector<ReadWord> words;
    std::vector<std::string> kept;
  } rows[] = {
      {"a clock icon read as a symbol, higher than the place's name and apart from it",
       {boxed("©", 15, 35, 31, 51), boxed("Recent", 39, 38, 84, 48)}, {"Recent"}},
      {"a letter so placed is text", {boxed("A", 10, 0, 20, 12), boxed("new", 26, 3, 50, 12)}, {"A", "new"}},
      {"a symbol as high as the word after it is text", {boxed("#", 10, 0, 20, 12), boxed("Notes", 26, 0, 70, 12)},
       {"#", "Notes"}},
      {"a symbol after a word is not before an item",
       {boxed("Total", 10, 3, 50, 13), boxed("©", 56, 0, 72, 16), boxed("due", 78, 3, 100, 13)},
       {"Total", "©", "due"}},
      {"a symbol a word space from the word after it is of its phrase",
       {boxed("@", 10, 0, 26, 16), boxed("home", 28, 3, 60, 13)}, {"@", "home"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Compared unsorted, so the kept words must also come back in input order.
    EXPECT_EQ(texts(sureWords(row.words)), row.kept);
  }
}

// An em dash touching a hyphen on either side becomes a hyphen, giving "--delete" and
// "--catenate,". One between letters, beside another em dash, or set off by spaces is left as it
// is.
TEST(WithHyphensApart, MakesAnEmDashBesideAHyphenAHyphen) {
  const struct {
    const char* read;
    const char* text;
  } rows[] = {
      {"—-delete", "--delete"},
      {"-—catenate,", "--catenate,"},
      {"a—b", "a—b"},
      {"——", "——"},
      {"2-3 — 4", "2-3 — 4"},
  };
  // The read text is streamed into the failure message to name the failing row.
  for (const auto& row : rows) EXPECT_EQ(withHyphensApart(row.read), row.text) << row.read;
}

// Brackets, dashes, bars and "©" alone hold no letter or digit, and neither does the empty string.
// An accented letter such as "Ü" counts as a letter.
TEST(HoldsALetterOrDigit, TellsTextFromSymbolsInAnyScript) {
  EXPECT_TRUE(holdsALetterOrDigit("[x]"));
  EXPECT_TRUE(holdsALetterOrDigit("— 7 —"));
  EXPECT_TRUE(holdsALetterOrDigit("Übersicht"));
  EXPECT_FALSE(holdsALetterOrDigit("[=] — | ©"));
  EXPECT_FALSE(holdsALetterOrDigit(""));
}

}  // namespace
}  // namespace mivo::platform

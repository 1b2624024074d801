#include "platform/linux/text_recognition/text_parts.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/linux/text_recognition/leptonica_pointers.h"

namespace mivo::platform {
namespace {

constexpr int kLetterGrey = 30;
constexpr int kFaintGrey = 137;
// Letters 12 pixels high, 10 apart, their feet on this row.
constexpr int kFoot = 40;

void fill(Pix* grey, int x, int y, int width, int height, int value) {
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) pixSetPixel(grey, column, row, value);
  }
}

// A letter as a terminal font draws an "o" stretched up: a box 6 pixels wide
// of strokes 2 pixels wide, in cell `cell` of a row of cells 10 wide.
void letterAt(Pix* grey, int cell) {
  const int x = 20 + 10 * cell;
  fill(grey, x, kFoot - 12, 6, 12, kLetterGrey);
  fill(grey, x + 2, kFoot - 10, 2, 8, 255);
}

// A line one pixel high, by default grey as where a font's underscore falls
// between two rows, three rows under the letters' feet, across `cells` cells
// from `cell`.
void lineAt(Pix* grey, int cell, int cells, int value = kFaintGrey) {
  fill(grey, 20 + 10 * cell - 2, kFoot + 3, 10 * cells, 1, value);
}

int greyAt(Pix* grey, int x, int y) {
  l_uint32 value = 0;
  pixGetPixel(grey, x, y, &value);
  return static_cast<int>(value);
}

// The line's grey in its middle column, from the row under the letters'
// feet down to the one under the line.
std::vector<int> lineColumn(Pix* grey, int cell) {
  const int x = 20 + 10 * cell + 3;
  std::vector<int> column;
  for (int y = kFoot; y <= kFoot + 4; ++y) column.push_back(greyAt(grey, x, y));
  return column;
}

// Whether a part to read holds the pixel (`x`, `y`) of `grey`.
bool readAt(Pix* grey, int x, int y) {
  for (const TextPart& part : partsReadApart(grey)) {
    l_uint32 bit = 0;
    if (x >= part.x && y >= part.y && x < part.x + part.width && y < part.y + part.height &&
        pixGetPixel(part.mask.get(), x - part.x, y - part.y, &bit) == 0 && bit != 0) {
      return true;
    }
  }
  return false;
}

// A faint underscore between letters is drawn as dark and as thick as the
// letters' strokes, so that the recogniser sees it; one drawn with a whole
// pixel of ink is seen as it is; a line of the faint grey under letters is an
// underline; and a letter beside an underscore keeps its own strokes.
TEST(TextParts, FaintUnderscoresBetweenLettersAreDrawnAsStrokesAndUnderlinesAreLeft) {
  const PixPointer grey(pixCreate(240, 80, 8));
  pixSetAllArbitrary(grey.get(), 255);
  // "ab_cd", after a space "efg" underlined, after another "hi_j" with a
  // dark underscore.
  for (const int cell : {0, 1, 3, 4, 6, 7, 8, 10, 11, 13}) letterAt(grey.get(), cell);
  lineAt(grey.get(), 2, 1);
  lineAt(grey.get(), 6, 3);
  lineAt(grey.get(), 12, 1, kLetterGrey);
  const PixPointer before(pixCopy(nullptr, grey.get()));

  partsReadApart(grey.get());

  EXPECT_EQ(lineColumn(grey.get(), 2), (std::vector<int>{255, 255, kLetterGrey, kLetterGrey, 255}));
  for (const int cell : {6, 7, 8}) {
    EXPECT_EQ(lineColumn(grey.get(), cell), (std::vector<int>{255, 255, 255, kFaintGrey, 255})) << cell;
  }
  EXPECT_EQ(lineColumn(grey.get(), 12), (std::vector<int>{255, 255, 255, kLetterGrey, 255}));
  // Where the letters stand, nothing changed.
  const BoxPointer above(boxCreate(0, 0, 240, kFoot + 1));
  const PixPointer beforeAbove(pixClipRectangle(before.get(), above.get(), nullptr));
  const PixPointer afterAbove(pixClipRectangle(grey.get(), above.get(), nullptr));
  l_int32 same = 0;
  pixEqual(beforeAbove.get(), afterAbove.get(), &same);
  EXPECT_TRUE(same);
}

// Three lines of a tight bitmap font, 10 pixels high and 2 apart, where the
// tail of a letter of the first line runs down onto a letter of the second:
// they are read at the scale of lines 10 pixels high, not of one line as high
// as the two together.
TEST(TextParts, TightLinesJoinedByATailAreReadAtTheScaleOfOneLine) {
  const PixPointer grey(pixCreate(240, 80, 8));
  pixSetAllArbitrary(grey.get(), 255);
  // Small letters 7 pixels high, every third one high.
  for (const int top : {20, 32, 44}) {
    for (int cell = 0; cell < 12; ++cell) {
      const int height = cell % 3 == 0 ? 10 : 7;
      fill(grey.get(), 20 + 10 * cell, top + 10 - height, 6, height, kLetterGrey);
    }
  }
  // The tail, from the first line's letter in cell 3 down to the second's.
  fill(grey.get(), 50, 30, 2, 2, kLetterGrey);

  const std::vector<TextPart> parts = partsReadApart(grey.get());

  ASSERT_FALSE(parts.empty());
  for (const TextPart& part : parts) EXPECT_EQ(part.scale, 3) << part.y;
}

// An underscore at the foot of a line of small letters, just over the
// larger letters of the line below, is of its own line, not an accent of the
// letters below: the two lines are read apart, each at its own scale.
TEST(TextParts, AnUnderscoreJustOverTheNextLineIsNoAccentOfIt) {
  const PixPointer grey(pixCreate(240, 80, 8));
  pixSetAllArbitrary(grey.get(), 255);
  // "ab_cd" in letters 7 and 10 pixels high, feet on row 30, its underscore
  // on row 31; under it, letters 16 pixels high from row 33.
  for (const int cell : {0, 1, 3, 4}) {
    const int height = cell % 3 == 0 ? 10 : 7;
    fill(grey.get(), 20 + 10 * cell, 30 - height, 6, height, kLetterGrey);
  }
  fill(grey.get(), 38, 31, 12, 1, kLetterGrey);
  for (int cell = 0; cell < 5; ++cell) fill(grey.get(), 20 + 12 * cell, 33, 9, 16, kLetterGrey);

  std::vector<int> scales;
  for (const TextPart& part : partsReadApart(grey.get())) scales.push_back(part.scale);

  EXPECT_EQ(scales, (std::vector<int>{3, 2}));
}

// '"""The' in a bitmap font: the six strokes of its quotation marks, as
// high as the lowest letters, outnumber its letters, and the phrase measured
// as high as a stroke was too low to read.
TEST(TextParts, APhraseOfMoreQuoteStrokesThanLettersIsRead) {
  const PixPointer grey(pixCreate(240, 80, 8));
  pixSetAllArbitrary(grey.get(), 255);
  for (const int x : {22, 25, 31, 34, 40, 43}) fill(grey.get(), x, 30, 1, 3, kLetterGrey);
  fill(grey.get(), 47, 30, 7, 10, kLetterGrey);
  fill(grey.get(), 56, 30, 7, 10, kLetterGrey);
  fill(grey.get(), 65, 33, 7, 7, kLetterGrey);

  std::vector<int> scales;
  for (const TextPart& part : partsReadApart(grey.get())) scales.push_back(part.scale);

  EXPECT_EQ(scales, (std::vector<int>{3}));
}

// A row of a table whose cell holds a dash alone, "2  -  0", a line of code
// with an "==" far from the letters on either side, and a title with a
// window's dash of a button beyond it: the cell's dash and the "==" are read
// with their rows, the button is no text.
TEST(TextParts, MarksAloneAmidTheirRowAreRead) {
  const PixPointer grey(pixCreate(320, 120, 8));
  pixSetAllArbitrary(grey.get(), 255);
  for (const int cell : {0, 1, 10, 11}) letterAt(grey.get(), cell);
  fill(grey.get(), 72, kFoot - 6, 6, 2, kLetterGrey);
  for (const int cell : {0, 1, 2, 3}) fill(grey.get(), 20 + 10 * cell, 60, 6, 12, kLetterGrey);
  fill(grey.get(), 200, 65, 6, 2, kLetterGrey);
  for (const int cell : {0, 1, 13, 14}) fill(grey.get(), 20 + 10 * cell, 90, 6, 12, kLetterGrey);
  for (const int x : {64, 73}) {
    fill(grey.get(), x, 94, 7, 1, kLetterGrey);
    fill(grey.get(), x, 97, 7, 1, kLetterGrey);
  }

  EXPECT_TRUE(readAt(grey.get(), 74, kFoot - 5));
  EXPECT_TRUE(readAt(grey.get(), 67, 94));
  EXPECT_TRUE(readAt(grey.get(), 76, 97));
  EXPECT_FALSE(readAt(grey.get(), 202, 66));
}

// 'name == "main":' in a terminal font whose words have no ascenders: the
// "==" between the words is wider than two of their heights; the quotation
// marks, strokes three pixels high over the small letters, and the colon
// after the closing one stand beyond the words' boxes. All are read with
// the line; a speck of one pixel beyond them is not.
TEST(TextParts, QuotationMarksAndOperatorsBesideWordsOfSmallLettersAreRead) {
  const PixPointer grey(pixCreate(240, 80, 8));
  pixSetAllArbitrary(grey.get(), 255);
  const auto word = [&](int x) {
    for (int letter = 0; letter < 4; ++letter) fill(grey.get(), x + 9 * letter, 40, 6, 7, kLetterGrey);
  };
  word(20);
  for (const int x : {64, 73}) {
    fill(grey.get(), x, 42, 7, 1, kLetterGrey);
    fill(grey.get(), x, 45, 7, 1, kLetterGrey);
  }
  for (const int x : {92, 95, 135, 138}) fill(grey.get(), x, 37, 1, 3, kLetterGrey);
  word(98);
  for (const int y : {41, 45}) fill(grey.get(), 145, y, 2, 2, kLetterGrey);
  fill(grey.get(), 151, 44, 1, 1, kLetterGrey);

  EXPECT_TRUE(readAt(grey.get(), 66, 42));
  EXPECT_TRUE(readAt(grey.get(), 75, 45));
  for (const int x : {92, 95, 135, 138}) EXPECT_TRUE(readAt(grey.get(), x, 38)) << x;
  EXPECT_TRUE(readAt(grey.get(), 145, 45));
  EXPECT_FALSE(readAt(grey.get(), 151, 44));
}

}  // namespace
}  // namespace mivo::platform

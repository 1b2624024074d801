/*
 * Checks that closedGrey and dilatedGrey give exactly what Leptonica's pixCloseGray and
 * pixDilateGray give, across a table of picture sizes and square sizes. The table includes rows
 * not a multiple of four bytes long, pictures smaller than the square, a single pixel, a single
 * row, a single column and a square of one. The 8-bit test picture is rebuilt from the same seed
 * each time, so a failing row repeats and is named in the message.
 */
#include "platform/linux/text_recognition/grey_closing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace mivo::platform {
namespace {

// A light picture with dark specks, strokes and lines, of every grey, the
// same at every run.
PixPointer speckled(int width, int height) {
  PixPointer pix(pixCreate(width, height, 8));
  std::uint32_t state = 12345;
  // A linear congruential step from a fixed seed that hands back 15 bits of the state, so every
  // run draws the same sequence.
  const auto next = [&state] { return state = state * 1103515245 + 12345, (state >> 16) & 0x7fff; };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool stroke = x % 13 == 5 || y % 11 == 3;
      // The first draw decides: about one pixel in four gets a second draw as its grey, from 0 to
      // 255. The rest are 40 on the strokes (every 13th column from 5, every 11th row from 3) and
      // 250 elsewhere.
      const int grey = next() % 4 == 0 ? static_cast<int>(next() % 256) : stroke ? 40 : 250;
      pixSetPixel(pix.get(), x, y, grey);
    }
  }
  return pix;
}

TEST(GreyClosing, GivesLeptonicasClosingAndDilationAtEverySizeAndEdge) {
  const struct {
    const char* name;
    int width;
    int height;
    int size;
  } rows[] = {
      {"a screen-like picture, the ground of thin strokes", 203, 97, 7},
      {"the wider square of the grounds", 203, 97, 15},
      {"rows not a whole number of words long", 37, 41, 15},
      {"narrower and lower than the square", 9, 5, 15},
      {"a single pixel", 1, 1, 7},
      {"a single row", 64, 1, 7},
      {"a single column", 1, 64, 7},
      {"a square of one pixel leaves the picture as it is", 50, 30, 1},
  };
  for (const auto& row : rows) {
    const PixPointer picture = speckled(row.width, row.height);
    const PixPointer expectedClosing(pixCloseGray(picture.get(), row.size, row.size));
    const PixPointer closed = closedGrey(picture.get(), row.size);
    l_int32 same = 0;
    // pixEqual returns 0 on success and only then is `same` meaningful, so a failed comparison
    // stops the test.
    ASSERT_EQ(pixEqual(expectedClosing.get(), closed.get(), &same), 0) << row.name;
    EXPECT_TRUE(same) << "closing: " << row.name;
    const PixPointer expectedDilation(pixDilateGray(picture.get(), row.size, row.size));
    const PixPointer dilated = dilatedGrey(picture.get(), row.size);
    ASSERT_EQ(pixEqual(expectedDilation.get(), dilated.get(), &same), 0) << row.name;
    EXPECT_TRUE(same) << "dilation: " << row.name;
  }
}

}  // namespace
}  // namespace mivo::platform

#include <gtest/gtest.h>

#include <string>

#include "see/test/program_definitions.h"

namespace mivo {
namespace {

// Tesseract starts each engine through the first definition of the loading
// in the program's global scope: the program's own, which leaves the table
// empty, and not the shared library's, which parses it.
TEST(UnloadedUniversalAmbiguities, AreWhatTheSharedLibraryFinds) {
  std::string where;
  EXPECT_TRUE(test::definedInTheProgram(
      "_ZN9tesseract13UnicharAmbigs13LoadUniversalERKNS_10UNICHARSETEPS1_", where))
      << "defined in " << where;
}

}  // namespace
}  // namespace mivo

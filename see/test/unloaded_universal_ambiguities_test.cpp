#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

void inTheProgram() {}

// Tesseract starts each engine through the first definition of the loading
// in the program's global scope: the program's own, which leaves the table
// empty, and not the shared library's, which parses it.
TEST(UnloadedUniversalAmbiguities, AreWhatTheSharedLibraryFinds) {
  Dl_info program{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&inTheProgram), &program), 0);
  void* const found = dlsym(RTLD_DEFAULT, "_ZN9tesseract13UnicharAmbigs13LoadUniversalERKNS_10UNICHARSETEPS1_");
  Dl_info where{};
  ASSERT_NE(dladdr(found, &where), 0);
  EXPECT_EQ(where.dli_fbase, program.dli_fbase) << "defined in " << where.dli_fname;
}

}  // namespace

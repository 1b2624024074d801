#include <gtest/gtest.h>
#include <omp.h>

#include <string>
#include <vector>

#include "see/test/program_definitions.h"

namespace {

// The sections Tesseract's calls go to: the first definition of each name in
// the program's global scope, which lies in the program itself only if the
// program was built with its own.
TEST(SequentialOpenMpSections, AreThoseTheSharedLibrariesFind) {
  for (const char* name : {"GOMP_parallel_sections", "GOMP_sections_start", "GOMP_sections_next",
                           "GOMP_sections_end", "GOMP_sections_end_nowait"}) {
    std::string where;
    EXPECT_TRUE(mivo::test::definedInTheProgram(name, where)) << name << " is defined in " << where;
  }
}

// Each section once, in order, on this thread; a construct inside a section
// runs whole, and the sections after it still run.
TEST(SequentialOpenMpSections, RunEachSectionOnceInOrderAlsoAroundNestedOnes) {
  std::vector<std::string> ran;
  const auto nested = [&ran](const char* name) {
#pragma omp parallel sections
    {
#pragma omp section
      ran.push_back(std::string(name) + ".1");
#pragma omp section
      ran.push_back(std::string(name) + ".2");
    }
  };
#pragma omp parallel sections
  {
#pragma omp section
    ran.push_back("1");
#pragma omp section
    nested("2");
#pragma omp section
    ran.push_back("3");
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"1", "2.1", "2.2", "3"}));
}

// Sections inside a parallel region (a team of this thread alone, as the
// recogniser's are), one holding a combined construct.
TEST(SequentialOpenMpSections, RunInsideAParallelRegion) {
  omp_set_max_active_levels(0);
  std::vector<std::string> ran;
#pragma omp parallel
  {
#pragma omp sections
    {
#pragma omp section
      {
#pragma omp parallel sections
        {
#pragma omp section
          ran.push_back("1.1");
#pragma omp section
          ran.push_back("1.2");
        }
      }
#pragma omp section
      ran.push_back("2");
    }
#pragma omp sections nowait
    {
#pragma omp section
      ran.push_back("3");
#pragma omp section
      ran.push_back("4");
    }
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"1.1", "1.2", "2", "3", "4"}));
}

}  // namespace

#pragma once

#include <dlfcn.h>

#include <string>

namespace mivo::test {

inline void inTheProgram() {}

// Whether the first definition of `name` in the program's global scope, the
// one the shared libraries it loads call, lies in the program itself; where
// it does not, `where` names the file that holds it.
inline bool definedInTheProgram(const char* name, std::string& where) {
  Dl_info program{};
  Dl_info found{};
  void* const address = dlsym(RTLD_DEFAULT, name);
  if (dladdr(reinterpret_cast<void*>(&inTheProgram), &program) == 0 || address == nullptr ||
      dladdr(address, &found) == 0) {
    where = "no file";
    return false;
  }
  where = found.dli_fname;
  return found.dli_fbase == program.dli_fbase;
}

}  // namespace mivo::test

#include <rx/MemoryPolicy.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace kxp {

bool KeepFreedMemory() {
  const char* choice = std::getenv(kMemoryPolicyVariable);
  if (choice != nullptr && std::strcmp(choice, "system") == 0) return false;
  // Setting the thresholds also stops the C library from moving them on its
  // own as blocks are freed, so the behaviour is the same on every run.
  bool ok = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kKeptBlockLimit)) == 1;
  ok = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptTopLimit)) == 1 && ok;
  ok = mallopt(M_TOP_PAD, static_cast<int>(kHeapGrowth)) == 1 && ok;
  return ok;
}

}  // namespace kxp

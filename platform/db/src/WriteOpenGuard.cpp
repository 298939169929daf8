// The guard of write opens (document locks).
#include <db/WriteOpenGuard.h>

#include <atomic>

namespace kxp {

namespace {
std::atomic<WriteOpenGuard> gGuard{nullptr};
}  // namespace

WriteOpenGuard SetWriteOpenGuard(WriteOpenGuard guard) { return gGuard.exchange(guard); }

Zcad::ErrorStatus CheckWriteOpen(const ZcDbDatabase* db) {
  WriteOpenGuard guard = gGuard.load();
  if (guard == nullptr || db == nullptr) return Zcad::eOk;
  return guard(db);
}

}  // namespace kxp

#include <ed/TemporaryGraphics.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ed/Ucs.h>

#include <cstdint>
#include <map>
#include <mutex>

namespace {

ZcDbDatabase* WorkingDb() { return zcdbHostApplicationServices()->workingDatabase(); }

// Vectors per database serial number (never reused, so a destroyed
// drawing's vectors are never shown on another).
std::map<std::uint32_t, std::vector<kxp::TemporaryVector>>& Store() {
  static auto* store = new std::map<std::uint32_t, std::vector<kxp::TemporaryVector>>();
  return *store;
}

std::mutex& StoreMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

int zcedGrDraw(const ads_point from, const ads_point to, int color, int hl) {
  ZcDbDatabase* db = WorkingDb();
  if (db == nullptr || from == nullptr || to == nullptr) return RTERROR;
  ads_point a{from[0], from[1], from[2]}, b{to[0], to[1], to[2]}, wa, wb;
  zcdbUcs2Wcs(a, wa, false);
  zcdbUcs2Wcs(b, wb, false);
  kxp::TemporaryVector v;
  v.from = ZcGePoint3d(wa[0], wa[1], wa[2]);
  v.to = ZcGePoint3d(wb[0], wb[1], wb[2]);
  v.color = color;
  v.highlighted = hl != 0;
  std::lock_guard<std::mutex> lock(StoreMutex());
  Store()[db->serialNumber()].push_back(v);
  return RTNORM;
}

int zcedRedraw(const ads_name ent, int mode) {
  const bool wholeView = ent == nullptr || (ent[0] == 0 && ent[1] == 0);
  if (wholeView && mode == 0) kxp::ClearTemporaryVectors();
  return RTNORM;
}

int zcedRegen() {
  kxp::ClearTemporaryVectors();
  return RTNORM;
}

namespace kxp {

std::vector<TemporaryVector> TemporaryVectors(const ZcDbDatabase* db) {
  if (db == nullptr) db = WorkingDb();
  if (db == nullptr) return {};
  std::lock_guard<std::mutex> lock(StoreMutex());
  auto it = Store().find(db->serialNumber());
  return it == Store().end() ? std::vector<TemporaryVector>{} : it->second;
}

void ClearTemporaryVectors(const ZcDbDatabase* db) {
  if (db == nullptr) db = WorkingDb();
  if (db == nullptr) return;
  std::lock_guard<std::mutex> lock(StoreMutex());
  Store().erase(db->serialNumber());
}

}  // namespace kxp

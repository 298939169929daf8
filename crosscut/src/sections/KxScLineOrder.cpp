// The station order of a container's line list.
#include "KxScLineOrder.h"

#include <db/DwgFiler.h>

#include <algorithm>
#include <cmath>

// Moves stations and line ids together. For stations 30, 10, 20 and order 1, 2, 0 the stations
// become 10, 20, 30, and the ids at the listed places follow. Ids at places not listed stay where
// they are.
void KxScApplyStationOrder(ZcDbObjectIdArray& ids, const std::vector<int>& places, std::vector<double>& stations,
                           const std::vector<std::size_t>& order) {
  // Reading from a copy is needed, since ids written early in the loop are sources for later
  // steps.
  const ZcDbObjectIdArray before = ids;
  std::vector<double> sorted(stations.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    sorted[k] = stations[order[k]];
    ids[places[k]] = before[places[order[k]]];
  }
  stations.swap(sorted);
}

void KxScReplaceLineOrder(ZcDbObjectIdArray& lines, const ZcDbObjectIdArray& order, ZcDbDwgFiler* undo,
                          ZcRxClass* owner) {
  // The old order is written before it is replaced. KxScApplyLineOrderUndo() starts at the kind,
  // so its caller must already have read the class address.
  if (undo != nullptr) {
    undo->writeAddress(owner);
    undo->writeInt32(kKxScUndoLineOrder);
    undo->writeInt32(lines.length());
    for (int i = 0; i < lines.length(); ++i) undo->writeHardPointerId(lines[i]);
  }
  lines = order;
}

Zcad::ErrorStatus KxScApplyLineOrderUndo(ZcDbDwgFiler* filer, ZcDbObjectIdArray& lines) {
  std::int32_t kind = 0;
  if (const Zcad::ErrorStatus es = filer->readInt32(&kind); es != Zcad::eOk) return es;
  if (kind != kKxScUndoLineOrder) return Zcad::eInvalidInput;
  std::int32_t count = 0;
  if (const Zcad::ErrorStatus es = filer->readInt32(&count); es != Zcad::eOk) return es;
  // The record restores an order, not a membership, so a list of another length is refused.
  if (count != lines.length()) return Zcad::eInvalidInput;
  ZcDbObjectIdArray order;
  for (std::int32_t i = 0; i < count; ++i) {
    ZcDbHardPointerId id;
    if (const Zcad::ErrorStatus es = filer->readHardPointerId(&id); es != Zcad::eOk) return es;
    order.append(id);
  }
  // Assigned only after every id was read; a failure on the way leaves the list as it was.
  lines = order;
  return Zcad::eOk;
}

// Equal stations count as in order, and the last station has no pair, which gives 0.
int KxScPairOutOfOrder(const std::vector<double>& stations, std::size_t first) {
  return first + 1 < stations.size() && stations[first + 1] < stations[first] ? 1 : 0;
}

// Succeeds only if every line has a place, no station is NaN and no id occurs twice. After false
// the outputs are not complete and must not be used.
bool KxScIndexStations(const ZcDbObjectIdArray& lines, const std::vector<int>& places,
                       const std::vector<double>& read, std::vector<double>& stations,
                       std::unordered_map<ZcDbObjectId, int>& linePlaces, int& pairsOutOfOrder) {
  linePlaces.clear();
  pairsOutOfOrder = 0;
  stations.clear();
  if (places.size() != static_cast<std::size_t>(lines.length()) ||
      std::any_of(read.begin(), read.end(), [](double s) { return std::isnan(s); }))
    return false;
  stations = read;
  linePlaces.reserve(stations.size());
  for (int i = 0; i < lines.length(); ++i) {
    if (!linePlaces.emplace(lines[i], i).second) return false;
    if (i > 0) pairsOutOfOrder += KxScPairOutOfOrder(stations, static_cast<std::size_t>(i - 1));
  }
  return true;
}

// Only the two pairs touching the changed station can change, so they are taken out of the count
// and added back. Setting the middle of 10, 20, 30 to 35 raises the count from 0 to 1, since 30
// now follows 35.
void KxScRestation(std::vector<double>& stations, int& pairsOutOfOrder, std::size_t at, double station) {
  pairsOutOfOrder -= KxScPairOutOfOrder(stations, at);
  if (at > 0) pairsOutOfOrder -= KxScPairOutOfOrder(stations, at - 1);
  stations[at] = station;
  pairsOutOfOrder += KxScPairOutOfOrder(stations, at);
  if (at > 0) pairsOutOfOrder += KxScPairOutOfOrder(stations, at - 1);
}

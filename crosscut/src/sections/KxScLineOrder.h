// The station order of a container's line list, shared by the sections
// container and the sample-line group: reading the lines' stations, putting
// an exchange order in place, the partial undo record of a replaced order
// and the station index that tells, without reading every line again,
// whether the lines still stand in order.
#pragma once

#include <db/Database.h>
#include <rx/ZcArray.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class ZcDbDwgFiler;
class ZcRxClass;

// The kind of the partial undo record that holds a replaced line order:
// count, then the ids.
constexpr std::int32_t kKxScUndoLineOrder = 1;

// Reads the station of every line that opens: its place in the list and its
// station, in list order. `station(id, value)` reads one line's station and
// tells whether the line opened.
template <class Station>
void KxScReadStations(const ZcDbObjectIdArray& ids, std::vector<int>& places, std::vector<double>& stations,
                      Station station) {
  places.reserve(static_cast<std::size_t>(ids.length()));
  stations.reserve(static_cast<std::size_t>(ids.length()));
  for (int i = 0; i < ids.length(); ++i) {
    double value = 0;
    if (!station(ids[i], value)) continue;
    places.push_back(i);
    stations.push_back(value);
  }
}

// Puts the lines read (at `places`) in `order` (order[k]: the index among
// them of the line that goes to the k-th place); the stations move with
// their lines. Lines that did not open keep their places.
void KxScApplyStationOrder(ZcDbObjectIdArray& ids, const std::vector<int>& places, std::vector<double>& stations,
                           const std::vector<std::size_t>& order);

// Files `lines`, the order being replaced, on `undo` (when there is one) as
// a partial undo record of `owner`, then puts `order` in its place.
void KxScReplaceLineOrder(ZcDbObjectIdArray& lines, const ZcDbObjectIdArray& order, ZcDbDwgFiler* undo,
                          ZcRxClass* owner);

// Reads a partial undo record filed by KxScReplaceLineOrder (after its
// owner's address) and puts the order it holds back in `lines`. A record of
// another kind or for another count of lines is invalid input.
Zcad::ErrorStatus KxScApplyLineOrderUndo(ZcDbDwgFiler* filer, ZcDbObjectIdArray& lines);

// 1 when the stations at `first` and the next are out of order, else 0.
int KxScPairOutOfOrder(const std::vector<double>& stations, std::size_t first);

// A station index's stations, places and count of neighbour pairs out of
// order, made from the stations read for `lines` (at `places`). False when
// it cannot tell the order: a line did not open, a station is NaN or a line
// stands twice.
bool KxScIndexStations(const ZcDbObjectIdArray& lines, const std::vector<int>& places,
                       const std::vector<double>& read, std::vector<double>& stations,
                       std::unordered_map<ZcDbObjectId, int>& linePlaces, int& pairsOutOfOrder);

// Sets the station at `at` of an index, keeping its count of neighbour pairs
// out of order.
void KxScRestation(std::vector<double>& stations, int& pairsOutOfOrder, std::size_t at, double station);

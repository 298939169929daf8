/*
 * Orders sample lines, or the design sections linked to them, by the station of the line. Each
 * line is opened for read just long enough to copy its values, and the id then goes into a vector
 * kept sorted by insertion. A line that does not open is left out, so the result can be shorter
 * than the input.
 */
#include "KxCrSectionSort.h"

#include <KxDbSampleLine.h>

#include <utility>
#include <vector>

namespace {

// Inserts `item` keyed by `key` into the sorted part: right after the last
// entry whose key is strictly smaller, or first.
template <class T>
void kxcrUtInsertByStation(std::vector<std::pair<double, T>>& sorted, double key, const T& item) {
  // Equal keys go in front of those already held: with A at 10 and B at 20 stored, C at 10 moves
  // past both and the order becomes C, A, B.
  size_t at = sorted.size();
  while (at > 0 && !(sorted[at - 1].first < key)) --at;
  sorted.insert(sorted.begin() + static_cast<long>(at), {key, item});
}

}  // namespace

namespace kxcr {

int compareDbl(const void* a, const void* b) {
  const double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
  if (x < y) return -1;
  return x == y ? 0 : 1;
}

int kxcrDblCmp(const void* a, const void* b) { return compareDbl(a, b); }

void sortSampleLines(ZcArray<ZcDbObjectId>& sampleLines) {
  std::vector<std::pair<double, ZcDbObjectId>> sorted;
  for (const ZcDbObjectId& id : sampleLines) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const double station = line->station();
    line->close();
    kxcrUtInsertByStation(sorted, station, id);
  }
  sampleLines.setLogicalLength(0);
  for (const auto& entry : sorted) sampleLines.append(entry.second);
}

void getSortedRedSections(const ZcArray<ZcDbObjectId>& sampleLines, ZcArray<ZcDbObjectId>& redSections) {
  // Emptied before the input is read, so the two arrays must not be the same object.
  redSections.setLogicalLength(0);
  std::vector<std::pair<double, ZcDbObjectId>> sorted;
  for (const ZcDbObjectId& id : sampleLines) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const double station = line->station();
    const ZcDbObjectId section = line->redSectionId();
    line->close();
    if (!section.isNull()) kxcrUtInsertByStation(sorted, station, section);
  }
  for (const auto& entry : sorted) redSections.append(entry.second);
}

}  // namespace kxcr

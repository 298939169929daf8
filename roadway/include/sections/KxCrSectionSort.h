// Sorting for the corridor module: sample lines and their design sections by
// station, and comparators of doubles for the C library's sorts.
#pragma once

#include <db/ObjectId.h>
#include <rx/ZcArray.h>

namespace kxcr {

// -1, 0 (exactly equal) or 1 (NaN too).
int compareDbl(const void* a, const void* b);
int kxcrDblCmp(const void* a, const void* b);

// By station, ascending; ids that are not sample lines are dropped, equal
// stations come out in reverse input order.
void sortSampleLines(ZcArray<ZcDbObjectId>& sampleLines);
// The design sections of the sample lines, in the same order.
void getSortedRedSections(const ZcArray<ZcDbObjectId>& sampleLines, ZcArray<ZcDbObjectId>& redSections);

}  // namespace kxcr

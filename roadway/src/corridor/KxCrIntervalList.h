// The steps a surface or slope description takes on its two parallel
// interval lists: the numbers of the corridor intervals it covers, in
// station order, and the use-implicit-stations flag of each at the same
// index; and their inline record (two counted UInt32 lists).
#pragma once

#include <appearance/KxStFiling.h>
#include <db/ObjectId.h>
#include <rx/ZcArray.h>

class KxDbCorridorData;

namespace kxcr {

// Enters an interval of `data` before the first entered one that starts at
// or after its end, else last; nothing for a number already entered. A
// number that names no interval (or any number without `data`) goes last.
void intervalsAdd(ZcArray<int>& numbers, ZcArray<int>& flags, KxDbCorridorData* data, int number, int flag);
void intervalsRemoveAt(ZcArray<int>& numbers, ZcArray<int>& flags, int index);
void intervalsRemoveNumber(ZcArray<int>& numbers, ZcArray<int>& flags, int number);
void intervalsSetFlagOfNumber(const ZcArray<int>& numbers, ZcArray<int>& flags, int number, int flag);
int intervalsFlagOfNumber(const ZcArray<int>& numbers, const ZcArray<int>& flags, int number);
// Drops the numbers that name no interval of `data` any more.
void intervalsUpdate(ZcArray<int>& numbers, ZcArray<int>& flags, KxDbCorridorData* data);
// The interval positions in `data` of the entered numbers that exist.
ZcArray<int> intervalsPositions(const ZcArray<int>& numbers, const KxDbCorridorData* data);
// 1 when an entered interval that interpolates contains the station.
int intervalsInterpolate(const ZcArray<int>& numbers, const KxDbCorridorData* data, double station);

void intervalsWrite(ZcDbDwgFiler* filer, const ZcArray<int>& numbers, const ZcArray<int>& flags);
// Reads field by field: a damaged record keeps what was read.
void intervalsRead(kxst::FieldReader& in, ZcArray<int>& numbers, ZcArray<int>& flags);

}  // namespace kxcr

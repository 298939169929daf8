// The corridor intervals a surface or slope description covers: their
// numbers in station order, each with its use-implicit-stations flag, and
// the list's inline record (two counted UInt32 lists).
#pragma once

#include <appearance/KxStFiling.h>
#include <db/ObjectId.h>
#include <rx/ZcArray.h>

class KxDbCorridorData;

namespace kxcr {

struct IntervalList {
  ZcArray<int> numbers;
  ZcArray<int> flags;

  int count() const { return numbers.length(); }
  // Enters an interval of `data` before the first entered one that starts
  // at or after its end, else last; nothing for a number already entered.
  // A number that names no interval (or any number without `data`) goes
  // last.
  void add(KxDbCorridorData* data, int number, int flag);
  void removeAt(int index);
  void removeNumber(int number);
  int exists(int number) const;
  void setFlagOfNumber(int number, int flag);
  int flagOfNumber(int number) const;
  // Drops the numbers that name no interval of `data` any more.
  void update(KxDbCorridorData* data);
  // The interval positions in `data` of the entered numbers that exist.
  ZcArray<int> positions(const KxDbCorridorData* data) const;
  // 1 when an entered interval that interpolates contains the station.
  int interpolates(const KxDbCorridorData* data, double station) const;

  void write(ZcDbDwgFiler* filer) const;
  // Reads into `out` field by field: a damaged record keeps what was read.
  static void read(kxst::FieldReader& in, IntervalList& out);
};

}  // namespace kxcr

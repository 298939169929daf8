// KxRsLabelMarkerFactory: hands out sub-entity selection markers for the
// labels an object draws as part of itself, counting up from 0x80000000,
// and keeps for each marker a record of what was drawn with it, so that a
// picked marker leads back to its label.
//
// nextMarker hands out the counter and moves it on by one; appending a
// record at or above the counter moves the counter past the record. The
// counter does not look at the records: after records read back below it, or
// once it wraps around as a 32-bit value, it hands out markers in use again.
//
// Filed inline by its owner: UInt32 version (1), Int32 next marker, Int32
// record count, then per record Int32 marker, Int32 value 1..3, Double
// value 4.
#pragma once

#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>
#include <unordered_map>

class ZcDbDwgFiler;
class ZcDbObject;

// What was drawn with one selection marker; the values are the caller's
// identification of the label item.
struct KxStLabelMarkerData {
  std::int32_t marker = 0;
  std::int32_t value1 = 0;
  std::int32_t value2 = 0;
  std::int32_t value3 = 0;
  double value4 = 0.0;
};

class KxRsLabelMarkerFactory : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr std::int32_t kFirstMarker = INT32_MIN;  // 0x80000000
  static constexpr std::size_t kInitialBuckets = 100000;

  explicit KxRsLabelMarkerFactory(ZcDbObject* owner);
  // Copies take over the owner only: a copy starts empty at the first
  // marker, an assigned registry keeps its own records and counter.
  KxRsLabelMarkerFactory(const KxRsLabelMarkerFactory& other);
  KxRsLabelMarkerFactory& operator=(const KxRsLabelMarkerFactory& other);
  ~KxRsLabelMarkerFactory() override;

  // The counter's marker; the counter moves on by one.
  long nextMarker();
  // Stores the record under its marker (replacing one there); a counter
  // below the marker moves to the marker + 1.
  void append(const KxStLabelMarkerData& data);
  int contains(long marker) const;
  // Copies the record and returns 1; 0 and `data` untouched without one.
  int find(long marker, KxStLabelMarkerData& data) const;
  // The record, created all zero when absent.
  KxStLabelMarkerData& operator[](long marker);
  // No records, counter back at the first marker.
  void removeAll();

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  std::unordered_map<std::int32_t, KxStLabelMarkerData> m_records;
  std::int32_t m_nextMarker;
};

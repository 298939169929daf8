// KxDbCorridorData: the corridor definition of an alignment, an entity that
// draws nothing. It holds the profile of the corridor's elevations, the
// ordered corridor intervals (each an assembly with its targets and its
// sampling rules over a station range), and the code style set of the
// corridor's design sections; it picks the sample lines of intervals and the
// stations of in-memory design sections between them.
#pragma once

#include "KxRsCorridorInterval.h"
#include "KxRsCorridorSlopeDescription.h"
#include "KxRsCorridorSurfaceDescription.h"

#include <appearance/KxDbStyleEntity.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>

#include <memory>
#include <vector>

class KxDbAlignment;

class KxDbCorridorData : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorData);
  static const unsigned long kCurrentVersionNumber;

  // `checkDrawingVersion`: the object may meet the layout of drawings of
  // version 30 or less (objects the host reads); the module's own are new.
  explicit KxDbCorridorData(const ZcDbObjectId& alignmentId = ZcDbObjectId::kNull, int checkDrawingVersion = 1);
  // Copies carry no version check.
  KxDbCorridorData(const KxDbCorridorData& other);
  KxDbCorridorData& operator=(const KxDbCorridorData& other);
  ~KxDbCorridorData() override;

  ZcDbObjectId alignmentId() const;
  void setAlignmentId(const ZcDbObjectId& id);
  // The alignment opened in `mode`; one that does not open stops the host.
  KxDbAlignment* alignment(ZcDb::OpenMode mode) const;
  ZcDbObjectId profileId() const;
  void setProfileId(const ZcDbObjectId& id);
  ZcDbObjectId corridorStyleSet() const;
  void setCorridorStyleSet(const ZcDbObjectId& id);

  // Intervals by index (the caller keeps it in range) or by number.
  int intervalCount() const;
  const KxRsCorridorInterval* intervalAt(int index) const;
  KxRsCorridorInterval* intervalAt(int index);
  const KxRsCorridorInterval* intervalByNumber(int number) const;
  KxRsCorridorInterval* intervalByNumber(int number);
  int intervalIndexByNumber(int number) const;
  // From the last interval's end (or the plan start) to the plan end; null
  // when the alignment does not open.
  KxRsCorridorInterval* appendInterval();
  // A copy of the interval at `index` of zero length at its start (before)
  // or its end (after); null for an index outside.
  KxRsCorridorInterval* insertIntervalBefore(int index);
  KxRsCorridorInterval* insertIntervalAfter(int index);
  // Splits the interval at `station` (its ends included): 1, or 0 outside.
  int breakInterval(int index, double station);
  // Erases the design sections of its sample lines and removes it.
  void removeIntervalAt(int index);

  // Surface and slope descriptions: a new one with its defaults is appended
  // and its index answered; an index outside changes nothing on removal.
  int createSurfaceDescription();
  int surfaceDescriptionsCount() const;
  const KxRsCorridorSurfaceDescription* surfaceDescriptionAt(int index) const;
  KxRsCorridorSurfaceDescription* surfaceDescriptionAt(int index);
  void removeSurfaceDescription(int index);
  int createSlopeDescription();
  int slopeDescriptionsCount() const;
  const KxRsCorridorSlopeDescription* slopeDescriptionAt(int index) const;
  KxRsCorridorSlopeDescription* slopeDescriptionAt(int index);
  void removeSlopeDescription(int index);

  // Sample lines of the intervals at the given indices (ascending), in the
  // alignment's order; their design sections (null ids included).
  ZcDbObjectIdArray formatSampleLineIds(const ZcArray<int>& indices) const;
  ZcDbObjectIdArray formatSampleLineIds(int index) const;
  ZcDbObjectIdArray formatRedSectionIds(const ZcArray<int>& indices) const;
  // The stations of in-memory design sections of the intervals with these
  // numbers: sorted, neighbours closer than the equal-point tolerance merged.
  ZcArray<double> implicitStations(const ZcArray<int>& numbers) const;
  void updateTargetData();
  // Gives every sample line of every interval a design section of the
  // interval's assembly with the interval's targets, calculated.
  void updateRedSections();
  void resetCheckDrawingVersion() { m_checkDrawingVersion = 0; }

  bool worldDraw(ZcGiWorldDraw* mode) override;
  // The styled entity's listing only.
  void list() const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  // The layout of drawings of version 30 or less (the version before the
  // entity's fields), for objects the host makes.
  bool oldLayout(const ZcDbDwgFiler* filer) const;
  void writeDescriptions(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus readDescriptions(ZcDbDwgFiler* filer);
  KxRsCorridorInterval* adopt(std::unique_ptr<KxRsCorridorInterval> interval, int index);
  KxRsCorridorInterval* insertCopy(int index, bool after);

  ZcDbObjectId m_alignmentId;
  ZcDbObjectId m_profileId;
  ZcDbObjectId m_styleSetId;
  std::vector<std::unique_ptr<KxRsCorridorInterval>> m_intervals;
  std::vector<std::unique_ptr<KxRsCorridorSurfaceDescription>> m_surfaces;
  std::vector<std::unique_ptr<KxRsCorridorSlopeDescription>> m_slopes;
  unsigned long m_nextNumber = 1;
  int m_checkDrawingVersion = 1;
};

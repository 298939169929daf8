// KxDbNetTrench: the trench dug to lay the pipes of nets: an ordered list of
// trench segments (stretches along the pipes) and an ordered list of pits
// (around the wells). The trench owns, numbers, calculates, files and draws
// them; it builds the visible outline of the whole trench from the element
// outlines, lets single elements be picked, snapped to and deleted as
// sub-entities, and keeps a set of highlighted elements. It holds no
// reference to a net: the elements carry the net names and ids.
//
// Element markers are positions: the pit at position i has marker i + 1,
// the segment at position j marker (number of pits) + j + 1. They are the
// selection markers, the sub-entity indexes (type 5) and the object-snap
// markers. The highlighted set maps markers to 1; it is not adjusted when
// elements are removed or moved, so a marker then names whatever element
// holds that position.
//
// A segment is drawn with the outline updateDrawingEntities last built for
// it (filed with the segment); drawing never rebuilds outlines, so a caller
// that changes elements calls calculate and updateDrawingEntities.
//
// Record after the host entity's: UInt32 version (1), Int32 segment count
// and the segment records, Int32 pit count and the pit records, Int32 last
// segment number, Int32 last pit number, Boolean need to update, Boolean
// draw on plot, Int32 count of highlighted markers and the pairs (Int32
// marker, Int32 value). A later version fails with eMakeMeProxy (301)
// before anything of the trench is read; version 0 reads nothing more. An
// element record that fails ends the reading; the elements read so far
// stay.
#pragma once

#include <primitives/KxDbEntity.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

class KxRsNetTrenchDitch;
class KxRsNetTrenchSegment;

class KxDbNetTrench : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbNetTrench);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // Excavator working equipment; any other value (3 is the elements'
  // default, no excavator) leaves nothing for hand digging.
  enum BucketType : int { kFaceShovel = 0, kBackhoe = 1, kDragline = 2 };
  // Bucket capacity classes (cubic metres): 0.25-0.4, 0.5-0.65, 0.8-1.25,
  // 1.5-2.5, 3-5; 5 a capacity given as a number.
  enum BucketVolumeType : int { kVolume0 = 0, kVolume1, kVolume2, kVolume3, kVolume4, kVolumeGiven = 5 };

  KxDbNetTrench();
  ~KxDbNetTrench() override;
  KxDbNetTrench(const KxDbNetTrench&) = delete;
  KxDbNetTrench& operator=(const KxDbNetTrench&) = delete;

  // --- elements ---
  KxRsNetTrenchSegment* createNewSegment();
  // A copy of a segment of this trench with the next number, right after it
  // (flag non-zero) or at the end; null for a segment of another owner.
  KxRsNetTrenchSegment* createNewSegment(KxRsNetTrenchSegment* segment, int flag);
  KxRsNetTrenchDitch* createNewDitch();
  int segmentNumber() const;
  int ditchNumber() const;
  KxRsNetTrenchSegment* segmentAt(int index) const;
  KxRsNetTrenchDitch* ditchAt(int index) const;
  KxRsNetTrenchSegment* segmentByNumber(int number) const;
  KxRsNetTrenchDitch* ditchByNumber(int number) const;
  int segmentIndexByNumber(int number) const;
  int ditchIndexByNumber(int number) const;
  KxRsNetTrenchSegment* segmentByPoint(const ZcGePoint3d& point, double tolerance) const;
  KxRsNetTrenchDitch* ditchByPoint(const ZcGePoint3d& point, double tolerance) const;
  void removeSegmentAt(int index);
  void removeDitchAt(int index);
  void removeSegmentByNumber(int number);
  void removeDitchByNumber(int number);
  void removeSegment(KxRsNetTrenchSegment* segment);
  void removeDitch(KxRsNetTrenchDitch* ditch);
  // Destroys every element and restarts both numberings at 0; the update
  // mark and the highlighted set stay.
  void clearAll();

  // --- earthwork and outline ---
  void calculate();
  // When marked for update: every segment's outline less what lies inside
  // the pits and the other segments.
  void updateDrawingEntities();
  void setNeedToUpdate(int flag);

  // --- order ---
  void moveSegmentsUp(const ZcArray<int>& numbers);
  void moveSegmentsDown(const ZcArray<int>& numbers);
  void moveDitchesUp(const ZcArray<int>& numbers);
  void moveDitchesDown(const ZcArray<int>& numbers);
  // Joins every later segment whose outline crosses an earlier one into it.
  void mergeSegments();

  // --- highlights and plotting ---
  void highlightElement(const KxRsNetTrenchSegment* segment);
  void highlightElement(const KxRsNetTrenchDitch* ditch);
  int isElementHightlighted(const KxRsNetTrenchSegment* segment) const;
  int isElementHightlighted(const KxRsNetTrenchDitch* ditch) const;
  void unhighlightElements();
  int isDrawOnPlot() const;
  void setDrawOnPlot(int flag);

  // The layer left for hand digging (metres) by bucket and capacity class,
  // and by bucket and capacity in cubic metres.
  static double shortageByBucketParams(BucketType bucketType, BucketVolumeType volumeType);
  static double shortageByBucketParams(BucketType bucketType, double volume);

  // --- host ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  Zcad::ErrorStatus setColor(const ZcCmColor& color, bool doSubents = true) override;
  Zcad::ErrorStatus setColorIndex(std::uint16_t color, bool doSubents = true) override;
  Zcad::ErrorStatus deleteSubentPaths(const ZcDbFullSubentPathArray& paths) override;
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                             ZcArray<Adesk::GsMarker>& gsMarkers) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& id) const override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;

private:
  void destroyElements();
  bool isMarkerHighlighted(int marker) const;
  // The element's marker; 0 for an element not in the trench.
  int markerOf(const KxRsNetTrenchSegment* segment) const;
  int markerOf(const KxRsNetTrenchDitch* ditch) const;
  template <class T>
  static void moveUp(std::vector<T*>& list, const ZcArray<int>& numbers);
  template <class T>
  static void moveDown(std::vector<T*>& list, const ZcArray<int>& numbers);

  std::vector<KxRsNetTrenchSegment*> m_segments;
  std::vector<KxRsNetTrenchDitch*> m_ditches;
  int m_lastSegmentNumber = -1;
  int m_lastDitchNumber = -1;
  int m_needToUpdate = 1;
  int m_drawOnPlot = 0;
  // Marker -> 1 for each highlighted element.
  std::unordered_map<std::int32_t, std::int32_t> m_highlighted;
};

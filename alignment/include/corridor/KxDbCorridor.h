// KxDbCorridor: the coded corridor, one entity that shows a corridor as coded
// 3D strings and coded surface strips, divided into station regions. Each
// region carries its strings, strips, a copy of the alignment's plan and its
// own code style set; the corridor's own style id is not used for drawing.
// Outside modules build and fill corridors; this module draws, files and
// copies them, enters them in the "Corridor_Root" tree of their project by
// number when appended, takes them out on erase and puts them back on
// unerase.
//
// Drawing: region i sets the selection marker i + 1 (also when it is not
// visible); within a visible region string j draws with marker j + 1 and
// every strip with 0x7FFFFFFF.
//
// Record after the styled entity's part: UInt32 version (1), Boolean
// show-tooltip flag, Int32 region count and each region's record. A newer
// version fails with eMakeMeProxy (301) and changes nothing; otherwise the
// regions are deleted first, and a region that cannot be read is discarded
// and fails the read with eMakeMeProxy (301), the regions read before it
// staying.
#pragma once

#include "KxRsCorridorRegion.h"

#include <appearance/KxDbStyleEntity.h>

class KxDbCorridor : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridor);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  // The selection marker of every strip.
  static constexpr int kSurfaceMarker = 0x7FFFFFFF;

  KxDbCorridor();
  KxDbCorridor(const KxDbCorridor& other);
  // Deep copies of the regions.
  KxDbCorridor& operator=(const KxDbCorridor& other);
  ~KxDbCorridor() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  bool worldDraw(ZcGiWorldDraw* draw) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // The union of the regions' boxes; eInvalidExtents when there is none.
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;

  int count() const;
  // Takes ownership and becomes the region's owner; returns its index.
  int append(KxRsCorridorRegion* region);
  KxRsCorridorRegion* at(int index) const;
  // The first region of that number; null when none.
  KxRsCorridorRegion* atNumber(int number) const;
  void removeAt(int index);
  void removeAll();
  int showTooltip() const;
  void setShowTooltip(int show);

  // Partial undo: appending or removing a region files that region (or its
  // place), a change of one region, string or strip files that part, not
  // the whole corridor.
  Zcad::ErrorStatus applyPartialUndo(ZcDbDwgFiler* undoFiler, ZcRxClass* classObj) override;
  // Every change files itself (a write check or a partial undo record).
  bool filesChangesByPart() const override { return true; }
  // Called by a region, string or strip before it changes: the write check,
  // and the record of the part when it is one of this corridor's.
  void partChanging(const KxRsObject* item, bool recordModified);
  // The write check of a region, string or strip: true when its owner is a
  // corridor, which has made the check and filed the part; false when the
  // caller is to make its own.
  static bool partWriteCheck(const KxRsObject* item, int autoUndo, int recordModified);

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  // Where an item stands: its region, its kind (0 the region, 1 a string,
  // 2 a strip) and its index in the region; false when it is none of ours.
  bool findPart(const KxRsObject* item, int& region, int& kind, int& index) const;
  Zcad::ErrorStatus readPartUndo(ZcDbDwgFiler* filer);

  int m_bShowTooltip = 0;
  ZcArray<KxRsCorridorRegion*> m_regions;
  // The region last asked for (at): where a part is looked for first.
  mutable int m_nPartHint = -1;
};

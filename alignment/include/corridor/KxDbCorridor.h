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
// regions are deleted first (a version-0 record holds nothing more), and a
// region that cannot be read is discarded and fails the read with
// eMakeMeProxy (301), the regions read before it staying.
#pragma once

#include "KxRsCorridorRegion.h"

#include <appearance/KxDbStyleEntity.h>

class KxDbCorridor : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridor);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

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
  // Asserts nothing: also used after the caller's own write check.
  void removeAll();
  int showTooltip() const;
  void setShowTooltip(int show);

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  int m_bShowTooltip = 0;
  ZcArray<KxRsCorridorRegion*> m_regions;
};

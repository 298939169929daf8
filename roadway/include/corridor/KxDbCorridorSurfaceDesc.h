// KxDbCorridorSurfaceDesc: the stand-alone surface or slope description of
// drawings made before descriptions lived in the corridor data, with
// KxCrAdditionalStationSet, its station-range sampling record. Such objects
// are read, converted into one description of the alignment's corridor
// data and erased when a drawing loads.
#pragma once

#include "KxCrSelectedCode.h"

#include <appearance/KxDbStyleObject.h>
#include <db/ObjectId.h>
#include <rx/ZcArray.h>

class KxDbCorridorData;

class KxCrAdditionalStationSet {
public:
  static const unsigned long kCurrentVersionNumber;

  explicit KxCrAdditionalStationSet(double start = 0.0, double end = 0.0);

  double stationStart;
  double stationEnd;
  double curveStep = 25.0;
  double tangentStep = 25.0;
  double spiralStep = 25.0;
  double verticalCurveStep = 25.0;
  int usePlanGeomPoints = 1;
  int useProfileGeomPoints = 1;
  int usePVIPoints = 0;
  int useHorisontalTargetGeomPoints = 0;
  int useVerticalTargetGeomPoints = 0;
  int interpolate = 1;
  CString caption;
  ZcArray<double> additionalStations;
  ZcArray<CString> additionalStationDescriptions;

  // Version 2 (the caption from version 2 on). Both answer 0; the owner reads
  // the filer's status. A damaged record keeps what was read before it.
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
};

class KxDbCorridorSurfaceDesc : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorSurfaceDesc);
  static const unsigned long kCurrentVersionNumber;

  explicit KxDbCorridorSurfaceDesc(const ZcDbObjectId& relatedObjectId = ZcDbObjectId::kNull);
  KxDbCorridorSurfaceDesc(const KxDbCorridorSurfaceDesc& other);
  KxDbCorridorSurfaceDesc& operator=(const KxDbCorridorSurfaceDesc& other);
  ~KxDbCorridorSurfaceDesc() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // Versions 1 to 6, a newer one read as 6; the fields a version does not
  // reach keep their values, and so does a damaged record from the damage
  // on.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // Into a new surface description of `data` (nothing for a slope), or a new
  // slope description (nothing for a surface); every interval of `data` is
  // entered, using implicit stations when the object had station sets.
  void convertToCoridorSurfaceDescription(KxDbCorridorData* data) const;
  void convertToCoridorSlopeDescription(KxDbCorridorData* data) const;

  // The stored values, for the upgrade and its tests.
  ZcArray<KxCrSelectedCode> codes;
  ZcArray<ZcDbObjectId> objectIds;
  int reservedFlag1 = 0;
  ZcDbObjectId styleId;
  int reservedFlag2 = 1;
  int reservedInt1 = 0;
  double reservedDouble1 = 10.0;
  int reservedInt2 = 10;
  int reservedInt3 = 0;
  double reservedDouble2 = 10.0;
  int reservedInt4 = 10;
  int reservedInt5 = 0;
  double reservedDouble3 = 10.0;
  int reservedInt6 = 10;
  int boundaryType = 1;
  ZcDbObjectId relatedObjectId;
  int directionType = 0;
  int priorityLink = 0;
  int useDifferentTypeLinks = 1;
  int isSlope = 0;
  ZcArray<CString> slopeCodesMin;
  int slopeDirectionTypeMin = 0;
  int slopeCalculateDirectionMin = 2;
  int slopeLineNumberMin = 0;
  ZcArray<CString> slopeCodesMax;
  int slopeDirectionTypeMax = 0;
  int slopeCalculateDirectionMax = 2;
  int slopeLineNumberMax = 0;
  ZcArray<KxCrAdditionalStationSet> stationSets;
  ZcDbObjectId formerOwnerId;

private:
  void copyFields(const KxDbCorridorSurfaceDesc& other);
};

// KxDbBuilding: the building of the master plan. Its outline (a lightweight
// polyline) is drawn as a wall band; along the band's middle line (the work
// polyline) it carries apertures, each an opening with an optional opening
// line, porch and risk marks; around it an optional blind area. In 3D the
// band is extruded to floors x floor height and a flat roof closes it.
//
// Record, version 7 (UInt16): the outline (polyline record); Int32 justLine,
// typeBuilding, otmostkaType, reservedInt; Double houseWidth,
// houseElevation; colour houseColor; Boolean showOtmostka; colour
// otmostkaColor; Double otmostkaWidth; the blind-area polyline only when
// shown; Boolean vis3d; Double floorHeight; Int32 floorNum; colour
// roofColor; Boolean drawRoof; two counted colour lists (risk, porch);
// HardPointerId of the outline linetype; fifteen per-aperture arrays.
// Versions 5-6 and 1-4 are read too; a newer one gives eMakeMeProxy. A
// read that fails keeps what it read before the failure. DXF carries the
// subclass marker and group 70 only.
#pragma once

#include <db/CmColor.h>
#include <db/ObjectId.h>
#include <dbent/GripData.h>
#include <dbent/Polyline.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <mfc/Guid.h>
#include <primitives/KxDbCurve.h>

#include <memory>
#include <vector>

class ZcGiWorldDraw;
class ZcDbExtents;

class KxDbBuilding : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbBuilding);

  enum JustLine { kJustLeft = 0, kJustCenter = 1, kJustRight = 2 };
  enum JustAperture { kApStart = 0, kApMiddle = 1, kApEnd = 2 };
  enum TypeBuilding { kTypeContinuous = 0, kTypeBuildingLine = 1 };
  enum TypeOtmostka { kOtmostkaPlus = 0, kOtmostkaMinus = 1 };

  struct Aperture {
    ZcGePoint3d insertPoint;
    int side = 1;
    double param = 0.0;
    double width = 1.0;
    int just = kApMiddle;
    double riskLen = 0.0;
    double riskWidth = 0.0;
    double riskHeight = 0.0;
    ZcCmColor riskColor;
    ZcCmColor porchColor;
    double porchLen = 0.0;
    double porchWidth = 0.0;
    double porchLineWidth = 0.0;
    double porchHeight = 0.0;
    int riskShow = 0;
    int porchShow = 0;
    int line = 0;
  };

  KxDbBuilding();
  ~KxDbBuilding() override;
  KxDbBuilding(const KxDbBuilding&) = delete;
  KxDbBuilding& operator=(const KxDbBuilding&) = delete;

  CString typeString() const override;
  KxSt::EntityType entityType() const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;

  // --- building settings ---
  const ZcDbPolyline* polyline() const;
  void setPolyline(ZcDbPolyline* outline);
  unsigned int numVerts() const;
  bool isClosed() const override;
  void setClosed(int closed);
  int justLine() const;
  void setJustLine(JustLine just);
  int typeBuilding() const;
  // Also picks the outline linetype: "G_BUILDING_LINE" for type 1 when the
  // drawing has it (else the id stays), "CONTINUOUS" for every other type.
  void setHouseType(TypeBuilding type);
  double houseWidth() const;
  void setHouseWidth(double width);
  double houseElevation() const;
  void setHouseElevation(double elevation);
  ZcCmColor houseColor() const;
  void setHouseColor(const ZcCmColor& color);
  Zcad::ErrorStatus setColor(const ZcCmColor& color, bool doSubents = true) override;
  int isShowOtmostka() const;
  void setShowOtmostka(int show);
  int getOtmostkaType() const;
  void setOtmostkaType(TypeOtmostka type);
  ZcCmColor otmostkaColor() const;
  void setOtmostkaColor(const ZcCmColor& color);
  double otmotstkaWidth() const;
  void setOtmostkaWidth(double width);
  int is3dVis() const;
  void set3dVis(int vis);
  double floorHeight() const;
  void setFloorHeight(double height);
  int floorNum() const;
  void setFloorNum(int n);
  int isDrawRoof() const;
  void setDrawRoof(int draw);
  ZcCmColor roofColor() const;
  void setRoofColor(const ZcCmColor& color);
  ZcDbObjectId getBuildingLineTypeId() const { return m_buildingLineTypeId; }
  void setBuildingLineTypeId(const ZcDbObjectId& id) { m_buildingLineTypeId = id; }
  // A new middle line of the wall band; the caller deletes it.
  ZcDbPolyline* GetWorkPoly() const;

  // --- vertex access on the outline (the outline's own statuses) ---
  Zcad::ErrorStatus getPointAt(int index, ZcGePoint3d& point) const;
  Zcad::ErrorStatus getBulgeAt(int index, double& bulge) const;
  Zcad::ErrorStatus setBulgeAt(int index, double bulge);
  Zcad::ErrorStatus removeVertexAt(int index);
  Zcad::ErrorStatus setPointAt(int index, const ZcGePoint2d& point);
  // Adds the vertex with start and end widths -1 (the constant width).
  Zcad::ErrorStatus addVertexAt(int index, ZcGePoint2d point, double bulge);

  // --- apertures (an index out of range: setters change nothing, getters
  // answer -1 / -1.0, just 1, a default colour, the origin) ---
  int apertureCount() const;
  double apertureWidth(int i) const;
  void setApertureWidth(int i, double v);
  int justAperture(int i) const;
  void setApertureJust(int i, JustAperture just);
  double aperturePorchLen(int i) const;
  void setAperturePorchLen(int i, double v);
  double aperturePorchWidht(int i) const;
  void setAperturePorchWidth(int i, double v);
  double aperturePorchHeight(int i) const;
  void setAperturePorchHeight(int i, double v);
  double aperturePorchLineWidht(int i) const;
  void setAperturePorchLineWidht(int i, double v);
  ZcCmEntityColor aperturePorchColor(int i) const;
  void setAperturePorchColor(int i, const ZcCmColor& color);
  int isAperturePorch(int i) const;
  void setAperturePorchShow(int i, int show);
  double apertureRiskLen(int i) const;
  void setApertureRiskLen(int i, double v);
  double apertureRiskWidht(int i) const;
  void setApertureRiskWidth(int i, double v);
  double apertureRiskHeight(int i) const;
  void setApertureRiskHeight(int i, double v);
  ZcCmEntityColor apertureRiskColor(int i) const;
  void setApertureRiskColor(int i, const ZcCmColor& color);
  int isApertureRisk(int i) const;
  void setApertureRiskShow(int i, int show);
  int isApertureLine(int i) const;
  void setApertureLine(int i, int line);
  // The work polyline's point at the aperture's parameter.
  ZcGePoint3d apertureInsertPoint(int i) const;

  // Projects the picked point onto the work polyline and adds the aperture
  // when its opening spans no corner and overlaps no other: 1 added, 0 not.
  int addAperture(const ZcGePoint3d& point, const ZcGePoint3d& sidePoint, const double& width,
                  const JustAperture& just, const double& riskLen, const double& riskWidth,
                  const double& riskHeight, const ZcCmColor& riskColor, const ZcCmColor& porchColor,
                  const double& porchLen, const double& porchWidth, const double& porchLineWidth,
                  const double& porchHeight, const int& riskShow, const int& porchShow, const int& line);
  // Slides aperture |index| by the offset; a move that leaves an aperture
  // where it may not stand is not made.
  void MoveAperture(const int& index, const ZcGeVector3d& offset);
  // Removes the apertures whose range holds the point of the work polyline.
  int RemoveAperture(ZcGePoint3d point);

  // --- grips: outline vertices and segment middles (numbered as the
  // outline's own grips), then one grip per aperture ---
  struct KxBuildingGripData {
    int kind = 0;  // 0 vertex, 1 arc middle, 2 aperture, 3 segment middle
    int gripNumber = -1;
    ZcGeVector2d direction{1.0, 0.0};
    CString toolTip;
  };
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& points, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geometryIds) const override;
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;

protected:
  // Grip glyph by kind: vertex and aperture a square, arc middle a circle,
  // segment middle a rectangle along the segment.
  static bool grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* worldDraw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType drawType, ZcGePoint3d* imageGripPoint, double gripSize);
  // The grip record's tooltip text.
  static const wchar_t* grip_toolTipFunc(ZcDbGripData* grip);

public:

  // --- filing ---
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

  // --- drawing ---
  bool worldDraw(ZcGiWorldDraw* draw) override;

  // --- curve protocol on the work polyline ---
  Zcad::ErrorStatus getStartParam(double& param) const override;
  Zcad::ErrorStatus getEndParam(double& param) const override;
  Zcad::ErrorStatus getStartPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getEndPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getPointAtParam(double param, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getParamAtPoint(const ZcGePoint3d& point, double& param) const override;
  Zcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Zcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Zcad::ErrorStatus getDistAtPoint(const ZcGePoint3d& point, double& dist) const override;
  Zcad::ErrorStatus getPointAtDist(double dist, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                      ZcGePoint3d& pointOnCurve, bool extend = false) const override;
  Zcad::ErrorStatus getArea(double& area) const override;
  Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const override;
  Zcad::ErrorStatus getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  // Sets the flag that makes the next explode hand out the band alone.
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  // New buildings of the same settings along the offset middle line or on
  // the pieces of a split; an offset takes every aperture unchanged, a piece
  // those whose parameter lies strictly inside it. 1 (not implemented) when there is
  // nothing to make.
  Zcad::ErrorStatus getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double distance,
                                                    ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curves) const override;
  // What the last drawing drew, handed over once (the band alone after
  // getPlane).
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entities) const override;
  ZcRxObject* clone() const override;
  Zcad::ErrorStatus wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                bool isPrimary = true) const override;
  // The outline linetype's name ("CONTINUOUS" when it does not open); the
  // caller frees it with delete[].
  wchar_t* getLineTypeName() const;
  void setLineTypeFromName(const wchar_t* name);
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;

private:
  friend struct KxDbBuildingInternals;  // the building's own tests

  static constexpr int kCurrentVersion = 7;
  const ZcDbPolyline& otmostkaPolyline() const { return m_otmostkaPolyline; }
  const CStringArray& riskColorTexts() const { return m_riskColorTexts; }
  const CStringArray& porchColorTexts() const { return m_porchColorTexts; }
  const Aperture* apertureAt(int i) const;
  // Appends a record as it is, with its colour texts (copies between
  // buildings).
  void appendApertureRecord(const Aperture& ap, const CString& riskText, const CString& porchText);
  // Copies of this building's apertures whose parameter lies strictly
  // between s and e on its work polyline (or, for a piece over the closing
  // vertex of a closed wall, above s or below e), into target.
  void carryAperturesInto(KxDbBuilding& target, const ZcDbPolyline& work, double s, double e) const;
  void copyAperturesInto(KxDbBuilding& target) const;
  // The range (start, end parameters on the work polyline) the aperture
  // occupies, widened to a wider porch; a range over the closing vertex of a
  // closed wall has start > end. 1 when both were found.
  int GetApertureParam(Aperture aperture, double& startParam, double& endParam) const;
  // 1 when the opening spans no vertex where the wall turns.
  int checkInsertAppertureByAngles(Aperture aperture, double startParam, double endParam) const;
  // 1 when the point lies left of the wall's direction at param (or on it).
  int checkPointPosition(const double& param, const ZcGePoint3d& point) const;
  // Every segment of the source offset by the distance and joined to the
  // next at their (extended) crossing: mitred corners. 1 with one new
  // polyline in `result`.
  int GetOffsetHousePolyline(ZcDbPolyline* source, double distance, ZcDbVoidPtrArray& result) const;
  Aperture* apertureRef(int i);
  const Aperture* apertureRef(int i) const;
  void rebuildColorTexts();
  Zcad::ErrorStatus writeRecord(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus readAfterVersion(ZcDbDwgFiler* filer, int version);
  int chekAppertureInsert(Aperture aperture) const;
  int TestAppertureAfterMove();
  // 1 when the current view looks straight down (the view direction is +Z).
  int kxobIsPlanView() const;
  void Draw2d(ZcGiWorldDraw* draw);
  void Draw3d(ZcGiWorldDraw* draw);
  // The blind-area line: the outline offset out (type 0) or in by half the
  // plan band plus the width, in the blind-area colour (not the argument's).
  void DrawOtmostka(ZcGiWorldDraw* draw, TypeOtmostka type, ZcCmColor color, double width);
  void DrawApperture(ZcGiWorldDraw* draw, ZcCmColor background, int in3d);
  // The cut-out of an aperture: a rectangle across the band in the
  // aperture's own frame; on an arc segment five points along the arc with
  // the arc's bulge.
  void calcShellPoints(Aperture aperture, ZcGePoint3dArray& points);
  void calcShellPoints(Aperture aperture, ZcGePoint3dArray& points, double& bulge);
  // 1 with the four corners of the gap where the porch crosses the
  // blind-area line exactly twice, else 0.
  int checkOtmostkaPorch(Aperture aperture, ZcDbPolyline* porch, ZcGePoint3dArray& points);
  void DrawShellIntersect(ZcGiWorldDraw* draw, ZcCmEntityColor color, ZcGePoint3dArray& points);
  void DrawRoof(ZcGiWorldDraw* draw);
  void keepDrawn(const ZcDbEntity& drawn);
  // Deletes what the list owns and empties it.
  template <class T>
  static void deleteAll(ZcArray<T*>& owned) {
    for (int i = 0; i < owned.length(); ++i) delete owned[i];
    owned.setLogicalLength(0);
  }
  KxDbBuilding* newLike(const ZcDbCurve& outline) const;
  Zcad::ErrorStatus splitInto(ZcDbVoidPtrArray& pieces, ZcDbVoidPtrArray& curves) const;
  void dragGrips(const std::vector<int>& numbers, const ZcGeVector3d& offset);

  CArray<Aperture> m_apertures;
  CStringArray m_riskColorTexts;
  CStringArray m_porchColorTexts;
  ZcDbPolyline m_polyline;
  int m_justLine = kJustRight;
  int m_typeBuilding = kTypeContinuous;
  double m_houseWidth = 0.7;
  double m_houseElevation = 0.0;
  ZcCmColor m_houseColor;
  int m_reservedInt = 0;
  // Owned: deleted when the list is refilled and with the building.
  ZcArray<ZcDbPolyline*> m_porchOutlines;
  ZcDbPolyline m_otmostkaPolyline;
  int m_showOtmostka = 0;
  ZcCmColor m_otmostkaColor;
  double m_otmostkaWidth = 1.0;
  int m_otmostkaType = kOtmostkaMinus;
  int m_vis3d = 1;
  double m_floorHeight = 3.0;
  int m_floorNum = 2;
  int m_drawRoof = 1;
  ZcCmColor m_roofColor;
  int m_markerCounter = 0;
  ZcDbObjectId m_buildingLineTypeId;
  // Owned: deleted when the list is refilled and with the building.
  mutable ZcArray<ZcDbEntity*> m_drawnEntities;
  mutable int m_explodeLastOnly = 0;
  mutable ZcArray<KxBuildingGripData*> m_gripData;
};

// KxDbSwitch: a railway switch (turnout) in plan: a centre point with four
// branch vectors, the switch's identification texts, its rail type and the
// settings of its symbol.
//
// Branches (indices A, B, C, D): A runs from the front end to the centre,
// so the front end is position - A; B, C and D run from the centre to the
// other ends at position + B, + C, + D. A zero vector is an absent branch.
// angleA and directionA..D are polar angles in [0, 2 pi); angleB..D are
// relative: polar angle of A minus polar angle of the branch.
//
// Drawing (KxDbSwitchDraw.cpp): axes, offset lines, a hatched wedge, a
// marker flag, a centre mark, a switch-point tick, the number text, join
// lines and an insulating-joint symbol, each switched by its flag; marker,
// centre mark, tick length and text height scale with the drawing's output
// scale.
//
// DWG fields after the entity's: UInt32 version (6), then the fields in the
// order of the members below; older versions (1 to 5) carry a prefix of
// them, and what a version does not carry keeps its value. No DXF fields of
// its own.
#pragma once

#include <cstdint>

#include <db/CmColor.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>
#include <primitives/KxDbEntity.h>
#include <rx/ZcArray.h>

class KxDbSwitch : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSwitch);

  static const std::uint32_t kCurrentVersionNumber;

  static const int A;
  static const int B;
  static const int C;
  static const int D;

  // Kinds stored as int32; 1 enables the hand, 4 makes the frog mark 2/N.
  enum SwitchType : int { kSwitchUnknown = 0, kSwitchOrdinary = 1, kSwitchDouble = 4 };
  // Stored, filed and handed on only.
  enum TransferType : int { kTransferNone = 0 };
  enum SwitchSide : int { kSideUnknown = 0, kSideLeft = 1, kSideRight = 2 };
  enum RailType : int { kRailNone = 0, kRailR43 = 1, kRailR50 = 2, kRailR65 = 3, kRailR75 = 4 };

  explicit KxDbSwitch(const ZcGePoint3d& position = ZcGePoint3d(0.0, 0.0, 0.0), int transit = 1);
  KxDbSwitch(const KxDbSwitch& other);
  KxDbSwitch& operator=(const KxDbSwitch& other);
  ~KxDbSwitch() override;

  void set(const ZcGePoint3d& position, SwitchType kind, TransferType transfer);

  SwitchType switchType() const;
  void setSwitchType(SwitchType kind);
  TransferType transferType() const;
  void setTransferType(TransferType kind);
  ZcGePoint3d position() const;
  void setPosition(const ZcGePoint3d& position);
  ZcGeVector3d normal() const;
  void setNormal(const ZcGeVector3d& normal);
  CString number() const;
  void setNumber(const CString& text);
  CString name() const;
  void setName(const CString& text);
  CString description() const;
  void setDescription(const CString& text);
  CString railStation() const;
  void setRailStation(const CString& text);
  double isTransit() const;
  void setTransit(int transit);
  double markerRadius() const;
  void setMarkerRadius(double value);
  double markerHeight() const;
  void setMarkerHeight(double value);
  double markerDistance() const;
  void setMarkerDistance(double value);
  int showMarker() const;
  void setShowMarker(int flag);
  int showHatch() const;
  void setShowHatch(int flag);
  CString hatchPattern() const;
  void setHatchPattern(const CString& pattern);
  int showCenterLine() const;
  void setShowCenterLine(int flag);
  double centerLineLength() const;
  void setCenterLineLength(double value);
  int joinEnds() const;
  void setJoinEnds(int flag);
  int offsetLines() const;
  void setOffsetLines(int flag);
  double offsetDistance() const;
  void setOffsetDistance(double value);
  int showOstrjakLine() const;
  void setShowOstrjakLine(int flag);
  int sideOstrjakLine() const;
  void setSideOstrjakLine(int flag);
  int showNumberText() const;
  void setShowNumberText(int flag);
  double numberTextHeight() const;
  void setNumberTextHeight(double value);
  CString numberTextStyle() const;
  void setNumberTextStyle(const CString& style);
  double numberTextOffset() const;
  void setNumberTextOffset(double value);
  double ostrjakDistance() const;
  void setOstrjakDistance(double value);
  int showIzostyk() const;
  void setShowIzostyk(int flag);
  double izostykDistance() const;
  void setIzostykDistance(double value);
  ZcCmColor izostykColor() const;
  void setIzostykColor(const ZcCmColor& color);
  RailType railType() const;
  void setRailType(RailType type);
  CString projectNumber() const;
  void setProjectNumber(const CString& text);

  // --- branches ---
  double lengthA() const;
  double lengthB() const;
  double lengthC() const;
  double lengthD() const;
  // Polar angle of A.
  double angleA() const;
  // Polar angle of A minus that of the branch (not normalised).
  double angleB() const;
  double angleC() const;
  double angleD() const;
  double directionA() const;
  double directionB() const;
  double directionC() const;
  double directionD() const;
  double baseAngle() const;
  // The branch normalised and scaled; a zero branch stays zero.
  void setLengthA(double length);
  void setLengthB(double length);
  void setLengthC(double length);
  void setLengthD(double length);
  // A turned to the polar angle.
  void setAngleA(double angle);
  // The branch turned to the polar angle angleA() - angle.
  void setAngleB(double angle);
  void setAngleC(double angle);
  void setAngleD(double angle);
  // A turned to the polar angle and B, C, D turned along.
  void setBaseAngle(double angle);

  // --- derived values ---
  // The frog mark N of 1/N (2/N for switch kind 4).
  long mark() const;
  CString markString() const;
  // Left or right for switch kind 1 (C on which side of B); unknown otherwise.
  SwitchSide side() const;
  static CString railTypeName(RailType type);

  // --- added protocol: a point and one line per non-zero branch ---
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;

  // --- host protocol ---
  ZcRxObject* clone() const override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  void list() const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  // End snap: the four branch ends (absent B..D skipped); node: the position.
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;

private:
  // The vector of a branch (A..D); the zero vector for another index or a
  // branch missing from a short filed array.
  ZcGeVector2d branch(int index) const;
  // Grows a short array to the index.
  void setBranch(int index, const ZcGeVector2d& vector);
  void copyFields(const KxDbSwitch& other);
  void turnBranch(int index, double polarAngle);

  std::int32_t m_switchType;
  std::int32_t m_transferType;
  ZcGePoint3d m_position;
  ZcGeVector3d m_normal;
  CString m_number;
  CString m_name;
  CString m_description;
  CString m_station;
  std::int32_t m_transit;
  ZcArray<ZcGeVector2d> m_branches;
  double m_markerRadius;
  double m_markerHeight;
  std::int32_t m_showMarker;
  double m_markerDistance;
  std::int32_t m_showHatch;
  CString m_hatchPattern;
  std::int32_t m_showCenterLine;
  double m_centerLineLength;
  std::int32_t m_joinEnds;
  std::int32_t m_offsetLines;
  double m_offsetDistance;
  std::int32_t m_showOstrjakLine;
  std::int32_t m_sideOstrjakLine;
  std::int32_t m_showNumberText;
  double m_numberTextHeight;
  CString m_numberTextStyle;
  double m_numberTextOffset;
  double m_ostrjakDistance;
  std::int32_t m_showIzostyk;
  double m_izostykDistance;
  ZcCmColor m_izostykColor;
  std::int32_t m_railType;
  CString m_projectNumber;
};

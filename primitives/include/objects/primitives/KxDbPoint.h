// KxDbPoint: the survey point. A surveyed location (the marker) with a
// number, an elevation, a description, a name and three free codes; it draws
// a small marker at the location and a block of up to four texts beside it,
// optionally joined to the marker by a leader line with a filled arrowhead.
//
// The host's generic edits (transformBy, grips) move and turn only the texts;
// the marker moves only through SetMarkerPosition, move and scale.
//
// Marker kind: the low 16 bits hold the shape value (0 dot, 1 nothing,
// 2 plus, 4 cross, 8 tick, 16 plus in a circle); bit 16 an extra circle,
// bit 17 an extra square, bit 18 fills the extra circle. Marker flags: bit 0
// the size is absolute (else percent of the view height), bit 1 a view flag
// that is only kept, bit 2 the marker turns with the text rotation. Text
// flags: bits 0..3 show number, elevation, description, name; bit 16 the
// leader.
//
// DWG fields after the entity's: UInt32 version (4) and the fields in
// declared order (colours by their own filing, local precision as Int8).
// DXF: subclass "KxDbPoint", 70 version, then the fields as fixed groups.
#pragma once

#include <cstdint>

#include <db/CmColor.h>
#include <ge/Point3d.h>
#include <ge/Scale.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>
#include <primitives/KxDbEntity.h>

class ZcGiWorldDraw;

class KxDbPoint : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbPoint);

  static const std::uint32_t kCurrentVersionNumber;

  KxDbPoint();
  ~KxDbPoint() override;

  // --- marker ---
  ZcGePoint3d GetMarkerPosition() const;
  // While the text-follows-marker flag is set (a new or freshly read point),
  // the text position goes to the point too and the flag clears.
  void SetMarkerPosition(const ZcGePoint3d& position);
  double GetMarkerSize() const;
  void SetMarkerSize(double size);  // below 0.01: ignored
  int GetMarkerSizeFlag() const;
  void SetMarkerSizeFlag(int on);
  int GetMarkerViewFlag() const;
  void SetMarkerViewFlag(int on);
  int GetMarkerAngleByDesc() const;
  void SetMarkerAngleByDesc(int on);
  // Codes 0..5 (0 dot, 1 none, 2 plus, 3 cross, 4 tick, 5 plus in a circle);
  // any other code stores the dot. The extra bits stay.
  int GetMarkerType() const;
  void SetMarkerType(int code);
  int GetMarkerCircle() const;
  void SetMarkerCircle(int on);
  int GetMarkerSquare() const;
  void SetMarkerSquare(int on);
  int GetMarkerFill() const;
  void SetMarkerFill(int on);

  // --- texts ---
  ZcGePoint3d GetDescPosition() const;
  void SetDescPosition(const ZcGePoint3d& position);
  double GetDescTextRotate() const;
  void SetDescTextRotate(double rotation);
  double GetDescHeight() const;
  void SetDescHeight(double height);  // not above 0: ignored
  CString GetDescStyle() const;
  // Accepted only when the working drawing holds a text style of that name.
  void SetDescStyle(const CString& name);
  long GetDescNumber() const;
  void SetDescNumber(long number);
  double GetDescElevation() const;      // -1e20: no elevation
  void SetDescElevation(double elevation);
  CString GetDescText() const;
  void SetDescText(const CString& text);  // keeps the first 255 characters
  CString GetName() const;
  void SetName(const CString& name);
  CString GetCode1() const;
  CString GetCode2() const;
  CString GetCode3() const;
  void SetCode1(const CString& code);
  void SetCode2(const CString& code);
  void SetCode3(const CString& code);

  int GetDescVisibleNumber() const;
  int GetDescVisibleElevation() const;
  int GetDescVisibleText() const;
  int GetDescVisibleName() const;
  int GetLeaderVisible() const;
  void SetDescVisibleNumber(int on);
  void SetDescVisibleElevation(int on);
  void SetDescVisibleText(int on);
  void SetDescVisibleName(int on);
  void SetLeaderVisible(int on);

  ZcCmColor GetDescColorNumber() const;
  ZcCmColor GetDescColorElevation() const;
  ZcCmColor GetDescColorText() const;
  ZcCmColor GetDescColorName() const;
  void SetDescColorNumber(ZcCmColor& color);
  void SetDescColorElevation(ZcCmColor& color);
  void SetDescColorText(ZcCmColor& color);
  void SetDescColorName(ZcCmColor& color);

  ZcGeVector3d GetNormal() const;
  void SetNormal(const ZcGeVector3d& normal);
  // Decimals of the shown elevation; negative: the drawing's LUPREC.
  signed char localPrecison() const;
  void setLocalPrecison(signed char precision);

  // --- own edits (these move the marker) ---
  void move(const ZcGeVector3d& offset);
  void move(const ZcGePoint3d& markerTo);
  // Marker and text positions scaled about base per axis; a set elevation
  // about base.z with the z factor.
  void scale(const ZcGePoint3d& base, const ZcGeScale3d& factors);
  // transformBy with the rotation, then the angle added to the text rotation.
  void rotateBy(double& angle, const ZcGePoint3d& base, const ZcGeVector3d& axis);

  // --- added protocol ---
  CString typeString() const override;
  KxSt::EntityType entityType() const override;
  ZcGePoint3d tableDataFieldPosition() const override;
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;

  // --- host protocol ---
  ZcRxObject* clone() const override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  void list() const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;

private:
  // The ends of the leader from the marker to the text frame, as drawn
  // (both the marker and the text position when no text is shown); false
  // when the frame clipping gives no piece.
  bool leaderEnds(ZcGePoint3d& start, ZcGePoint3d& end) const;
  void drawMarker(ZcGiWorldDraw* mode) const;
  void drawTexts(ZcGiWorldDraw* mode) const;
  double effectiveMarkerSize() const;
  int shownTextCount() const;
  int elevationPrecision() const;
  // The four candidate strings: number, elevation, description, name.
  void candidateStrings(CString out[4]) const;
  void setBit(std::uint32_t& word, std::uint32_t bit, int on);

  ZcGePoint3d m_markerPosition;
  std::uint32_t m_markerKind;
  double m_markerSize;
  std::uint32_t m_markerFlags;
  ZcGePoint3d m_textPosition;
  std::uint32_t m_textFlags;
  double m_textRotation;
  std::int32_t m_number;
  ZcCmColor m_numberColor;
  double m_elevation;
  ZcCmColor m_elevationColor;
  CString m_description;
  ZcCmColor m_descriptionColor;
  CString m_name;
  ZcCmColor m_nameColor;
  CString m_styleName;
  double m_textHeight;
  ZcGeVector3d m_normal;
  CString m_code1;
  CString m_code2;
  CString m_code3;
  int m_textFollowsMarker;
  signed char m_localPrecision;
};

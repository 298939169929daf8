// KxDbLeader: a callout. A leader polyline whose first vertex carries an
// optional end mark (arrow or dot) and whose last vertex carries a callout:
// a circle or a straight shelf with one text or an upper and a lower text.
// It also keeps named tags (name/value pairs) for the modules that make
// callouts; they are filed and copied, never drawn.
//
// The callout follows the current UCS at drawing time: its direction is the
// UCS X angle plus the rotation, and the automatic side (flip) is worked out
// in UCS. Drawing refreshes a working copy of the polyline (at the leader's
// elevation) and the circle centre offered to object snaps.
//
// DWG fields after the entity's: UInt16 version (2), the polyline's own
// fields, Boolean near to circle, Int32 end mark, Double line width, Double
// text height, Int32 layout, Double rotation, String upper and lower texts,
// Boolean flip, String text style, Double elevation, the two text colours,
// Int32 tag count and the tags (name, value). DXF: subclass "KxDbLeader" and
// 70 version only.
#pragma once

#include <cstdint>
#include <vector>

#include <db/CmColor.h>
#include <dbent/Polyline.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <primitives/KxDbEntity.h>

class ZcDbMText;
class ZcGiWorldDraw;

class KxDbLeader : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbLeader);

  static const std::uint16_t kCurrentVersionNumber;

  enum Type { kCircleTwoTxt = 0, kCircleOneTxt = 1, kLineTwoTxt = 2, kLineOneTxt = 3 };
  enum Marker { kIsNull = 0, kIsArrow = 1, kIsCircle = 2 };

  KxDbLeader();
  ~KxDbLeader() override;

  // Copies the polyline (its first vertex is the pointed-at place, its last
  // carries the callout).
  void setPolyLine(ZcDbPolyline* polyline);

  Type type() const;
  void setType(Type layout);
  Marker typeArrow() const;
  void setTypeArrow(Marker mark);
  int isFlip() const;
  void setFlip(int on);
  int isNearToCircle() const;
  void setNearToCircle(int on);
  double widthLine() const;
  void setWidthLine(double width);  // negative: ignored
  double txtHeight() const;
  void setTxtHeight(double height);  // not above 0: ignored
  double rotate() const;
  void setRotate(double rotation);
  double elevation() const;
  void setElevation(double elevation);
  CString upString() const;
  void setUpString(const CString& text);
  CString downString() const;
  void setDownString(const CString& text);
  ZcCmColor colorUpStr() const;
  void setColorUpStr(ZcCmColor color);
  ZcCmColor colorDownStr() const;
  void setColorDownStr(ZcCmColor color);
  CString txtStyleName() const;
  void setTxtStyleName(const CString& name);  // stored unchecked

  // --- tags (names compared exactly) ---
  // 0 when the name exists; else appends and returns 1.
  int addTag(const CString& name, const CString& value);
  int removeTag(const CString& name);
  int setValueTag(const CString& name, const CString& value);
  int valueTag(const CString& name, CString& value) const;
  int numTags() const;
  // 0 when the index is out of range.
  int tagAt(int index, CString& name, CString& value) const;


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
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;
  // Named with the overrides, answering the entity's defaults ("KxDbEntity",
  // no kind, no table position).
  CString typeString() const override;
  KxSt::EntityType entityType() const override;
  ZcGePoint3d tableDataFieldPosition() const override;

private:
  // --- drawing steps ---
  // The layout of the current type (what worldDraw draws before the line).
  void DrawTxtPart(ZcGiWorldDraw* mode);
  double GetScale() const { return 1.0; }
  // The named text style of the working drawing; "Standard" (and the name
  // reset to it) when there is no drawing, no such style or a shape file.
  ZcDbObjectId GetIdTxtStyle();
  double GetObq();
  static ZcGePoint3d getInUcs(const ZcGePoint3d& point);
  static ZcGePoint3d getInUcs(const ZcGePoint2d& point);
  static ZcGePoint3d getInWcs(const ZcGePoint3d& point);
  static ZcGePoint3d getInWcs(const ZcGePoint2d& point);

  // The frame of a callout, worked out in UCS.
  struct Frame {
    double angle = 0.0;      // UCS angle A, radians
    ZcGeVector3d zAxis;      // UCS Z in world
    bool sameZ = true;       // world and UCS Z point the same way
    bool reversed = false;   // the automatic side turned d round
    ZcGeVector3d d;          // callout direction (UCS)
    ZcGePoint3d last;        // L (UCS)
    ZcGePoint3d beforeLast;  // Q (UCS)
  };
  bool makeFrame(Frame& frame) const;
  void DrawLine(ZcGiWorldDraw* mode);
  void DrawC_O_T(ZcGiWorldDraw* mode, const Frame& frame);
  void DrawC_T_T(ZcGiWorldDraw* mode, const Frame& frame);
  void DrawL_O_T(ZcGiWorldDraw* mode, const Frame& frame);
  void DrawL_T_T(ZcGiWorldDraw* mode, const Frame& frame);
  void DrawTexts(ZcGiWorldDraw* mode, const ZcGePoint3d& at, const ZcGeVector3d& normal);
  // The single-line upper text of the one-text layouts.
  void drawSingleText(ZcGiWorldDraw* mode, const Frame& frame, const ZcGePoint3d& centre, bool circle);
  // The circle (and its centre for snaps) at O (UCS).
  void drawCircle(ZcGiWorldDraw* mode, const ZcGePoint3d& centre, double radius, bool widthAsConstant);
  void drawPolyline(ZcGiWorldDraw* mode, const ZcDbPolyline& polyline);
  void setEntityTraits(ZcGiWorldDraw* mode) const;

  int m_flip;
  int m_nearToCircle;
  int m_endMark;
  double m_lineWidth;
  double m_textHeight;
  double m_rotation;
  double m_elevation;
  int m_type;
  CString m_upText;
  CString m_downText;
  CString m_styleName;
  ZcCmColor m_upColor;
  ZcCmColor m_downColor;
  std::vector<CString> m_tagNames;
  std::vector<CString> m_tagValues;
  ZcDbPolyline m_workPolyline;
  ZcDbPolyline m_polyline;
  ZcGePoint3d m_circleCenter;
};

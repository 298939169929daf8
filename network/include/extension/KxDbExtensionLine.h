// KxDbExtensionLine: a leader from a base point to a cross point, continued
// by a shelf as long as the longer of its two texts (one above the shelf,
// one below). The shelf is horizontal or vertical in the current UCS
// (automatic inclination), or keeps a direction of its own set by a grip.
// In the texts "$" draws as a diameter sign and "@" as a degree sign. The
// stationing of a net makes these leaders at its ends, joints and turns.
//
// Record after the host entity's: Int16 version (2), String template (from
// version 2), Point3d base and cross point, Boolean automatic inclination,
// Vector3d X and Y axis (only without automatic inclination), Boolean
// vertical, String text style, Double text height and space height, String
// first and second text, Int16 drag status, Boolean dragging. A version
// above 2 fails with eMakeMeProxy. DXF: 100 "KxDbExtensionLine", 70 version, 10 base, 10 cross, 290
// automatic inclination, (10 X axis, 10 Y axis), 290 vertical, 1 style, 40
// heights, 1 texts, 70 drag status, 290 dragging; read back in that order
// whatever the group codes. Fields are read as they come: a record cut short
// keeps what was read.
#pragma once

#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>
#include <primitives/KxDbEntity.h>

#include <cstdint>

class ZcGiTextStyle;

class KxDbExtensionLine : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbExtensionLine);

  static constexpr std::int16_t kCurrentVersionNumber = 2;

  KxDbExtensionLine();
  // The axes become the current UCS axes; an empty style is "Standard".
  KxDbExtensionLine(const ZcGePoint3d& base, const ZcGePoint3d& cross, const wchar_t* firstText,
                    const wchar_t* secondText, bool vertical, const wchar_t* textStyle, bool autoInclination,
                    double textHeight, double spaceHeight);
  ~KxDbExtensionLine() override;

  ZcGePoint3d GetBasePoint() const;
  // Moves the cross point by the same displacement.
  void SetBasePoint(const ZcGePoint3d& point);
  ZcGePoint3d GetCrossPoint() const;
  void SetCrossPoint(const ZcGePoint3d& point);
  CString GetFirstText() const;
  void SetFirstText(const CString& text);
  CString GetSecondText() const;
  void SetSecondText(const CString& text);
  CString GetTextStyle() const;
  void SetTextStyle(const CString& name);
  // The stored height, or the style's own when the stored one is 0.
  double GetTextHeight() const;
  void SetTextHeight(double height);
  double GetSpaceHeight() const;
  void SetSpaceHeight(double height);
  bool GetAutoInclination() const;
  void SetAutoInclination(bool on);
  bool GetVertical() const;
  void SetVertical(bool vertical);
  CString getTemplate() const { return m_strTemplate; }
  void setTemplate(const CString& text) { m_strTemplate = text; }

  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  using ZcDbEntity::getGripPoints;
  using ZcDbEntity::moveGripPointsAt;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  // The two points only; the axes stay.
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  void dragStatus(const ZcDb::DragStat status) override;

protected:
  // The end of the shelf; false when the line draws none.
  bool getSecondPoint(ZcGePoint3d& point) const;

private:
  // The measured width of a text: pieces between "$" and "@" (blanks at
  // their ends counted), each sign h + c, c after every piece but the last.
  virtual double GetTextWidth(const CString& text, double h, double c, const ZcGiTextStyle& style) const;
  // Draws a text from `position` along `direction`: its pieces as host
  // text, "$" as a diameter sign and "@" as a degree sign.
  virtual void DrawTextW(ZcGiWorldDraw* draw, const CString& text, double h, double c, const ZcGeVector3d& direction,
                         const ZcGeVector3d& normal, const ZcGePoint3d& position, const ZcGiTextStyle& style) const;

  ZcGePoint3d m_basePoint;
  ZcGePoint3d m_crossPoint;
  bool m_bAutoInclination = false;
  bool m_bAxesCaptured = false;
  ZcGeVector3d m_xAxis{1.0, 0.0, 0.0};
  ZcGeVector3d m_yAxis{0.0, 1.0, 0.0};
  CString m_strTextStyle = L"Standard";
  double m_dTextHeight = 2.0;
  double m_dSpaceHeight = 1.0;
  CString m_strFirstText;
  CString m_strSecondText;
  bool m_bVertical = false;
  std::int32_t m_nDragStatus = 1;
  bool m_bDragging = false;
  CString m_strTemplate;
};

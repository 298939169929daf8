// KxDbPolylineParam: the legacy 2D rule-driven polyline, a host lightweight
// polyline with a rule reference, drawn by its rule. Drawings of earlier
// releases hold it; every drawing load converts it into a topographic
// polyline, but it is read, written, listed, drawn and exploded for as long
// as a drawing holds it.
//
// DWG, after the host polyline's fields: UInt16 version (5), hard pointer
// rule id, UInt8 graph view, Int32 flags (1 when the cached rule's view
// asks for a width), then (bit 0) Double user width and Int8
// justification. Versions 1 to 3 hold rule and view only; 0 nothing;
// above 5: 301.
// DXF, after the host polyline's groups: 100 "KxDbPolylineParam", 70
// version; when the cache knows the rule 330 rule, 2 rule name, 170 view,
// and when its view asks for a width 140 width, 280 justification. The
// reader takes a missing 330 as no rule, and appends vertices 10 (with
// bulges 42) to the polyline's.
#pragma once

#include <dbent/Polyline.h>
#include <ge/GeArrays.h>

#include <cstdint>

class ZcGeCompositeCurve3d;

class KxDbPolylineParam : public ZcDbPolyline {
public:
  ZCRX_DECLARE_MEMBERS(KxDbPolylineParam);

  static const std::uint16_t kCurrentVersionNumber;
  // An int underneath: a stored justification above 3 is kept as read.
  enum Justify : int { kDefault = 0, kLeft = 1, kCentre = 2, kRight = 3 };

  KxDbPolylineParam();
  ~KxDbPolylineParam() override;

  // Stored as given; the line type is not touched.
  void setRuleId(const ZcDbObjectId& ruleId) { m_ruleId = ruleId; }
  ZcDbObjectId getRuleId() const { return m_ruleId; }
  void setUserWidth(double width);
  double getUserWidth() const { return m_userWidth; }
  void setGraphView(int view) { m_graphView = static_cast<std::uint8_t>(view); }
  int getGraphView() const { return m_graphView; }
  // eInvalidInput above 3.
  Zcad::ErrorStatus setJustification(Justify justification);
  Justify getJustification() const { return static_cast<Justify>(m_justification); }

  // Every vertex at the elevation with its bulge; a closed polyline repeats
  // its first point, an open one drops its last bulge.
  void GetData(ZcGePoint3dArray& points, ZcGeDoubleArray& bulges) const;
  // The polyline's segments in world coordinates; eInvalidInput with fewer
  // than 2 vertices.
  Zcad::ErrorStatus GetData(ZcGeCompositeCurve3d& chain) const;

  ZcRxObject* clone() const override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  void list() const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;

private:
  // The drawing by the rule (1), or 0 when the plain polyline is drawn.
  int DrawAuto(ZcGiWorldDraw* mode) const;
  int drawByRule(ZcGiWorldDraw* mode, ZcDbDatabase* db) const;
  bool viewAsksWidth() const;
  ZcDbObjectId m_ruleId;
  std::uint8_t m_graphView = 1;
  double m_userWidth = 0.0;
  std::uint8_t m_justification = 0;
};

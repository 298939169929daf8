// KxDbShaft: the well vertex (manhole) of a net, a connector drawn as a
// circle in plan and a cylinder from its bottom to its top in 3D. It keeps a
// tray elevation (used only when defined), an axis direction that turns the
// rectangular symbols of its kinds, ring texts, and real and drawn sizes.
// The pipes end at its rim, so the net starts a new part at a well. Base of
// the storm water inlet, rain tray inlet and structure kinds (and of the
// chamber, hydrant and water seal).
//
// Record (after the connector's): Int16 version (1), Boolean tray defined,
// Double tray (only when defined), Vector2d axis, Double drawn diameter,
// Double drawn chamber A and B, String ring material and type, Double
// diameter, Double chamber A and B. A net stored before version 6 holds no
// version (version 0, same fields). Any other version reads no shaft field.
// Past the connector part, reading and writing answer eOk.
#pragma once

#include "KxDbConnector.h"

#include <ge/Vector2d.h>

class KxDbShaft : public KxDbConnector {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 1;

  explicit KxDbShaft(KxDbNet* net);
  ~KxDbShaft() override;

  int copyFrom(KxDbVertex* other) override;
  int copyDrawingParam(KxDbVertex* other) override;
  int worldDraw(ZcGiWorldDraw* draw) override;
  int draw2d(ZcGiWorldDraw* draw) const override;
  int draw3d(ZcGiWorldDraw* draw) const override;
  // Within the output scale times the drawn diameter of the plan point.
  int isPointInside(ZcGePoint2d point) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  // The diameter grip (kind 2, the vertex id as owner), then the inscription
  // grip.
  int getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions,
                    ZcArray<int>* kinds, ZcArray<int>* ownerIds) const override;
  int moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) override;
  // The highest of the adjoining segment ends and the design ground.
  double zTop() const override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  int isBreakEntity() const override;
  TypeVertexNumber typeVertexNumber() const override;
  using KxDbVertex::zBottom;
  // The lowest of the adjoining segment ends (0 with neither), lowered to
  // the tray when that is defined and lower.
  virtual double zBottom() const;

  int shaftNumber() const { return m_nShaftNumber; }
  void setShaftNumber(int n) { assertWriteEnabled(); m_nShaftNumber = n; }
  ZcGeVector2d vectorAxis() const { return m_vecAxis; }
  void setVectorAxis(const ZcGeVector2d& v) { assertWriteEnabled(); m_vecAxis = v; }
  CString typeRing() const { return m_strTypeRing; }
  void setTypeRing(const CString& s) { assertWriteEnabled(); m_strTypeRing = s; }
  CString materialRing() const { return m_strMaterialRing; }
  void setMaterialRing(const CString& s) { assertWriteEnabled(); m_strMaterialRing = s; }
  void getChamberSize(double& a, double& b) const {
    a = m_dChamberA;
    b = m_dChamberB;
  }
  // Ignored unless both sides are positive.
  void setChamberSize(double a, double b);
  void getDrawChamberSize(double& a, double& b) const {
    a = m_dDrawChamberA;
    b = m_dDrawChamberB;
  }
  // Ignored for a negative side; the inscription moves out by half the
  // growth of the larger side.
  void setDrawChamberSize(double a, double b);
  double shaftDiameter() const { return m_dDiameter; }
  // Ignored when negative.
  void setShaftDiameter(double d);
  double drawShaftDiameter() const { return m_dDrawDiameter; }
  // Ignored when negative; the inscription moves out by half the change.
  void setDrawShaftDiameter(double d);
  int isZLotkaDefined() const { return m_bZLotkaDefined; }
  void setZLotka(double z);
  void undefineZLotka(int flag) {
    assertWriteEnabled();
    m_bZLotkaDefined = flag;
  }
  // The well's bottom (zBottom), the tray when that is lower.
  double zLotka() const { return zBottom(); }
  int versionKxDbShaft() const { return m_nShaftVersion; }

protected:
  // The plan point moved by the node scheme's offset when the scheme is
  // defined (and, with `shown`, shown by the net).
  ZcGePoint2d symbolCentre(bool shown) const;
  // Lengthens the inscription vector along itself (a zero vector stays).
  void growInscription(double by);
  // Output scale x the net's linetype scale x its well line width.
  double lineWidth() const;
  // The well's record with the given axis in place of the stored one.
  Zcad::ErrorStatus dwgOutShaftFields(ZcDbDwgFiler* filer, const ZcGeVector2d& axis) const;
  // Stores the axis without asking for write access (filing fixes it).
  void keepVectorAxis(const ZcGeVector2d& v) { m_vecAxis = v; }

private:
  double m_dZLotka = 0.0;
  int m_bZLotkaDefined = 0;
  ZcGeVector2d m_vecAxis{0.0, 0.0};
  CString m_strMaterialRing;
  CString m_strTypeRing;
  double m_dDiameter = 1.0;
  double m_dDrawDiameter = 1.0;
  double m_dChamberA = 2.0;
  double m_dChamberB = 2.0;
  double m_dDrawChamberA = 2.0;
  double m_dDrawChamberB = 1.0;
  int m_nShaftNumber = 0;
  std::int16_t m_nShaftVersion = kCurrentVersionNumber;
};

// KxDbLight: a street or park light on a lighting net, a pole with up to
// four arms carrying lamps. Its plan sign depends on the light type (0-8:
// four-, two- and one-armed day lights, the park light, and the night
// versions with shades) and is scaled by its own scale; the 3D model is a
// pole with arms at the hanger height.
//
// Record (before the connector's): Int16 version (2), Int32 type, Double
// rotation, Double scale, Double hanger height, Double bracket size, Double
// scale again (the second wins). A net stored before version 6 holds no
// version (version 0, same fields). Any other version keeps the light's
// fields and reads the connector's record.
#pragma once

#include "KxDbConnector.h"

class KxDbLight : public KxDbConnector {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 2;

  explicit KxDbLight(KxDbNet* net);
  ~KxDbLight() override;

  int copyFrom(KxDbVertex* other) override;
  int copyDrawingParam(KxDbVertex* other) override;
  int draw2d(ZcGiWorldDraw* draw) const override;
  int draw3d(ZcGiWorldDraw* draw) const override;
  // The vertex's own test, unchanged.
  int getIntersectPoint(ZcGePoint2d from, ZcGePoint2d to, double bulge, ZcArray<ZcGePoint2d>& points) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  // The rotation grip (type 5) 2.5 from the light, then the inscription grip.
  int getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions,
                    ZcArray<int>* kinds, ZcArray<int>* ownerIds) const override;
  int moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) override;
  // The number format with every "%d" removed.
  CString textInscription() override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  int isBreakEntity() const override;
  // Light type + 4 (3 for an unset type).
  TypeVertexNumber typeVertexNumber() const override;

  int typeLight() const { return m_nTypeLight; }
  void setTypeLight(int type) { assertWriteEnabled(); m_nTypeLight = type; }
  double angleRotation() const { return m_dAngleRotation; }
  void setAngleRotation(double angle) { assertWriteEnabled(); m_dAngleRotation = angle; }
  double scale() const { return m_dScale; }
  void setScale(double s) { assertWriteEnabled(); m_dScale = s; }
  int isIntersected() const { return m_bIntersected; }
  void setIntersected(int on) { assertWriteEnabled(); m_bIntersected = on; }
  double hangerHeight() const { return m_dHangerHeight; }
  void setHangerHeight(double h) { assertWriteEnabled(); m_dHangerHeight = h; }
  double bracketSize() const { return m_dBracketSize; }
  int setBracketSize(double b) {
    assertWriteEnabled();
    m_dBracketSize = b;
    return 1;
  }
  int versionKxDbLight() const { return m_nVersion; }

private:
  int m_nTypeLight = -1;
  double m_dAngleRotation = 0.0;
  double m_dScale = 1.0;
  int m_bIntersected = 1;
  double m_dHangerHeight = 5.0;
  double m_dBracketSize = 1.0;
  std::int16_t m_nVersion = kCurrentVersionNumber;
};

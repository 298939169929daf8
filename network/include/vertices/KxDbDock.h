// KxDbDock: a support of a pipe trestle on a net, a column with a wider
// head slab, sliding (stay type 1) or fixed (any other). It keeps its
// height (written to the net's elevation at the vertex), its real and drawn
// footprints and an axis; it draws a rectangle in plan and a column with its
// slab in 3D, with a turn grip and a size grip.
//
// Record (after the connector's): Int16 version (3), Double height, Double
// support size A and B, Vector2d axis, Double drawn size A and B, then the
// stay type (Boolean in version 2, Int32 in version 3, absent in other
// versions). A version above 3 is read as such.
#pragma once

#include "KxDbConnector.h"

#include <ge/Vector2d.h>

class KxDbDock : public KxDbConnector {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 3;

  explicit KxDbDock(KxDbNet* net);
  ~KxDbDock() override;

  int copyFrom(KxDbVertex* other) override;
  int copyDrawingParam(KxDbVertex* other) override;
  int worldDraw(ZcGiWorldDraw* draw) override;
  int draw2d(ZcGiWorldDraw* draw) const override;
  int draw3d(ZcGiWorldDraw* draw) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  int getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions,
                    ZcArray<int>* kinds, ZcArray<int>* ownerIds) const override;
  int moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  // 23 for a sliding support, 18 for a fixed one.
  TypeVertexNumber typeVertexNumber() const override;
  virtual int isNeedExtGripPoint() const { return 1; }

  double getHeight() const { return m_dHeight; }
  // Also sets the net's elevation at the vertex.
  void setHeight(double h);
  void getDockSize(double& a, double& b) const {
    a = m_dSizeA;
    b = m_dSizeB;
  }
  // Ignored when a side is negative.
  void setDockSize(double a, double b);
  void getDockDrawSize(double& a, double& b) const {
    a = m_dDrawA;
    b = m_dDrawB;
  }
  // Ignored when a side is negative; the inscription stays.
  void setDockDrawSize(double a, double b);
  ZcGeVector2d vectorAxis() const { return m_vecAxis; }
  void setVectorAxis(const ZcGeVector2d& v) { assertWriteEnabled(); m_vecAxis = v; }
  int getTypeStay() const { return m_nTypeStay; }
  void setTypeStay(int t) { assertWriteEnabled(); m_nTypeStay = t; }
  int versionKxDbDock() const { return m_nVersion; }

private:
  double m_dHeight = 1.0;
  double m_dSizeA = 2.0;
  double m_dSizeB = 2.0;
  double m_dDrawA = 2.0;
  double m_dDrawB = 2.0;
  ZcGeVector2d m_vecAxis{1.0, 0.0};
  int m_nTypeStay = 1;
  std::int16_t m_nVersion = kCurrentVersionNumber;
};

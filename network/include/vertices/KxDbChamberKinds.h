// The wells with a symbol or a record of their own: the chamber (a
// rectangular underground chamber that the pipes meet at its walls), the
// fire hydrant (a well with a filled half towards its direction and a fire
// action zone) and the water seal (a plain well inside its net). The
// chamber and the hydrant file the well's record as it stands; the water
// seal writes an Int16 version (1) before it.
#pragma once

#include "KxDbShaft.h"

class KxDbChamber : public KxDbShaft {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 1;

  explicit KxDbChamber(KxDbNet* net);
  ~KxDbChamber() override;

  // The drawn chamber rectangle turned by the axis, its width at the output
  // scale (0 while dragging).
  int draw2d(ZcGiWorldDraw* draw) const override;
  // A box from the well's bottom to its top.
  int draw3d(ZcGiWorldDraw* draw) const override;
  int isPointInside(ZcGePoint2d point) override;
  // Turn grip (type 5) and size grip (type 3), then the inscription grip.
  int getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions,
                    ZcArray<int>* kinds, ZcArray<int>* ownerIds) const override;
  int moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) override;
  // Where the incoming (0) or outgoing (non-zero) pipe meets a wall.
  ZcGePoint3d pointConnectSegment(int segment) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  TypeVertexNumber typeVertexNumber() const override;
  virtual int isNeedExtGripPoint() const { return 1; }
  int versionKxDbChamber() const { return m_nVersion; }

private:
  std::int16_t m_nVersion = kCurrentVersionNumber;
};

class KxDbFireHydrant : public KxDbShaft {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 1;

  explicit KxDbFireHydrant(KxDbNet* net);
  ~KxDbFireHydrant() override;

  // The well's circle, the filled half towards the axis (a line across it
  // while dragging) and the fire action zone.
  int draw2d(ZcGiWorldDraw* draw) const override;
  // Derives and stores the direction when it is still unset, then files
  // the well.
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // Diameter grip (kind 2), direction grip (type 5), inscription grip.
  int getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions,
                    ZcArray<int>* kinds, ZcArray<int>* ownerIds) const override;
  int moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  TypeVertexNumber typeVertexNumber() const override;
  int versionKxDbFireHydrant() const { return m_nVersion; }

private:
  // The direction the record will hold: the axis when set, else the incoming
  // pipe's, the outgoing pipe's at the first vertex, or (1.414.., -1.414..).
  ZcGeVector2d derivedAxis() const;

  std::int16_t m_nVersion = kCurrentVersionNumber;
};

class KxDbHydroLock : public KxDbShaft {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 1;

  explicit KxDbHydroLock(KxDbNet* net);
  ~KxDbHydroLock() override;

  // Nothing on its own: the net draws it as a well.
  int worldDraw(ZcGiWorldDraw* draw) override;
  int draw2d(ZcGiWorldDraw* draw) const override;
  int draw3d(ZcGiWorldDraw* draw) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  TypeVertexNumber typeVertexNumber() const override;
  int versionKxDbHydroLock() const { return m_nVersion; }

private:
  std::int16_t m_nVersion = kCurrentVersionNumber;
};

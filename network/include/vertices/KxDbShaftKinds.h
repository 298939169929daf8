// The kinds of well with a plan symbol of their own: the storm water inlet
// (a rectangular gully, with bars, or a circle with crossing lines), the
// rain tray inlet (a tray shifted along its length, plain or with bars) and
// the structure on the net (drawn as a well). Their records follow the
// well's: Int16 version (1), then the storm inlet's Int32 type, the tray's
// Int16 offset and Int32 type, the structure nothing. The version word is
// read whatever the net's version; a version other than 1 reads nothing
// more and keeps the constructor values. Readers and writers answer eOk.
#pragma once

#include "KxDbShaft.h"

class KxDbStormCollector : public KxDbShaft {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 1;

  explicit KxDbStormCollector(KxDbNet* net);
  ~KxDbStormCollector() override;

  // Nothing: the inlet is drawn by its net.
  int worldDraw(ZcGiWorldDraw* draw) override;
  int draw2d(ZcGiWorldDraw* draw) const override;
  int draw3d(ZcGiWorldDraw* draw) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  // Rotation and corner grips for the rectangular types, the well's grips
  // for the circular ones.
  int getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions,
                    ZcArray<int>* kinds, ZcArray<int>* ownerIds) const override;
  int moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  TypeVertexNumber typeVertexNumber() const override;
  virtual int isNeedExtGripPoint() const { return 1; }

  // 0 rectangular, 1 rectangular with bars, 2 circular with crossing lines,
  // above 2 circular; below 0 as 1.
  int getType() const { return m_nType; }
  void setType(int type) { assertWriteEnabled(); m_nType = type; }
  int versionKxDbStormCollector() const { return m_nVersion; }

private:
  bool circular() const { return m_nType > 1; }

  int m_nType = 0;
  std::int16_t m_nVersion = kCurrentVersionNumber;
};

class KxDbWaterInlet : public KxDbShaft {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 1;

  explicit KxDbWaterInlet(KxDbNet* net);
  ~KxDbWaterInlet() override;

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
  TypeVertexNumber typeVertexNumber() const override;
  virtual int isNeedExtGripPoint() const { return 1; }

  // 0 a plain tray, any other value a tray with bars.
  int getType() const { return m_nType; }
  void setType(int type) { assertWriteEnabled(); m_nType = type; }
  // Percent of half the tray length the tray is shifted along it, clamped
  // to -100..100.
  void setOffset(std::int16_t offset);
  double getOffset() const { return m_nOffset; }
  int versionKxDbWaterInlet() const { return m_nVersion; }

private:
  int m_nType = 1;
  std::int16_t m_nOffset = 0;
  std::int16_t m_nVersion = kCurrentVersionNumber;
};

class KxDbVertexConstruction : public KxDbShaft {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 1;

  explicit KxDbVertexConstruction(KxDbNet* net);
  ~KxDbVertexConstruction() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  TypeVertexNumber typeVertexNumber() const override;
  int versionKxDbVertexConstruction() const { return m_nVersion; }

private:
  std::int16_t m_nVersion = kCurrentVersionNumber;
};

// The corner vertex (a turn of the route) and the kinds built on it: the
// compensator vertex and the fixed and slide stays. The corner files the
// vertex record alone; the compensator vertex adds Int16 version (3) and
// Int32 compensator number; a stay adds Int16 version (2), Double drawn
// diameter, Int16 type of drawing, Double length, cross size and size
// (version 1 without the drawn diameter). Versions above a kind's own fail
// with eMakeMeProxy, unknown older ones with eDwgObjectImproperlyRead.
#pragma once

#include "KxDbVertex.h"

class KxDbCornerVertex : public KxDbVertex {
public:
  explicit KxDbCornerVertex(KxDbNet* net);
  ~KxDbCornerVertex() override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  TypeVertexNumber typeVertexNumber() const override;
  int versionKxDbCornerVertex() const { return 1; }
};

class KxDbCompensatorVertex : public KxDbCornerVertex {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 3;
  explicit KxDbCompensatorVertex(KxDbNet* net);
  ~KxDbCompensatorVertex() override;
  int copyFrom(KxDbVertex* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  TypeVertexNumber typeVertexNumber() const override;
  int compensatorNumber() const { return m_nNumber; }
  void setCompensatorNumber(int n) { assertWriteEnabled(); m_nNumber = n; }
  int versionKxDbCompensatorVertex() const { return m_nVersion; }

private:
  std::int32_t m_nNumber = -1;
  std::int16_t m_nVersion = kCurrentVersionNumber;
};

// The data and drawing shared by the two stays: a bar across the net with
// a cross at each end (type 0), one cross (1), nothing (2) or a circle (3,
// a body the pipe ends at).
class KxDbStayBase : public KxDbCornerVertex {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 2;
  int draw2d(ZcGiWorldDraw* draw) const override;
  int draw3d(ZcGiWorldDraw* draw) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  int isBreakEntity() const override;
  // The circle symbol (type of drawing 3).
  void drawCircle(ZcGiWorldDraw* draw) const;

  std::int16_t getTypeDrawing() const { return m_nTypeDrawing; }
  void setTypeDrawing(std::int16_t type) { assertWriteEnabled(); m_nTypeDrawing = type; }
  double drawDiam() const { return m_dDrawDiam; }
  void setDrawDiam(double d) { assertWriteEnabled(); m_dDrawDiam = d; }

protected:
  explicit KxDbStayBase(KxDbNet* net);
  ~KxDbStayBase() override;
  // Copies the stay settings from another stay of the same kind.
  void copyStay(const KxDbStayBase& other);
  // The circle while dragging takes the net's colour (fixed) or the
  // vertex's (slide).
  virtual bool dragCircleInNetColour() const = 0;

  double m_dLength = 6.0;
  double m_dAcross = 2.0;
  double m_dSize = 4.0;
  std::int16_t m_nVersion = kCurrentVersionNumber;

private:
  std::int16_t m_nTypeDrawing = 0;
  double m_dDrawDiam = 2.0;
};

class KxDbFixedStay : public KxDbStayBase {
public:
  explicit KxDbFixedStay(KxDbNet* net);
  ~KxDbFixedStay() override;
  int copyFrom(KxDbVertex* other) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  TypeVertexNumber typeVertexNumber() const override;
  double getFStayLength() const { return m_dLength; }
  void setFStayLength(double v) { assertWriteEnabled(); m_dLength = v; }
  double getFStayAccros() const { return m_dAcross; }
  void setFStayAccros(double v) { assertWriteEnabled(); m_dAcross = v; }
  double getFStaySize() const { return m_dSize; }
  void setFStaySize(double v) { assertWriteEnabled(); m_dSize = v; }
  int versionKxDbFixedStay() const { return m_nVersion; }

protected:
  bool dragCircleInNetColour() const override { return true; }
};

class KxDbSlideStay : public KxDbStayBase {
public:
  explicit KxDbSlideStay(KxDbNet* net);
  ~KxDbSlideStay() override;
  int copyFrom(KxDbVertex* other) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  TypeVertexNumber typeVertexNumber() const override;
  double getSStayLength() const { return m_dLength; }
  void setSStayLength(double v) { assertWriteEnabled(); m_dLength = v; }
  double getSStayAccros() const { return m_dAcross; }
  void setSStayAccros(double v) { assertWriteEnabled(); m_dAcross = v; }
  double getSStaySize() const { return m_dSize; }
  void setSStaySize(double v) { assertWriteEnabled(); m_dSize = v; }
  int versionKxDbSlideStay() const { return m_nVersion; }

protected:
  bool dragCircleInNetColour() const override { return false; }
};

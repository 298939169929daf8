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
  int versionKxDbCornerVertex() const { return m_nCornerVersion; }

private:
  // Never filed: a corner's record is the vertex record alone.
  std::int16_t m_nCornerVersion = 1;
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
  std::int16_t m_nVersion = kCurrentVersionNumber;
  std::int32_t m_nNumber = -1;
};

// The fixed and the slide stay: a bar across the net with a cross at each
// end (type of drawing 0), one cross (1), nothing (2) or a circle (3, a body
// the pipe ends at). The two have the same fields; their accessors are
// named FStay and SStay.
class KxDbFixedStay : public KxDbCornerVertex {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 2;
  explicit KxDbFixedStay(KxDbNet* net);
  ~KxDbFixedStay() override;
  int copyFrom(KxDbVertex* other) override;
  int draw2d(ZcGiWorldDraw* draw) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  TypeVertexNumber typeVertexNumber() const override;
  int isBreakEntity() const override;
  // The circle symbol (type of drawing 3); while dragging in the net's
  // colour.
  void drawCircle(ZcGiWorldDraw* draw) const;

  int versionKxDbFixedStay() const { return m_nVersion; }
  std::int16_t getTypeDrawing() const { return m_nTypeDrawing; }
  void setTypeDrawing(std::int16_t type) { assertWriteEnabled(); m_nTypeDrawing = type; }
  double getFStayLength() const { return m_dLength; }
  void setFStayLength(double v) { assertWriteEnabled(); m_dLength = v; }
  double getFStayAccros() const { return m_dAcross; }
  void setFStayAccros(double v) { assertWriteEnabled(); m_dAcross = v; }
  double getFStaySize() const { return m_dSize; }
  void setFStaySize(double v) { assertWriteEnabled(); m_dSize = v; }
  double drawDiam() const { return m_dDrawDiam; }
  void setDrawDiam(double d) { assertWriteEnabled(); m_dDrawDiam = d; }

private:
  std::int16_t m_nVersion = kCurrentVersionNumber;
  std::int16_t m_nTypeDrawing = 0;
  double m_dLength = 6.0;
  double m_dAcross = 2.0;
  double m_dSize = 4.0;
  double m_dDrawDiam = 2.0;
};

class KxDbSlideStay : public KxDbCornerVertex {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 2;
  explicit KxDbSlideStay(KxDbNet* net);
  ~KxDbSlideStay() override;
  int copyFrom(KxDbVertex* other) override;
  int draw2d(ZcGiWorldDraw* draw) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  TypeVertexNumber typeVertexNumber() const override;
  int isBreakEntity() const override;
  // The circle symbol (type of drawing 3); while dragging in the vertex's
  // colour.
  void drawCircle(ZcGiWorldDraw* draw) const;

  int versionKxDbSlideStay() const { return m_nVersion; }
  std::int16_t getTypeDrawing() const { return m_nTypeDrawing; }
  void setTypeDrawing(std::int16_t type) { assertWriteEnabled(); m_nTypeDrawing = type; }
  double getSStayLength() const { return m_dLength; }
  void setSStayLength(double v) { assertWriteEnabled(); m_dLength = v; }
  double getSStayAccros() const { return m_dAcross; }
  void setSStayAccros(double v) { assertWriteEnabled(); m_dAcross = v; }
  double getSStaySize() const { return m_dSize; }
  void setSStaySize(double v) { assertWriteEnabled(); m_dSize = v; }
  double drawDiam() const { return m_dDrawDiam; }
  void setDrawDiam(double d) { assertWriteEnabled(); m_dDrawDiam = d; }

private:
  std::int16_t m_nVersion = kCurrentVersionNumber;
  std::int16_t m_nTypeDrawing = 0;
  double m_dLength = 6.0;
  double m_dAcross = 2.0;
  double m_dSize = 4.0;
  double m_dDrawDiam = 2.0;
};

// The smaller vertex kinds: the connectors to a building and to a
// construction, the compensator and the three gas fittings (transition,
// regulator, bibb; drawn as a bar or a triangle along the net), and the
// registration of every kind's maker with the net.
//
// Records: connector to building Int16 version (3), the vertex record,
// Boolean direction (nothing in nets before version 10; version 2 without
// the vertex record); connector to construction Int16 version (2), the
// vertex record, String inscription (version 1 the String only; before net
// version 6 no version: version 0, nothing); compensator the vertex record
// and Int16 version (1); gas fittings the vertex record alone.
#pragma once

#include "KxDbVertex.h"

class KxDbConnectorToBuliding : public KxDbVertex {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 3;
  explicit KxDbConnectorToBuliding(KxDbNet* net);
  ~KxDbConnectorToBuliding() override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  // 3 "Выпуск из здания" when the direction is set, else 13 "Ввод в здание".
  TypeVertexNumber typeVertexNumber() const override;
  int directionConnector() const { return m_bDirection; }
  void setDirectionConnector(int direction) { assertWriteEnabled(); m_bDirection = direction; }
  int versionKxDbConnectorToBuilding() const { return m_nVersion; }

private:
  std::int16_t m_nVersion = kCurrentVersionNumber;
  int m_bDirection = 1;
};

class KxDbConnectorToConstruction : public KxDbVertex {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 2;
  explicit KxDbConnectorToConstruction(KxDbNet* net);
  ~KxDbConnectorToConstruction() override;
  int copyFrom(KxDbVertex* other) override;
  int copyDrawingParam(KxDbVertex* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  // The stored inscription text, whatever the net's number settings.
  CString textInscription() override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  CString dwgInscription() const { return m_strInscription; }
  void setDwgInscription(const CString& text) { assertWriteEnabled(); m_strInscription = text; }
  int versionToConstruction() const { return m_nVersion; }

private:
  CString m_strInscription;
  std::int16_t m_nVersion = kCurrentVersionNumber;
};

class KxDbCompensator : public KxDbVertex {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 1;
  explicit KxDbCompensator(KxDbNet* net);
  ~KxDbCompensator() override;
  int copyFrom(KxDbVertex* other) override;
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
  int versionKxDbCompensator() const { return m_nVersion; }

private:
  std::int16_t m_nVersion = kCurrentVersionNumber;
};

// The three gas fittings: no inscription, no node scheme, the same symbol
// in plan and 3D; the vertex record alone.
class KxDbGasTransition : public KxDbVertex {
public:
  explicit KxDbGasTransition(KxDbNet* net);
  ~KxDbGasTransition() override;
  int copyFrom(KxDbVertex* other) override;
  int copyDrawingParam(KxDbVertex* other) override;
  int draw2d(ZcGiWorldDraw* draw) const override;
  int draw3d(ZcGiWorldDraw* draw) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;

private:
  // The symbol: a filled triangle behind the vertex pointing along the net.
  void drawSymbol(ZcGiWorldDraw* draw) const;
};

class KxDbGasRegulator : public KxDbVertex {
public:
  explicit KxDbGasRegulator(KxDbNet* net);
  ~KxDbGasRegulator() override;
  int copyFrom(KxDbVertex* other) override;
  int copyDrawingParam(KxDbVertex* other) override;
  int draw2d(ZcGiWorldDraw* draw) const override;
  int draw3d(ZcGiWorldDraw* draw) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;

private:
  // The symbol: a triangle outline behind the vertex (ahead of the first).
  void drawSymbol(ZcGiWorldDraw* draw) const;
};

class KxDbGasBibb : public KxDbVertex {
public:
  explicit KxDbGasBibb(KxDbNet* net);
  ~KxDbGasBibb() override;
  int copyFrom(KxDbVertex* other) override;
  int copyDrawingParam(KxDbVertex* other) override;
  int draw2d(ZcGiWorldDraw* draw) const override;
  int draw3d(ZcGiWorldDraw* draw) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;

private:
  // The symbol: a bar across the net.
  void drawSymbol(ZcGiWorldDraw* draw) const;
};

namespace kxnt {

// Installs the makers of every vertex kind of the module and the well and
// connector hooks the net uses; removes them again.
void registerVertexKinds();
void unregisterVertexKinds();

}  // namespace kxnt

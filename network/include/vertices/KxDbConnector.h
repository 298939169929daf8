// KxDbConnector: a net vertex other nets may be joined to. It keeps one
// entry per join (the joined net's unique name, the id of that net's end
// vertex mirroring this one, an offset, a projection and an elevation) and
// two offsets and projections of its own segments.
//
// Record (after the vertex record): Int16 version (1), Double offset and
// projection of both segments, Int32 number of joins, the joined names, then
// the id, offset, projection and elevation arrays (host array filing). A net
// stored before version 6 holds no version (version 0, same fields). A
// version above 1 fails with eMakeMeProxy, a negative one with
// eDwgObjectImproperlyRead.
#pragma once

#include "KxDbVertex.h"

#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxDbConnector : public KxDbVertex {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 1;

  explicit KxDbConnector(KxDbNet* net);
  ~KxDbConnector() override;

  int numJoinNet() const override;
  // The base copy, the segment offsets and projections, and the joins of
  // another connector (their elevations 0).
  int copyFrom(KxDbVertex* other) override;
  int copyDrawingParam(KxDbVertex* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  TypeVertex typeVertex() const override;
  int isKindOf(TypeVertex type) const override;
  // The stored number type.
  TypeVertexNumber typeVertexNumber() const override;

  // --- joins (refused in virtual mode where said) ---
  int addJoinedNet(const CString& name, int vertexId);
  int delJoinedNet(const CString& name);
  int delJoinedNet(int index);
  int getJoinedNet(int index, CString& name, int& vertexId) const;
  int getJoinIndex(const CString& name, int vertexId, int& index) const;
  int setJoinOffset(int index, double value);
  double joinOffset(int index) const;
  int setJoinProjection(int index, double value);
  double joinProjection(int index) const;
  int setElevationJoinSegment(int index, double value);
  double elevationJoinSegment(int index) const;
  // which != 0 the first stored value, 0 the second.
  void setOffsetSegment(int which, double value);
  double offsetSegment(int which) const;
  void setProjectionSegment(int which, double value);
  double projectionSegment(int which) const;
  int versionKxDbConnector() const { return m_nConnectorVersion; }

private:
  bool validJoin(int index) const { return index >= 0 && index < m_joinedNames.length(); }
  void removeJoin(int index);

  ZcArray<CString> m_joinedNames;
  ZcArray<std::int32_t> m_joinedIds;
  ZcArray<double> m_joinOffsets;
  ZcArray<double> m_joinProjections;
  ZcArray<double> m_joinElevations;
  double m_offsetSegment[2] = {0.0, 0.0};
  double m_projectionSegment[2] = {0.0, 0.0};
  std::int16_t m_nConnectorVersion = kCurrentVersionNumber;
};

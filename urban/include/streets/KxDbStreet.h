// KxDbStreet: the plan street. An axis through a list of vertices with
// parallel offset lines on both sides (carriageway edges, sidewalks, lawns),
// whose distances, line weights, line types and scales the vertices hold and
// whose names and colours the street holds per offset index (0 the axis,
// then outwards; both sides share them). At each end the street can meet
// another street (or itself) or continue one; the junction records (end
// points and vertex indexes per offset, directions, joins, continuations,
// the list of adjoining streets) are filed so that a drawing opens with its
// junctions resolved.
//
// Record, version 4 (reads 0 to 4): UInt32 version; SoftPointerId startId,
// endId; UInt8 startJoin, endJoin; Int32 count and SoftPointerIds of the
// adjoining streets; Int32 count and vertex records; four Int32-counted
// Point2d lists (left end, right end, left start, right start), four
// Int32-counted Int32 lists (their vertex indexes); Int32 startDirection,
// endDirection; Int32 count and colours; SoftPointerId intersectionStreetId;
// Boolean showVertex, endExtended, startExtended; SoftPointerId and Point3d
// of the start continuation, then of the end continuation; two name lists
// (Int32 count, per name Int32 length and String); Double radii left start,
// right start, left end, right end. Version 1 stored each colour as a
// 40-byte block and version 2 as a 20-byte block, both holding the colour's
// method and value in the 32-bit word at byte offset 4; version 1 has no
// names and radii (they are derived from the vertices). A newer version is
// refused with eMakeMeProxy (301); a record that cannot be read (short,
// damaged, a count beyond the record, a piece index below -1)
// leaves the street as it was and returns a failure status.
#pragma once

#include "KxRsStreetVertex.h"

#include <db/CmColor.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <primitives/KxDbCurve.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <memory>
#include <vector>

class KxDbStreet : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStreet);

  static const std::uint32_t kCurrentVersionNumber;

  enum JoinCondition : std::uint8_t { kJoinNone = 0, kJoinSelf = 1, kJoinStreet = 2 };

  KxDbStreet();
  KxDbStreet(const KxDbStreet& other);
  // Copies the layer, names, vertices (clones), junction end records,
  // joins, colours, continuations, extension flags, radii and showVertex;
  // not startId, endId, the adjoining list, the directions or
  // intersectionStreetId.
  KxDbStreet& operator=(const KxDbStreet& other);
  ~KxDbStreet() override;

  // --- vertices ---
  int vertexCount() const;
  // The street's own record (not a copy); null out of range.
  KxRsStreetVertex* vertexAt(int i) const;
  // Take ownership; 0 when refused (null). The first vertex of an empty
  // street sizes the per-offset records to its number of offset lines.
  int appendVertex(KxRsStreetVertex* vertex);
  int addVertexStart(KxRsStreetVertex* vertex);
  void removeLastVertex();
  void removeFirstVertex();
  // The number of offset lines with the axis (of the first vertex); 0
  // without vertices.
  int getWidthNum() const;
  // The first and last own vertices (after an added one), z = 0.
  ZcGePoint3d getStartPoint() const;
  ZcGePoint3d getEndPoint() const;

  // --- names and colours by offset index ---
  int offsetNameCount() const;
  CString getOffsetName(int i) const;
  void setOffsetName(int i, const CString& name);
  void appendOffsetName(const CString& name);
  int offsetCouplingNameCount() const;
  CString getOffsetCouplingName(int i) const;
  void setOffsetCouplingName(int i, const CString& name);
  void appendOffsetCouplingName(const CString& name);
  int offsetColorCount() const;
  // The colour of offset |i|; the default colour out of range.
  ZcCmColor getOffsetColorAt(int i) const;
  void setOffsetColorAt(int i, const ZcCmColor& color);
  void addBorderColor(const ZcCmColor& color);
  ZcCmColor getBorderColor(int i) const;

  // --- junctions ---
  ZcDbObjectId getStartId() const;
  void setStartId(const ZcDbObjectId& id);
  ZcDbObjectId getEndId() const;
  void setEndId(const ZcDbObjectId& id);
  JoinCondition getStartJoin() const;
  void setStartJoin(JoinCondition join);
  JoinCondition getEndJoin() const;
  void setEndJoin(JoinCondition join);
  int getStartDirection() const;
  void setStartDirection(int direction);
  int getEndDirection() const;
  void setEndDirection(int direction);
  double getLeftStartRadius() const;
  void setLeftStartRadius(double radius);
  double getRightStartRadius() const;
  void setRightStartRadius(double radius);
  double getLeftEndRadius() const;
  void setLeftEndRadius(double radius);
  double getRightEndRadius() const;
  void setRightEndRadius(double radius);
  bool getEndExtended() const;
  void setEndExtended(bool extended);
  bool getStartExtended() const;
  void setStartExtended(bool extended);
  ZcDbObjectId getStartContinuationId() const;
  void setStartContinuationId(const ZcDbObjectId& id);
  ZcGePoint3d getStartContinuationPoint() const;
  void setStartContinuationPoint(const ZcGePoint3d& point);
  ZcDbObjectId getEndContinuationId() const;
  void setEndContinuationId(const ZcDbObjectId& id);
  ZcGePoint3d getEndContinuationPoint() const;
  void setEndContinuationPoint(const ZcGePoint3d& point);
  ZcDbObjectId getIntersectionStreetId() const;
  void setIntersectionStreetId(const ZcDbObjectId& id);
  bool getShowVertex() const;
  void setShowVertex(bool show);

  // Per offset index the end points and the vertex indexes of their
  // segments; an index outside the records gives the origin and -1, and a
  // setter does nothing.
  ZcGePoint2d getLeftStart(int i) const;
  ZcGePoint2d getRightStart(int i) const;
  ZcGePoint2d getLeftEnd(int i) const;
  ZcGePoint2d getRightEnd(int i) const;
  void setLeftStart(int i, const ZcGePoint2d& point);
  void setRightStart(int i, const ZcGePoint2d& point);
  void setLeftEnd(int i, const ZcGePoint2d& point);
  void setRightEnd(int i, const ZcGePoint2d& point);
  int getLeftStartVertex(int i) const;
  int getRightStartVertex(int i) const;
  int getLeftEndVertex(int i) const;
  int getRightEndVertex(int i) const;
  void setLeftStartVertex(int i, int vertex);
  void setRightStartVertex(int i, int vertex);
  void setLeftEndVertex(int i, int vertex);
  void setRightEndVertex(int i, int vertex);
  int offsetRecordCount() const;

  // The streets linked by a junction, each once.
  int adjoiningStreetCount() const;
  ZcDbObjectId getAdjoiningStreetAt(int i) const;
  void addAdjoiningStreet(const ZcDbObjectId& id);
  void removeAdjoiningStreet(const ZcDbObjectId& id);
  void removeAdjoiningStreetAll();

  // --- host protocol ---
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;

  // The filed fields; a read fills a fresh set and takes it over whole.
  struct Fields {
    std::vector<std::unique_ptr<KxRsStreetVertex>> vertices;
    ZcDbObjectIdArray adjoiningStreets;
    ZcDbObjectId startId, endId;
    std::uint8_t endJoin = kJoinNone, startJoin = kJoinNone;
    ZcArray<CString> offsetNames, offsetCouplingNames;
    double leftStartRadius = 0.0, rightStartRadius = 0.0, leftEndRadius = 0.0, rightEndRadius = 0.0;
    bool endExtended = false, startExtended = false;
    ZcDbObjectId startContinuationId;
    ZcGePoint3d startContinuationPoint;
    ZcDbObjectId endContinuationId;
    ZcGePoint3d endContinuationPoint;
    ZcArray<ZcGePoint2d> leftEndPoints;
    ZcArray<int> leftEndVertices;
    ZcArray<ZcGePoint2d> rightEndPoints;
    ZcArray<int> rightEndVertices;
    std::int32_t endDirection = 0;
    ZcArray<ZcGePoint2d> leftStartPoints;
    ZcArray<int> leftStartVertices;
    ZcArray<ZcGePoint2d> rightStartPoints;
    ZcArray<int> rightStartVertices;
    std::int32_t startDirection = 0;
    ZcArray<ZcCmColor> offsetColors;
    ZcDbObjectId intersectionStreetId;
    bool showVertex = true;
  };

private:
  void ClearMemory();
  Zcad::ErrorStatus readFields(ZcDbDwgFiler* filer, std::uint32_t version, Fields& f);

  Fields m_f;
};

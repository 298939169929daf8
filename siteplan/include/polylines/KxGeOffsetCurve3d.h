// KxGeOffsetCurve3d: a chain of line segments and circular arcs (in the XY
// plane of its own coordinate system) offset sideways by a signed distance
// (positive to the left of the direction of travel), piece by piece, with
// the neighbouring offset pieces trimmed or extended to their corners.
//
// The result is one offset piece per source piece, in order; each keeps the
// parameterisation of its source piece (a line from 0 to 1, an arc its
// angles), so a local parameter on a source piece names the matching point
// on its offset piece. A piece whose offset vanishes (a zero-length line, an
// arc offset past its centre) or that the distance swallows between its two
// corners is empty, and its neighbours are joined across it.
#pragma once

#include <ge/CompositeCurve3d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <rx/ZcArray.h>

class ZcGeCurve3d;

// A view of one line (point at t: start + vec * t) or circular arc (point at
// angle a: centre + r (cos a x + sin a y), y = normal x x) of a chain, with
// its parameter interval: what the drawing code measures and draws.
struct KxGeImpCurve {
  enum Kind { kEmpty = 0, kLine = 1, kArc = 2 };
  Kind kind = kEmpty;
  ZcGePoint3d start;  // line
  ZcGeVector3d vec;   // line
  ZcGePoint3d centre;  // arc
  double radius = 0.0;
  ZcGeVector3d normal = ZcGeVector3d::kZAxis;
  ZcGeVector3d xAxis = ZcGeVector3d::kXAxis;
  double lo = 0.0;
  double hi = 0.0;

  bool isEmpty() const { return kind == kEmpty; }
  ZcGePoint3d pointAt(double param) const;
  // The unit direction of travel at a parameter.
  ZcGeVector3d direction(double param) const;
  // Parameter of a point on the infinite line or the full circle (angles in
  // [0, 2 pi)); false when the point is off it.
  bool paramOf(const ZcGePoint3d& point, double& param) const;
  double length() const;
  // A host line segment or arc with this view's parameterisation and
  // interval; null for an empty view.
  ZcGeCurve3d* makeCurve() const;
  // A host line segment or arc, its parameterisation and interval kept; an
  // empty view for anything else (or null).
  static KxGeImpCurve fromCurve(const ZcGeCurve3d* curve);
};

// One offset piece: its current curve (a line segment or an arc, its interval
// trimmed or extended at the corners) and a copy of the piece as first built;
// both owned, both null for an empty piece. Assigning a piece copies both.
class KxGeImpSegment3d {
public:
  KxGeImpSegment3d() = default;
  // A piece built from a line segment or an arc (copied); empty for anything else.
  explicit KxGeImpSegment3d(const ZcGeCurve3d* built);
  KxGeImpSegment3d(const KxGeImpSegment3d& other);
  KxGeImpSegment3d& operator=(const KxGeImpSegment3d& other);
  virtual ~KxGeImpSegment3d();

private:
  friend class KxGeOffsetCurve3d;
  friend class KxGeOffsetCurve3dTesting;

  bool hasGeometry() const;
  // Empties the piece.
  void clear();

  ZcGeCurve3d* curve = nullptr;
  ZcGeCurve3d* untrimmed = nullptr;
};

class KxGeOffsetCurve3d {
public:
  KxGeOffsetCurve3d(const ZcGeCompositeCurve3d& source, double distance);
  KxGeOffsetCurve3d(const KxGeOffsetCurve3d&) = delete;
  KxGeOffsetCurve3d& operator=(const KxGeOffsetCurve3d&) = delete;
  virtual ~KxGeOffsetCurve3d();

  KxGeOffsetCurve3d& SetCurve(const ZcGeCompositeCurve3d& source);
  // Evaluates again only when the signed distance changed.
  KxGeOffsetCurve3d& SetOffsetDistance(double distance);

  // 1 and a new curve (the caller owns it): the part of an offset piece that
  // matches a part of the source lying on one source piece; 0 and null when
  // there is none.
  int shift_translate(const ZcGeCurve3d& curve, ZcGeCurve3d*& result) const;
  // 1 and the point at the same local parameter on the matching offset
  // piece, when that piece has geometry and the parameter lies within its
  // interval; 0 otherwise.
  int shift_translate(const ZcGePoint3d& point, ZcGePoint3d& result) const;

private:
  // The rule drawing walks the chain piece by piece and carries its dashes
  // and signs over by piece and local parameter.
  friend struct KxTcOffsetAccess;
  friend class KxGeOffsetCurve3dTesting;

  double offsetDistance() const { return m_sign * m_distance; }
  // The same as shift_translate over (piece, local parameters).
  bool translatePart(int piece, double from, double to, KxGeImpCurve& result) const;
  bool translatePoint(int piece, double param, ZcGePoint3d& result) const;
  int pieceCount() const { return m_pieces.length(); }
  // Source piece i of the chain as a view.
  KxGeImpCurve sourcePiece(int i) const { return KxGeImpCurve::fromCurve(m_source.curveAt(i)); }
  const KxGeImpSegment3d& piece(int i) const { return *m_pieces[i]; }

  void evaluate();
  void deletePieces();
  // Corner of two consecutive offset pieces; false when there is none.
  bool fillet(const KxGeImpCurve& a, const KxGeImpCurve& b, ZcGePoint3d& corner) const;
  bool locate(const ZcGePoint3d& point, int& piece, double& param) const;

  int m_sign = 1;
  double m_distance = 0.0;
  ZcGeCompositeCurve3d m_source;
  // One owned piece per source piece, rebuilt by every evaluation.
  ZcArray<KxGeImpSegment3d*> m_pieces{0, 8};
};

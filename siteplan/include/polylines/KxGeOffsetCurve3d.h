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

#include <vector>

class ZcGeCurve3d;

// One piece of a chain: a line (point at t: start + vec * t) or a circular
// arc (point at angle a: centre + r (cos a x + sin a y), y = normal x x),
// with its parameter interval.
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
  // The host curve of the piece over [from, to]; null for an empty piece.
  ZcGeCurve3d* makeCurve(double from, double to) const;
  // A line or arc of a host chain; an empty piece for anything else.
  static KxGeImpCurve fromCurve(const ZcGeCurve3d* curve);
};

// One offset piece: its current (trimmed or extended) curve and the piece as
// first built; both empty for an empty piece. Assigning a piece copies both.
class KxGeImpSegment3d {
public:
  KxGeImpSegment3d() = default;
  // A piece built from a line or an arc; empty for anything else.
  explicit KxGeImpSegment3d(const KxGeImpCurve& built);
  KxGeImpSegment3d(const KxGeImpSegment3d&) = default;
  KxGeImpSegment3d& operator=(const KxGeImpSegment3d&) = default;
  virtual ~KxGeImpSegment3d();

  bool hasGeometry() const { return !curve.isEmpty(); }

  KxGeImpCurve curve;
  KxGeImpCurve untrimmed;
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
  double offsetDistance() const { return m_sign * m_distance; }

  // 1 and a new curve (the caller owns it): the part of an offset piece that
  // matches a part of the source lying on one source piece; 0 and null when
  // there is none.
  int shift_translate(const ZcGeCurve3d& curve, ZcGeCurve3d*& result) const;
  // 1 and the point at the same local parameter on the matching offset
  // piece, when that piece has geometry and the parameter lies within its
  // interval; 0 otherwise.
  int shift_translate(const ZcGePoint3d& point, ZcGePoint3d& result) const;

  // The same over (piece, local parameters), for callers that know them.
  bool translatePart(int piece, double from, double to, KxGeImpCurve& result) const;
  bool translatePoint(int piece, double param, ZcGePoint3d& result) const;

  int pieceCount() const { return static_cast<int>(m_sourcePieces.size()); }
  const KxGeImpCurve& sourcePiece(int i) const { return m_sourcePieces[static_cast<std::size_t>(i)]; }
  const KxGeImpSegment3d& piece(int i) const { return *m_pieces[i]; }

private:
  void evaluate();
  void deletePieces();
  // Corner of two consecutive offset pieces; false when there is none.
  bool fillet(const KxGeImpCurve& a, const KxGeImpCurve& b, ZcGePoint3d& corner) const;
  bool locate(const ZcGePoint3d& point, int& piece, double& param) const;

  int m_sign = 1;
  double m_distance = 0.0;
  ZcGeCompositeCurve3d m_source;
  std::vector<KxGeImpCurve> m_sourcePieces;
  // One owned piece per source piece, rebuilt by every evaluation.
  ZcArray<KxGeImpSegment3d*> m_pieces{0, 8};
};

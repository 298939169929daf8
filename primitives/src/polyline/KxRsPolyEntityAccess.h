// The design polyline's own access to the fields of its segment records:
// both geometry blocks, the kinds, flags and fit-point edits that the
// polyline's construction, solving, grip and filing code sets. The records'
// public interface offers only the queries and setters of a segment; these
// stay private to the records and reach the module's own code through this
// header. Private to the module.
#pragma once

#include <primitives/KxRsPolyEntityCurve.h>
#include <primitives/KxRsPolyEntitySpline.h>
#include <primitives/KxRsPolyEntityTangent.h>

struct KxRsPolyEntityAccess {
  using TangentBlock = KxRsPolyEntityTangent::Block;
  using CurveBlock = KxRsPolyEntityCurve::Block;

  // --- tangent ---
  static const TangentBlock& definition(const KxRsPolyEntityTangent* t) { return t->definition(); }
  static const TangentBlock& current(const KxRsPolyEntityTangent* t) { return t->current(); }
  static void setDefinition(KxRsPolyEntityTangent* t, const TangentBlock& b) { t->setDefinition(b); }
  static void setCurrent(KxRsPolyEntityTangent* t, const TangentBlock& b) { t->setCurrent(b); }
  static int setLineConstraint(KxRsPolyEntityTangent* t, KxRsPolyEntityTangent::LineConstraintType k) {
    return t->setLineConstraint(k);
  }
  static int setIsModified(KxRsPolyEntityTangent* t, int modified) { return t->setIsModified(modified); }
  static int addToEnd(const KxRsPolyEntityTangent* t) { return t->addToEnd(); }
  static int setAddToEnd(KxRsPolyEntityTangent* t, int atEnd) { return t->setAddToEnd(atEnd); }

  // --- curve ---
  static const CurveBlock& definition(const KxRsPolyEntityCurve* c) { return c->definition(); }
  static const CurveBlock& current(const KxRsPolyEntityCurve* c) { return c->current(); }
  static void setDefinition(KxRsPolyEntityCurve* c, const CurveBlock& b) { c->setDefinition(b); }
  static void setCurrent(KxRsPolyEntityCurve* c, const CurveBlock& b) { c->setCurrent(b); }
  static int setCurveConstraint(KxRsPolyEntityCurve* c, KxRsPolyEntityCurve::CurveConstraitType k) {
    return c->setCurveConstraint(k);
  }
  static int setIsModified(KxRsPolyEntityCurve* c, int modified) { return c->setIsModified(modified); }
  static int addToEnd(const KxRsPolyEntityCurve* c) { return c->addToEnd(); }
  static int setAddToEnd(KxRsPolyEntityCurve* c, int atEnd) { return c->setAddToEnd(atEnd); }
  // True for the circle kinds (centre and radius, centre and point).
  static bool isCircleKind(const KxRsPolyEntityCurve* c) { return c->isCircleKind(); }

  // The joint direction: the direction of travel of a segment at a point
  // that is to become its end (atEnd) or start; when the segment gives none
  // there, asked again of a scratch copy whose pass point is moved onto the
  // point (the segment itself is never changed).
  static bool jointDirection(const KxRsPolyEntity* segment, const ZcGePoint3d& point, bool atEnd,
                             ZcGeVector3d& dir);

  // --- spline ---
  static int numPoints(const KxRsPolyEntitySpline* s) { return s->numPoints(); }
  static void appendPoint(KxRsPolyEntitySpline* s, const ZcGePoint3d& p) { s->appendPoint(p); }
  static int setOrder(KxRsPolyEntitySpline* s, int order) { return s->setOrder(order); }
  static ZcDbSpline* makeHostSpline(const KxRsPolyEntitySpline* s, Zcad::ErrorStatus* status = nullptr) {
    return s->makeHostSpline(status);
  }
};

using CurveBlock = KxRsPolyEntityAccess::CurveBlock;
using TangentBlock = KxRsPolyEntityAccess::TangentBlock;

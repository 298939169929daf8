// KxGeFillet: static operations that fit curves between tangents, arcs and
// clothoids. The class holds no data; each operation copies host geometry
// into plain values, calls one routine of the native mathematics library and
// rebuilds host geometry from its results.
//
// A two-tangent corner is given by three points: P1 on the first tangent, the
// intersection PI, P2 on the second tangent; the path runs P1 -> PI -> P2.
// Clothoids come back as KxGeSpiral values filled from the routines' spiral
// blocks (start radius, end radius, base length, base point, start
// direction); a clothoid's offset is never touched. Signed radii are positive
// for a clockwise turn.
#pragma once

#include <numerics/KxGeSpiral.h>

#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <rx/ZcArray.h>

class KxGeFillet {
public:
  KxGeFillet();
  ~KxGeFillet();

  // --- Two-tangent biclothoids: two clothoids meeting with a common radius,
  // no arc between them. `first` leaves the first tangent (its start lies on
  // P1-PI), `second` reaches the second tangent (its end lies on PI-P2).
  // 1 on success, 0 on failure; code (when not null) always receives the
  // routine's status. The symmetrical forms accept status 0 only; the
  // unsymmetrical ones any status up to 3 (warnings that a clothoid runs past
  // P1 or P2), the end-point form up to 1. On failure both clothoids are left
  // as they were.
  static int math_fillet_TT_symmetrical_biclothoid_radius(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                          const ZcGePoint2d& P2, double radius, KxGeSpiral& first,
                                                          KxGeSpiral& second, int* code = nullptr);
  static int math_fillet_TT_symmetrical_biclothoid_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                               const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                               KxGeSpiral& first, KxGeSpiral& second,
                                                               int* code = nullptr);
  static int math_fillet_TT_symmetrical_biclothoid_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                             const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                             KxGeSpiral& first, KxGeSpiral& second,
                                                             int* code = nullptr);
  static int math_fillet_TT_symmetrical_biclothoid_length(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                          const ZcGePoint2d& P2, double length, KxGeSpiral& first,
                                                          KxGeSpiral& second, int* code = nullptr);
  // Q: the start point on the first tangent; k = |L1 / L2|.
  static int math_fillet_TT_unsymmetrical_biclothoid_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                 const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                 double k, KxGeSpiral& first, KxGeSpiral& second,
                                                                 int* code = nullptr);
  // a: the common radius, b: the ratio L1 / L2.
  static int math_fillet_TT_unsymmetrical_biclothoid_radius(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                             const ZcGePoint2d& P2, double a, double b,
                                                             KxGeSpiral& first, KxGeSpiral& second,
                                                             int* code = nullptr);
  static int math_fillet_TT_unsymmetrical_biclothoid_length(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                             const ZcGePoint2d& P2, double L1, double L2,
                                                             KxGeSpiral& first, KxGeSpiral& second,
                                                             int* code = nullptr);
  // Q: the end point on the second tangent; k = |L1 / L2|.
  static int math_fillet_TT_unsymmetrical_biclothoid_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                               const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                               double k, KxGeSpiral& first, KxGeSpiral& second,
                                                               int* code = nullptr);
  // The strict twins: a given point must lie on its tangent, and a clothoid
  // that runs past P1 or P2 is a failure.
  static int math_fillet_fix_TT_symmetrical_biclothoid_radius(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                              const ZcGePoint2d& P2, double radius,
                                                              KxGeSpiral& first, KxGeSpiral& second,
                                                              int* code = nullptr);
  static int math_fillet_fix_TT_symmetrical_biclothoid_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                   const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                   KxGeSpiral& first, KxGeSpiral& second,
                                                                   int* code = nullptr);
  static int math_fillet_fix_TT_symmetrical_biclothoid_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                 const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                 KxGeSpiral& first, KxGeSpiral& second,
                                                                 int* code = nullptr);
  static int math_fillet_fix_TT_symmetrical_biclothoid_length(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                              const ZcGePoint2d& P2, double length,
                                                              KxGeSpiral& first, KxGeSpiral& second,
                                                              int* code = nullptr);
  static int math_fillet_fix_TT_unsymmetrical_biclothoid_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                     const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                     double k, KxGeSpiral& first,
                                                                     KxGeSpiral& second, int* code = nullptr);
  static int math_fillet_fix_TT_unsymmetrical_biclothoid_radius(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                 const ZcGePoint2d& P2, double a, double b,
                                                                 KxGeSpiral& first, KxGeSpiral& second,
                                                                 int* code = nullptr);
  static int math_fillet_fix_TT_unsymmetrical_biclothoid_length(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                 const ZcGePoint2d& P2, double L1, double L2,
                                                                 KxGeSpiral& first, KxGeSpiral& second,
                                                                 int* code = nullptr);
  static int math_fillet_fix_TT_unsymmetrical_biclothoid_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                   const ZcGePoint2d& P2, const ZcGePoint2d& Q,
                                                                   double k, KxGeSpiral& first,
                                                                   KxGeSpiral& second, int* code = nullptr);

  // --- Clothoid-arc-clothoid transitions at a two-tangent corner: the entry
  // clothoid (first tangent to T1), the arc (T1 to T2, clockwise when the
  // returned radius is positive) and the exit clothoid (T2 to the second
  // tangent). 1 on success (routine status 3 or less, warnings included), 0
  // on failure with nothing changed. The _reverse forms work the corner from
  // P2 back to P1.
  static int math_fillet_TT_clothoid_curve_clothoid_radius_length(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                  const ZcGePoint2d& P2, double L1, double R,
                                                                  double L2, KxGeSpiral& entry, ZcGeCircArc2d& arc,
                                                                  KxGeSpiral& exit, int* code = nullptr);
  static int math_fillet_TT_clothoid_curve_clothoid_radius_length_reverse(
      const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2, double L1, double R, double L2,
      KxGeSpiral& entry, ZcGeCircArc2d& arc, KxGeSpiral& exit, int* code = nullptr);
  // Updates the given arc in place (centre, angles, radius as returned).
  static int math_fillet_TT_clothoid_curve_clothoid_radius_center(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                  const ZcGePoint2d& P2, double R,
                                                                  const ZcGePoint2d& Ctr, KxGeSpiral& entry,
                                                                  ZcGeCircArc2d& arc, KxGeSpiral& exit,
                                                                  int* code = nullptr);
  static int math_fillet_TT_clothoid_curve_clothoid_radius_center_reverse(
      const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2, double R, const ZcGePoint2d& Ctr,
      KxGeSpiral& entry, ZcGeCircArc2d& arc, KxGeSpiral& exit, int* code = nullptr);
  // Q: the entry's start on the first tangent; a = |L1 / R|, b = |L2 / R|,
  // c a common factor of a and b.
  static int math_fillet_TT_clothoid_curve_clothoid_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                                const ZcGePoint2d& P2, const ZcGePoint2d& Q, double a,
                                                                double b, double c, KxGeSpiral& entry,
                                                                ZcGeCircArc2d& arc, KxGeSpiral& exit,
                                                                int* code = nullptr);
  static int math_fillet_TT_clothoid_curve_clothoid_point_start_reverse(
      const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2, const ZcGePoint2d& Q, double a, double b,
      double c, KxGeSpiral& entry, ZcGeCircArc2d& arc, KxGeSpiral& exit, int* code = nullptr);
  // Q: the exit's end on the second tangent.
  static int math_fillet_TT_clothoid_curve_clothoid_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                              const ZcGePoint2d& P2, const ZcGePoint2d& Q, double a,
                                                              double b, double c, KxGeSpiral& entry,
                                                              ZcGeCircArc2d& arc, KxGeSpiral& exit,
                                                              int* code = nullptr);
  static int math_fillet_TT_clothoid_curve_clothoid_point_end_reverse(
      const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2, const ZcGePoint2d& Q, double a, double b,
      double c, KxGeSpiral& entry, ZcGeCircArc2d& arc, KxGeSpiral& exit, int* code = nullptr);

  // --- One clothoid between a tangent (P1 -> P2) and a circle. 1 on success,
  // 0 on failure.
  // A clothoid of length L from the tangent to the circle of radius R whose
  // centre (in/out) keeps its foot on the tangent and is moved to the distance
  // the clothoid needs; U is the clothoid's start on the tangent, V its end.
  static int math_fillet_TC_clothoid_length_radius_center(const ZcGePoint2d& P1, const ZcGePoint2d& P2, double L,
                                                          double R, ZcGePoint2d& centre, KxGeSpiral& spiral,
                                                          ZcGePoint2d& U, ZcGePoint2d& V);
  // A clothoid of length L from S (on the tangent) to the radius R, turning
  // to the side of the tangent where U lies; U receives the end point.
  static int math_fillet_TC_clothoid_length_radius_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& P2,
                                                               const ZcGePoint2d& S, double L, double R,
                                                               KxGeSpiral& spiral, ZcGePoint2d& U);
  // --- The corner of two segments: vertex = the intersection of their lines,
  // start and end = the end of each segment lying farther from it (the start
  // point on equal distances). 1 when the corner exists, 0 for a segment of
  // no length or parallel lines (nothing written then).
  static int math_getConer(const ZcGeLineSeg2d& first, const ZcGeLineSeg2d& second, ZcGePoint2d& start,
                           ZcGePoint2d& vertex, ZcGePoint2d& end);

  // --- Circular fillets between two tangents: the arc runs from its tangent
  // point on P1-PI to the one on PI-P2, clockwise for a right-hand corner.
  // 1 on success, 0 on failure with the arc untouched; code (when not null)
  // always receives the routine's status (0 success, 1 invalid corner, 2 no
  // turn, 3 the value cannot be met, 4 for the fix_ twins: a tangent point
  // outside its leg). The fix_ twins demand that both tangent points lie on
  // the legs as given.
  static int math_fillet_TT_arc_radius(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                                       double radius, ZcGeCircArc2d& arc, int* code = nullptr);
  static int math_fillet_TT_arc_length(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                                       double length, ZcGeCircArc2d& arc, int* code = nullptr);
  // start: the tangent point on the first tangent (end: on the second).
  static int math_fillet_TT_arc_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                                            const ZcGePoint2d& start, ZcGeCircArc2d& arc, int* code = nullptr);
  static int math_fillet_TT_arc_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                                          const ZcGePoint2d& end, ZcGeCircArc2d& arc, int* code = nullptr);
  // The arc through Q.
  static int math_fillet_TT_arc_point_on(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                                         const ZcGePoint2d& Q, ZcGeCircArc2d& arc, int* code = nullptr);
  static int math_fillet_fix_TT_arc_radius(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                                           double radius, ZcGeCircArc2d& arc, int* code = nullptr);
  static int math_fillet_fix_TT_arc_length(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                                           double length, ZcGeCircArc2d& arc, int* code = nullptr);
  static int math_fillet_fix_TT_arc_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& PI,
                                                const ZcGePoint2d& P2, const ZcGePoint2d& start, ZcGeCircArc2d& arc,
                                                int* code = nullptr);
  static int math_fillet_fix_TT_arc_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                                              const ZcGePoint2d& end, ZcGeCircArc2d& arc, int* code = nullptr);
  static int math_fillet_fix_TT_arc_point_on(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                                             const ZcGePoint2d& Q, ZcGeCircArc2d& arc, int* code = nullptr);
  // Every arc tangent to both tangent lines through Q, each a new
  // ZcGeCircArc2d appended to the emptied list (the caller deletes them).
  // value: the distance within which Q counts as lying on a tangent line
  // (0: a default of the corner's size). Returns 1, or 0 when the routine
  // fails (its status in code).
  static int math_fillet_TT_arc_point_on(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                                         const ZcGePoint2d& Q, ZcArray<void*>& arcs, double value, int* code);
  // The same; returns the routine's status (0 when arcs were found, -10
  // after the routine threw) and builds whatever it reported.
  static int math_fillet_TT_arc_point_on(const ZcGePoint2d& P1, const ZcGePoint2d& PI, const ZcGePoint2d& P2,
                                         const ZcGePoint2d& Q, ZcArray<void*>& arcs);

  // --- Circular fillets joining two circles (CC) or a tangent P1 -> P2 and a
  // circle (TC). Circles contribute their centre and radius only. Every
  // solution is a new ZcGeCircArc2d appended to the list (never emptied)
  // from its tangent point on the first curve to the one on the second; the
  // caller deletes them. -10 after a routine threw.
  // Arcs of the given radius touching both circles; the number of arcs.
  static int math_fillet_CC_arc_radius(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double radius,
                                       ZcArray<void*>& list);
  static int math_fillet_CC_arc_radius_new(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double radius,
                                           ZcArray<void*>& list);
  // Arcs of the given length touching both circles.
  static int math_fillet_CC_arc_length(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double length,
                                       ZcArray<void*>& list);
  static int math_fillet_CC_arc_length_new(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double length,
                                           ZcArray<void*>& list);
  // Arcs through the point touching both circles.
  static int math_fillet_CC_arc_point_old(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                          const ZcGePoint2d& point, ZcArray<void*>& list);
  static int math_fillet_CC_arc_point(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, const ZcGePoint2d& point,
                                      ZcArray<void*>& list);
  // Arcs touching the first circle at the point (projected onto it) and the second.
  static int math_fillet_CC_arc_point_on_arc(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                             const ZcGePoint2d& point, ZcArray<void*>& list);
  // Arcs of |radius| between the tangent and the circle, clockwise for a
  // positive radius, counter-clockwise otherwise; the number of arcs.
  static int math_fillet_TC_arc_radius(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGeCircArc2d& arc,
                                       double radius, ZcArray<void*>& list);
  // Arcs of the given length; the routine's code (0 found, 1 none).
  static int math_fillet_TC_arc_length(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGeCircArc2d& arc,
                                       double length, ZcArray<void*>& list);
  // Arcs through the point; the routine's code (0 found, 1 none).
  static int math_fillet_TC_point(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGeCircArc2d& arc,
                                  const ZcGePoint2d& point, ZcArray<void*>& list);
  // The two arcs from the point on the tangent to the circle (start form) or
  // from the tangent to the point on the circle (end form); the routine's
  // code (0 when both exist).
  static int math_fillet_TC_arc_point_start(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGeCircArc2d& arc,
                                            const ZcGePoint2d& point, ZcGeCircArc2d& first, ZcGeCircArc2d& second);
  static int math_fillet_TC_arc_point_end(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGeCircArc2d& arc,
                                          const ZcGePoint2d& point, ZcGeCircArc2d& first, ZcGeCircArc2d& second);

  // --- Common tangents: every straight segment touching both curves, one new
  // ZcGeLineSeg2d per tangent, from its touching point on the first curve to
  // the one on the second. The list is emptied once the routine has returned
  // (its items are not deleted) and receives what the routine reported, also
  // with a non-zero code. Returns the routine's code (0 at least one tangent,
  // 1 bad input, 2 concentric or overlapping curves, 3 none, 4 more than ten:
  // the first ten given), -10 when it threw. The caller owns the segments.
  static int math_fillet_CC_tangent(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, ZcArray<void*>& list);
  static int math_fillet_CS_tangent(const ZcGeCircArc2d& arc, const KxGeSpiral& spiral, ZcArray<void*>& list);
  static int math_fillet_SS_tangent(const KxGeSpiral& spiral1, const KxGeSpiral& spiral2, ZcArray<void*>& list);

  // --- Clothoid chains from the tangent point1 -> point2 to the circle of
  // arc (centre and radius only). Given lengths go to the routine in the
  // base-length slot of their clothoid and whatever the slot holds after the
  // call becomes the length. A positive code is returned with nothing
  // touched; 0 or a negative code rebuilds the outputs and is returned
  // (TC_clothoid rebuilds on 0 only); -10 when the routine threw. flag: 0
  // asks for the chain along point1 -> point2, non-zero for the chain back
  // from point2 towards point1. Curves follow the length form of setCurve.
  static int math_fillet_TC_clothoid(const ZcGePoint2d& point1, const ZcGePoint2d& point2, const ZcGeCircArc2d& arc,
                                     KxGeSpiral& spiral);
  // value: the curve's radius. direction: in, a vector against point1 ->
  // point2 asks for the backward chain; out, the direction of travel where
  // the curve meets the arc (written by the routine even on failure).
  static int math_fillet_TC_clothoid_curve(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                           const ZcGeCircArc2d& arc, double value, double length1,
                                           KxGeSpiral& spiral, ZcGeCircArc2d& curve, ZcGeVector2d& direction);
  // value: the radius of the curve between the clothoids.
  static int math_fillet_TC_clothoid_curve_clothoid_backward(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                             const ZcGeCircArc2d& arc, double value, double length1,
                                                             double length2, KxGeSpiral& spiral1,
                                                             ZcGeCircArc2d& curve, KxGeSpiral& spiral2);
  static int math_fillet_TC_clothoid_curve_clothoid_forward(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                            const ZcGeCircArc2d& arc, double value, double length1,
                                                            double length2, KxGeSpiral& spiral1,
                                                            ZcGeCircArc2d& curve, KxGeSpiral& spiral2);
  static int math_fillet_TC_clothoid_curve_clothoid(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                    const ZcGeCircArc2d& arc, double value, int flag, double length1,
                                                    double length2, KxGeSpiral& spiral1, ZcGeCircArc2d& curve,
                                                    KxGeSpiral& spiral2);
  static int math_fillet_TC_clothoid_curve_clothoid_clothoid_backward(
      const ZcGePoint2d& point1, const ZcGePoint2d& point2, const ZcGeCircArc2d& arc, double value, double length1,
      double length2, double length3, KxGeSpiral& spiral1, ZcGeCircArc2d& curve, KxGeSpiral& spiral2,
      KxGeSpiral& spiral3);
  static int math_fillet_TC_clothoid_curve_clothoid_clothoid_forward(
      const ZcGePoint2d& point1, const ZcGePoint2d& point2, const ZcGeCircArc2d& arc, double value, double length1,
      double length2, double length3, KxGeSpiral& spiral1, ZcGeCircArc2d& curve, KxGeSpiral& spiral2,
      KxGeSpiral& spiral3);
  static int math_fillet_TC_clothoid_curve_clothoid_clothoid(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                             const ZcGeCircArc2d& arc, double value, int flag,
                                                             double length1, double length2, double length3,
                                                             KxGeSpiral& spiral1, ZcGeCircArc2d& curve,
                                                             KxGeSpiral& spiral2, KxGeSpiral& spiral3);
  // Every solution, appended after emptying result (its items are not
  // deleted): per solution new KxGeSpiral, ZcGeCircArc2d, KxGeSpiral,
  // [ZcGeLineSeg2d for the line form,] KxGeSpiral; the caller owns them.
  // value1: the curve's radius; value2..value4: the three clothoid lengths;
  // the line form: value2 the straight piece's length, value3..value5 the
  // clothoid lengths.
  static int math_fillet_TC_clothoid_curve_clothoid_clothoid(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                             const ZcGeCircArc2d& arc, double value1, double value2,
                                                             double value3, double value4, ZcArray<void*>& result);
  static int math_fillet_TC_clothoid_curve_clothoid_S_clothoid(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                               const ZcGeCircArc2d& arc, double value1,
                                                               double value2, double value3, double value4,
                                                               ZcArray<void*>& result);
  static int math_fillet_TC_clothoid_curve_clothoid_line_S_clothoid(const ZcGePoint2d& point1,
                                                                    const ZcGePoint2d& point2,
                                                                    const ZcGeCircArc2d& arc, double value1,
                                                                    double value2, double value3, double value4,
                                                                    double value5, ZcArray<void*>& result);

  // --- Clothoid transitions between two arcs (only the arcs' centres and
  // radii count). Result: 0 on success, otherwise the routine's code with
  // nothing changed for the caller; -10 when the routine threw. A clothoid's
  // offset is never written. value1: the clothoid parameter A, value2: the
  // transition's length; one arc inside the other gives one clothoid (spiral2
  // of length 0 at its end), arcs apart an S pair of equal A.
  static int math_fillet_CC_clothoid(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& value1,
                                     double& value2, KxGeSpiral& spiral1, KxGeSpiral& spiral2);
  // The clothoid of length value from point on arc1 to a circle of arc2's
  // radius; arc2's centre moves there. flag bit 0: arc1 travelled clockwise;
  // bit 1: arc2 turns the other way. result: the parameter A.
  static int math_fillet_CC_clothoid_point_start(const ZcGeCircArc2d& arc1, ZcGeCircArc2d& arc2,
                                                 const ZcGePoint2d& point, double value, int flag,
                                                 KxGeSpiral& spiral, double& result);
  // Mirror: the clothoid ends at point on arc2; arc1's centre moves.
  static int math_fillet_CC_clothoid_point_end(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                               const ZcGePoint2d& point, double value, int flag, KxGeSpiral& spiral,
                                               double& result);
  static int math_fillet_fix_CC_clothoid(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& value1,
                                         double& value2, KxGeSpiral& spiral1, KxGeSpiral& spiral2);
  static int math_fillet_fix_CC_clothoid_point_start(const ZcGeCircArc2d& arc1, ZcGeCircArc2d& arc2,
                                                     const ZcGePoint2d& point, double value, int flag,
                                                     KxGeSpiral& spiral, double& result);
  static int math_fillet_fix_CC_clothoid_point_end(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                   const ZcGePoint2d& point, double value, int flag,
                                                   KxGeSpiral& spiral, double& result);

  // --- Arc builders. Centre form: the arc from start to end about centre,
  // clockwise when radius > 0, counter-clockwise otherwise (the radius is a
  // sense flag; the size comes from start and centre). Length form: the arc
  // from start to end sweeping length / radius (clockwise for a positive
  // radius); radius 0 leaves the arc as it was.
  static void setCurve(ZcGeCircArc2d& arc, ZcGePoint2d start, ZcGePoint2d end, ZcGePoint2d centre, double radius);
  static void setCurve(ZcGeCircArc2d* arc, ZcGePoint2d start, ZcGePoint2d end, ZcGePoint2d centre, double radius);
  static void setCurve(ZcGeCircArc2d& arc, ZcGePoint2d start, ZcGePoint2d end, double length, double radius);
  static void setCurve(ZcGeCircArc2d* arc, ZcGePoint2d start, ZcGePoint2d end, double length, double radius);
};

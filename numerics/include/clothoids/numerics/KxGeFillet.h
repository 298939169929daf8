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
  // fails (its status in code); -10 after the routine threw.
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

  // --- S and U clothoid pairs between two arcs (only the arcs' centres and
  // radii count). flag non-zero: the first arc travelled counter-clockwise,
  // 0: clockwise. S: the second arc turns against the first (a reverse
  // curve through a straight point), U: the same way. Result: 0 with every
  // output filled, otherwise the routine's code with nothing of the caller's
  // changed; -10 when the routine threw. Offsets are never written.
  // inLength / outLength: the first / second clothoid's length; ratio: their
  // ratio. The tangent forms put a straight of tangentLength between the
  // clothoids (point1, point2: its ends); the point form starts at point
  // (projected onto arc1). The four-clothoid forms: value1..value5 = the
  // lengths of clothoids 1 and 2, the curve's radius, the lengths of
  // clothoids 3 and 4 (S: the curve turns against both arcs).
  static int math_fillet_CC_clothoid_S_clothoid_in_length(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                          double inLength, int flag, KxGeSpiral& spiral1,
                                                          KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_S_clothoid_out_length(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                           double outLength, int flag, KxGeSpiral& spiral1,
                                                           KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_S_clothoid_length_ratio(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                             double ratio, int flag, KxGeSpiral& spiral1,
                                                             KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_S_tangent_clothoid_in_length_tangent_length(
      const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double inLength, double tangentLength, int flag,
      KxGeSpiral& spiral1, ZcGePoint2d& point1, ZcGePoint2d& point2, KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_S_tangent_clothoid_out_length_tangent_length(
      const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double outLength, double tangentLength, int flag,
      KxGeSpiral& spiral1, ZcGePoint2d& point1, ZcGePoint2d& point2, KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_S_tangent_clothoid_in_length_out_length(const ZcGeCircArc2d& arc1,
                                                                             const ZcGeCircArc2d& arc2, double inLength,
                                                                             double outLength, int flag,
                                                                             KxGeSpiral& spiral1, ZcGePoint2d& point1,
                                                                             ZcGePoint2d& point2, KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_S_tangent_clothoid_tangent_length(const ZcGeCircArc2d& arc1,
                                                                       const ZcGeCircArc2d& arc2, ZcGePoint2d point,
                                                                       double tangentLength, int flag,
                                                                       KxGeSpiral& spiral1, ZcGePoint2d& point1,
                                                                       ZcGePoint2d& point2, KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_clothoid_S_curve_clothoid_clothoid(const ZcGeCircArc2d& arc1,
                                                                        const ZcGeCircArc2d& arc2, double value1,
                                                                        double value2, double value3, double value4,
                                                                        double value5, int flag, KxGeSpiral& spiral1,
                                                                        KxGeSpiral& spiral2, ZcGeCircArc2d& curve,
                                                                        KxGeSpiral& spiral3, KxGeSpiral& spiral4);
  static int math_fillet_CC_clothoid_U_clothoid_in_length(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                          double inLength, int flag, KxGeSpiral& spiral1,
                                                          KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_U_clothoid_out_length(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                           double outLength, int flag, KxGeSpiral& spiral1,
                                                           KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_U_clothoid_length_ratio(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                             double ratio, int flag, KxGeSpiral& spiral1,
                                                             KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_U_tangent_clothoid_in_length_tangent_length(
      const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double inLength, double tangentLength, int flag,
      KxGeSpiral& spiral1, ZcGePoint2d& point1, ZcGePoint2d& point2, KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_U_tangent_clothoid_out_length_tangent_length(
      const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double outLength, double tangentLength, int flag,
      KxGeSpiral& spiral1, ZcGePoint2d& point1, ZcGePoint2d& point2, KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_U_tangent_clothoid_in_length_out_length(const ZcGeCircArc2d& arc1,
                                                                             const ZcGeCircArc2d& arc2, double inLength,
                                                                             double outLength, int flag,
                                                                             KxGeSpiral& spiral1, ZcGePoint2d& point1,
                                                                             ZcGePoint2d& point2, KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_U_tangent_clothoid_tangent_length(const ZcGeCircArc2d& arc1,
                                                                       const ZcGeCircArc2d& arc2, ZcGePoint2d point,
                                                                       double tangentLength, int flag,
                                                                       KxGeSpiral& spiral1, ZcGePoint2d& point1,
                                                                       ZcGePoint2d& point2, KxGeSpiral& spiral2);
  static int math_fillet_CC_clothoid_clothoid_U_curve_clothoid_clothoid(const ZcGeCircArc2d& arc1,
                                                                        const ZcGeCircArc2d& arc2, double value1,
                                                                        double value2, double value3, double value4,
                                                                        double value5, int flag, KxGeSpiral& spiral1,
                                                                        KxGeSpiral& spiral2, ZcGeCircArc2d& curve,
                                                                        KxGeSpiral& spiral3, KxGeSpiral& spiral4);

  // --- External and internal transitions between two arcs, both travelled
  // the same way (flag non-zero: counter-clockwise, 0: clockwise) through an
  // intermediate radius above both arcs' radii (ext) or below both (int).
  // arc1 is never changed. Result: 0 with the outputs filled, otherwise the
  // routine's code with nothing of the caller's changed (the direction
  // vector is written by the routine itself); -10 when it threw.
  // value1, value2 of clothoid_clothoid_length: the two clothoids' lengths;
  // curve_clothoid_length_radius's value1..value3: first length, the
  // curve's radius, second length. clothoid_curve: the clothoid leaves arc1,
  // the curve then touches arc2 (direction: the travel there); curve_clothoid:
  // the curve touches arc1, the clothoid reaches arc2.
  static int math_fillet_CC_ext_clothoid_clothoid_length(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double value1,
                                                         double value2, int flag, KxGeSpiral& spiral1,
                                                         KxGeSpiral& spiral2);
  static int math_fillet_CC_ext_clothoid_in_length_radius_clothoid(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                                   double inLength, double radius, int flag,
                                                                   KxGeSpiral& spiral1, KxGeSpiral& spiral2);
  static int math_fillet_CC_ext_clothoid_out_length_radius_clothoid(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                                    double outLength, double radius, int flag,
                                                                    KxGeSpiral& spiral1, KxGeSpiral& spiral2);
  static int math_fillet_CC_ext_clothoid_ratio_radius_clothoid(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                               double ratio, double radius, int flag,
                                                               KxGeSpiral& spiral1, KxGeSpiral& spiral2);
  static int math_fillet_CC_ext_clothoid_curve_clothoid_length_radius(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                                      double value1, double value2, double value3,
                                                                      int flag, KxGeSpiral& spiral1,
                                                                      ZcGeCircArc2d& curve, KxGeSpiral& spiral2);
  static int math_fillet_CC_ext_clothoid_curve_length_radius(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                             double length, double radius, int flag, KxGeSpiral& spiral,
                                                             ZcGeCircArc2d& curve, ZcGeVector2d& direction);
  static int math_fillet_CC_ext_curve_clothoid_length_radius(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                             double length, double radius, int flag,
                                                             ZcGeCircArc2d& curve, KxGeSpiral& spiral);
  static int math_fillet_fix_CC_ext_clothoid_clothoid_length(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                             double value1, double value2, int flag,
                                                             KxGeSpiral& spiral1, KxGeSpiral& spiral2);
  static int math_fillet_fix_CC_ext_clothoid_in_length_radius_clothoid(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                                       double inLength, double radius, int flag,
                                                                       KxGeSpiral& spiral1, KxGeSpiral& spiral2);
  static int math_fillet_fix_CC_ext_clothoid_out_length_radius_clothoid(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                                        double outLength, double radius, int flag,
                                                                        KxGeSpiral& spiral1, KxGeSpiral& spiral2);
  static int math_fillet_fix_CC_ext_clothoid_ratio_radius_clothoid(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                                   double ratio, double radius, int flag,
                                                                   KxGeSpiral& spiral1, KxGeSpiral& spiral2);
  static int math_fillet_fix_CC_ext_clothoid_curve_clothoid_length_radius(ZcGeCircArc2d& arc1,
                                                                          const ZcGeCircArc2d& arc2, double value1,
                                                                          double value2, double value3, int flag,
                                                                          KxGeSpiral& spiral1, ZcGeCircArc2d& curve,
                                                                          KxGeSpiral& spiral2);
  static int math_fillet_fix_CC_ext_clothoid_curve_length_radius(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                                 double length, double radius, int flag,
                                                                 KxGeSpiral& spiral, ZcGeCircArc2d& curve,
                                                                 ZcGeVector2d& direction);
  static int math_fillet_fix_CC_ext_curve_clothoid_length_radius(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                                 double length, double radius, int flag,
                                                                 ZcGeCircArc2d& curve, KxGeSpiral& spiral);
  static int math_fillet_CC_int_clothoid_clothoid_length(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double value1,
                                                         double value2, int flag, KxGeSpiral& spiral1,
                                                         KxGeSpiral& spiral2);
  static int math_fillet_CC_int_clothoid_in_length_radius_clothoid(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                                   double inLength, double radius, int flag,
                                                                   KxGeSpiral& spiral1, KxGeSpiral& spiral2);
  static int math_fillet_CC_int_clothoid_out_length_radius_clothoid(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                                    double outLength, double radius, int flag,
                                                                    KxGeSpiral& spiral1, KxGeSpiral& spiral2);
  static int math_fillet_CC_int_clothoid_ratio_radius_clothoid(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                               double ratio, double radius, int flag,
                                                               KxGeSpiral& spiral1, KxGeSpiral& spiral2);
  static int math_fillet_CC_int_clothoid_curve_clothoid_length_radius(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                                      double value1, double value2, double value3,
                                                                      int flag, KxGeSpiral& spiral1,
                                                                      ZcGeCircArc2d& curve, KxGeSpiral& spiral2);
  static int math_fillet_CC_int_clothoid_curve_length_radius(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                             double length, double radius, int flag, KxGeSpiral& spiral,
                                                             ZcGeCircArc2d& curve, ZcGeVector2d& direction);
  static int math_fillet_CC_int_curve_clothoid_length_radius(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                                             double length, double radius, int flag,
                                                             ZcGeCircArc2d& curve, KxGeSpiral& spiral);

  // Every clothoid-then-curve solution (value1: the clothoid's length,
  // value2: the curve's radius) for both senses of travel: one new
  // KxGeSpiral appended to spirals and one new ZcGeCircArc2d to curves per
  // solution (the arrays are not emptied; the caller owns the objects).
  static int math_fillet_CC_clothoid_length_curve(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double value1,
                                                  double value2, ZcArray<void*>& spirals, ZcArray<void*>& curves);
  static int math_fillet_fix_CC_clothoid_length_curve(ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double value1,
                                                      double value2, ZcArray<void*>& spirals, ZcArray<void*>& curves);
  // The clothoid leaving point1 straight towards point2 and ending at point3.
  static int math_fillet_clothoid_from_triangle(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                const ZcGePoint2d& point3, KxGeSpiral& spiral);
  static int math_fillet_fix_clothoid_from_triangle(const ZcGePoint2d& point1, const ZcGePoint2d& point2,
                                                    const ZcGePoint2d& point3, KxGeSpiral& spiral);

  // --- Fillets with a given clothoid. TS: the clothoid and the tangent
  // P1 -> P2; CS: the clothoid and the circle of arc (centre and radius). A
  // given point is projected onto the clothoid. Arcs leave the clothoid in
  // its direction of travel and are new ZcGeCircArc2d appended to the
  // emptied list (the caller deletes them).
  // The arcs touching the clothoid at point and touching the tangent /
  // circle; the routine's code (0 found, 1 none: nothing appended).
  static int math_fillet_TS_arc(const KxGeSpiral& spiral, const ZcGePoint2d& point, const ZcGePoint2d& P1,
                                const ZcGePoint2d& P2, ZcArray<void*>& list);
  static int math_fillet_CS_arc(const KxGeSpiral& spiral, const ZcGePoint2d& point, const ZcGeCircArc2d& arc,
                                ZcArray<void*>& list);
  static int math_fillet_fix_CS_arc(const KxGeSpiral& spiral, const ZcGePoint2d& point, const ZcGeCircArc2d& arc,
                                    ZcArray<void*>& list);
  // Every arc of |radius| touching the clothoid and the tangent / circle;
  // the routine's code, the arcs it reported appended whatever the code.
  static int math_fillet_TS_arc_radius(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const KxGeSpiral& spiral,
                                       double radius, ZcArray<void*>& list);
  static int math_fillet_fix_TS_arc_radius(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const KxGeSpiral& spiral,
                                           double radius, ZcArray<void*>& list);
  static int math_fillet_CS_arc_radius(const ZcGeCircArc2d& arc, const KxGeSpiral& spiral, double radius,
                                       ZcArray<void*>& list);
  static int math_fillet_fix_CS_arc_radius(const ZcGeCircArc2d& arc, const KxGeSpiral& spiral, double radius,
                                           ZcArray<void*>& list);
  // From the tangent P1 -> P2 (either way along it): a clothoid of length
  // first from straight to the signed radius second, then an arc of that
  // radius until it touches the circle of arc. Per solution one new
  // KxGeSpiral appended to spirals and one new ZcGeCircArc2d to arcs (the
  // lists are not emptied). 0 on success, else the routine's code with
  // nothing appended.
  static int math_fillet_TC_spiral_arc(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGeCircArc2d& arc,
                                       double first, double second, ZcArray<void*>& spirals, ZcArray<void*>& arcs);
  // Clothoid, arc of the signed radius, clothoid from point on the given
  // clothoid to the tangent / circle; value: the first new clothoid's
  // length. Solution 1 ends along P1 -> P2 (TS) or counter-clockwise round
  // the circle (CS), solution 2 the other way. Per solution k: flagk 0 when
  // it exists, and then listk holds the first clothoid, the second clothoid
  // and the arc (new objects, the caller deletes them); resultk the arc's
  // length (CS: r?b the second clothoid's length, r?c its parameter A).
  // Returns 0 once the routine succeeded, else its code.
  static int math_fillet_TS_spiral_arc_spiral(const KxGeSpiral& spiral, double radius, double value,
                                              const ZcGePoint2d& point, const ZcGePoint2d& P1, const ZcGePoint2d& P2,
                                              ZcArray<void*>& list1, int& flag1, double& result1,
                                              ZcArray<void*>& list2, int& flag2, double& result2);
  static int math_fillet_fix_TS_spiral_arc_spiral(const KxGeSpiral& spiral, double radius, double value,
                                                  const ZcGePoint2d& point, const ZcGePoint2d& P1,
                                                  const ZcGePoint2d& P2, ZcArray<void*>& list1, int& flag1,
                                                  double& result1, ZcArray<void*>& list2, int& flag2,
                                                  double& result2);
  static int math_fillet_CS_spiral_arc_spiral(const KxGeSpiral& spiral, double radius, double value,
                                              const ZcGePoint2d& point, const ZcGeCircArc2d& arc,
                                              ZcArray<void*>& list1, int& flag1, double& r1a, double& r1b,
                                              double& r1c, ZcArray<void*>& list2, int& flag2, double& r2a,
                                              double& r2b, double& r2c);
  static int math_fillet_fix_CS_spiral_arc_spiral(const KxGeSpiral& spiral, double radius, double value,
                                                  const ZcGePoint2d& point, const ZcGeCircArc2d& arc,
                                                  ZcArray<void*>& list1, int& flag1, double& r1a, double& r1b,
                                                  double& r1c, ZcArray<void*>& list2, int& flag2, double& r2a,
                                                  double& r2b, double& r2c);

  // --- One clothoid from the tangent P1 -> P2 into the circle of arc. The
  // points, the direction and the scalars go to the routine as the caller's
  // own variables (it reads them and may write them). first: the clothoid's
  // parameter A, second: its length, result: where it reaches the circle.
  // On success (0) the arc takes the circle's final centre (radius and
  // angles kept), R5..R10 overwrite P1 and P2 with the tangent as it ends up
  // (running on to the clothoid's start), and the spiral takes the clothoid
  // (offset kept). Otherwise the routine's code with arc, spiral and
  // tangent untouched; -10 when it threw. R2: the clothoid starts at point's
  // foot, the circle slides along the tangent; R3: the same with the length
  // value, the circle moves freely; R5: tangent and circle fixed; R6: length
  // value, the circle moves square to the tangent; R7: ends at point on the
  // fixed circle, R8: starts abreast of P2, R9: length value, R10: shift
  // extra between tangent and circle, the tangent moving parallel in all
  // four; R11: starts at P1 in direction (turning towards P2), length value,
  // the circle moves; R12: from P1 in direction through P2 (no circle).
  static int math_fillet_TC_R2_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, ZcGePoint2d& point,
                                        double& first, double& second, ZcGePoint2d& result, KxGeSpiral& spiral);
  static int math_fillet_TC_R3_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, ZcGePoint2d& point,
                                        double value, double& first, double& second, ZcGePoint2d& result,
                                        KxGeSpiral& spiral);
  static int math_fillet_TC_R5_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, double& first,
                                        double& second, ZcGePoint2d& result, KxGeSpiral& spiral);
  static int math_fillet_TC_R6_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, double value,
                                        double& first, double& second, ZcGePoint2d& result, KxGeSpiral& spiral);
  static int math_fillet_TC_R7_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, ZcGePoint2d& point,
                                        double& first, double& second, ZcGePoint2d& result, KxGeSpiral& spiral);
  static int math_fillet_TC_R8_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, double& first,
                                        double& second, ZcGePoint2d& result, KxGeSpiral& spiral);
  static int math_fillet_TC_R9_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, double value,
                                        double& first, double& second, ZcGePoint2d& result, KxGeSpiral& spiral);
  static int math_fillet_TC_R10_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, double& extra,
                                         double& first, double& second, ZcGePoint2d& result, KxGeSpiral& spiral);
  static int math_fillet_TC_R11_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeCircArc2d& arc, double value,
                                         ZcGeVector2d& direction, double& first, double& second, ZcGePoint2d& result,
                                         KxGeSpiral& spiral);
  static int math_fillet_TC_R12_clothoid(ZcGePoint2d& P1, ZcGePoint2d& P2, ZcGeVector2d& direction,
                                         KxGeSpiral& spiral);

  // --- Parameter services of clothoid transitions: design values computed
  // without building the transition (families: A external, E internal, S
  // reverse, U broken-back). Each returns the routine's result (0 success,
  // 5 no value, 6 bad input, 7 degenerate; -10 when it threw, nothing then
  // copied out). Outputs are copied out whatever the code: callers test the
  // code before using them.
  // Ranges of the intermediate radius (pairs min, max; 1e20 unbounded) of
  // the external, internal and reverse families, pair k at position k of
  // the two emptied lists; returns the number of pairs (only 1..3 fill).
  static int math_service_CC_sp_cr_sp_radius(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2,
                                             ZcArray<double>& first, ZcArray<double>& second);
  // a, b: the radii. Ring of centre distances of an egg transition; the
  // egg clothoid's lengths allowed by the rule R/3 <= A <= R.
  static int math_service_CC_permiss_ring(double a, double b, double& o1, double& o2);
  static int math_service_CC_lengths(double a, double b, double& o1, double& o2);
  // The family's range of the intermediate radius.
  static int math_service_CC_A_radius(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& o1,
                                      double& o2);
  static int math_service_CC_E_radius(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& o1,
                                      double& o2);
  // A, E: (r1, r2, Rm) -> centre distances (min, max); S, U: (r1, r2, A) ->
  // the centre distance of the pair of equal A and the gap between circles.
  static int math_service_CC_A_distances(double a, double b, double c, double& o1, double& o2);
  static int math_service_CC_E_distances(double a, double b, double c, double& o1, double& o2);
  static int math_service_CC_S_distances(double a, double b, double c, double& o1, double& o2);
  static int math_service_CC_U_distances(double a, double b, double c, double& o1, double& o2);
  // v: Rm. L1, L2, A, L1 + L2, the join point x, y (equal parameters).
  static int math_service_CC_A_lengths(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double v, double& o1,
                                       double& o2, double& o3, double& o4, double& o5, double& o6);
  static int math_service_CC_E_lengths(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double v, double& o1,
                                       double& o2, double& o3, double& o4, double& o5, double& o6);
  // p, q: the radius range; a table of 11 rows of 7 values appended to
  // values (not emptied) when it is not null; o1 rows found, o2 the shortest
  // total length, o3 its radius, o4 its A. E: r the ratio A1 / A2, s the
  // number of rows.
  static int math_service_CC_A_lengths_by_rad(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p,
                                              double& q, double& o1, double& o2, double& o3, double& o4,
                                              ZcArray<double>* values);
  static int math_service_CC_E_lengths_by_rad(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p,
                                              double& q, double& o1, double& o2, double& o3, double& o4, double& r,
                                              double& s, ZcArray<double>* values);
  // p: the given length (length1: L1, length2: L2), q: Rm, r: the side code
  // (2 clockwise); o1 the other length, o2 its clothoid's A.
  static int math_service_CC_A_lengths_by_length1(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p,
                                                  double& q, double& r, double& o1, double& o2);
  static int math_service_CC_A_lengths_by_length2(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p,
                                                  double& q, double& r, double& o1, double& o2);
  static int math_service_CC_E_lengths_by_length1(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p,
                                                  double& q, double& r, double& o1, double& o2);
  static int math_service_CC_E_lengths_by_length2(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p,
                                                  double& q, double& r, double& o1, double& o2);
  // p: L1; flag non-zero: the first arc counter-clockwise. The pair's start
  // and straight point go to list1, the straight point and end to list2
  // (non-null lists are emptied first); o1 L1, o2 A1, o3 L2, o4 A2, o5 the
  // total length, o6 the direction angle at the straight point.
  static int math_service_CC_S_all(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p, int flag,
                                   double& o1, double& o2, double& o3, double& o4, double& o5, double& o6,
                                   ZcArray<ZcGePoint2d>* list1, ZcArray<ZcGePoint2d>* list2);
  static int math_service_CC_U_all(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p, int flag,
                                   double& o1, double& o2, double& o3, double& o4, double& o5, double& o6,
                                   ZcArray<ZcGePoint2d>* list1, ZcArray<ZcGePoint2d>* list2);
  // (r1, r2, L1, L2, T) -> the centre distance of that chain (o is the
  // routine's to write).
  static int math_service_CC_S_getdistancebycenters(double a, double b, double c, double d, double e, double& o);
  static int math_service_CC_U_getdistancebycenters(double a, double b, double c, double d, double e, double& o);
  // p: the straight's length, q: L1, r: L2 (found); o1 A1, o2 A2.
  static int math_service_CC_S_tangent(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p, double& q,
                                       double& r, double& o1, double& o2);
  static int math_service_CC_U_tangent(const ZcGeCircArc2d& arc1, const ZcGeCircArc2d& arc2, double& p, double& q,
                                       double& r, double& o1, double& o2);
  // (r1, r2, Rm): per radius the rule's A min, A max and shortest length.
  static int math_service_CC_ss_by_rad(double a, double b, double c, double& o1, double& o2, double& o3, double& o4,
                                       double& o5, double& o6, double& o7, double& o8, double& o9);
  static int math_service_CC_uu_by_rad(double a, double b, double c, double& o1, double& o2, double& o3, double& o4,
                                       double& o5, double& o6, double& o7, double& o8, double& o9);
  // Intermediate radius range from the tangent into the circle (and the
  // reverse one in the six-parameter form).
  static int math_service_TC_sp_cr_sp_radius(ZcGeLineSeg2d line, ZcGeCircArc2d arc, double& o1, double& o2);
  static int math_service_TC_sp_cr_sp_radius(ZcGeLineSeg2d line, ZcGeCircArc2d arc, double& o1, double& o2,
                                             double& o3, double& o4);
  // v: A; o1 the length, o2 the shift into the circle's radius.
  static int math_service_TC_sp_length(const ZcGeCircArc2d& arc, double& o1, double& o2, double v);
  // (R, A) -> L, tau, shift, centre abscissa; (R, L) -> A, tau, shift, abscissa.
  static int math_service_TC_by_rad(double a, double b, double& o1, double& o2, double& o3, double& o4);
  static int math_service_TC_by_len1(double a, double b, double& o1, double& o2, double& o3, double& o4);
  // Corner P1, P2 (the intersection), P3; (L1, R, L2) -> the length of the
  // clothoid-curve-clothoid transition.
  static int math_service_TT_sp_cr_sp_length(ZcGePoint2d P1, ZcGePoint2d P2, ZcGePoint2d P3, double a, double b,
                                             double c, double& o);
  // Tangents P1 -> P2 and P3 -> P4; v = L1 / L2: the biclothoid from P2 to
  // the second tangent: o1 the common radius, o2 L1, o3 A1, o4 L2, o5 the
  // total length, o6 A2; list1 start and common point, list2 common point
  // and end.
  static int math_service_TT_sp_sp_ratio(ZcGePoint2d P1, ZcGePoint2d P2, ZcGePoint2d P3, ZcGePoint2d P4, double v,
                                         double& o1, double& o2, double& o3, double& o4, double& o5, double& o6,
                                         ZcArray<ZcGePoint2d>* list1, ZcArray<ZcGePoint2d>* list2);
  // The egg clothoid between radii a and b: its length for the shift c,
  // its shift for the length c (o is the routine's to write).
  static int math_get_CC_clotoid_length_by_shift(double a, double b, double c, double& o);
  static int math_get_CC_clotoid_shift_by_length(double a, double b, double c, double& o);
  // The egg clothoid from P (projected onto the circle of centre Q, radius
  // a; n = 1 counter-clockwise, 2 clockwise) to the radius b with shift c;
  // result: the second circle's centre. The clothoid takes start radius,
  // length, base point and direction whatever the code (not its end radius).
  static int math_fillet_CC_clotoid_start_point_shift(ZcGePoint2d P, double a, ZcGePoint2d Q, int n, double b,
                                                      double c, ZcGePoint2d& result, KxGeSpiral& clothoid);
  static int math_fillet_fix_CC_clotoid_start_point_shift(ZcGePoint2d P, double a, ZcGePoint2d Q, int n, double b,
                                                          double c, ZcGePoint2d& result, KxGeSpiral& clothoid);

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

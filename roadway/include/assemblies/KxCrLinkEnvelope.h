// The upper or lower line across a set of corridor links: the links cut
// where a higher (or, for the lower line, a lower) one covers them, ordered
// left to right without overlaps and without vertical steps, so that every
// offset has one elevation. It works on copies: the links and points handed
// in are never changed, and the caller owns (and deletes) every link and
// point the envelope appends to its lists.
#pragma once

#include <rx/ZcArray.h>

class KxRsCorridorLink;
class KxRsCorridorPoint;

class KxCrLinkEnvelope {
public:
  // The drawing's fault offset (the working drawing's "dBrkFaultOffset",
  // 0.001 without a drawing): how far the envelope moves the ends that make
  // a vertical step.
  static double tolerance();

  // Appends the envelope of `source` (upper when `top` is not 0, lower
  // otherwise) to `links`, left to right, and every point copy made to
  // `points` (links that shared a point share its copy). An empty source
  // appends nothing.
  static void build(const ZcArray<KxRsCorridorLink*>& source, ZcArray<KxRsCorridorLink*>& links,
                    ZcArray<KxRsCorridorPoint*>& points, int top);
  static void build(const ZcArray<KxRsCorridorLink*>& source, ZcArray<KxRsCorridorLink*>& links,
                    ZcArray<KxRsCorridorPoint*>& points, int top, double tol);
  // The steps run in order: changeLinkPointsByMinOffset,
  // sortLinksByMinOffset, truncLinksByElevation, sortLinksByElevation,
  // removeVerticalPoints; then every link runs left to right.

  // The steps, on a link list in place.
  // Every link runs left to right; a vertical one starts at its upper end
  // (top) or its lower end (bottom).
  static void changeLinkPointsByMinOffset(ZcArray<KxRsCorridorLink*>& links, int top);
  // Orders oriented links by start offset (starts within `tol` count as
  // one place): of links starting together, the one that gives way to the
  // other comes first (the lower in top mode, the upper in bottom mode);
  // two identical links leave one (the other is deleted), and of two
  // overlapping links from one point the shorter one's end starts the
  // longer one.
  static void sortLinksByMinOffset(ZcArray<KxRsCorridorLink*>& links, int top, double tol);
  // Orients the vertical links, merges vertical runs at one offset into
  // the first of them (reaching the farther end), hangs each vertical link
  // on the neighbours that end or start at its offset, and deletes the
  // vertical links bridged on both sides.
  static void sortLinksByElevation(ZcArray<KxRsCorridorLink*>& links, int top);
  // Cuts neighbours in list order, pass after pass until a pass changes
  // nothing: where the earlier link reaches over the later one's start, the
  // one beyond the other there keeps the common stretch (a longer loser
  // goes on after the winner's end); links left without length are
  // deleted, new points go to `points`. Two links that cross inside the
  // common stretch are first cut at the crossing.
  static void truncLinksByElevation(ZcArray<KxRsCorridorLink*>& links, ZcArray<KxRsCorridorPoint*>& points,
                                    int top);
  // Tilts vertical links by `tol` along their neighbours and pulls the
  // lower side of each step back by `tol`.
  static void removeVerticalPoints(ZcArray<KxRsCorridorLink*>& links, int top, double tol);
  // 1 when the point object ends at most one link end of the list.
  static int isPointUnique(const KxRsCorridorPoint* point, const ZcArray<KxRsCorridorLink*>& links);
};

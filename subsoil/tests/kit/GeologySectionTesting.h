// Test access to the per-view grip steps of a geological section and the
// thicknesses a drag recorded.
#pragma once

#include "KxDbGeologySection.h"

// Holds no state. The calls go straight to the section's own grip and drag code, so a test
// exercises the same steps a view would. The two drag getters return references into the section,
// not copies: a reference taken before a later drag shows that drag's values, and it must not
// outlive the section.
struct KxDbGeologySectionTesting {
  using GripAppData = KxDbGeologySection::GripAppData;
  static bool gripsInView(const KxDbGeologySection& section, KxDbBaseView* view, int viewIndex,
                          const KxDbGeologySectionStyle* style, ZcArray<GripAppData>& grips,
                          ZcArray<ZcGePoint3d>& points) {
    return section.gripsInView(view, viewIndex, style, grips, points);
  }
  static void moveGripInView(KxDbGeologySection& section, const GripAppData& grip, KxDbBaseView* view,
                             const ZcGeVector3d& offset) {
    section.moveGripInView(grip, view, offset);
  }
  static void boreholeDragThicknesses(const KxDbGeologyBorehole* borehole, int boundaryPosition, double elevation,
                                      ZcArray<int>& indices, ZcArray<double>& thicknesses) {
    // Takes a borehole and no section, so a test can work out the expected arrays on their own and
    // compare them with what moveGripInView left in the section.
    KxDbGeologySection::boreholeDragThicknesses(borehole, boundaryPosition, elevation, indices, thicknesses);
  }
  static const ZcArray<int>& dragElementIndices(const KxDbGeologySection& section) {
    return section.m_dragElementIndices;
  }
  static const ZcArray<double>& dragElementThicknesses(const KxDbGeologySection& section) {
    return section.m_dragElementThicknesses;
  }
};

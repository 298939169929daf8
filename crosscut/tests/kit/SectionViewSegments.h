// Gives a section view a chosen pair of segment lists (the segments its last
// draw would have left) by reading a record of the view that carries them:
// every other field is written from the view's own getters, in the order of
// the view's current record, so nothing else changes.
#pragma once

#include "KxDbSectionView.h"
#include "KxDbSectionStyleSet.h"
#include "KxDbSectionViewBandSet.h"
#include "KxRsSectionViewAlignmentSet.h"
#include "KxRsSectionViewIntertrack.h"
#include "KxRsSectionViewLabelSet.h"
#include "KxRsSectionViewProjectionSet.h"

#include <db/GeDwgIO.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

namespace sckit {

inline Zcad::ErrorStatus SetViewSegments(KxDbSectionView& view, const ZcGePoint2dArray& starts,
                                         const ZcGePoint2dArray& ends) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, view.database());
  view.KxDbBaseView::dwgOutFields(&out);
  out.writeUInt32(3);
  out.writePoint3d(view.position());
  for (double v : {view.leftOffset(), view.rightOffset(), view.datumElevation(), view.maximumElevation()})
    out.writeDouble(v);
  out.writeBoolean(view.isOffsetDynamic());
  out.writeBoolean(view.isElevationDynamic());
  out.writeDouble(view.scaleHorizontal());
  out.writeDouble(view.scaleVertical());
  out.writeString(view.clipSurface());
  out.writeBoolean(view.overrideStyleSet());
  view.sectionStyleSet().dwgOutFields(&out);
  out.writeSoftPointerId(view.clipSection());
  out.writeBoolean(view.showTooltip());
  out.writeHardPointerId(view.sectionViewGroupId());
  out.writeHardPointerId(view.sampleLineId());
  ZcGeDwgIO::outFields(&out, starts);
  ZcGeDwgIO::outFields(&out, ends);
  view.bandSet().dwgOutFields(&out);
  view.labelSet().dwgOutFields(&out);
  view.alignmentSet().dwgOutFields(&out);
  view.intertrackSet().dwgOutFields(&out);
  view.projectionSet().dwgOutFields(&out);
  out.writeBoolean(view.showGeology());
  out.writeBoolean(view.overloadStyle());
  out.writeHardPointerId(view.sectionStyleId());
  out.writeDouble(view.groundOffset());
  return kxp::testing::readBytesInto(view, out.buffer(), ZcDb::kCopyFiler, view.database());
}

// One segment appended to what the view holds.
inline Zcad::ErrorStatus AppendViewSegment(KxDbSectionView& view, const ZcGePoint2d& start, const ZcGePoint2d& end) {
  ZcGePoint2dArray starts = view.segmentStarts(), ends = view.segmentEnds();
  starts.append(start);
  ends.append(end);
  return SetViewSegments(view, starts, ends);
}

}  // namespace sckit

// Section views as the styles read them: the frame value of a view, and the
// group plot style's measuring and moving of the views it lays out.
#include "KxScViewFrameOf.h"

#include "KxDbGroupPlotStyle.h"
#include "KxDbSampleLine.h"
#include "KxDbSections.h"
#include "KxDbSectionView.h"

#include <KxDbAlignment.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStStationEquations.h>
#include <ge/BoundBlock2d.h>
#include <ge/GeTol.h>

#include <algorithm>
#include <cmath>

// Gathers by value what a style needs to know of a view. A null view gives a frame with its
// default values. Otherwise `entity` keeps the bare pointer, so the frame's user must have the
// view open for as long as that member is used. A view without a sample line, or with one that
// does not open, still gives a usable frame, with the line fields left at their defaults.
KxScViewFrame kxscViewFrame(KxDbSectionView* view) {
  KxScViewFrame frame;
  if (view == nullptr) return frame;
  frame.leftOffset = view->leftOffset();
  frame.rightOffset = view->rightOffset();
  frame.datumElevation = view->datumElevation();
  frame.maximumElevation = view->maximumElevation();
  frame.scaleHorizontal = view->scaleHorizontal();
  frame.scaleVertical = view->scaleVertical();
  frame.origin = view->position();
  frame.entity = view;
  frame.name = view->name();
  frame.description = view->description();
  KxDbSampleLine* line = nullptr;
  if (!view->sampleLineId().isNull() && zcdbOpenObject(line, view->sampleLineId(), ZcDb::kForRead) == Zcad::eOk) {
    frame.hasSampleLine = true;
    frame.lineName = line->name();
    frame.lineDescription = line->description();
    frame.lineStation = line->station();
    // Only the alignment's id goes into the frame, so both the alignment and the line can be
    // closed before returning.
    if (!line->sectionsId().isNull())
      if (KxDbAlignment* alignment = line->alignment(ZcDb::kForRead); alignment != nullptr) {
        frame.alignmentId = alignment->objectId();
        alignment->close();
      }
    line->close();
  }
  return frame;
}

// Works in two passes: the first measures the views that open into cells, the second writes the
// positions the layout gave. Each view is closed after measuring, so the second pass can open it
// for write. A view without a sample line or an alignment gets no cell and stays where it is.
void KxDbGroupPlotStyle::plotViews(const ZcDbObjectIdArray& ids, const ZcGePoint2d& base,
                                   KxDbAlignment* givenAlignment) const {
  assertReadEnabled();
  std::vector<kxsc::GroupLayoutCell> cells;
  for (int i = 0; i < ids.length(); ++i) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    KxDbSampleLine* line = nullptr;
    if (view->sampleLineId().isNull() || zcdbOpenObject(line, view->sampleLineId(), ZcDb::kForRead) != Zcad::eOk) {
      view->close();
      continue;
    }
    // `opened` records who closes the alignment: the caller's own stays open, while one fetched
    // through the line's sections is closed at the end of this turn.
    KxDbAlignment* alignment = givenAlignment;
    bool opened = false;
    if (alignment == nullptr) {
      if (KxDbSections* sections = line->sections(ZcDb::kForRead); sections != nullptr) {
        alignment = sections->alignment(ZcDb::kForRead);
        opened = alignment != nullptr;
        sections->close();
      }
      if (alignment == nullptr) {
        line->close();
        view->close();
        continue;
      }
    }
    // Ranges that follow the data are brought up to date before the view
    // is measured, elevations first.
    if ((view->isElevationDynamic() != 0 || view->isOffsetDynamic() != 0) && view->upgradeOpen() == Zcad::eOk) {
      if (view->isElevationDynamic() != 0) view->updateElevationDynamic();
      if (view->isOffsetDynamic() != 0) view->updateOffsetDynamic();
      view->downgradeOpen();
    }
    kxsc::GroupLayoutCell cell;
    cell.viewId = ids[i];
    const ZcGeBoundBlock2d extents = useBandBound() != 0 ? view->acadBoundFull() : view->acadBound();
    const ZcGePoint2d lo = extents.getMinPoint(), hi = extents.getMaxPoint();
    cell.width = std::abs(hi.x - lo.x);
    cell.height = std::abs(hi.y - lo.y);
    // The sign of the offset is dropped: an offset of -20 at a scale of 2 gives a left part of 40.
    cell.leftPart = std::abs(view->leftOffset() * view->scaleHorizontal());
    cell.rightPart = std::abs(view->rightOffset() * view->scaleHorizontal());
    cell.station = line->station();
    // Integer division groups the blocks: block 27 at a ratio of 10 gives kilometre 2. Without
    // equations, or when the conversion returns 0, the cell keeps its default kilometre.
    if (const KxStStationEquations* equations = alignment->workEquations(); equations != nullptr) {
      int block = 0;
      double remainder = 0.0;
      if ((*equations)[KxSt::kStationDelimiter100].externalStation(cell.station, block, remainder,
                                                                   ZcGeContext::gTol) != 0)
        // A ratio below 1 is taken as 1: it would divide by zero.
        cell.kilometre = static_cast<int>(block / std::max<long>(1, kilometreRatio()));
    }
    cells.push_back(cell);
    if (opened) alignment->close();
    line->close();
    view->close();
  }
  if (cells.empty()) return;
  int rows = 0, columns = 0;
  std::vector<int> grid;
  kxsc::layoutGroupCells(*this, cells, base, rows, columns, grid);
  // The grid holds indices into `cells`; a negative one names no cell, and a cell whose x is
  // kNoValue has no position to apply.
  for (int index : grid) {
    if (index < 0 || cells[index].position.x == KxSt::kNoValue) continue;
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, cells[index].viewId, ZcDb::kForWrite) != Zcad::eOk) continue;
    view->setPosition(ZcGePoint3d(cells[index].position.x, cells[index].position.y, 0.0));
    view->close();
  }
}

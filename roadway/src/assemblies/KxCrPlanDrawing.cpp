// How subassemblies and assemblies draw in plan: a subassembly's result
// through its assembly's code style set, an assembly's base point, title
// and offsets through its assembly style. Outside plan view neither draws.
#include "KxDbAssembly.h"
#include "KxDbCorridorAssemblyStyle.h"
#include "KxDbCorridorCodeStyleSet.h"
#include "KxDbSubassembly.h"

#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>

// Draws in three steps: a pending recalculation, the opening of the assembly's code style set,
// then drawAll. When the assembly or the style set does not open, nothing is drawn.
bool KxDbSubassembly::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  // Cleared ahead of the plan view test, so after a draw in another view the map holds no markers
  // of an earlier one.
  m_markers.clear();
  if (draw == nullptr || !kxutIsPlanView(draw)) return true;
  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, m_assemblyId, ZcDb::kForRead) != Zcad::eOk) return true;
  // The recalculation covers the whole assembly and waits until dragging ends; the flag stays set
  // in the meantime.
  if (m_recalcAssembly != 0 && !draw->isDragging()) {
    assembly->recalcAllSubassemblies(false);
    m_recalcAssembly = 0;
  }
  KxDbCorridorCodeStyleSet* styleSet = nullptr;
  if (zcdbOpenObject(styleSet, assembly->corridorStyleSet(), ZcDb::kForRead) == Zcad::eOk) {
    // Closed before drawAll, which opens the assembly again itself to read its position.
    assembly->close();
    assembly = nullptr;
    drawAll(styleSet, draw, draw->isDragging() ? 1 : 0);
    styleSet->close();
  }
  if (assembly != nullptr) assembly->close();
  return true;
}

void KxDbSubassembly::viewportDraw(ZcGiViewportDraw*) {}

void KxDbSubassembly::drawAll(const KxDbCorridorCodeStyleSet* styleSet, ZcGiWorldDraw* draw, int dragging) {
  if (styleSet == nullptr || draw == nullptr || m_applied == nullptr) return;
  int marker = 0;
  // Marker numbers run on across the kinds, and m_markers leads back from a number to kind and
  // index. Outside a drag, 2 shapes and 3 links take 0 to 4, so point 0 gets marker 5.
  auto mark = [&](int kind, int index) {
    draw->subEntityTraits().setSelectionMarker(marker);
    m_markers[marker] = GsMarkerData{marker, kind, index};
    ++marker;
  };
  const auto& points = m_applied->points();
  const auto& links = m_applied->links();
  const auto& shapes = m_applied->shapes();
  // While dragging, shapes are left out and the simple forms are drawn, which need no origin.
  if (dragging) {
    for (int i = 0; i < links.length(); ++i) {
      mark(KxCr::kElementLink, i);
      styleSet->drawSimpleLink(draw, this, links[i]);
    }
    for (int i = 0; i < points.length(); ++i) {
      mark(KxCr::kElementPoint, i);
      styleSet->drawSimplePoint(draw, this, points[i]);
    }
    return;
  }
  // Stays at (0, 0) when the assembly does not open; the elements are still drawn.
  ZcGePoint2d origin(0.0, 0.0);
  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, m_assemblyId, ZcDb::kForRead) == Zcad::eOk) {
    origin = assembly->position();
    assembly->close();
  }
  for (int i = 0; i < shapes.length(); ++i) {
    mark(KxCr::kElementShape, i);
    styleSet->drawSingleShape(draw, this, origin, shapes[i], nullptr);
  }
  for (int i = 0; i < links.length(); ++i) {
    mark(KxCr::kElementLink, i);
    styleSet->drawSingleLink(draw, this, origin, links[i], nullptr);
  }
  for (int i = 0; i < points.length(); ++i) {
    mark(KxCr::kElementPoint, i);
    styleSet->drawSinglePoint(draw, this, origin, points[i], nullptr);
  }
}

bool KxDbAssembly::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  if (draw == nullptr || !kxutIsPlanView(draw)) return true;
  if (m_recalc != 0 && !draw->isDragging()) {
    recalcAllSubassemblies(false);
    m_recalc = 0;
  }
  KxDbCorridorAssemblyStyle* style = nullptr;
  if (zcdbOpenObject(style, styleId(), ZcDb::kForRead) != Zcad::eOk) return true;
  style->drawBasePoint(draw, this, m_position);
  // Starts at 1 because the entry at index 0 is the base, already drawn at m_position.
  for (int i = 1; i < m_offsets.length(); ++i) {
    const ZcGePoint2d relative = m_offsets[i]->offsetElevation();
    style->drawOffsetPoint(draw, this, ZcGePoint2d(m_position.x + relative.x, m_position.y + relative.y));
  }
  style->close();
  return true;
}

void KxDbAssembly::viewportDraw(ZcGiViewportDraw*) {}

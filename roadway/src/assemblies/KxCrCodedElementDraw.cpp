// The code style set's drawing of coded corridor points, links and shapes:
// the entry an element draws with, its object style, and its labels through
// the corridor label generator's layout data.
#include "KxCrHooks.h"
#include "KxDbAssembly.h"
#include "KxDbCorridorAssemblyStyle.h"
#include "KxDbCorridorCodeStyleSet.h"
#include "KxDbCorridorElementStyles.h"
#include "KxDbSettingsCorridor.h"
#include "KxDbSubassembly.h"
#include "KxRsAppliedAssembly.h"
#include "KxRsCorridorElements.h"
#include "KxRsCorridorGenerator.h"

#include <KxDbSectionView.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabel.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStNoValue.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>
#include <memory>

namespace {

// This text is compared with an entry's code to recognise the no-code entry, so it must equal the
// code stored in that entry character for character.
const wchar_t* const kCedNoCode = L"<БЕЗ КОДА>";

// Holds an object open for read for the length of a scope. The pointer is null when the id is null
// or the open fails, so users test it before use, and early returns need no close of their own.
template <class Object>
struct CedOpened {
  Object* object = nullptr;
  explicit CedOpened(const ZcDbObjectId& id) {
    // The pointer is reset on failure because the destructor takes a non-null pointer to mean an
    // open object that it has to close.
    if (id.isNull() || zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk) object = nullptr;
  }
  ~CedOpened() {
    if (object != nullptr) object->close();
  }
  // A copy would close the same object a second time, so copying is ruled out.
  CedOpened(const CedOpened&) = delete;
  CedOpened& operator=(const CedOpened&) = delete;
};

// The corridor settings of the working drawing, opened for read; null when
// there are none.
struct CedSettings : CedOpened<KxDbSettingsCorridor> {
  // Id() is static because it runs before the base is constructed, when no member of this object
  // may be used yet.
  CedSettings() : CedOpened(Id()) {}
  static ZcDbObjectId Id() {
    // The settings are reached through a hook that may be unset, and there may be no working
    // database. Either case gives a null id and so a null settings object.
    auto settingsOf = kxcr::links().settings;
    ZcDbDatabase* db = kxcr::workingDatabase();
    return settingsOf != nullptr && db != nullptr ? settingsOf(db) : ZcDbObjectId::kNull;
  }
};

// The codes are copied into an array of their own. A label pass keeps only a reference to that
// array, so the drawing method has to hold it in a local until its labels are done.
template <class Element>
ZcArray<CString> CedCodes(const Element& element) {
  ZcArray<CString> codes;
  for (int i = 0; i < element.codesCount(); ++i) codes.append(element.codeAt(i));
  return codes;
}

CString CedJoin(const ZcArray<CString>& codes) {
  // Two codes A and B give the text "A, B", a single code stands alone, and no codes give an empty
  // text.
  CString all;
  for (int i = 0; i < codes.length(); ++i) {
    if (i > 0) all += L", ";
    all += codes[i];
  }
  return all;
}

struct CedScales {
  // Both scales stay 1 without a section view, so the divisions in the label values then change
  // nothing and need no separate case.
  double h = 1.0;
  double v = 1.0;
  explicit CedScales(KxDbSectionView* view) {
    if (view != nullptr) h = view->scaleHorizontal(), v = view->scaleVertical();
  }
};

// The elevation shift labels show: the origin z of a design section.
double CedElevationShift(const ZcDbEntity* entity) {
  ZcGePoint3d origin;
  auto sectionOrigin = kxcr::links().designSectionOrigin;
  if (entity != nullptr && sectionOrigin != nullptr && sectionOrigin(entity, origin)) return origin.z;
  // The no-value mark keeps an entity that is not a design section apart from a section whose
  // origin really lies at elevation 0.
  return KxSt::kNoValue;
}

// Picks the first component of the list that fits the current view, 2D or 3D. It is null when that
// list is empty; otherwise it belongs to the style and is valid only while the style is open.
KxRsDisplayStyle* CedFirst(const KxDbObjectStyle* style, ZcGiWorldDraw* draw) {
  const int n = style->isView2D(draw) ? style->displayStyle2dCount() : style->displayStyle3dCount();
  if (n == 0) return nullptr;
  return style->isView2D(draw) ? style->displayStyle2dAt(0) : style->displayStyle3dAt(0);
}

}  // namespace

// Chooses the entry an element draws with. An element without codes gets the no-code entry;
// otherwise the codes are tried in order, and the default entry serves when the search ends
// without one.
const KxRsCorridorCodeStyle* KxDbCorridorCodeStyleSet::resolveEntry(Kind kind, const ZcArray<CString>& codes) const {
  assertReadEnabled();
  const KindEntries e = entries(kind);
  const int n = codes.length();
  if (n == 0) return e.fixedNoCodes;
  const KxRsCorridorCodeStyle* found = nullptr;
  for (int i = 0; i < n; ++i) {
    const int at = Codes::find(*e.list, codes[i]);
    found = at >= 0 ? (*e.list)[at] : nullptr;
    // A single code takes its entry even when hidden, so hiding that entry hides the element. With
    // several codes a hidden entry is passed over: for A hidden and B visible the result is B.
    if (found != nullptr && (n < 2 || found->visibility() != 0)) return found;
  }
  // This is reached when no code gave a usable entry, and the last code decides. With A and B both
  // hidden the result is B's hidden entry; with A hidden and B unlisted it is the default entry.
  return found != nullptr ? found : e.fixedDefault;
}

// --- labels ---

namespace {

// What the labels of an element need: its kind, its codes and the entry it
// resolved to.
struct CedLabelPass {
  int kind;  // 0 points, 1 links, 2 shapes
  const ZcArray<CString>& codes;
  const KxRsCorridorCodeStyle* resolved;
  bool fixed;  // resolved to the no-code or the default entry
};

// The listed entry of a code, by element kind (0 points, 1 links, 2 shapes).
const KxRsCorridorCodeStyle* CedAt(const KxDbCorridorCodeStyleSet& set, int kind, const CString& code) {
  switch (kind) {
    case 0:
      return set.pointAt(code);
    case 1:
      return set.linkAt(code);
    default:
      return set.shapeAt(code);
  }
}

}  // namespace

// Labels of one element: one pass with the fixed entry, or one per code
// with an entry. `fill` writes the layout data of the pass's entry and
// `bind` connects the label style to the generator's callbacks.
template <class Fill, class Bind>
static void CedDrawLabels(const KxDbCorridorCodeStyleSet& set, const CedLabelPass& pass, ZcGiWorldDraw* draw,
                          ZcDbEntity* entity, KxDbSectionView* view, Fill fill, Bind bind) {
  // Labels belong to the plan view only; in other views the element is drawn without them.
  if (!kxutIsPlanView(draw)) return;
  // The settings stay open for the whole loop, because drawLabel needs them for each label to
  // scale its text.
  CedSettings settings;
  ZcArray<const KxRsCorridorCodeStyle*> entries;
  if (pass.fixed) {
    // The fixed entry may itself be null when the set has none; the test at the top of the loop
    // below passes over it.
    entries.append(pass.resolved);
  } else {
    // Labels do not follow the single entry the element is drawn with. An element with codes A and
    // B that are both listed gets a label from each of them, provided that the entry is visible
    // and names a label style.
    for (int i = 0; i < pass.codes.length(); ++i)
      if (const KxRsCorridorCodeStyle* e = CedAt(set, pass.kind, pass.codes[i]); e != nullptr) entries.append(e);
  }
  for (const KxRsCorridorCodeStyle* entry : entries) {
    if (entry == nullptr || entry->visibility() == 0 || entry->labelStyleId().isNull()) continue;
    // A label style that does not open leaves this label out: stopping the
    // host here would end the program over a drawing file whose code entry
    // names a lost (erased or missing) label style.
    CedOpened<KxDbLabelStyle> style(entry->labelStyleId());
    if (style.object == nullptr || style.object->visibility().value() != 1) continue;
    // Binding connects the style to the generator's callbacks and rows; it
    // leaves the layout data (the section-view flag included) as it is.
    // The values of this label are written into the layout data after it.
    bind(style.object);
    fill(*entry);
    KxRsLabel label(nullptr);
    // The generator's layout data is one static record shared by all labels, so it must be filled
    // for this entry just before the label is drawn and holds only until the next fill.
    set.drawLabel(label, draw, style.object, entity, view, settings.object);
    // The style is a database object that other drawing code uses too, so its links to the
    // generator are taken off again before it is closed.
    style.object->disconnectFeatureData();
  }
}

namespace {

// The current code and its description of a pass: the element's first
// code for a no-code entry of an element that has codes.
void CedCurrentCode(KxRsCorridorGenerator::LayoutData& d, const KxDbCorridorCodeStyleSet& set,
                    int kind, const ZcArray<CString>& codes,
                    const KxRsCorridorCodeStyle& entry) {
  // The joined list holds the element's codes whichever entry the pass is for; only the current
  // code and its description depend on the entry.
  d.allCodes = CedJoin(codes);
  // The no-code entry would print its own marker text, so an element that has codes shows its
  // first code instead. Without codes the marker text itself is shown.
  if (entry.code() == CString(kCedNoCode) && !codes.isEmpty()) {
    d.currentCode = codes[0];
    const KxRsCorridorCodeStyle* first = CedAt(set, kind, codes[0]);
    // The first code need not be listed in the set, and then its description is empty.
    d.currentDescription = first != nullptr ? first->description() : CString();
  } else {
    d.currentCode = entry.code();
    d.currentDescription = entry.description();
  }
}

}  // namespace

void KxDbCorridorCodeStyleSet::drawLabel(KxRsLabel& label, ZcGiWorldDraw* draw, KxDbLabelStyle* style,
                                         ZcDbEntity* entity, KxDbSectionView* view,
                                         KxDbSettingsCorridor* settings) const {
  // The scaling below works on a copy, so the style in the drawing keeps its sizes and repeated
  // redraws do not multiply them again.
  KxDbLabelStyle copy(*style);
  // Without settings or a section view there is nothing to scale by, and the copy is drawn at its
  // stored sizes.
  if (settings != nullptr && view != nullptr) {
    const int type = settings->scaleTypeLabel();
    const double h = view->scaleHorizontal(), v = view->scaleVertical();
    KxRsLabelLayout& layout = copy.layout();
    for (int i = 0; i < layout.count(); ++i) {
      // Layout entries that are not text give null here and keep their size and offsets.
      KxRsLabelEntityText* text = layout.at(i)->asText();
      if (text == nullptr) continue;
      // The chosen scale type affects the height alone. With a height of 0.2 and scales of 1
      // horizontally and 10 vertically, the vertical type gives 2.0 and the horizontal type leaves
      // 0.2.
      if (type == KxCr::kScaleHorizontal) text->height().setValue(text->height().value() * h);
      else if (type == KxCr::kScaleVertical) text->height().setValue(text->height().value() * v);
      // The offsets follow both scales for each type except none: x takes the horizontal scale and
      // y the vertical one, whichever of them the height uses.
      if (type != KxCr::kScaleNone) {
        text->offsetX().setValue(text->offsetX().value() * h);
        text->offsetY().setValue(text->offsetY().value() * v);
      }
    }
  }
  label.drawLabel(draw, &copy, entity);
}

// --- points ---

void KxDbCorridorCodeStyleSet::drawSinglePoint(ZcGiWorldDraw* draw, ZcDbEntity* entity, const ZcGePoint2d& origin,
                                               KxRsCorridorPoint* point, KxDbSectionView* view) const {
  // The label pass further down refers to this array, so it has to live until the end of the
  // method.
  const ZcArray<CString> codes = CedCodes(*point);
  const KxRsCorridorCodeStyle* e = resolveEntry(kPoints, codes);
  // The marker and the labels are decided separately: a hidden entry, a style that does not open
  // or an invisible component leaves out the marker, and the labels below are still considered by
  // their own rules.
  if (e != nullptr && e->visibility() != 0) {
    CedOpened<KxDbCorridorPointStyle> style(e->objectStyleId());
    if (style.object != nullptr) {
      KxRsDisplayStyle* component = CedFirst(style.object, draw);
      if (component != nullptr && component->visibleForDraw(entity)) {
        // The traits apply to the geometry that follows, so they have to be set before the marker
        // is drawn.
        component->setSubEntityTraits(draw->subEntityTraits(), entity);
        style.object->drawMarker(point->asPoint3d(), style.object->markerRotation(), draw);
      }
    }
  }
  // These values are read once, ahead of the labels, and the fill function captures them; it runs
  // once for each label of this point.
  const double x = point->offset(), y = point->elevation();
  const CedScales s(view);
  const double shift = CedElevationShift(entity);
  CedDrawLabels(
      *this, {kPoints, codes, e, isFixed(kPoints, e)}, draw, entity, view,
      [&](const KxRsCorridorCodeStyle& entry) {
        KxRsCorridorGenerator::LayoutData& d = KxRsCorridorGenerator::layout_data;
        // A point has no extent, so start and end coincide and the direction is simply the x axis.
        d.startLocation = d.endLocation = ZcGePoint2d(x, y);
        d.direction = ZcGeVector2d(1, 0);
        CedCurrentCode(d, *this, kPoints, codes, entry);
        d.elevationShift = shift;
        // The distance to the origin is taken without sign and brought back from the view's scale;
        // the side text below carries the direction. With origin x 100, point x 93 and scale 2 the
        // offset is 3.5.
        d.offset = std::fabs(origin.x - x) / s.h;
        d.relativeElevation = (y - origin.y) / s.v;
        // A point exactly above or below the origin counts as right, since the comparison includes
        // equality.
        d.side = CString(x >= origin.x ? L"Право" : L"Лево");
        if (view != nullptr) {
          // In a section view the label's vertical range is that of the view, from its datum to
          // its maximum elevation. Elsewhere it shrinks to the point's own elevation.
          d.inSectionView = 1;
          d.bottomElevation = view->datumElevation();
          d.topElevation = view->maximumElevation();
        } else {
          d.bottomElevation = d.topElevation = y;
        }
      },
      [](KxDbLabelStyle* style) { KxRsCorridorGenerator::connectToLabelStylePoint(style); });
}

// --- links ---

void KxDbCorridorCodeStyleSet::drawSingleLink(ZcGiWorldDraw* draw, ZcDbEntity* entity, const ZcGePoint2d& origin,
                                              KxRsCorridorLink* link, KxDbSectionView* view) const {
  const ZcArray<CString> codes = CedCodes(*link);
  const KxRsCorridorCodeStyle* e = resolveEntry(kLinks, codes);
  // Either end may be null. The drawing condition below tests both, and the method leaves before
  // anything else reads them.
  KxRsCorridorPoint* start = link->startPoint();
  KxRsCorridorPoint* end = link->endPoint();
  {
    // The inner block closes the settings and the link style before the label pass opens the
    // settings for itself.
    CedSettings settings;
    if (e != nullptr && e->visibility() != 0 && start != nullptr && end != nullptr) {
      CedOpened<KxDbCorridorLinkStyle> style(e->objectStyleId());
      if (style.object != nullptr) {
        KxRsDisplayStyle* component = CedFirst(style.object, draw);
        if (component != nullptr && component->visibleForDraw(entity)) {
          component->setSubEntityTraits(draw->subEntityTraits(), entity);
          // The link style draws the line itself and gets the view and the settings for it; the
          // settings may be null here when the drawing has none.
          style.object->drawLink(draw, start->asPoint3d(), end->asPoint3d(), view, settings.object);
        }
      }
    }
  }
  // A link missing an end point (as read from a damaged result) is neither
  // drawn nor labelled: reading its missing ends would crash.
  if (start == nullptr || end == nullptr) return;
  // Both ends are known to exist from here on, so their coordinates can be read for the labels.
  const double sx = start->offset(), sy = start->elevation(), tx = end->offset(), ty = end->elevation();
  const CedScales s(view);
  const double shift = CedElevationShift(entity);
  CedDrawLabels(
      *this, {kLinks, codes, e, isFixed(kLinks, e)}, draw, entity, view,
      [&](const KxRsCorridorCodeStyle& entry) {
        KxRsCorridorGenerator::LayoutData& d = KxRsCorridorGenerator::layout_data;
        d.startLocation = ZcGePoint2d(sx, sy);
        d.endLocation = ZcGePoint2d(tx, ty);
        // The direction runs from start to end at full length and is not reduced to a unit vector,
        // so swapping the end points reverses it.
        d.direction = ZcGeVector2d(tx - sx, ty - sy);
        CedCurrentCode(d, *this, kLinks, codes, entry);
        d.elevationShift = shift;
        // These coordinates are relative to the origin with the view's scale taken out, and x
        // keeps its sign, positive to the left. With origin x 10 and scale 1, a start at 7 gives 3
        // and an end at 14 gives -4.
        d.linkStart = ZcGePoint2d((origin.x - sx) / s.h, (sy - origin.y) / s.v);
        d.linkEnd = ZcGePoint2d((origin.x - tx) / s.h, (ty - origin.y) / s.v);
        if (view != nullptr) {
          d.inSectionView = 1;
          d.bottomElevation = view->datumElevation();
          d.topElevation = view->maximumElevation();
        } else {
          // Outside a section view the vertical range is that of the link itself. Its ends may
          // come in either order, hence the minimum and maximum.
          d.bottomElevation = std::min(sy, ty);
          d.topElevation = std::max(sy, ty);
        }
      },
      [](KxDbLabelStyle* style) { KxRsCorridorGenerator::connectToLabelStyleLink(style); });
}

// --- shapes ---

void KxDbCorridorCodeStyleSet::drawSingleShape(ZcGiWorldDraw* draw, ZcDbEntity* entity, const ZcGePoint2d& origin,
                                               KxRsCorridorShape* shape, KxDbSectionView* view) const {
  // A shape without points draws nothing, labels included.
  if (shape->points().isEmpty()) return;
  const ZcArray<CString> codes = CedCodes(*shape);
  const KxRsCorridorCodeStyle* e = resolveEntry(kShapes, codes);
  // This is a reference to the shape's own list, which may contain null entries, so each loop over
  // it tests the pointer.
  const ZcArray<KxRsCorridorPoint*>& points = shape->points();
  {
    // As with links, this block limits how long the settings and the style stay open, so both are
    // closed when the labels start.
    CedSettings settings;
    if (e != nullptr && e->visibility() != 0) {
      CedOpened<KxDbCorridorShapeStyle> style(e->objectStyleId());
      if (style.object != nullptr) {
        const bool plan = style.object->isView2D(draw) != 0;
        const int n = plan ? style.object->displayStyle2dCount() : style.object->displayStyle3dCount();
        bool shown = false;
        // Only the first two components are asked, and one visible component is enough for the
        // shape to be drawn. The bound on n covers styles with fewer than two.
        for (int i = 0; i < 2 && i < n; ++i) {
          KxRsDisplayStyle* c = plan ? style.object->displayStyle2dAt(i) : style.object->displayStyle3dAt(i);
          shown = shown || (c != nullptr && c->visibleForDraw(entity));
        }
        if (shown) {
          ZcArray<ZcGePoint3d> outline;
          // A null point (a shape whose point numbers named no point of its
          // result when read) is passed over here and below: reading it
          // would crash.
          for (KxRsCorridorPoint* p : points)
            if (p != nullptr) outline.append(p->asPoint3d());
          // The first point is repeated at the end to close the outline: a triangle passes on four
          // points. An empty outline has no first point to repeat.
          if (!outline.isEmpty()) outline.append(outline[0]);
          style.object->drawShape(draw, entity, outline, view, settings.object);
        }
      }
    }
  }
  // The label sits at the average of the shape's points, not at the centroid of its area. Corners
  // (0,0), (4,0), (4,2) and (0,2) give (2,1); extra points along one edge would pull it towards
  // that edge.
  double cx = 0.0, cy = 0.0;
  int counted = 0;
  for (KxRsCorridorPoint* p : points) {
    if (p == nullptr) continue;
    cx += p->offset();
    cy += p->elevation();
    ++counted;
  }
  // With nothing but null points there is no position for a label, and the averages below would
  // divide by zero.
  if (counted == 0) return;
  cx /= counted;
  cy /= counted;
  const CedScales s(view);
  const double area = shape->area();
  CedDrawLabels(
      *this, {kShapes, codes, e, isFixed(kShapes, e)}, draw, entity, view,
      [&](const KxRsCorridorCodeStyle& entry) {
        KxRsCorridorGenerator::LayoutData& d = KxRsCorridorGenerator::layout_data;
        // The averaged position serves as both start and end, as for a single point, with the x
        // axis as direction.
        d.startLocation = d.endLocation = ZcGePoint2d(cx, cy);
        d.direction = ZcGeVector2d(1, 0);
        CedCurrentCode(d, *this, kShapes, codes, entry);
        d.offset = std::fabs(origin.x - cx) / s.h;
        d.relativeElevation = (cy - origin.y) / s.v;
        d.side = CString(cx >= origin.x ? L"Право" : L"Лево");
        d.area = area;
      },
      [](KxDbLabelStyle* style) { KxRsCorridorGenerator::connectToLabelStyleShape(style); });
}

// --- plain drawing for drags ---

void KxDbCorridorCodeStyleSet::drawSimplePoint(ZcGiWorldDraw* draw, ZcDbEntity* entity,
                                               KxRsCorridorPoint* point) const {
  // This version for drags keeps the choice of entry, so a dragged point has the same marker as a
  // resting one, but it draws no labels and needs neither origin nor view.
  const KxRsCorridorCodeStyle* e = resolveEntry(kPoints, CedCodes(*point));
  if (e == nullptr || e->visibility() == 0) return;
  CedOpened<KxDbCorridorPointStyle> style(e->objectStyleId());
  if (style.object == nullptr) return;
  if (KxRsDisplayStyle* component = CedFirst(style.object, draw); component != nullptr)
    component->setSubEntityTraits(draw->subEntityTraits(), entity);
  style.object->drawMarker(point->asPoint3d(), style.object->markerRotation(), draw);
}

// Draws a dragged link as a plain segment with the traits of its style, without the section view,
// the settings or the labels that the full version needs.
void KxDbCorridorCodeStyleSet::drawSimpleLink(ZcGiWorldDraw* draw, ZcDbEntity* entity, KxRsCorridorLink* link) const {
  const KxRsCorridorCodeStyle* e = resolveEntry(kLinks, CedCodes(*link));
  if (e == nullptr || e->visibility() == 0) return;
  CedOpened<KxDbCorridorLinkStyle> style(e->objectStyleId());
  if (style.object == nullptr) return;
  if (KxRsDisplayStyle* component = CedFirst(style.object, draw);
      component != nullptr && component->visibleForDraw(entity))
    component->setSubEntityTraits(draw->subEntityTraits(), entity);
  if (link->startPoint() == nullptr || link->endPoint() == nullptr) return;
  const ZcGePoint3d vertices[2] = {link->startPoint()->asPoint3d(), link->endPoint()->asPoint3d()};
  // One straight segment between the two ends, with no normal and with -1 for no subentity marker,
  // since a link drawn during a drag is not picked by its parts.
  draw->geometry().polyline(2, vertices, nullptr, -1);
}

// --- whole objects ---

void KxDbCorridorCodeStyleSet::drawElements(ZcGiWorldDraw* draw, ZcDbEntity* entity, const ZcGePoint2d& origin,
                                            const ZcArray<KxRsCorridorPoint*>& points,
                                            const ZcArray<KxRsCorridorLink*>& links,
                                            const ZcArray<KxRsCorridorShape*>& shapes, KxDbSectionView* view,
                                            int dragging) const {
  // A drag redraws often, so it draws just the links and then the points over them; shapes,
  // labels, origin and view are left out.
  if (dragging) {
    for (KxRsCorridorLink* link : links) drawSimpleLink(draw, entity, link);
    for (KxRsCorridorPoint* point : points) drawSimplePoint(draw, entity, point);
    return;
  }
  for (KxRsCorridorPoint* point : points) drawSinglePoint(draw, entity, origin, point, view);
  for (KxRsCorridorShape* shape : shapes) drawSingleShape(draw, entity, origin, shape, view);
  for (KxRsCorridorLink* link : links) drawSingleLink(draw, entity, origin, link, view);
}

void KxDbCorridorCodeStyleSet::drawAll(ZcGiWorldDraw* draw, KxDbSubassembly* subassembly, int dragging) const {
  // A subassembly without an applied result has no elements to draw yet, so the call ends quietly.
  if (subassembly == nullptr || subassembly->appliedSubassembly() == nullptr) return;
  const KxRsAppliedSubassembly& applied = *subassembly->appliedSubassembly();
  ZcGePoint2d origin(0.0, 0.0);
  // The origin is used only for label values, which a drag does not draw, so the assembly is not
  // opened then. If it cannot be opened, offsets and elevations are measured from (0,0).
  if (!dragging) {
    // The assembly is closed again at the end of this block, before the elements are drawn.
    CedOpened<KxDbAssembly> assembly(subassembly->idAssembly());
    if (assembly.object != nullptr) origin = assembly.object->position();
  }
  // A subassembly is drawn without a section view, so both scales are 1 and the label text is not
  // rescaled.
  drawElements(draw, subassembly, origin, applied.points(), applied.links(), applied.shapes(), nullptr, dragging);
}

void KxDbCorridorCodeStyleSet::drawAll(ZcGiWorldDraw* draw, KxDbRedSection* designSection, KxDbSectionView* view,
                                       int dragging) const {
  // The design sections' area, above this one, hands the section's applied
  // assembly, entity and insertion point through this hook; it is set while
  // the module is loaded.
  auto sectionDrawing = kxcr::links().designSectionDrawing;
  if (sectionDrawing == nullptr) return;
  // The hook fills the entity and the insertion point as well as returning the applied assembly,
  // so both are valid only after it has returned a non-null result.
  ZcDbEntity* entity = nullptr;
  ZcGePoint2d insertion(0.0, 0.0);
  const KxRsAppliedAssembly* applied = sectionDrawing(designSection, entity, insertion);
  if (applied == nullptr) return;
  ZcArray<KxRsCorridorPoint*> points;
  ZcArray<KxRsCorridorLink*> links;
  ZcArray<KxRsCorridorShape*> shapes;
  // The getters gather the elements of the whole applied assembly into these local lists, which
  // hold plain pointers and do not free the elements.
  applied->getPoints(points);
  applied->getLinks(links);
  // Shapes are not collected for a drag because drawElements would not draw them.
  if (!dragging) applied->getShapes(shapes);
  drawElements(draw, entity, insertion, points, links, shapes, view, dragging);
}

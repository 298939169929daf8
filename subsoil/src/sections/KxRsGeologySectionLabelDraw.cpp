// Drawing of a section's point labels and of its generated labels.
#include "KxDbGeologyElement.h"
#include "KxDbGeologySection.h"
#include "KxDbGeologySectionStyle.h"
#include "KxGoHooks.h"
#include "KxRsGeologySectionLabel.h"

#include <appearance/KxDbBaseView.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <ge/BoundBlock2d.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>

#include <algorithm>
#include <vector>

namespace {

// What the point label being drawn belongs to.
struct SlPointContext {
  KxDbBaseView* view = nullptr;
  KxDbGeologySection* section = nullptr;
  KxRsGeologySectionLabel* label = nullptr;
};

// One context shared by generateLabels, which fills it, and the layout callbacks, which read it.
// The callbacks' arguments carry no section or view, so this is how they learn which label is
// being laid out. It keeps its last contents after drawing ends.
SlPointContext& SlContext() {
  static SlPointContext context;
  return context;
}

// The top and bottom of the element's piece that holds the anchor on the
// vertical line through it: the crossings of the line with the stratum's
// borders, paired from below (even-odd).
bool SlElementSpan(const KxDbGeologySection* section, const ZcDbObjectId& element, const ZcGePoint2d& anchor,
                   double& top, double& bottom) {
  // Crossings of every main-mode stratum that refers to this element are pooled in one list, so an
  // element made of several strata is searched as a whole.
  std::vector<double> ys;
  for (int s = 0; s < section->stratumCount(KxGo::kSectionDrawModeMain); ++s) {
    const KxRsGeologySectionStratum* stratum = section->stratumAt(s, KxGo::kSectionDrawModeMain);
    if (stratum->elementId() != element) continue;
    for (int b = 0; b < stratum->borderCount(); ++b) {
      const KxRsGeologySectionBorder* border = stratum->borderAt(b);
      // Fewer than three points enclose no area, and a border number that does not resolve gives
      // null.
      if (border == nullptr || border->pointCount() < 3) continue;
      for (int k = 0; k < border->pointCount(); ++k) {
        const KxRsGeologySectionPoint* a = border->pointAt(k);
        // The modulo joins the last point back to the first, so a border is treated as a closed
        // ring though its first point is not repeated.
        const KxRsGeologySectionPoint* c = border->pointAt((k + 1) % border->pointCount());
        if (a == nullptr || c == nullptr) continue;
        const ZcGePoint2d p = a->position(), q = c->position();
        // Half-open on x so a vertex on the line counts once.
        if ((p.x <= anchor.x) == (q.x <= anchor.x)) continue;
        // Linear interpolation of y at the anchor's x. The test above lets through only edges
        // whose ends lie on different sides, so the divisor cannot be zero. Example: p = (0, 10),
        // q = (20, 14), anchor.x = 5 gives 10 + 4 * 5 / 20 = 11.
        ys.push_back(p.y + (q.y - p.y) * (anchor.x - p.x) / (q.x - p.x));
      }
    }
  }
  // Sorting turns the crossings into bottom and top pairs. With 2, 5, 8, 12 the pieces are 2 to 5
  // and 8 to 12: an anchor at y = 9 gives bottom 8 and top 12, while one at y = 6 lies in the gap
  // and gives false.
  std::sort(ys.begin(), ys.end());
  for (size_t i = 0; i + 1 < ys.size(); i += 2)
    if (ys[i] <= anchor.y && anchor.y <= ys[i + 1]) {
      bottom = ys[i];
      top = ys[i + 1];
      return true;
    }
  // No piece holds the anchor; top and bottom are left as the caller set them.
  return false;
}

}  // namespace

// Binds the style's feature data to the layout callbacks and declares the values and the location
// a label may ask for. The callbacks depend on the shared context, so generateLabels sets that
// before it connects and draws.
void KxRsGeologySectionLabelSet::connectToLabelStylePoint(KxDbLabelStyle* style) {
  KxStFeatureData& data = style->featureData();
  // Clears what an earlier connection declared; generateLabels connects once for each drawn label,
  // and the values would otherwise pile up.
  data.removeAll();
  data.setFeatureGetLocationFunc(&KxRsGeologySectionLabelSet::layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&KxRsGeologySectionLabelSet::layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&KxRsGeologySectionLabelSet::layout_FeatureGetDirection);
  const std::pair<KxSt::ValueType, const wchar_t*> values[] = {
      {KxSt::kValueString, L"Номер ИГЭ"},
      {KxSt::kValueString, L"Описание ИГЭ"},
      {KxSt::kValueDouble, L"Мощность ИГЭ"},
      {KxSt::kValueElevation, L"Абсолютная отметка подошвы ИГЭ"},
      {KxSt::kValueElevation, L"Абсолютная отметка коровли ИГЭ"}};
  // These names are the keys that layout_FeatureGetValue compares literally. A name changed in one
  // place only would leave that value unfilled.
  for (const auto& [type, name] : values) data.valueAppend(kxstDefaultValue(type, name, nullptr), 1, 0, 0);
  // Code 90 is the one layout_FeatureGetLocation answers with the label's anchor.
  data.locationAppend(CString(L"Местоположение элемента"), 90, 0);
}

void KxRsGeologySectionLabelSet::disconnectFromLabelStyle(KxDbLabelStyle* style) { style->disconnectFeatureData(); }

// Turns a location code into a drawing point: 90 is the label's anchor and 91 its offset point,
// both converted from section coordinates by the view. For another code, or without a view and
// label in the context, the point is left as passed. The result is 1 in every case.
int KxRsGeologySectionLabelSet::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point,
                                                          const KxRsLabelEntity*) {
  const SlPointContext& c = SlContext();
  if (c.view == nullptr || c.label == nullptr) return 1;
  if (code == 90 || code == 91) {
    const ZcGePoint3d p =
        c.view->transToAcadForGeology(code == 90 ? c.label->positionSE() : c.label->positionSEoffset());
    point.set(p.x, p.y);
  }
  return 1;
}

// Finds the element under the label's anchor afresh on each request, so the text follows the
// section's present geometry. Number and description come from the element object, thickness and
// elevations from the stratum borders. When the element or its span is not found, the value stays
// as the caller passed it.
int KxRsGeologySectionLabelSet::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const SlPointContext& c = SlContext();
  if (c.section == nullptr || c.label == nullptr) return 1;
  const ZcGePoint2d anchor = c.label->positionSE();
  const ZcDbObjectId elementId = c.section->getElementByPoint(anchor);
  KxDbGeologyElement* element = nullptr;
  if (elementId.isNull() || zcdbOpenObject(element, elementId, ZcDb::kForRead) != Zcad::eOk) return 1;
  if (name.Compare(L"Номер ИГЭ") == 0) value = COleVariant(element->name());
  else if (name.Compare(L"Описание ИГЭ") == 0) value = COleVariant(element->description());
  // The element is needed open only for its name and description; the span search below works from
  // its id alone.
  element->close();
  double top = 0, bottom = 0;
  const bool spanned = SlElementSpan(c.section, elementId, anchor, top, bottom);
  // With top 12 and bottom 8 the thickness is 4. It is measured along the vertical line through
  // the anchor, so moving the label along the section can change it.
  if (spanned && name.Compare(L"Мощность ИГЭ") == 0) value = COleVariant(top - bottom);
  else if (spanned && name.Compare(L"Абсолютная отметка подошвы ИГЭ") == 0) value = COleVariant(bottom);
  else if (spanned && name.Compare(L"Абсолютная отметка коровли ИГЭ") == 0) value = COleVariant(top);
  return 1;
}

// Labels are laid out along the positive x axis whatever the slope of the strata.
int KxRsGeologySectionLabelSet::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  direction.set(1, 0);
  return 1;
}

// Draws the stored point labels. View and section go into the shared context once, the label on
// each pass, and all three must be set before drawLabel because the layout callbacks read them.
// The array argument is not used.
void KxRsGeologySectionLabelSet::generateLabels(ZcGiWorldDraw* draw, KxDbGeologySection* section,
                                                KxDbBaseView* view, ZcArray<int>*) {
  SlPointContext& c = SlContext();
  c.view = view;
  c.section = section;
  const ZcGeBoundBlock2d frame = view->bound();
  assertReadEnabled();
  for (int i = 0; i < m_labels.length(); ++i) {
    KxRsGeologySectionLabel* label = m_labels[i];
    // Only the anchor is tested against the view's frame, so a label whose anchor lies outside is
    // skipped even if its text would reach inside.
    if (label->visibility() == 0 || !frame.contains(label->positionSE())) continue;
    c.label = label;
    // The label's style must exist: a style that does not open stops the host.
    KxDbLabelStyle* style = nullptr;
    const Zcad::ErrorStatus es = zcdbOpenObject(style, label->styleId(), ZcDb::kForRead);
    if (es != Zcad::eOk) {
      kxst::failStatus(L"KxRsGeologySectionLabelSet", 103, es);
      continue;
    }
    if (style->visibility().value() != 0) {
      // The marker ties the graphics drawn next to the label's index: index 0 gives -1 and index 4
      // gives -5. Starting from 1 keeps the marker from being zero, and index = -marker - 1 leads
      // back.
      draw->subEntityTraits().setSelectionMarker(-(i + 1));
      connectToLabelStylePoint(style);
      label->drawLabel(draw, style, view);
      // Disconnected before closing, so the style does not keep callbacks that refer to this
      // label's context.
      style->disconnectFeatureData();
    }
    style->close();
  }
}

void KxRsGeologySectionLabelSet::drawAll(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view) {
  generateLabels(draw, section, view, nullptr);
}

// Unlike the other generator entries, this one takes the label style from the section's own style;
// the id passed in is ignored.
void KxRsGeologySectionLabelSet::drawGeneratorSectionBorehole(ZcGiWorldDraw* draw, KxDbGeologySection* section,
                                                              KxDbBaseView* view, const ZcDbObjectId&) {
  assertReadEnabled();
  // The section's own style must exist: a style that does not open stops the host.
  KxDbGeologySectionStyle* own = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(own, section->styleId(), ZcDb::kForRead);
  if (es != Zcad::eOk) {
    kxst::failStatus(L"KxRsGeologySectionLabelSet", 227, es);
    return;
  }
  // The id is copied out so that the section style can be closed before any drawing starts.
  const ZcDbObjectId labelStyle = own->boreholeLabelStyle();
  own->close();
  drawGeneratorSectionElement(draw, section, view, labelStyle, KxRsGeologySectionGenerator::kBorehole);
}

// This and the following entries differ only in the generator type they pass on; the label style
// comes from the caller.
void KxRsGeologySectionLabelSet::drawGeneratorSectionProbe(ZcGiWorldDraw* draw, KxDbGeologySection* section,
                                                           KxDbBaseView* view, const ZcDbObjectId& labelStyle) {
  drawGeneratorSectionElement(draw, section, view, labelStyle, KxRsGeologySectionGenerator::kProbe);
}

void KxRsGeologySectionLabelSet::drawGeneratorSectionAquifer(ZcGiWorldDraw* draw, KxDbGeologySection* section,
                                                             KxDbBaseView* view, const ZcDbObjectId& labelStyle) {
  drawGeneratorSectionElement(draw, section, view, labelStyle, KxRsGeologySectionGenerator::kAquifer);
}

void KxRsGeologySectionLabelSet::drawGeneratorSectionElementUpper(ZcGiWorldDraw* draw, KxDbGeologySection* section,
                                                                  KxDbBaseView* view, const ZcDbObjectId& labelStyle) {
  drawGeneratorSectionElement(draw, section, view, labelStyle, KxRsGeologySectionGenerator::kElementUpper);
}

void KxRsGeologySectionLabelSet::drawGeneratorSectionElementBottom(ZcGiWorldDraw* draw, KxDbGeologySection* section,
                                                                   KxDbBaseView* view,
                                                                   const ZcDbObjectId& labelStyle) {
  drawGeneratorSectionElement(draw, section, view, labelStyle, KxRsGeologySectionGenerator::kElementBottom);
}

// Common end of the generator entries. The generator lives for this one call and must be given its
// type and label style before it generates. The labels stored in the set take no part.
void KxRsGeologySectionLabelSet::drawGeneratorSectionElement(ZcGiWorldDraw* draw, KxDbGeologySection* section,
                                                             KxDbBaseView* view, const ZcDbObjectId& labelStyle,
                                                             KxRsGeologySectionGenerator::GeneratorType type) {
  KxRsGeologySectionGenerator generator;
  generator.setGeneratorType(type, labelStyle);
  generator.generateLabels(draw, section, view);
}

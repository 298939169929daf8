// Helpers shared by the log's column styles: marked and plain segments,
// filled outlines and pattern hatches over a rectangle, the walk down the
// element intervals, label bindings and the filing of a style's version.
#pragma once

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyBoreholeView.h"
#include "KxDbGeologyBoreholeViewColumnSet.h"
#include "KxDbGeologyBoreholeViewColumnStyle.h"
#include "KxDbGeologyElement.h"
#include "KxRsGeologyBoreholeRecords.h"

#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <db/CmColor.h>
#include <db/DwgFiler.h>
#include <dbent/Hatch.h>
#include <foundation/KxBsServices.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <rx/ZcArray.h>
#include <toolkit/KxUtColor.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace kxgo::logdraw {

// The log's conversion of an elevation to a drawing ordinate (no value
// above the mouth or below the bottom), with the mouth and the depth read
// once per column: the log's own conversion opens the borehole and sums its
// intervals at every call, which would make a column's drawing quadratic.
class Levels {
public:
  Levels(const KxDbGeologyBoreholeView* log, const KxDbGeologyBorehole* borehole)
      : m_top(log->position().y),
        m_scale(log->scaleVertical()),
        m_mouth(borehole->elevation()),
        m_depth(borehole->depth()) {}
  double y(double z) const {
    if (z - m_mouth > 1e-10 || z - (m_mouth - m_depth) < -1e-10) return KxSt::kNoValue;
    return m_top - (m_mouth - z) * m_scale;
  }
  double mouth() const { return m_mouth; }
  double depth() const { return m_depth; }

private:
  double m_top, m_scale, m_mouth, m_depth;
};

// Where a column style's drawing starts: 0 without a view in 2D (the
// column is not drawn there), 1 without a log, borehole or column to draw
// into (nothing drawn: going on would dereference a null pointer), and -1
// when the column is drawn, with its box in lower-upper.
inline int columnToDraw(const KxDbObjectStyle& style, ZcGiWorldDraw* draw, const KxDbGeologyBoreholeView* log,
                        const KxDbGeologyBorehole* borehole, const KxRsGeologyBoreholeViewColumn* column,
                        ZcGePoint2d& lower, ZcGePoint2d& upper) {
  if (draw == nullptr || style.isView2D(draw) == 0) return 0;
  if (log == nullptr || borehole == nullptr || column == nullptr) return 1;
  column->acadBound().getMinMaxPoints(lower, upper);
  return -1;
}

// A two-point polyline at z 0.
inline void line(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b) {
  const ZcGePoint3d points[2] = {ZcGePoint3d(a.x, a.y, 0.0), ZcGePoint3d(b.x, b.y, 0.0)};
  draw->geometry().polyline(2, points, nullptr, -1);
}

// A segment under the running marker, recorded in the log's lists so that
// marker m names entry m-1.
inline void markedLine(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b, int& marker,
                       ZcArray<ZcGePoint2d>& starts, ZcArray<ZcGePoint2d>& ends) {
  draw->subEntityTraits().setSelectionMarker(marker++);
  line(draw, a, b);
  starts.append(a);
  ends.append(b);
}

// The rectangle lower-upper as four marked segments: bottom, left, right,
// top.
inline void markedBox(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b, int& marker,
                      ZcArray<ZcGePoint2d>& starts, ZcArray<ZcGePoint2d>& ends) {
  markedLine(draw, a, ZcGePoint2d(b.x, a.y), marker, starts, ends);
  markedLine(draw, a, ZcGePoint2d(a.x, b.y), marker, starts, ends);
  markedLine(draw, ZcGePoint2d(b.x, a.y), b, marker, starts, ends);
  markedLine(draw, ZcGePoint2d(a.x, b.y), b, marker, starts, ends);
}

// Whether a component is there and shown for the log.
inline bool shown(KxRsDisplayStyle* component, const KxDbGeologyBoreholeView* log) {
  return component != nullptr && component->visibleForDraw(log) != 0;
}

// A marked segment, or the marked rectangle a-b, with the component's
// traits when the component is shown; nothing otherwise.
inline void componentLine(ZcGiWorldDraw* draw, const KxDbGeologyBoreholeView* log, KxRsDisplayStyle* component,
                          const ZcGePoint2d& a, const ZcGePoint2d& b, int& marker, ZcArray<ZcGePoint2d>& starts,
                          ZcArray<ZcGePoint2d>& ends) {
  if (!shown(component, log)) return;
  component->setSubEntityTraits(draw->subEntityTraits(), log);
  markedLine(draw, a, b, marker, starts, ends);
}
inline void componentBox(ZcGiWorldDraw* draw, const KxDbGeologyBoreholeView* log, KxRsDisplayStyle* component,
                         const ZcGePoint2d& a, const ZcGePoint2d& b, int& marker, ZcArray<ZcGePoint2d>& starts,
                         ZcArray<ZcGePoint2d>& ends) {
  if (!shown(component, log)) return;
  component->setSubEntityTraits(draw->subEntityTraits(), log);
  markedBox(draw, a, b, marker, starts, ends);
}

// Walks the borehole's element intervals down from the mouth, each top
// summed down the list as the intervals compute them, and calls
// visit(record, element, top) with the interval's element open for read
// (closed after). An interval whose element does not open is passed over.
template <class Visit>
void forEachElementInterval(const Levels& levels, KxDbGeologyBorehole* borehole, Visit&& visit) {
  double nextTop = levels.mouth();
  for (int i = 0; i < borehole->elementCount(); ++i) {
    const KxRsGeologyBoreholeElement* record = borehole->elementAt(i);
    if (record == nullptr) continue;
    const double top = nextTop;
    nextTop -= record->power();
    KxDbGeologyElement* element = nullptr;
    if (zcdbOpenObject(element, record->elementId(), ZcDb::kForRead) != Zcad::eOk) continue;
    visit(record, element, top);
    element->close();
  }
}

// A filled face through the points (3 or 4) at z 0: fill type always, the
// shell, and then fill type never again when `fillNeverAfter` is set (a
// sign leaves the fill on).
inline void filledFace(ZcGiWorldDraw* draw, const ZcGePoint2d* points, int count, bool fillNeverAfter) {
  ZcGePoint3d vertices[4];
  Adesk::Int32 faces[5] = {count, 0, 1, 2, 3};
  for (int i = 0; i < count && i < 4; ++i) vertices[i] = ZcGePoint3d(points[i].x, points[i].y, 0.0);
  draw->subEntityTraits().setFillType(kZcGiFillAlways);
  draw->geometry().shell(static_cast<Adesk::UInt32>(count), vertices, static_cast<Adesk::UInt32>(count + 1), faces);
  if (fillNeverAfter) draw->subEntityTraits().setFillType(kZcGiFillNever);
}

// Whether both ordinates of a rectangle have a value in the log.
inline bool hasValue(double y) { return std::isfinite(y) && y > KxSt::kNoValue; }

// A pattern hatch over the rectangle lower-upper with the component's
// traits and entity properties, in `color` when one is given.
inline void hatchBox(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log, KxRsDisplayStyle* component,
                     const ZcGePoint2d& a, const ZcGePoint2d& b, double angle, double scale, int type,
                     const CString& name, const ZcCmColor* color) {
  ZcGePoint2dArray boundary;
  ZcGeDoubleArray bulges;
  for (const ZcGePoint2d& p : {a, ZcGePoint2d(a.x, b.y), b, ZcGePoint2d(b.x, a.y), a}) {
    boundary.append(p);
    bulges.append(0.0);
  }
  ZcDbHatch hatch;
  hatch.setHatchObjectType(ZcDbHatch::kHatchObject);
  hatch.appendLoop(ZcDbHatch::kPolyline, boundary, bulges);
  hatch.setPatternAngle(angle);
  hatch.setPatternScale(scale);
  hatch.setPattern(static_cast<ZcDbHatch::HatchPatternType>(type), name.GetString());
  hatch.setAssociative(false);
  hatch.setElevation(0.0);
  hatch.evaluateHatch(true);
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  component->setSubEntityTraits(traits, log);
  component->setEntityProperties(&hatch, log);
  if (color != nullptr) {
    traits.setTrueColor(color->entityColor());
    hatch.setColor(*color, true);
  }
  if (kxbsIsDrawPreview()) hatch.worldDraw(draw);
  else draw->geometry().draw(&hatch);
}

struct LabelValue {
  const wchar_t* name;
  KxSt::ValueType type;
};

// Binds a column style's label layout: no scale, the style as owner, the
// label text style, the getters, then the values (tag 1) and locations.
inline void bindLabel(KxRsLabelLayout* layout, ZcDbObject* style, const ZcDbObjectId& textStyle,
                      KxStFeatureData::GetValueFunc getValue, KxStFeatureData::GetLocationFunc getLocation,
                      std::initializer_list<LabelValue> values,
                      std::initializer_list<std::pair<unsigned long, const wchar_t*>> locations) {
  layout->setOwnerDbObject(style);
  layout->useScale().setValue(0);
  layout->setOwnerStyle(style);
  layout->textStyle().setValue(textStyle);
  KxStFeatureData& data = layout->featureData();
  data.removeAll();
  data.setFeatureGetLocationFunc(getLocation);
  data.setFeatureGetValueFunc(getValue);
  for (const LabelValue& v : values) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), 1, 0, 0);
  for (const auto& [tag, caption] : locations) data.locationAppend(CString(caption), tag, 0);
}

// The label locations of a level across the column: 20 "Слева" (left),
// 21 "По центру" (centre), 22 "Справа" (right).
inline int levelLocation(unsigned long tag, double left, double centre, double right, double y, ZcGePoint2d& point) {
  if (tag < 20 || tag > 22) return 0;
  point.set(tag == 20 ? left : (tag == 21 ? centre : right), y);
  return 1;
}

// Binds the label layout of a level: the values, and the level's three
// locations (see levelLocation).
inline void bindLevelLabel(KxRsLabelLayout* layout, ZcDbObject* style, const ZcDbObjectId& textStyle,
                           KxStFeatureData::GetValueFunc getValue, KxStFeatureData::GetLocationFunc getLocation,
                           std::initializer_list<LabelValue> values) {
  bindLabel(layout, style, textStyle, getValue, getLocation, values,
            {{20, L"Слева"}, {21, L"По центру"}, {22, L"Справа"}});
}

// The default label of a level: its absolute elevation, 2 high, 0.5 above
// the level at the column's centre.
inline void appendElevationText(KxRsLabelLayout& layout) {
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(L"Отметка"));
  text->contents().setValue(kxstDefaultValueFormatString(KxSt::kValueElevation, L"Отметка абсолютная", nullptr));
  text->anchorEntity().setValue(CString(KxSt::kLabelAnchorObject));
  text->anchorPoint().setValue(21);
  text->angle().setValue(0.0);
  text->height().setValue(2.0);
  text->offsetX().setValue(0.0);
  text->offsetY().setValue(0.5);
  text->attachment().setValue(7);
  text->color().setValue(kxedStringToColor(CString(L"7")));
  if (layout.append(text) == 0) delete text;
}

// Reads the version that follows a derived style's base record: a version
// newer than `current` makes the style a proxy.
inline Zcad::ErrorStatus readStyleVersion(ZcDbDwgFiler* in, std::uint32_t current, std::uint32_t& version) {
  version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(in, current, version); es != Zcad::eOk) return es;
  return in->filerStatus();
}

// The start of a derived style's record: the column style part, then the
// derived style's version (read as readStyleVersion does).
inline Zcad::ErrorStatus writeStyleStart(const KxDbGeologyBoreholeViewColumnStyle& style, ZcDbDwgFiler* filer,
                                         std::uint32_t current) {
  if (const Zcad::ErrorStatus es = style.KxDbGeologyBoreholeViewColumnStyle::dwgOutFields(filer); es != Zcad::eOk)
    return es;
  filer->writeUInt32(current);
  return Zcad::eOk;
}
inline Zcad::ErrorStatus readStyleStart(KxDbGeologyBoreholeViewColumnStyle& style, ZcDbDwgFiler* in,
                                        std::uint32_t current, std::uint32_t& version) {
  version = 0;
  if (const Zcad::ErrorStatus es = style.KxDbGeologyBoreholeViewColumnStyle::dwgInFields(in); es != Zcad::eOk)
    return es;
  return readStyleVersion(in, current, version);
}

// A derived style's copyFrom: `other` must be of the style's own kind. An
// object of another kind is refused (eNotThatKindOfClass): assigning it as
// one would read fields it does not have.
template <class Style>
Zcad::ErrorStatus copyStyleFrom(Style& style, const ZcRxObject* other) {
  const Style* source = Style::cast(other);
  if (source == nullptr) return Zcad::eNotThatKindOfClass;
  style = *source;
  return Zcad::eOk;
}

}  // namespace kxgo::logdraw

// The geology section line and its style.
#include "KxDbGeologySampleLine.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySite.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsLabel.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <foundation/KxBsUniqueName.h>
#include <primitives/KxDbFiling.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/Extents.h>
#include <dbent/Line.h>
#include <ge/Matrix3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>

#include <cmath>

// Draws, stores and measures a geological section line in plan. updateLine rebuilds an embedded
// polyline from the boreholes listed in the extended data, and the drawing, length, direction and
// extents methods read that polyline. Station and offset queries go through an alignment plan
// built from it on demand, so code that changes the vertices must drop the plan. The style
// supplies display components by fixed index, and labels fetch their values through static
// callbacks. A small vertex record serves drawings saved in the older layout.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologySampleLine, L"KxDbStyleEntity", 33, 4, 0, L"KXDBGEOLOGYSAMPLELINE",
                        kxgo::classAppText(L"Линия геологического разреза"))
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologySampleLineStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBGEOLOGYSAMPLELINESTYLE",
                        kxgo::classAppText(L"Стиль линии геологического разреза"))

namespace {

ZcGePoint2d SlVertex(const ZcDbPolyline& polyline, unsigned int index) {
  ZcGePoint2d point;
  polyline.getPointAt(index, point);
  return point;
}

// A failed lookup gives the origin instead of an error, so callers cannot tell it from a real
// point at (0, 0). They test isValid() first.
ZcGePoint2d SlPointAtParam(const ZcDbPolyline& polyline, double param) {
  ZcGePoint3d point;
  if (polyline.getPointAtParam(param, point) != Zcad::eOk) return ZcGePoint2d::kOrigin;
  return ZcGePoint2d(point.x, point.y);
}

// The derivative is returned as the polyline gives it, not scaled to unit length, so only its
// direction should be relied on. A failed lookup falls back to the X axis.
ZcGeVector2d SlDerivAtParam(const ZcDbPolyline& polyline, double param) {
  ZcGeVector3d deriv;
  if (polyline.getFirstDeriv(param, deriv) != Zcad::eOk) return ZcGeVector2d::kXAxis;
  return ZcGeVector2d(deriv.x, deriv.y);
}

// A tick of half-length s across the segment from `end` towards `next`.
void SlDrawTick(ZcGiWorldDraw* draw, const ZcGePoint2d& end, const ZcGePoint2d& next, double s) {
  ZcGeVector2d along = next - end;
  // Coincident vertices give no direction to normalise, so no tick is drawn.
  if (along.length() == 0.0) return;
  along = along.normal() * s;
  // Turns the scaled vector by 90 degrees. With end (0, 0), next (10, 0) and s = 2, along is (2,
  // 0), across is (0, 2), and the tick runs from (0, 2) to (0, -2), a full length of 4.
  const ZcGeVector2d across(-along.y, along.x);
  const ZcGePoint3d pts[2] = {ZcGePoint3d(end.x + across.x, end.y + across.y, 0),
                              ZcGePoint3d(end.x - across.x, end.y - across.y, 0)};
  draw->geometry().polyline(2, pts);
}

}  // namespace

// --- line ---

KxDbGeologySampleLine::KxDbGeologySampleLine() = default;
KxDbGeologySampleLine::KxDbGeologySampleLine(const KxDbGeologySampleLine& other) : KxDbStyleEntity(other) {
  *this = other;
}
// The cached plan is not copied. copyVertices drops the one held here, and plan() builds a new one
// from the copied vertices when it is next asked for.
KxDbGeologySampleLine& KxDbGeologySampleLine::operator=(const KxDbGeologySampleLine& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbStyleEntity::operator=(other);
  m_siteId = other.m_siteId;
  copyVertices(other.m_polyline);
  m_views = other.m_views;
  m_labelStyleId = other.m_labelStyleId;
  m_extendedDataId = other.m_extendedDataId;
  return *this;
}
KxDbGeologySampleLine::~KxDbGeologySampleLine() = default;
ZcRxObject* KxDbGeologySampleLine::clone() const {
  assertReadEnabled();
  return new KxDbGeologySampleLine(*this);
}
// The cast refuses an object of another class before the assignment, so this line stays unchanged
// when eNotThatKindOfClass is returned.
Zcad::ErrorStatus KxDbGeologySampleLine::copyFrom(const ZcRxObject* other) {
  const KxDbGeologySampleLine* line = KxDbGeologySampleLine::cast(other);
  if (line == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *line;
  return Zcad::eOk;
}
CString KxDbGeologySampleLine::objectTypeName() const { return CString(L"Линия разреза"); }

// Replaces all vertices with those of the source, in the same order. The bulge is written as 0, so
// segments in the copy are straight. The plan goes first because it describes the old vertices.
void KxDbGeologySampleLine::copyVertices(const ZcDbPolyline& from) {
  dropPlan();
  m_polyline.reset(false, 0);
  for (unsigned int i = 0; i < from.numVerts(); ++i) m_polyline.addVertexAt(i, SlVertex(from, i), 0.0, -1, -1);
}

ZcDbObjectId KxDbGeologySampleLine::geologySiteId() const {
  assertReadEnabled();
  return m_siteId;
}
// The id has to be stored before updateReferences runs, since that method opens the site through
// m_siteId.
void KxDbGeologySampleLine::setGeologySiteId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_siteId = id;
  updateReferences();
}
// Enters this line in the site's own list, so the link is held on both sides. The line should
// already be in a database, because objectId() is null until then. If the site cannot be opened,
// m_siteId keeps its value and nothing is registered.
void KxDbGeologySampleLine::updateReferences() {
  KxDbGeologySite* site = nullptr;
  if (zcdbOpenObject(site, m_siteId, ZcDb::kForWrite) != Zcad::eOk) return;
  site->sampleLineAppend(objectId());
  site->close();
}
ZcDbObjectId KxDbGeologySampleLine::geologyExtendedDataId() const {
  assertReadEnabled();
  return m_extendedDataId;
}
// Stores the link only. The vertices still come from the previous data until updateLine is called.
void KxDbGeologySampleLine::setGeologyExtendedDataId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_extendedDataId = id;
}
ZcDbObjectId KxDbGeologySampleLine::labelStyleId() const {
  assertReadEnabled();
  return m_labelStyleId;
}
void KxDbGeologySampleLine::setLabelStyleId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_labelStyleId = id;
}

// The old vertices are cleared before the extended data is opened. If that open fails, the line is
// left empty: isValid() turns false and worldDraw draws nothing.
void KxDbGeologySampleLine::updateLine() {
  assertWriteEnabled();
  dropPlan();
  m_polyline.reset(false, 0);
  KxDbGeologyExtendedData* data = nullptr;
  if (zcdbOpenObject(data, m_extendedDataId, ZcDb::kForRead) != Zcad::eOk) return;
  for (int i = 0; i < data->boreholeCount(); ++i) {
    KxDbGeologyBorehole* borehole = nullptr;
    // A borehole that cannot be opened is skipped, and the line joins its neighbours directly.
    if (zcdbOpenObject(borehole, data->boreholeId(i), ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcGePoint3d mouth = borehole->position();
    borehole->close();
    // The index is the current vertex count, not i, so skipped boreholes leave no gap. With three
    // boreholes and the second unavailable, the third has i = 2 but goes in at index 1. The
    // mouth's height is dropped, as the polyline is flat.
    m_polyline.addVertexAt(m_polyline.numVerts(), ZcGePoint2d(mouth.x, mouth.y), 0.0, -1, -1);
  }
  data->close();
}

// Two vertices are the least that make a segment. The measuring methods below test this first and
// return 0, the origin or the X axis for a shorter line.
bool KxDbGeologySampleLine::isValid() const {
  assertReadEnabled();
  return m_polyline.numVerts() > 1;
}
// Points are appended after whatever the array already holds. A line with fewer than two vertices
// returns 0 and leaves the array untouched.
int KxDbGeologySampleLine::getSampleLineForSection(ZcArray<ZcGePoint2d>& points) const {
  if (!isValid()) return 0;
  for (unsigned int i = 0; i < m_polyline.numVerts(); ++i) points.append(SlVertex(m_polyline, i));
  return 1;
}
int KxDbGeologySampleLine::getSampleLineForSection(ZcArray<ZcGePoint3d>& points) const {
  if (!isValid()) return 0;
  for (unsigned int i = 0; i < m_polyline.numVerts(); ++i) {
    const ZcGePoint2d p = SlVertex(m_polyline, i);
    points.append(ZcGePoint3d(p.x, p.y, 0.0));
  }
  return 1;
}
// The end parameter is turned into a distance along the polyline, so the result is the plan
// length, with no borehole heights in it.
double KxDbGeologySampleLine::length() const {
  if (!isValid()) return 0.0;
  double param = 0.0, dist = 0.0;
  m_polyline.getEndParam(param);
  m_polyline.getDistAtParam(param, dist);
  return dist;
}
ZcGePoint2d KxDbGeologySampleLine::startPoint() const {
  return isValid() ? SlVertex(m_polyline, 0) : ZcGePoint2d::kOrigin;
}
ZcGePoint2d KxDbGeologySampleLine::middlePoint() const {
  // Half the end parameter: with three vertices, the second vertex.
  if (!isValid()) return ZcGePoint2d::kOrigin;
  // The middle is taken by parameter, not by distance. Four vertices give an end parameter of 3
  // and a middle of 1.5, halfway along the second segment, however long the other two are.
  double end = 0.0;
  m_polyline.getEndParam(end);
  return SlPointAtParam(m_polyline, end / 2.0);
}
ZcGePoint2d KxDbGeologySampleLine::endPoint() const {
  return isValid() ? SlVertex(m_polyline, m_polyline.numVerts() - 1) : ZcGePoint2d::kOrigin;
}
ZcGeVector2d KxDbGeologySampleLine::startDirection() const {
  return isValid() ? SlDerivAtParam(m_polyline, 0.0) : ZcGeVector2d::kXAxis;
}
ZcGeVector2d KxDbGeologySampleLine::middleDirection() const {
  if (!isValid()) return ZcGeVector2d::kXAxis;
  double end = 0.0;
  m_polyline.getEndParam(end);
  // Uses the same half parameter as middlePoint, so the point and the direction belong to the same
  // place on the line.
  return SlDerivAtParam(m_polyline, end / 2.0);
}
ZcGeVector2d KxDbGeologySampleLine::endDirection() const {
  if (!isValid()) return ZcGeVector2d::kXAxis;
  double end = 0.0;
  m_polyline.getEndParam(end);
  return SlDerivAtParam(m_polyline, end);
}
int KxDbGeologySampleLine::appendPlan(KxRsAlignmentPlan& plan) const {
  assertReadEnabled();
  return plan.append(const_cast<ZcDbPolyline*>(&m_polyline));  // the plan only reads it
}
// Builds the plan on first use and keeps it for later station queries. The reference is good only
// until dropPlan runs, so callers should not hold it across a change of vertices.
const KxRsAlignmentPlan& KxDbGeologySampleLine::plan() const {
  assertReadEnabled();
  if (m_plan == nullptr) {
    // The plan is filled before it is stored in m_plan, so an exception on the way cannot leave a
    // half-built plan in the cache.
    auto made = std::make_unique<KxRsAlignmentPlan>();
    appendPlan(*made);
    m_plan = std::move(made);
  }
  return *m_plan;
}
// Every method here that rewrites m_polyline calls this: copyVertices, updateLine, transformBy and
// dwgInFields. A new one must do the same, or stations would be measured along the old line.
void KxDbGeologySampleLine::dropPlan() { m_plan.reset(); }
// The result packs two numbers into a point: x is the station along the line and y is the offset
// from it. The pointLocation overload that takes a point expects the same packing.
ZcGePoint2d KxDbGeologySampleLine::stationOffset(const ZcGePoint2d& point) const {
  return plan().stationOffset(point);
}
void KxDbGeologySampleLine::stationOffset(const ZcGePoint2d& point, double& station, double& offset) const {
  const ZcGePoint2d so = stationOffset(point);
  station = so.x;
  offset = so.y;
}
ZcGePoint2d KxDbGeologySampleLine::pointLocation(double station, double offset) const {
  return plan().pointLocation(station, offset);
}
ZcGePoint2d KxDbGeologySampleLine::pointLocation(const ZcGePoint2d& so) const { return pointLocation(so.x, so.y); }

// Splits at the first dash only: "1-2-3" gives "1" and "2-3". Without a dash it returns 0 and
// leaves both strings as they were, which layout_FeatureGetValue relies on for its fallback.
int KxDbGeologySampleLine::splitName(CString& first, CString& second) const {
  assertReadEnabled();
  const CString text = name();
  const int dash = text.Find(L'-');
  if (dash < 0) return 0;
  first = text.Left(dash);
  second = text.Mid(dash + 1);
  return 1;
}

int KxDbGeologySampleLine::viewCount() const {
  assertReadEnabled();
  return m_views.length();
}
KxDbGeologySectionView* KxDbGeologySampleLine::viewAt(int index, ZcDb::OpenMode mode) const {
  assertReadEnabled();
  // An index outside the list becomes a null id, so the caller gets a null pointer instead of an
  // out-of-range read.
  const ZcDbObjectId id = index >= 0 && index < m_views.length() ? m_views[index] : ZcDbObjectId::kNull;
  return id.isNull() ? nullptr : kxgo::openSectionView(id, mode == ZcDb::kForWrite ? 1 : 0);
}
// An id already in the list is not added again, so loops over the views, such as the one in
// subErase, handle each view once.
void KxDbGeologySampleLine::viewAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (!m_views.contains(id)) m_views.append(id);
}
void KxDbGeologySampleLine::viewRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_views.remove(id);
}
void KxDbGeologySampleLine::viewRemoveAll() {
  assertWriteEnabled();
  m_views.setLogicalLength(0);
}
void KxDbGeologySampleLine::viewGetObjectIdArray(ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  ids = m_views;
}
// Read access to the line is enough, because only its list of ids is used. Each view is opened for
// write, which marking its graphics as modified requires, and a view that fails to open is passed
// over.
void KxDbGeologySampleLine::viewUpdateAll() {
  assertReadEnabled();
  for (int i = 0; i < m_views.length(); ++i) {
    ZcDbEntity* view = nullptr;
    if (zcdbOpenObject(view, m_views[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    view->recordGraphicsModified(true);
    view->close();
  }
}
// The array is emptied first, so a caller never sees ids from an earlier call. Only kind 7 yields
// anything, the section views. Another kind, or a line without views, returns 0.
int KxDbGeologySampleLine::getChildObjects(long kind, ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  ids.setLogicalLength(0);
  if (kind == 7) ids = m_views;
  return ids.isEmpty() ? 0 : 1;
}
// Succeeds without adding a point, so no grips are offered here. The vertices are set by the
// boreholes through updateLine, not by dragging.
Zcad::ErrorStatus KxDbGeologySampleLine::getGripPoints(ZcGePoint3dArray&, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbGeologySampleLine::moveGripPointsAt(const ZcDbIntArray&, const ZcGeVector3d&) {
  assertWriteEnabled();
  return Zcad::eOk;
}
// Names are compared without regard to case, so "Section A" and "SECTION A" count as the same.
// Views that are null or cannot be opened do not take part.
int KxDbGeologySampleLine::viewIsNameExist(const CString& text) const {
  assertReadEnabled();
  for (int i = 0; i < m_views.length(); ++i) {
    KxDbStyleEntity* view = nullptr;
    if (m_views[i].isNull() || zcdbOpenObject(view, m_views[i], ZcDb::kForRead) != Zcad::eOk) continue;
    // The result is kept in a variable so that the view can be closed before the early return.
    // Returning straight from the comparison would leave it open.
    const bool same = view->name().CompareNoCase(text) == 0;
    view->close();
    if (same) return 1;
  }
  return 0;
}
// Each candidate is checked by viewIsNameExist, which opens the views again, so the cost grows
// with both the number of views and the number of names already taken.
CString KxDbGeologySampleLine::viewNextName(const CString& text) const {
  return kxbs::uniqueName(text, [this](const CString& candidate) { return viewIsNameExist(candidate) != 0; }, 999999);
}

bool KxDbGeologySampleLine::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  const unsigned int n = m_polyline.numVerts();
  if (n < 2) return false;
  KxDbGeologySampleLineStyle* style = nullptr;
  if (zcdbOpenObject(style, styleId(), ZcDb::kForRead) != Zcad::eOk) return false;
  std::vector<ZcGePoint3d> points;
  for (unsigned int i = 0; i < n; ++i) {
    const ZcGePoint2d p = SlVertex(m_polyline, i);
    points.emplace_back(p.x, p.y, 0.0);
  }
  // Besides testing visibility, this sets the component's traits on the drawing context. It must
  // therefore be called just before the geometry it governs, since the next successful call
  // replaces those traits.
  auto visible = [&](KxRsDisplayStyle* component) {
    if (component == nullptr || !component->visibleForDraw(this)) return false;
    component->setSubEntityTraits(draw->subEntityTraits(), this);
    return true;
  };
  if (visible(style->displaySegment(draw))) draw->geometry().polyline(n, points.data());
  // Crosses mark the inner vertices only. A line of four vertices gets them at indexes 1 and 2,
  // and a line of two gets none.
  if (visible(style->displayVertex(draw)))
    for (unsigned int i = 1; i + 1 < n; ++i) KxDbObjectStyle::worldDrawCross(draw, points[i], nullptr, 0.0);
  // One arrow is drawn per segment, from vertex i to i + 1, so the arrows show the order in which
  // the boreholes are joined.
  if (visible(style->displayArrow(draw)))
    for (unsigned int i = 0; i + 1 < n; ++i) {
      ZcDbLine segment(points[i], points[i + 1]);
      KxDbObjectStyle::worldDrawArrow(draw, segment, nullptr, 1, 8.5, 1.2);
    }
  const double s = style->stroke();
  // The size is tested first, so a zero stroke neither draws a tick nor changes the traits.
  if (s > 0.0 && visible(style->displayStroke(draw))) {
    SlDrawTick(draw, SlVertex(m_polyline, 0), SlVertex(m_polyline, 1), s);
    // The second vertex passed is n - 2, inside the line, so the tick stands across the last
    // segment just as the other stands across the first.
    SlDrawTick(draw, SlVertex(m_polyline, n - 1), SlVertex(m_polyline, n - 2), s);
  }
  // The line's style is finished with before the label is drawn, as drawLabel opens the label
  // style by itself.
  style->close();
  drawLabel(draw);
  return true;
}

namespace {
// The line whose label is being drawn, and the location code asked last:
// the label callbacks are plain functions.
const KxDbGeologySampleLine*& SlLabelled() {
  static const KxDbGeologySampleLine* line = nullptr;
  return line;
}
unsigned long& SlLastLocation() {
  // Starts at a value that matches none of the known codes, so a direction asked for before any
  // location falls to the X axis.
  static unsigned long code = static_cast<unsigned long>(-1);
  return code;
}
}  // namespace

void KxDbGeologySampleLine::drawLabel(ZcGiWorldDraw* draw) const {
  if (m_labelStyleId.isNull()) return;
  // Must be set before the label is drawn, because the static callbacks have no other way to reach
  // the line.
  SlLabelled() = this;
  // A label style id read from a drawing whose style has since been erased or
  // lost would stop the host on every redraw of the line: the line is drawn
  // without its label instead.
  KxDbLabelStyle* style = nullptr;
  if (zcdbOpenObject(style, m_labelStyleId, ZcDb::kForRead) != Zcad::eOk) return;
  if (style->visibility().value() == 1) {
    // The order matters: the callbacks are attached before the label is drawn and detached before
    // the style is closed. The style is an object with its own id, so it should not go on holding
    // the hooks of one particular line.
    connectToLabelStyleLine(style);
    // Set before the label's geometry is emitted, so that the label can be picked apart from the
    // line itself.
    draw->subEntityTraits().setSelectionMarker(gsMarkerLabel);
    KxRsLabel label(const_cast<KxDbGeologySampleLine*>(this));
    label.drawLabel(draw, style, const_cast<KxDbGeologySampleLine*>(this));
    disconnectFromLabelStyle(style);
  }
  style->close();
}

// Lists what a label on this line may show and where it may be attached, and installs the
// functions that answer. Earlier entries are removed first, so connecting twice does not double
// the lists.
void KxDbGeologySampleLine::connectToLabelStyleLine(KxDbLabelStyle* style) {
  if (style == nullptr) return;
  KxStFeatureData& data = style->featureData();
  data.removeAll();
  data.setFeatureGetLocationFunc(&KxDbGeologySampleLine::layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&KxDbGeologySampleLine::layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&KxDbGeologySampleLine::layout_FeatureGetDirection);
  // The names are also the lookup keys in layout_FeatureGetValue, so a change here must be
  // repeated there. Type 3 goes with the length, which is returned as a double, and type 1 with
  // the four texts.
  const std::pair<int, const wchar_t*> values[] = {{1, L"Название линии разреза"},
                                                   {1, L"Описание линии разреза"},
                                                   {3, L"Длина линии разреза"},
                                                   {1, L"Первая часть названия"},
                                                   {1, L"Вторая часть названия"}};
  for (const auto& [type, name] : values)
    data.valueAppend(kxstDefaultValue(static_cast<KxSt::ValueType>(type), name, nullptr), 1, 0, 0);
  // Codes 30, 31 and 32 come back in layout_FeatureGetLocation and layout_FeatureGetDirection,
  // where they select the start, middle and end. The three places must agree.
  const std::pair<unsigned long, const wchar_t*> locations[] = {{30, L"Начало"}, {31, L"Середина"}, {32, L"Конец"}};
  for (const auto& [code, name] : locations) data.locationAppend(CString(name), code, 0);
}

void KxDbGeologySampleLine::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) style->disconnectFeatureData();
}

// Answers by the name registered in connectToLabelStyleLine. A name not listed there leaves the
// value as it was passed in, and the call still returns 1.
int KxDbGeologySampleLine::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const KxDbGeologySampleLine* line = SlLabelled();
  if (line == nullptr) return 0;
  if (name == L"Название линии разреза") {
    value = COleVariant(line->name());
  } else if (name == L"Описание линии разреза") {
    value = COleVariant(line->description());
  } else if (name == L"Длина линии разреза") {
    value = COleVariant(line->length());
  } else if (name == L"Первая часть названия" || name == L"Вторая часть названия") {
    // Both parts begin as the whole name, since splitName leaves them alone when there is no dash.
    // "12" therefore gives "12" for either part, while "A-B" gives "A" and "B".
    CString first = line->name(), second = line->name();
    line->splitName(first, second);
    value = COleVariant(name == L"Первая часть названия" ? first : second);
  }
  return 1;
}

int KxDbGeologySampleLine::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point,
                                                     const KxRsLabelEntity*) {
  const KxDbGeologySampleLine* line = SlLabelled();
  if (line == nullptr) return 0;
  // The code is remembered because the direction callback receives none of its own. The location
  // has to be asked for before the direction that goes with it.
  SlLastLocation() = code;
  if (code == 30) point = line->startPoint();
  else if (code == 31) point = line->middlePoint();
  else if (code == 32) point = line->endPoint();
  return 1;
}

// Gives the direction at the place last asked of layout_FeatureGetLocation, so a label at the end
// of the line follows the last segment and not the first.
int KxDbGeologySampleLine::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  const KxDbGeologySampleLine* line = SlLabelled();
  if (line == nullptr) return 0;
  switch (SlLastLocation()) {
    case 30: direction = line->startDirection(); break;
    case 31: direction = line->middleDirection(); break;
    case 32: direction = line->endDirection(); break;
    default: direction = ZcGeVector2d::kXAxis; break;
  }
  return 1;
}

// Points are added to the extents passed in, which may already hold others. One vertex is enough
// here, unlike isValid(), and only an empty line reports eInvalidExtents.
Zcad::ErrorStatus KxDbGeologySampleLine::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  if (m_polyline.numVerts() == 0) return Zcad::eInvalidExtents;
  for (unsigned int i = 0; i < m_polyline.numVerts(); ++i) {
    const ZcGePoint2d p = SlVertex(m_polyline, i);
    extents.addPoint(ZcGePoint3d(p.x, p.y, 0.0));
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologySampleLine::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  // The plan was built from the vertices before the transformation, so its stations and points
  // would no longer match.
  dropPlan();
  return m_polyline.transformBy(xform);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getClassID(GUID* pClsid) const {
  if (pClsid == nullptr) return Zcad::eInvalidInput;
  // {111B93C6-6CD2-4AEF-ACCC-9A14163D8C5A}
  *pClsid = GUID{0x111B93C6, 0x6CD2, 0x4AEF, {0xAC, 0xCC, 0x9A, 0x14, 0x16, 0x3D, 0x8C, 0x5A}};
  return Zcad::eOk;
}

// This and the geometry queries that follow are passed to the embedded polyline, so snapping and
// intersections see the bare line, without the arrows, ticks or label.
bool KxDbGeologySampleLine::isPlanar() const {
  assertReadEnabled();
  return m_polyline.isPlanar();
}

Zcad::ErrorStatus KxDbGeologySampleLine::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  return m_polyline.getPlane(plane, planarity);
}

void KxDbGeologySampleLine::getEcs(ZcGeMatrix3d& retVal) const {
  assertReadEnabled();
  m_polyline.getEcs(retVal);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                                                  const ZcGePoint3d& pickPoint,
                                                                  const ZcGeMatrix3d& viewXform, int& numPaths,
                                                                  ZcDbFullSubentPath*& subentPaths, int numInserts,
                                                                  ZcDbObjectId* entAndInsertStack) const {
  assertReadEnabled();
  // On success the paths are rewritten with this line's id, keeping each subentity's type and
  // index. After an error the array is not touched.
  const Zcad::ErrorStatus es = m_polyline.getSubentPathsAtGsMarker(type, gsMark, pickPoint, viewXform, numPaths,
                                                                   subentPaths, numInserts, entAndInsertStack);
  // The embedded polyline has no id of its own: the paths name this line.
  for (int i = 0; es == Zcad::eOk && i < numPaths; ++i)
    subentPaths[i] = ZcDbFullSubentPath(objectId(), subentPaths[i].subentId().type(),
                                        subentPaths[i].subentId().index());
  return es;
}

Zcad::ErrorStatus KxDbGeologySampleLine::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                                  ZcArray<Adesk::GsMarker>& gsMarkers) const {
  assertReadEnabled();
  return m_polyline.getGsMarkersAtSubentPath(subPath, gsMarkers);
}

ZcDbEntity* KxDbGeologySampleLine::subentPtr(const ZcDbFullSubentPath& id) const {
  assertReadEnabled();
  return m_polyline.subentPtr(id);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                                        const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                        const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                                        ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  return m_polyline.getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}

Zcad::ErrorStatus KxDbGeologySampleLine::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                                       const ZcGePlane& projPlane, ZcGePoint3dArray& points,
                                                       Adesk::GsMarker thisGsMarker,
                                                       Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  return m_polyline.intersectWith(pEnt, intType, projPlane, points, thisGsMarker, otherGsMarker);
}

Zcad::ErrorStatus KxDbGeologySampleLine::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                                       ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                                       Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  return m_polyline.intersectWith(pEnt, intType, points, thisGsMarker, otherGsMarker);
}

Zcad::ErrorStatus KxDbGeologySampleLine::boundingBoxIntersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                                                  ZcGePoint3dArray& points,
                                                                  Adesk::GsMarker thisGsMarker,
                                                                  Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  return m_polyline.boundingBoxIntersectWith(pEnt, intType, points, thisGsMarker, otherGsMarker);
}

// The copy is made by the polyline, so it carries the geometry but not the site, views or styles
// of this line.
Zcad::ErrorStatus KxDbGeologySampleLine::getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const {
  assertReadEnabled();
  return m_polyline.getTransformedCopy(xform, pEnt);
}

void KxDbGeologySampleLine::drawTestPlan() const {
  assertReadEnabled();
  // A line not yet in a database falls back to the host's working database.
  ZcDbDatabase* db = database() != nullptr ? database() : zcdbHostApplicationServices()->workingDatabase();
  ZcDbBlockTable* table = nullptr;
  if (db == nullptr || db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbBlockTableRecord* model = nullptr;
  const Zcad::ErrorStatus es = table->getAt(ZcDbBlockTableRecord::kModelSpace, model, ZcDb::kForWrite);
  // The table is closed before the result is tested, so it does not stay open when model space
  // cannot be opened.
  table->close();
  if (es != Zcad::eOk) return;
  KxRsAlignmentPlan plan;
  appendPlan(plan);
  // Each plan element supplies an entity that this loop must dispose of. Once appended it belongs
  // to the database and is only closed; if appending fails it is still ours and is deleted.
  for (int i = 0; i < plan.count(); ++i) {
    ZcDbEntity* entity = plan.at(i)->acadEntity();
    if (entity == nullptr) continue;
    if (model->appendZcDbEntity(entity) == Zcad::eOk) entity->close();
    else delete entity;
  }
  model->close();
}

// The base class goes first, and if it refuses, neither the site nor the dependents are touched.
Zcad::ErrorStatus KxDbGeologySampleLine::subErase(bool erasing) {
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  // When the site itself is the parent of the erase, it is already dealing with its lines, so it
  // is not opened again to change its list.
  if (idParenForErase() != m_siteId) {
    KxDbGeologySite* site = nullptr;
    if (zcdbOpenObject(site, m_siteId, ZcDb::kForWrite) == Zcad::eOk) {
      site->sampleLineRemove(objectId());
      site->close();
    }
  }
  // A copy is walked, so a change to m_views during the erasing cannot shift the indexes of this
  // loop. The extended data is put in front of the views.
  ZcDbObjectIdArray dependents = m_views;
  dependents.insertAt(0, m_extendedDataId);
  for (int i = 0; i < dependents.length(); ++i) {
    KxDbStyleEntity* dependent = nullptr;
    if (zcdbOpenObject(dependent, dependents[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    // Names this line as the parent for the length of the erase call, so a dependent can make the
    // same kind of test as the one above for the site. It is reset before the dependent is closed.
    dependent->setParentForErase(this);
    dependent->erase(erasing);
    dependent->resetParentForErase();
    dependent->close();
  }
  return Zcad::eOk;
}

// The order of fields is the file format. dwgInFields reads them back in this order in its version
// 4 path, so the two must change together, with a new version number.
Zcad::ErrorStatus KxDbGeologySampleLine::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(ZcDbHardPointerId(m_siteId));
  filer->writeUInt32(m_polyline.numVerts());
  // The count is written in every case, the polyline only from two vertices up, and the reader
  // applies the same test. A line with one vertex stores the count 1 and no polyline, and comes
  // back empty.
  if (m_polyline.numVerts() > 1) m_polyline.dwgOutFields(filer);
  kxgo::writeIdList(filer, m_views, false);
  filer->writeHardPointerId(ZcDbHardPointerId(m_labelStyleId));
  filer->writeHardPointerId(ZcDbHardPointerId(m_extendedDataId));
  return filer->filerStatus();
}

// Reads the current layout and the older versions 1 to 3. All share the site, polyline, views and
// label style; the older ones add vertex records in the middle and base, profile and plan data at
// the end, kept in the m_legacy fields or dropped.
Zcad::ErrorStatus KxDbGeologySampleLine::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  dropPlan();
  // Read field by field: a record that breaks off keeps what was read
  // before the break.
  ZcDbDwgFiler* in = filer;
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(in); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(in, kCurrentVersionNumber, version); es != Zcad::eOk) return es;
  // Cleared before reading, because a record with fewer than two vertices holds no polyline that
  // would replace the old one.
  m_polyline.reset(false, 0);
  if (version == 0) return in->filerStatus();
  ZcDbHardPointerId site;
  in->readHardPointerId(&site);
  m_siteId = site;
  std::uint32_t vertices = 0;
  if (in->readUInt32(&vertices) != Zcad::eOk) return in->filerStatus();
  if (vertices > 1) {
    if (const Zcad::ErrorStatus es = m_polyline.dwgInFields(in); es != Zcad::eOk) return es;
  }
  if (version < 4) {
    // The older layout: vertex records, then the section's own fields.
    std::int32_t count = 0;
    if (in->readInt32(&count) != Zcad::eOk) return in->filerStatus();
    // A damaged count beyond what the record holds would allocate without bound.
    if (!kxst::countFits(in, count, 4)) return kxst::refuse(in, Zcad::eDwgObjectImproperlyRead);
    for (std::int32_t i = 0; i < count; ++i) {
      // A temporary record without an owner. Only its borehole id is kept; the type, coordinate
      // and elevation are read to move the filer on to the next record.
      KxRsGeologySamplePoint vertex;
      if (const Zcad::ErrorStatus es = vertex.dwgInFields(in); es != Zcad::eOk) return es;
      m_legacyBoreholes.append(vertex.boreholeId());
    }
    ZcDbHardPointerId section;
    in->readHardPointerId(&section);
    m_legacySectionId = section;
  }
  if (const Zcad::ErrorStatus es = kxgo::readIdList(in, m_views, false); es != Zcad::eOk) return es;
  ZcDbHardPointerId label;
  in->readHardPointerId(&label);
  m_labelStyleId = label;
  // Version 4 ends with the extended data id. Earlier versions have no such field and continue
  // with their own tail.
  if (version == 4) {
    ZcDbHardPointerId data;
    in->readHardPointerId(&data);
    m_extendedDataId = data;
    return in->filerStatus();
  }
  std::int32_t kind = 0;
  in->readInt32(&kind);
  m_legacyBaseKind = kind;
  ZcDbHardPointerId base, profile;
  in->readHardPointerId(&base);
  in->readHardPointerId(&profile);
  m_legacyBaseId = base;
  m_legacyProfileId = profile;
  // Checked here so that the nested plan is not read from a filer that has already failed.
  if (in->filerStatus() != Zcad::eOk) return in->filerStatus();
  // Read only to get past its bytes. plan() builds its own from the polyline when needed.
  KxRsAlignmentPlan dropped;
  if (const Zcad::ErrorStatus es = dropped.dwgInFields(in); es != Zcad::eOk) return es;
  // The tail grew by version: version 1 stops after the plan, version 2 adds the surface text, and
  // version 3 adds the recalculate flag as well.
  if (version >= 2) in->readString(m_legacySurface);
  if (version >= 3) in->readBoolean(&m_legacyRecalculate);
  return in->filerStatus();
}

// --- style ---

KxDbGeologySampleLineStyle::KxDbGeologySampleLineStyle() {
  // The order is a contract: component() finds segment, stroke, vertex and arrow at indexes 0 to
  // 3. The plan and model lists each get their own objects, so one view can be styled apart from
  // the other.
  for (ZcArray<KxRsDisplayStyle*>* list : {&m_arrDisplayStyles2d, &m_arrDisplayStyles3d}) {
    list->append(new KxRsDisplayStyle(CString(L"Сегмент"), this, 1, 0));
    list->append(new KxRsDisplayStyle(CString(L"Штрих"), this, 1, 0));
    list->append(new KxRsDisplayStyle(CString(L"Вершина"), this, 0, 0));
    list->append(new KxRsDisplayStyle(CString(L"Стрелка направления"), this, 0, 0));
  }
}
// The default constructor of this class does not run here, so its four components are not added
// first. The display lists are left to the base class assignment.
KxDbGeologySampleLineStyle::KxDbGeologySampleLineStyle(const KxDbGeologySampleLineStyle& other)
    : KxDbObjectStyle() {
  *this = other;
}
KxDbGeologySampleLineStyle& KxDbGeologySampleLineStyle::operator=(const KxDbGeologySampleLineStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_stroke = other.m_stroke;
  return *this;
}
KxDbGeologySampleLineStyle::~KxDbGeologySampleLineStyle() = default;
ZcRxObject* KxDbGeologySampleLineStyle::clone() const {
  assertReadEnabled();
  return new KxDbGeologySampleLineStyle(*this);
}
Zcad::ErrorStatus KxDbGeologySampleLineStyle::copyFrom(const ZcRxObject* other) {
  const KxDbGeologySampleLineStyle* style = KxDbGeologySampleLineStyle::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}
double KxDbGeologySampleLineStyle::stroke() const {
  assertReadEnabled();
  return m_stroke;
}
void KxDbGeologySampleLineStyle::setStroke(const double& stroke) {
  assertWriteEnabled();
  m_stroke = stroke;
}
// Chooses the plan or model list by the view being drawn. An index past the end gives null, which
// worldDraw treats as a component that is not shown.
KxRsDisplayStyle* KxDbGeologySampleLineStyle::component(ZcGiWorldDraw* draw, int index) const {
  const bool plan = isView2D(draw) != 0;
  const int count = plan ? displayStyle2dCount() : displayStyle3dCount();
  if (index >= count) return nullptr;
  return plan ? displayStyle2dAt(index) : displayStyle3dAt(index);
}
KxRsDisplayStyle* KxDbGeologySampleLineStyle::displaySegment(ZcGiWorldDraw* draw) const { return component(draw, 0); }
KxRsDisplayStyle* KxDbGeologySampleLineStyle::displayStroke(ZcGiWorldDraw* draw) const { return component(draw, 1); }
KxRsDisplayStyle* KxDbGeologySampleLineStyle::displayVertex(ZcGiWorldDraw* draw) const { return component(draw, 2); }
KxRsDisplayStyle* KxDbGeologySampleLineStyle::displayArrow(ZcGiWorldDraw* draw) const { return component(draw, 3); }
// The constructor creates only indexes 0 to 3, so a style with those four components returns null
// here, as it does for index 5 below.
KxRsDisplayStyle* KxDbGeologySampleLineStyle::displayBoreholeProjection(ZcGiWorldDraw* draw) const {
  return component(draw, 4);
}
KxRsDisplayStyle* KxDbGeologySampleLineStyle::displayBoreholeProjectionLine(ZcGiWorldDraw* draw) const {
  return component(draw, 5);
}

Zcad::ErrorStatus KxDbGeologySampleLineStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeDouble(m_stroke);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologySampleLineStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  ZcDbDwgFiler* in = filer;
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(in); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(in, kCurrentVersionNumber, version); es != Zcad::eOk) return es;
  // A style of the older six-component layout drops components 5 and 4,
  // from the model list and then from the plan list.
  if (m_arrDisplayStyles2d.length() == 6) {
    for (ZcArray<KxRsDisplayStyle*>* list : {&m_arrDisplayStyles3d, &m_arrDisplayStyles2d}) {
      // Index 5 goes before 4, because removing 4 first would move the old 5 down to 4 and the
      // second removal would miss it. The length check covers a model list that is shorter than
      // the plan list.
      for (const int index : {5, 4}) {
        if (index >= list->length()) continue;
        // The list holds plain pointers, so the component is deleted before its slot is removed.
        delete (*list)[index];
        list->removeAt(index);
      }
    }
  }
  // A version 0 record has no stroke, and m_stroke keeps the value it had.
  if (version >= 1) in->readDouble(&m_stroke);
  if (version == 1) {
    // Version 1 stored a second number after the stroke. It is read to move the filer past it and
    // is not kept.
    double dropped = 0.0;
    in->readDouble(&dropped);
  }
  return in->filerStatus();
}

// --- vertex record of the older layout ---

KxRsGeologySamplePoint::KxRsGeologySamplePoint(ZcDbObject* owner) : KxRsObject(owner) {}
KxRsGeologySamplePoint::~KxRsGeologySamplePoint() = default;

// Gives null when the owner is not a section line. The setters and station() test for this, since
// a point can exist without such an owner, as the temporary records in dwgInFields do.
KxDbGeologySampleLine* KxRsGeologySamplePoint::ownerSampleLine() const {
  return KxDbGeologySampleLine::cast(ownerDbObject());
}
int KxRsGeologySamplePoint::type() const {
  assertReadEnabled();
  return m_type;
}
ZcDbObjectId KxRsGeologySamplePoint::boreholeId() const {
  assertReadEnabled();
  return m_boreholeId;
}
// Only type 0 takes its position from the borehole, so for other types the id is stored without
// asking the line to rebuild.
void KxRsGeologySamplePoint::setBoreholeId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_boreholeId = id;
  if (m_type == 0)
    if (KxDbGeologySampleLine* line = ownerSampleLine()) line->updateLine();
}
ZcGePoint2d KxRsGeologySamplePoint::coordinate() const {
  assertReadEnabled();
  return m_coordinate;
}
// The counterpart for type 1, whose position is the stored coordinate. A type 0 point keeps the
// new value but does not use it in position().
void KxRsGeologySamplePoint::setCoordinate(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_coordinate = point;
  if (m_type == 1)
    if (KxDbGeologySampleLine* line = ownerSampleLine()) line->updateLine();
}
double KxRsGeologySamplePoint::elevation() const {
  assertReadEnabled();
  return m_elevation;
}
// No rebuild is asked for, since the line's vertices hold no height.
void KxRsGeologySamplePoint::setElevation(double z) {
  assertWriteEnabled();
  m_elevation = z;
}
// Types 1 and 2 use the stored coordinate and elevation, and type 0 asks the borehole. Another
// type, or a borehole that cannot be opened, gives kNoValue in x and y with z at 0, so callers
// should test x or y and not z.
ZcGePoint3d KxRsGeologySamplePoint::position() const {
  assertReadEnabled();
  const ZcGePoint3d none(KxSt::kNoValue, KxSt::kNoValue, 0.0);
  if (m_type == 1 || m_type == 2) return ZcGePoint3d(m_coordinate.x, m_coordinate.y, m_elevation);
  if (m_type != 0) return none;
  KxDbGeologyBorehole* borehole = nullptr;
  if (zcdbOpenObject(borehole, m_boreholeId, ZcDb::kForRead) != Zcad::eOk) return none;
  const ZcGePoint3d mouth = borehole->position();
  borehole->close();
  return mouth;
}
// Failure is reported as kNoValue and not 0, because 0 is a real station, the start of the line.
double KxRsGeologySamplePoint::station() const {
  const KxDbGeologySampleLine* line = ownerSampleLine();
  if (line == nullptr) return KxSt::kNoValue;
  double distance = 0.0;
  if (line->getDistAtPoint(position(), distance) != Zcad::eOk) return KxSt::kNoValue;
  return distance;
}

Zcad::ErrorStatus KxRsGeologySamplePoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_type);
  filer->writeHardPointerId(ZcDbHardPointerId(m_boreholeId));
  filer->writePoint2d(m_coordinate);
  filer->writeDouble(m_elevation);
  return filer->filerStatus();
}
// Follows the field order of dwgOutFields above. A version 0 record ends after its number, and the
// members keep the values they had.
Zcad::ErrorStatus KxRsGeologySamplePoint::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  filer->readUInt8(&m_type);
  ZcDbHardPointerId borehole;
  // The id is replaced only when the read succeeds, so a record that breaks off here keeps the
  // previous borehole.
  if (filer->readHardPointerId(&borehole) == Zcad::eOk) m_boreholeId = borehole;
  filer->readPoint2d(&m_coordinate);
  filer->readDouble(&m_elevation);
  return filer->filerStatus();
}

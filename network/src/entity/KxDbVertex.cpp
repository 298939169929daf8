// The vertex base: data, queries relative to the net, number texts, the
// inscription grip and the vertex record.
#include "KxDbVertex.h"

#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxNtHooks.h"
#include "KxNtTypes.h"

#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObGrips.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtConversion.h>

#include <cmath>
#include <numbers>

namespace {


// Inscription offsets are stored free of scale and multiplied by this factor for drawing. It is
// taken from the working database, or asked for with null when there are no host services.
double OutputScale() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return kxobGetOutputScale(services != nullptr ? services->workingDatabase() : nullptr);
}

// The result lies between -pi and pi, so the difference of two such angles has to be brought back
// into range by the caller.
double Angle(const ZcGeVector2d& v) { return std::atan2(v.y, v.x); }

void ReplaceAll(CString& text, const wchar_t* what, const CString& with) { text.Replace(what, with.GetString()); }

}  // namespace

// Both constructors allocate a scheme and the destructor deletes it, which is why m_pNodeScheme is
// used without a null check throughout.
KxDbVertex::KxDbVertex(KxDbNet* net) : m_pNodeScheme(new KxDbNodeScheme(net, this)) { m_owner = net; }

// The scheme must exist before the assignment, which copies data into it and does not allocate
// one.
KxDbVertex::KxDbVertex(const KxDbVertex& other) : m_pNodeScheme(new KxDbNodeScheme(*other.m_pNodeScheme)) {
  *this = other;
}

KxDbVertex& KxDbVertex::operator=(const KxDbVertex& other) {
  if (this == &other) return *this;
  m_owner = other.m_owner;
  m_nId = other.m_nId;
  // The net looks vertices up by id, so it has to hear that the id held here has changed.
  if (m_owner != nullptr) m_owner->vertexIdChanged();
  m_dZRedTop = other.m_dZRedTop;
  m_dZBlackTop = other.m_dZBlackTop;
  m_bVirtualMode = other.m_bVirtualMode;
  m_nVertexNumber = other.m_nVertexNumber;
  m_nVersion = other.m_nVersion;
  m_vecInscription = other.m_vecInscription;
  // The scheme's data, not the pointer (shared, it would be deleted twice);
  // the scheme stays this vertex's.
  *m_pNodeScheme = *other.m_pNodeScheme;
  // The assignment above may carry over the other vertex as owner, so the link back to this one is
  // set again.
  m_pNodeScheme->setOwnerNode(this);
  m_nTypeVertexNumber = other.m_nTypeVertexNumber;
  m_bDrawVertexNumber = other.m_bDrawVertexNumber;
  m_strCalculated = other.m_strCalculated;
  m_strVertexNumber = other.m_strVertexNumber;
  m_strPrefix = other.m_strPrefix;
  m_dActionRadius = other.m_dActionRadius;
  m_dDepthUnderPipe = other.m_dDepthUnderPipe;
  m_nColorIndex = other.m_nColorIndex;
  m_nInscriptionColorIndex = other.m_nInscriptionColorIndex;
  return *this;
}

KxDbVertex::~KxDbVertex() { delete m_pNodeScheme; }

// The scheme keeps its own link to the net, so both must be changed together.
void KxDbVertex::setOwnerNet(KxDbNet* net) {
  m_owner = net;
  m_pNodeScheme->setOwnerNet(net);
}

double KxDbVertex::depthUnderPipe() const {
  assertReadEnabled();
  return m_dDepthUnderPipe;
}

void KxDbVertex::setDepthUnderPipe(double d) {
  assertWriteEnabled();
  m_dDepthUnderPipe = d;
}

// The order matters: the net is notified while the old id is still in place, and it is told that
// its ids have changed once the new one is stored.
void KxDbVertex::setId(int id) {
  noteChanging();
  m_nId = id;
  if (m_owner != nullptr) m_owner->vertexIdChanged();
}

// False for a vertex without a net, so code that has seen true may use m_owner without testing it.
// The index is meaningful just in that case.
bool KxDbVertex::indexInNet(int& index) const {
  // Looked up by id every time (the net tables the ids): nothing is cached
  // in the vertex.
  return m_owner != nullptr && m_owner->getVertexIndex(m_nId, index) != 0;
}

// --- the base protocol ---

int KxDbVertex::numJoinNet() const { return 0; }

// Copies the properties of another vertex but keeps this one's identity: owner, id, version, node
// scheme and calculated text are untouched. A null source or the vertex itself counts as success
// and changes nothing.
int KxDbVertex::copyFrom(KxDbVertex* other) {
  if (other == nullptr || other == this) return 1;
  assertWriteEnabled();
  m_dZRedTop = other->m_dZRedTop;
  m_dZBlackTop = other->m_dZBlackTop;
  m_vecInscription = other->m_vecInscription;
  m_bVirtualMode = other->m_bVirtualMode;
  m_nVertexNumber = other->m_nVertexNumber;
  m_strVertexNumber = other->m_strVertexNumber;
  // The type comes from the getter and not from the field, so the source's class decides what is
  // copied.
  m_nTypeVertexNumber = other->typeVertexNumber();
  m_bDrawVertexNumber = other->m_bDrawVertexNumber;
  m_dActionRadius = other->m_dActionRadius;
  m_nColorIndex = other->m_nColorIndex;
  m_nInscriptionColorIndex = other->m_nInscriptionColorIndex;
  m_strPrefix = other->m_strPrefix;
  m_dDepthUnderPipe = other->m_dDepthUnderPipe;
  int mine = -1, theirs = -1;
  // The position is held by the nets, so it is copied when both vertices are found in theirs. Just
  // the plan point moves; the elevation is left alone.
  if (indexInNet(mine) && other->indexInNet(theirs)) m_owner->setPointAt(mine, other->coordinate2d());
  return 1;
}

// The narrow version of copyFrom: the inscription offset and the two colours.
int KxDbVertex::copyDrawingParam(KxDbVertex* other) {
  if (other == nullptr || other == this) return 1;
  assertWriteEnabled();
  m_vecInscription = other->m_vecInscription;
  m_nColorIndex = other->m_nColorIndex;
  m_nInscriptionColorIndex = other->m_nInscriptionColorIndex;
  return 1;
}

int KxDbVertex::isPointInside(ZcGePoint2d) { return 0; }

int KxDbVertex::isNeedGripPoint() const { return 0; }

// Offers one grip, at the inscription, and returns 0 when it was added and 1 when there is nothing
// to grip. The optional arrays run parallel to points, so each one that is passed gets exactly one
// entry.
int KxDbVertex::getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions,
                              ZcArray<int>* kinds, ZcArray<int>* ownerIds) const {
  // An empty text means that nothing is drawn to drag. The cast is needed because textInscription
  // is not const.
  if (m_bVirtualMode != 0 || const_cast<KxDbVertex*>(this)->textInscription().IsEmpty()) return 1;
  points.append(pointInscription());
  if (types != nullptr) types->append(kKxObGripDiamond);
  if (directions != nullptr) directions->append(ZcGeVector2d(1.0, 0.0));
  if (kinds != nullptr) kinds->append(0);
  if (ownerIds != nullptr) ownerIds->append(0);
  return 0;
}

int KxDbVertex::moveGripPoint(const ZcArray<int>&, const ZcGeVector3d& offset) {
  // Dividing by the scale undoes the multiplication in pointInscription: at a scale of 2, a drag
  // of 10 is stored as 5 and moves the drawn text by 10.
  m_vecInscription += offset / OutputScale();
  return 0;
}

// Virtual mode, a net that hides its numbers, the type kNumberNone or the vertex's own flag each
// suppress the text. True also guarantees a net, which textInscription relies on.
bool KxDbVertex::showsInscription() const {
  return m_bVirtualMode == 0 && m_owner != nullptr && m_owner->isNumberShaftVisible() != 0 &&
         typeVertexNumber() != kNumberNone && m_bDrawVertexNumber != 0;
}

void KxDbVertex::assertReadEnabled() const {
  if (m_owner != nullptr) m_owner->assertReadEnabled();
}

void KxDbVertex::assertWriteEnabled() {
  // The net files this vertex for undo, not itself whole.
  if (m_owner != nullptr) m_owner->vertexChanging(this, true);
}

// A softer form of assertWriteEnabled: when the net is not open for write, no notice is given and
// the caller's change goes ahead.
void KxDbVertex::noteChanging() {
  if (m_owner == nullptr || m_owner->isWriteEnabled()) assertWriteEnabled();
}

CString KxDbVertex::textInscription() {
  if (!showsInscription()) return CString();
  // The net's number template of this vertex's number type.
  return tooltip(m_owner->prefixOf(typeVertexNumber()));
}

// The template is filled in by an installed hook. Without one the text is empty, and getGripPoints
// then offers no grip either.
CString KxDbVertex::tooltip(const CString& text) {
  const KxNtVertexTextFunc fill = kxnt::vertexTextHook();
  return fill != nullptr ? fill(this, text) : CString();
}

// Keeps a snapshot of the text. Later changes to the number or type do not refresh it until this
// is called again.
void KxDbVertex::calculateVertexString() { m_strCalculated = textInscription(); }

// The higher of the two segment ends that meet here. If the incoming pipe ends at 10.2 and the
// outgoing one starts at 10.0, the top is 10.2; at an end of the net the single neighbour decides,
// and with no neighbour the result is 0.
double KxDbVertex::zTop() const {
  int index = -1;
  if (!indexInNet(index)) return 0.0;
  const KxDbSegmentInfo* before = m_owner->segmentInfo(index - 1);
  const KxDbSegmentInfo* after = m_owner->segmentInfo(index);
  if (before != nullptr && after != nullptr) return std::max(before->zInEndOfSegment(), after->zInStartOfSegment());
  if (before != nullptr) return before->zInEndOfSegment();
  if (after != nullptr) return after->zInStartOfSegment();
  return 0.0;
}

double KxDbVertex::zBottom(int withoutDepth) {
  int index = -1;
  if (!indexInNet(index)) return 0.0;
  const KxDbSegmentInfo* before = m_owner->segmentInfo(index - 1);
  const KxDbSegmentInfo* after = m_owner->segmentInfo(index);
  double z = 0.0;
  if (before != nullptr && after != nullptr) z = std::min(before->zInEndOfSegment(), after->zInStartOfSegment());
  else if (before != nullptr) z = before->zInEndOfSegment();
  else if (after != nullptr) z = after->zInStartOfSegment();
  if (withoutDepth == 0) z -= depthUnderPipe();
  return z;
}

ZcGePoint3d KxDbVertex::pointConnectSegment(int) { return coordinate3d(); }

KxDbVertex::TypeVertex KxDbVertex::typeVertex() const { return kVertex; }

// This base answers to its own kind alone.
int KxDbVertex::isKindOf(TypeVertex type) const { return type == kVertex ? 1 : 0; }

int KxDbVertex::isBreakEntity() const { return 0; }

void KxDbVertex::setTypeVertexNumber(TypeVertexNumber type) {
  noteChanging();
  m_nTypeVertexNumber = type;
}

// The answer is kNumberNone whatever m_nTypeVertexNumber holds, and a vertex that answers so shows
// no inscription.
KxDbVertex::TypeVertexNumber KxDbVertex::typeVertexNumber() const { return kNumberNone; }

// --- queries relative to the net ---

ZcGePoint2d KxDbVertex::coordinate2d() const {
  int index = -1;
  ZcGePoint2d p(0.0, 0.0);
  // A vertex outside a net yields the origin, which cannot be told from a real vertex placed
  // there; use indexInNet when the difference matters.
  if (indexInNet(index)) m_owner->getPointAt(index, p);
  return p;
}

ZcGePoint3d KxDbVertex::coordinate3d() const {
  int index = -1;
  if (!indexInNet(index)) return ZcGePoint3d(0.0, 0.0, 0.0);
  ZcGePoint2d p(0.0, 0.0);
  m_owner->getPointAt(index, p);
  double z = 0.0;
  m_owner->getZInVertex(index, z);
  return ZcGePoint3d(p.x, p.y, z);
}

// The elevation of the point is dropped; it is set separately through setZInVertex.
void KxDbVertex::setCoordinate(const ZcGePoint3d& point) { setCoordinate(ZcGePoint2d(point.x, point.y)); }

void KxDbVertex::setCoordinate(const ZcGePoint2d& point) {
  int index = -1;
  if (indexInNet(index)) m_owner->setPointAt(index, point);
}

int KxDbVertex::getZInVertex(double& z) const {
  int index = -1;
  return indexInNet(index) ? m_owner->getZInVertex(index, z) : 0;
}

// Elevations belong to the net, so a vertex it does not find changes nothing and returns 0.
int KxDbVertex::setZInVertex(double z) {
  int index = -1;
  return indexInNet(index) ? m_owner->setZInVertex(index, z) : 0;
}

// Measured along the net. kNoValue stands for a vertex outside a net or a point the net cannot
// measure.
double KxDbVertex::distanceFromStart() const {
  int index = -1;
  if (!indexInNet(index)) return KxNt::kNoValue;
  double d = 0.0;
  if (m_owner->getDistAtPoint(coordinate3d(), d) != Zcad::eOk) return KxNt::kNoValue;
  return d;
}

// The difference of two distances from the start: 25 here and 10 at the previous vertex give 15.
// The first vertex has no predecessor and gives 0.
double KxDbVertex::distanceFromPrevious() const {
  int index = -1;
  if (!indexInNet(index) || index == 0) return 0.0;
  const KxDbVertex* previous = m_owner->vertex(index - 1);
  double here = 0.0, there = 0.0;
  m_owner->getDistAtPoint(coordinate3d(), here);
  m_owner->getDistAtPoint(previous->coordinate3d(), there);
  return here - there;
}

double KxDbVertex::station() const {
  int index = -1;
  if (!indexInNet(index)) return KxNt::kNoValue;
  double d = 0.0, length = 0.0;
  if (m_owner->getDistAtPoint(coordinate3d(), d) != Zcad::eOk ||
      m_owner->getDistAtParam(static_cast<double>(m_owner->numVerts() - 1), length) != Zcad::eOk)
    return KxNt::kNoValue;
  // The small tolerance keeps the last vertex valid when rounding puts its distance slightly
  // beyond the length.
  if (d < 0.0 || d > length + 1e-10) return KxNt::kNoValue;
  // With a start station of 100, a length of 50 and a distance of 20 the station is 120; in
  // reversed order it is counted from the far end, 100 + (50 - 20) = 130.
  return m_owner->startStation() + (m_owner->stationOrder() != 0 ? length - d : d);
}

namespace {

// The turn at vertex `index` of a net: the angle from the incoming to the
// outgoing direction, counter-clockwise in [0, 2 pi). False at the ends.
bool TurnAt(const KxDbNet* net, int index, double& a) {
  // The first and last vertices lack one of the two directions, so no turn exists there.
  if (index <= 0 || index >= net->numVerts() - 1 || net->segmentInfo(index) == nullptr) return false;
  ZcGePoint2d p, v, n;
  net->getPointAt(index - 1, p);
  net->getPointAt(index, v);
  net->getPointAt(index + 1, n);
  // The raw difference may be negative or exceed a full turn, which the loops below correct.
  // Coming in eastwards (0) and leaving southwards (-pi/2) gives -pi/2, which becomes 3 pi/2.
  a = Angle(n - v) - Angle(v - p);
  while (a < 0.0) a += 2.0 * std::numbers::pi;
  while (a >= 2.0 * std::numbers::pi) a -= 2.0 * std::numbers::pi;
  return true;
}

}  // namespace

// Folds the turn into 0 to pi, so that its size is the same to either side: 3 pi/2 becomes pi/2.
// The side is given by turnSide.
double KxDbVertex::rotationAngle() const {
  int index = -1;
  double a = 0.0;
  if (!indexInNet(index) || !TurnAt(m_owner, index, a)) return KxNt::kNoValue;
  return a <= std::numbers::pi ? a : 2.0 * std::numbers::pi - a;
}

CString KxDbVertex::turnSide() const {
  int index = -1;
  double a = 0.0;
  if (!indexInNet(index) || !TurnAt(m_owner, index, a)) return CString();
  // Angles run counter-clockwise, so more than pi means a turn to the right. A turn of exactly 0
  // or pi takes the left branch.
  return a > std::numbers::pi ? CString(L"Право") : CString(L"Лево");
}

namespace {

// The elevation kind of a net's pipe alignment: 0 inner top, 1 axis, 2 tray.
int AlignmentType(const KxDbNet* net, int byNetType) {
  // Zero asks for the net's own level; otherwise the alignment setting chooses, and an unknown
  // setting also falls back to the net's level.
  if (byNetType == 0) return KxNt::kElevationByNet;
  switch (net->pipeAligment()) {
    case 0:
      return KxNt::kElevationInnerTop;
    case 1:
      return KxNt::kElevationAxis;
    case 2:
      return KxNt::kElevationTray;
    default:
      return KxNt::kElevationByNet;
  }
}

}  // namespace

// The level at which the incoming segment arrives, measured at its end. The first vertex has no
// incoming segment and gives kNoValue.
double KxDbVertex::elevationIn(int byNetType) const {
  int index = -1;
  if (!indexInNet(index) || index == 0) return KxNt::kNoValue;
  const KxDbSegmentInfo* before = m_owner->segmentInfo(index - 1);
  if (before == nullptr) return KxNt::kNoValue;
  return before->elevationByType(before->zInEndOfSegment(), AlignmentType(m_owner, byNetType), 0);
}

// The level at which the outgoing segment leaves, measured at its start; with no segment after the
// vertex the result is kNoValue.
double KxDbVertex::elevationOut(int byNetType) const {
  int index = -1;
  if (!indexInNet(index)) return KxNt::kNoValue;
  const KxDbSegmentInfo* after = m_owner->segmentInfo(index);
  if (after == nullptr) return KxNt::kNoValue;
  return after->elevationByType(after->zInStartOfSegment(), AlignmentType(m_owner, byNetType), 0);
}

// Returns 0 and leaves both values untouched when the vertex is not in a net. Otherwise it returns
// 1 even if a side is missing; that side gets kNoValue, as does a cable.
int KxDbVertex::getDiameters(double& in, double& out) const {
  int index = -1;
  if (!indexInNet(index)) return 0;
  const KxDbSegmentInfo* before = m_owner->segmentInfo(index - 1);
  const KxDbSegmentInfo* after = m_owner->segmentInfo(index);
  in = before != nullptr ? before->pipeDiam() : KxNt::kNoValue;
  out = after != nullptr ? after->pipeDiam() : KxNt::kNoValue;
  return 1;
}

// Builds the text position from the plan point at the height of zTop, the node scheme's offset
// when schemes are shown, and the scaled inscription offset.
ZcGePoint3d KxDbVertex::pointInscription() const {
  const ZcGePoint2d plan = coordinate2d();
  ZcGePoint3d p(plan.x, plan.y, zTop());
  // The same condition stands in setPointInscription; if the two differ, a text that is placed
  // there is drawn elsewhere.
  if (m_pNodeScheme->isDefined() && m_owner != nullptr && m_owner->isViewNodeScheme() != 0) {
    const ZcGeVector2d offset = m_pNodeScheme->offsetVector();
    p += ZcGeVector3d(offset.x, offset.y, 0.0);
  }
  p += m_vecInscription * OutputScale();
  // Flattening comes last, so that neither zTop nor the offset can bring a height back in plan
  // mode.
  if (m_owner != nullptr && m_owner->is2dMode() != 0) p.z = 0.0;
  return p;
}

void KxDbVertex::setPointInscription(const ZcGePoint3d& point) {
  // The inverse of pointInscription (apart from the elevation a plan view
  // flattens).
  const ZcGePoint2d plan = coordinate2d();
  ZcGeVector3d v = point - ZcGePoint3d(plan.x, plan.y, zTop());
  if (m_pNodeScheme->isDefined() && m_owner != nullptr && m_owner->isViewNodeScheme() != 0) {
    const ZcGeVector2d offset = m_pNodeScheme->offsetVector();
    v -= ZcGeVector3d(offset.x, offset.y, 0.0);
  }
  const double scale = OutputScale();
  // With a scale of 0 the division is impossible, and the stored offset stays as it was.
  if (scale != 0.0) m_vecInscription = v / scale;
}

// The names are picked by the numeric value of the type, so their order must match the
// enumeration: a name inserted in the middle would shift those after it. A value outside the table
// gives an empty text.
CString KxDbVertex::textTypeVertexNumber(TypeVertexNumber type) {
  static const wchar_t* const kNames[] = {
      L"Колодец",
      L"Угол поворота",
      L"Пожарный гидрант",
      L"Выпуск из здания",
      L"Светильник четырехрожковый",
      L"Светильник двухрожковый 1",
      L"Светильник двухрожковый 2",
      L"Светильник однорожковый",
      L"Светильник парковый",
      L"Светильник четырехрожковый ночной",
      L"Светильник двухрожковый ночной 1",
      L"Светильник двухрожковый ночной 2",
      L"Светильник однорожковый ночной",
      L"Ввод в здание",
      L"Точка подключения (без колодца)",
      L"Дождеприемник",
      L"Гидрозатвор",
      L"Дождеприемный лоток",
      L"Эстакада (фиксированна опора)",
      L"Компенсатор",
      L"Вершина компенсатора",
      L"Фиксировання опора",
      L"Скользящая опора",
      L"Эстакада (скользящая опора)",
      L"Естественный компенсатор",
      L"Камера",
  };
  const int i = static_cast<int>(type);
  return i >= 0 && i < static_cast<int>(std::size(kNames)) ? CString(kNames[i]) : CString();
}

// Expands the net's template for this vertex type, possibly leaving "%d" where the caller puts the
// number. For number 7, the template "K-" gives "K-%d", "K-{Вершина.Номер.}" gives "K-7", and an
// empty template gives just "7".
CString KxDbVertex::vertexNumberFormatString() {
  CString text = m_owner != nullptr ? m_owner->prefixOf(typeVertexNumber()) : CString();
  // A single dash or an explicit empty mark in the template means that no number is wanted.
  if (text == L"-" || text.Find(L"<ПУСТО>") >= 0 || text.Find(L"{ПУСТО}") >= 0) return CString();
  CString number;
  number.Format(L"%d", m_nVertexNumber);
  // A template that marks no place for the number gets "%d" at its end, so
  // that callers find where the number goes; one that marks it gets no
  // second "%d".
  const bool unmarked =
      !text.IsEmpty() && text.Find(L"<ВЕРШИНА.НОМЕР>") < 0 && text.Find(L"{Вершина.Номер.}") < 0;
  if (text.IsEmpty()) text = number;
  // The two number marks differ: this one becomes a "%d" for the caller to fill, while the next is
  // replaced by the number at once.
  ReplaceAll(text, L"<ВЕРШИНА.НОМЕР>", CString(L"%d"));
  ReplaceAll(text, L"{Вершина.Номер.}", number);
  if (unmarked) text += L"%d";
  if (m_owner != nullptr) {
    ReplaceAll(text, L"{Сеть.Имя.}", m_owner->uniqueName());
    ReplaceAll(text, L"{Сеть.Тип.}", m_owner->typeNet());
  }
  int index = -1;
  const bool inNet = indexInNet(index);
  // Placeholders that need geometry are looked for first, so that the work is done just for
  // templates that use them. One whose value is not available is replaced by an empty text and
  // does not remain visible.
  if (text.Find(L"{Поворот.Угол.}") >= 0) {
    CString turn;
    if (inNet && index > 0 && index < m_owner->numVerts() - 1) {
      ZcGePoint2d p, v, n;
      m_owner->getPointAt(index - 1, p);
      m_owner->getPointAt(index, v);
      m_owner->getPointAt(index + 1, n);
      double l = (Angle(n - v) - Angle(v - p)) * 180.0 / std::numbers::pi;
      // Brings the turn into 0 to 180 degrees: -45.5 becomes 314.5 and then 45.5.
      if (l < 0.0) l += 360.0;
      if (l > 180.0) l = 360.0 - l;
      // Straight runs, right angles and full reversals print no angle; the tolerance absorbs
      // rounding in the arc tangents.
      if (std::fabs(l) >= 1e-8 && std::fabs(l - 90.0) >= 1e-8 && std::fabs(l - 180.0) >= 1e-8) {
        const int whole = static_cast<int>(l);
        // Degrees and minutes: 45.5 splits into 45 and 0.5 * 60 = 30 minutes.
        turn.Format(L"%d@%s'", whole, kxutDoubleToStr((l - whole) * 60.0, 0, TRUE).GetString());
      }
    }
    ReplaceAll(text, L"{Поворот.Угол.}", turn);
  }
  if (text.Find(L"{Вершина.Подключения.}") >= 0) {
    static const TypeVertex kConnectors[] = {kShaft,   kDock,           kLight,      kChamber,  kFireHydrant,
                                             kHydroLock, kStormCollector, kWaterInlet, kConnector};
    bool connector = false;
    // The number of joined nets is printed if the vertex is of one of these kinds, and a count of
    // 0 prints nothing.
    for (TypeVertex t : kConnectors) connector = connector || isKindOf(t) != 0;
    CString joined;
    if (connector && numJoinNet() != 0) joined.Format(L"%d", numJoinNet());
    ReplaceAll(text, L"{Вершина.Подключения.}", joined);
  }
  double d = 0.0;
  // Computed once for the placeholders below. Testing inNet first keeps a missing net from being
  // used.
  const bool haveDist = inNet && m_owner->getDistAtPoint(coordinate3d(), d) == Zcad::eOk;
  if (text.Find(L"{Пикет.}") >= 0) {
    CString station;
    double s = 0.0;
    if (haveDist && m_owner->getStationAtDist(d, s) != 0) station = m_owner->stationToString(s);
    ReplaceAll(text, L"{Пикет.}", station);
  }
  if (text.Find(L"{Расстояние от начала.}") >= 0)
    ReplaceAll(text, L"{Расстояние от начала.}", haveDist ? kxutDoubleToStr(d, 2, TRUE) : CString());
  if (text.Find(L"{Расстояние от предыдущей вершины.}") >= 0) {
    CString fromPrevious;
    // The index check leaves the text empty at the first vertex, where distanceFromPrevious would
    // give 0.
    if (haveDist && index > 0) fromPrevious = kxutDoubleToStr(distanceFromPrevious(), 2, TRUE);
    ReplaceAll(text, L"{Расстояние от предыдущей вершины.}", fromPrevious);
  }
  ReplaceAll(text, L"{Черная отметка}", kxutDoubleToStr(m_dZBlackTop, 2, TRUE));
  ReplaceAll(text, L"{Красная отметка}", kxutDoubleToStr(m_dZRedTop, 2, TRUE));
  return text;
}

// --- record ---

Zcad::ErrorStatus KxDbVertex::dwgOutFields(ZcDbDwgFiler* filer) const {
  // As in the segment record, the newest fields come first and the oldest group stands at the end,
  // so this order and the version tests in dwgInFields must change together.
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeDouble(m_dDepthUnderPipe);
  filer->writeString(m_strPrefix);
  filer->writeInt16(m_nColorIndex);
  filer->writeInt16(m_nInscriptionColorIndex);
  filer->writeDouble(m_dActionRadius);
  filer->writeString(m_strVertexNumber);
  filer->writeBoolean(m_bDrawVertexNumber);
  // The field itself is filed, not the getter, whose answer in this class is fixed.
  filer->writeInt32(m_nTypeVertexNumber);
  const bool scheme = m_pNodeScheme->isDefined();
  // The flag tells the reader whether scheme data follows; an undefined scheme takes no further
  // space in the record.
  filer->writeBoolean(scheme ? 1 : 0);
  if (scheme)
    if (const Zcad::ErrorStatus es = m_pNodeScheme->dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeBoolean(m_bVirtualMode);
  filer->writeInt32(m_nId);
  filer->writeDouble(m_dZRedTop);
  filer->writeDouble(m_dZBlackTop);
  filer->writeVector3d(m_vecInscription);
  filer->writeInt32(m_nVertexNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbVertex::dwgInFields(ZcDbDwgFiler* filer) {
  std::int16_t version = 0;
  // No layout has a negative version: such a record would be misread.
  if (m_owner == nullptr || m_owner->versionKxDbNet() >= 6) {
    if (const Zcad::ErrorStatus es = kxob::dwgInVersionInt16(filer, kCurrentVersionNumber, version,
                                                             kxob::NewerVersion::kProxy, 0,
                                                             kxob::OlderVersion::kDamaged);
        es != Zcad::eOk)
      return es;
  }
  // Without a stored version, as in nets before version 6, this stays 0 and the tests below leave
  // just the oldest group to read.
  m_nVersion = version;
  // Colours are stored from version 7 on, so a version 6 vertex takes both from its net.
  if (version == 6 && m_owner != nullptr) {
    const std::int16_t colour = static_cast<std::int16_t>(m_owner->colorIndex());
    m_nColorIndex = colour;
    m_nInscriptionColorIndex = colour;
  }
  // The version tests run downwards, in the order of writing. A version 7 record skips the depth
  // and the prefix, starts with the two colours and reads everything after them.
  if (version >= 9) filer->readDouble(&m_dDepthUnderPipe);
  if (version >= 8) filer->readString(m_strPrefix);
  if (version >= 7) {
    filer->readInt16(&m_nColorIndex);
    filer->readInt16(&m_nInscriptionColorIndex);
  }
  if (version >= 6) filer->readDouble(&m_dActionRadius);
  if (version >= 5) filer->readString(m_strVertexNumber);
  if (version >= 4) filer->readBoolean(&m_bDrawVertexNumber);
  if (version >= 3) {
    // The type is read into a plain 32-bit integer, the size it was written in, and then cast to
    // the enumeration.
    std::int32_t type = kNumberNone;
    filer->readInt32(&type);
    m_nTypeVertexNumber = static_cast<TypeVertexNumber>(type);
  }
  if (version >= 2) {
    int scheme = 0;
    // The flag decides whether scheme data comes next, so a failed read must stop here and not
    // guess the layout.
    if (filer->readBoolean(&scheme) != Zcad::eOk) return filer->filerStatus();
    if (scheme != 0)
      if (const Zcad::ErrorStatus es = m_pNodeScheme->dwgInFields(filer); es != Zcad::eOk) return es;
  }
  filer->readBoolean(&m_bVirtualMode);
  filer->readInt32(&m_nId);
  // The id has just been replaced by the stored one, so the net must be told, as in setId.
  if (m_owner != nullptr) m_owner->vertexIdChanged();
  filer->readDouble(&m_dZRedTop);
  filer->readDouble(&m_dZBlackTop);
  filer->readVector3d(&m_vecInscription);
  filer->readInt32(&m_nVertexNumber);
  return filer->filerStatus();
}

// The network entity: construction, simple properties, breaks, style and
// label-set links, erase, transformation, draw dispatch and the listing.
#include "KxDbNet.h"

#include "KxDbNetworkStyle.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtClassText.h"
#include "KxNtHooks.h"
#include "KxNtNetCache.h"

#include <appearance/KxDbLabel.h>
#include <primitives/KxObAccessors.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <ed/CommandLine.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <gi/WorldDraw.h>
#include <primitives/KxDb3dPolyline.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>

namespace {

// The diameter comes through a hook table, so the entity code does not need the well calculation
// itself. With no hook set the answer is 0.0 instead of a call through a null pointer, and the
// listing then prints 0.00.
double wellDiameterOf(const KxDbVertex* well) {
  const KxNtWellHooks& hooks = kxnt::wellHooks();
  return hooks.diameter != nullptr ? hooks.diameter(well) : 0.0;
}

}  // namespace

ZCRX_DXF_DEFINE_MEMBERS(KxDbNet, L"KxDbCurve", 33, 4, 3071, L"KXDBNET",
                        kxntClassAppText(L"Object of KxDbNet", true))

std::int32_t KxDbNet::m_nVertexIdCounter = -1;
// These statics are shared by all nets in the process and belong to no single drawing. The
// rotation flag, angle and normal form one set that setUCSRotation writes together.
int KxDbNet::m_bUseRotate = 0;
double KxDbNet::m_dUCSRotationAngle = 0.0;
ZcGeVector3d KxDbNet::m_objUCSNormal(0.0, 0.0, 0.0);
KxDbNet::GripFixType KxDbNet::m_eGripFixType = KxDbNet::kGripFixNone;
CString KxDbNet::m_strCurrentNet;

// Nothing is filed for undo here, because the values are static and not part of any net's database
// state.
void KxDbNet::setUCSRotation(int useRotate, double angle, ZcGeVector3d normal) {
  m_bUseRotate = useRotate;
  m_dUCSRotationAngle = angle;
  m_objUCSNormal = normal;
}

// Each array starts with no storage; the second number is its grow step. The net fills up later,
// by reading a drawing or by editing.
KxDbNet::KxDbNet()
    : m_breakStarts(0, 8),
      m_breakEnds(0, 8),
      m_inscriptions(0, 8),
      m_vertices(0, 16),
      m_segments(0, 16),
      m_dragParts(0, 8),
      m_gripRecords(0, 8),
      m_prfPoints1(0, 8),
      m_prfPoints0(0, 8),
      m_viewPrfPoints(0, 8) {
  // The bucket count has to be set while the map is still empty; setPrefixMap repeats this after
  // clearing it.
  m_prefixMap.InitHashTable(17);
  // The label set is a member of the net, so it is given the net as its owner object here, before
  // anything can ask for the labels.
  m_labelSet.setOwnerDbObject(this);
}

// The vertices and segments are held by raw pointer and owned by the net, so they must be deleted
// by hand.
KxDbNet::~KxDbNet() {
  deleteGripRecords();
  deleteVerticesAndSegments();
}

// Frees the owned vertices and segments. There is no write check because the destructor comes here
// too; reset and resetGeometry make that check before calling. Setting the lengths to 0 matters:
// the destructor runs this again after a reset, and pointers left in the arrays would be deleted
// twice.
void KxDbNet::deleteVerticesAndSegments() {
  for (int i = 0; i < m_vertices.length(); ++i) delete m_vertices[i];
  for (int i = 0; i < m_segments.length(); ++i) delete m_segments[i];
  m_vertices.setLogicalLength(0);
  m_segments.setLogicalLength(0);
  dropDerived();
}

CString KxDbNet::typeString() const { return CString(L"Инженерная сеть"); }

KxSt::EntityType KxDbNet::entityType() const { return KxSt::kEntityNetwork; }

ZcDbObjectId KxDbNet::styleId() const {
  assertReadEnabled();
  return m_idStyle;
}

// The identifier is a fixed constant of the class, so the result does not depend on the net's
// state or on how it is open.
Zcad::ErrorStatus KxDbNet::getClassID(GUID* pClsid) const {
  if (pClsid == nullptr) return Zcad::eInvalidInput;
  *pClsid = {0x87A3CC6B, 0x162A, 0x4839, {0xAC, 0xD9, 0xB5, 0xDA, 0xDC, 0x3D, 0xD9, 0x5C}};
  return Zcad::eOk;
}

// --- simple properties ---

// Setters the callers use while the net is only open for read: no check
// then. Open for write, the check files the net before the change: without
// it undo would not bring the old value back.
#define KXNT_SET_UNCHECKED(Type, name, member) \
  void KxDbNet::name(Type value) {             \
    if (isWriteEnabled()) assertWriteEnabled(); \
    member = value;                             \
  }

KXOB_GETTER(KxDbNet, CString, uniqueName, m_strUniqueName)
KXOB_SETTER(KxDbNet, const CString&, setUniqueName, m_strUniqueName)
KXOB_GETTER(KxDbNet, CString, typeNet, m_strTypeNet)
KXOB_SETTER(KxDbNet, const CString&, setTypeNet, m_strTypeNet)
KXOB_GETTER(KxDbNet, CString, description, m_strDescription)
KXOB_SETTER(KxDbNet, const CString&, setDescription, m_strDescription)
KXOB_GETTER(KxDbNet, int, direction, m_nDirection)
KXOB_SETTER(KxDbNet, int, setDirection, m_nDirection)
KXOB_GETTER(KxDbNet, int, isDesigned, m_bIsDesigned)
KXOB_SETTER(KxDbNet, const int&, setIsDesigned, m_bIsDesigned)
KXOB_GETTER(KxDbNet, int, isNetTrack, m_bIsNetTrack)
KXOB_SETTER(KxDbNet, const int&, setIsNetTrack, m_bIsNetTrack)
KXOB_GETTER(KxDbNet, int, pipeAligment, m_nPipeAlignment)
KXOB_SETTER(KxDbNet, int, setPipeAligment, m_nPipeAlignment)
KXOB_GETTER(KxDbNet, double, pipeDiamDefault, m_dPipeDiamDefault)
KXOB_GETTER(KxDbNet, double, pipeLineWidth, m_dPipeLineWidth)
KXOB_SETTER(KxDbNet, double, setPipeLineWidth, m_dPipeLineWidth)
KXOB_GETTER(KxDbNet, double, nameTextHeight, m_dNameTextHeight)
KXOB_SETTER(KxDbNet, double, setNameTextHeight, m_dNameTextHeight)
KXOB_GETTER(KxDbNet, double, vertexNumberTextHeight, m_dVertexNumberTextHeight)
KXOB_SETTER(KxDbNet, double, setVertexNumberTextHeight, m_dVertexNumberTextHeight)
KXOB_GETTER(KxDbNet, CString, textStyle, m_strTextStyle)
KXOB_GETTER(KxDbNet, ZcDbObjectId, textStyleId, m_idTextStyle)
KXOB_GETTER(KxDbNet, double, minBias, m_dMinBias)
KXOB_SETTER(KxDbNet, double, setMinBias, m_dMinBias)
KXOB_GETTER(KxDbNet, double, shaftDiamDefault, m_dShaftDiamDefault)
KXOB_SETTER(KxDbNet, double, setShaftDiamDefault, m_dShaftDiamDefault)
KXOB_GETTER(KxDbNet, double, drawShaftDiamDefault, m_dDrawShaftDiamDefault)
KXOB_SETTER(KxDbNet, double, setDrawShaftDiamDefault, m_dDrawShaftDiamDefault)
KXOB_GETTER(KxDbNet, double, shaftLineWidth, m_dShaftLineWidth)
KXOB_SETTER(KxDbNet, double, setShaftLineWidth, m_dShaftLineWidth)
KXOB_GETTER(KxDbNet, int, isNumberShaftVisible, m_bNumberShaftVisible)
KXOB_SETTER(KxDbNet, int, setNumberShaftVisible, m_bNumberShaftVisible)
KXOB_GETTER(KxDbNet, double, approximateByArc, m_dApproximateByArc)
KXOB_SETTER(KxDbNet, double, setApproximateByArc, m_dApproximateByArc)
KXOB_GETTER(KxDbNet, double, startStation, m_dStartStation)
KXNT_SET_UNCHECKED(double, setStartStation, m_dStartStation)
KXOB_GETTER(KxDbNet, int, stationOrder, m_nStationOrder)
KXNT_SET_UNCHECKED(int, setStationOrder, m_nStationOrder)
KXOB_GETTER(KxDbNet, int, StationDrawingStatus, m_nStationDrawingStatus)
KXNT_SET_UNCHECKED(int, setStationDrawingStatus, m_nStationDrawingStatus)
KXOB_GETTER(KxDbNet, double, stationInterval, m_dStationInterval)
// Stored as given.
void KxDbNet::setStationInterval(double& interval) {
  // The argument is a non-const reference but is just read, so callers need a variable and cannot
  // pass a literal. Like the unchecked setters above, it files undo if the net is open for write.
  if (isWriteEnabled()) assertWriteEnabled();
  m_dStationInterval = interval;
}
KXOB_GETTER(KxDbNet, std::int16_t, typeCase, m_nTypeCase)
KXNT_SET_UNCHECKED(std::int16_t, setTypeCase, m_nTypeCase)
KXOB_GETTER(KxDbNet, int, isPipe, m_bIsPipe)
KXNT_SET_UNCHECKED(int, setIsPipe, m_bIsPipe)
KXOB_GETTER(KxDbNet, double, getDrawChannelWidth, m_dDrawChannelWidth)
KXNT_SET_UNCHECKED(double, setDrawChannelWidth, m_dDrawChannelWidth)
KXOB_GETTER(KxDbNet, double, getDrawCaseWidth, m_dDrawCaseWidth)
KXNT_SET_UNCHECKED(double, setDrawCaseWidth, m_dDrawCaseWidth)
KXOB_GETTER(KxDbNet, int, isUseNetWidthInChannel, m_bUseNetWidthInChannel)
KXNT_SET_UNCHECKED(int, setUseNetWidthInChannel, m_bUseNetWidthInChannel)
KXOB_GETTER(KxDbNet, int, isUseNetWidthInCase, m_bUseNetWidthInCase)
KXNT_SET_UNCHECKED(int, setUseNetWidthInCase, m_bUseNetWidthInCase)
KXOB_GETTER(KxDbNet, int, isDrawMultiPipe, m_bDrawMultiPipe)
KXNT_SET_UNCHECKED(int, setDrawMultiPipe, m_bDrawMultiPipe)
KXOB_GETTER(KxDbNet, int, isViewSrfSection, m_bViewSrfSection)
KXNT_SET_UNCHECKED(int, setViewSrfSection, m_bViewSrfSection)
// The vertices ask while the net is open either way.
int KxDbNet::isViewNodeScheme() const { return m_bViewNodeScheme; }
KXNT_SET_UNCHECKED(int, setViewNodeScheme, m_bViewNodeScheme)
KXOB_GETTER(KxDbNet, int, drawFireAction, m_bDrawFireAction)
KXOB_SETTER(KxDbNet, int, setDrawFireAction, m_bDrawFireAction)
KXOB_GETTER(KxDbNet, ZcCmColor, fireActionColor, m_fireActionColor)
KXOB_SETTER(KxDbNet, const ZcCmColor&, setFireActionColor, m_fireActionColor)
KXOB_GETTER(KxDbNet, GUID, projectGUID, m_projectGUID)
KXOB_SETTER(KxDbNet, const GUID&, setProjectGUID, m_projectGUID)
KXOB_GETTER(KxDbNet, int, isErasedFromProject, m_bErasedFromProject)
KXOB_GETTER(KxDbNet, int, isBlocked, m_bBlocked)
KXOB_GETTER(KxDbNet, int, is2dMode, m_bIs2dMode)

#undef KXNT_SET_UNCHECKED

CString KxDbNet::netStatus() const { return isDesigned() != 0 ? CString(L"проектируемая") : CString(L"существующая"); }

CString KxDbNet::netTraceType() const { return isNetTrack() != 0 ? CString(L"трасса") : CString(L"подключение"); }

bool KxDbNet::isSelfFlowing() const {
  assertReadEnabled();
  return m_bSelfFlowing != 0;
}

// The flag is kept as an int, and this setter normalises it to 0 or 1.
void KxDbNet::setIsSelfFlowing(bool selfFlowing) {
  assertWriteEnabled();
  m_bSelfFlowing = selfFlowing ? 1 : 0;
}

void KxDbNet::setPipeDiamDefault(double d) {
  assertWriteEnabled();
  if (d < 0.0) return;
  m_dPipeDiamDefault = d;
}

void KxDbNet::getChamberSizeDefault(double& a, double& b) const {
  assertReadEnabled();
  a = m_dChamberSizeDefaultA;
  b = m_dChamberSizeDefaultB;
}

void KxDbNet::setChamberSizeDefault(double a, double b) {
  assertWriteEnabled();
  m_dChamberSizeDefaultA = a;
  m_dChamberSizeDefaultB = b;
}

void KxDbNet::getDrawChamberSizeDefault(double& a, double& b) const {
  assertReadEnabled();
  a = m_dDrawChamberSizeDefaultA;
  b = m_dDrawChamberSizeDefaultB;
}

void KxDbNet::setDrawChamberSizeDefault(double a, double b) {
  assertWriteEnabled();
  m_dDrawChamberSizeDefaultA = a;
  m_dDrawChamberSizeDefaultB = b;
}

bool KxDbNet::isClosed() const {
  assertReadEnabled();
  return m_bClosed != 0;
}

// Returns the stored int as it is, while isClosed reduces it to a bool. setClosed does not
// normalise, so a caller should test for non-zero and not compare with 1.
int KxDbNet::isClosedNet() const {
  assertReadEnabled();
  return m_bClosed;
}

void KxDbNet::setClosed(int closed) {
  assertWriteEnabled();
  m_bClosed = closed;
}

// Follows the same rule as the unchecked setters: it may be called on a net open for read, and
// then nothing is filed for undo.
void KxDbNet::setErasedFromProject(int erased) {
  if (isWriteEnabled()) assertWriteEnabled();
  m_bErasedFromProject = erased;
}

// A non-zero value makes transformBy refuse to move the net. Unlike setErasedFromProject, this
// needs the net open for write.
void KxDbNet::setBlocked(int blocked) {
  assertWriteEnabled();
  m_bBlocked = blocked;
}

// Copies the section vertex by vertex into the caller's polyline, whose old vertices are dropped
// first. Points, bulges, widths and the closed flag are carried over; the loop does not touch
// other entity properties such as layer or colour.
void KxDbNet::getPrfSection(ZcDbPolyline& section) const {
  assertReadEnabled();
  section.reset(false, 0);
  for (unsigned int i = 0; i < m_prfSection.numVerts(); ++i) {
    ZcGePoint2d p;
    double bulge = 0.0, sw = 0.0, ew = 0.0;
    m_prfSection.getPointAt(i, p);
    m_prfSection.getBulgeAt(i, bulge);
    m_prfSection.getWidthsAt(i, sw, ew);
    section.addVertexAt(i, p, bulge, sw, ew);
  }
  section.setClosed(m_prfSection.isClosed());
}

// The mirror of getPrfSection. The stored polyline is emptied first, so each vertex i is added at
// the current end and the order of the source is kept.
void KxDbNet::setPrfSection(const ZcDbPolyline& section) {
  assertWriteEnabled();
  m_prfSection.reset(false, 0);
  for (unsigned int i = 0; i < section.numVerts(); ++i) {
    ZcGePoint2d p;
    double bulge = 0.0, sw = 0.0, ew = 0.0;
    section.getPointAt(i, p);
    section.getBulgeAt(i, bulge);
    section.getWidthsAt(i, sw, ew);
    m_prfSection.addVertexAt(i, p, bulge, sw, ew);
  }
  m_prfSection.setClosed(section.isClosed());
}

// Looks the name up in the working database and changes the name and the id together, or neither.
// An unknown name, a shape-file record or a missing database leaves the old style in place, and
// the caller gets no sign of it.
void KxDbNet::setTextStyle(const CString& name) {
  assertWriteEnabled();
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  if (db == nullptr) return;
  ZcDbTextStyleTable* table = nullptr;
  if (db->getTextStyleTable(table, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbTextStyleTableRecord* record = nullptr;
  if (table->getAt(name.GetString(), record, ZcDb::kForRead) == Zcad::eOk) {
    // The text style table also holds records that stand for shape files; those cannot style text,
    // so they are passed over.
    if (!record->isShapeFile()) {
      m_strTextStyle = name;
      m_idTextStyle = record->objectId();
    }
    // The record is closed whether or not it was accepted, and the table after it. An object left
    // open for read would block later attempts to open it for write.
    record->close();
  }
  table->close();
}

// --- plan geometry ---

const ZcDbPolyline* KxDbNet::polyline() const {
  assertReadEnabled();
  return &m_polyline;
}

// The index names a segment, whose bulge is stored at its starting vertex. Out of range gives 0.0,
// the value of a straight segment, so a caller cannot tell the two cases apart.
double KxDbNet::bulgeAt(int index) const {
  assertReadEnabled();
  if (index < 0 || index >= m_segments.length()) return 0.0;
  double bulge = 0.0;
  m_polyline.getBulgeAt(static_cast<unsigned int>(index), bulge);
  return bulge;
}

// A bulge is the tangent of a quarter of the arc's included angle: 0 is straight and 1 a half
// circle. An index outside the segments changes nothing.
void KxDbNet::setBulgeAt(int index, const double& bulge) {
  assertWriteEnabled();
  if (index < 0 || index >= m_segments.length()) return;
  m_polyline.setBulgeAt(static_cast<unsigned int>(index), bulge);
  // Working geometry derived from the plan polyline would no longer match it, so each change to
  // the polyline in these methods is followed by this call.
  dropWorking();
}

void KxDbNet::setLinearNet() {
  assertWriteEnabled();
  for (int i = 0; i < m_segments.length(); ++i) m_polyline.setBulgeAt(static_cast<unsigned int>(i), 0.0);
  dropWorking();
}

// Maps a curve parameter to the segment that contains it: with 4 vertices, 1.7 gives segment 1.
// Parameters outside the net give nullptr. The segment still belongs to the net.
KxDbSegmentInfo* KxDbNet::segment(const double& param) const {
  assertReadEnabled();
  const int n = m_vertices.length();
  // The integer part of the parameter (a NaN names no segment).
  if (std::isnan(param)) return nullptr;
  // Converting a double that does not fit an int is undefined behaviour, so huge values and
  // infinities become -1 and fail the range test below.
  int index = std::fabs(param) < 2147483647.0 ? static_cast<int>(param) : -1;
  // The last vertex starts no segment of its own on an open net, so its parameter goes to the
  // segment before it: with 4 vertices, 3.0 gives 2. With a single vertex the result is -1, hence
  // nullptr.
  if (n > 0 && param == static_cast<double>(n - 1)) index = n - 2;
  return index >= 0 && index < m_segments.length() ? m_segments[index] : nullptr;
}

// --- breaks ---

int KxDbNet::addBreakOfNet(double start, double end) {
  // Stores a gap given by two curve parameters. It returns 0 and stores nothing if the range is
  // not valid; overlap with earlier breaks is not checked.
  assertWriteEnabled();
  const double last = static_cast<double>(m_vertices.length() - 1);
  // The negated comparisons also turn away NaN, for which a plain "start < 0.0" would be false. On
  // an empty net last is -1, so every pair is refused.
  if (!(start >= 0.0) || !(end >= 0.0) || start > last || end > last || start > end) return 0;
  // Both ends must have the same integer part, that is, lie on one segment: 1.2 to 1.8 is stored,
  // while 1.8 to 2.0 is refused because the floors are 1 and 2.
  if (std::floor(start) != std::floor(end)) return 0;
  // The starts and ends are parallel arrays: entry i of one belongs to entry i of the other, so
  // they must be appended and removed together.
  m_breakStarts.append(start);
  m_breakEnds.append(end);
  return 1;
}

int KxDbNet::numBreakOfNet() const {
  assertReadEnabled();
  return m_breakStarts.length();
}

int KxDbNet::getBreakOfNet(int index, double& start, double& end) const {
  assertReadEnabled();
  // On a bad index both outputs are set to -1.0, which addBreakOfNet can never have stored, so old
  // values in the caller's variables are not mistaken for a break.
  if (index < 0 || index >= m_breakStarts.length() || index >= m_breakEnds.length()) {
    start = end = -1.0;
    return 0;
  }
  start = m_breakStarts[index];
  end = m_breakEnds[index];
  return 1;
}

// The index is checked first, so a bad one leaves no undo record. Later breaks move down by one
// after a removal; a loop that deletes several should run from the end.
int KxDbNet::deleteBreakOfNet(int index) {
  if (index < 0 || index >= m_breakStarts.length() || index >= m_breakEnds.length()) return 0;
  if (isWriteEnabled()) assertWriteEnabled();
  m_breakStarts.removeAt(index);
  m_breakEnds.removeAt(index);
  return 1;
}

// The strict form of deleteBreakOfNet: the net must be open for write, even when the index turns
// out to be bad.
int KxDbNet::removeBreakOfNet(int index) {
  assertWriteEnabled();
  return deleteBreakOfNet(index);
}

// Adds up what the segments report, so an empty net gives 0.0. The listing takes its length from
// the working polyline instead.
double KxDbNet::length2d() const {
  assertReadEnabled();
  double sum = 0.0;
  for (int i = 0; i < m_segments.length(); ++i) sum += m_segments[i]->length2d();
  return sum;
}

double KxDbNet::length3d() const {
  assertReadEnabled();
  double sum = 0.0;
  for (int i = 0; i < m_segments.length(); ++i) sum += m_segments[i]->length3d();
  return sum;
}

// --- prefixes ---

int KxDbNet::setPrefixMap(const KxNtPrefixMap& map) {
  // The pairs are copied one by one because the map class cannot be assigned. RemoveAll has to
  // come before InitHashTable, which requires an empty map.
  assertWriteEnabled();
  m_prefixMap.RemoveAll();
  m_prefixMap.InitHashTable(17);
  for (const KxNtPrefixMap::CPair* p = map.PGetFirstAssoc(); p != nullptr; p = map.PGetNextAssoc(p))
    m_prefixMap.SetAt(p->key, p->value);
  return 1;
}

// Reports success and leaves its argument as it is: vertices read the net's
// prefix map themselves, by number type.
int KxDbNet::getPrefixMap(KxNtPrefixMap& map) const {
  assertReadEnabled();
  (void)map;
  return 1;
}

// Lookup leaves its output alone when the key is missing, so an unknown number type gives an empty
// string.
CString KxDbNet::prefixOf(int numberType) const {
  assertReadEnabled();
  CString text;
  m_prefixMap.Lookup(numberType, text);
  return text;
}

int KxDbNet::getActiveGripBounds(ZcArray<int>) const { return 1; }

bool KxDbNet::isView2d() {
  ZcGeMatrix3d ucs;
  // Without a current UCS to read, the view is taken as plan.
  if (zcedGetCurrentUCS(ucs) != Zcad::eOk) return true;
  // The element (2, 2) is the world Z part of the UCS Z axis. A magnitude of 1 means the axis is
  // parallel to world Z, up or down; turning the UCS about Z keeps it so. A UCS tilted by 60
  // degrees gives 0.5 and is not 2D.
  return std::fabs(std::fabs(ucs.scale() * ucs(2, 2)) - 1.0) < 1e-10;
}

// --- style and labels ---

KxDbNetworkStyle* KxDbNet::style() const {
  // The style is returned open for read and the caller must close it. A null id or a failed open
  // gives nullptr, so the result has to be tested first.
  const ZcDbObjectId id = styleId();
  KxDbNetworkStyle* style = nullptr;
  if (id.isNull() || zcdbOpenObject(style, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return style;
}

// The order matters: both reference calls read the current m_idStyle, so the net must leave the
// old style before the id changes and join the new one after. The id is kept even if a style could
// not be opened, since their results are not used here.
void KxDbNet::setStyleId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  removeStyleReferences();
  m_idStyle = id;
  appendStyleReferences();
}

namespace {

// Adds the net to the style's list of users or takes it out. A net without a style has nothing to
// tell and counts as success; 0 means the style could not be opened for write, which subErase
// passes on as an error.
int TellStyle(const ZcDbObjectId& styleId, const ZcDbObjectId& netId, bool append) {
  if (styleId.isNull()) return 1;
  KxDbStyleObject* style = nullptr;
  if (zcdbOpenObject(style, styleId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  if (append) style->referenceEntityAppend(netId);
  else style->referenceEntityRemove(netId);
  style->close();
  return 1;
}

}  // namespace

int KxDbNet::appendStyleReferences() { return TellStyle(styleId(), objectId(), true); }

int KxDbNet::removeStyleReferences() { return TellStyle(styleId(), objectId(), false); }

// The pointer is to a member of the net: it must not be deleted and is valid no longer than the
// net itself.
KxDbNetworkLabelSet* KxDbNet::labelSet() {
  assertReadEnabled();
  return &m_labelSet;
}

const KxDbNetworkLabelSet* KxDbNet::labelSet() const {
  assertReadEnabled();
  return &m_labelSet;
}

// --- tooltips ---

CString KxDbNet::tooltip(const CString& text, double param) {
  // The text is built by a hook; while none is set, the tooltip is empty. The overload for two
  // nets works the same way through the crossing hook.
  const KxNtTooltipHooks& hooks = kxnt::tooltipHooks();
  return hooks.pointOn != nullptr ? hooks.pointOn(this, text, param) : CString();
}

CString KxDbNet::tooltip(const CString& text, double param, KxDbNet* other, double otherParam) {
  const KxNtTooltipHooks& hooks = kxnt::tooltipHooks();
  return hooks.crossing != nullptr ? hooks.crossing(this, text, param, other, otherParam) : CString();
}

// --- reset ---

void KxDbNet::reset() {
  // Empties the net and brings back the drawing defaults, style and labels included. The unique
  // name, net type and description are not touched.
  assertWriteEnabled();
  // Vertices and segments go together with the polyline, because list reads polyline point i for
  // vertex i and the two must stay in step.
  deleteVerticesAndSegments();
  m_polyline.reset(false, 0);
  dropWorking();
  m_bEndConnected = 0;
  m_bStartConnected = 0;
  m_nDirection = 1;
  m_dPipeDiamDefault = 0.15;
  m_dPipeLineWidth = 0.5;
  m_dNameTextHeight = 1.8;
  m_dVertexNumberTextHeight = 1.8;
  m_dShaftDiamDefault = 1.0;
  m_dDrawChamberSizeDefaultA = 2.0;
  m_dDrawChamberSizeDefaultB = 1.0;
  m_dDrawShaftDiamDefault = 1.0;
  m_dChamberSizeDefaultA = 2.0;
  m_dChamberSizeDefaultB = 2.0;
  m_dShaftLineWidth = 0.3;
  m_inscriptions.setLogicalLength(0);
  m_dApproximateByArc = 5.0;
  m_bGripDrag = 0;
  m_bSnapReady = 1;
  m_idStyle = ZcDbObjectId::kNull;
  m_labelSet.labelRemoveAll();
  // This takes effect if the working database has a usable style of that name; otherwise the
  // previous text style stays.
  setTextStyle(CString(L"Standard"));
  m_nVersion = kCurrentVersionNumber;
}

void KxDbNet::resetGeometry() {
  // The narrower reset: the geometry goes, while style, labels, text heights and default sizes
  // stay. Direction and the arc approximation still return to their defaults.
  assertWriteEnabled();
  deleteVerticesAndSegments();
  m_polyline.reset(false, 0);
  dropWorking();
  m_inscriptions.setLogicalLength(0);
  m_bEndConnected = 0;
  m_bStartConnected = 0;
  m_nDirection = 1;
  m_dApproximateByArc = 5.0;
  m_nVersion = kCurrentVersionNumber;
  m_bGripDrag = 0;
  m_bSnapReady = 1;
}

// --- host protocol ---

Zcad::ErrorStatus KxDbNet::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  // A blocked net reports the same status as an entity on a locked layer and is left unchanged.
  if (m_bBlocked != 0) return Zcad::eOnLockedLayer;
  const Zcad::ErrorStatus es = m_polyline.transformBy(xform);
  // Called before the status is returned, so the working geometry is rebuilt from the polyline
  // even after a failed transformation.
  dropWorking();
  return es;
}

bool KxDbNet::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return false;
  // While grips are dragged only the parts next to them are redrawn.
  if (m_bGripDrag != 0 && mode->isDragging()) {
    // m_dragParts is a flat list of pairs: four entries give the parts (0, 1) and (2, 3). The test
    // on i + 1 keeps an unpaired last entry from being read past the end.
    for (int i = 0; i + 1 < m_dragParts.length(); i += 2) {
      KxDbNet* part = getPartOfNetDrawing(m_dragParts[i], m_dragParts[i + 1]);
      if (part == nullptr) continue;
      part->worldDraw(mode);
      // getPartOfNetDrawing hands over a temporary net that belongs to this loop, so it must be
      // deleted once drawn.
      delete part;
    }
    // The flag serves one drag redraw. Unless it is set again, the next call draws the whole net.
    m_bGripDrag = 0;
    return true;
  }
  switch (mode->regenType()) {
    case kZcGiStandardDisplay:
    case kZcGiForExplode:
    case kZcGiSaveWorldDrawForProxy:
      // The plan drawing needs both a UCS parallel to the world plane and a plan view; if either
      // fails, the net is drawn in 3D. Shaded and hidden display go to 3D without asking.
      if (isView2d() && kxutIsPlanView(mode) != 0) draw2d(mode);
      else draw3d(mode);
      break;
    case kZcGiHideOrShadeCommand:
    case kZcGiShadedDisplay:
      draw3d(mode);
      break;
    default:
      return false;
  }
  m_bGripDrag = 0;
  return true;
}

Zcad::ErrorStatus KxDbNet::subErase(bool erasing) {
  // Labels and style are database objects with undo records of their own, so undo brings them back
  // without help from here.
  if (isUndoing()) return Zcad::eOk;
  // The base class goes first: if it refuses, the labels and the style's user list are still
  // untouched.
  if (const Zcad::ErrorStatus es = KxDbCurve::subErase(erasing); es != Zcad::eOk) return es;
  // The net's own labels go and come back with it; the flag tells them not
  // to act back on the net meanwhile.
  const ZcDbObjectIdArray labels = m_labelSet.getLabelsArray();
  for (int i = 0; i < labels.length(); ++i) {
    KxDbLabel* label = nullptr;
    // When the net comes back its labels are still erased, and an erased object opens only if that
    // is asked for; hence the last argument is true for unerase. A label that cannot be opened is
    // skipped and does not stop the others.
    if (zcdbOpenObject(label, labels[i], ZcDb::kForWrite, !erasing) != Zcad::eOk) continue;
    label->erasedByOwner = 1;
    label->erase(erasing);
    label->erasedByOwner = 0;
    label->close();
  }
  // An unerased net enters its style's users again instead of leaving them
  // a second time: a net missing from that list is not drawn again when the
  // style changes (the style's update walks its users).
  const int done = erasing ? removeStyleReferences() : appendStyleReferences();
  // A style that could not be told is reported as an error, although the base class and the labels
  // have already been handled by then.
  return done != 0 ? Zcad::eOk : Zcad::eNotApplicable;
}

void KxDbNet::list() const {
  assertReadEnabled();
  KxDbCurve::list();
  zcutPrintf(L"\n\t\t\t\t\t\t\t\t\t\tИнженерная сеть");
  zcutPrintf(L"\n Имя сети:\t\t\t\t\t\t%s", m_strTypeNet.GetString());
  zcutPrintf(L"\n Код сети:\t\t\t\t\t\t%s", m_strUniqueName.GetString());
  zcutPrintf(L"\n Направление сети:\t\t\t\t%s", m_nDirection != 0 ? L"Вперед" : L"Назад");
  zcutPrintf(L"\n Описание сети:\t\t\t\t\t%s", m_strDescription.GetString());
  zcutPrintf(L"\n Толщина сети линий сети:\t\t\t%.2f", m_dPipeLineWidth);
  zcutPrintf(L"\n Толщина колодцев:\t\t\t\t%.2f", m_dShaftLineWidth);
  double length = 0.0;
  KxDb3dPolyline working(1.0, 0.0);
  get3dPolyline(working);
  double end = 0.0;
  // The length is the distance along the working polyline at its end parameter. With no vertices,
  // or if the end parameter cannot be had, it stays 0.
  if (working.numVerts() > 0 && working.getEndParam(end) == Zcad::eOk) working.getDistAtParam(end, length);
  zcutPrintf(L"\n Длина сети:\t\t\t\t\t\t%.2f", length);
  zcutPrintf(L"\n Диаметр трубы по умолчанию:\t\t%.2f", m_dPipeDiamDefault);
  zcutPrintf(L"\n Диаметр колодца по умолчанию:\t%.2f", m_dShaftDiamDefault);
  zcutPrintf(L"\n Размер камеры колодца по умолчанию:\tA = %.2f, B = %.2f", m_dChamberSizeDefaultA,
             m_dChamberSizeDefaultB);
  zcutPrintf(L"\n\n Информация о вершинах сети:");
  bool anyWell = false;
  for (int i = 0; i < m_vertices.length(); ++i) {
    ZcGePoint2d p;
    m_polyline.getPointAt(static_cast<unsigned int>(i), p);
    zcutPrintf(L"\n\t\tВершина %d:", i);
    zcutPrintf(L"\n координаты вершины:  X = %.2f, Y = %.2f", p.x, p.y);
    // Wells are noted in this pass so that their section heading is printed just when there is at
    // least one.
    if (m_vertices[i]->isKindOf(KxDbVertex::kShaft) != 0) {
      anyWell = true;
      zcutPrintf(L" в вершине расположен колодец");
    }
  }
  zcutPrintf(L"\n\n Информация об участках сети:");
  for (int i = 0; i < m_segments.length(); ++i) {
    const KxDbSegmentInfo* s = m_segments[i];
    zcutPrintf(L"\n\t\tУчасток %d", i);
    zcutPrintf(L"\n начальная отметка: %.2f, конечная отметка: %.2f", s->zInStartOfSegment(), s->zInEndOfSegment());
    zcutPrintf(L"\n уклон: %.2f", s->bias());
    zcutPrintf(L"\n диаметр трубы %.2f", s->pipeDiam());
  }
  if (anyWell) {
    zcutPrintf(L"\n\n Информация о колодцах сети:");
    // Wells are numbered on their own, apart from the vertex numbers: wells at vertices 0 and 3
    // are listed as 0 and 1.
    int k = 0;
    for (int i = 0; i < m_vertices.length(); ++i) {
      if (m_vertices[i]->isKindOf(KxDbVertex::kShaft) == 0) continue;
      zcutPrintf(L"\n\t\tКолодец %d", k++);
      zcutPrintf(L"\n диаметр колодца %.2f", wellDiameterOf(m_vertices[i]));
    }
  }
  zcutPrintf(L"\n");
}

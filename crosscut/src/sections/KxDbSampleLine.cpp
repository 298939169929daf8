// The sample line: its fields, copying and filing.
#include "KxDbSampleLine.h"

#include "KxDbSections.h"
#include "KxRsProjectionSection.h"
#include "KxRsSamplePoint.h"
#include "KxScHooks.h"

#include <KxDbAlignment.h>
#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStNoValue.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>

#include <cmath>

// Holds the state of one sample line: its station, its geometry and the ids of related objects,
// along with copying the line and filing it to DWG. The getters and setters work on plain fields
// behind read or write assertions, while the sample points and the projection set are owned
// through pointers and copied deeply. The line points feed a derived polyline that is rebuilt
// after a copy or a read and is not filed. Code that opens a line for write, closes it, or changes
// its station also moves one shared counter, which lets a caller tell whether stations may have
// changed since an earlier look.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSampleLine, L"KxDbStyleEntity", 33, 4, 0, L"KXDBSAMPLELINE",
                        kxsc::classAppText(L"KxCrossCutModel", L"Линия сечения"))

namespace {

// The station watch: its count, the line of the latest run of moves (null
// when the latest move named no line) and the count at which that run began.
struct StationWatch {
  std::uint64_t count = 0;
  std::uint64_t runStart = 0;
  ZcDbObjectId runLine;
};

// The function-local static is built on first use, so a line constructed during static
// initialisation still finds it ready. All lines in the process share this one watch.
StationWatch& Watch() {
  static StationWatch watch;
  return watch;
}

}  // namespace

// Counts one move and keeps track of the run it belongs to. A null id begins a new run even after
// another null, because unnamed moves cannot be told apart. From count 5, two moves by line A
// leave runStart 5, runLine A and count 7; a move by B then sets runStart 7 and count 8.
void KxDbSampleLine::moveStationWatch(const ZcDbObjectId& id) {
  StationWatch& w = Watch();
  if (id.isNull() || id != w.runLine) {
    // Taken before the increment below, so runStart is the count a caller would have seen just
    // before the run's first move.
    w.runStart = w.count;
    w.runLine = id;
  }
  ++w.count;
}

// The value to keep and pass later as since to stationWatchMovedOnlyBy().
std::uint64_t KxDbSampleLine::stationWatchCount() { return Watch().count; }

// Null when the latest move named no line, and also before the first move.
ZcDbObjectId KxDbSampleLine::stationWatchLine() { return Watch().runLine; }

// Tells whether the moves after count since, if there were any, all came from line id. With
// runStart 5, runLine A and count 7, since 5 gives true for A, since 4 gives false because the
// move from 4 to 5 lies outside the run, and since 7 gives true for any id.
bool KxDbSampleLine::stationWatchMovedOnlyBy(std::uint64_t since, const ZcDbObjectId& id) {
  const StationWatch& w = Watch();
  if (since == w.count) return true;
  // Only the latest run is remembered, so it has to reach back to since. A null id is turned down
  // first, since it would otherwise match the null runLine left by an unnamed move.
  return !id.isNull() && id == w.runLine && w.runStart <= since;
}

Zcad::ErrorStatus KxDbSampleLine::subOpen(ZcDb::OpenMode mode) {
  // Moved before the base class answers, so an open that then fails still counts. Opening for read
  // or for notify does not count.
  if (mode == ZcDb::kForWrite) moveStationWatch(objectId());
  return KxDbStyleEntity::subOpen(mode);
}

Zcad::ErrorStatus KxDbSampleLine::subClose() {
  // There is no test of the open mode here, so closing a line that was only read moves the watch
  // too.
  moveStationWatch(objectId());
  return KxDbStyleEntity::subClose();
}

// The projection set is created with the line and lives as long as it does, so the other methods
// use the pointer without a null test.
KxDbSampleLine::KxDbSampleLine() : m_projectionSet(new KxRsProjectionSectionSet(this)) {
  // A line under construction has no object id yet, so the move is recorded as unnamed and ends
  // any run in progress.
  moveStationWatch(ZcDbObjectId::kNull);
}

KxDbSampleLine::KxDbSampleLine(const KxDbSampleLine& other)
    : KxDbStyleEntity(other), m_projectionSet(new KxRsProjectionSectionSet(this)) {
  // The projection set must already exist at this point, because the assignment that follows
  // copies into it rather than creating one.
  moveStationWatch(ZcDbObjectId::kNull);
  *this = other;
}

KxDbSampleLine& KxDbSampleLine::operator=(const KxDbSampleLine& other) {
  // Without this test a self-assignment would delete the sample points and then copy from the list
  // it had just emptied.
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbStyleEntity::operator=(other);
  // Object ids are copied as they are, so the copy refers to the same container, sections, views
  // and styles as the source.
  m_sectionsId = other.m_sectionsId;
  m_number = other.m_number;
  m_isValid = other.m_isValid;
  m_type = other.m_type;
  moveStationWatch(objectId());
  m_station = other.m_station;
  m_coordinate = other.m_coordinate;
  m_geometryType = other.m_geometryType;
  m_crossAngle = other.m_crossAngle;
  m_leftWidth = other.m_leftWidth;
  m_rightWidth = other.m_rightWidth;
  m_geometryPoints = other.m_geometryPoints;
  m_linePoints = other.m_linePoints;
  // The polyline is derived from m_linePoints, so it is rebuilt from the points just copied
  // instead of being copied itself.
  rebuildPolyline();
  m_lastNumber = other.m_lastNumber;
  // The line owns its sample points. The old ones are freed before the list is refilled with new
  // objects, so no point is ever shared by two lines.
  for (KxRsSamplePoint* p : m_samplePoints) delete p;
  m_samplePoints.clear();
  for (const KxRsSamplePoint* p : other.m_samplePoints) {
    auto* copy = new KxRsSamplePoint(*p);
    // The copied point has to name this line as its owner, not the line it was copied from.
    copy->setOwnerDbObject(this);
    m_samplePoints.push_back(copy);
  }
  m_sectionIds = other.m_sectionIds;
  m_viewIds = other.m_viewIds;
  m_labelStyleId = other.m_labelStyleId;
  m_redSectionId = other.m_redSectionId;
  m_volumeSectionIds = other.m_volumeSectionIds;
  m_geologyId = other.m_geologyId;
  m_isDynamicName = other.m_isDynamicName;
  m_nameContent = other.m_nameContent;
  *m_projectionSet = *other.m_projectionSet;
  return *this;
}

namespace kxsc {
// Declared here because the destructor passes it the address of a line that is going away.
void forgetLabelLine(const KxDbSampleLine* line);
}

KxDbSampleLine::~KxDbSampleLine() {
  // Recorded without an id, so a destroyed line breaks the current run even if the run was its
  // own.
  moveStationWatch(ZcDbObjectId::kNull);
  kxsc::forgetLabelLine(this);
  // The class-qualified call is bound statically, which is how a virtual call from a destructor
  // behaves in any case.
  KxDbSampleLine::gripStatus(ZcDb::kGripsToBeDeleted);
  for (KxRsSamplePoint* p : m_samplePoints) delete p;
  delete m_projectionSet;
}

int KxDbSampleLine::sampleLineNumber() const {
  assertReadEnabled();
  return m_number;
}
void KxDbSampleLine::setSampleLineNumber(long number) {
  assertWriteEnabled();
  m_number = number;
}
int KxDbSampleLine::isValid() const {
  assertReadEnabled();
  return m_isValid;
}
KxSc::SampleLineType KxDbSampleLine::type() const {
  assertReadEnabled();
  return m_type;
}
int KxDbSampleLine::setType(KxSc::SampleLineType type) {
  assertWriteEnabled();
  m_type = type;
  return 1;
}
double KxDbSampleLine::station() const {
  assertReadEnabled();
  return m_station;
}
void KxDbSampleLine::setStation(double station) {
  assertWriteEnabled();
  // Counts even when the new station equals the old one, since the values are not compared. The
  // coordinate is left as it is.
  moveStationWatch(objectId());
  m_station = station;
}
ZcGePoint2d KxDbSampleLine::coordinate() const {
  assertReadEnabled();
  return m_coordinate;
}
void KxDbSampleLine::setCoordinate(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_coordinate = point;
}
// Gives the stored coordinate; nothing is computed from the line points.
ZcGePoint2d KxDbSampleLine::middlePoint() const { return coordinate(); }
KxSc::SampleGeometryType KxDbSampleLine::geometryType() const {
  assertReadEnabled();
  return m_geometryType;
}
double KxDbSampleLine::crossAngle() const {
  assertReadEnabled();
  return m_crossAngle;
}
double KxDbSampleLine::leftWidth() const {
  assertReadEnabled();
  return m_leftWidth;
}
double KxDbSampleLine::rightWidth() const {
  assertReadEnabled();
  return m_rightWidth;
}
// Changes only the geometry type and the angle. Stored widths and geometry points stay, and
// m_linePoints is not recomputed by any of the three geometry setters.
int KxDbSampleLine::setGeometryPoints(double angle) {
  assertWriteEnabled();
  m_geometryType = KxSc::kGeometrySamplePoints;
  m_crossAngle = angle;
  return 1;
}
int KxDbSampleLine::setGeometryWidth(double angle, double left, double right) {
  assertWriteEnabled();
  m_crossAngle = angle;
  m_geometryType = KxSc::kGeometryWidths;
  // Widths are kept as signed offsets, left negative and right positive, whatever signs come in.
  // Left 20 and right -15 are stored as -20 and 15.
  m_rightWidth = std::abs(right);
  m_leftWidth = -std::abs(left);
  return 1;
}
// The points become the input geometry that polyline() returns. The angle and the widths keep
// their earlier values.
int KxDbSampleLine::setGeometryPolyline(const ZcArray<ZcGePoint2d>& points) {
  assertWriteEnabled();
  m_geometryType = KxSc::kGeometryPolyline;
  m_geometryPoints = points;
  return 1;
}
ZcArray<ZcGePoint2d> KxDbSampleLine::geometryPoints() const {
  assertReadEnabled();
  return m_geometryPoints;
}
ZcArray<ZcGePoint2d> KxDbSampleLine::linePoints() const {
  assertReadEnabled();
  return m_linePoints;
}
// Returns 0 and leaves the caller's points untouched while the line is not marked valid. The other
// two overloads keep the same rule, so the return value must be tested before the output is used.
int KxDbSampleLine::getSampleLineForSection(ZcArray<ZcGePoint2d>& points) const {
  assertReadEnabled();
  if (!m_isValid) return 0;
  points = m_linePoints;
  return 1;
}
int KxDbSampleLine::getSampleLineForSection(ZcArray<ZcGePoint3d>& points) const {
  assertReadEnabled();
  if (!m_isValid) return 0;
  points.setLogicalLength(0);
  // The line points are planar, so each one gets an elevation of 0.
  for (int i = 0; i < m_linePoints.length(); ++i) points.append(ZcGePoint3d(m_linePoints[i].x, m_linePoints[i].y, 0));
  return 1;
}
int KxDbSampleLine::getSampleLineForSection(ZcGePolyline2d& polyline) const {
  assertReadEnabled();
  if (!m_isValid) return 0;
  ZcGePoint2dArray points;
  for (int i = 0; i < m_linePoints.length(); ++i) points.append(m_linePoints[i]);
  polyline = ZcGePolyline2d(points);
  return 1;
}
ZcGePolyline2d KxDbSampleLine::polyline() const {
  assertReadEnabled();
  ZcGePoint2dArray points;
  // Uses the input geometry, not m_linePoints, so any other geometry type gives a polyline without
  // points.
  if (m_geometryType == KxSc::kGeometryPolyline)
    for (int i = 0; i < m_geometryPoints.length(); ++i) points.append(m_geometryPoints[i]);
  return ZcGePolyline2d(points);
}
int KxDbSampleLine::lastNumber() const {
  assertReadEnabled();
  return m_lastNumber;
}
void KxDbSampleLine::setLastNumber(int number) {
  assertReadEnabled();
  m_lastNumber = number;
}
ZcDbObjectId KxDbSampleLine::labelStyleId() const {
  assertReadEnabled();
  return m_labelStyleId;
}
void KxDbSampleLine::setLabelStyleId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_labelStyleId = id;
}
ZcDbObjectId KxDbSampleLine::redSectionId() const {
  assertReadEnabled();
  return m_redSectionId;
}
void KxDbSampleLine::setRedSectionId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_redSectionId = id;
}
ZcDbObjectId KxDbSampleLine::geologyExtendedDataId() const {
  assertReadEnabled();
  return m_geologyId;
}
void KxDbSampleLine::setGeologyExtendedDataId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_geologyId = id;
}
ZcDbObjectId KxDbSampleLine::sectionsId() const {
  assertReadEnabled();
  return m_sectionsId;
}
void KxDbSampleLine::setSectionsId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_sectionsId = id;
}
int KxDbSampleLine::isDynamicName() const {
  assertReadEnabled();
  return m_isDynamicName;
}
void KxDbSampleLine::setIsDynamicName(int value) {
  assertWriteEnabled();
  m_isDynamicName = value;
}
CString KxDbSampleLine::nameContent() const {
  assertReadEnabled();
  return m_nameContent;
}
void KxDbSampleLine::setNameContent(const CString& text) {
  assertWriteEnabled();
  m_nameContent = text;
}

// Returns the container still open in the given mode, and the caller has to close it. A null id or
// a failed open gives null.
KxDbSections* KxDbSampleLine::sections(ZcDb::OpenMode mode) const {
  KxDbSections* container = nullptr;
  if (m_sectionsId.isNull() || zcdbOpenObject(container, m_sectionsId, mode) != Zcad::eOk) return nullptr;
  return container;
}

KxDbAlignment* KxDbSampleLine::alignment(ZcDb::OpenMode mode) const {
  // The container is needed only to reach the alignment, so it is opened for read whatever mode is
  // asked for the alignment, and closed again here.
  KxDbSections* container = sections(ZcDb::kForRead);
  if (container == nullptr) return nullptr;
  KxDbAlignment* result = container->alignment(mode);
  container->close();
  return result;
}

// Asks the container for the id alone, so the alignment itself is not opened by this method. Null
// when the container cannot be opened.
ZcDbObjectId KxDbSampleLine::alignmentId() const {
  KxDbSections* container = sections(ZcDb::kForRead);
  if (container == nullptr) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = container->alignmentId();
  container->close();
  return id;
}

// The copy constructor gives the clone its own sample points and projection set. The caller
// receives a new object.
ZcRxObject* KxDbSampleLine::clone() const { return new KxDbSampleLine(*this); }

Zcad::ErrorStatus KxDbSampleLine::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbSampleLine* line = KxDbSampleLine::cast(other);
  // The class is checked before anything is assigned, so an object of another class leaves this
  // line unchanged.
  if (line == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *line;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSampleLine::getClassID(GUID* classId) const {
  if (classId == nullptr) return Zcad::eInvalidInput;
  *classId = GUID{0x91ab5018, 0x85e9, 0x4ea6, {0x8c, 0x85, 0xfe, 0x9d, 0xd7, 0xa7, 0x5c, 0xe1}};
  return Zcad::eOk;
}

void KxDbSampleLine::list() const { KxDbStyleEntity::list(); }

CString KxDbSampleLine::objectTypeName() const { return CString(L"Линия сечения"); }
int KxDbSampleLine::isDrawingOnlyObject() const { return 0; }

// Must run after every change to m_linePoints, as the copy and the DWG read do. The old vertices
// are dropped first, and the zero bulge makes every segment straight.
void KxDbSampleLine::rebuildPolyline() {
  m_linePolyline.reset(false, 0);
  for (int i = 0; i < m_linePoints.length(); ++i)
    m_linePolyline.addVertexAt(static_cast<unsigned>(i), m_linePoints[i], 0.0, -1.0, -1.0);
}

// --- filing ---

namespace {

// A damaged count is refused before anything is allocated for it: read as
// given it would allocate without bound and read past the record.
Zcad::ErrorStatus ReadLineIdList(ZcDbDwgFiler* filer, ZcDbObjectIdArray& ids) {
  std::int32_t count = 0;
  if (const Zcad::ErrorStatus es = filer->readInt32(&count); es != Zcad::eOk) return es;
  if (!kxst::countFits(filer, count, 8)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  // Emptied only once the count is accepted, so a refused count leaves the old list whole. A read
  // that fails midway leaves the ids read so far.
  ids.setLogicalLength(0);
  for (std::int32_t i = 0; i < count; ++i) {
    ZcDbHardPointerId id;
    if (const Zcad::ErrorStatus es = filer->readHardPointerId(&id); es != Zcad::eOk) return es;
    ids.append(id);
  }
  return filer->filerStatus();
}

// The count goes first because ReadLineIdList() checks it before reading the ids.
void WriteLineIdList(ZcDbDwgFiler* filer, const ZcDbObjectIdArray& ids) {
  filer->writeInt32(ids.length());
  for (int i = 0; i < ids.length(); ++i) filer->writeHardPointerId(ids[i]);
}

// The target is overwritten only after a successful read, so a failure keeps the id the line
// already had.
void ReadLineId(ZcDbDwgFiler* filer, ZcDbObjectId& id) {
  ZcDbHardPointerId read;
  if (filer->readHardPointerId(&read) == Zcad::eOk) id = read;
}

}  // namespace

// The order of writes is the record format and must match what dwgInFields() reads for the current
// version. Adding, removing or moving a field calls for a new version number and a matching
// version test in the reader.
Zcad::ErrorStatus KxDbSampleLine::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_number);
  filer->writeBoolean(m_isValid);
  filer->writeUInt8(static_cast<std::uint8_t>(m_type));
  filer->writeDouble(m_station);
  filer->writePoint2d(m_coordinate);
  filer->writeBoolean(m_isDynamicName);
  filer->writeString(m_nameContent);
  filer->writeUInt8(static_cast<std::uint8_t>(m_geometryType));
  filer->writeDouble(m_crossAngle);
  filer->writeDouble(m_leftWidth);
  filer->writeDouble(m_rightWidth);
  ZcGeDwgIO::outFields(filer, m_geometryPoints);
  ZcGeDwgIO::outFields(filer, m_linePoints);
  filer->writeInt32(m_lastNumber);
  filer->writeInt32(static_cast<std::int32_t>(m_samplePoints.size()));
  for (const KxRsSamplePoint* p : m_samplePoints) p->dwgOutFields(filer);
  WriteLineIdList(filer, m_viewIds);
  filer->writeHardPointerId(m_labelStyleId);
  filer->writeHardPointerId(m_redSectionId);
  WriteLineIdList(filer, m_volumeSectionIds);
  filer->writeHardPointerId(m_geologyId);
  filer->writeHardPointerId(m_sectionsId);
  WriteLineIdList(filer, m_sectionIds);
  // The single writes above are not checked one by one, so a failure in any of them is caught here
  // before the projection set is written.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  return m_projectionSet->dwgOutFields(filer);
}

// Reads field by field into the line: a record that breaks off keeps what
// was read before the break. Fields an older version lacks keep their values.
Zcad::ErrorStatus KxDbSampleLine::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  // A version of 0 ends the read, and the line's own fields keep their values.
  if (version == 0) return filer->filerStatus();
  if (version <= 4) {
    ZcDbHardPointerId dropped;
    // Records up to version 4 hold an id here that is no longer used. It still has to be read so
    // that the ids after it are taken in the right order.
    filer->readHardPointerId(&dropped);
  }
  // Read through a local of the filer's exact type and stored only on success, so a failed read
  // keeps the old number.
  std::int32_t number = m_number;
  if (filer->readInt32(&number) == Zcad::eOk) m_number = number;
  filer->readBoolean(&m_isValid);
  std::uint8_t byte = 0;
  if (filer->readUInt8(&byte) == Zcad::eOk) m_type = static_cast<KxSc::SampleLineType>(byte);
  // Moved before the station is read and whether or not that read succeeds, as the value may
  // change from here on.
  moveStationWatch(objectId());
  filer->readDouble(&m_station);
  filer->readPoint2d(&m_coordinate);
  if (version >= 6) {
    filer->readBoolean(&m_isDynamicName);
    CString text;
    if (filer->readString(text) == Zcad::eOk) m_nameContent = text;
  }
  if (filer->readUInt8(&byte) == Zcad::eOk) m_geometryType = static_cast<KxSc::SampleGeometryType>(byte);
  filer->readDouble(&m_crossAngle);
  filer->readDouble(&m_leftWidth);
  filer->readDouble(&m_rightWidth);
  ZcGeDwgIO::inFields(filer, m_geometryPoints);
  ZcGeDwgIO::inFields(filer, m_linePoints);
  // The polyline is not in the record, so it is derived again from the line points just read.
  rebuildPolyline();
  // Up to version 2 this field was filed as a boolean, so it can only come back as 1 or 0. Later
  // versions file the full number.
  if (version <= 2) {
    int flag = m_lastNumber;
    if (filer->readBoolean(&flag) == Zcad::eOk) m_lastNumber = flag ? 1 : 0;
  } else {
    std::int32_t last = m_lastNumber;
    if (filer->readInt32(&last) == Zcad::eOk) m_lastNumber = last;
  }
  std::int32_t count = 0;
  if (const Zcad::ErrorStatus es = filer->readInt32(&count); es != Zcad::eOk) return es;
  // A damaged count is refused: read as given it would allocate without
  // bound. A sample point takes at least its version.
  if (!kxst::countFits(filer, count, 4)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  // The old points are freed only after the count is accepted, so a refused record does not cost
  // the line the points it has.
  for (KxRsSamplePoint* p : m_samplePoints) delete p;
  m_samplePoints.clear();
  for (std::int32_t i = 0; i < count; ++i) {
    auto* point = new KxRsSamplePoint(this);
    // The point's status is not looked at: the line goes on with its next
    // field and answers the filer's status at the end.
    point->dwgInFields(filer);
    m_samplePoints.push_back(point);
  }
  // Up to version 4 the record carries a single section id at this place. From version 5 a whole
  // list is filed near the end instead.
  if (version <= 4) {
    ZcDbHardPointerId section;
    if (filer->readHardPointerId(&section) == Zcad::eOk) m_sectionIds.append(section);
  }
  if (const Zcad::ErrorStatus es = ReadLineIdList(filer, m_viewIds); es != Zcad::eOk) return es;
  ReadLineId(filer, m_labelStyleId);
  // The remaining fields came in with later versions. A version 3 record, for example, gives one
  // section id, the views, the label style and the red section, then ends; the volume sections,
  // geology, container id and projection set stay as they were.
  if (version >= 2) ReadLineId(filer, m_redSectionId);
  if (version >= 4)
    if (const Zcad::ErrorStatus es = ReadLineIdList(filer, m_volumeSectionIds); es != Zcad::eOk) return es;
  if (version >= 5) {
    ReadLineId(filer, m_geologyId);
    ReadLineId(filer, m_sectionsId);
    if (const Zcad::ErrorStatus es = ReadLineIdList(filer, m_sectionIds); es != Zcad::eOk) return es;
    // Read last, as it is written last. Its own status is not looked at; the filer's status below
    // is the answer.
    m_projectionSet->dwgInFields(filer);
  }
  return filer->filerStatus();
}

// The geology section view: fields, transformation between view and
// drawing coordinates, faults and fault pieces, extents, erasing and
// filing.
#include "KxDbGeologySectionView.h"

#include "KxDbGeologySampleLine.h"
#include "KxDbGeologySectionViewBandSet.h"
#include "KxRsGeologySectionViewLabelSet.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxDbLabel.h>
#include <appearance/KxStNoValue.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <db/GeDwgIO.h>
#include <foundation/KxBsServices.h>
#include <ge/Matrix3d.h>
#include <toolkit/KxUtTextHeight.h>

#include <cmath>

// Holds a window onto a geology section: a rectangle of stations and elevations, placed at a
// drawing point with one scale for each axis. The limits, the position and the scales meet in
// transToAcadForGeology, from which the frame, axes, anchor points, extents and fault pieces are
// worked out. The view enters the list of its section line through updateReferences, leaves it on
// erase and returns on unerase. It owns a band set and a label set, which are copied, filed and
// deleted with it. Most accessors assert read or write access, so the view must be open in the
// matching mode.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologySectionView, L"KxDbBaseView", 33, 4, 0, L"KXDBGEOLOGYSECTIONVIEW",
                        kxgo::classAppText(L"Окно разреза"))

KxDbGeologySectionView::KxDbGeologySectionView()
    : m_faults(0, 8), m_wipeouts(0, 8), m_bandSet(new KxDbGeologySectionViewBandSet()),
      m_labelSet(new KxRsGeologySectionViewLabelSet(this)), m_starts(0, 8), m_ends(0, 8) {
  // The label set receives its owner through its constructor; the band set is built without one
  // and gets it here.
  m_bandSet->setOwnerDbObject(this);
}

// The copy first gets sets of its own, because copyFields assigns into existing sets and does not
// create them. Sharing the pointers would make two destructors delete the same set.
KxDbGeologySectionView::KxDbGeologySectionView(const KxDbGeologySectionView& other)
    : KxDbBaseView(), m_faults(0, 8), m_wipeouts(0, 8), m_bandSet(new KxDbGeologySectionViewBandSet()),
      m_labelSet(new KxRsGeologySectionViewLabelSet(this)), m_starts(0, 8), m_ends(0, 8) {
  m_bandSet->setOwnerDbObject(this);
  copyFields(other);
}

KxDbGeologySectionView& KxDbGeologySectionView::operator=(const KxDbGeologySectionView& other) {
  assertWriteEnabled();
  if (this != &other) copyFields(other);
  return *this;
}

// Serves the copy constructor and the assignment, and through them clone and getFaultViews. A new
// field has to be added here as well, or clones and fault pieces come out without it.
void KxDbGeologySectionView::copyFields(const KxDbGeologySectionView& other) {
  // Host properties, the styled entity's part and the view's own fields;
  // drawn segments are not copied.
  setPropertiesFrom(&other);
  KxDbBaseView::operator=(other);
  m_sampleLineId = other.m_sampleLineId;
  m_sectionId = other.m_sectionId;
  m_position = other.m_position;
  m_startStation = other.m_startStation;
  m_startElevation = other.m_startElevation;
  m_endStation = other.m_endStation;
  m_endElevation = other.m_endElevation;
  m_stationDynamic = other.m_stationDynamic;
  m_elevationDynamic = other.m_elevationDynamic;
  m_scaleHorizontal = other.m_scaleHorizontal;
  m_scaleVertical = other.m_scaleVertical;
  m_showTooltip = other.m_showTooltip;
  m_clipLabels = other.m_clipLabels;
  m_autoUpdate = other.m_autoUpdate;
  m_useFaults = other.m_useFaults;
  m_faults = other.m_faults;
  m_wipeoutInView = other.m_wipeoutInView;
  m_wipeoutInBand = other.m_wipeoutInBand;
  m_wipeouts = other.m_wipeouts;
  m_sectionDrawMode = other.m_sectionDrawMode;
  m_overloadStyle = other.m_overloadStyle;
  m_sectionStyleId = other.m_sectionStyleId;
  // Every band copied; only the ids of the labels, not the labels.
  *m_bandSet = *other.m_bandSet;
  // Set again after the assignment, so that the bands answer to this view and not to the one
  // copied from.
  m_bandSet->setOwnerDbObject(this);
  *m_labelSet = *other.m_labelSet;
  m_labelSet->setOwnerDbObject(this);
}

KxDbGeologySectionView::~KxDbGeologySectionView() {
  freeGripRecords(m_gripRecords);
  freeGripRecords(m_subentGripRecords);
  // Each view creates its own two sets and never hands the pointers to another view, so they are
  // deleted here once.
  delete m_bandSet;
  delete m_labelSet;
}

CString KxDbGeologySectionView::objectTypeName() const { return CString(L"Окно разреза"); }

// Setting the name the view already has does not reach the base class, so it causes no change to
// the object.
void KxDbGeologySectionView::setName(const CString& name) {
  if (this->name().Compare(name) != 0) KxDbStyleEntity::setName(name);
}

ZcDbObjectId KxDbGeologySectionView::sampleLineId() const { assertReadEnabled(); return m_sampleLineId; }
void KxDbGeologySectionView::setSampleLineId(const ZcDbObjectId& id) { assertWriteEnabled(); m_sampleLineId = id; }
ZcDbObjectId KxDbGeologySectionView::sectionId() const { assertReadEnabled(); return m_sectionId; }
void KxDbGeologySectionView::setSectionId(const ZcDbObjectId& id) { assertWriteEnabled(); m_sectionId = id; }
ZcGePoint3d KxDbGeologySectionView::position() { assertReadEnabled(); return m_position; }
void KxDbGeologySectionView::setPosition(const ZcGePoint3d& position) { assertWriteEnabled(); m_position = position; }

double KxDbGeologySectionView::startStation() const { assertReadEnabled(); return m_startStation; }
double KxDbGeologySectionView::startElevation() const { assertReadEnabled(); return m_startElevation; }
double KxDbGeologySectionView::endStation() const { assertReadEnabled(); return m_endStation; }
double KxDbGeologySectionView::endElevation() const { assertReadEnabled(); return m_endElevation; }

// Refuses a start beyond the end and leaves the field alone; equal limits pass. To move a view
// from 0..50 to 100..150, set the end first or use setStationElevation, since a start of 100 is
// refused while the end is still 50. A NaN passes, as comparisons with it are false, and
// updateStationDynamic then reports it.
bool KxDbGeologySectionView::setStartStation(double station) {
  assertWriteEnabled();
  if (station > m_endStation) return false;
  m_startStation = station;
  return true;
}
bool KxDbGeologySectionView::setEndStation(double station) {
  assertWriteEnabled();
  if (station < m_startStation) return false;
  m_endStation = station;
  return true;
}
// The same rule as for stations: the start may equal the end elevation but not exceed it, so the
// order of two calls matters when both limits move.
bool KxDbGeologySectionView::setStartElevation(double elevation) {
  assertWriteEnabled();
  if (elevation > m_endElevation) return false;
  m_startElevation = elevation;
  return true;
}
bool KxDbGeologySectionView::setEndElevation(double elevation) {
  assertWriteEnabled();
  if (elevation < m_startElevation) return false;
  m_endElevation = elevation;
  return true;
}
// Sets the four limits together without comparing them, which avoids the order problem of the
// single setters. The caller has to pass starts that do not exceed the ends; the result is true in
// each case.
bool KxDbGeologySectionView::setStationElevation(double startStation, double startElevation, double endStation,
                                                 double endElevation) {
  assertWriteEnabled();
  m_startStation = startStation;
  m_startElevation = startElevation;
  m_endStation = endStation;
  m_endElevation = endElevation;
  return true;
}

bool KxDbGeologySectionView::isStationValid(double station) const {
  assertReadEnabled();
  // The tolerance accepts a station that rounding has put just outside a limit. Elevations are
  // compared exactly in isElevationValid.
  if (isEqual(station, m_startStation, ZcGeContext::gTol) || isEqual(station, m_endStation, ZcGeContext::gTol))
    return true;
  return station >= m_startStation && station <= m_endStation;
}
bool KxDbGeologySectionView::isElevationValid(double elevation) const {
  assertReadEnabled();
  return elevation >= m_startElevation && elevation <= m_endElevation;
}

int KxDbGeologySectionView::isStationDynamic() const { assertReadEnabled(); return m_stationDynamic; }
void KxDbGeologySectionView::setStationDynamic(int on) { assertWriteEnabled(); m_stationDynamic = on; }
int KxDbGeologySectionView::isElevationDynamic() const { assertReadEnabled(); return m_elevationDynamic; }
void KxDbGeologySectionView::setElevationDynamic(int on) { assertWriteEnabled(); m_elevationDynamic = on; }
// Worked out from the limits alone: 1 when either station is NaN. It neither reads nor changes
// m_stationDynamic.
int KxDbGeologySectionView::updateStationDynamic() const {
  return std::isnan(m_startStation) || std::isnan(m_endStation) ? 1 : 0;
}
int KxDbGeologySectionView::updateElevationDynamic() const {
  return std::isnan(m_startElevation) || std::isnan(m_endElevation) ? 1 : 0;
}

double KxDbGeologySectionView::scaleHorizontal() const { assertReadEnabled(); return m_scaleHorizontal; }
double KxDbGeologySectionView::scaleVertical() const { assertReadEnabled(); return m_scaleVertical; }
// Stores the scale unchecked. It must not be zero, because transToViewForGeology divides by it.
bool KxDbGeologySectionView::setScaleHorizontal(double scale) {
  assertWriteEnabled();
  m_scaleHorizontal = scale;
  return true;
}
bool KxDbGeologySectionView::setScaleVertical(double scale) {
  assertWriteEnabled();
  m_scaleVertical = scale;
  return true;
}
bool KxDbGeologySectionView::setScale(double horizontal, double vertical) {
  assertWriteEnabled();
  m_scaleHorizontal = horizontal;
  m_scaleVertical = vertical;
  return true;
}

int KxDbGeologySectionView::showTooltip() const { assertReadEnabled(); return m_showTooltip; }
void KxDbGeologySectionView::setShowTooltip(int on) { assertWriteEnabled(); m_showTooltip = on; }
int KxDbGeologySectionView::clipLabels() const { assertReadEnabled(); return m_clipLabels; }
void KxDbGeologySectionView::setClipLabels(int on) { assertWriteEnabled(); m_clipLabels = on; }
int KxDbGeologySectionView::autoUpdate() const { assertReadEnabled(); return m_autoUpdate; }
void KxDbGeologySectionView::setAutoUpdate(int on) { assertWriteEnabled(); m_autoUpdate = on; }
int KxDbGeologySectionView::useFaults() const { assertReadEnabled(); return m_useFaults; }
void KxDbGeologySectionView::setUseFaults(int on) { assertWriteEnabled(); m_useFaults = on; }
int KxDbGeologySectionView::useWipeoutInView() const { assertReadEnabled(); return m_wipeoutInView; }
void KxDbGeologySectionView::setUseWipeoutInView(int on) { assertWriteEnabled(); m_wipeoutInView = on; }
int KxDbGeologySectionView::useWipeoutInBand() const { assertReadEnabled(); return m_wipeoutInBand; }
void KxDbGeologySectionView::setUseWipeoutInBand(int on) { assertWriteEnabled(); m_wipeoutInBand = on; }
KxGo::SectionDrawMode KxDbGeologySectionView::sectionDarwMode() const { assertReadEnabled(); return m_sectionDrawMode; }
void KxDbGeologySectionView::setSectionDrawMode(KxGo::SectionDrawMode mode) { assertWriteEnabled(); m_sectionDrawMode = mode; }
int KxDbGeologySectionView::overloadStyle() const { assertReadEnabled(); return m_overloadStyle; }
void KxDbGeologySectionView::setOverloadStyle(int on) { assertWriteEnabled(); m_overloadStyle = on; }
ZcDbObjectId KxDbGeologySectionView::sectionStyleId() { assertReadEnabled(); return m_sectionStyleId; }
void KxDbGeologySectionView::setSectionStyleId(const ZcDbObjectId& id) { assertWriteEnabled(); m_sectionStyleId = id; }

int KxDbGeologySectionView::faultCount() const { assertReadEnabled(); return m_faults.length(); }
// Keeps the faults sorted by station, which getFaultViews needs to cut pieces from left to right.
// Returns the index of the new fault, or -1 when a fault has exactly this station. With faults at
// 10 and 30, a new one at 20 goes to index 1, one at 40 to index 2, and a second one at 30 is
// refused.
int KxDbGeologySectionView::faultNew(double station, double elevation) {
  assertWriteEnabled();
  for (int i = 0; i < m_faults.length(); ++i) {
    if (m_faults[i].x == station) return -1;
    if (m_faults[i].x > station) {
      m_faults.insertAt(i, ZcGePoint2d(station, elevation));
      return i;
    }
  }
  return m_faults.append(ZcGePoint2d(station, elevation));
}
ZcGePoint2d KxDbGeologySectionView::faultAt(int index) const {
  assertReadEnabled();
  // The index is not tested here and has to lie between 0 and faultCount() - 1.
  return m_faults[index];
}
// Later faults move down by one, so remove several from the highest index to the lowest.
void KxDbGeologySectionView::faultDelete(int index) {
  assertWriteEnabled();
  m_faults.removeAt(index);
}
int KxDbGeologySectionView::wipeoutCount() const { assertReadEnabled(); return m_wipeouts.length(); }
// Unlike faults, wipeout points stay in the order they were added, and repeated points are kept.
int KxDbGeologySectionView::wipeoutNew(double x, double y) {
  assertWriteEnabled();
  return m_wipeouts.append(ZcGePoint2d(x, y));
}
ZcGePoint2d KxDbGeologySectionView::wipeoutAt(int index) const {
  assertReadEnabled();
  return m_wipeouts[index];
}
void KxDbGeologySectionView::wipeoutDelete(int index) {
  assertWriteEnabled();
  m_wipeouts.removeAt(index);
}

// Cuts the view at its faults into copies that each show one stretch of stations. The copies are
// new objects appended to whatever the array holds; the caller owns them and must cast them back
// to this class before deleting them. The result is 1 in both branches, so the number of pieces
// has to be read from the array.
int KxDbGeologySectionView::getFaultViews(ZcArray<void*>& views) const {
  assertReadEnabled();
  ZcArray<ZcGePoint2d> breaks;
  for (int i = 0; i < m_faults.length(); ++i)
    if (isStationValid(m_faults[i].x)) breaks.append(m_faults[i]);
  // Without a fault inside the limits the whole view is the only piece, so callers can treat both
  // cases alike.
  if (breaks.isEmpty()) {
    views.append(new KxDbGeologySectionView(*this));
    return 1;
  }
  // The limits serve as breaks too, unless a fault stands exactly on them. A view from 0 to 100
  // with faults at 30 and 70 gets the breaks 0, 30, 70 and 100, which make three pieces.
  if (breaks.first().x != m_startStation) breaks.insertAt(0, ZcGePoint2d(m_startStation, m_startElevation));
  if (breaks.last().x != m_endStation) breaks.append(ZcGePoint2d(m_endStation, m_endElevation));
  // Each piece keeps its place along the base line of the whole view and
  // the whole view's height, starting again at its own fault's elevation.
  const double height = m_endElevation - m_startElevation;
  // transToAcadForGeology is not declared const although it only reads, hence the cast.
  auto* self = const_cast<KxDbGeologySectionView*>(this);
  for (int i = 0; i + 1 < breaks.length(); ++i) {
    const ZcGePoint2d p = breaks[i], q = breaks[i + 1];
    auto* piece = new KxDbGeologySectionView(*this);
    piece->m_startStation = p.x;
    piece->m_startElevation = p.y;
    piece->m_endStation = q.x;
    // For a view from 10 to 60 the height is 50, so a piece that begins at a fault with elevation
    // 25 shows 25 to 75. The elevation of the right-hand break plays no part in this piece.
    piece->m_endElevation = p.y + height;
    // Takes the whole view's start elevation, not p.y, so that the pieces stand on one base line.
    // With the view at x = 500, start station 0 and horizontal scale 2, the piece from station 30
    // begins at x = 560.
    piece->m_position = self->transToAcadForGeology(p.x, m_startElevation);
    views.append(piece);
  }
  return 1;
}

// The start station and start elevation fall on m_position, and the distances from them are
// multiplied by the scale of their axis. With start station 100, scale 2 and position x = 500,
// station 110 lies at x = 520. The result has z = 0 whatever the z of the position, and stations
// outside the limits are converted just the same.
ZcGePoint3d KxDbGeologySectionView::transToAcadForGeology(double station, double elevation) {
  assertReadEnabled();
  return ZcGePoint3d((station - m_startStation) * m_scaleHorizontal + m_position.x,
                     (elevation - m_startElevation) * m_scaleVertical + m_position.y, 0.0);
}
ZcGePoint3d KxDbGeologySectionView::transToAcadForGeology(const ZcGePoint2d& point) {
  return transToAcadForGeology(point.x, point.y);
}
// Undoes transToAcadForGeology: in the same example x = 520 gives station 110 again. The z of the
// point is ignored, and both scales must differ from zero.
ZcGePoint2d KxDbGeologySectionView::transToViewForGeology(const ZcGePoint3d& point) {
  assertReadEnabled();
  return ZcGePoint2d((point.x - m_position.x) / m_scaleHorizontal + m_startStation,
                     (point.y - m_position.y) / m_scaleVertical + m_startElevation);
}
// The integer argument has no effect; the three overrides only forward to the geology versions
// above.
ZcGePoint3d KxDbGeologySectionView::transToAcad(double station, double elevation, int) {
  return transToAcadForGeology(station, elevation);
}
ZcGePoint3d KxDbGeologySectionView::transToAcad(const ZcGePoint2d& point, int) { return transToAcadForGeology(point); }
ZcGePoint2d KxDbGeologySectionView::transToView(const ZcGePoint3d& point) { return transToViewForGeology(point); }

// In stations and elevations, while acadBound gives the same rectangle in drawing coordinates.
ZcGeBoundBlock2d KxDbGeologySectionView::bound() {
  assertReadEnabled();
  return ZcGeBoundBlock2d(ZcGePoint2d(m_startStation, m_startElevation), ZcGePoint2d(m_endStation, m_endElevation));
}

ZcGeBoundBlock2d KxDbGeologySectionView::acadBound() {
  const ZcGePoint3d lo = transToAcadForGeology(m_startStation, m_startElevation);
  const ZcGePoint3d hi = transToAcadForGeology(m_endStation, m_endElevation);
  return ZcGeBoundBlock2d(ZcGePoint2d(lo.x, lo.y), ZcGePoint2d(hi.x, hi.y));
}

namespace {

ZcGeLineSeg2d gsvSegment(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  return ZcGeLineSeg2d(ZcGePoint2d(a.x, a.y), ZcGePoint2d(b.x, b.y));
}

}  // namespace

// The side axes run from the start elevation to the end elevation, the top and bottom ones from
// the start station to the end station. acadLocationPoint picks corners by start and end point, so
// turning an axis round would move its anchors.
ZcGeLineSeg2d KxDbGeologySectionView::acadLeftAxe() {
  return gsvSegment(transToAcadForGeology(m_startStation, m_startElevation),
                    transToAcadForGeology(m_startStation, m_endElevation));
}
ZcGeLineSeg2d KxDbGeologySectionView::acadRightAxe() {
  return gsvSegment(transToAcadForGeology(m_endStation, m_startElevation),
                    transToAcadForGeology(m_endStation, m_endElevation));
}
ZcGeLineSeg2d KxDbGeologySectionView::acadTopAxe() {
  return gsvSegment(transToAcadForGeology(m_startStation, m_endElevation),
                    transToAcadForGeology(m_endStation, m_endElevation));
}
ZcGeLineSeg2d KxDbGeologySectionView::acadBottomAxe() {
  return gsvSegment(transToAcadForGeology(m_startStation, m_startElevation),
                    transToAcadForGeology(m_endStation, m_startElevation));
}
ZcGeLineSeg2d KxDbGeologySectionView::acadDiagonal() {
  return gsvSegment(transToAcadForGeology(m_startStation, m_startElevation),
                    transToAcadForGeology(m_endStation, m_endElevation));
}

ZcGePoint2d KxDbGeologySectionView::acadLocationPoint(KxSt::AnchorLocationType location) {
  // Several values share a point: 0 and 9 the start corner, 1 and 7 the centre, 2 and 5 the corner
  // opposite the start. A value outside 0 to 11 yields the drawing origin, not a point of the
  // view.
  switch (static_cast<int>(location)) {
    case 0: case 9: return acadBottomAxe().startPoint();
    case 1: case 7: return acadDiagonal().midPoint();
    case 2: case 5: return acadTopAxe().endPoint();
    case 3: return acadTopAxe().startPoint();
    case 4: return acadTopAxe().midPoint();
    case 6: return acadLeftAxe().midPoint();
    case 8: return acadRightAxe().midPoint();
    case 10: return acadBottomAxe().midPoint();
    case 11: return acadBottomAxe().endPoint();
    default: return ZcGePoint2d(0.0, 0.0);
  }
}

// The line is returned open for read, and the caller has to close it. Null means that it could not
// be opened.
KxDbGeologySampleLine* KxDbGeologySectionView::sampleLine() const {
  KxDbGeologySampleLine* line = nullptr;
  if (zcdbOpenObject(line, sampleLineId(), ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return line;
}

// Puts this view into the list of its section line. The view needs an object id by then, so it
// must already be in the database, and the line must be free to open for write; otherwise nothing
// happens.
void KxDbGeologySectionView::updateReferences() {
  KxDbGeologySampleLine* line = nullptr;
  if (zcdbOpenObject(line, sampleLineId(), ZcDb::kForWrite) != Zcad::eOk) return;
  line->viewAppend(objectId());
  line->close();
}

ZcRxObject* KxDbGeologySectionView::clone() const {
  assertReadEnabled();
  return new KxDbGeologySectionView(*this);
}

Zcad::ErrorStatus KxDbGeologySectionView::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  // A view that belongs to a project gives extents only while that same project is the open one;
  // in other cases it returns an error and leaves the extents untouched.
  if (hasProject() != 0) {
    int open = 0;
    GUID current{};
    kxutGetProjectData(open, current);
    if (open == 0 || current != projectGUID()) return Zcad::eNotImplementedYet;
  }
  // The frame only: bands, titles and labels lie outside the extents.
  const ZcGeLineSeg2d diagonal = const_cast<KxDbGeologySectionView*>(this)->acadDiagonal();
  // addPoint widens the box, so what the caller has gathered before stays inside. Two opposite
  // corners are enough because the frame is parallel to the axes.
  extents.addPoint(ZcGePoint3d(diagonal.startPoint().x, diagonal.startPoint().y, 0.0));
  extents.addPoint(ZcGePoint3d(diagonal.endPoint().x, diagonal.endPoint().y, 0.0));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologySectionView::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  // Only the position is transformed. A move carries the whole view along, whereas a rotation or
  // scaling shifts the start corner and leaves the frame upright and at its size.
  m_position.transformBy(xform);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologySectionView::subErase(bool erasing) {
  // The base class goes first: if it refuses, the section line's list and the labels are still as
  // they were.
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  // Out of the section line's list unless the line erases its own views;
  // an unerased view goes back into the list at once.
  if (!m_sampleLineId.isNull() && idParenForErase() != m_sampleLineId) {
    KxDbGeologySampleLine* line = nullptr;
    // A line that does not open is passed over, and the erase of the view still goes through.
    if (zcdbOpenObject(line, m_sampleLineId, ZcDb::kForWrite) == Zcad::eOk) {
      if (erasing) line->viewRemove(objectId());
      else line->viewAppend(objectId());
      line->close();
    }
  }
  // The labels go and come back with the view; marked as erased by their
  // owner, they leave the label set alone.
  for (int i = 0; i < m_labelSet->count(); ++i) {
    KxDbLabel* label = nullptr;
    // The last argument lets erased objects be opened too; without it the labels could not be
    // brought back on unerase.
    if (zcdbOpenObject(label, m_labelSet->at(i), ZcDb::kForWrite, true) != Zcad::eOk) continue;
    // Raised only around the erase call, so that a later erase of the label alone is not taken for
    // one by its owner. As the label set stays unchanged meanwhile, the loop index remains valid.
    label->erasedByOwner = 1;
    label->erase(erasing);
    label->erasedByOwner = 0;
    label->close();
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologySectionView::getClassID(GUID* classId) const {
  if (classId == nullptr) return Zcad::eInvalidInput;
  *classId = GUID{0x2415FDF9, 0x51A2, 0x43DB, {0x8C, 0x71, 0x95, 0x5E, 0xB1, 0xC9, 0x37, 0x11}};
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologySectionView::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbBaseView::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version follows the base class part and covers only the fields of this class. The stream
  // carries no field names, so dwgInFields has to read in exactly this order and with the same
  // types.
  filer->writeUInt32(kCurrentVersionNumber);
  // The section line is filed as a hard pointer, which guards it from purging; the section and the
  // style are soft pointers, which do not.
  filer->writeHardPointerId(ZcDbHardPointerId(m_sampleLineId));
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_sectionId));
  filer->writeBoolean(m_showTooltip);
  filer->writeBoolean(m_clipLabels);
  filer->writeBoolean(m_autoUpdate);
  filer->writeBoolean(m_useFaults);
  ZcGeDwgIO::outFields(filer, m_faults);
  filer->writeBoolean(m_wipeoutInView);
  filer->writeBoolean(m_wipeoutInBand);
  ZcGeDwgIO::outFields(filer, m_wipeouts);
  filer->writePoint3d(m_position);
  filer->writeDouble(m_startStation);
  filer->writeDouble(m_startElevation);
  filer->writeDouble(m_endStation);
  filer->writeDouble(m_endElevation);
  filer->writeDouble(m_scaleHorizontal);
  filer->writeDouble(m_scaleVertical);
  filer->writeBoolean(m_stationDynamic);
  filer->writeBoolean(m_elevationDynamic);
  filer->writeInt32(m_sectionDrawMode);
  // The drawn segments are filed although copyFields leaves them out, so they survive saving but
  // not cloning.
  ZcGeDwgIO::outFields(filer, m_starts);
  ZcGeDwgIO::outFields(filer, m_ends);
  m_bandSet->dwgOutFields(filer);
  m_labelSet->dwgOutFields(filer);
  filer->writeBoolean(m_overloadStyle);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_sectionStyleId));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologySectionView::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // A failed read keeps the fields read before it.
  if (const Zcad::ErrorStatus es = KxDbBaseView::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 1 is the only layout read here. With another accepted number the view keeps its own
  // fields as they are, so a new version needs a branch of its own.
  if (version != 1) return filer->filerStatus();
  ZcDbHardPointerId line;
  filer->readHardPointerId(&line);
  m_sampleLineId = line;
  ZcDbSoftPointerId section;
  filer->readSoftPointerId(&section);
  m_sectionId = section;
  filer->readBoolean(&m_showTooltip);
  filer->readBoolean(&m_clipLabels);
  filer->readBoolean(&m_autoUpdate);
  filer->readBoolean(&m_useFaults);
  ZcGeDwgIO::inFields(filer, m_faults);
  filer->readBoolean(&m_wipeoutInView);
  filer->readBoolean(&m_wipeoutInBand);
  ZcGeDwgIO::inFields(filer, m_wipeouts);
  filer->readPoint3d(&m_position);
  // Read straight into the fields: the setters would compare a new start with the old end and
  // could refuse it.
  filer->readDouble(&m_startStation);
  filer->readDouble(&m_startElevation);
  filer->readDouble(&m_endStation);
  filer->readDouble(&m_endElevation);
  filer->readDouble(&m_scaleHorizontal);
  filer->readDouble(&m_scaleVertical);
  filer->readBoolean(&m_stationDynamic);
  filer->readBoolean(&m_elevationDynamic);
  // Filed as 32 bits, so it is read into a local of that width first. The cast does not test
  // whether the number is a known mode.
  std::int32_t drawMode = 0;
  filer->readInt32(&drawMode);
  m_sectionDrawMode = static_cast<KxGo::SectionDrawMode>(drawMode);
  ZcGeDwgIO::inFields(filer, m_starts);
  ZcGeDwgIO::inFields(filer, m_ends);
  // A failed set ends the read at once, because the stream position is then uncertain and the
  // fields after it could take wrong values.
  if (const Zcad::ErrorStatus es = m_bandSet->dwgInFields(filer); es != Zcad::eOk) return es;
  m_bandSet->setOwnerDbObject(this);
  if (const Zcad::ErrorStatus es = m_labelSet->dwgInFields(filer); es != Zcad::eOk) return es;
  m_labelSet->setOwnerDbObject(this);
  // These two fields follow the sets in the stream, so both sets must be read completely before
  // them.
  filer->readBoolean(&m_overloadStyle);
  ZcDbSoftPointerId style;
  filer->readSoftPointerId(&style);
  m_sectionStyleId = style;
  return filer->filerStatus();
}

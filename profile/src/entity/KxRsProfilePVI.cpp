// The PVI record: data, copying, filing and the description text.
#include "KxRsProfilePVI.h"

#include "KxDbProfile.h"

#include <KxAgStationText.h>
#include <KxDbAlignment.h>
#include <appearance/KxStConversion.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <ge/GeArrays.h>
#include <mfc/Variant.h>

#include <cmath>

namespace {

// Stored in m_description, and so filed with the PVI, as the mark for "no text of its own".
// Changing it would turn every mark already filed into a user text that is shown literally.
const wchar_t* const kPviDefaultDescription = L"%def%";
// This name and the next two are keys: connectToPVINameData registers them and
// layout_FeatureGetValue compares against them exactly. Sharing the constants keeps the two sides
// in step.
const wchar_t* const kPviCounterName = L"Следующий счетчик";
const wchar_t* const kPviStationName = L"Пикет точки перелома";
const wchar_t* const kPviElevationName = L"Отметка точки перелома";

bool PviIsDefaultText(const CString& text) { return isStringEqual(text, CString(kPviDefaultDescription), 1); }

// The parabola as three points evenly spaced in station.
void PviWriteParabola(ZcDbDwgFiler* filer, const KxGeParabola& p) {
  // Three points at distinct stations fix a parabola with a vertical axis, so they are enough for
  // PviReadParabola to rebuild the curve.
  ZcGePoint2dArray points;
  p.getSamplePointsProj(3, points);
  ZcGeDwgIO::outFields(filer, points);
}

// Reads a three-point record; the parabola through the points when there
// are three, untouched otherwise. Three times the same point is what a curve
// of no length files: it reads back as that curve at that point. Made
// through the three-point constructor it would become a parabola of length
// 1 at (0, 0), and the profile would draw the PVI's curve at the origin.
void PviReadParabola(ZcDbDwgFiler* filer, KxGeParabola& p) {
  ZcGePoint2dArray points;
  ZcGeDwgIO::inFields(filer, points);
  // The points go into a local array first, so a read that fails or gives another count leaves the
  // caller's parabola whole instead of half replaced.
  if (filer->filerStatus() != Zcad::eOk || points.length() != 3) return;
  // Exact comparison is meant here: a tolerance would also collapse a very short but real curve to
  // a point.
  auto same = [](const ZcGePoint2d& a, const ZcGePoint2d& b) { return a.x == b.x && a.y == b.y; };
  if (same(points[0], points[1]) && same(points[1], points[2]))
    p = KxGeParabola(points[0], 0.0, 0.0, 0.0);
  else
    p = KxGeParabola(points[0], points[1], points[2]);
}

}  // namespace

// The value callback receives a name, a value and a format, but no PVI, so the PVI and its counter
// travel through this static. description() fills it just before formatting and resets it
// afterwards. As there is one for the whole class, two descriptions must not be formatted at the
// same time.
KxRsProfilePVI::LayoutData KxRsProfilePVI::layout_data;

KxRsProfilePVI::KxRsProfilePVI(double station, double elevation) {
  m_station = station;
  m_elevation = elevation;
  resetCurve();
}

// Goes through the assignment below, so that list of members is the one place to extend when a
// data member is added.
KxRsProfilePVI::KxRsProfilePVI(const KxRsProfilePVI& other) : KxRsObject(other) { *this = other; }

// Copies the number, the curve data and the description as well as the position. The link m_pPrev
// that index() follows is not in this list, so the assignment here does not put the PVI at the
// other's place in a chain.
KxRsProfilePVI& KxRsProfilePVI::operator=(const KxRsProfilePVI& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_number = other.m_number;
  m_station = other.m_station;
  m_elevation = other.m_elevation;
  m_curveKind = other.m_curveKind;
  m_curveCondition = other.m_curveCondition;
  m_visibility = other.m_visibility;
  m_coordinatePlan = other.m_coordinatePlan;
  m_useInReport = other.m_useInReport;
  m_lengthProjection = other.m_lengthProjection;
  m_lengthProjection1 = other.m_lengthProjection1;
  m_lengthProjection2 = other.m_lengthProjection2;
  m_midShift = other.m_midShift;
  m_radius = other.m_radius;
  m_throughPoint = other.m_throughPoint;
  m_arc = other.m_arc;
  m_parabola = other.m_parabola;
  m_asymmetric1 = other.m_asymmetric1;
  m_asymmetric2 = other.m_asymmetric2;
  m_description = other.m_description;
  return *this;
}

KxRsProfilePVI::~KxRsProfilePVI() = default;

// --- plain data ---

std::uint32_t KxRsProfilePVI::number() const {
  assertReadEnabled();
  return m_number;
}

double KxRsProfilePVI::station() const {
  assertReadEnabled();
  return m_station;
}

double KxRsProfilePVI::elevation() const {
  assertReadEnabled();
  return m_elevation;
}

ZcGePoint2d KxRsProfilePVI::position() const {
  assertReadEnabled();
  return ZcGePoint2d(m_station, m_elevation);
}

int KxRsProfilePVI::visibility() const {
  assertReadEnabled();
  return m_visibility;
}

void KxRsProfilePVI::setVisibility(int visibility) {
  assertWriteEnabled();
  m_visibility = visibility;
}

ZcGePoint2d KxRsProfilePVI::coordinatePlan() const {
  assertReadEnabled();
  return m_coordinatePlan;
}

void KxRsProfilePVI::setCoordinatePlan(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_coordinatePlan = point;
}

int KxRsProfilePVI::useInReport() const {
  assertReadEnabled();
  return m_useInReport;
}

void KxRsProfilePVI::setUseInReport(int use) {
  assertWriteEnabled();
  m_useInReport = use;
}

// The stored byte is cast without a check, and dwgInFields takes that byte straight from the
// drawing. A switch on the result therefore needs a default branch for values the enum does not
// know.
KxRsProfilePVI::CurveType KxRsProfilePVI::curveType() const {
  assertReadEnabled();
  return static_cast<CurveType>(m_curveKind);
}

KxRsProfilePVI::CurveCondition KxRsProfilePVI::curveCondition() const {
  assertReadEnabled();
  return static_cast<CurveCondition>(m_curveCondition);
}

// Changes only the stored condition. The arc and the parabolas stay as they were until someone
// sets them, for example through setData.
void KxRsProfilePVI::setCurveCondition(CurveCondition condition) {
  assertWriteEnabled();
  m_curveCondition = static_cast<std::uint8_t>(condition);
}

// This and the following curveConditional getters give the stored parameters of the curve, not
// values measured on its geometry. Nothing here checks that the two agree.
double KxRsProfilePVI::curveConditionalLengthProjection() const {
  assertReadEnabled();
  return m_lengthProjection;
}

double KxRsProfilePVI::curveConditionalRadius() const {
  assertReadEnabled();
  return m_radius;
}

ZcGePoint2d KxRsProfilePVI::curveConditionalThroughPoint() const {
  assertReadEnabled();
  return m_throughPoint;
}

double KxRsProfilePVI::curveConditionalAsymmetricLengthProjection1() const {
  assertReadEnabled();
  return m_lengthProjection1;
}

double KxRsProfilePVI::curveConditionalAsymmetricLengthProjection2() const {
  assertReadEnabled();
  return m_lengthProjection2;
}

double KxRsProfilePVI::curveConditionalAsymmetricMidShift() const {
  assertReadEnabled();
  return m_midShift;
}

double KxRsProfilePVI::midShiftAsymmetric() const { return curveConditionalAsymmetricMidShift(); }

// The four geometry getters return their member whatever the curve kind is, so a caller looks at
// curveType() first to know which one applies. The result is a copy: changing it does not change
// the PVI.
ZcGeCircArc2d KxRsProfilePVI::curveCircular() const {
  assertReadEnabled();
  return m_arc;
}

KxGeParabola KxRsProfilePVI::curveParabolic() const {
  assertReadEnabled();
  return m_parabola;
}

KxGeParabola KxRsProfilePVI::curveAsymmetric1() const {
  assertReadEnabled();
  return m_asymmetric1;
}

KxGeParabola KxRsProfilePVI::curveAsymmetric2() const {
  assertReadEnabled();
  return m_asymmetric2;
}

// Null when there is no owner or when the owner is not a KxDbProfile, so callers test the result
// before using it.
KxDbProfile* KxRsProfilePVI::ownerProfile() const { return dynamic_cast<KxDbProfile*>(ownerDbObject()); }

void KxRsProfilePVI::setOwnerProfile(KxDbProfile* profile) { setOwnerDbObject(profile); }

// Counts the predecessors on each call, so the cost grows with the position, and calling it for
// every PVI in a loop is quadratic. The first PVI of a chain and one that has no predecessor
// because it is in no chain both give 0.
int KxRsProfilePVI::index() const {
  int n = 0;
  for (const KxRsProfilePVI* p = m_pPrev; p != nullptr; p = p->m_pPrev) ++n;
  return n;
}

// Replaces position, flags, curve parameters and geometry in one go and takes them as given: the
// caller must pass geometry that fits the kind, the station and the elevation. The number and the
// description are not touched.
void KxRsProfilePVI::setData(int visibility, int useInReport, double station, double elevation, int kind,
                             int condition, double lengthProjection, double lengthProjection1,
                             double lengthProjection2, double radius, const ZcGePoint2d& throughPoint,
                             double midShift, const ZcGePoint2d& coordinatePlan, const ZcGeCircArc2d& arc,
                             const KxGeParabola& parabola, const KxGeParabola& asymmetric1,
                             const KxGeParabola& asymmetric2) {
  assertWriteEnabled();
  m_visibility = visibility;
  m_useInReport = useInReport;
  m_station = station;
  m_elevation = elevation;
  // Kind and condition are kept as one byte each, so only 0 to 255 survive: 258 would be stored as
  // 2.
  m_curveKind = static_cast<std::uint8_t>(kind);
  m_curveCondition = static_cast<std::uint8_t>(condition);
  m_lengthProjection = lengthProjection;
  m_lengthProjection1 = lengthProjection1;
  m_lengthProjection2 = lengthProjection2;
  m_radius = radius;
  m_throughPoint = throughPoint;
  m_midShift = midShift;
  m_coordinatePlan = coordinatePlan;
  m_arc = arc;
  m_parabola = parabola;
  m_asymmetric1 = asymmetric1;
  m_asymmetric2 = asymmetric2;
}

// The counterpart of setData, with the same values in the same order. Handing its results to
// another PVI's setData carries over neither the number nor the description.
void KxRsProfilePVI::getData(int& visibility, int& useInReport, double& station, double& elevation, int& kind,
                             int& condition, double& lengthProjection, double& lengthProjection1,
                             double& lengthProjection2, double& radius, ZcGePoint2d& throughPoint,
                             double& midShift, ZcGePoint2d& coordinatePlan, ZcGeCircArc2d& arc,
                             KxGeParabola& parabola, KxGeParabola& asymmetric1, KxGeParabola& asymmetric2) const {
  assertReadEnabled();
  visibility = m_visibility;
  useInReport = m_useInReport;
  station = m_station;
  elevation = m_elevation;
  kind = m_curveKind;
  condition = m_curveCondition;
  lengthProjection = m_lengthProjection;
  lengthProjection1 = m_lengthProjection1;
  lengthProjection2 = m_lengthProjection2;
  radius = m_radius;
  throughPoint = m_throughPoint;
  midShift = m_midShift;
  coordinatePlan = m_coordinatePlan;
  arc = m_arc;
  parabola = m_parabola;
  asymmetric1 = m_asymmetric1;
  asymmetric2 = m_asymmetric2;
}

// --- description ---

CString KxRsProfilePVI::descriptionFormatString() const {
  assertReadEnabled();
  // The raw text, which may be the default mark. description() gives the text to display.
  return m_description;
}

void KxRsProfilePVI::setDescription(const CString& text) {
  // Passing the default mark as the text has the same effect as setNullDescription(): the
  // description is composed from the profile's templates again.
  assertWriteEnabled();
  m_description = text;
}

void KxRsProfilePVI::setNullDescription() {
  assertWriteEnabled();
  m_description = kPviDefaultDescription;
}

int KxRsProfilePVI::isUserDescription() const {
  assertReadEnabled();
  return PviIsDefaultText(m_description) ? 0 : 1;
}

// Prepares the feature data for a description template: the names it may use and the function that
// supplies their values. The values registered here are only defaults; the real ones come from
// layout_data at formatting time, so that has to be filled before the template is expanded. A
// nonzero noCounter leaves the counter out.
void KxRsProfilePVI::connectToPVINameData(KxStFeatureData& featureData, int noCounter) {
  featureData.removeAll();
  featureData.setFeatureGetValueFunc(&KxRsProfilePVI::layout_FeatureGetValue);
  if (noCounter == 0) featureData.valueAppend(kxstDefaultValue(KxSt::kValueInteger, kPviCounterName, nullptr), 1, 0, 0);
  featureData.valueAppend(kxstDefaultValue(KxSt::kValueStation, kPviStationName, nullptr), 1, 0, 0);
  featureData.valueAppend(kxstDefaultValue(KxSt::kValueElevation, kPviElevationName, nullptr), 1, 0, 0);
}

int KxRsProfilePVI::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format) {
  const KxRsProfilePVI* pvi = layout_data.pvi;
  // Without a current PVI, or for one with its own text, no value is supplied and `value` stays as
  // it came.
  if (pvi == nullptr || !PviIsDefaultText(pvi->m_description)) return 0;
  if (name.Compare(kPviCounterName) == 0) {
    // A counter of -1 means that none was set. description() sets one only for PVIs between the
    // first and the last.
    if (layout_data.counter == -1) return 0;
    value = COleVariant(static_cast<long>(layout_data.counter));
  } else if (name.Compare(kPviStationName) == 0) {
    // A PVI without a profile (one an outside caller put into the public
    // layout data) would be dereferenced, and a profile whose alignment link
    // is damaged gets no alignment (alignment() answers null instead of
    // stopping the host and losing unsaved work): both give the text of a
    // station without an alignment, the station-text placeholder.
    KxDbProfile* profile = pvi->ownerProfile();
    KxDbAlignment* alignment = profile != nullptr ? profile->alignment() : nullptr;
    value = COleVariant(kxdbStationToString(pvi->m_station, alignment, 0, const_cast<KxStValue*>(format)));
    // The alignment was opened for this call, so it is closed here, once the station text has been
    // made and it is no longer needed.
    if (alignment != nullptr) alignment->close();
  } else if (name.Compare(kPviElevationName) == 0) {
    value = COleVariant(pvi->m_elevation);
  }
  return 1;
}

CString KxRsProfilePVI::description() const {
  assertReadEnabled();
  if (isUserDescription()) return m_description;
  // The fallback text. It stays when the PVI has no profile, and also when the loop below does not
  // find the PVI in its owner's list.
  CString result(L"ВУ");
  KxDbProfile* profile = ownerProfile();
  if (profile == nullptr) return result;
  const int count = profile->pviCount();
  int counter = 0;
  for (int i = 0; i < count; ++i) {
    const KxRsProfilePVI* p = profile->pviAt(i);
    if (p != this) {
      // Counts the earlier PVIs that take a number. One with its own text is left out if the
      // profile skips those, except the first, which counts regardless. With skipping on and a
      // user text at index 2, the PVI at index 3 gets counter 2, from indices 0 and 1; with
      // skipping off it gets 3.
      if (PviIsDefaultText(p->m_description) || profile->skipUserPVIDescription() == 0 || i == 0) ++counter;
      continue;
    }
    KxStFeatureData data;
    connectToPVINameData(data, 0);
    layout_data.pvi = this;
    // The first place is tested before the last, so the only PVI of a profile takes the start
    // template.
    if (i == 0) {
      result = kxstContentToDisplay(profile->startPVIDescription(), &data);
    } else if (i == count - 1) {
      result = kxstContentToDisplay(profile->endPVIDescription(), &data);
    } else {
      layout_data.counter = counter;
      result = kxstContentToDisplay(profile->midPVIDescription(), &data);
    }
    // Clears the static so that no pointer to this PVI outlives the call and the counter does not
    // leak into the next description, which may be that of a first or last PVI.
    layout_data = LayoutData();
    data.removeAll();
    break;
  }
  return result;
}

// --- filing ---

Zcad::ErrorStatus KxRsProfilePVI::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The version goes first because dwgInFields chooses the layout by it. The fields after it must
  // keep the order in which dwgInFields reads them; a change of order or content needs a new
  // version number and a branch there.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeUInt32(m_number);
  filer->writeDouble(m_station);
  filer->writeDouble(m_elevation);
  filer->writeUInt8(m_curveKind);
  filer->writeUInt8(m_curveCondition);
  // Filed as a yes or no: a visibility of 2 stays 2 in memory but comes back from a drawing as 1.
  // The report flag below is treated the same way.
  filer->writeBoolean(m_visibility != 0 ? 1 : 0);
  filer->writePoint2d(m_coordinatePlan);
  filer->writeDouble(m_lengthProjection);
  filer->writeDouble(m_lengthProjection1);
  filer->writeDouble(m_lengthProjection2);
  filer->writeDouble(m_midShift);
  filer->writeDouble(m_radius);
  filer->writePoint2d(m_throughPoint);
  filer->writeBoolean(m_useInReport != 0 ? 1 : 0);
  ZcGeDwgIO::outFields(filer, m_arc);
  PviWriteParabola(filer, m_parabola);
  PviWriteParabola(filer, m_asymmetric1);
  PviWriteParabola(filer, m_asymmetric2);
  filer->writeString(m_description);
  // The single writes above are not checked; the filer's status reports a failure among them.
  return filer->filerStatus();
}

// Reads records of version 4 and below, where the radius and the through point directly follow the
// condition. Such a record has no parabolas, no asymmetric lengths and no description, so those
// members keep the values they had.
Zcad::ErrorStatus KxRsProfilePVI::readOldLayout(ZcDbDwgFiler* filer, std::uint32_t version) {
  filer->readUInt32(&m_number);
  filer->readDouble(&m_station);
  filer->readDouble(&m_elevation);
  filer->readUInt8(&m_curveKind);
  filer->readUInt8(&m_curveCondition);
  filer->readDouble(&m_radius);
  filer->readPoint2d(&m_throughPoint);
  ZcGeDwgIO::inFields(filer, m_arc);
  // Two numbers and two arcs of the old layout have no member now. They are still read, because
  // skipping them would shift every field after them.
  double dropped = 0.0;
  filer->readDouble(&dropped);
  filer->readDouble(&dropped);
  ZcGeCircArc2d droppedArc;
  ZcGeDwgIO::inFields(filer, droppedArc);
  ZcGeDwgIO::inFields(filer, droppedArc);
  int flag = 0;
  // Each later version added one field at the end: a version 3 record has the visibility and the
  // plan point but no report flag, which then keeps its value.
  if (version >= 2 && filer->readBoolean(&flag) == Zcad::eOk) m_visibility = flag != 0 ? 1 : 0;
  if (version >= 3) filer->readPoint2d(&m_coordinatePlan);
  if (version >= 4 && filer->readBoolean(&flag) == Zcad::eOk) m_useInReport = flag != 0 ? 1 : 0;
  // The old layout does not hold the projected length, so it is taken from the arc: ends at
  // stations 120 and 180 give 60. The absolute value makes the arc's direction irrelevant.
  if (m_curveKind != kCurveNone) m_lengthProjection = std::fabs(m_arc.endPoint().x - m_arc.startPoint().x);
  return filer->filerStatus();
}

// The fields are read in place: a record that breaks off keeps what was
// read before the break, and the fields after it keep their values.
Zcad::ErrorStatus KxRsProfilePVI::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  // If the version cannot be accepted, the method returns before any member has changed.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version <= 4) return readOldLayout(filer, version);
  int flag = 0;
  filer->readUInt32(&m_number);
  filer->readDouble(&m_station);
  filer->readDouble(&m_elevation);
  filer->readUInt8(&m_curveKind);
  filer->readUInt8(&m_curveCondition);
  // The flag is taken over only after a successful read. Otherwise a record that breaks off here
  // would set the visibility to the 0 that `flag` starts with.
  if (filer->readBoolean(&flag) == Zcad::eOk) m_visibility = flag != 0 ? 1 : 0;
  filer->readPoint2d(&m_coordinatePlan);
  filer->readDouble(&m_lengthProjection);
  filer->readDouble(&m_lengthProjection1);
  filer->readDouble(&m_lengthProjection2);
  filer->readDouble(&m_midShift);
  filer->readDouble(&m_radius);
  filer->readPoint2d(&m_throughPoint);
  if (filer->readBoolean(&flag) == Zcad::eOk) m_useInReport = flag != 0 ? 1 : 0;
  ZcGeDwgIO::inFields(filer, m_arc);
  PviReadParabola(filer, m_parabola);
  PviReadParabola(filer, m_asymmetric1);
  PviReadParabola(filer, m_asymmetric2);
  // Version 5 has the same layout without the description, so reading one leaves m_description as
  // it was.
  if (version >= 6) filer->readString(m_description);
  return filer->filerStatus();
}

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

const wchar_t* const kPviDefaultDescription = L"%def%";
const wchar_t* const kPviCounterName = L"Следующий счетчик";
const wchar_t* const kPviStationName = L"Пикет точки перелома";
const wchar_t* const kPviElevationName = L"Отметка точки перелома";

bool PviIsDefaultText(const CString& text) { return isStringEqual(text, CString(kPviDefaultDescription), 1); }

// The parabola as three points evenly spaced in station.
void PviWriteParabola(ZcDbDwgFiler* filer, const KxGeParabola& p) {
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
  if (filer->filerStatus() != Zcad::eOk || points.length() != 3) return;
  auto same = [](const ZcGePoint2d& a, const ZcGePoint2d& b) { return a.x == b.x && a.y == b.y; };
  if (same(points[0], points[1]) && same(points[1], points[2]))
    p = KxGeParabola(points[0], 0.0, 0.0, 0.0);
  else
    p = KxGeParabola(points[0], points[1], points[2]);
}

}  // namespace

KxRsProfilePVI::LayoutData KxRsProfilePVI::layout_data;

KxRsProfilePVI::KxRsProfilePVI(double station, double elevation) {
  m.station = station;
  m.elevation = elevation;
  resetCurve();
}

KxRsProfilePVI::KxRsProfilePVI(const KxRsProfilePVI& other) : KxRsObject(other) { *this = other; }

KxRsProfilePVI& KxRsProfilePVI::operator=(const KxRsProfilePVI& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m = other.m;
  return *this;
}

KxRsProfilePVI::~KxRsProfilePVI() = default;

// --- plain data ---

std::uint32_t KxRsProfilePVI::number() const {
  assertReadEnabled();
  return m.number;
}

double KxRsProfilePVI::station() const {
  assertReadEnabled();
  return m.station;
}

double KxRsProfilePVI::elevation() const {
  assertReadEnabled();
  return m.elevation;
}

ZcGePoint2d KxRsProfilePVI::position() const {
  assertReadEnabled();
  return ZcGePoint2d(m.station, m.elevation);
}

int KxRsProfilePVI::visibility() const {
  assertReadEnabled();
  return m.visibility;
}

void KxRsProfilePVI::setVisibility(int visibility) {
  assertWriteEnabled();
  m.visibility = visibility;
}

ZcGePoint2d KxRsProfilePVI::coordinatePlan() const {
  assertReadEnabled();
  return m.coordinatePlan;
}

void KxRsProfilePVI::setCoordinatePlan(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m.coordinatePlan = point;
}

int KxRsProfilePVI::useInReport() const {
  assertReadEnabled();
  return m.useInReport;
}

void KxRsProfilePVI::setUseInReport(int use) {
  assertWriteEnabled();
  m.useInReport = use;
}

KxRsProfilePVI::CurveType KxRsProfilePVI::curveType() const {
  assertReadEnabled();
  return static_cast<CurveType>(m.kind);
}

KxRsProfilePVI::CurveCondition KxRsProfilePVI::curveCondition() const {
  assertReadEnabled();
  return static_cast<CurveCondition>(m.condition);
}

void KxRsProfilePVI::setCurveCondition(CurveCondition condition) {
  assertWriteEnabled();
  m.condition = static_cast<std::uint8_t>(condition);
}

double KxRsProfilePVI::curveConditionalLengthProjection() const {
  assertReadEnabled();
  return m.lengthProjection;
}

double KxRsProfilePVI::curveConditionalRadius() const {
  assertReadEnabled();
  return m.radius;
}

ZcGePoint2d KxRsProfilePVI::curveConditionalThroughPoint() const {
  assertReadEnabled();
  return m.throughPoint;
}

double KxRsProfilePVI::curveConditionalAsymmetricLengthProjection1() const {
  assertReadEnabled();
  return m.lengthProjection1;
}

double KxRsProfilePVI::curveConditionalAsymmetricLengthProjection2() const {
  assertReadEnabled();
  return m.lengthProjection2;
}

double KxRsProfilePVI::curveConditionalAsymmetricMidShift() const {
  assertReadEnabled();
  return m.midShift;
}

double KxRsProfilePVI::midShiftAsymmetric() const { return curveConditionalAsymmetricMidShift(); }

ZcGeCircArc2d KxRsProfilePVI::curveCircular() const {
  assertReadEnabled();
  return m.arc;
}

KxGeParabola KxRsProfilePVI::curveParabolic() const {
  assertReadEnabled();
  return m.parabola;
}

KxGeParabola KxRsProfilePVI::curveAsymmetric1() const {
  assertReadEnabled();
  return m.asymmetric1;
}

KxGeParabola KxRsProfilePVI::curveAsymmetric2() const {
  assertReadEnabled();
  return m.asymmetric2;
}

KxDbProfile* KxRsProfilePVI::ownerProfile() const { return dynamic_cast<KxDbProfile*>(ownerDbObject()); }

void KxRsProfilePVI::setOwnerProfile(KxDbProfile* profile) { setOwnerDbObject(profile); }

int KxRsProfilePVI::index() const {
  int n = 0;
  for (const KxRsProfilePVI* p = m_pPrev; p != nullptr; p = p->m_pPrev) ++n;
  return n;
}

void KxRsProfilePVI::setData(int visibility, int useInReport, double station, double elevation, int kind,
                             int condition, double lengthProjection, double lengthProjection1,
                             double lengthProjection2, double radius, const ZcGePoint2d& throughPoint,
                             double midShift, const ZcGePoint2d& coordinatePlan, const ZcGeCircArc2d& arc,
                             const KxGeParabola& parabola, const KxGeParabola& asymmetric1,
                             const KxGeParabola& asymmetric2) {
  assertWriteEnabled();
  m.visibility = visibility;
  m.useInReport = useInReport;
  m.station = station;
  m.elevation = elevation;
  m.kind = static_cast<std::uint8_t>(kind);
  m.condition = static_cast<std::uint8_t>(condition);
  m.lengthProjection = lengthProjection;
  m.lengthProjection1 = lengthProjection1;
  m.lengthProjection2 = lengthProjection2;
  m.radius = radius;
  m.throughPoint = throughPoint;
  m.midShift = midShift;
  m.coordinatePlan = coordinatePlan;
  m.arc = arc;
  m.parabola = parabola;
  m.asymmetric1 = asymmetric1;
  m.asymmetric2 = asymmetric2;
}

void KxRsProfilePVI::getData(int& visibility, int& useInReport, double& station, double& elevation, int& kind,
                             int& condition, double& lengthProjection, double& lengthProjection1,
                             double& lengthProjection2, double& radius, ZcGePoint2d& throughPoint,
                             double& midShift, ZcGePoint2d& coordinatePlan, ZcGeCircArc2d& arc,
                             KxGeParabola& parabola, KxGeParabola& asymmetric1, KxGeParabola& asymmetric2) const {
  assertReadEnabled();
  visibility = m.visibility;
  useInReport = m.useInReport;
  station = m.station;
  elevation = m.elevation;
  kind = m.kind;
  condition = m.condition;
  lengthProjection = m.lengthProjection;
  lengthProjection1 = m.lengthProjection1;
  lengthProjection2 = m.lengthProjection2;
  radius = m.radius;
  throughPoint = m.throughPoint;
  midShift = m.midShift;
  coordinatePlan = m.coordinatePlan;
  arc = m.arc;
  parabola = m.parabola;
  asymmetric1 = m.asymmetric1;
  asymmetric2 = m.asymmetric2;
}

// --- description ---

CString KxRsProfilePVI::descriptionFormatString() const {
  assertReadEnabled();
  return m.description;
}

void KxRsProfilePVI::setDescription(const CString& text) {
  assertWriteEnabled();
  m.description = text;
}

void KxRsProfilePVI::setNullDescription() {
  assertWriteEnabled();
  m.description = kPviDefaultDescription;
}

int KxRsProfilePVI::isUserDescription() const {
  assertReadEnabled();
  return PviIsDefaultText(m.description) ? 0 : 1;
}

void KxRsProfilePVI::connectToPVINameData(KxStFeatureData& featureData, int noCounter) {
  featureData.removeAll();
  featureData.setFeatureGetValueFunc(&KxRsProfilePVI::layout_FeatureGetValue);
  if (noCounter == 0) featureData.valueAppend(kxstDefaultValue(KxSt::kValueInteger, kPviCounterName, nullptr), 1, 0, 0);
  featureData.valueAppend(kxstDefaultValue(KxSt::kValueStation, kPviStationName, nullptr), 1, 0, 0);
  featureData.valueAppend(kxstDefaultValue(KxSt::kValueElevation, kPviElevationName, nullptr), 1, 0, 0);
}

int KxRsProfilePVI::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format) {
  const KxRsProfilePVI* pvi = layout_data.pvi;
  if (pvi == nullptr || !PviIsDefaultText(pvi->m.description)) return 0;
  if (name.Compare(kPviCounterName) == 0) {
    if (layout_data.counter == -1) return 0;
    value = COleVariant(static_cast<long>(layout_data.counter));
  } else if (name.Compare(kPviStationName) == 0) {
    // The station text needs the alignment; a profile without one (or one
    // that cannot be opened) gives the plain station text.
    KxDbProfile* profile = pvi->ownerProfile();
    KxDbAlignment* alignment = profile != nullptr ? profile->alignment() : nullptr;
    value = COleVariant(kxdbStationToString(pvi->m.station, alignment, 0, const_cast<KxStValue*>(format)));
    if (alignment != nullptr) alignment->close();
  } else if (name.Compare(kPviElevationName) == 0) {
    value = COleVariant(pvi->m.elevation);
  }
  return 1;
}

CString KxRsProfilePVI::description() const {
  assertReadEnabled();
  if (isUserDescription()) return m.description;
  CString result(L"ВУ");
  KxDbProfile* profile = ownerProfile();
  if (profile == nullptr) return result;
  const int count = profile->pviCount();
  int counter = 0;
  for (int i = 0; i < count; ++i) {
    const KxRsProfilePVI* p = profile->pviAt(i);
    if (p != this) {
      if (PviIsDefaultText(p->m.description) || profile->skipUserPVIDescription() == 0 || i == 0) ++counter;
      continue;
    }
    KxStFeatureData data;
    connectToPVINameData(data, 0);
    layout_data.pvi = this;
    if (i == 0) {
      result = kxstContentToDisplay(profile->startPVIDescription(), &data);
    } else if (i == count - 1) {
      result = kxstContentToDisplay(profile->endPVIDescription(), &data);
    } else {
      layout_data.counter = counter;
      result = kxstContentToDisplay(profile->midPVIDescription(), &data);
    }
    layout_data = LayoutData();
    data.removeAll();
    break;
  }
  return result;
}

// --- filing ---

Zcad::ErrorStatus KxRsProfilePVI::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeUInt32(m.number);
  filer->writeDouble(m.station);
  filer->writeDouble(m.elevation);
  filer->writeUInt8(m.kind);
  filer->writeUInt8(m.condition);
  filer->writeBoolean(m.visibility != 0 ? 1 : 0);
  filer->writePoint2d(m.coordinatePlan);
  filer->writeDouble(m.lengthProjection);
  filer->writeDouble(m.lengthProjection1);
  filer->writeDouble(m.lengthProjection2);
  filer->writeDouble(m.midShift);
  filer->writeDouble(m.radius);
  filer->writePoint2d(m.throughPoint);
  filer->writeBoolean(m.useInReport != 0 ? 1 : 0);
  ZcGeDwgIO::outFields(filer, m.arc);
  PviWriteParabola(filer, m.parabola);
  PviWriteParabola(filer, m.asymmetric1);
  PviWriteParabola(filer, m.asymmetric2);
  filer->writeString(m.description);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsProfilePVI::readOldLayout(ZcDbDwgFiler* filer, std::uint32_t version) {
  Data& d = m;
  filer->readUInt32(&d.number);
  filer->readDouble(&d.station);
  filer->readDouble(&d.elevation);
  filer->readUInt8(&d.kind);
  filer->readUInt8(&d.condition);
  filer->readDouble(&d.radius);
  filer->readPoint2d(&d.throughPoint);
  ZcGeDwgIO::inFields(filer, d.arc);
  double dropped = 0.0;
  filer->readDouble(&dropped);
  filer->readDouble(&dropped);
  ZcGeCircArc2d droppedArc;
  ZcGeDwgIO::inFields(filer, droppedArc);
  ZcGeDwgIO::inFields(filer, droppedArc);
  int flag = 0;
  if (version >= 2 && filer->readBoolean(&flag) == Zcad::eOk) d.visibility = flag != 0 ? 1 : 0;
  if (version >= 3) filer->readPoint2d(&d.coordinatePlan);
  if (version >= 4 && filer->readBoolean(&flag) == Zcad::eOk) d.useInReport = flag != 0 ? 1 : 0;
  if (d.kind != kCurveNone) d.lengthProjection = std::fabs(d.arc.endPoint().x - d.arc.startPoint().x);
  return filer->filerStatus();
}

// The fields are read in place: a record that breaks off keeps what was
// read before the break, and the fields after it keep their values.
Zcad::ErrorStatus KxRsProfilePVI::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version <= 4) return readOldLayout(filer, version);
  Data& d = m;
  int flag = 0;
  filer->readUInt32(&d.number);
  filer->readDouble(&d.station);
  filer->readDouble(&d.elevation);
  filer->readUInt8(&d.kind);
  filer->readUInt8(&d.condition);
  if (filer->readBoolean(&flag) == Zcad::eOk) d.visibility = flag != 0 ? 1 : 0;
  filer->readPoint2d(&d.coordinatePlan);
  filer->readDouble(&d.lengthProjection);
  filer->readDouble(&d.lengthProjection1);
  filer->readDouble(&d.lengthProjection2);
  filer->readDouble(&d.midShift);
  filer->readDouble(&d.radius);
  filer->readPoint2d(&d.throughPoint);
  if (filer->readBoolean(&flag) == Zcad::eOk) d.useInReport = flag != 0 ? 1 : 0;
  ZcGeDwgIO::inFields(filer, d.arc);
  PviReadParabola(filer, d.parabola);
  PviReadParabola(filer, d.asymmetric1);
  PviReadParabola(filer, d.asymmetric2);
  if (version >= 6) filer->readString(d.description);
  return filer->filerStatus();
}

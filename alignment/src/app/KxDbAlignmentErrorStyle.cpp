// The alignment error style: components, norms, the spiral length table and
// filing. The checks and the drawing of the violations are in the module's
// application part (KxAgErrorChecks.cpp).
#include "KxDbAlignmentErrorStyle.h"

#include "KxAgClassText.h"

#include "KxAgNoValue.h"

#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <toolkit/KxUtColor.h>

#include <cmath>

ZCRX_DXF_DEFINE_MEMBERS(KxDbAlignmentErrorStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBALIGNMENTERRORSTYLE",
                        kxagClassAppText(L"Стиль отображения нарушений трассы"))

namespace {


struct EsComponent {
  const wchar_t* name;
  int visible;
  const wchar_t* color;  // null: the display style's own colour
};
const EsComponent kEsComponents[] = {
    {L"План - Значок нарушения", 1, L"2"},
    {L"План - Символ нарушения", 1, L"250"},
    {L"Контурные ограничения", 0, nullptr},
    {L"Профиль - Значок нарушения", 0, L"1"},
    {L"Профиль - Символ нарушения", 0, L"5"},
    {L"Профиль - Зона минимального уклона", 0, nullptr},
    {L"Профиль - Зона вертикальной кривой", 0, nullptr},
};
const wchar_t* const kEsHatchNames[] = {L" Профиль - Зона минимального уклона", L" Профиль - Зона вертикальной кривой"};
const double kEsDefaultRows[][3] = {
    {4000, 20, 20}, {3000, 20, 20}, {2500, 20, 20}, {2000, 20, 20}, {1800, 20, 20}, {1500, 20, 20},
    {1200, 20, 20}, {1000, 30, 40}, {800, 30, 40},  {700, 30, 40},  {600, 30, 60},  {500, 30, 60},
    {400, 60, 100}, {350, 80, 120}, {300, 80, 160}, {250, 80, 160}};

ZcDbDatabase* esWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// The ordinate of the piecewise-linear graph through (radius, value) of the
// rows (ascending radius) at a radius: the first row of that radius, else
// the segment around it, else with `extrapolate` the first or last segment
// extended; no value where no segment reaches the radius.
double esGraphValue(const ZcArray<KxDbAlignmentErrorStyle::SpiralLength>& rows, double radius, bool maximum,
                    bool extrapolate) {
  auto value = [&](int k) { return maximum ? rows[k].maxLength : rows[k].minLength; };
  const int n = rows.length();
  for (int k = 0; k < n; ++k)
    if (rows[k].radius == radius) return value(k);
  int a = -1;
  for (int k = 0; k + 1 < n; ++k)
    if (rows[k].radius < radius && radius < rows[k + 1].radius) {
      a = k;
      break;
    }
  if (a < 0 && extrapolate && n >= 2) a = radius < rows[0].radius ? 0 : n - 2;
  if (a < 0) return KxAg::kNoValue;
  const double r0 = rows[a].radius, r1 = rows[a + 1].radius, v0 = value(a), v1 = value(a + 1);
  if (!(r1 > r0)) return KxAg::kNoValue;
  return v0 + (v1 - v0) * (radius - r0) / (r1 - r0);
}

}  // namespace

KxDbAlignmentErrorStyle::KxDbAlignmentErrorStyle() {
  for (const EsComponent& c : kEsComponents) {
    auto* display = new KxRsDisplayStyle(CString(c.name), this, c.visible, 0);
    if (c.color != nullptr) display->setColor(kxedStringToColor(CString(c.color)));
    m_arrDisplayStyles2d.append(display);
  }
  for (const wchar_t* name : kEsHatchNames)
    m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(name), this));
  if (ZcDbDatabase* db = esWorkingDatabase()) {
    m_fields.planTextStyle = db->textstyle();
    m_fields.profileTextStyle = db->textstyle();
    m_fields.borderLayerId = db->layerZero();
  }
  m_spiralLengths.setGrowLength(8);
  for (const auto& row : kEsDefaultRows) m_spiralLengths.append({row[0], row[1], row[2]});
}

KxDbAlignmentErrorStyle::KxDbAlignmentErrorStyle(const KxDbAlignmentErrorStyle& other) : KxDbObjectStyle() {
  m_spiralLengths.removeAll();
  *this = other;
}

KxDbAlignmentErrorStyle& KxDbAlignmentErrorStyle::operator=(const KxDbAlignmentErrorStyle& other) {
  assertWriteEnabled();
  KxDbObjectStyle::operator=(other);
  m_fields = other.m_fields;
  m_spiralLengths = other.m_spiralLengths;
  return *this;
}

KxDbAlignmentErrorStyle::~KxDbAlignmentErrorStyle() = default;

ZcRxObject* KxDbAlignmentErrorStyle::clone() const {
  assertReadEnabled();
  return new KxDbAlignmentErrorStyle(*this);
}

Zcad::ErrorStatus KxDbAlignmentErrorStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbAlignmentErrorStyle* style = KxDbAlignmentErrorStyle::cast(other);
  // Another class is refused: assigning from it would read memory that is
  // not an error style.
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

#define KX_AG_DEFINE_DOUBLE(name, Name, def) \
  KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, name, set##Name, m_fields.name)
#define KX_AG_DEFINE_INT(name, Name, def) KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, name, set##Name, m_fields.name)
KX_AG_ERROR_STYLE_DOUBLES(KX_AG_DEFINE_DOUBLE)
KX_AG_ERROR_STYLE_INTS(KX_AG_DEFINE_INT)
#undef KX_AG_DEFINE_DOUBLE
#undef KX_AG_DEFINE_INT

ZcDbObjectId KxDbAlignmentErrorStyle::planTextStyle() const {
  assertReadEnabled();
  return m_fields.planTextStyle;
}
void KxDbAlignmentErrorStyle::setPlanTextStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_fields.planTextStyle = id;
}
ZcDbObjectId KxDbAlignmentErrorStyle::profileTextStyle() const {
  assertReadEnabled();
  return m_fields.profileTextStyle;
}
void KxDbAlignmentErrorStyle::setProfileTextStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_fields.profileTextStyle = id;
}
ZcDbObjectId KxDbAlignmentErrorStyle::borderLayerId() const {
  assertReadEnabled();
  return m_fields.borderLayerId;
}
void KxDbAlignmentErrorStyle::setBorderLayerId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_fields.borderLayerId = id;
}

KxRsDisplayStyle* KxDbAlignmentErrorStyle::component(int index) const {
  assertReadEnabled();
  return index < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[index] : nullptr;
}
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayPlanSign() const { return component(0); }
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayPlanSymbol() const { return component(1); }
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayBorderSign() const { return component(2); }
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayProfileSign() const { return component(3); }
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayProfileSymbol() const { return component(4); }
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayProfileRegionGrade() const { return component(5); }
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayProfileRegionCurve() const { return component(6); }
KxRsDisplayHatchStyle* KxDbAlignmentErrorStyle::displayHatchProfileRegionGrade() const {
  assertReadEnabled();
  return m_arrDisplayHatchStyles2d.length() > 0 ? m_arrDisplayHatchStyles2d[0] : nullptr;
}
KxRsDisplayHatchStyle* KxDbAlignmentErrorStyle::displayHatchProfileRegionCurve() const {
  assertReadEnabled();
  return m_arrDisplayHatchStyles2d.length() > 1 ? m_arrDisplayHatchStyles2d[1] : nullptr;
}

// --- spiral length table ---

void KxDbAlignmentErrorStyle::sortSpiralLengthArray() {
  const int n = m_spiralLengths.length();
  for (int i = 0; i + 1 < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (m_spiralLengths[i].radius > m_spiralLengths[j].radius) {
        const SpiralLength t = m_spiralLengths[i];
        m_spiralLengths[i] = m_spiralLengths[j];
        m_spiralLengths[j] = t;
      }
}

int KxDbAlignmentErrorStyle::findRadius(double radius) const {
  for (int i = 0; i < m_spiralLengths.length(); ++i)
    if (m_spiralLengths[i].radius == radius) return i;
  return -1;
}

void KxDbAlignmentErrorStyle::getSpiralLength(double radius, double& minLength, double& maxLength, int extrapolate) {
  minLength = maxLength = KxAg::kNoValue;
  if (m_spiralLengths.isEmpty()) return;
  sortSpiralLengthArray();
  const int n = m_spiralLengths.length();
  if (!extrapolate && (radius < m_spiralLengths[0].radius || radius > m_spiralLengths[n - 1].radius)) return;
  minLength = esGraphValue(m_spiralLengths, radius, false, extrapolate != 0);
  maxLength = esGraphValue(m_spiralLengths, radius, true, extrapolate != 0);
}

void KxDbAlignmentErrorStyle::getSpiralLength(double radius1, double radius2, double& minLength, double& maxLength,
                                              int extrapolate) {
  double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
  getSpiralLength(radius1, min1, max1, extrapolate);
  getSpiralLength(radius2, min2, max2, extrapolate);
  minLength = std::max(min1, min2);
  maxLength = std::min(max1, max2);
  if (maxLength < minLength) minLength = maxLength = KxAg::kNoValue;
}

// --- filing ---

Zcad::ErrorStatus KxDbAlignmentErrorStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  const Fields& f = m_fields;
  auto b = [&](int v) { filer->writeBoolean(v != 0 ? 1 : 0); };
  auto d = [&](double v) { filer->writeDouble(v); };
  filer->writeHardPointerId(f.planTextStyle);
  d(f.planSignOffset);
  d(f.planSignSize);
  b(f.tangentCheckAngle);
  d(f.tangentMaxAngle);
  b(f.tangentCheckMinLength);
  d(f.tangentMinLengthSameDegree);
  d(f.tangentMinLengthDifferentDegree);
  b(f.tangentCheckMaxLength);
  d(f.tangentMaxLengthSameDegree);
  d(f.tangentMaxLengthDifferentDegree);
  b(f.curveCheckMinRadius);
  d(f.curveMinRadius);
  b(f.curveCheckMaxRadius);
  d(f.curveMaxRadius);
  b(f.curveCheckMinLength);
  d(f.curveMinLength);
  b(f.curveCheckMaxLength);
  d(f.curveMaxLength);
  b(f.curveCheckSameDegreeCount);
  filer->writeInt32(f.curveSameDegreeCount);
  b(f.curveCheckMaxDeltaSameDegree);
  d(f.curveMaxDeltaSameDegree);
  b(f.spiralCheckMinLength);
  d(f.spiralMinLength);
  b(f.spiralCheckMaxLength);
  d(f.spiralMaxLength);
  b(f.spiralCheckSamplingStep);
  d(f.spiralSamplingStep);
  b(f.borderCheck);
  filer->writeHardPointerId(f.borderLayerId);
  filer->writeHardPointerId(f.profileTextStyle);
  d(f.profileSignOffset);
  d(f.profileSignSize);
  d(f.profileVerticalCurveLeftOffset);
  d(f.profileVerticalCurveRightOffset);
  d(f.profileGradeMinimumLeftOffset);
  d(f.profileGradeMinimumRightOffset);
  b(f.profileCheckGeometry);
  b(f.profileCheckGradeMinimum);
  d(f.profileGradeMinimum);
  b(f.profileCheckGrade);
  d(f.profileGradeIn);
  d(f.profileGradeOut);
  b(f.profileCheckGradeChange);
  d(f.profileGradeChangeCrest);
  d(f.profileGradeChangeSag);
  b(f.profileCheckRadius);
  d(f.profileRadiusCrest);
  d(f.profileRadiusSag);
  b(f.profileCheckLength);
  d(f.profileLength);
  b(f.spiralUseSpiralLengthArray);
  filer->writeInt32(m_spiralLengths.length());
  for (int i = 0; i < m_spiralLengths.length(); ++i) {
    d(m_spiralLengths[i].radius);
    d(m_spiralLengths[i].minLength);
    d(m_spiralLengths[i].maxLength);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbAlignmentErrorStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Nothing is rolled back: a record that fails part way keeps what was
  // read before the failure.
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // A newer record: its own fields are not read and keep their values.
  // A failed read goes on with the version as it was; only a newer one stops here.
  if (kxob::dwgInVersion(filer, kCurrentVersionNumber, version) == Zcad::eMakeMeProxy) return Zcad::eMakeMeProxy;
  Fields& f = m_fields;
  auto b = [&](int& v) { filer->readBoolean(&v); };
  auto d = [&](double& v) { filer->readDouble(&v); };
  auto id = [&](ZcDbObjectId& v) {
    ZcDbHardPointerId h;
    filer->readHardPointerId(&h);
    v = h;
  };
  if (version >= 1) {
    id(f.planTextStyle);
    d(f.planSignOffset);
    d(f.planSignSize);
    b(f.tangentCheckAngle);
    d(f.tangentMaxAngle);
    b(f.tangentCheckMinLength);
    d(f.tangentMinLengthSameDegree);
    d(f.tangentMinLengthDifferentDegree);
    b(f.tangentCheckMaxLength);
    d(f.tangentMaxLengthSameDegree);
    d(f.tangentMaxLengthDifferentDegree);
    b(f.curveCheckMinRadius);
    d(f.curveMinRadius);
    b(f.curveCheckMaxRadius);
    d(f.curveMaxRadius);
    b(f.curveCheckMinLength);
    d(f.curveMinLength);
    b(f.curveCheckMaxLength);
    d(f.curveMaxLength);
    b(f.curveCheckSameDegreeCount);
    std::int32_t count = f.curveSameDegreeCount;
    filer->readInt32(&count);
    f.curveSameDegreeCount = count;
    b(f.curveCheckMaxDeltaSameDegree);
    d(f.curveMaxDeltaSameDegree);
    b(f.spiralCheckMinLength);
    d(f.spiralMinLength);
    b(f.spiralCheckMaxLength);
    d(f.spiralMaxLength);
    b(f.spiralCheckSamplingStep);
    d(f.spiralSamplingStep);
    b(f.borderCheck);
    id(f.borderLayerId);
    id(f.profileTextStyle);
    d(f.profileSignOffset);
    d(f.profileSignSize);
    d(f.profileVerticalCurveLeftOffset);
    d(f.profileVerticalCurveRightOffset);
    d(f.profileGradeMinimumLeftOffset);
    d(f.profileGradeMinimumRightOffset);
    b(f.profileCheckGeometry);
    b(f.profileCheckGradeMinimum);
    d(f.profileGradeMinimum);
    b(f.profileCheckGrade);
    d(f.profileGradeIn);
    d(f.profileGradeOut);
    b(f.profileCheckGradeChange);
    d(f.profileGradeChangeCrest);
    d(f.profileGradeChangeSag);
    b(f.profileCheckRadius);
    d(f.profileRadiusCrest);
    d(f.profileRadiusSag);
    b(f.profileCheckLength);
    d(f.profileLength);
  }
  if (version >= 2) {
    b(f.spiralUseSpiralLengthArray);
    std::int32_t n = 0;
    filer->readInt32(&n);
    m_spiralLengths.removeAll();
    for (std::int32_t k = 0; k < n; ++k) {
      SpiralLength row;
      d(row.radius);
      d(row.minLength);
      d(row.maxLength);
      // Stops at the first row the filer cannot give: a damaged count would
      // otherwise append rows without end and exhaust memory.
      if (filer->filerStatus() != Zcad::eOk) break;
      m_spiralLengths.append(row);
    }
  }
  if (m_fields.borderLayerId.isNull()) {
    // Layer "0" of the style's own drawing: the working drawing's layer
    // would be a reference into another drawing (corrupt once saved) when
    // the style is read into a drawing that is not the working one.
    ZcDbDatabase* db = database() != nullptr ? database() : esWorkingDatabase();
    if (db != nullptr) m_fields.borderLayerId = db->layerZero();
  }
  return filer->filerStatus();
}

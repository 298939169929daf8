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
#include <db/StandardContents.h>
#include <toolkit/KxUtColor.h>

#include <cmath>

// Holds the settings by which violations along an alignment are found and shown: the display
// components, the limits with their on/off switches, and a table giving the shortest and longest
// spiral length for a radius. The constructor fills components and table from the constant arrays
// below, and the component accessors rely on the order of those arrays. Copying runs through
// operator=, which clone() and copyFrom() share, while the drawing record is written by
// dwgOutFields() and read back by dwgInFields() in the same field order. Length lookups sort the
// table first and then interpolate between its rows, so a row's position may change with a query.
ZCRX_DXF_DEFINE_MEMBERS(KxDbAlignmentErrorStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBALIGNMENTERRORSTYLE",
                        kxagClassAppText(L"Стиль отображения нарушений трассы"))

namespace {


// One display component as the constructor creates it; the table below holds one entry per
// component.
struct EsComponent {
  const wchar_t* name;
  int visible;
  const wchar_t* color;  // null: the display style's own colour
};
// The position in this table is the component's index: component(0) to component(6) and the
// accessors built on it depend on the order. A new entry belongs at the end, since an insertion
// would shift the meaning of those after it, also for lists already stored in records.
const EsComponent kEsComponents[] = {
    {L"План - Значок нарушения", 1, L"2"},
    {L"План - Символ нарушения", 1, L"250"},
    {L"Контурные ограничения", 0, nullptr},
    {L"Профиль - Значок нарушения", 0, L"1"},
    {L"Профиль - Символ нарушения", 0, L"5"},
    {L"Профиль - Зона минимального уклона", 0, nullptr},
    {L"Профиль - Зона вертикальной кривой", 0, nullptr},
};
// The hatch components are numbered separately from the table above: 0 goes with display component
// 5 and 1 with display component 6.
const wchar_t* const kEsHatchNames[] = {L" Профиль - Зона минимального уклона", L" Профиль - Зона вертикальной кривой"};
// Columns are radius, minimum length and maximum length. The rows stand in descending radius,
// whereas interpolation needs them ascending; the sort in getSpiralLength() turns them round at
// the first lookup.
const double kEsDefaultRows[][3] = {
    {4000, 20, 20}, {3000, 20, 20}, {2500, 20, 20}, {2000, 20, 20}, {1800, 20, 20}, {1500, 20, 20},
    {1200, 20, 20}, {1000, 30, 40}, {800, 30, 40},  {700, 30, 40},  {600, 30, 60},  {500, 30, 60},
    {400, 60, 100}, {350, 80, 120}, {300, 80, 160}, {250, 80, 160}};

ZcDbDatabase* esWorkingDatabase() { return zcdbHostApplicationServices()->workingDatabase(); }

// The ordinate of the piecewise-linear graph through (radius, value) of the
// rows (ascending radius) at a radius: the first row of that radius, else
// the segment around it, else with `extrapolate` the first or last segment
// extended; no value where no segment reaches the radius.
double esGraphValue(const ZcArray<KxDbAlignmentErrorStyle::SpiralLength>& rows, double radius, bool maximum,
                    bool extrapolate) {
  // Selects the column once, so the search and the interpolation below serve both limits.
  auto value = [&](int k) { return maximum ? rows[k].maxLength : rows[k].minLength; };
  const int n = rows.length();
  // Exact hits are settled first because the segment search uses strict comparisons and would miss
  // a radius that lies on a row. Of several rows with the same radius the first one answers.
  for (int k = 0; k < n; ++k)
    if (rows[k].radius == radius) return value(k);
  // Index of the left row of the segment used; -1 while none is found.
  int a = -1;
  for (int k = 0; k + 1 < n; ++k)
    if (rows[k].radius < radius && radius < rows[k + 1].radius) {
      a = k;
      break;
    }
  // Past the exact match and the segment search, a radius in an ascending table can only lie
  // outside it, so comparing with the first row is enough to choose the end. With the 16 default
  // rows, 200 uses rows 0 and 1 (250 and 300) and gives 80 and 160, while 5000 uses rows 14 and 15
  // (3000 and 4000) and gives 20 for both limits.
  if (a < 0 && extrapolate && n >= 2) a = radius < rows[0].radius ? 0 : n - 2;
  // Reached for a radius outside the table without extrapolation, and for a table of fewer than
  // two rows that has no exact match.
  if (a < 0) return KxAg::kNoValue;
  const double r0 = rows[a].radius, r1 = rows[a + 1].radius, v0 = value(a), v1 = value(a + 1);
  // Prevents a division by zero when the extended end segment joins two rows of equal radius, as
  // with 3000, 4000, 4000 and a radius of 5000. The negated form also turns away radii that are
  // not numbers.
  if (!(r1 > r0)) return KxAg::kNoValue;
  // For radius 450 in the default table the segment runs from 400 to 500, so the minimum is 60 +
  // (30 - 60) * 50 / 100 = 45 and the maximum is 100 + (60 - 100) * 50 / 100 = 80.
  return v0 + (v1 - v0) * (radius - r0) / (r1 - r0);
}

}  // namespace

// Builds a complete style with its default components and table, so that a style which is never
// read from a record is still usable.
KxDbAlignmentErrorStyle::KxDbAlignmentErrorStyle() {
  // Appending in table order is what gives each component the index its accessor asks for.
  for (const EsComponent& c : kEsComponents) {
    auto* display = new KxRsDisplayStyle(CString(c.name), this, c.visible, 0);
    // Components without a colour string keep the colour their own constructor gave them.
    if (c.color != nullptr) display->setColor(kxedStringToColor(CString(c.color)));
    m_arrDisplayStyles2d.append(display);
  }
  for (const wchar_t* name : kEsHatchNames)
    m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(name), this));
  // With no working drawing (every drawing closed, or a program building
  // styles outside any drawing) the ids stay null: taking them from the
  // missing drawing would dereference null and stop the host.
  if (ZcDbDatabase* db = esWorkingDatabase()) {
    // Both texts start with the drawing's current text style, and the border layer starts as layer
    // "0".
    m_planTextStyle = db->textstyle();
    m_profileTextStyle = db->textstyle();
    m_borderLayerId = db->layerZero();
  }
  m_spiralLengthArray.setGrowLength(8);
  // The rows go in as listed, largest radius first, so before the first lookup index 0 is radius
  // 4000.
  for (const auto& row : kEsDefaultRows) m_spiralLengthArray.append({row[0], row[1], row[2]});
}

// The base is default-constructed and everything else arrives through the assignment. The default
// components and table rows of the other constructor are not created here, which avoids making
// them only to have them replaced.
KxDbAlignmentErrorStyle::KxDbAlignmentErrorStyle(const KxDbAlignmentErrorStyle& other) : KxDbObjectStyle() {
  m_spiralLengthArray.removeAll();
  *this = other;
}

// Copies the base part first and then this class's fields one by one. A field added to the class
// must be added here too, otherwise clone() and copyFrom() would lose it without any error. The
// component lists are not among the fields below; they are left to the base assignment.
KxDbAlignmentErrorStyle& KxDbAlignmentErrorStyle::operator=(const KxDbAlignmentErrorStyle& other) {
  // Must come before the first change: the call demands that the object is open for write and lets
  // the database record its earlier state for undo.
  assertWriteEnabled();
  KxDbObjectStyle::operator=(other);
  // Only the id is copied, so both styles then refer to the same text style record; the same holds
  // for the other ids below.
  m_planTextStyle = other.m_planTextStyle;
  m_planSignOffset = other.m_planSignOffset;
  m_planSignSize = other.m_planSignSize;
  m_tangentCheckAngle = other.m_tangentCheckAngle;
  m_tangentMaxAngle = other.m_tangentMaxAngle;
  m_tangentCheckMinLength = other.m_tangentCheckMinLength;
  m_tangentMinLengthSameDegree = other.m_tangentMinLengthSameDegree;
  m_tangentMinLengthDifferentDegree = other.m_tangentMinLengthDifferentDegree;
  m_tangentCheckMaxLength = other.m_tangentCheckMaxLength;
  m_tangentMaxLengthSameDegree = other.m_tangentMaxLengthSameDegree;
  m_tangentMaxLengthDifferentDegree = other.m_tangentMaxLengthDifferentDegree;
  m_curveCheckMinRadius = other.m_curveCheckMinRadius;
  m_curveMinRadius = other.m_curveMinRadius;
  m_curveCheckMaxRadius = other.m_curveCheckMaxRadius;
  m_curveMaxRadius = other.m_curveMaxRadius;
  m_curveCheckMinLength = other.m_curveCheckMinLength;
  m_curveMinLength = other.m_curveMinLength;
  m_curveCheckMaxLength = other.m_curveCheckMaxLength;
  m_curveMaxLength = other.m_curveMaxLength;
  m_curveCheckSameDegreeCount = other.m_curveCheckSameDegreeCount;
  m_curveSameDegreeCount = other.m_curveSameDegreeCount;
  m_curveCheckMaxDeltaSameDegree = other.m_curveCheckMaxDeltaSameDegree;
  m_curveMaxDeltaSameDegree = other.m_curveMaxDeltaSameDegree;
  m_spiralCheckMinLength = other.m_spiralCheckMinLength;
  m_spiralMinLength = other.m_spiralMinLength;
  m_spiralCheckMaxLength = other.m_spiralCheckMaxLength;
  m_spiralMaxLength = other.m_spiralMaxLength;
  m_spiralCheckSamplingStep = other.m_spiralCheckSamplingStep;
  m_spiralSamplingStep = other.m_spiralSamplingStep;
  m_spiralUseSpiralLengthArray = other.m_spiralUseSpiralLengthArray;
  // Rows are copied in their present order, sorted or not; the next lookup on the copy sorts them
  // for itself.
  m_spiralLengthArray = other.m_spiralLengthArray;
  m_borderCheck = other.m_borderCheck;
  m_borderLayerId = other.m_borderLayerId;
  m_profileTextStyle = other.m_profileTextStyle;
  m_profileSignOffset = other.m_profileSignOffset;
  m_profileSignSize = other.m_profileSignSize;
  m_profileVerticalCurveLeftOffset = other.m_profileVerticalCurveLeftOffset;
  m_profileVerticalCurveRightOffset = other.m_profileVerticalCurveRightOffset;
  m_profileGradeMinimumLeftOffset = other.m_profileGradeMinimumLeftOffset;
  m_profileGradeMinimumRightOffset = other.m_profileGradeMinimumRightOffset;
  m_profileCheckGeometry = other.m_profileCheckGeometry;
  m_profileCheckGradeMinimum = other.m_profileCheckGradeMinimum;
  m_profileGradeMinimum = other.m_profileGradeMinimum;
  m_profileCheckGrade = other.m_profileCheckGrade;
  m_profileGradeIn = other.m_profileGradeIn;
  m_profileGradeOut = other.m_profileGradeOut;
  m_profileCheckGradeChange = other.m_profileCheckGradeChange;
  m_profileGradeChangeCrest = other.m_profileGradeChangeCrest;
  m_profileGradeChangeSag = other.m_profileGradeChangeSag;
  m_profileCheckRadius = other.m_profileCheckRadius;
  m_profileRadiusCrest = other.m_profileRadiusCrest;
  m_profileRadiusSag = other.m_profileRadiusSag;
  m_profileCheckLength = other.m_profileCheckLength;
  m_profileLength = other.m_profileLength;
  return *this;
}

KxDbAlignmentErrorStyle::~KxDbAlignmentErrorStyle() = default;

// Gives a new heap object that belongs to no drawing yet; the caller takes it over.
ZcRxObject* KxDbAlignmentErrorStyle::clone() const {
  assertReadEnabled();
  return new KxDbAlignmentErrorStyle(*this);
}

Zcad::ErrorStatus KxDbAlignmentErrorStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // The cast gives null for a null source as well as for an object of another class, so both end
  // in the same error status and leave the fields unchanged. A class derived from this one is
  // accepted.
  const KxDbAlignmentErrorStyle* style = KxDbAlignmentErrorStyle::cast(other);
  // Another class is refused: assigning from it would read memory that is
  // not an error style.
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

// Each line ties a getter and a setter to one field. The switches are plain ints but are filed as
// booleans, so any non-zero value set here comes back from a record as a boolean;
// curveSameDegreeCount is a number and is filed as a 32-bit integer. The spiral length table has
// no accessor in this list.
KXOB_REF_ACCESSORS(KxDbAlignmentErrorStyle, ZcDbObjectId, planTextStyle, setPlanTextStyle, m_planTextStyle)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, planSignOffset, setPlanSignOffset, m_planSignOffset)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, planSignSize, setPlanSignSize, m_planSignSize)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, tangentCheckAngle, setTangentCheckAngle, m_tangentCheckAngle)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, tangentMaxAngle, setTangentMaxAngle, m_tangentMaxAngle)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, tangentCheckMinLength, setTangentCheckMinLength, m_tangentCheckMinLength)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, tangentMinLengthSameDegree, setTangentMinLengthSameDegree, m_tangentMinLengthSameDegree)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, tangentMinLengthDifferentDegree, setTangentMinLengthDifferentDegree, m_tangentMinLengthDifferentDegree)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, tangentCheckMaxLength, setTangentCheckMaxLength, m_tangentCheckMaxLength)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, tangentMaxLengthSameDegree, setTangentMaxLengthSameDegree, m_tangentMaxLengthSameDegree)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, tangentMaxLengthDifferentDegree, setTangentMaxLengthDifferentDegree, m_tangentMaxLengthDifferentDegree)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, curveCheckMinRadius, setCurveCheckMinRadius, m_curveCheckMinRadius)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, curveMinRadius, setCurveMinRadius, m_curveMinRadius)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, curveCheckMaxRadius, setCurveCheckMaxRadius, m_curveCheckMaxRadius)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, curveMaxRadius, setCurveMaxRadius, m_curveMaxRadius)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, curveCheckMinLength, setCurveCheckMinLength, m_curveCheckMinLength)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, curveMinLength, setCurveMinLength, m_curveMinLength)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, curveCheckMaxLength, setCurveCheckMaxLength, m_curveCheckMaxLength)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, curveMaxLength, setCurveMaxLength, m_curveMaxLength)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, curveCheckSameDegreeCount, setCurveCheckSameDegreeCount, m_curveCheckSameDegreeCount)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, curveSameDegreeCount, setCurveSameDegreeCount, m_curveSameDegreeCount)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, curveCheckMaxDeltaSameDegree, setCurveCheckMaxDeltaSameDegree, m_curveCheckMaxDeltaSameDegree)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, curveMaxDeltaSameDegree, setCurveMaxDeltaSameDegree, m_curveMaxDeltaSameDegree)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, spiralCheckMinLength, setSpiralCheckMinLength, m_spiralCheckMinLength)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, spiralMinLength, setSpiralMinLength, m_spiralMinLength)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, spiralCheckMaxLength, setSpiralCheckMaxLength, m_spiralCheckMaxLength)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, spiralMaxLength, setSpiralMaxLength, m_spiralMaxLength)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, spiralCheckSamplingStep, setSpiralCheckSamplingStep, m_spiralCheckSamplingStep)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, spiralSamplingStep, setSpiralSamplingStep, m_spiralSamplingStep)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, spiralUseSpiralLengthArray, setSpiralUseSpiralLengthArray, m_spiralUseSpiralLengthArray)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, borderCheck, setBorderCheck, m_borderCheck)
KXOB_REF_ACCESSORS(KxDbAlignmentErrorStyle, ZcDbObjectId, borderLayerId, setBorderLayerId, m_borderLayerId)
KXOB_REF_ACCESSORS(KxDbAlignmentErrorStyle, ZcDbObjectId, profileTextStyle, setProfileTextStyle, m_profileTextStyle)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileSignOffset, setProfileSignOffset, m_profileSignOffset)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileSignSize, setProfileSignSize, m_profileSignSize)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileVerticalCurveLeftOffset, setProfileVerticalCurveLeftOffset, m_profileVerticalCurveLeftOffset)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileVerticalCurveRightOffset, setProfileVerticalCurveRightOffset, m_profileVerticalCurveRightOffset)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileGradeMinimumLeftOffset, setProfileGradeMinimumLeftOffset, m_profileGradeMinimumLeftOffset)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileGradeMinimumRightOffset, setProfileGradeMinimumRightOffset, m_profileGradeMinimumRightOffset)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, profileCheckGeometry, setProfileCheckGeometry, m_profileCheckGeometry)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, profileCheckGradeMinimum, setProfileCheckGradeMinimum, m_profileCheckGradeMinimum)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileGradeMinimum, setProfileGradeMinimum, m_profileGradeMinimum)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, profileCheckGrade, setProfileCheckGrade, m_profileCheckGrade)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileGradeIn, setProfileGradeIn, m_profileGradeIn)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileGradeOut, setProfileGradeOut, m_profileGradeOut)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, profileCheckGradeChange, setProfileCheckGradeChange, m_profileCheckGradeChange)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileGradeChangeCrest, setProfileGradeChangeCrest, m_profileGradeChangeCrest)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileGradeChangeSag, setProfileGradeChangeSag, m_profileGradeChangeSag)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, profileCheckRadius, setProfileCheckRadius, m_profileCheckRadius)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileRadiusCrest, setProfileRadiusCrest, m_profileRadiusCrest)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileRadiusSag, setProfileRadiusSag, m_profileRadiusSag)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, int, profileCheckLength, setProfileCheckLength, m_profileCheckLength)
KXOB_ACCESSORS(KxDbAlignmentErrorStyle, double, profileLength, setProfileLength, m_profileLength)

// The component lists are those of the record read (the object style's
// reader takes any stored count), so a record from a file may hold fewer
// components than the constructor makes: a missing component answers null
// instead of reading past the list (a stale or freed pointer).
KxRsDisplayStyle* KxDbAlignmentErrorStyle::component(int index) const {
  // The index must not be negative; the callers below pass the constants 0 to 6. With a record
  // that held five components, component(4) gives the last one and component(5) gives null, so
  // users of these accessors have to test the result.
  assertReadEnabled();
  return index < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[index] : nullptr;
}
// These constants repeat the order of kEsComponents and must change together with it; nothing
// checks that the two agree.
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayPlanSign() const { return component(0); }
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayPlanSymbol() const { return component(1); }
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayBorderSign() const { return component(2); }
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayProfileSign() const { return component(3); }
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayProfileSymbol() const { return component(4); }
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayProfileRegionGrade() const { return component(5); }
KxRsDisplayStyle* KxDbAlignmentErrorStyle::displayProfileRegionCurve() const { return component(6); }
// A read record may hold fewer hatch components too: null, as above.
KxRsDisplayHatchStyle* KxDbAlignmentErrorStyle::displayHatchProfileRegionGrade() const {
  assertReadEnabled();
  // Index 0 of the hatch list fills the same zone as display component 5.
  return m_arrDisplayHatchStyles2d.length() > 0 ? m_arrDisplayHatchStyles2d[0] : nullptr;
}
KxRsDisplayHatchStyle* KxDbAlignmentErrorStyle::displayHatchProfileRegionCurve() const {
  assertReadEnabled();
  // The length is tested against 1, not 0: a record with a single hatch component still answers
  // for the grade zone but gives null here.
  return m_arrDisplayHatchStyles2d.length() > 1 ? m_arrDisplayHatchStyles2d[1] : nullptr;
}

// --- spiral length table ---

void KxDbAlignmentErrorStyle::sortSpiralLengthArray() {
  // An exchange sort, ascending by radius, which is the order esGraphValue() requires. It runs at
  // every lookup, but a table already in order is only compared and not changed. Rows of equal
  // radius may trade places: radii 2a, 2b, 1 become 1, 2b, 2a, which alters the row an exact match
  // finds first.
  const int n = m_spiralLengthArray.length();
  for (int i = 0; i + 1 < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (m_spiralLengthArray[i].radius > m_spiralLengthArray[j].radius) {
        // The whole row moves, so both lengths stay with their radius.
        const SpiralLength t = m_spiralLengthArray[i];
        m_spiralLengthArray[i] = m_spiralLengthArray[j];
        m_spiralLengthArray[j] = t;
      }
}

// Compares without tolerance, so a radius that was computed rather than taken from the table may
// miss its row. The index holds only until the next sort, and getSpiralLength() sorts too: in a
// new style radius 4000 is at 0, after the first lookup at 15.
int KxDbAlignmentErrorStyle::findRadius(double radius) const {
  for (int i = 0; i < m_spiralLengthArray.length(); ++i)
    if (m_spiralLengthArray[i].radius == radius) return i;
  return -1;
}

// Not const, because it sorts the table in place. Either both limits come from the same radius or
// both are left at the no-value mark.
void KxDbAlignmentErrorStyle::getSpiralLength(double radius, double& minLength, double& maxLength, int extrapolate) {
  // Set before anything else so that the early returns below need not touch the results.
  minLength = maxLength = KxAg::kNoValue;
  // The range test below reads the first and the last row, so an empty table must leave here.
  if (m_spiralLengthArray.isEmpty()) return;
  sortSpiralLengthArray();
  const int n = m_spiralLengthArray.length();
  // The ends belong to the range: 250 and 4000 still answer in the default table, through the
  // exact match. A table with a single row answers for that one radius.
  if (!extrapolate && (radius < m_spiralLengthArray[0].radius || radius > m_spiralLengthArray[n - 1].radius)) return;
  minLength = esGraphValue(m_spiralLengthArray, radius, false, extrapolate != 0);
  maxLength = esGraphValue(m_spiralLengthArray, radius, true, extrapolate != 0);
}

// Finds the lengths allowed at both radii at once by intersecting the two ranges: the larger
// minimum and the smaller maximum.
void KxDbAlignmentErrorStyle::getSpiralLength(double radius1, double radius2, double& minLength, double& maxLength,
                                              int extrapolate) {
  double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
  getSpiralLength(radius1, min1, max1, extrapolate);
  getSpiralLength(radius2, min2, max2, extrapolate);
  // With the default table, radii 400 and 500 allow 60 to 100 and 30 to 60, which leaves exactly
  // 60.
  minLength = std::max(min1, min2);
  maxLength = std::min(max1, max2);
  // The ranges do not meet: radii 300 and 1000 allow 80 to 160 and 30 to 40, giving a minimum of
  // 80 above a maximum of 40. Equal limits pass, as they still allow one length.
  if (maxLength < minLength) minLength = maxLength = KxAg::kNoValue;
}

// --- filing ---

Zcad::ErrorStatus KxDbAlignmentErrorStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The record carries no field names, so the sequence of writes is the format: dwgInFields() must
  // read the same types in the same order, and a change on one side needs the same change on the
  // other.
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // Stands between the base part and the fields so that the reader knows which blocks follow
  // before it reads any of them.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // Reduces a switch to 0 or 1.
  auto b = [&](int v) { filer->writeBoolean(v != 0 ? 1 : 0); };
  auto d = [&](double v) { filer->writeDouble(v); };
  // A hard pointer refers to the text style without owning it and keeps it from being purged while
  // this style uses it.
  filer->writeHardPointerId(m_planTextStyle);
  d(m_planSignOffset);
  d(m_planSignSize);
  b(m_tangentCheckAngle);
  d(m_tangentMaxAngle);
  b(m_tangentCheckMinLength);
  d(m_tangentMinLengthSameDegree);
  d(m_tangentMinLengthDifferentDegree);
  b(m_tangentCheckMaxLength);
  d(m_tangentMaxLengthSameDegree);
  d(m_tangentMaxLengthDifferentDegree);
  b(m_curveCheckMinRadius);
  d(m_curveMinRadius);
  b(m_curveCheckMaxRadius);
  d(m_curveMaxRadius);
  b(m_curveCheckMinLength);
  d(m_curveMinLength);
  b(m_curveCheckMaxLength);
  d(m_curveMaxLength);
  b(m_curveCheckSameDegreeCount);
  // A count, so it is written as an integer and not through the boolean helper beside it.
  filer->writeInt32(m_curveSameDegreeCount);
  b(m_curveCheckMaxDeltaSameDegree);
  d(m_curveMaxDeltaSameDegree);
  b(m_spiralCheckMinLength);
  d(m_spiralMinLength);
  b(m_spiralCheckMaxLength);
  d(m_spiralMaxLength);
  b(m_spiralCheckSamplingStep);
  d(m_spiralSamplingStep);
  b(m_borderCheck);
  filer->writeHardPointerId(m_borderLayerId);
  filer->writeHardPointerId(m_profileTextStyle);
  d(m_profileSignOffset);
  d(m_profileSignSize);
  d(m_profileVerticalCurveLeftOffset);
  d(m_profileVerticalCurveRightOffset);
  d(m_profileGradeMinimumLeftOffset);
  d(m_profileGradeMinimumRightOffset);
  b(m_profileCheckGeometry);
  b(m_profileCheckGradeMinimum);
  d(m_profileGradeMinimum);
  b(m_profileCheckGrade);
  d(m_profileGradeIn);
  d(m_profileGradeOut);
  b(m_profileCheckGradeChange);
  d(m_profileGradeChangeCrest);
  d(m_profileGradeChangeSag);
  b(m_profileCheckRadius);
  d(m_profileRadiusCrest);
  d(m_profileRadiusSag);
  b(m_profileCheckLength);
  d(m_profileLength);
  // From here on the fields belong to version 2 of the record. They follow all version 1 fields,
  // which lets the reader skip them for an older record; later additions have to follow the table
  // in the same way, under a higher version number.
  b(m_spiralUseSpiralLengthArray);
  // The count goes ahead of the rows because the reader has no other way to find their end.
  filer->writeInt32(m_spiralLengthArray.length());
  for (int i = 0; i < m_spiralLengthArray.length(); ++i) {
    d(m_spiralLengthArray[i].radius);
    d(m_spiralLengthArray[i].minLength);
    d(m_spiralLengthArray[i].maxLength);
  }
  // The single writes above are not checked one by one; a failure among them is reported through
  // the filer's status here.
  return filer->filerStatus();
}

// Reads the base part, then the version, then the blocks that version contains, directly into the
// members. Fields of a block that the record lacks keep the values they had before the call.
Zcad::ErrorStatus KxDbAlignmentErrorStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Nothing is rolled back: a record that fails part way keeps what was
  // read before the failure.
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  // With the version left at zero neither block below is read, and only the border layer fallback
  // still applies.
  std::uint32_t version = 0;
  // A newer record: its own fields are not read and keep their values.
  // A failed read goes on with the version as it was; only a newer one stops here.
  if (kxob::dwgInVersion(filer, kCurrentVersionNumber, version) == Zcad::eMakeMeProxy) return Zcad::eMakeMeProxy;
  auto b = [&](int& v) { filer->readBoolean(&v); };
  auto d = [&](double& v) { filer->readDouble(&v); };
  // Reads through a local of the hard pointer type, matching how the id was written, and then
  // stores it in the plain id member.
  auto id = [&](ZcDbObjectId& v) {
    ZcDbHardPointerId h;
    filer->readHardPointerId(&h);
    v = h;
  };
  // The version 1 fields, in the order dwgOutFields() writes them. The switch for the spiral
  // length table is not among them, although it belongs with the spiral limits: it came with
  // version 2 and is read below.
  if (version >= 1) {
    id(m_planTextStyle);
    d(m_planSignOffset);
    d(m_planSignSize);
    b(m_tangentCheckAngle);
    d(m_tangentMaxAngle);
    b(m_tangentCheckMinLength);
    d(m_tangentMinLengthSameDegree);
    d(m_tangentMinLengthDifferentDegree);
    b(m_tangentCheckMaxLength);
    d(m_tangentMaxLengthSameDegree);
    d(m_tangentMaxLengthDifferentDegree);
    b(m_curveCheckMinRadius);
    d(m_curveMinRadius);
    b(m_curveCheckMaxRadius);
    d(m_curveMaxRadius);
    b(m_curveCheckMinLength);
    d(m_curveMinLength);
    b(m_curveCheckMaxLength);
    d(m_curveMaxLength);
    b(m_curveCheckSameDegreeCount);
    // The filer fills a 32-bit integer, so the value passes through a local; starting it from the
    // member keeps the present count if the read stores nothing.
    std::int32_t count = m_curveSameDegreeCount;
    filer->readInt32(&count);
    m_curveSameDegreeCount = count;
    b(m_curveCheckMaxDeltaSameDegree);
    d(m_curveMaxDeltaSameDegree);
    b(m_spiralCheckMinLength);
    d(m_spiralMinLength);
    b(m_spiralCheckMaxLength);
    d(m_spiralMaxLength);
    b(m_spiralCheckSamplingStep);
    d(m_spiralSamplingStep);
    b(m_borderCheck);
    id(m_borderLayerId);
    id(m_profileTextStyle);
    d(m_profileSignOffset);
    d(m_profileSignSize);
    d(m_profileVerticalCurveLeftOffset);
    d(m_profileVerticalCurveRightOffset);
    d(m_profileGradeMinimumLeftOffset);
    d(m_profileGradeMinimumRightOffset);
    b(m_profileCheckGeometry);
    b(m_profileCheckGradeMinimum);
    d(m_profileGradeMinimum);
    b(m_profileCheckGrade);
    d(m_profileGradeIn);
    d(m_profileGradeOut);
    b(m_profileCheckGradeChange);
    d(m_profileGradeChangeCrest);
    d(m_profileGradeChangeSag);
    b(m_profileCheckRadius);
    d(m_profileRadiusCrest);
    d(m_profileRadiusSag);
    b(m_profileCheckLength);
    d(m_profileLength);
  }
  // A version 1 record has no table, so the style keeps its current rows and switch; for a newly
  // constructed style those are the default rows.
  if (version >= 2) {
    b(m_spiralUseSpiralLengthArray);
    // Zero stands if the count cannot be read, so the loop adds no rows; a negative count adds
    // none either.
    std::int32_t n = 0;
    filer->readInt32(&n);
    // Without this the rows read would be appended behind those already present, such as the 16
    // defaults.
    m_spiralLengthArray.removeAll();
    for (std::int32_t k = 0; k < n; ++k) {
      SpiralLength row;
      d(row.radius);
      d(row.minLength);
      d(row.maxLength);
      // Stops at the first row the filer cannot give: a damaged count would
      // otherwise append rows without end and exhaust memory.
      if (filer->filerStatus() != Zcad::eOk) break;
      // Appended only after all three numbers were read, so a row cut off half way is dropped: a
      // count of 5 with data for two and a half rows leaves two. The rows keep their stored order
      // until a lookup sorts them.
      m_spiralLengthArray.append(row);
    }
  }
  // Tested for each version that gets this far, since the id may be null because the record held a
  // null one, or because none was read and the constructor had found no working drawing.
  if (m_borderLayerId.isNull()) {
    // Layer "0" of the style's own drawing: the working drawing's layer
    // would be a reference into another drawing (corrupt once saved) when
    // the style is read into a drawing that is not the working one.
    // The drawing-level lookup gives the null id when there is no drawing
    // (a style outside any drawing read while none is working).
    m_borderLayerId = kxp::LayerZeroId(database() != nullptr ? database() : esWorkingDatabase());
  }
  // Reports a read failure from any of the blocks, none of which returns on its own; the values
  // read up to then stay in the object.
  return filer->filerStatus();
}

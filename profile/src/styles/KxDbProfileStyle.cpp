// The profile style: components, settings, copying and filing.
#include "KxDbProfileStyle.h"

#include "KxPfClassText.h"

#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>
#include <ap/DocManager.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/SymbolTable.h>
#include <db/TextStyleTable.h>

// Keeps the display, grip, snap and work-text settings of a profile, with parallel lists of
// display components for 2D and 3D views. The constructor fills the lists from a fixed table, and
// component() and hatchComponent() find an entry by its position, so the table, the index
// constants and upgradeComponents have to agree on the order. The copy constructor, clone and
// copyFrom end in operator=. Filing runs base class first, then a version number, then the fields
// in a fixed order; reading extends shorter component lists before it looks at the version.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBPROFILESTYLE",
                        kxpfClassAppText(L"Стиль профиля"))

namespace {

// One row describes the same component in both lists. The names are kept apart because they can
// differ, as in the second row, and the two flags set the initial visibility per list.
struct PfStyleComponent {
  const wchar_t* name2d;
  const wchar_t* name3d;
  int visible2d;
  int visible3d;
};

// A row's position is the index that component() uses, so a new row cannot simply go in the
// middle: stored lists are matched by position as well. upgradeComponents has to reach this same
// order, with the parabola at 2, the 3D polyline at 7, the solid line at 8 and the four design
// components at 9 to 12.
const PfStyleComponent kPfStyleComponents[KxDbProfileStyle::kComponentCount] = {
    {L"Прямая", L"Прямая", 1, 0},
    {L"Круговая кривая", L"Вертикальная кривая", 1, 0},
    {L"Параболическая кривая", L"Параболическая кривая", 1, 1},
    {L"Стрелка направления", L"Стрелка направления", 1, 0},
    {L"Продолжение прямых", L"Продолжение прямых", 1, 0},
    {L"Точка закрепления кривой", L"Точка закрепления кривой", 0, 0},
    {L"Точка перелома профиля", L"Точка перелома профиля", 0, 0},
    {L"3Д полилиния", L"3Д полилиния", 0, 0},
    {L"Цельная линия профиля", L"Цельная линия профиля", 0, 0},
    {L"Проектирование - Отметки насыпи", L"Проектирование - Отметки насыпи", 0, 0},
    {L"Проектирование - Отметки выемки", L"Проектирование - Отметки выемки", 0, 0},
    {L"Проектирование - Площадь насыпи", L"Проектирование - Площадь насыпи", 0, 0},
    {L"Проектирование - Площадь выемки", L"Проектирование - Площадь выемки", 0, 0},
};

// Used for the 2D and the 3D hatch lists alike, by the constructor and by upgradeComponents. The
// order has to agree with kHatchAreaFill and kHatchAreaCut, since hatchComponent looks up by
// position.
const wchar_t* const kPfStyleHatchNames[KxDbProfileStyle::kHatchCount] = {L"Площадь насыпи", L"Площадь выемки"};

// The drawing's standard text style, the record named "Standard" of its
// text style table (the current text style may be another one); null when
// the drawing has none.
ZcDbObjectId PfStandardTextStyle(ZcDbDatabase* db) {
  ZcDbObjectId id;
  ZcDbTextStyleTable* table = nullptr;
  // A failed open leaves nothing to close, so this return can skip the close() below.
  if (db->getTextStyleTable(table, ZcDb::kForRead) != Zcad::eOk) return id;
  table->getAt(L"Standard", id);
  // The table was opened by pointer and stays open until closed; leaving without this call would
  // get in the way of a later open for write.
  table->close();
  return id;
}

}  // namespace

// Builds a complete style without needing a drawing: the four lists come from the tables above,
// and each entry is given this style. The text style and the elevation format are filled in only
// when a working database can be found; otherwise they keep their initial values.
KxDbProfileStyle::KxDbProfileStyle() {
  for (const PfStyleComponent& k : kPfStyleComponents)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(k.name2d), this, k.visible2d, 0));
  for (const wchar_t* name : kPfStyleHatchNames)
    m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(name), this));
  for (const PfStyleComponent& k : kPfStyleComponents)
    m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(k.name3d), this, k.visible3d, 0));
  for (const wchar_t* name : kPfStyleHatchNames)
    m_arrDisplayHatchStyles3d.append(new KxRsDisplayHatchStyle(CString(name), this));
  // The style under construction belongs to no database yet, so the working database of the host
  // supplies the defaults. Both the services object and the database may be null.
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  if (db != nullptr) m_workTextStyle = PfStandardTextStyle(db);
  // The drawing's elevation format, when a drawing is current.
  if (db != nullptr && zcDocManager != nullptr && zcDocManager->curDocument() != nullptr) {
    // The settings value can be null even with a current document; the format then stays as
    // initialised.
    if (KxStValue* elevation = kxstSettingsValue(KxSt::kValueElevation, db, nullptr); elevation != nullptr)
      m_workTextFormat = elevation->formatString();
  }
}

// Starts from the default base constructor and not from the default constructor of this class, so
// the component table is not applied and no text style is looked up. The lists of the copy are
// therefore left to the base class assignment inside operator=.
KxDbProfileStyle::KxDbProfileStyle(const KxDbProfileStyle& other) : KxDbObjectStyle() { *this = other; }

// The single place where fields are copied. A new field has to be added here as well as in
// dwgOutFields and dwgInFields; if it is forgotten here, clone and copyFrom leave it out without
// any error.
KxDbProfileStyle& KxDbProfileStyle::operator=(const KxDbProfileStyle& other) {
  assertWriteEnabled();
  // The write check above has already run, so even assigning a style to itself requires it to be
  // open for write.
  if (this == &other) return *this;
  // Component lists are not mentioned below; this call is what has to carry them over.
  KxDbObjectStyle::operator=(other);
  m_gripPVI = other.m_gripPVI;
  m_gripTangentMid = other.m_gripTangentMid;
  m_gripCurveMid = other.m_gripCurveMid;
  m_gripCurveStartEnd = other.m_gripCurveStartEnd;
  m_gripCurveThrough = other.m_gripCurveThrough;
  m_curveFixingType = other.m_curveFixingType;
  m_curveSegmentCount = other.m_curveSegmentCount;
  m_curveSegmentStep = other.m_curveSegmentStep;
  m_tangentSegmentCount = other.m_tangentSegmentCount;
  m_chain3dStep = other.m_chain3dStep;
  m_showDimRadius = other.m_showDimRadius;
  m_showDimGrade = other.m_showDimGrade;
  m_useSnapRadius = other.m_useSnapRadius;
  m_snapRadius = other.m_snapRadius;
  m_useSnapGrade = other.m_useSnapGrade;
  m_snapGrade = other.m_snapGrade;
  m_useSnapStation = other.m_useSnapStation;
  m_snapStation = other.m_snapStation;
  m_useSnapElevation = other.m_useSnapElevation;
  m_snapElevation = other.m_snapElevation;
  // The id is copied unchanged, so both styles refer to the same text style record.
  m_workTextStyle = other.m_workTextStyle;
  m_workTextHeight = other.m_workTextHeight;
  m_workTextOffset = other.m_workTextOffset;
  m_workTextFormat = other.m_workTextFormat;
  m_workPointStart = other.m_workPointStart;
  m_workPointEnd = other.m_workPointEnd;
  m_workPointKilometre = other.m_workPointKilometre;
  m_workPointStationMajor = other.m_workPointStationMajor;
  m_workPointStationMinor = other.m_workPointStationMinor;
  m_workPointPVIProfile1 = other.m_workPointPVIProfile1;
  m_workPointPVIProfile2 = other.m_workPointPVIProfile2;
  m_workPointVGProfile1 = other.m_workPointVGProfile1;
  m_workPointVGProfile2 = other.m_workPointVGProfile2;
  m_workPointIntersect = other.m_workPointIntersect;
  m_workPointExtremumProfile1 = other.m_workPointExtremumProfile1;
  m_workPointExtremumProfile2 = other.m_workPointExtremumProfile2;
  m_workPointStationData = other.m_workPointStationData;
  m_workPointStationMinorStep = other.m_workPointStationMinorStep;
  return *this;
}

KxDbProfileStyle::~KxDbProfileStyle() = default;

// Returns a new heap object that the caller has to take over; its contents come through the copy
// constructor and operator=.
ZcRxObject* KxDbProfileStyle::clone() const { return new KxDbProfileStyle(*this); }

Zcad::ErrorStatus KxDbProfileStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // cast also accepts an object of a class derived from this one; only the part known to
  // KxDbProfileStyle is then copied.
  const KxDbProfileStyle* style = KxDbProfileStyle::cast(other);
  // Another kind of object (or none) cannot be read as a profile style: it is
  // refused rather than read out of bounds.
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

// The grip, dimension, snap and work-point switches are plain ints, returned just as they were
// set. Filing reduces them to 0 or 1, so a switch set to 2 reads back as 1 after a save and
// reload.
int KxDbProfileStyle::gripPVI() const {
  assertReadEnabled();
  return m_gripPVI;
}

// The check has to precede the assignment: assertWriteEnabled is where the database records the
// object's earlier state for undo. The setters that follow keep the same order.
void KxDbProfileStyle::setGripPVI(int value) {
  assertWriteEnabled();
  m_gripPVI = value;
}

int KxDbProfileStyle::gripTangentMid() const {
  assertReadEnabled();
  return m_gripTangentMid;
}

void KxDbProfileStyle::setGripTangentMid(int value) {
  assertWriteEnabled();
  m_gripTangentMid = value;
}

int KxDbProfileStyle::gripCurveMid() const {
  assertReadEnabled();
  return m_gripCurveMid;
}

void KxDbProfileStyle::setGripCurveMid(int value) {
  assertWriteEnabled();
  m_gripCurveMid = value;
}

int KxDbProfileStyle::gripCurveStartEnd() const {
  assertReadEnabled();
  return m_gripCurveStartEnd;
}

void KxDbProfileStyle::setGripCurveStartEnd(int value) {
  assertWriteEnabled();
  m_gripCurveStartEnd = value;
}

int KxDbProfileStyle::gripCurveThrough() const {
  assertReadEnabled();
  return m_gripCurveThrough;
}

void KxDbProfileStyle::setGripCurveThrough(int value) {
  assertWriteEnabled();
  m_gripCurveThrough = value;
}

// Unlike most settings added later, the two dimension switches are present in each record version
// above 0.
int KxDbProfileStyle::showDimRadius() const {
  assertReadEnabled();
  return m_showDimRadius;
}

void KxDbProfileStyle::setShowDimRadius(int value) {
  assertWriteEnabled();
  m_showDimRadius = value;
}

int KxDbProfileStyle::showDimGrade() const {
  assertReadEnabled();
  return m_showDimGrade;
}

void KxDbProfileStyle::setShowDimGrade(int value) {
  assertWriteEnabled();
  m_showDimGrade = value;
}

// The snap switch and the snap value are independent fields. Turning the switch off leaves
// m_snapRadius as it was, so the value is still there when snapping is turned on again. Grade,
// station and elevation work the same way.
int KxDbProfileStyle::useSnapRadius() const {
  assertReadEnabled();
  return m_useSnapRadius;
}

void KxDbProfileStyle::setUseSnapRadius(int value) {
  assertWriteEnabled();
  m_useSnapRadius = value;
}

int KxDbProfileStyle::useSnapGrade() const {
  assertReadEnabled();
  return m_useSnapGrade;
}

void KxDbProfileStyle::setUseSnapGrade(int value) {
  assertWriteEnabled();
  m_useSnapGrade = value;
}

int KxDbProfileStyle::useSnapStation() const {
  assertReadEnabled();
  return m_useSnapStation;
}

void KxDbProfileStyle::setUseSnapStation(int value) {
  assertWriteEnabled();
  m_useSnapStation = value;
}

int KxDbProfileStyle::useSnapElevation() const {
  assertReadEnabled();
  return m_useSnapElevation;
}

void KxDbProfileStyle::setUseSnapElevation(int value) {
  assertWriteEnabled();
  m_useSnapElevation = value;
}

// First of the work-point switches, which are read only from version 4 on. Their order in the
// record is fixed by dwgOutFields and by the switches array in dwgInFields, not by the order of
// these accessors.
int KxDbProfileStyle::workPointStart() const {
  assertReadEnabled();
  return m_workPointStart;
}

void KxDbProfileStyle::setWorkPointStart(int value) {
  assertWriteEnabled();
  m_workPointStart = value;
}

int KxDbProfileStyle::workPointEnd() const {
  assertReadEnabled();
  return m_workPointEnd;
}

void KxDbProfileStyle::setWorkPointEnd(int value) {
  assertWriteEnabled();
  m_workPointEnd = value;
}

int KxDbProfileStyle::workPointKilometre() const {
  assertReadEnabled();
  return m_workPointKilometre;
}

void KxDbProfileStyle::setWorkPointKilometre(int value) {
  assertWriteEnabled();
  m_workPointKilometre = value;
}

int KxDbProfileStyle::workPointStationMajor() const {
  assertReadEnabled();
  return m_workPointStationMajor;
}

void KxDbProfileStyle::setWorkPointStationMajor(int value) {
  assertWriteEnabled();
  m_workPointStationMajor = value;
}

int KxDbProfileStyle::workPointStationMinor() const {
  assertReadEnabled();
  return m_workPointStationMinor;
}

void KxDbProfileStyle::setWorkPointStationMinor(int value) {
  assertWriteEnabled();
  m_workPointStationMinor = value;
}

int KxDbProfileStyle::workPointPVIProfile1() const {
  assertReadEnabled();
  return m_workPointPVIProfile1;
}

void KxDbProfileStyle::setWorkPointPVIProfile1(int value) {
  assertWriteEnabled();
  m_workPointPVIProfile1 = value;
}

int KxDbProfileStyle::workPointPVIProfile2() const {
  assertReadEnabled();
  return m_workPointPVIProfile2;
}

void KxDbProfileStyle::setWorkPointPVIProfile2(int value) {
  assertWriteEnabled();
  m_workPointPVIProfile2 = value;
}

int KxDbProfileStyle::workPointVGProfile1() const {
  assertReadEnabled();
  return m_workPointVGProfile1;
}

void KxDbProfileStyle::setWorkPointVGProfile1(int value) {
  assertWriteEnabled();
  m_workPointVGProfile1 = value;
}

int KxDbProfileStyle::workPointVGProfile2() const {
  assertReadEnabled();
  return m_workPointVGProfile2;
}

void KxDbProfileStyle::setWorkPointVGProfile2(int value) {
  assertWriteEnabled();
  m_workPointVGProfile2 = value;
}

int KxDbProfileStyle::workPointIntersect() const {
  assertReadEnabled();
  return m_workPointIntersect;
}

void KxDbProfileStyle::setWorkPointIntersect(int value) {
  assertWriteEnabled();
  m_workPointIntersect = value;
}

// This switch, its counterpart for profile 2 and the station data switch are missing from version
// 4 records; reading such a record leaves the three at the values they already had.
int KxDbProfileStyle::workPointExtremumProfile1() const {
  assertReadEnabled();
  return m_workPointExtremumProfile1;
}

void KxDbProfileStyle::setWorkPointExtremumProfile1(int value) {
  assertWriteEnabled();
  m_workPointExtremumProfile1 = value;
}

int KxDbProfileStyle::workPointExtremumProfile2() const {
  assertReadEnabled();
  return m_workPointExtremumProfile2;
}

void KxDbProfileStyle::setWorkPointExtremumProfile2(int value) {
  assertWriteEnabled();
  m_workPointExtremumProfile2 = value;
}

int KxDbProfileStyle::workPointStationData() const {
  assertReadEnabled();
  return m_workPointStationData;
}

void KxDbProfileStyle::setWorkPointStationData(int value) {
  assertWriteEnabled();
  m_workPointStationData = value;
}

double KxDbProfileStyle::curveSegmentStep() const {
  assertReadEnabled();
  return m_curveSegmentStep;
}

// The value is stored unchecked, zero and negative numbers included, so limits on a step have to
// be applied by the caller. The other double setters behave alike.
void KxDbProfileStyle::setCurveSegmentStep(double value) {
  assertWriteEnabled();
  m_curveSegmentStep = value;
}

// Filed together with the tangent segment count from version 2 on; a version 1 record leaves both
// unchanged.
double KxDbProfileStyle::chain3dStep() const {
  assertReadEnabled();
  return m_chain3dStep;
}

void KxDbProfileStyle::setChain3dStep(double value) {
  assertWriteEnabled();
  m_chain3dStep = value;
}

double KxDbProfileStyle::snapRadius() const {
  assertReadEnabled();
  return m_snapRadius;
}

void KxDbProfileStyle::setSnapRadius(double value) {
  assertWriteEnabled();
  m_snapRadius = value;
}

double KxDbProfileStyle::snapGrade() const {
  assertReadEnabled();
  return m_snapGrade;
}

void KxDbProfileStyle::setSnapGrade(double value) {
  assertWriteEnabled();
  m_snapGrade = value;
}

double KxDbProfileStyle::snapStation() const {
  assertReadEnabled();
  return m_snapStation;
}

void KxDbProfileStyle::setSnapStation(double value) {
  assertWriteEnabled();
  m_snapStation = value;
}

double KxDbProfileStyle::snapElevation() const {
  assertReadEnabled();
  return m_snapElevation;
}

void KxDbProfileStyle::setSnapElevation(double value) {
  assertWriteEnabled();
  m_snapElevation = value;
}

// Height, offset, text style and format form one group in the record, read from version 3 on.
double KxDbProfileStyle::workTextHeight() const {
  assertReadEnabled();
  return m_workTextHeight;
}

void KxDbProfileStyle::setWorkTextHeight(double value) {
  assertWriteEnabled();
  m_workTextHeight = value;
}

double KxDbProfileStyle::workTextOffset() const {
  assertReadEnabled();
  return m_workTextOffset;
}

void KxDbProfileStyle::setWorkTextOffset(double value) {
  assertWriteEnabled();
  m_workTextOffset = value;
}

// Follows the work-point switches in the record, so its place depends on how many of them the
// version holds.
double KxDbProfileStyle::workPointStationMinorStep() const {
  assertReadEnabled();
  return m_workPointStationMinorStep;
}

void KxDbProfileStyle::setWorkPointStationMinorStep(double value) {
  assertWriteEnabled();
  m_workPointStationMinorStep = value;
}

// May be null: the constructor finds no id when there is no working database or when that database
// has no style named Standard.
ZcDbObjectId KxDbProfileStyle::workTextStyle() const {
  assertReadEnabled();
  return m_workTextStyle;
}

// The id is not checked to be that of a text style. It is filed as a hard pointer, which keeps the
// referenced record from being purged while this style uses it.
void KxDbProfileStyle::setWorkTextStyle(const ZcDbObjectId& value) {
  assertWriteEnabled();
  m_workTextStyle = value;
}

CString KxDbProfileStyle::workTextFormat() const {
  assertReadEnabled();
  return m_workTextFormat;
}

// Replaces the elevation format that the constructor may have taken from the drawing settings.
void KxDbProfileStyle::setWorkTextFormat(const CString& value) {
  assertWriteEnabled();
  m_workTextFormat = value;
}

KxDbProfileStyle::FixingType KxDbProfileStyle::curveFixingType() const {
  assertReadEnabled();
  return static_cast<FixingType>(m_curveFixingType);
}

// Kept as one byte because the record holds it as a UInt8, so the enumerators of FixingType have
// to stay within 0 to 255.
void KxDbProfileStyle::setCurveFixingType(FixingType type) {
  assertWriteEnabled();
  m_curveFixingType = static_cast<std::uint8_t>(type);
}

unsigned long KxDbProfileStyle::curveSegmentCount() const {
  assertReadEnabled();
  return m_curveSegmentCount;
}

// Stored and filed in 32 bits although the interface uses unsigned long, so a count has to stay
// below 2^32 even where unsigned long is wider.
void KxDbProfileStyle::setCurveSegmentCount(unsigned long count) {
  assertWriteEnabled();
  m_curveSegmentCount = static_cast<std::uint32_t>(count);
}

unsigned long KxDbProfileStyle::tangentSegmentCount() const {
  assertReadEnabled();
  return m_tangentSegmentCount;
}

void KxDbProfileStyle::setTangentSegmentCount(unsigned long count) {
  assertWriteEnabled();
  m_tangentSegmentCount = static_cast<std::uint32_t>(count);
}

// list: 0 by the drawing context, 2 the 2D list, 3 the 3D list.
KxRsDisplayStyle* KxDbProfileStyle::component(int index, ZcGiWorldDraw* draw, int list) const {
  assertReadEnabled();
  // isView2D is reached only for list 0, which is why the fixed 2D and 3D accessors can pass a
  // null draw. A list value other than 0 or 2 selects the 3D list.
  const bool plan = list == 2 || (list == 0 && isView2D(draw));
  const ZcArray<KxRsDisplayStyle*>& items = plan ? m_arrDisplayStyles2d : m_arrDisplayStyles3d;
  // Only the upper end is tested, so index must not be negative. A list shorter than the table
  // gives null, for example index 12 in a list of 7, and callers have to be ready for that.
  return index < items.length() ? items[index] : nullptr;
}

// Same selection rule as component(), applied to the hatch lists, which have their own index
// range: a component constant such as kAreaFill must not be passed here.
KxRsDisplayHatchStyle* KxDbProfileStyle::hatchComponent(int index, ZcGiWorldDraw* draw, int list) const {
  assertReadEnabled();
  const bool plan = list == 2 || (list == 0 && isView2D(draw));
  const ZcArray<KxRsDisplayHatchStyle*>& items = plan ? m_arrDisplayHatchStyles2d : m_arrDisplayHatchStyles3d;
  return index < items.length() ? items[index] : nullptr;
}

// Each component has three accessors: one that follows the view being drawn and two that name
// their list outright. They return the entry held by the style and not a copy, so changes made
// through the pointer affect this style.
KxRsDisplayStyle* KxDbProfileStyle::displayTangent(ZcGiWorldDraw* draw) const { return component(kTangent, draw, 0); }
KxRsDisplayStyle* KxDbProfileStyle::display2dTangent() const { return component(kTangent, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dTangent() const { return component(kTangent, nullptr, 3); }
KxRsDisplayStyle* KxDbProfileStyle::displayCurve(ZcGiWorldDraw* draw) const { return component(kCurve, draw, 0); }
KxRsDisplayStyle* KxDbProfileStyle::display2dCurve() const { return component(kCurve, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dCurve() const { return component(kCurve, nullptr, 3); }
// kParabola has to match the position at which upgradeComponents inserts this component; otherwise
// styles read from shorter records would hand out a neighbour instead.
KxRsDisplayStyle* KxDbProfileStyle::displayParabola(ZcGiWorldDraw* draw) const { return component(kParabola, draw, 0); }
KxRsDisplayStyle* KxDbProfileStyle::display2dParabola() const { return component(kParabola, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dParabola() const { return component(kParabola, nullptr, 3); }
KxRsDisplayStyle* KxDbProfileStyle::displayArrow(ZcGiWorldDraw* draw) const { return component(kArrow, draw, 0); }
KxRsDisplayStyle* KxDbProfileStyle::display2dArrow() const { return component(kArrow, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dArrow() const { return component(kArrow, nullptr, 3); }
KxRsDisplayStyle* KxDbProfileStyle::displayExtension(ZcGiWorldDraw* draw) const {
  return component(kExtension, draw, 0);
}
KxRsDisplayStyle* KxDbProfileStyle::display2dExtension() const { return component(kExtension, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dExtension() const { return component(kExtension, nullptr, 3); }
KxRsDisplayStyle* KxDbProfileStyle::displayThrough(ZcGiWorldDraw* draw) const { return component(kThrough, draw, 0); }
KxRsDisplayStyle* KxDbProfileStyle::display2dThrough() const { return component(kThrough, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dThrough() const { return component(kThrough, nullptr, 3); }
KxRsDisplayStyle* KxDbProfileStyle::displayPVI(ZcGiWorldDraw* draw) const { return component(kPVI, draw, 0); }
KxRsDisplayStyle* KxDbProfileStyle::display2dPVI() const { return component(kPVI, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dPVI() const { return component(kPVI, nullptr, 3); }
KxRsDisplayStyle* KxDbProfileStyle::displayChain3d(ZcGiWorldDraw* draw) const { return component(kChain3d, draw, 0); }
KxRsDisplayStyle* KxDbProfileStyle::display2dChain3d() const { return component(kChain3d, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dChain3d() const { return component(kChain3d, nullptr, 3); }
KxRsDisplayStyle* KxDbProfileStyle::displaySolidLine(ZcGiWorldDraw* draw) const {
  return component(kSolidLine, draw, 0);
}
KxRsDisplayStyle* KxDbProfileStyle::display2dSolidLine() const { return component(kSolidLine, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dSolidLine() const { return component(kSolidLine, nullptr, 3); }
// The elevation and area components of the design group exist in a separate fill and cut version,
// and the areas have a hatch entry besides.
KxRsDisplayStyle* KxDbProfileStyle::displayElevationFill(ZcGiWorldDraw* draw) const {
  return component(kElevationFill, draw, 0);
}
KxRsDisplayStyle* KxDbProfileStyle::display2dElevationFill() const { return component(kElevationFill, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dElevationFill() const { return component(kElevationFill, nullptr, 3); }
KxRsDisplayStyle* KxDbProfileStyle::displayElevationCut(ZcGiWorldDraw* draw) const {
  return component(kElevationCut, draw, 0);
}
KxRsDisplayStyle* KxDbProfileStyle::display2dElevationCut() const { return component(kElevationCut, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dElevationCut() const { return component(kElevationCut, nullptr, 3); }
KxRsDisplayStyle* KxDbProfileStyle::displayAreaFill(ZcGiWorldDraw* draw) const { return component(kAreaFill, draw, 0); }
KxRsDisplayStyle* KxDbProfileStyle::display2dAreaFill() const { return component(kAreaFill, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dAreaFill() const { return component(kAreaFill, nullptr, 3); }
KxRsDisplayStyle* KxDbProfileStyle::displayAreaCut(ZcGiWorldDraw* draw) const { return component(kAreaCut, draw, 0); }
KxRsDisplayStyle* KxDbProfileStyle::display2dAreaCut() const { return component(kAreaCut, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dAreaCut() const { return component(kAreaCut, nullptr, 3); }
// The area hatches are reached through hatchComponent, independently of the line component of the
// same area: displayAreaFill and displayHatchAreaFill return different objects.
KxRsDisplayHatchStyle* KxDbProfileStyle::displayHatchAreaFill(ZcGiWorldDraw* draw) const {
  return hatchComponent(kHatchAreaFill, draw, 0);
}
KxRsDisplayHatchStyle* KxDbProfileStyle::display2dHatchAreaFill() const {
  return hatchComponent(kHatchAreaFill, nullptr, 2);
}
KxRsDisplayHatchStyle* KxDbProfileStyle::display3dHatchAreaFill() const {
  return hatchComponent(kHatchAreaFill, nullptr, 3);
}
KxRsDisplayHatchStyle* KxDbProfileStyle::displayHatchAreaCut(ZcGiWorldDraw* draw) const {
  return hatchComponent(kHatchAreaCut, draw, 0);
}
KxRsDisplayHatchStyle* KxDbProfileStyle::display2dHatchAreaCut() const {
  return hatchComponent(kHatchAreaCut, nullptr, 2);
}
KxRsDisplayHatchStyle* KxDbProfileStyle::display3dHatchAreaCut() const {
  return hatchComponent(kHatchAreaCut, nullptr, 3);
}

// Brings lists of an earlier layout to the present one by chained steps, each producing the length
// the next one tests: 6 becomes 7, then 11, 12 and 13. A list that starts at 11 enters halfway,
// and one of 13 passes through unchanged. The order of the steps must stay, and a further
// component needs a new step at the end.
void KxDbProfileStyle::upgradeComponents() {
  // Builds an entry the way the constructor does, so added components are also given this style.
  auto added = [this](const wchar_t* name, int visible) {
    return new KxRsDisplayStyle(CString(name), this, visible, 0);
  };
  // Here the two lists are tested separately; the later steps go by the length of the 2D list
  // alone.
  if (m_arrDisplayStyles2d.length() == 6) m_arrDisplayStyles2d.append(added(L"3Д полилиния", 0));
  if (m_arrDisplayStyles3d.length() == 6) m_arrDisplayStyles3d.append(added(L"3Д полилиния", 0));
  // The test is made once, before the appends, so the 3D list gets its four components although
  // the 2D list has grown to 11 by then.
  if (m_arrDisplayStyles2d.length() == 7) {
    const wchar_t* const design[] = {L"Проектирование - Отметки насыпи", L"Проектирование - Отметки выемки",
                                     L"Проектирование - Площадь насыпи", L"Проектирование - Площадь выемки"};
    for (const wchar_t* name : design) m_arrDisplayStyles2d.append(added(name, 0));
    for (const wchar_t* name : kPfStyleHatchNames)
      m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(name), this));
    for (const wchar_t* name : design) m_arrDisplayStyles3d.append(added(name, 0));
    for (const wchar_t* name : kPfStyleHatchNames)
      m_arrDisplayHatchStyles3d.append(new KxRsDisplayHatchStyle(CString(name), this));
  }
  // Inserting at 2 moves the arrow and what follows up by one, which matches the table. The
  // visibility flag is 1, as it is there.
  if (m_arrDisplayStyles2d.length() == 11) {
    m_arrDisplayStyles2d.insertAt(2, added(L"Параболическая кривая", 1));
    // The 3D list may have another length, so it is checked to be long enough for position 2 to
    // exist or to be its end.
    if (m_arrDisplayStyles3d.length() >= 2) m_arrDisplayStyles3d.insertAt(2, added(L"Параболическая кривая", 1));
  }
  // Has to come after the parabola step: position 8 lies between the 3D polyline and the design
  // components only once the parabola has moved them up.
  if (m_arrDisplayStyles2d.length() == 12) {
    // An upgraded style gets this component with flag 1, while a newly constructed one takes 0
    // from the table.
    m_arrDisplayStyles2d.insertAt(8, added(L"Цельная линия профиля", 1));
    if (m_arrDisplayStyles3d.length() >= 8) m_arrDisplayStyles3d.insertAt(8, added(L"Цельная линия профиля", 1));
  }
}

// Writes the newest layout regardless of the version the style was read from. The sequence of
// calls is the record format: dwgInFields has to read the same types in the same order, and a
// change here needs a new version number and a matching branch there.
Zcad::ErrorStatus KxDbProfileStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version goes first so that the reader can tell which fields follow. The layout below has
  // thirteen work-point switches and no string after the step, which dwgInFields expects only for
  // versions above 5.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
      es != Zcad::eOk)
    return es;
  // Reduces a nonzero switch to 1 before it reaches the filer.
  auto flag = [filer](int v) { filer->writeBoolean(v != 0 ? 1 : 0); };
  flag(m_gripPVI);
  flag(m_gripTangentMid);
  flag(m_gripCurveMid);
  flag(m_gripCurveStartEnd);
  flag(m_gripCurveThrough);
  filer->writeUInt8(m_curveFixingType);
  filer->writeUInt32(m_curveSegmentCount);
  filer->writeDouble(m_curveSegmentStep);
  // These two fields sit in the middle of the record and not at its end; the reader skips them
  // there for version 1.
  filer->writeUInt32(m_tangentSegmentCount);
  filer->writeDouble(m_chain3dStep);
  flag(m_showDimRadius);
  flag(m_showDimGrade);
  flag(m_useSnapRadius);
  filer->writeDouble(m_snapRadius);
  flag(m_useSnapGrade);
  filer->writeDouble(m_snapGrade);
  flag(m_useSnapStation);
  filer->writeDouble(m_snapStation);
  flag(m_useSnapElevation);
  filer->writeDouble(m_snapElevation);
  // A hard pointer lets the database translate the id when the style is copied to another drawing,
  // and protects the text style from purging.
  filer->writeHardPointerId(m_workTextStyle);
  filer->writeDouble(m_workTextHeight);
  filer->writeDouble(m_workTextOffset);
  filer->writeString(m_workTextFormat);
  flag(m_workPointStart);
  flag(m_workPointEnd);
  flag(m_workPointKilometre);
  flag(m_workPointStationMajor);
  flag(m_workPointStationMinor);
  flag(m_workPointPVIProfile1);
  flag(m_workPointPVIProfile2);
  flag(m_workPointVGProfile1);
  flag(m_workPointVGProfile2);
  flag(m_workPointIntersect);
  flag(m_workPointExtremumProfile1);
  flag(m_workPointExtremumProfile2);
  flag(m_workPointStationData);
  filer->writeDouble(m_workPointStationMinorStep);
  // The results of the single writes are not looked at, so an error among them is reported through
  // the filer's own status here.
  return filer->filerStatus();
}

// Fields that the record's version lacks are not reset; they keep what the object held before,
// which for a newly constructed style means the constructor's values.
Zcad::ErrorStatus KxDbProfileStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  // Works on the lists as the base class has left them, so it must follow the base read. It must
  // also precede the version test, as a version 0 record returns early and its lists would stay
  // short.
  upgradeComponents();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 marks a record without fields of this class; reading on would consume data that
  // belongs to something else.
  if (version == 0) return filer->filerStatus();
  auto flag = [filer](int& field) { filer->readBoolean(&field); };
  flag(m_gripPVI);
  flag(m_gripTangentMid);
  flag(m_gripCurveMid);
  flag(m_gripCurveStartEnd);
  flag(m_gripCurveThrough);
  filer->readUInt8(&m_curveFixingType);
  filer->readUInt32(&m_curveSegmentCount);
  filer->readDouble(&m_curveSegmentStep);
  // Version 1 continues straight with the dimension switches; reading these two there would shift
  // the rest of the record.
  if (version >= 2) {
    filer->readUInt32(&m_tangentSegmentCount);
    filer->readDouble(&m_chain3dStep);
  }
  flag(m_showDimRadius);
  flag(m_showDimGrade);
  flag(m_useSnapRadius);
  filer->readDouble(&m_snapRadius);
  flag(m_useSnapGrade);
  filer->readDouble(&m_snapGrade);
  flag(m_useSnapStation);
  filer->readDouble(&m_snapStation);
  flag(m_useSnapElevation);
  filer->readDouble(&m_snapElevation);
  // Added as a group in version 3. Earlier records leave the text style and format that the
  // constructor may have found.
  if (version >= 3) {
    ZcDbHardPointerId id;
    // The member is replaced only after a successful read, so a failure does not overwrite the
    // present text style.
    if (filer->readHardPointerId(&id) == Zcad::eOk) m_workTextStyle = id;
    filer->readDouble(&m_workTextHeight);
    filer->readDouble(&m_workTextOffset);
    filer->readString(m_workTextFormat);
  }
  if (version >= 4) {
    // Listed in the order in which dwgOutFields writes them. The first ten make up the version 4
    // set, so a new switch belongs at the end and needs its own count below.
    int* const switches[] = {&m_workPointStart,           &m_workPointEnd,
                             &m_workPointKilometre,       &m_workPointStationMajor,
                             &m_workPointStationMinor,    &m_workPointPVIProfile1,
                             &m_workPointPVIProfile2,     &m_workPointVGProfile1,
                             &m_workPointVGProfile2,      &m_workPointIntersect,
                             &m_workPointExtremumProfile1, &m_workPointExtremumProfile2,
                             &m_workPointStationData};
    // Version 4 stops after m_workPointIntersect, and the step follows directly. With 13 there,
    // the two extremum switches and the station data switch would be read out of the bytes of the
    // step.
    const int count = version == 4 ? 10 : 13;
    for (int i = 0; i < count; ++i) flag(*switches[i]);
    filer->readDouble(&m_workPointStationMinorStep);
    // Only version 5 has a string after the step. It is read and thrown away to leave the filer at
    // the end of this record, where the next reader expects it.
    if (version == 5) {
      CString dropped;
      filer->readString(dropped);
    }
  }
  // Reports a failure of the unchecked reads above; fields read before it have already been
  // changed.
  return filer->filerStatus();
}

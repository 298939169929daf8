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

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBPROFILESTYLE",
                        kxpfClassAppText(L"Стиль профиля"))

namespace {

struct PfStyleComponent {
  const wchar_t* name2d;
  const wchar_t* name3d;
  int visible2d;
  int visible3d;
};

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

const wchar_t* const kPfStyleHatchNames[KxDbProfileStyle::kHatchCount] = {L"Площадь насыпи", L"Площадь выемки"};

}  // namespace

KxDbProfileStyle::KxDbProfileStyle() {
  for (const PfStyleComponent& k : kPfStyleComponents)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(k.name2d), this, k.visible2d, 0));
  for (const wchar_t* name : kPfStyleHatchNames)
    m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(name), this));
  for (const PfStyleComponent& k : kPfStyleComponents)
    m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(k.name3d), this, k.visible3d, 0));
  for (const wchar_t* name : kPfStyleHatchNames)
    m_arrDisplayHatchStyles3d.append(new KxRsDisplayHatchStyle(CString(name), this));
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  if (db != nullptr) s.workTextStyle = db->textstyle();
  // The drawing's elevation format, when a drawing is current.
  if (db != nullptr && zcDocManager != nullptr && zcDocManager->curDocument() != nullptr) {
    if (KxStValue* elevation = kxstSettingsValue(KxSt::kValueElevation, db, nullptr); elevation != nullptr)
      s.workTextFormat = elevation->formatString();
  }
}

KxDbProfileStyle::KxDbProfileStyle(const KxDbProfileStyle& other) : KxDbObjectStyle() { *this = other; }

KxDbProfileStyle& KxDbProfileStyle::operator=(const KxDbProfileStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  s = other.s;
  return *this;
}

KxDbProfileStyle::~KxDbProfileStyle() = default;

ZcRxObject* KxDbProfileStyle::clone() const { return new KxDbProfileStyle(*this); }

Zcad::ErrorStatus KxDbProfileStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbProfileStyle* style = KxDbProfileStyle::cast(other);
  // Another kind of object (or none) cannot be read as a profile style: it is
  // refused rather than read out of bounds.
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

int KxDbProfileStyle::gripPVI() const {
  assertReadEnabled();
  return s.gripPVI;
}

void KxDbProfileStyle::setGripPVI(int value) {
  assertWriteEnabled();
  s.gripPVI = value;
}

int KxDbProfileStyle::gripTangentMid() const {
  assertReadEnabled();
  return s.gripTangentMid;
}

void KxDbProfileStyle::setGripTangentMid(int value) {
  assertWriteEnabled();
  s.gripTangentMid = value;
}

int KxDbProfileStyle::gripCurveMid() const {
  assertReadEnabled();
  return s.gripCurveMid;
}

void KxDbProfileStyle::setGripCurveMid(int value) {
  assertWriteEnabled();
  s.gripCurveMid = value;
}

int KxDbProfileStyle::gripCurveStartEnd() const {
  assertReadEnabled();
  return s.gripCurveStartEnd;
}

void KxDbProfileStyle::setGripCurveStartEnd(int value) {
  assertWriteEnabled();
  s.gripCurveStartEnd = value;
}

int KxDbProfileStyle::gripCurveThrough() const {
  assertReadEnabled();
  return s.gripCurveThrough;
}

void KxDbProfileStyle::setGripCurveThrough(int value) {
  assertWriteEnabled();
  s.gripCurveThrough = value;
}

int KxDbProfileStyle::showDimRadius() const {
  assertReadEnabled();
  return s.showDimRadius;
}

void KxDbProfileStyle::setShowDimRadius(int value) {
  assertWriteEnabled();
  s.showDimRadius = value;
}

int KxDbProfileStyle::showDimGrade() const {
  assertReadEnabled();
  return s.showDimGrade;
}

void KxDbProfileStyle::setShowDimGrade(int value) {
  assertWriteEnabled();
  s.showDimGrade = value;
}

int KxDbProfileStyle::useSnapRadius() const {
  assertReadEnabled();
  return s.useSnapRadius;
}

void KxDbProfileStyle::setUseSnapRadius(int value) {
  assertWriteEnabled();
  s.useSnapRadius = value;
}

int KxDbProfileStyle::useSnapGrade() const {
  assertReadEnabled();
  return s.useSnapGrade;
}

void KxDbProfileStyle::setUseSnapGrade(int value) {
  assertWriteEnabled();
  s.useSnapGrade = value;
}

int KxDbProfileStyle::useSnapStation() const {
  assertReadEnabled();
  return s.useSnapStation;
}

void KxDbProfileStyle::setUseSnapStation(int value) {
  assertWriteEnabled();
  s.useSnapStation = value;
}

int KxDbProfileStyle::useSnapElevation() const {
  assertReadEnabled();
  return s.useSnapElevation;
}

void KxDbProfileStyle::setUseSnapElevation(int value) {
  assertWriteEnabled();
  s.useSnapElevation = value;
}

int KxDbProfileStyle::workPointStart() const {
  assertReadEnabled();
  return s.workPointStart;
}

void KxDbProfileStyle::setWorkPointStart(int value) {
  assertWriteEnabled();
  s.workPointStart = value;
}

int KxDbProfileStyle::workPointEnd() const {
  assertReadEnabled();
  return s.workPointEnd;
}

void KxDbProfileStyle::setWorkPointEnd(int value) {
  assertWriteEnabled();
  s.workPointEnd = value;
}

int KxDbProfileStyle::workPointKilometre() const {
  assertReadEnabled();
  return s.workPointKilometre;
}

void KxDbProfileStyle::setWorkPointKilometre(int value) {
  assertWriteEnabled();
  s.workPointKilometre = value;
}

int KxDbProfileStyle::workPointStationMajor() const {
  assertReadEnabled();
  return s.workPointStationMajor;
}

void KxDbProfileStyle::setWorkPointStationMajor(int value) {
  assertWriteEnabled();
  s.workPointStationMajor = value;
}

int KxDbProfileStyle::workPointStationMinor() const {
  assertReadEnabled();
  return s.workPointStationMinor;
}

void KxDbProfileStyle::setWorkPointStationMinor(int value) {
  assertWriteEnabled();
  s.workPointStationMinor = value;
}

int KxDbProfileStyle::workPointPVIProfile1() const {
  assertReadEnabled();
  return s.workPointPVIProfile1;
}

void KxDbProfileStyle::setWorkPointPVIProfile1(int value) {
  assertWriteEnabled();
  s.workPointPVIProfile1 = value;
}

int KxDbProfileStyle::workPointPVIProfile2() const {
  assertReadEnabled();
  return s.workPointPVIProfile2;
}

void KxDbProfileStyle::setWorkPointPVIProfile2(int value) {
  assertWriteEnabled();
  s.workPointPVIProfile2 = value;
}

int KxDbProfileStyle::workPointVGProfile1() const {
  assertReadEnabled();
  return s.workPointVGProfile1;
}

void KxDbProfileStyle::setWorkPointVGProfile1(int value) {
  assertWriteEnabled();
  s.workPointVGProfile1 = value;
}

int KxDbProfileStyle::workPointVGProfile2() const {
  assertReadEnabled();
  return s.workPointVGProfile2;
}

void KxDbProfileStyle::setWorkPointVGProfile2(int value) {
  assertWriteEnabled();
  s.workPointVGProfile2 = value;
}

int KxDbProfileStyle::workPointIntersect() const {
  assertReadEnabled();
  return s.workPointIntersect;
}

void KxDbProfileStyle::setWorkPointIntersect(int value) {
  assertWriteEnabled();
  s.workPointIntersect = value;
}

int KxDbProfileStyle::workPointExtremumProfile1() const {
  assertReadEnabled();
  return s.workPointExtremumProfile1;
}

void KxDbProfileStyle::setWorkPointExtremumProfile1(int value) {
  assertWriteEnabled();
  s.workPointExtremumProfile1 = value;
}

int KxDbProfileStyle::workPointExtremumProfile2() const {
  assertReadEnabled();
  return s.workPointExtremumProfile2;
}

void KxDbProfileStyle::setWorkPointExtremumProfile2(int value) {
  assertWriteEnabled();
  s.workPointExtremumProfile2 = value;
}

int KxDbProfileStyle::workPointStationData() const {
  assertReadEnabled();
  return s.workPointStationData;
}

void KxDbProfileStyle::setWorkPointStationData(int value) {
  assertWriteEnabled();
  s.workPointStationData = value;
}

double KxDbProfileStyle::curveSegmentStep() const {
  assertReadEnabled();
  return s.curveSegmentStep;
}

void KxDbProfileStyle::setCurveSegmentStep(double value) {
  assertWriteEnabled();
  s.curveSegmentStep = value;
}

double KxDbProfileStyle::chain3dStep() const {
  assertReadEnabled();
  return s.chain3dStep;
}

void KxDbProfileStyle::setChain3dStep(double value) {
  assertWriteEnabled();
  s.chain3dStep = value;
}

double KxDbProfileStyle::snapRadius() const {
  assertReadEnabled();
  return s.snapRadius;
}

void KxDbProfileStyle::setSnapRadius(double value) {
  assertWriteEnabled();
  s.snapRadius = value;
}

double KxDbProfileStyle::snapGrade() const {
  assertReadEnabled();
  return s.snapGrade;
}

void KxDbProfileStyle::setSnapGrade(double value) {
  assertWriteEnabled();
  s.snapGrade = value;
}

double KxDbProfileStyle::snapStation() const {
  assertReadEnabled();
  return s.snapStation;
}

void KxDbProfileStyle::setSnapStation(double value) {
  assertWriteEnabled();
  s.snapStation = value;
}

double KxDbProfileStyle::snapElevation() const {
  assertReadEnabled();
  return s.snapElevation;
}

void KxDbProfileStyle::setSnapElevation(double value) {
  assertWriteEnabled();
  s.snapElevation = value;
}

double KxDbProfileStyle::workTextHeight() const {
  assertReadEnabled();
  return s.workTextHeight;
}

void KxDbProfileStyle::setWorkTextHeight(double value) {
  assertWriteEnabled();
  s.workTextHeight = value;
}

double KxDbProfileStyle::workTextOffset() const {
  assertReadEnabled();
  return s.workTextOffset;
}

void KxDbProfileStyle::setWorkTextOffset(double value) {
  assertWriteEnabled();
  s.workTextOffset = value;
}

double KxDbProfileStyle::workPointStationMinorStep() const {
  assertReadEnabled();
  return s.workPointStationMinorStep;
}

void KxDbProfileStyle::setWorkPointStationMinorStep(double value) {
  assertWriteEnabled();
  s.workPointStationMinorStep = value;
}

ZcDbObjectId KxDbProfileStyle::workTextStyle() const {
  assertReadEnabled();
  return s.workTextStyle;
}

void KxDbProfileStyle::setWorkTextStyle(const ZcDbObjectId& value) {
  assertWriteEnabled();
  s.workTextStyle = value;
}

CString KxDbProfileStyle::workTextFormat() const {
  assertReadEnabled();
  return s.workTextFormat;
}

void KxDbProfileStyle::setWorkTextFormat(const CString& value) {
  assertWriteEnabled();
  s.workTextFormat = value;
}

KxDbProfileStyle::FixingType KxDbProfileStyle::curveFixingType() const {
  assertReadEnabled();
  return static_cast<FixingType>(s.curveFixingType);
}

void KxDbProfileStyle::setCurveFixingType(FixingType type) {
  assertWriteEnabled();
  s.curveFixingType = static_cast<std::uint8_t>(type);
}

unsigned long KxDbProfileStyle::curveSegmentCount() const {
  assertReadEnabled();
  return s.curveSegmentCount;
}

void KxDbProfileStyle::setCurveSegmentCount(unsigned long count) {
  assertWriteEnabled();
  s.curveSegmentCount = static_cast<std::uint32_t>(count);
}

unsigned long KxDbProfileStyle::tangentSegmentCount() const {
  assertReadEnabled();
  return s.tangentSegmentCount;
}

void KxDbProfileStyle::setTangentSegmentCount(unsigned long count) {
  assertWriteEnabled();
  s.tangentSegmentCount = static_cast<std::uint32_t>(count);
}

// list: 0 by the drawing context, 2 the 2D list, 3 the 3D list.
KxRsDisplayStyle* KxDbProfileStyle::component(int index, ZcGiWorldDraw* draw, int list) const {
  assertReadEnabled();
  const bool plan = list == 2 || (list == 0 && isView2D(draw));
  const ZcArray<KxRsDisplayStyle*>& items = plan ? m_arrDisplayStyles2d : m_arrDisplayStyles3d;
  return index < items.length() ? items[index] : nullptr;
}

KxRsDisplayHatchStyle* KxDbProfileStyle::hatchComponent(int index, ZcGiWorldDraw* draw, int list) const {
  assertReadEnabled();
  const bool plan = list == 2 || (list == 0 && isView2D(draw));
  const ZcArray<KxRsDisplayHatchStyle*>& items = plan ? m_arrDisplayHatchStyles2d : m_arrDisplayHatchStyles3d;
  return index < items.length() ? items[index] : nullptr;
}

KxRsDisplayStyle* KxDbProfileStyle::displayTangent(ZcGiWorldDraw* draw) const { return component(kTangent, draw, 0); }
KxRsDisplayStyle* KxDbProfileStyle::display2dTangent() const { return component(kTangent, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dTangent() const { return component(kTangent, nullptr, 3); }
KxRsDisplayStyle* KxDbProfileStyle::displayCurve(ZcGiWorldDraw* draw) const { return component(kCurve, draw, 0); }
KxRsDisplayStyle* KxDbProfileStyle::display2dCurve() const { return component(kCurve, nullptr, 2); }
KxRsDisplayStyle* KxDbProfileStyle::display3dCurve() const { return component(kCurve, nullptr, 3); }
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

void KxDbProfileStyle::upgradeComponents() {
  auto added = [this](const wchar_t* name, int visible) {
    return new KxRsDisplayStyle(CString(name), this, visible, 0);
  };
  if (m_arrDisplayStyles2d.length() == 6) m_arrDisplayStyles2d.append(added(L"3Д полилиния", 0));
  if (m_arrDisplayStyles3d.length() == 6) m_arrDisplayStyles3d.append(added(L"3Д полилиния", 0));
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
  if (m_arrDisplayStyles2d.length() == 11) {
    m_arrDisplayStyles2d.insertAt(2, added(L"Параболическая кривая", 1));
    if (m_arrDisplayStyles3d.length() >= 2) m_arrDisplayStyles3d.insertAt(2, added(L"Параболическая кривая", 1));
  }
  if (m_arrDisplayStyles2d.length() == 12) {
    m_arrDisplayStyles2d.insertAt(8, added(L"Цельная линия профиля", 1));
    if (m_arrDisplayStyles3d.length() >= 8) m_arrDisplayStyles3d.insertAt(8, added(L"Цельная линия профиля", 1));
  }
}

Zcad::ErrorStatus KxDbProfileStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
      es != Zcad::eOk)
    return es;
  auto flag = [filer](int v) { filer->writeBoolean(v != 0 ? 1 : 0); };
  flag(s.gripPVI);
  flag(s.gripTangentMid);
  flag(s.gripCurveMid);
  flag(s.gripCurveStartEnd);
  flag(s.gripCurveThrough);
  filer->writeUInt8(s.curveFixingType);
  filer->writeUInt32(s.curveSegmentCount);
  filer->writeDouble(s.curveSegmentStep);
  filer->writeUInt32(s.tangentSegmentCount);
  filer->writeDouble(s.chain3dStep);
  flag(s.showDimRadius);
  flag(s.showDimGrade);
  flag(s.useSnapRadius);
  filer->writeDouble(s.snapRadius);
  flag(s.useSnapGrade);
  filer->writeDouble(s.snapGrade);
  flag(s.useSnapStation);
  filer->writeDouble(s.snapStation);
  flag(s.useSnapElevation);
  filer->writeDouble(s.snapElevation);
  filer->writeHardPointerId(s.workTextStyle);
  filer->writeDouble(s.workTextHeight);
  filer->writeDouble(s.workTextOffset);
  filer->writeString(s.workTextFormat);
  flag(s.workPointStart);
  flag(s.workPointEnd);
  flag(s.workPointKilometre);
  flag(s.workPointStationMajor);
  flag(s.workPointStationMinor);
  flag(s.workPointPVIProfile1);
  flag(s.workPointPVIProfile2);
  flag(s.workPointVGProfile1);
  flag(s.workPointVGProfile2);
  flag(s.workPointIntersect);
  flag(s.workPointExtremumProfile1);
  flag(s.workPointExtremumProfile2);
  flag(s.workPointStationData);
  filer->writeDouble(s.workPointStationMinorStep);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  upgradeComponents();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  auto flag = [filer](int& field) { filer->readBoolean(&field); };
  flag(s.gripPVI);
  flag(s.gripTangentMid);
  flag(s.gripCurveMid);
  flag(s.gripCurveStartEnd);
  flag(s.gripCurveThrough);
  filer->readUInt8(&s.curveFixingType);
  filer->readUInt32(&s.curveSegmentCount);
  filer->readDouble(&s.curveSegmentStep);
  if (version >= 2) {
    filer->readUInt32(&s.tangentSegmentCount);
    filer->readDouble(&s.chain3dStep);
  }
  flag(s.showDimRadius);
  flag(s.showDimGrade);
  flag(s.useSnapRadius);
  filer->readDouble(&s.snapRadius);
  flag(s.useSnapGrade);
  filer->readDouble(&s.snapGrade);
  flag(s.useSnapStation);
  filer->readDouble(&s.snapStation);
  flag(s.useSnapElevation);
  filer->readDouble(&s.snapElevation);
  if (version >= 3) {
    ZcDbHardPointerId id;
    if (filer->readHardPointerId(&id) == Zcad::eOk) s.workTextStyle = id;
    filer->readDouble(&s.workTextHeight);
    filer->readDouble(&s.workTextOffset);
    filer->readString(s.workTextFormat);
  }
  if (version >= 4) {
    int* const switches[] = {
        &s.workPointStart,        &s.workPointEnd,         &s.workPointKilometre,        &s.workPointStationMajor,
        &s.workPointStationMinor, &s.workPointPVIProfile1, &s.workPointPVIProfile2,      &s.workPointVGProfile1,
        &s.workPointVGProfile2,   &s.workPointIntersect,   &s.workPointExtremumProfile1, &s.workPointExtremumProfile2,
        &s.workPointStationData};
    const int count = version == 4 ? 10 : 13;
    for (int i = 0; i < count; ++i) flag(*switches[i]);
    filer->readDouble(&s.workPointStationMinorStep);
    if (version == 5) {
      CString dropped;
      filer->readString(dropped);
    }
  }
  return filer->filerStatus();
}

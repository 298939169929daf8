// The alignment object style: components, options, copying and filing.
#include "KxDbAlignmentStyle.h"

#include "KxAgClassText.h"

#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbAlignmentStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBALIGNMENTSTYLE",
                        kxagClassAppText(L"Стиль трассы"))

namespace {

const wchar_t* const kAgStyleComponentNames[KxDbAlignmentStyle::kComponentCount] = {
    L"Прямая", L"Кривая", L"Клотоида", L"Излом", L"Стрелка направления", L"Продолжение прямых",
    L"Точка вершины угла", L"Цельная линия трассы"};
const int kAgStyleVisible2d[KxDbAlignmentStyle::kComponentCount] = {1, 1, 1, 1, 1, 1, 0, 0};

}  // namespace

KxDbAlignmentStyle::KxDbAlignmentStyle() {
  for (int i = 0; i < kComponentCount; ++i)
    m_arrDisplayStyles2d.append(
        new KxRsDisplayStyle(CString(kAgStyleComponentNames[i]), this, kAgStyleVisible2d[i], 0));
  for (int i = 0; i < kComponentCount; ++i)
    m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(kAgStyleComponentNames[i]), this, 0, 0));
}

KxDbAlignmentStyle::KxDbAlignmentStyle(const KxDbAlignmentStyle& other) : KxDbObjectStyle() { *this = other; }

KxDbAlignmentStyle& KxDbAlignmentStyle::operator=(const KxDbAlignmentStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_options = other.m_options;
  return *this;
}

KxDbAlignmentStyle::~KxDbAlignmentStyle() = default;

ZcRxObject* KxDbAlignmentStyle::clone() const {
  assertReadEnabled();
  return new KxDbAlignmentStyle(*this);
}

Zcad::ErrorStatus KxDbAlignmentStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbAlignmentStyle* style = KxDbAlignmentStyle::cast(other);
  // Another class is refused: assigning from it would read memory that is
  // not an alignment style.
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignmentStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  const Options& o = m_options;
  filer->writeBoolean(o.gripPI  != 0 ? 1 : 0);
  filer->writeBoolean(o.gripTangentMid  != 0 ? 1 : 0);
  filer->writeBoolean(o.gripCurveMid  != 0 ? 1 : 0);
  filer->writeBoolean(o.gripCurveStartEnd  != 0 ? 1 : 0);
  filer->writeBoolean(o.gripPIOnTangent  != 0 ? 1 : 0);
  filer->writeBoolean(o.gripPIImplicit  != 0 ? 1 : 0);
  filer->writeUInt32(o.spiralSegmentCount);
  filer->writeBoolean(o.showDimRadius  != 0 ? 1 : 0);
  filer->writeBoolean(o.useSnapRadius  != 0 ? 1 : 0);
  filer->writeDouble(o.snapRadius);
  filer->writeBoolean(o.enableEntCountChanging  != 0 ? 1 : 0);
  filer->writeBoolean(o.useLeftTooltipOffset  != 0 ? 1 : 0);
  filer->writeDouble(o.leftTooltipOffset);
  filer->writeBoolean(o.useRightTooltipOffset  != 0 ? 1 : 0);
  filer->writeDouble(o.rightTooltipOffset);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbAlignmentStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Nothing is rolled back: a record that fails part way keeps what was
  // read before the failure.
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  // Records of seven components predate the whole-line component.
  if (m_arrDisplayStyles2d.length() == 7) {
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(kAgStyleComponentNames[kSolidLine]), this, 0, 0));
    m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(kAgStyleComponentNames[kSolidLine]), this, 0, 0));
  }
  std::uint32_t version = 0;
  // A newer record: the options are not read and keep their values.
  // A failed read goes on with the version as it was; only a newer one stops here.
  if (kxob::dwgInVersion(filer, kCurrentVersionNumber, version) == Zcad::eMakeMeProxy) return Zcad::eMakeMeProxy;
  Options& o = m_options;
  if (version == 1) {
    filer->readBoolean(&o.gripPI);
    filer->readBoolean(&o.gripTangentMid);
    filer->readBoolean(&o.gripCurveMid);
    filer->readBoolean(&o.gripCurveStartEnd);
    filer->readUInt32(&o.spiralSegmentCount);
    filer->readBoolean(&o.showDimRadius);
    filer->readBoolean(&o.useSnapRadius);
    filer->readDouble(&o.snapRadius);
  } else if (version >= 2) {
    filer->readBoolean(&o.gripPI);
    filer->readBoolean(&o.gripTangentMid);
    filer->readBoolean(&o.gripCurveMid);
    filer->readBoolean(&o.gripCurveStartEnd);
    filer->readBoolean(&o.gripPIOnTangent);
    filer->readBoolean(&o.gripPIImplicit);
    filer->readUInt32(&o.spiralSegmentCount);
    filer->readBoolean(&o.showDimRadius);
    filer->readBoolean(&o.useSnapRadius);
    filer->readDouble(&o.snapRadius);
    filer->readBoolean(&o.enableEntCountChanging);
    if (version >= 3) {
      filer->readBoolean(&o.useLeftTooltipOffset);
      filer->readDouble(&o.leftTooltipOffset);
      filer->readBoolean(&o.useRightTooltipOffset);
      filer->readDouble(&o.rightTooltipOffset);
    }
  }
  return filer->filerStatus();
}

KXOB_GETTER(KxDbAlignmentStyle, int, gripPI, m_options.gripPI)
KXOB_SETTER(KxDbAlignmentStyle, int, setGripPI, m_options.gripPI)
KXOB_GETTER(KxDbAlignmentStyle, int, gripTangentMid, m_options.gripTangentMid)
KXOB_SETTER(KxDbAlignmentStyle, int, setGripTangentMid, m_options.gripTangentMid)
KXOB_GETTER(KxDbAlignmentStyle, int, gripCurveMid, m_options.gripCurveMid)
KXOB_SETTER(KxDbAlignmentStyle, int, setGripCurveMid, m_options.gripCurveMid)
KXOB_GETTER(KxDbAlignmentStyle, int, gripCurveStartEnd, m_options.gripCurveStartEnd)
KXOB_SETTER(KxDbAlignmentStyle, int, setGripCurveStartEnd, m_options.gripCurveStartEnd)
KXOB_GETTER(KxDbAlignmentStyle, int, gripPIOnTangent, m_options.gripPIOnTangent)
KXOB_SETTER(KxDbAlignmentStyle, int, setGripPIOnTangent, m_options.gripPIOnTangent)
KXOB_GETTER(KxDbAlignmentStyle, int, gripPIImplicit, m_options.gripPIImplicit)
KXOB_SETTER(KxDbAlignmentStyle, int, setGripPIImplicit, m_options.gripPIImplicit)
KXOB_SETTER(KxDbAlignmentStyle, std::uint32_t, setSpiralSegmentCount, m_options.spiralSegmentCount)
KXOB_GETTER(KxDbAlignmentStyle, int, showDimRadius, m_options.showDimRadius)
KXOB_SETTER(KxDbAlignmentStyle, int, setShowDimRadius, m_options.showDimRadius)
KXOB_GETTER(KxDbAlignmentStyle, int, useSnapRadius, m_options.useSnapRadius)
KXOB_SETTER(KxDbAlignmentStyle, int, setUseSnapRadius, m_options.useSnapRadius)
KXOB_SETTER(KxDbAlignmentStyle, double, setSnapRadius, m_options.snapRadius)
KXOB_GETTER(KxDbAlignmentStyle, int, enableEntCountChanging, m_options.enableEntCountChanging)
KXOB_SETTER(KxDbAlignmentStyle, int, setEnableEntCountChanging, m_options.enableEntCountChanging)
KXOB_GETTER(KxDbAlignmentStyle, int, useLeftTooltipOffset, m_options.useLeftTooltipOffset)
KXOB_SETTER(KxDbAlignmentStyle, int, setUseLeftTooltipOffset, m_options.useLeftTooltipOffset)
KXOB_SETTER(KxDbAlignmentStyle, double, setLeftTooltipOffset, m_options.leftTooltipOffset)
KXOB_GETTER(KxDbAlignmentStyle, int, useRightTooltipOffset, m_options.useRightTooltipOffset)
KXOB_SETTER(KxDbAlignmentStyle, int, setUseRightTooltipOffset, m_options.useRightTooltipOffset)
KXOB_SETTER(KxDbAlignmentStyle, double, setRightTooltipOffset, m_options.rightTooltipOffset)

std::uint32_t KxDbAlignmentStyle::spiralSegmentCount() const {
  assertReadEnabled();
  return m_options.spiralSegmentCount;
}
double KxDbAlignmentStyle::snapRadius() const {
  assertReadEnabled();
  return m_options.snapRadius;
}
double KxDbAlignmentStyle::leftTooltipOffset() const {
  assertReadEnabled();
  return m_options.leftTooltipOffset;
}
double KxDbAlignmentStyle::rightTooltipOffset() const {
  assertReadEnabled();
  return m_options.rightTooltipOffset;
}

KxRsDisplayStyle* KxDbAlignmentStyle::component2d(int index) const {
  assertReadEnabled();
  return index < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[index] : nullptr;
}
KxRsDisplayStyle* KxDbAlignmentStyle::component3d(int index) const {
  assertReadEnabled();
  return index < m_arrDisplayStyles3d.length() ? m_arrDisplayStyles3d[index] : nullptr;
}
KxRsDisplayStyle* KxDbAlignmentStyle::display(int index, ZcGiWorldDraw* draw) const {
  return isView2D(draw) ? component2d(index) : component3d(index);
}

KxRsDisplayStyle* KxDbAlignmentStyle::display2dTangent() const { return component2d(kTangent); }
KxRsDisplayStyle* KxDbAlignmentStyle::display2dCurve() const { return component2d(kCurve); }
KxRsDisplayStyle* KxDbAlignmentStyle::display2dSpiral() const { return component2d(kSpiral); }
KxRsDisplayStyle* KxDbAlignmentStyle::display2dBreak() const { return component2d(kBreak); }
KxRsDisplayStyle* KxDbAlignmentStyle::display2dArrow() const { return component2d(kArrow); }
KxRsDisplayStyle* KxDbAlignmentStyle::display2dExtension() const { return component2d(kExtension); }
KxRsDisplayStyle* KxDbAlignmentStyle::display2dPI() const { return component2d(kPI); }
KxRsDisplayStyle* KxDbAlignmentStyle::display2dSolidLine() const { return component2d(kSolidLine); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dTangent() const { return component3d(kTangent); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dCurve() const { return component3d(kCurve); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dSpiral() const { return component3d(kSpiral); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dBreak() const { return component3d(kBreak); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dArrow() const { return component3d(kArrow); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dExtension() const { return component3d(kExtension); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dPI() const { return component3d(kPI); }
KxRsDisplayStyle* KxDbAlignmentStyle::display3dSolidLine() const { return component3d(kSolidLine); }
KxRsDisplayStyle* KxDbAlignmentStyle::displayTangent(ZcGiWorldDraw* d) const { return display(kTangent, d); }
KxRsDisplayStyle* KxDbAlignmentStyle::displayCurve(ZcGiWorldDraw* d) const { return display(kCurve, d); }
KxRsDisplayStyle* KxDbAlignmentStyle::displaySpiral(ZcGiWorldDraw* d) const { return display(kSpiral, d); }
KxRsDisplayStyle* KxDbAlignmentStyle::displayBreak(ZcGiWorldDraw* d) const { return display(kBreak, d); }
KxRsDisplayStyle* KxDbAlignmentStyle::displayArrow(ZcGiWorldDraw* d) const { return display(kArrow, d); }
KxRsDisplayStyle* KxDbAlignmentStyle::displayExtension(ZcGiWorldDraw* d) const { return display(kExtension, d); }
KxRsDisplayStyle* KxDbAlignmentStyle::displayPI(ZcGiWorldDraw* d) const { return display(kPI, d); }
KxRsDisplayStyle* KxDbAlignmentStyle::displaySolidLine(ZcGiWorldDraw* d) const { return display(kSolidLine, d); }

#include "KxDbSampleLineStyle.h"

#include "KxScHooks.h"

#include <appearance/KxStAccessors.h>
#include <appearance/KxStFiling.h>
#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSampleLineStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSAMPLELINESTYLE",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль линии сечения"))

namespace {

const wchar_t* const kSlsNames[KxDbSampleLineStyle::kComponentCount] = {L"Линии", L"Вершины", L"Точка вставки",
                                                                        L"Исходные точки"};

}  // namespace

KxDbSampleLineStyle::KxDbSampleLineStyle() { completeComponents(); }

KxDbSampleLineStyle::KxDbSampleLineStyle(const KxDbSampleLineStyle& other) : KxDbObjectStyle() { *this = other; }

KxDbSampleLineStyle& KxDbSampleLineStyle::operator=(const KxDbSampleLineStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_gripInsertion = other.m_gripInsertion;
  m_gripEndPoint = other.m_gripEndPoint;
  m_gripExtension = other.m_gripExtension;
  m_showDimExtension = other.m_showDimExtension;
  return *this;
}

KxDbSampleLineStyle::~KxDbSampleLineStyle() = default;

// Each list gets the components it lacks: the plan one visible only for the
// line, its model copy invisible.
void KxDbSampleLineStyle::completeComponents() {
  for (int i = m_arrDisplayStyles2d.length(); i < kComponentCount; ++i)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(kSlsNames[i]), this, i == 0 ? 1 : 0, 0));
  for (int i = m_arrDisplayStyles3d.length(); i < kComponentCount; ++i) {
    auto* copy = new KxRsDisplayStyle(*m_arrDisplayStyles2d[i]);
    copy->setOwnerDbObject(this);
    copy->setVisible(0);
    m_arrDisplayStyles3d.append(copy);
  }
}

ZcRxObject* KxDbSampleLineStyle::clone() const {
  assertReadEnabled();
  return new KxDbSampleLineStyle(*this);
}

Zcad::ErrorStatus KxDbSampleLineStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbSampleLineStyle* style = KxDbSampleLineStyle::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

KxRsDisplayStyle* KxDbSampleLineStyle::display(int position, bool plan) const {
  assertReadEnabled();
  const ZcArray<KxRsDisplayStyle*>& list = plan ? m_arrDisplayStyles2d : m_arrDisplayStyles3d;
  return position >= 0 && position < list.length() ? list[position] : nullptr;
}

KxRsDisplayStyle* KxDbSampleLineStyle::displayLine(ZcGiWorldDraw* draw) const { return display(0, isView2D(draw) != 0); }
KxRsDisplayStyle* KxDbSampleLineStyle::displayVertex(ZcGiWorldDraw* draw) const {
  return display(1, isView2D(draw) != 0);
}
KxRsDisplayStyle* KxDbSampleLineStyle::displayPosition(ZcGiWorldDraw* draw) const {
  return display(2, isView2D(draw) != 0);
}
KxRsDisplayStyle* KxDbSampleLineStyle::displayPoint(ZcGiWorldDraw* draw) const {
  return display(3, isView2D(draw) != 0);
}

KXST_ACCESSORS(KxDbSampleLineStyle, int, gripInsertion, setGripInsertion, m_gripInsertion)
KXST_ACCESSORS(KxDbSampleLineStyle, int, gripEndPoint, setGripEndPoint, m_gripEndPoint)
KXST_ACCESSORS(KxDbSampleLineStyle, int, gripExtension, setGripExtension, m_gripExtension)
KXST_ACCESSORS(KxDbSampleLineStyle, int, showDimExtension, setShowDimExtension, m_showDimExtension)

Zcad::ErrorStatus KxDbSampleLineStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeBoolean(m_gripInsertion != 0 ? 1 : 0);
  filer->writeBoolean(m_gripEndPoint != 0 ? 1 : 0);
  filer->writeBoolean(m_gripExtension != 0 ? 1 : 0);
  filer->writeBoolean(m_showDimExtension != 0 ? 1 : 0);
  return filer->filerStatus();
}

// A record that cannot be read leaves the style as it was: its own record,
// saved first, is read back.
Zcad::ErrorStatus KxDbSampleLineStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxst::readOrRestore(this, filer, [this](ZcDbDwgFiler* f) { return readRecord(f); });
}

Zcad::ErrorStatus KxDbSampleLineStyle::readRecord(ZcDbDwgFiler* filer) {
  auto fail = [](Zcad::ErrorStatus es) { return es; };
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return fail(es);
  completeComponents();
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return fail(filer->filerStatus());
  if (version > kCurrentVersionNumber) return fail(Zcad::eMakeMeProxy);
  int values[4] = {};
  for (int& value : values)
    if (filer->readBoolean(&value) != Zcad::eOk) return fail(filer->filerStatus());
  m_gripInsertion = values[0] != 0 ? 1 : 0;
  m_gripEndPoint = values[1] != 0 ? 1 : 0;
  m_gripExtension = values[2] != 0 ? 1 : 0;
  m_showDimExtension = values[3] != 0 ? 1 : 0;
  return filer->filerStatus();
}

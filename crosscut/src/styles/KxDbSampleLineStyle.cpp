/*
 * Holds the display components and grip switches of a sample line style and files them with the
 * drawing. The components stand in two parallel lists, plan and model, addressed by the same
 * position; the drawing context chooses the list and the position chooses the component. Copy
 * construction, cloning and copyFrom all end in the assignment operator, so a new field has to be
 * added there as well as to both filing methods. The base class files its part first, then come
 * the version and the switches.
 */
#include "KxDbSampleLineStyle.h"

#include "KxScHooks.h"

#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSampleLineStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSAMPLELINESTYLE",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль линии сечения"))

namespace {

// The order is the component position that displayLine, displayVertex, displayPosition and
// displayPoint ask for, 0 to 3.
const wchar_t* const kSlsNames[KxDbSampleLineStyle::kComponentCount] = {L"Линии", L"Вершины", L"Точка вставки",
                                                                        L"Исходные точки"};

}  // namespace

// The default constructor's component loop does not run here; the lists are left to the base
// class's assignment, so no second set of components is made.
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

// The four components: the plan one visible only for the line, each
// followed by its model copy, invisible.
KxDbSampleLineStyle::KxDbSampleLineStyle() {
  for (int i = 0; i < kComponentCount; ++i) {
    auto* plan = new KxRsDisplayStyle(CString(kSlsNames[i]), this, i == 0 ? 1 : 0, 0);
    m_arrDisplayStyles2d.append(plan);
    // Copied from the plan component, then given its owner and hidden, so the two lists start out
    // alike except for visibility.
    auto* copy = new KxRsDisplayStyle(*plan);
    copy->setOwnerDbObject(this);
    copy->setVisible(0);
    m_arrDisplayStyles3d.append(copy);
  }
}

ZcRxObject* KxDbSampleLineStyle::clone() const { return new KxDbSampleLineStyle(*this); }

Zcad::ErrorStatus KxDbSampleLineStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbSampleLineStyle* style = KxDbSampleLineStyle::cast(other);
  // An object of another class would be read as one of this class: refused.
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

// A position outside the list gives null instead of failing, since a stored list may be shorter
// than the four components made by the constructor. Callers must be ready for null.
KxRsDisplayStyle* KxDbSampleLineStyle::display(int position, bool plan) const {
  assertReadEnabled();
  const ZcArray<KxRsDisplayStyle*>& list = plan ? m_arrDisplayStyles2d : m_arrDisplayStyles3d;
  return position >= 0 && position < list.length() ? list[position] : nullptr;
}

KxRsDisplayStyle* KxDbSampleLineStyle::displayLine(ZcGiWorldDraw* draw) const {
  return display(0, isView2D(draw) != 0);
}
KxRsDisplayStyle* KxDbSampleLineStyle::displayVertex(ZcGiWorldDraw* draw) const {
  return display(1, isView2D(draw) != 0);
}
KxRsDisplayStyle* KxDbSampleLineStyle::displayPosition(ZcGiWorldDraw* draw) const {
  return display(2, isView2D(draw) != 0);
}
KxRsDisplayStyle* KxDbSampleLineStyle::displayPoint(ZcGiWorldDraw* draw) const {
  return display(3, isView2D(draw) != 0);
}

KXOB_ACCESSORS(KxDbSampleLineStyle, int, gripInsertion, setGripInsertion, m_gripInsertion)
KXOB_ACCESSORS(KxDbSampleLineStyle, int, gripEndPoint, setGripEndPoint, m_gripEndPoint)
KXOB_ACCESSORS(KxDbSampleLineStyle, int, gripExtension, setGripExtension, m_gripExtension)
KXOB_ACCESSORS(KxDbSampleLineStyle, int, showDimExtension, setShowDimExtension, m_showDimExtension)

Zcad::ErrorStatus KxDbSampleLineStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version precedes the switches because dwgInFields checks it before it reads them. The
  // order of the four below must match the field list there.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeBoolean(m_gripInsertion != 0 ? 1 : 0);
  filer->writeBoolean(m_gripEndPoint != 0 ? 1 : 0);
  filer->writeBoolean(m_gripExtension != 0 ? 1 : 0);
  filer->writeBoolean(m_showDimExtension != 0 ? 1 : 0);
  return filer->filerStatus();
}

// Reads into the style: the object style part replaces the component lists
// by the stored ones (a short list stays short), then the switches.
Zcad::ErrorStatus KxDbSampleLineStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  for (int* field : {&m_gripInsertion, &m_gripEndPoint, &m_gripExtension, &m_showDimExtension}) {
    int value = 0;
    // A switch that cannot be read keeps its present value, and the loop goes on; the filer's
    // status, returned at the end, tells of the failure.
    if (filer->readBoolean(&value) == Zcad::eOk) *field = value != 0 ? 1 : 0;
  }
  return filer->filerStatus();
}

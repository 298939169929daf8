// KxDbSlope2dStyle: the slope style's properties, components, record and
// the update of the slopes that use it.
#include "KxDbSlope2dStyle.h"
#include "KxTcSlope2dPropertyFiling.h"
#include <appearance/KxStFail.h>
#include <rx/Abort.h>
#include <appearance/KxStFiling.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <db/AdsNames.h>
#include <ed/EntityUpdate.h>

#include <toolkit/KxUtDatabase.h>

namespace {

// Holds the appearance settings of a slope style, files them with the drawing and carries them to
// the slopes that use the style. The constructor appends four plan components in the order of this
// array, and the display getters find them by that position, so the order here and the indexes 0
// to 3 must change together. Cloning and copying both end in operator=. Writing and reading keep
// one sequence: base fields, version, properties. The linetype setters only store an id;
// referenceUpdate is what makes existing slopes reload the style.
const wchar_t* const kSlope2dComponentNames[4] = {L"Бровка", L"Подошва", L"Короткие штрихи", L"Длинные штрихи"};

}  // namespace

KxDbSlope2dStyle::KxDbSlope2dStyle() {
  for (const wchar_t* name : kSlope2dComponentNames)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(name), this, 1, 0));
  // Both borders start with the same linetype, so one lookup serves the two ids.
  kxdbGetLinetypeIdFromString(L"Continuous", m_linetypeUp);
  m_linetypeDown = m_linetypeUp;
}

// The base is default-constructed and the assignment then fills everything in, which leaves
// operator= as the one list of copied fields.
KxDbSlope2dStyle::KxDbSlope2dStyle(const KxDbSlope2dStyle& other) : KxDbObjectStyle() { *this = other; }

KxDbSlope2dStyle& KxDbSlope2dStyle::operator=(const KxDbSlope2dStyle& other) {
  // Checked before the self-assignment test, so even assigning a style to itself requires it to be
  // open for write.
  assertWriteEnabled();
  if (this == &other) return *this;
  // The base class copies its own part; the lines below cover this class alone. A field added to
  // the class needs a line here, or clones and copies silently lose it.
  KxDbObjectStyle::operator=(other);
  m_slopeType = other.m_slopeType;
  m_buildMethod = other.m_buildMethod;
  m_shadeDirection = other.m_shadeDirection;
  m_shadeDeadMethod = other.m_shadeDeadMethod;
  m_percentMethodLong = other.m_percentMethodLong;
  m_percentMethodShort = other.m_percentMethodShort;
  m_stepShading = other.m_stepShading;
  m_lengthLong = other.m_lengthLong;
  m_lengthShort = other.m_lengthShort;
  m_lineWeightUp = other.m_lineWeightUp;
  m_lineWeightDown = other.m_lineWeightDown;
  m_lineWeightLong = other.m_lineWeightLong;
  m_lineWeightShort = other.m_lineWeightShort;
  m_linetypeUp = other.m_linetypeUp;
  m_linetypeDown = other.m_linetypeDown;
  m_backgroundFill = other.m_backgroundFill;
  m_weedAngle = other.m_weedAngle;
  return *this;
}

KxDbSlope2dStyle::~KxDbSlope2dStyle() = default;

// The caller owns the returned object.
ZcRxObject* KxDbSlope2dStyle::clone() const {
  assertReadEnabled();
  return new KxDbSlope2dStyle(*this);
}

Zcad::ErrorStatus KxDbSlope2dStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbSlope2dStyle* style = KxDbSlope2dStyle::cast(other);
  // The cast gives null for an object of another class, and the dereference below relies on the
  // abort not returning.
  if (style == nullptr) zcrx_abort(L"Class mismatch");
  *this = *style;
  return Zcad::eOk;
}

KXTC_SLOPE2D_PROPERTY_ACCESSORS(KxDbSlope2dStyle)

Zcad::ErrorStatus KxDbSlope2dStyle::setLinetypeUp(const wchar_t* name) {
  assertWriteEnabled();
  ZcDbObjectId id;
  // The name is resolved into a local id, so a failed lookup leaves the current linetype as it was
  // and the caller gets the status.
  const Zcad::ErrorStatus es = kxdbGetLinetypeIdFromString(name, id);
  if (es == Zcad::eOk) m_linetypeUp = id;
  return es;
}

Zcad::ErrorStatus KxDbSlope2dStyle::setLinetypeDown(const wchar_t* name) {
  assertWriteEnabled();
  ZcDbObjectId id;
  const Zcad::ErrorStatus es = kxdbGetLinetypeIdFromString(name, id);
  if (es == Zcad::eOk) m_linetypeDown = id;
  return es;
}

KxRsDisplayStyle* KxDbSlope2dStyle::display2dUpperBorder() const { return displayStyle2dAt(0); }
KxRsDisplayStyle* KxDbSlope2dStyle::display2dBottomBorder() const { return displayStyle2dAt(1); }
KxRsDisplayStyle* KxDbSlope2dStyle::display2dShortTouches() const { return displayStyle2dAt(2); }
KxRsDisplayStyle* KxDbSlope2dStyle::display2dLongTouches() const { return displayStyle2dAt(3); }

// Outside plan view the model list answers; a model list without the
// component (a new style has none) leaves the plan component to answer.
KxRsDisplayStyle* KxDbSlope2dStyle::component(ZcGiWorldDraw* draw, int index) const {
  // With two model components, index 1 is answered by the model list, while index 2 falls through
  // to the plan list.
  if (isView2D(draw) == 0 && displayStyle3dCount() > index) return displayStyle3dAt(index);
  return displayStyle2dAt(index);
}
KxRsDisplayStyle* KxDbSlope2dStyle::displayUpperBorder(ZcGiWorldDraw* draw) const { return component(draw, 0); }
KxRsDisplayStyle* KxDbSlope2dStyle::displayBottomBorder(ZcGiWorldDraw* draw) const { return component(draw, 1); }
KxRsDisplayStyle* KxDbSlope2dStyle::displayShortTouches(ZcGiWorldDraw* draw) const { return component(draw, 2); }
KxRsDisplayStyle* KxDbSlope2dStyle::displayLongTouches(ZcGiWorldDraw* draw) const { return component(draw, 3); }

Zcad::ErrorStatus KxDbSlope2dStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version stands between the base fields and the properties, where dwgInFields expects it.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  KxTcSlope2dPropertyFiling::write(filer, *this);
  // The property writer hands back no status here, so a failed write shows up only through the
  // filer.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSlope2dStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Read in order; a record that fails keeps what was read before it failed.
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // A version that is not accepted ends the read before any property is touched.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  KxTcSlope2dPropertyFiling::read(filer, *this, true, true);
  return filer->filerStatus();
}

void KxDbSlope2dStyle::referenceUpdate() {
  assertReadEnabled();
  ZcDbObjectIdArray ids;
  referenceEntityGetArray(ids);
  for (int i = 0; i < ids.length(); ++i) {
    KxDbSlope2d* slope = nullptr;
    // An id that cannot be opened for write as a slope skips the reload but still goes through the
    // screen update below.
    if (zcdbOpenObject(slope, ids[i], ZcDb::kForWrite) == Zcad::eOk) {
      // The style values are loaded before the shading is calculated, so the strokes follow the
      // new settings.
      slope->LoadFromStyle();
      slope->calculateModelShade();
      slope->recordGraphicsModified(true);
      // Closed before zcdbEntUpd below, which works on the entity by name and should not meet it
      // still open for write.
      slope->close();
    }
    ads_name name;
    if (const Zcad::ErrorStatus es = zcdbGetZdsName(name, ids[i]); es != Zcad::eOk)
      kxst::failStatus(L"KxDbSlope2dStyle", 592, es);
    zcdbEntUpd(name);
  }
  // Runs once after the loop, so the display is refreshed for all slopes together.
  zcedUpdateDisplay();
}

// The engineering-geological element and its style.
#include "KxDbGeologyElement.h"
#include "KxDbGeologyElementStyle.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologySite.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"
#include "KxGoSiteMember.h"

#include <appearance/KxStFail.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>

// --- KxDbGeologyElementStyle ---

ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyElementStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBGEOLOGYELEMENTSTYLE",
                        kxgo::classAppText(L"Стиль ИГЭ"))

KxDbGeologyElementStyle::KxDbGeologyElementStyle() = default;
// Copies the three colour sources: for the 2D hatch, the 2D background and the 3D view. The base
// copies its own part.
KxDbGeologyElementStyle::KxDbGeologyElementStyle(const KxDbGeologyElementStyle& other)
    : KxDbObjectStyle(other), m_hatch(other.m_hatch), m_background(other.m_background), m_3d(other.m_3d) {}
KxDbGeologyElementStyle& KxDbGeologyElementStyle::operator=(const KxDbGeologyElementStyle& other) {
  assertWriteEnabled();
  KxDbObjectStyle::operator=(other);
  m_hatch = other.m_hatch, m_background = other.m_background, m_3d = other.m_3d;
  return *this;
}
KxDbGeologyElementStyle::~KxDbGeologyElementStyle() = default;

KxDbGeologyElementStyle::ColorSourceType KxDbGeologyElementStyle::color2dHatch() const {
  assertReadEnabled();
  return m_hatch;
}
// Stores the source as given. The limits on the value are applied in dwgInFields, so one outside
// them lasts until the style is filed and read back.
void KxDbGeologyElementStyle::setColor2dHatch(const ColorSourceType& source) {
  assertWriteEnabled();
  m_hatch = source;
}
KxDbGeologyElementStyle::ColorSourceType KxDbGeologyElementStyle::color2dBackground() const {
  assertReadEnabled();
  return m_background;
}
void KxDbGeologyElementStyle::setColor2dBackground(const ColorSourceType& source) {
  assertWriteEnabled();
  m_background = source;
}
KxDbGeologyElementStyle::ColorSourceType KxDbGeologyElementStyle::color3d() const {
  assertReadEnabled();
  return m_3d;
}
void KxDbGeologyElementStyle::setColor3d(const ColorSourceType& source) {
  assertWriteEnabled();
  m_3d = source;
}

// The copy is a new object that belongs to the caller; it is not in a database until someone adds
// it.
ZcRxObject* KxDbGeologyElementStyle::clone() const {
  assertReadEnabled();
  return new KxDbGeologyElementStyle(*this);
}

// Assigns from another style after three checks: a null pointer and a foreign class each give
// their own error and leave this style unchanged, and copying onto itself succeeds without doing
// anything.
Zcad::ErrorStatus KxDbGeologyElementStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  if (other == nullptr) return Zcad::eNullObjectPointer;
  if (other == this) return Zcad::eOk;
  // The cast tests the runtime class, so a derived style is accepted too, but only the fields
  // known here are copied.
  const KxDbGeologyElementStyle* style = KxDbGeologyElementStyle::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

// Redraws what shows this style: the elements first, then the sections and the borehole views. An
// unreferenced style has nothing to redraw.
void KxDbGeologyElementStyle::referenceUpdate() {
  if (referenceCount() <= 0) return;
  kxgo::updateObjects(KxGo::kObjectElement, database());
  kxgo::updateObjects(KxGo::kObjectSection, database());
  kxgo::updateObjects(KxGo::kObjectBoreholeView, database());
}

Zcad::ErrorStatus KxDbGeologyElementStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // Hatch, background, 3D: three 32-bit integers in the order dwgInFields expects.
  filer->writeInt32(m_hatch);
  filer->writeInt32(m_background);
  filer->writeInt32(m_3d);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyElementStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  // Sources a use does not know are replaced.
  std::int32_t source = 0;
  // Each source is read into a local first, so an unchecked value never reaches a member. A failed
  // read ends the method and leaves this and the later sources as they were.
  if (filer->readInt32(&source) != Zcad::eOk) return filer->filerStatus();
  // The hatch accepts 1, 2, 5 and 6, and anything else becomes 5. So 6 stays 6, while 3, valid for
  // the other two uses, turns into 5.
  m_hatch = (source == 1 || source == 2 || source == 5 || source == 6) ? source : 5;
  if (filer->readInt32(&source) != Zcad::eOk) return filer->filerStatus();
  // The background accepts 1 to 7 and falls back to 7, so 0 becomes 7.
  m_background = (source >= 1 && source <= 7) ? source : 7;
  if (filer->readInt32(&source) != Zcad::eOk) return filer->filerStatus();
  // Same range as the background but another fallback: 0 or 9 becomes 1 here.
  m_3d = (source >= 1 && source <= 7) ? source : 1;
  return filer->filerStatus();
}

// --- KxDbGeologyElement ---

ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyElement, L"KxDbStyleEntity", 33, 4, 0, L"KXDBGEOLOGYELEMENT",
                        kxgo::classAppText(L"ИГЭ"))

KxDbGeologyElement::KxDbGeologyElement() = default;
// The copy names the same site and classes as the original, but the site does not list it until
// updateReferences runs on it.
KxDbGeologyElement::KxDbGeologyElement(const KxDbGeologyElement& other)
    : KxDbStyleEntity(other), m_siteId(other.m_siteId), m_groundMain(other.m_groundMain),
      m_groundInclude(other.m_groundInclude), m_geoindex(other.m_geoindex), m_consistency(other.m_consistency),
      m_color(other.m_color) {}
KxDbGeologyElement& KxDbGeologyElement::operator=(const KxDbGeologyElement& other) {
  assertWriteEnabled();
  KxDbStyleEntity::operator=(other);
  m_siteId = other.m_siteId, m_groundMain = other.m_groundMain, m_groundInclude = other.m_groundInclude;
  m_geoindex = other.m_geoindex, m_consistency = other.m_consistency, m_color = other.m_color;
  return *this;
}
KxDbGeologyElement::~KxDbGeologyElement() = default;

// These setters change only the stored id. In particular, setGeologySiteId does not add the
// element to the site; updateReferences does that.
KXOB_REF_ACCESSORS(KxDbGeologyElement, ZcDbObjectId, geologySiteId, setGeologySiteId, m_siteId)
KXOB_REF_ACCESSORS(KxDbGeologyElement, ZcDbObjectId, groundMain, setGroundMain, m_groundMain)
KXOB_REF_ACCESSORS(KxDbGeologyElement, ZcDbObjectId, groundInclude, setGroundInclude, m_groundInclude)
KXOB_REF_ACCESSORS(KxDbGeologyElement, ZcDbObjectId, geoindex, setGeoindex, m_geoindex)

KxGo::ConsistencyType KxDbGeologyElement::consistency() const {
  assertReadEnabled();
  return m_consistency;
}
void KxDbGeologyElement::setConsistency(KxGo::ConsistencyType consistency) {
  assertWriteEnabled();
  m_consistency = consistency;
}
ZcCmColor KxDbGeologyElement::color() const {
  assertReadEnabled();
  return m_color;
}
void KxDbGeologyElement::setColor(const ZcCmColor& color) {
  assertWriteEnabled();
  m_color = color;
}

// Enters the element in the list of its site. It passes objectId(), which is null until the
// element is in a database, so call it after adding the element and after the site id is set.
void KxDbGeologyElement::updateReferences() {
  assertWriteEnabled();
  KxDbGeologySite* site = nullptr;
  // Without a site that opens for writing there is no list to enter, and the method ends quietly.
  if (zcdbOpenObject(site, m_siteId, ZcDb::kForWrite) != Zcad::eOk) return;
  site->elementAppend(objectId());
  site->close();
}

// Keeps the site and the boreholes in step when the element is erased or restored. The base class
// goes first, and if it refuses, no list is touched. Then one of two paths hands the work to
// KxGoEraseSiteMember, with the site's remove and append methods and the borehole's remove method.
Zcad::ErrorStatus KxDbGeologyElement::subErase(bool erasing) {
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  // True when the site itself drives the erase. The null test matters: an element with no site and
  // no parent would otherwise compare null with null and pass as erased by its site.
  const bool bySite = !m_siteId.isNull() && idParenForErase() == m_siteId;
  if (erasing && !bySite) {
    // Erased on its own: the element's site must open; it stops the host
    // when it does not.
    KxDbGeologySite* site = nullptr;
    if (const Zcad::ErrorStatus es = zcdbOpenObject(site, m_siteId, ZcDb::kForWrite); es != Zcad::eOk)
      kxst::failStatus(L"KxDbGeologyElement", 194, es);
    // The site opened just above is passed in, with bySite false and erasing true.
    KxGoEraseSiteMember(objectId(), m_siteId, false, site, true, &KxDbGeologySite::elementRemove,
                        &KxDbGeologySite::elementAppend, &KxDbGeologyBorehole::elementRemove);
    // Closed here because this path opened it; the path below opens nothing itself.
    site->close();
    return Zcad::eOk;
  }
  // Reached when the site drives the change, or when the element is restored on its own. In the
  // first case the site is already open, so its pointer is taken from the parent instead of
  // opening it again; in the second the pointer is null.
  KxGoEraseSiteMember(objectId(), m_siteId, bySite, bySite ? KxDbGeologySite::cast(parenForErase()) : nullptr, erasing,
                      &KxDbGeologySite::elementRemove, &KxDbGeologySite::elementAppend, &KxDbGeologyBorehole::elementRemove);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologyElement::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // The ids are hard pointers, which keep the site, the classes and the style from being purged
  // while the element refers to them.
  filer->writeHardPointerId(ZcDbHardPointerId(m_siteId));
  filer->writeHardPointerId(ZcDbHardPointerId(m_groundMain));
  filer->writeHardPointerId(ZcDbHardPointerId(m_groundInclude));
  filer->writeHardPointerId(ZcDbHardPointerId(m_geoindex));
  // The style id is written a second time for this class's record. The reader takes it off the
  // stream and drops it, so removing it would shift the fields after it.
  filer->writeHardPointerId(ZcDbHardPointerId(styleId()));
  // One byte on file, so a consistency value has to fit in 8 bits.
  filer->writeInt8(m_consistency);
  m_color.dwgOut(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyElement::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  // One local serves all five ids in turn; each is copied to its member before the next read
  // overwrites it. A read that fails returns at once, so the ids already read stay and the rest
  // keep their old values.
  ZcDbHardPointerId id;
  if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
  m_siteId = id;
  if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
  m_groundMain = id;
  if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
  m_groundInclude = id;
  if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
  m_geoindex = id;
  if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();  // the base's style id stays
  if (filer->readInt8(&m_consistency) != Zcad::eOk) return filer->filerStatus();
  m_color.dwgIn(filer);
  return filer->filerStatus();
}

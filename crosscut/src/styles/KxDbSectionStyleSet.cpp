/*
 * Holds the styles of a section as entries in three groups: point, surface and volume. A group has
 * two entries embedded in the set, for the default and for no code, and a list of heap entries the
 * set owns. The group helper returns pointers to these three fields, so that construction,
 * assignment, change of owner and filing run one loop over all groups. Entries carry the set's
 * effective owner, which is the outer object when the set has one and otherwise the set itself.
 * Writing and reading follow one field order and must be changed together.
 */
#include "KxDbSectionStyleSet.h"

#include "KxScHooks.h"

#include <appearance/KxStConversion.h>
#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>

// Stored drawings identify the class by the DXF name given here, so changing that string would
// leave saved sets without their class.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionStyleSet, L"KxDbLabelSet", 33, 4, 0, L"KXDBSECTIONSTYLESET",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль точек сечения"))

namespace {
// The constructor puts these texts into the code of the embedded entries, and they are then filed
// like any other code. A set read from a drawing therefore shows the stored text, not the current
// constant.
const wchar_t* const kSetDefaultCode = L"<ПО УМОЛЧАНИЮ>";
const wchar_t* const kSetNoCode = L"<БЕЗ КОДА>";
}  // namespace

// --- entries ---

KxRsSectionStyleSetCode::KxRsSectionStyleSetCode(ZcDbObject* owner) : KxRsObject(owner) {}
KxRsSectionStyleSetCode::KxRsSectionStyleSetCode(const KxRsSectionStyleSetCode& other) : KxRsObject(other) {
  *this = other;
}
KxRsSectionStyleSetCode::~KxRsSectionStyleSetCode() = default;

// The copy constructor and the copying of a whole set both end up here, so a field added to the
// entry must also be added to this list or copies will lose it.
KxRsSectionStyleSetCode& KxRsSectionStyleSetCode::operator=(const KxRsSectionStyleSetCode& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_code = other.m_code;
  m_description = other.m_description;
  m_visibility = other.m_visibility;
  m_objectStyleId = other.m_objectStyleId;
  m_labelStyleId = other.m_labelStyleId;
  m_labelStyleIdAdditional = other.m_labelStyleIdAdditional;
  m_otherSurface = other.m_otherSurface;
  return *this;
}

KXOB_REF_ACCESSORS(KxRsSectionStyleSetCode, CString, description, setDescription, m_description)
KXOB_REF_ACCESSORS(KxRsSectionStyleSetCode, ZcDbObjectId, objectStyleId, setObjectStyleId, m_objectStyleId)
KXOB_REF_ACCESSORS(KxRsSectionStyleSetCode, ZcDbObjectId, labelStyleId, setLabelStyleId, m_labelStyleId)
KXOB_REF_ACCESSORS(KxRsSectionStyleSetCode, ZcDbObjectId, labelStyleIdAdditional, setLabelStyleIdAdditional, m_labelStyleIdAdditional)

CString KxRsSectionStyleSetCode::code() const {
  assertReadEnabled();
  return m_code;
}
int KxRsSectionStyleSetCode::visibility() const {
  assertReadEnabled();
  return m_visibility;
}
void KxRsSectionStyleSetCode::setVisibility(int value) {
  assertWriteEnabled();
  m_visibility = value;
}
// Returns what setOtherSurface stored, although the two names do not match.
CString KxRsSectionStyleSetCode::blackSurface() const {
  assertReadEnabled();
  return m_otherSurface;
}
void KxRsSectionStyleSetCode::setOtherSurface(const CString& value) {
  assertWriteEnabled();
  m_otherSurface = value;
}
// The cast looks at the effective owner handed to the entry. That is the set only while the set
// has no owner of its own; under an outer object the cast is tried on that object instead.
KxDbSectionStyleSet* KxRsSectionStyleSetCode::ownerStyleSet() const {
  return KxDbSectionStyleSet::cast(ownerDbObject());
}

// The order must match dwgInFields. Only the version write is checked on the spot; the outcome of
// the later writes is taken from the filer status at the end.
Zcad::ErrorStatus KxRsSectionStyleSetCode::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeString(m_code);
  filer->writeString(m_description);
  // Any nonzero visibility is filed as 1, so a value such as 2 does not survive a save.
  filer->writeBoolean(m_visibility != 0 ? 1 : 0);
  filer->writeHardPointerId(m_objectStyleId);
  filer->writeHardPointerId(m_labelStyleId);
  filer->writeHardPointerId(m_labelStyleIdAdditional);
  filer->writeString(m_otherSurface);
  return filer->filerStatus();
}

// Fields a version does not hold keep their values.
Zcad::ErrorStatus KxRsSectionStyleSetCode::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  kxst::FieldReader r(filer);
  r.str(m_code).str(m_description).boolean(m_visibility).id(m_objectStyleId).id(m_labelStyleId);
  // A version 1 record ends after the label style and a version 2 record after the additional one.
  // Reading further than the version allows would consume the start of the next entry.
  if (version >= 2) r.id(m_labelStyleIdAdditional);
  if (version >= 3) r.str(m_otherSurface);
  return filer->filerStatus();
}

// --- the set ---

KxDbSectionStyleSet::KxDbSectionStyleSet()
    : m_pointCodeDefault(this), m_pointCodeNoCodes(this), m_surfaceCodeDefault(this), m_surfaceCodeNoCodes(this),
      m_volumeCodeDefault(this), m_volumeCodeNoCodes(this) {
  for (const Group g : {kPoint, kSurface, kVolume}) {
    group(g).defaultCode->m_code = kSetDefaultCode;
    group(g).noCodes->m_code = kSetNoCode;
  }
}

KxDbSectionStyleSet::KxDbSectionStyleSet(const KxDbSectionStyleSet& other) : KxDbSectionStyleSet() { *this = other; }

// Only the list entries are heap objects; the default and no-code entries are members and go with
// the set.
KxDbSectionStyleSet::~KxDbSectionStyleSet() {
  for (const Group g : {kPoint, kSurface, kVolume})
    for (KxRsSectionStyleSetCode* c : *group(g).list) delete c;
}

// Serves const and writing callers alike, hence the cast. The pointers refer to the live members,
// so a const caller must only read through them. The default branch stands for kVolume; a fourth
// group would need its own case here and a place in each loop over the groups.
KxDbSectionStyleSet::GroupFields KxDbSectionStyleSet::group(Group g) const {
  auto* self = const_cast<KxDbSectionStyleSet*>(this);
  switch (g) {
    case kPoint: return {&self->m_pointCodeDefault, &self->m_pointCodeNoCodes, &self->m_pointCodes};
    case kSurface: return {&self->m_surfaceCodeDefault, &self->m_surfaceCodeNoCodes, &self->m_surfaceCodes};
    default: return {&self->m_volumeCodeDefault, &self->m_volumeCodeNoCodes, &self->m_volumeCodes};
  }
}

KxDbSectionStyleSet& KxDbSectionStyleSet::operator=(const KxDbSectionStyleSet& other) {
  // More than a shortcut: removeAll below would delete the source entries before they could be
  // copied.
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbLabelSet::operator=(other);
  ZcDbObject* owner = ownerDbObject();
  for (const Group i : {kPoint, kSurface, kVolume}) {
    const GroupFields g = group(i);
    const GroupFields o = other.group(i);
    *g.defaultCode = *o.defaultCode;
    *g.noCodes = *o.noCodes;
    // The owner is set again after the assignment, so the entry answers to this set's effective
    // owner and not to that of the source.
    g.defaultCode->setOwnerDbObject(owner);
    g.noCodes->setOwnerDbObject(owner);
    removeAll(i);
    for (const KxRsSectionStyleSetCode* c : *o.list) {
      // Entries are copied one by one because each set deletes its own list; sharing pointers
      // would delete them twice.
      auto* copy = new KxRsSectionStyleSetCode(*c);
      copy->setOwnerDbObject(owner);
      g.list->push_back(copy);
    }
  }
  m_optionFlag = other.m_optionFlag;
  m_optionValue = other.m_optionValue;
  return *this;
}

// The caller owns the returned set.
ZcRxObject* KxDbSectionStyleSet::clone() const {
  assertReadEnabled();
  return new KxDbSectionStyleSet(*this);
}

Zcad::ErrorStatus KxDbSectionStyleSet::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbSectionStyleSet* set = KxDbSectionStyleSet::cast(other);
  // An object of another class would be read as one of this class: refused.
  if (set == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *set;
  return Zcad::eOk;
}

// A set inside another object has its open state checked on that object; a set standing alone uses
// the check of its base class.
void KxDbSectionStyleSet::assertReadEnabled() const {
  if (m_owner != nullptr) m_owner->assertReadEnabled();
  else KxDbLabelSet::assertReadEnabled();
}

void KxDbSectionStyleSet::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (m_owner != nullptr) m_owner->assertWriteEnabled(autoUndo, recordModified);
  else KxDbLabelSet::assertWriteEnabled(autoUndo, recordModified);
}

ZcDbObject* KxDbSectionStyleSet::ownerDbObject() const {
  return m_owner != nullptr ? m_owner : const_cast<KxDbSectionStyleSet*>(this);
}

// Passes the new effective owner to the existing entries. Entries created later do not get it from
// here, which is why operator= and dwgInFields supply it themselves.
void KxDbSectionStyleSet::setOwnerDbObject(ZcDbObject* owner) {
  m_owner = owner;
  ZcDbObject* effective = ownerDbObject();
  for (const Group i : {kPoint, kSurface, kVolume}) {
    const GroupFields g = group(i);
    g.defaultCode->setOwnerDbObject(effective);
    g.noCodes->setOwnerDbObject(effective);
    for (KxRsSectionStyleSetCode* c : *g.list) c->setOwnerDbObject(effective);
  }
}

// Searches the surface list only, not the two embedded entries, and returns the first match or
// null. The entry stays owned by the set, so the pointer is dead after surfaceRemoveAll, an
// assignment or a read that replaces the list.
KxRsSectionStyleSetCode* KxDbSectionStyleSet::surfaceAt(const CString& code) const {
  assertReadEnabled();
  for (KxRsSectionStyleSetCode* c : m_surfaceCodes)
    if (isStringEqual(c->m_code, code, 1)) return c;
  return nullptr;
}

KxRsSectionStyleSetCode* KxDbSectionStyleSet::surfaceCodeNoCodes() const {
  assertReadEnabled();
  return group(kSurface).noCodes;
}

// Makes no write check of its own; callers have to do that first.
void KxDbSectionStyleSet::removeAll(Group g) {
  std::vector<KxRsSectionStyleSetCode*>& list = *group(g).list;
  for (KxRsSectionStyleSetCode* c : list) delete c;
  list.clear();
}

void KxDbSectionStyleSet::pointRemoveAll() {
  assertWriteEnabled();
  removeAll(kPoint);
}
void KxDbSectionStyleSet::surfaceRemoveAll() {
  assertWriteEnabled();
  removeAll(kSurface);
}
void KxDbSectionStyleSet::volumeRemoveAll() {
  assertWriteEnabled();
  removeAll(kVolume);
}

Zcad::ErrorStatus KxDbSectionStyleSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  for (const Group i : {kPoint, kSurface, kVolume}) {
    const GroupFields g = group(i);
    g.defaultCode->dwgOutFields(filer);
    g.noCodes->dwgOutFields(filer);
    // The count comes before the entries because dwgInFields needs it to know where the group
    // ends.
    filer->writeInt32(static_cast<std::int32_t>(g.list->size()));
    for (const KxRsSectionStyleSetCode* c : *g.list) c->dwgOutFields(filer);
  }
  filer->writeBoolean(m_optionFlag != 0 ? 1 : 0);
  filer->writeDouble(m_optionValue);
  return filer->filerStatus();
}

// Reads in place: a refused version leaves the label set part read and the
// lists untouched; the entries read before a failure stay.
Zcad::ErrorStatus KxDbSectionStyleSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Clearing waits until the version is accepted but comes before the test for version 0, so a
  // version 0 record leaves empty lists while the embedded entries keep their values.
  for (const Group i : {kPoint, kSurface, kVolume}) removeAll(i);
  if (version == 0) return filer->filerStatus();
  ZcDbObject* owner = ownerDbObject();
  for (const Group i : {kPoint, kSurface, kVolume}) {
    const GroupFields g = group(i);
    // An entry that refuses its record (a later entry version) stops the
    // read: going on would take the rest of the record out of step and
    // report the set as read.
    if (const Zcad::ErrorStatus es = g.defaultCode->dwgInFields(filer); es != Zcad::eOk) return es;
    if (const Zcad::ErrorStatus es = g.noCodes->dwgInFields(filer); es != Zcad::eOk) return es;
    std::int32_t count = 0;
    if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
    // A count the record cannot hold (negative, or more entries of at least
    // their version's four bytes than are left) would make millions of
    // entries out of a damaged record: refused as not read.
    if (count < 0 || !kxst::countFits(filer, count, 4)) return Zcad::eDwgObjectImproperlyRead;
    for (std::int32_t k = 0; k < count; ++k) {
      auto* c = new KxRsSectionStyleSetCode(owner);
      // The entry joins the list before it is read, so the set already owns it and will delete it
      // even if the read fails halfway.
      g.list->push_back(c);
      if (const Zcad::ErrorStatus es = c->dwgInFields(filer); es != Zcad::eOk) return es;
    }
  }
  // A version 1 record ends with the volume list; the option pair then keeps the values it had.
  if (version >= 2) kxst::FieldReader(filer).boolean(m_optionFlag).dbl(m_optionValue);
  return filer->filerStatus();
}

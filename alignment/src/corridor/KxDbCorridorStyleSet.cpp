/*
 * Maps corridor codes to object styles, with two parallel groups: polylines and surfaces. Each
 * group has a fixed entry for the default, a fixed entry for "no code" and a list of named codes
 * that the set owns and deletes. A set may stand alone as a database object or sit inside another
 * object; then setOwnerDbObject redirects its access checks and the ownership of its entries to
 * that host. The shared list work (search, naming, copying, filing) is done by Codes, while append
 * and rename here serve both groups.
 */
#include "KxDbCorridorStyleSet.h"

#include "KxAgClassText.h"
#include "KxAgCorridorLinks.h"

#include <appearance/KxStFail.h>
#include <appearance/KxDbTreeNode.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>

#include <utility>

ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorStyleSet, L"KxDbLabelSet", 33, 4, 0, L"KXDBCORRIDORSTYLESET",
                        kxagClassAppText(L"Набор стилей коридора"))

namespace {

// The names of the fixed entries, set in the constructor. The angle brackets set them apart from
// ordinary code names.
const wchar_t* const kCssetDefault = L"<ПО УМОЛЧАНИЮ>";
const wchar_t* const kCssetNoCode = L"<БЕЗ КОДА>";
const wchar_t* const kCssetStandard = L"Стандартный";
// Style type numbers handed to links.styleRoot to find the tree node for polyline or surface
// styles.
constexpr int kCssetStylePolyline = 72;
constexpr int kCssetStyleSurface = 73;
// The smallest code record: version, two empty strings, a flag and an id.
constexpr std::int64_t kCssetMinCodeBytes = 4 + 2 + 2 + 1 + 1;

// The entry "Стандартный" of the corridor style node of a type in the working
// drawing; null when there is no such entry (or no link to the style tree).
// A node that cannot be opened stops the host.
ZcDbObjectId CssetStandardStyle(int styleType) {
  const KxAgCorridorLinks& links = kxagCorridorLinks();
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  // Without the link or a working drawing there is no tree to search, and the null id simply
  // leaves the entry without a style.
  if (links.styleRoot == nullptr || db == nullptr) return ZcDbObjectId::kNull;
  const ZcDbObjectId nodeId = links.styleRoot(styleType, db);
  KxDbTreeNode* node = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(node, nodeId, ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxDbCorridorStyleSet.cpp", __LINE__, es);
  const ZcDbObjectId id = node->at(CString(kCssetStandard));
  // The id is fetched before the close, as the node must not be used after it.
  node->close();
  return id;
}

}  // namespace

// --- codes ---

KxRsCorridorStyleSetCode::KxRsCorridorStyleSetCode(ZcDbObject* owner, const CString& code)
    : KxRsObject(owner), m_strCode(code) {}

// A copy without owner: the set that takes it gives it one. The source's
// owner may be open for read only, so nothing is asserted on it.
KxRsCorridorStyleSetCode::KxRsCorridorStyleSetCode(const KxRsCorridorStyleSetCode& other)
    : KxRsObject(nullptr),
      m_strCode(other.m_strCode),
      m_strDescription(other.m_strDescription),
      m_bVisibility(other.m_bVisibility),
      m_idObjectStyle(other.m_idObjectStyle) {}

KxRsCorridorStyleSetCode::~KxRsCorridorStyleSetCode() = default;

KxRsCorridorStyleSetCode& KxRsCorridorStyleSetCode::operator=(const KxRsCorridorStyleSetCode& other) {
  // The check runs through this entry's owner, so the owner has to be open for write before an
  // entry is assigned.
  assertWriteEnabled();
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_strCode = other.m_strCode;
  m_strDescription = other.m_strDescription;
  m_bVisibility = other.m_bVisibility;
  m_idObjectStyle = other.m_idObjectStyle;
  return *this;
}

// The code has a getter but no setter: a name is changed through the set's rename, which refuses
// names already in the list. Description, visibility and style may be changed directly on the
// entry.
KXOB_GETTER(KxRsCorridorStyleSetCode, CString, code, m_strCode)
KXOB_REF_ACCESSORS(KxRsCorridorStyleSetCode, CString, description, setDescription, m_strDescription)
KXOB_ACCESSORS(KxRsCorridorStyleSetCode, int, visibility, setVisibility, m_bVisibility)
KXOB_REF_ACCESSORS(KxRsCorridorStyleSetCode, ZcDbObjectId, objectStyleId, setObjectStyleId, m_idObjectStyle)
KxDbCorridorStyleSet* KxRsCorridorStyleSetCode::ownerStyleSet() const {
  // The cast gives null when the owner is not a style set, which is the case for entries of a set
  // embedded in an object of another class.
  return KxDbCorridorStyleSet::cast(ownerDbObject());
}

Zcad::ErrorStatus KxRsCorridorStyleSetCode::dwgOutFields(ZcDbDwgFiler* filer) const {
  // Each entry carries its own version in front of its fields, apart from the version of the set,
  // so the entry format can change independently.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  kxag::writeCodeFields(filer, m_strCode, m_strDescription, m_bVisibility, m_idObjectStyle);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsCorridorStyleSetCode::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  kxag::readCodeFields(filer, m_strCode, m_strDescription, m_bVisibility, m_idObjectStyle);
  return filer->filerStatus();
}

// --- the set ---

KxDbCorridorStyleSet::KxDbCorridorStyleSet()
    : m_polylineDefault(this, CString(kCssetDefault)),
      m_polylineNoCodes(this, CString(kCssetNoCode)),
      m_polylineCodes(0, 8),
      m_surfaceDefault(this, CString(kCssetDefault)),
      m_surfaceNoCodes(this, CString(kCssetNoCode)),
      m_surfaceCodes(0, 8) {}

// The default constructor runs first and gives the fixed entries their names and owner; the
// assignment then copies the contents over them.
KxDbCorridorStyleSet::KxDbCorridorStyleSet(const KxDbCorridorStyleSet& other) : KxDbCorridorStyleSet() {
  *this = other;
}

KxDbCorridorStyleSet::~KxDbCorridorStyleSet() {
  // The lists hold raw pointers, so their entries have to be freed here; the four fixed entries
  // are members and go with the set.
  Codes::clear(m_polylineCodes);
  Codes::clear(m_surfaceCodes);
}

KxDbCorridorStyleSet& KxDbCorridorStyleSet::operator=(const KxDbCorridorStyleSet& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbLabelSet::operator=(other);
  // The copied entries belong to this set's owner and not to the source's. A set embedded in
  // another object keeps its own host when it is assigned to.
  ZcDbObject* owner = codeOwner();
  for (auto [mine, theirs] : {std::pair{&m_polylineDefault, &other.m_polylineDefault},
                              std::pair{&m_polylineNoCodes, &other.m_polylineNoCodes},
                              std::pair{&m_surfaceDefault, &other.m_surfaceDefault},
                              std::pair{&m_surfaceNoCodes, &other.m_surfaceNoCodes}})
    Codes::assignFixed(*mine, *theirs, owner);
  // The named codes are passed on separately, as their number may differ between the two sets,
  // while the fixed entries pair up one to one.
  Codes::assignList(m_polylineCodes, other.m_polylineCodes, owner);
  Codes::assignList(m_surfaceCodes, other.m_surfaceCodes, owner);
  return *this;
}

ZcRxObject* KxDbCorridorStyleSet::clone() const {
  assertReadEnabled();
  return new KxDbCorridorStyleSet(*this);
}

Zcad::ErrorStatus KxDbCorridorStyleSet::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // The caller passes a set: no class check is made.
  *this = *static_cast<const KxDbCorridorStyleSet*>(other);
  return Zcad::eOk;
}

// Entries are owned by the host object when the set is embedded, otherwise by the set itself. Code
// that creates or reads entries takes the owner from here, so access checks on an entry reach the
// object that is actually open.
ZcDbObject* KxDbCorridorStyleSet::codeOwner() { return m_pOwnerObject != nullptr ? m_pOwnerObject : this; }

ZcDbObject* KxDbCorridorStyleSet::ownerDbObject() const {
  // The same choice as in codeOwner, for const callers; the cast is needed because the interface
  // returns a non-const pointer.
  return m_pOwnerObject != nullptr ? m_pOwnerObject : const_cast<KxDbCorridorStyleSet*>(this);
}

void KxDbCorridorStyleSet::assertReadEnabled() const {
  // An embedded set is not opened on its own, so the open state that counts is the host's.
  if (m_pOwnerObject != nullptr) m_pOwnerObject->assertReadEnabled();
  else KxDbLabelSet::assertReadEnabled();
}

void KxDbCorridorStyleSet::assertWriteEnabled(bool autoUndo, bool recordModified) {
  // The undo and modification flags go along to the host, so a change in an embedded set is
  // recorded as a change of the host.
  if (m_pOwnerObject != nullptr) m_pOwnerObject->assertWriteEnabled(autoUndo, recordModified);
  else KxDbLabelSet::assertWriteEnabled(autoUndo, recordModified);
}

void KxDbCorridorStyleSet::setOwnerDbObject(ZcDbObject* owner) {
  // The pointer must be stored before codeOwner is called, since codeOwner reads it. With a null
  // owner the entries return to the set itself.
  m_pOwnerObject = owner;
  ZcDbObject* codes = codeOwner();
  for (KxRsCorridorStyleSetCode* entry : {&m_polylineDefault, &m_polylineNoCodes, &m_surfaceDefault, &m_surfaceNoCodes})
    entry->setOwnerDbObject(codes);
  for (CodeList* list : {&m_polylineCodes, &m_surfaceCodes})
    for (int i = 0; i < list->length(); ++i) (*list)[i]->setOwnerDbObject(codes);
}

// Gives the four fixed entries the standard style of their group from the working drawing, which
// need not be the drawing this set lives in. The named codes are left alone, and an entry's style
// becomes null when no standard style exists.
void KxDbCorridorStyleSet::createDefault() {
  assertWriteEnabled();
  m_polylineDefault.setObjectStyleId(CssetStandardStyle(kCssetStylePolyline));
  m_polylineNoCodes.setObjectStyleId(CssetStandardStyle(kCssetStylePolyline));
  m_surfaceDefault.setObjectStyleId(CssetStandardStyle(kCssetStyleSurface));
  m_surfaceNoCodes.setObjectStyleId(CssetStandardStyle(kCssetStyleSurface));
}

// --- the lists ---

KxRsCorridorStyleSetCode* KxDbCorridorStyleSet::append(CodeList& list, const KxRsCorridorStyleSetCode& defaultEntry,
                                                       const CString& name) {
  assertWriteEnabled();
  // The entry takes the name Codes::next returns for the requested one, so callers should read the
  // name from the returned entry. polylineNextCode and surfaceNextCode give the same answer in
  // advance.
  auto* code = new KxRsCorridorStyleSetCode(codeOwner(), Codes::next(list, name));
  // A new code starts with the style of its group's default entry. It is a copy of the id:
  // changing the default later does not touch codes already added.
  code->m_idObjectStyle = defaultEntry.m_idObjectStyle;
  list.append(code);
  return code;
}

int KxDbCorridorStyleSet::rename(CodeList& list, int index, const CString& name) {
  assertWriteEnabled();
  // The whole list is searched, so the entry's own present name is refused as well. The result is
  // 0 for a refused name and 1 for a change; the index itself is not checked.
  if (Codes::find(list, name) >= 0) return 0;
  list[index]->m_strCode = name;
  return 1;
}

// The fixed entries are handed out by address: they live as long as the set and must not be
// deleted by the caller.
KxRsCorridorStyleSetCode* KxDbCorridorStyleSet::polylineCodeDefault() {
  assertReadEnabled();
  return &m_polylineDefault;
}
KxRsCorridorStyleSetCode* KxDbCorridorStyleSet::polylineCodeNoCodes() {
  assertReadEnabled();
  return &m_polylineNoCodes;
}
int KxDbCorridorStyleSet::polylineCount() const {
  assertReadEnabled();
  return m_polylineCodes.length();
}
int KxDbCorridorStyleSet::polylineContains(const CString& name) const {
  assertReadEnabled();
  return Codes::find(m_polylineCodes, name) >= 0 ? 1 : 0;
}
CString KxDbCorridorStyleSet::polylineNextCode(const CString& name) const {
  assertReadEnabled();
  return Codes::next(m_polylineCodes, name);
}
KxRsCorridorStyleSetCode* KxDbCorridorStyleSet::polylineAppend(const CString& name) {
  return append(m_polylineCodes, m_polylineDefault, name);
}
int KxDbCorridorStyleSet::polylineRenameCode(int index, const CString& name) {
  return rename(m_polylineCodes, index, name);
}
// The index must lie between 0 and polylineCount() - 1; the lookup by name below is the one that
// answers null for a missing code.
KxRsCorridorStyleSetCode* KxDbCorridorStyleSet::polylineAt(int index) const {
  assertReadEnabled();
  return m_polylineCodes[index];
}
KxRsCorridorStyleSetCode* KxDbCorridorStyleSet::polylineAt(const CString& name) const {
  assertReadEnabled();
  const int i = Codes::find(m_polylineCodes, name);
  return i >= 0 ? m_polylineCodes[i] : nullptr;
}
int KxDbCorridorStyleSet::polylineRemoveAt(int index) {
  assertWriteEnabled();
  // Pointers to this entry handed out earlier end here, and the entries behind it move down by
  // one, so a loop that removes by index should run from the end.
  delete m_polylineCodes[index];
  m_polylineCodes.removeAt(index);
  return 1;
}
int KxDbCorridorStyleSet::polylineRemove(const CString& name) {
  assertWriteEnabled();
  const int i = Codes::find(m_polylineCodes, name);
  // Answers 0 when there is no such code and leaves the list unchanged.
  return i >= 0 ? polylineRemoveAt(i) : 0;
}
void KxDbCorridorStyleSet::polylineRemoveAll() {
  Codes::clear(m_polylineCodes);
}

// From here on the surface group mirrors the polyline methods above on its own lists; a change of
// behaviour in one group usually belongs in the other too.
KxRsCorridorStyleSetCode* KxDbCorridorStyleSet::surfaceCodeDefault() {
  assertReadEnabled();
  return &m_surfaceDefault;
}
KxRsCorridorStyleSetCode* KxDbCorridorStyleSet::surfaceCodeNoCodes() {
  assertReadEnabled();
  return &m_surfaceNoCodes;
}
int KxDbCorridorStyleSet::surfaceCount() const {
  assertReadEnabled();
  return m_surfaceCodes.length();
}
int KxDbCorridorStyleSet::surfaceContains(const CString& name) const {
  assertReadEnabled();
  return Codes::find(m_surfaceCodes, name) >= 0 ? 1 : 0;
}
CString KxDbCorridorStyleSet::surfaceNextCode(const CString& name) const {
  assertReadEnabled();
  return Codes::next(m_surfaceCodes, name);
}
// The style of a new surface code comes from the surface default, so the two groups never mix
// their styles here.
KxRsCorridorStyleSetCode* KxDbCorridorStyleSet::surfaceAppend(const CString& name) {
  return append(m_surfaceCodes, m_surfaceDefault, name);
}
int KxDbCorridorStyleSet::surfaceRenameCode(int index, const CString& name) {
  return rename(m_surfaceCodes, index, name);
}
KxRsCorridorStyleSetCode* KxDbCorridorStyleSet::surfaceAt(int index) const {
  assertReadEnabled();
  return m_surfaceCodes[index];
}
// Null when the name is not in the surface list, even if a polyline code has it.
KxRsCorridorStyleSetCode* KxDbCorridorStyleSet::surfaceAt(const CString& name) const {
  assertReadEnabled();
  const int i = Codes::find(m_surfaceCodes, name);
  return i >= 0 ? m_surfaceCodes[i] : nullptr;
}
int KxDbCorridorStyleSet::surfaceRemoveAt(int index) {
  assertWriteEnabled();
  // As with polylines, the entry is freed before its slot is dropped, and later indices shift down
  // by one.
  delete m_surfaceCodes[index];
  m_surfaceCodes.removeAt(index);
  return 1;
}
int KxDbCorridorStyleSet::surfaceRemove(const CString& name) {
  assertWriteEnabled();
  const int i = Codes::find(m_surfaceCodes, name);
  return i >= 0 ? surfaceRemoveAt(i) : 0;
}
void KxDbCorridorStyleSet::surfaceRemoveAll() {
  Codes::clear(m_surfaceCodes);
}

// --- filing ---

Zcad::ErrorStatus KxDbCorridorStyleSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // Polylines go first and surfaces second, and dwgInFields relies on that order. Within a group
  // the default, the "no code" entry and the list are handed over together.
  Codes::write(filer, m_polylineDefault, m_polylineNoCodes, m_polylineCodes);
  Codes::write(filer, m_surfaceDefault, m_surfaceNoCodes, m_surfaceCodes);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCorridorStyleSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The old codes are dropped only once the version is known to be readable. Without this step a
  // second read into the same object would add the stored codes to the old ones.
  Codes::clear(m_polylineCodes);
  Codes::clear(m_surfaceCodes);
  // Version 0 holds nothing more.
  if (version < 1) return filer->filerStatus();
  // A failure ends the read with its status; what was read up to there is
  // kept.
  ZcDbObject* owner = codeOwner();
  // The smallest record size, 4 + 2 + 2 + 1 + 1 = 10 bytes, goes along as the measure for a stored
  // code count.
  if (const Zcad::ErrorStatus es =
          Codes::read(filer, m_polylineDefault, m_polylineNoCodes, m_polylineCodes, owner, kCssetMinCodeBytes);
      es != Zcad::eOk)
    return es;
  // Reached only when the polyline group was read in full. If that group fails, the surface list
  // stays empty and the fixed surface entries keep their former values.
  if (const Zcad::ErrorStatus es =
          Codes::read(filer, m_surfaceDefault, m_surfaceNoCodes, m_surfaceCodes, owner, kCssetMinCodeBytes);
      es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}

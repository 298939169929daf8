/*
 * Maps the codes of points, links and shapes to an object style and a label style each. Every kind
 * has a fixed default entry, a fixed entry for items without a code, and a list of entries made
 * with new that the set must delete. The methods that take a kind reach these three through
 * entries(), so a change there affects them all. A set may live inside another object; read and
 * write checks then go to that owner, and new or copied entries are given it as their owner.
 * Filing writes the kinds as points, links, shapes, and reading depends on that same order.
 */
#include "KxDbCorridorCodeStyleSet.h"

#include "KxCrHooks.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <appearance/KxStFail.h>
#include <appearance/KxDbTreeNode.h>
#include <primitives/KxObAccessors.h>
#include <appearance/KxStDrawing.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>

#include <utility>

ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorCodeStyleSet, L"KxDbLabelSet", 33, 4, 0, L"KXDBCORRIDORCODESTYLESET",
                        kxcr::classAppText(L"KxRoadwayModel", L"Набор стилей кодов"))

namespace {

// These captions are the codes of the fixed entries. The entries are not in the lists, so
// contains, at and remove do not reach them by these names.
const wchar_t* const kCcsDefault = L"<ПО УМОЛЧАНИЮ>";
const wchar_t* const kCcsNoCode = L"<БЕЗ КОДА>";
// The smallest entry record: version, two empty strings, a flag and two ids.
constexpr std::int64_t kCcsMinEntryBytes = 4 + 2 + 2 + 1 + 1 + 1;

}  // namespace

// --- entries ---

KxRsCorridorCodeStyle::KxRsCorridorCodeStyle(ZcDbObject* owner) : KxRsObject(owner) {}

// The copy reports to the source's owner until the set that takes it gives it
// its own.
KxRsCorridorCodeStyle::KxRsCorridorCodeStyle(const KxRsCorridorCodeStyle& other)
    : KxRsObject(other),
      m_code(other.m_code),
      m_description(other.m_description),
      m_visibility(other.m_visibility),
      m_objectStyle(other.m_objectStyle),
      m_labelStyle(other.m_labelStyle) {}

KxRsCorridorCodeStyle::~KxRsCorridorCodeStyle() = default;

// The write check comes before the self test, so even assigning an entry to itself needs write
// access.
KxRsCorridorCodeStyle& KxRsCorridorCodeStyle::operator=(const KxRsCorridorCodeStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_code = other.m_code;
  m_description = other.m_description;
  m_visibility = other.m_visibility;
  m_objectStyle = other.m_objectStyle;
  m_labelStyle = other.m_labelStyle;
  return *this;
}

// The code is given a getter only. It is changed through the set's rename, which refuses a code
// that another entry of the list already has.
KXOB_GETTER(KxRsCorridorCodeStyle, CString, code, m_code)
KXOB_REF_ACCESSORS(KxRsCorridorCodeStyle, CString, description, setDescription, m_description)
KXOB_ACCESSORS(KxRsCorridorCodeStyle, int, visibility, setVisibility, m_visibility)
KXOB_REF_ACCESSORS(KxRsCorridorCodeStyle, ZcDbObjectId, objectStyleId, setObjectStyleId, m_objectStyle)
KXOB_REF_ACCESSORS(KxRsCorridorCodeStyle, ZcDbObjectId, labelStyleId, setLabelStyleId, m_labelStyle)
KxDbCorridorCodeStyleSet* KxRsCorridorCodeStyle::ownerStyleSet() const {
  // Checked: inside a set that has an owner object of its own (a design
  // section), the entry's owner is that object, and handing it out as a set
  // would let the caller use a design section as a code style set.
  return KxDbCorridorCodeStyleSet::cast(ownerDbObject());
}

// The order is version, the shared code fields, then the label style; dwgInFields reads in the
// same order, so the two must change together. Failures after the version are reported through the
// filer's status at the end.
Zcad::ErrorStatus KxRsCorridorCodeStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  kxag::writeCodeFields(filer, m_code, m_description, m_visibility, m_objectStyle);
  filer->writeHardPointerId(m_labelStyle);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsCorridorCodeStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Read straight into the entry: a record that breaks off keeps what was
  // read before the break.
  kxag::readCodeFields(filer, m_code, m_description, m_visibility, m_objectStyle);
  ZcDbHardPointerId id;
  // The label style is replaced only after a successful read; otherwise the entry keeps the id it
  // had.
  if (filer->readHardPointerId(&id) == Zcad::eOk) m_labelStyle = id;
  return filer->filerStatus();
}

// --- the set ---

KxDbCorridorCodeStyleSet::KxDbCorridorCodeStyleSet()
    : m_pointDefault(this),
      m_pointNoCodes(this),
      m_points(0, 8),
      m_linkDefault(this),
      m_linkNoCodes(this),
      m_links(0, 8),
      m_shapeDefault(this),
      m_shapeNoCodes(this),
      m_shapes(0, 8) {
  // The codes are written to the members directly, without the access checks that the setters and
  // assignment operators make.
  for (KxRsCorridorCodeStyle* entry : {&m_pointDefault, &m_linkDefault, &m_shapeDefault}) entry->m_code = kCcsDefault;
  for (KxRsCorridorCodeStyle* entry : {&m_pointNoCodes, &m_linkNoCodes, &m_shapeNoCodes}) entry->m_code = kCcsNoCode;
}

// The default constructor runs first so that the fixed entries exist and report to this set; the
// assignment then copies the base part, the fixed entries and the lists.
KxDbCorridorCodeStyleSet::KxDbCorridorCodeStyleSet(const KxDbCorridorCodeStyleSet& other)
    : KxDbCorridorCodeStyleSet() {
  *this = other;
}

// Only the list entries need clearing here. The six fixed entries are members and go with the set.
KxDbCorridorCodeStyleSet::~KxDbCorridorCodeStyleSet() {
  for (CodeList* list : {&m_points, &m_links, &m_shapes}) Codes::clear(*list);
}

// Hands out writable pointers even from a const set, so that reading and changing methods share
// one selection by kind. A method that changes something through them has to make the write check
// itself. A kind other than links or shapes selects the points.
KxDbCorridorCodeStyleSet::KindEntries KxDbCorridorCodeStyleSet::entries(Kind kind) const {
  auto* self = const_cast<KxDbCorridorCodeStyleSet*>(this);
  switch (kind) {
    case kLinks: return {&self->m_linkDefault, &self->m_linkNoCodes, &self->m_links};
    case kShapes: return {&self->m_shapeDefault, &self->m_shapeNoCodes, &self->m_shapes};
    default: return {&self->m_pointDefault, &self->m_pointNoCodes, &self->m_points};
  }
}

KxDbCorridorCodeStyleSet& KxDbCorridorCodeStyleSet::operator=(const KxDbCorridorCodeStyleSet& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbLabelSet::operator=(other);
  // Copied entries get the owner of this set, not that of the source. Otherwise their access
  // checks would go to an object that has nothing to do with this set.
  ZcDbObject* owner = codeOwner();
  for (Kind kind : {kPoints, kLinks, kShapes}) {
    const KindEntries mine = entries(kind), theirs = other.entries(kind);
    Codes::assignFixed(*mine.fixedDefault, *theirs.fixedDefault, owner);
    Codes::assignFixed(*mine.fixedNoCodes, *theirs.fixedNoCodes, owner);
    Codes::assignList(*mine.list, *theirs.list, owner);
  }
  return *this;
}

ZcRxObject* KxDbCorridorCodeStyleSet::clone() const {
  assertReadEnabled();
  return new KxDbCorridorCodeStyleSet(*this);
}

Zcad::ErrorStatus KxDbCorridorCodeStyleSet::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbCorridorCodeStyleSet* set = KxDbCorridorCodeStyleSet::cast(other);
  // A null object or one of another class would be read as a set it is not
  // (a crash or a corrupted set): refused, the set unchanged.
  if (set == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *set;
  return Zcad::eOk;
}

// Gives the object that entries of this set should report to: the outer owner when there is one,
// the set itself otherwise. ownerDbObject makes the same choice for const callers.
ZcDbObject* KxDbCorridorCodeStyleSet::codeOwner() { return m_ownerDbObject != nullptr ? m_ownerDbObject : this; }

// A set embedded in another object is not opened by itself, so the open state of its owner decides
// whether it may be read. The write check below follows the same rule.
void KxDbCorridorCodeStyleSet::assertReadEnabled() const {
  if (m_ownerDbObject != nullptr) m_ownerDbObject->assertReadEnabled();
  else KxDbLabelSet::assertReadEnabled();
}

void KxDbCorridorCodeStyleSet::assertWriteEnabled(int autoUndo, int recordModified) {
  if (m_ownerDbObject != nullptr) m_ownerDbObject->assertWriteEnabled(autoUndo != 0, recordModified != 0);
  else KxDbLabelSet::assertWriteEnabled(autoUndo != 0, recordModified != 0);
}

ZcDbObject* KxDbCorridorCodeStyleSet::ownerDbObject() const {
  return m_ownerDbObject != nullptr ? m_ownerDbObject : const_cast<KxDbCorridorCodeStyleSet*>(this);
}

// Passes the new owner on to the entries already listed. With a non-null owner, entries appended
// later get the same one through codeOwner.
void KxDbCorridorCodeStyleSet::setOwnerDbObject(ZcDbObject* owner) {
  m_ownerDbObject = owner;
  for (CodeList* list : {&m_points, &m_links, &m_shapes})
    for (int i = 0; i < list->length(); ++i) (*list)[i]->setOwnerDbObject(owner);
}

// Fills the set from the styles of the current drawing: the fixed entries get the standard style
// and no label style, then one point code and three link codes are appended. The lists are not
// emptied first, so the call adds to what they hold. Without a valid current document nothing
// changes.
void KxDbCorridorCodeStyleSet::createDefault() {
  assertWriteEnabled();
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  if (doc == nullptr || !kxstIsDrawingValid(doc)) return;
  ZcDbDatabase* db = kxcr::workingDatabase();
  auto styleRoot = kxcr::links().styleRoot;
  // Gives a null id when no styleRoot hook is installed. The fixed entries below treat a node that
  // cannot be opened as a failure, while the appended codes are just skipped.
  auto nodeOf = [&](int kind) { return styleRoot != nullptr ? styleRoot(kind, db) : ZcDbObjectId::kNull; };
  const ZcDbObjectId pointNode = nodeOf(KxCr::kStyleObjectPoint);
  const ZcDbObjectId linkNode = nodeOf(KxCr::kStyleObjectLink);
  const ZcDbObjectId shapeNode = nodeOf(KxCr::kStyleObjectShape);
  for (auto [entry, nodeId] : {std::pair{&m_pointDefault, pointNode}, std::pair{&m_pointNoCodes, pointNode},
                               std::pair{&m_linkDefault, linkNode}, std::pair{&m_linkNoCodes, linkNode},
                               std::pair{&m_shapeDefault, shapeNode}, std::pair{&m_shapeNoCodes, shapeNode}}) {
    KxDbTreeNode* node = nullptr;
    // A failed open leaves node null, and the next line uses it, so this loop counts on failStatus
    // not returning.
    if (const Zcad::ErrorStatus es = zcdbOpenObject(node, nodeId, ZcDb::kForRead); es != Zcad::eOk)
      kxst::failStatus(L"KxCrStyleManager", 394, es);
    entry->setObjectStyleId(node->at(CString(L"Стандартный")));
    node->close();
    entry->setLabelStyleId(ZcDbObjectId::kNull);
  }
  KxDbTreeNode* node = nullptr;
  if (!pointNode.isNull() && zcdbOpenObject(node, pointNode, ZcDb::kForRead) == Zcad::eOk) {
    const CString marked(L"Помеченная точка");
    // The style id is fetched while the node is open and the node is closed before the set is
    // changed. The id then replaces the one append took from the default entry.
    const ZcDbObjectId style = node->at(marked);
    node->close();
    pointsAppend(marked)->setObjectStyleId(style);
  }
  // This also runs when the point node could not be opened: the point code and the link codes do
  // not depend on each other.
  if (linkNode.isNull() || zcdbOpenObject(node, linkNode, ZcDb::kForRead) != Zcad::eOk) return;
  const CString names[] = {CString(L"Компоновка"), CString(L"Компоновка - да"), CString(L"Компоновка - нет")};
  ZcDbObjectId styles[3];
  // All three ids are read during one opening of the node, before any entry is appended.
  for (int i = 0; i < 3; ++i) styles[i] = node->at(names[i]);
  node->close();
  for (int i = 0; i < 3; ++i) linksAppend(names[i])->setObjectStyleId(styles[i]);
}

// --- the lists ---

KxRsCorridorCodeStyle* KxDbCorridorCodeStyleSet::codeDefault(Kind kind) {
  // The returned entry is a member of the set, so the caller must not delete it and can use it
  // only as long as the set lives.
  assertReadEnabled();
  return entries(kind).fixedDefault;
}

KxRsCorridorCodeStyle* KxDbCorridorCodeStyleSet::codeNoCodes(Kind kind) {
  assertReadEnabled();
  return entries(kind).fixedNoCodes;
}

int KxDbCorridorCodeStyleSet::count(Kind kind) const {
  return entries(kind).list->length();
}

// Searches the list alone; the two fixed entries of the kind are not counted as contained.
int KxDbCorridorCodeStyleSet::contains(Kind kind, const CString& name) const {
  return Codes::find(*entries(kind).list, name) >= 0 ? 1 : 0;
}

CString KxDbCorridorCodeStyleSet::next(Kind kind, const CString& name) const {
  return Codes::next(*entries(kind).list, name);
}

// Creates an entry at the end of the list and returns it; the list keeps ownership. Its code is
// whatever next gives for the name, so a caller that needs the final code should read it from the
// returned entry. The styles start as those of the kind's default entry at this moment; later
// changes to the default do not reach it.
KxRsCorridorCodeStyle* KxDbCorridorCodeStyleSet::append(Kind kind, const CString& name) {
  assertWriteEnabled();
  const KindEntries e = entries(kind);
  auto* entry = new KxRsCorridorCodeStyle(codeOwner());
  entry->m_code = next(kind, name);
  entry->m_objectStyle = e.fixedDefault->m_objectStyle;
  entry->m_labelStyle = e.fixedDefault->m_labelStyle;
  e.list->append(entry);
  return entry;
}

// Returns 0 when the request is refused or the code is already exactly this one. With the codes
// "Top" and "Datum", renaming entry 0 to "datum" meets entry 1 and gives 0, renaming it to "Top"
// gives 0, and renaming it to "Base" stores the new code and gives 1.
int KxDbCorridorCodeStyleSet::rename(Kind kind, int index, const CString& name) {
  assertWriteEnabled();
  CodeList& list = *entries(kind).list;
  // An index outside the list would write past it: refused.
  if (index < 0 || index >= list.length()) return 0;
  for (int i = 0; i < list.length(); ++i) {
    if (!kxag::sameCodeName(list[i]->m_code, name)) continue;
    // The entry's own code in other case: kept as it is.
    if (i == index) return list[i]->m_code == name ? 0 : 1;
    return 0;
  }
  list[index]->m_code = name;
  return 1;
}

// The pointer still belongs to the list and dangles once the entry is removed or the lists are
// cleared.
KxRsCorridorCodeStyle* KxDbCorridorCodeStyleSet::at(Kind kind, int index) const {
  const CodeList& list = *entries(kind).list;
  // An index outside the list would read past it: no entry.
  return index >= 0 && index < list.length() ? list[index] : nullptr;
}

// Null means that no listed entry has the code; falling back to the default entry is left to the
// caller.
KxRsCorridorCodeStyle* KxDbCorridorCodeStyleSet::at(Kind kind, const CString& name) const {
  const CodeList& list = *entries(kind).list;
  const int i = Codes::find(list, name);
  return i >= 0 ? list[i] : nullptr;
}

// Returns 1 for an index outside the list as well, with the list unchanged, whereas remove returns
// 0 for an unknown name.
int KxDbCorridorCodeStyleSet::removeAt(Kind kind, int index) {
  assertWriteEnabled();
  CodeList& list = *entries(kind).list;
  if (index >= 0 && index < list.length()) {
    // The entry is deleted while its slot still holds the pointer; after removeAt the slot is gone
    // or holds the next entry.
    delete list[index];
    list.removeAt(index);
  }
  return 1;
}

int KxDbCorridorCodeStyleSet::remove(Kind kind, const CString& name) {
  assertWriteEnabled();
  const int i = Codes::find(*entries(kind).list, name);
  return i >= 0 ? removeAt(kind, i) : 0;
}

// Only the list of the kind is emptied; its default and no-code entries stay.
void KxDbCorridorCodeStyleSet::removeAll(Kind kind) {
  Codes::clear(*entries(kind).list);
}

// --- filing ---

Zcad::ErrorStatus KxDbCorridorCodeStyleSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The base part comes first and carries its own data; the version written after it belongs to
  // this class alone.
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  for (Kind kind : {kPoints, kLinks, kShapes}) {
    const KindEntries e = entries(kind);
    Codes::write(filer, *e.fixedDefault, *e.fixedNoCodes, *e.list);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCorridorCodeStyleSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Cleared only once the version is accepted, so a refused record leaves the lists as they were.
  // Without the clearing, reading into a set that already has entries would mix old and new ones.
  for (CodeList* list : {&m_points, &m_links, &m_shapes}) Codes::clear(*list);
  // A version 0 record has no entries to read: the lists end up empty and the fixed entries keep
  // their values.
  if (version == 0) return filer->filerStatus();
  // Read straight into the set: a record that breaks off keeps the entries
  // read before the break. An entry refused for its newer version leaves the
  // filer sound but the rest of the record unreadable: its status is
  // returned, so that the failure is not reported as success.
  ZcDbObject* owner = codeOwner();
  for (Kind kind : {kPoints, kLinks, kShapes}) {
    const KindEntries e = entries(kind);
    // The first kind that fails ends the loop, because the next kind starts where this one stops
    // in the record.
    if ((es = Codes::read(filer, *e.fixedDefault, *e.fixedNoCodes, *e.list, owner, kCcsMinEntryBytes)) != Zcad::eOk)
      return es;
  }
  return filer->filerStatus();
}

/*
 * Keeps the label settings of an alignment: an owned list of generators, a list of label ids, and
 * aliases that pair a name with a profile id. The generators are the set's own objects, copied
 * deep and deleted with it, while labels and profiles are held as ids only. With an owner set, the
 * open checks and the generators' owner link go to that owner; without one the set stands for
 * itself. Filing writes the three lists after the flags, and reading takes older records too,
 * choosing its parts by the version number.
 */
#include "KxDbAlignmentLabelSet.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"
#include "KxAgLabelLinks.h"
#include "KxDbAlignment.h"
#include "KxRsAlignmentLabel.h"

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFail.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>


ZCRX_DXF_DEFINE_MEMBERS(KxDbAlignmentLabelSet, L"KxDbLabelSet", 33, 4, 0, L"KXDBALIGNMENTLABELSET",
                        kxagClassAppText(L"Набор подписей трасс"))

namespace {

// Smallest sizes of the items of a record, for the count checks.
constexpr std::int64_t kAgSetMinGeneratorBytes = 8;
constexpr std::int64_t kAgSetMinIdBytes = 8;
// An alias is filed as a name followed by a profile id, so its smallest size lies above that of an
// id alone: 12 against 8.
constexpr std::int64_t kAgSetMinAliasBytes = 12;

}  // namespace

// One block shared by every set: generateLabels on one set overwrites what a call on another has
// left here.
KxDbAlignmentLabelSet::LayoutData KxDbAlignmentLabelSet::layout_data;

KxDbAlignmentLabelSet::KxDbAlignmentLabelSet() = default;

// Built empty first, so that the assignment finds no generators to delete.
KxDbAlignmentLabelSet::KxDbAlignmentLabelSet(const KxDbAlignmentLabelSet& other) : KxDbAlignmentLabelSet() {
  *this = other;
}

// Generators are cloned, ids are copied as values. The owner and the legacy records are not
// assigned here, so the target keeps its own.
KxDbAlignmentLabelSet& KxDbAlignmentLabelSet::operator=(const KxDbAlignmentLabelSet& other) {
  assertWriteEnabled();
  // Assigned to itself, the set would delete its generators and then copy
  // the emptied list: the generators would be lost.
  if (this == &other) return *this;
  KxDbLabelSet::operator=(other);
  copyGenerators(other);
  m_labelIds = other.m_labelIds;
  // The bound must follow the size of m_flags, which filing walks in full.
  for (int i = 0; i < 7; ++i) m_flags[i] = other.m_flags[i];
  m_aliasNames = other.m_aliasNames;
  m_aliasProfiles = other.m_aliasProfiles;
  return *this;
}

KxDbAlignmentLabelSet::~KxDbAlignmentLabelSet() {
  // The legacy records are not the set's to delete: the load-time
  // conversion takes them over.
  for (int i = 0; i < m_generators.length(); ++i) delete m_generators[i];
}

// Takes over less than assignment does: generators and aliases are replaced, while the label ids
// and the flags of this set stay as they are.
void KxDbAlignmentLabelSet::load(const KxDbAlignmentLabelSet& other) {
  assertWriteEnabled();
  // Loaded from itself, the set would delete its generators and then copy
  // the emptied list: the generators would be lost.
  if (this == &other) return;
  copyGenerators(other);
  m_aliasNames = other.m_aliasNames;
  m_aliasProfiles = other.m_aliasProfiles;
}

// The present generators go first, so other must not be this set; both callers test that
// beforehand. Each copy is adopted, as its back links must name this set and not the source.
void KxDbAlignmentLabelSet::copyGenerators(const KxDbAlignmentLabelSet& other) {
  deleteGenerators();
  for (int i = 0; i < other.m_generators.length(); ++i) {
    auto* copy = new KxRsAlignmentGenerator(*other.m_generators[i]);
    adopt(copy);
    m_generators.append(copy);
  }
}

void KxDbAlignmentLabelSet::deleteGenerators() {
  for (int i = 0; i < m_generators.length(); ++i) delete m_generators[i];
  // The pointers are dropped at once after the deletes, or the destructor would delete the same
  // generators again.
  m_generators.setLogicalLength(0);
}

// Never null: a set without an owner answers with itself. The cast is needed only because the
// method is const.
ZcDbObject* KxDbAlignmentLabelSet::ownerDbObject() const {
  return m_owner != nullptr ? m_owner : const_cast<KxDbAlignmentLabelSet*>(this);
}

void KxDbAlignmentLabelSet::setOwnerDbObject(ZcDbObject* owner) {
  // The new owner is stored before the loop, because ownerDbObject() reads it. With null passed,
  // the generators are pointed at the set itself.
  m_owner = owner;
  for (int i = 0; i < m_generators.length(); ++i) m_generators[i]->setOwnerDbObject(ownerDbObject());
}

void KxDbAlignmentLabelSet::assertReadEnabled() const {
  // An owned set is checked through its owner's open state, not its own, so the owner must be open
  // before the set is used. The write check below follows the same rule.
  if (m_owner != nullptr)
    m_owner->assertReadEnabled();
  else
    ZcDbObject::assertReadEnabled();
}

void KxDbAlignmentLabelSet::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (m_owner != nullptr)
    m_owner->assertWriteEnabled(autoUndo, recordModified);
  else
    ZcDbObject::assertWriteEnabled(autoUndo, recordModified);
}

// --- generators ---

void KxDbAlignmentLabelSet::adopt(KxRsAlignmentGenerator* generator) {
  // Two links are set: the object the generator's open checks can go by, which may be the owner,
  // and the set itself. A later change of owner renews the first through setOwnerDbObject.
  generator->setOwnerDbObject(ownerDbObject());
  generator->m_pOwnerLabelSet = this;
}

int KxDbAlignmentLabelSet::count() const {
  assertReadEnabled();
  return m_generators.length();
}

KxRsAlignmentGenerator* KxDbAlignmentLabelSet::at(int index) const {
  assertReadEnabled();
  // An index outside the list would read outside the array: it names nothing.
  return index >= 0 && index < m_generators.length() ? m_generators[index] : nullptr;
}

// On 1 the set owns the generator and will delete it; on 0 nothing was stored and it stays with
// the caller.
int KxDbAlignmentLabelSet::append(KxRsAlignmentGenerator* generator) {
  // A null generator would be dereferenced for its type: it is refused.
  if (generator == nullptr) return 0;
  assertWriteEnabled();
  KxRsAlignmentGenerator* parent = nullptr;
  if (generator->generatorType() == KxRsAlignmentGenerator::kMinorStations) {
    const int n = m_generators.length();
    // A minor generator is taken only directly behind a major one. With the list [major] it is
    // accepted; with [major, minor] a second minor one is refused, since the last item is no
    // longer major.
    if (n == 0 || m_generators[n - 1]->generatorType() != KxRsAlignmentGenerator::kMajorStations) return 0;
    parent = m_generators[n - 1];
  }
  adopt(generator);
  if (parent != nullptr) generator->m_pParent = parent;
  m_generators.append(generator);
  return 1;
}

KxRsAlignmentGenerator* KxDbAlignmentLabelSet::append(GeneratorType type, const ZcDbObjectId& styleId) {
  auto* generator = new KxRsAlignmentGenerator(nullptr);
  // The type must be set before append, which reads it to decide whether a major generator has to
  // stand in front.
  generator->setGeneratorType(type);
  generator->setStyleId(styleId);
  append(generator);
  return generator;
}

// Less strict than append: a minor generator without a major one directly in front is inserted all
// the same, only m_pParent is not set here.
void KxDbAlignmentLabelSet::insertAt(int index, KxRsAlignmentGenerator* generator) {
  // A null generator would be dereferenced when it is adopted: nothing is
  // inserted.
  if (generator == nullptr) return;
  assertWriteEnabled();
  const int n = m_generators.length();
  // An index outside the list would write outside the array: it is brought
  // to the nearest end.
  if (index < 0) index = 0;
  if (index > n) index = n;
  adopt(generator);
  // The neighbour is looked up before the insertion, while index - 1 is still the item that will
  // stand in front.
  if (generator->generatorType() == KxRsAlignmentGenerator::kMinorStations && index > 0 &&
      m_generators[index - 1]->generatorType() == KxRsAlignmentGenerator::kMajorStations)
    generator->m_pParent = m_generators[index - 1];
  m_generators.insertAt(index, generator);
}

void KxDbAlignmentLabelSet::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_generators.length()) return;
  // Deleted while the array still holds the pointer; after removeAt the slot belongs to the next
  // generator.
  delete m_generators[index];
  m_generators.removeAt(index);
}

void KxDbAlignmentLabelSet::removeAll() {
  assertWriteEnabled();
  deleteGenerators();
}

void KxDbAlignmentLabelSet::sort() {
  assertWriteEnabled();
  const int n = m_generators.length();
  // Sorts by ascending type although the test reads the other way: after pass i the first i + 1
  // items are in order and the largest type stands at i. Types 3, 1, 2 stay so in pass 0, become
  // 1, 3, 2 in pass 1 and 1, 2, 3 in pass 2. Items of equal type may change places: 1a, 1b, 2 ends
  // as 1b, 1a, 2.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (m_generators[i]->generatorType() < m_generators[j]->generatorType()) {
        KxRsAlignmentGenerator* t = m_generators[i];
        m_generators[i] = m_generators[j];
        m_generators[j] = t;
      }
}

// --- standalone labels ---

int KxDbAlignmentLabelSet::labelCount() const {
  assertReadEnabled();
  return m_labelIds.length();
}

ZcDbObjectId KxDbAlignmentLabelSet::labelAt(int index) const {
  assertReadEnabled();
  // An index outside the list would read outside the array: it names nothing.
  return index >= 0 && index < m_labelIds.length() ? m_labelIds[index] : ZcDbObjectId::kNull;
}

void KxDbAlignmentLabelSet::labelAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  // Duplicates are not looked for, so an id can stand in the list more than once.
  m_labelIds.append(id);
}

void KxDbAlignmentLabelSet::labelRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_labelIds.length()) m_labelIds.removeAt(index);
}

void KxDbAlignmentLabelSet::labelRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  // Only the first match goes: an id appended twice is still there once afterwards. An unknown id
  // changes nothing.
  for (int i = 0; i < m_labelIds.length(); ++i)
    if (m_labelIds[i] == id) {
      m_labelIds.removeAt(i);
      return;
    }
}

void KxDbAlignmentLabelSet::labelRemoveAll() {
  assertWriteEnabled();
  m_labelIds.setLogicalLength(0);
}

ZcDbObjectIdArray KxDbAlignmentLabelSet::getLabelsArray() const {
  assertReadEnabled();
  // Returned by value, so changes to the result do not reach the set.
  return m_labelIds;
}

// --- aliases ---

int KxDbAlignmentLabelSet::aliasCount() const {
  assertReadEnabled();
  return m_aliasNames.length();
}

int KxDbAlignmentLabelSet::aliasAppend(const CString& name, const ZcDbObjectId& profileId) {
  assertWriteEnabled();
  if (name.IsEmpty()) return 0;
  // Names are unique, and Compare is case-sensitive: "A" and "a" are two aliases.
  for (int i = 0; i < m_aliasNames.length(); ++i)
    if (m_aliasNames[i].Compare(name) == 0) return 0;
  // Name and profile are appended together, because an alias is the pair at one index of the two
  // arrays.
  m_aliasNames.append(name);
  m_aliasProfiles.append(profileId);
  return 1;
}

CString KxDbAlignmentLabelSet::aliasNameAt(int index) const {
  assertReadEnabled();
  // An index outside the list would read outside the array: it names nothing.
  return index >= 0 && index < m_aliasNames.length() ? m_aliasNames[index] : CString();
}

int KxDbAlignmentLabelSet::aliasSetNameAt(int index, const CString& name) {
  assertWriteEnabled();
  // An index outside the list would write outside the array: refused.
  if (name.IsEmpty() || index < 0 || index >= m_aliasNames.length()) return 0;
  // The alias's own entry is compared as well, so renaming it to the name it already has returns
  // 0.
  for (int i = 0; i < m_aliasNames.length(); ++i)
    if (m_aliasNames[i].Compare(name) == 0) return 0;
  m_aliasNames[index] = name;
  return 1;
}

ZcDbObjectId KxDbAlignmentLabelSet::aliasProfileAt(int index) const {
  assertReadEnabled();
  // An index outside the list would read outside the array: it names nothing.
  if (index < 0 || index >= m_aliasProfiles.length()) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = m_aliasProfiles[index];
  if (id.isNull()) return id;
  KxDbStyleEntity* profile = nullptr;
  // The id is tried out by opening it: one that no longer opens as a style entity is reported as
  // null, though it stays stored. The object is closed again at once, so the caller gets an id and
  // nothing left open.
  if (zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  profile->close();
  return id;
}

ZcDbObjectId KxDbAlignmentLabelSet::aliasProfileAt(const CString& name) const {
  assertReadEnabled();
  // The hit is passed on by index, so that the trial opening applies to a search by name too.
  for (int i = 0; i < m_aliasNames.length(); ++i)
    if (m_aliasNames[i].Compare(name) == 0) return aliasProfileAt(i);
  return ZcDbObjectId::kNull;
}

void KxDbAlignmentLabelSet::aliasSetProfileAt(int index, const ZcDbObjectId& profileId) {
  assertWriteEnabled();
  // An index outside the list would write outside the array: nothing changes.
  if (index >= 0 && index < m_aliasProfiles.length()) m_aliasProfiles[index] = profileId;
}

int KxDbAlignmentLabelSet::aliasSetProfileAt(const CString& name, const ZcDbObjectId& profileId) {
  assertWriteEnabled();
  for (int i = 0; i < m_aliasNames.length(); ++i)
    if (m_aliasNames[i].Compare(name) == 0) {
      // The profile id is stored untested; aliasProfileAt tries it when it is read.
      m_aliasProfiles[i] = profileId;
      return 1;
    }
  return 0;
}

void KxDbAlignmentLabelSet::aliasRemoveAt(int index) {
  assertWriteEnabled();
  // Each array is checked against its own length, and the same index leaves both, so the later
  // pairs stay matched.
  if (index >= 0 && index < m_aliasNames.length()) m_aliasNames.removeAt(index);
  if (index >= 0 && index < m_aliasProfiles.length()) m_aliasProfiles.removeAt(index);
}

void KxDbAlignmentLabelSet::aliasRemoveAll() {
  assertWriteEnabled();
  m_aliasNames.setLogicalLength(0);
  m_aliasProfiles.setLogicalLength(0);
}

void KxDbAlignmentLabelSet::createDefault() {
  // The defaults are added behind the generators already present; nothing is removed first.
  assertWriteEnabled();
  const KxAgLabelLinks& links = kxagLabelLinks();
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  // Styles are looked up in the host's working database. Without services, a database or the
  // styleRoot link the folder id stays null.
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  const ZcDbObjectId folderId =
      links.styleRoot != nullptr && db != nullptr ? links.styleRoot(KxAg::kStyleLabelStation, db) : ZcDbObjectId::kNull;
  // The station folder, opened for read once per lookup; a folder that does
  // not open stops the host.
  auto lookUp = [&folderId](const wchar_t* key) {
    KxDbTreeNode* folder = nullptr;
    if (const Zcad::ErrorStatus es = zcdbOpenObject(folder, folderId, ZcDb::kForRead); es != Zcad::eOk)
      kxst::failStatus(L"KxAgStyleManager", __LINE__, es);
    ZcDbObjectId id;
    // The result is kept until the folder is closed, so that neither outcome of the search leaves
    // it open.
    const int found = folder->at(CString(key), id);
    folder->close();
    return found != 0 ? id : ZcDbObjectId::kNull;
  };
  // The major generator is appended even when its style is not found, then with a null style id.
  append(KxRsAlignmentGenerator::kMajorStations, lookUp(L"Стандартный"));
  ZcDbObjectId startEnd = lookUp(L"Начало и Конец");
  // The second spelling is tried only when the first is not there; with neither, no start and end
  // generator is made.
  if (startEnd.isNull()) startEnd = lookUp(L"Начало & Конец");
  if (!startEnd.isNull()) append(KxRsAlignmentGenerator::kStartEnd, startEnd);
}

void KxDbAlignmentLabelSet::drawAll(ZcGiWorldDraw* draw, KxDbAlignment* alignment) {
  assertReadEnabled();
  for (int i = 0; i < m_generators.length(); ++i) m_generators[i]->generateLabels(draw, alignment);
}

void KxDbAlignmentLabelSet::generateLabels(ZcGiWorldDraw*, KxDbAlignment* alignment, ZcArray<int>*) {
  // Only the alignment is recorded, and the three PI pointers left by an earlier call are cleared.
  // The pointer stays in the shared block after the return.
  layout_data.alignment = alignment;
  layout_data.piSpiralIn = nullptr;
  layout_data.piCurve = nullptr;
  layout_data.piSpiralOut = nullptr;
}

// --- filing ---

Zcad::ErrorStatus KxDbAlignmentLabelSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  // From here the order is fixed by dwgInFields: version, flags, generators, label ids, aliases,
  // each list led by its count. A change to one method needs the same change in the other and a
  // new version number.
  filer->writeUInt32(kCurrentVersionNumber);
  for (std::int32_t flag : m_flags) filer->writeInt32(flag);
  filer->writeInt32(m_generators.length());
  for (int i = 0; i < m_generators.length(); ++i) m_generators[i]->dwgOutFields(filer);
  filer->writeInt32(m_labelIds.length());
  for (int i = 0; i < m_labelIds.length(); ++i) filer->writeSoftPointerId(m_labelIds[i]);
  filer->writeInt32(m_aliasNames.length());
  for (int i = 0; i < m_aliasNames.length(); ++i) {
    filer->writeString(m_aliasNames[i]);
    // An id is written for every name, null if there is none, because the reader expects the pair.
    filer->writeSoftPointerId(i < m_aliasProfiles.length() ? m_aliasProfiles[i] : ZcDbObjectId::kNull);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbAlignmentLabelSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 carries no further fields, so the members keep what they held.
  if (version == 0) return filer->filerStatus();
  auto ok = [filer] { return filer->filerStatus() == Zcad::eOk; };

  // Each part takes what is read as it is read: a record cut short keeps
  // what was read before the cut.
  if (version >= 2)
    for (std::int32_t& flag : m_flags) {
      // Read into a local first, so a failed read leaves the flag at its former value.
      std::int32_t v = 0;
      filer->readInt32(&v);
      if (!ok()) return filer->filerStatus();
      flag = v;
    }

  deleteGenerators();
  std::int32_t n = 0;
  filer->readInt32(&n);
  if (!ok()) return filer->filerStatus();
  // A count that cannot fit into the rest of the record is refused before it
  // drives the allocation of items that are not there.
  if (!kxag::countFits(filer, n, kAgSetMinGeneratorBytes)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  // Each item is appended with what it read, also when its read fails.
  for (std::int32_t i = 0; i < n; ++i) {
    auto* generator = new KxRsAlignmentGenerator(nullptr);
    // The status is held back until the generator is in the list; returning earlier would leave it
    // without an owner.
    const Zcad::ErrorStatus es = generator->dwgInFields(filer);
    adopt(generator);
    m_generators.append(generator);
    if (es != Zcad::eOk) return es;
  }

  m_labelIds.setLogicalLength(0);
  filer->readInt32(&n);
  if (!ok()) return filer->filerStatus();
  // Before version 3 whole label records stood here instead of ids. They are collected in
  // m_legacyLabels, and m_labelIds stays empty.
  if (version < 3) {
    if (!kxag::countFits(filer, n, kAgSetMinGeneratorBytes))
      return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    for (std::int32_t i = 0; i < n; ++i) {
      auto* record = new KxRsAlignmentLabel(nullptr);
      const Zcad::ErrorStatus es = record->dwgInFields(filer);
      m_legacyLabels.append(record);
      record->setOwnerDbObject(m_owner);
      if (es != Zcad::eOk) return es;
    }
  } else {
    if (!kxag::countFits(filer, n, kAgSetMinIdBytes)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    for (std::int32_t i = 0; i < n; ++i) {
      ZcDbSoftPointerId id;
      filer->readSoftPointerId(&id);
      if (!ok()) return filer->filerStatus();
      m_labelIds.append(id);
    }
  }
  // A version 1 record ends here: it has neither flags nor aliases, and the alias lists are left
  // untouched.
  if (version < 2) return filer->filerStatus();

  m_aliasNames.setLogicalLength(0);
  m_aliasProfiles.setLogicalLength(0);
  filer->readInt32(&n);
  if (!ok()) return filer->filerStatus();
  if (!kxag::countFits(filer, n, kAgSetMinAliasBytes)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  for (std::int32_t i = 0; i < n; ++i) {
    CString name;
    ZcDbSoftPointerId id;
    filer->readString(name);
    filer->readSoftPointerId(&id);
    // Checked after both reads and before both appends, so a cut between name and id cannot leave
    // the arrays with different lengths.
    if (!ok()) return filer->filerStatus();
    m_aliasNames.append(name);
    m_aliasProfiles.append(id);
  }
  return filer->filerStatus();
}

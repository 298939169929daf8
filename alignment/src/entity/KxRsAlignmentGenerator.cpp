// The label generator's record: fields, copying, minors and filing.
#include "KxRsAlignmentGenerator.h"

#include "KxAgFiling.h"
#include "KxDbAlignmentLabelSet.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxStFiling.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>

#include <memory>

namespace {

// Gives back an id only when its object can be opened for read as a KxDbStyleEntity at this
// moment. A null id, an erased object or one of another class all end as a null id. The entity is
// closed again at once, so the caller gets a checked id and no open object.
ZcDbObjectId agGenStyledEntityOrNull(const ZcDbObjectId& id) {
  if (id.isNull()) return id;
  KxDbStyleEntity* entity = nullptr;
  if (zcdbOpenObject(entity, id, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  entity->close();
  return id;
}

// The nine null style ids of a new HGP or PVI list.
ZcArray<ZcDbObjectId> agGenNullIds() {
  // The constructor arguments are the reserved capacity and the growth step, so the list still has
  // length 0 here. The nine appends are what give it nine entries.
  ZcArray<ZcDbObjectId> ids(9, 1);
  for (int i = 0; i < 9; ++i) ids.append(ZcDbObjectId::kNull);
  return ids;
}

// Smallest size of a nested minor record and of a filed id.
constexpr std::int64_t kAgGenMinMinorBytes = 8;
constexpr std::int64_t kAgGenMinIdBytes = 8;
// Buckets of the override-label map.
constexpr UINT kAgGenOverrideBuckets = 1000;

}  // namespace

// One instance shared by all generators, so a value left in it by one generator is seen by the
// next until reset() is called.
KxRsAlignmentGenerator::LayoutData KxRsAlignmentGenerator::layout_data;

// Puts every layout value back to its default except piRadii, which is saved first and restored
// after the whole-object assignment has overwritten it.
void KxRsAlignmentGenerator::LayoutData::reset() {
  ZcArray<double> radii = piRadii;
  *this = LayoutData();
  piRadii = radii;
}

// Both style lists start at full length because setStyleIdHGP and setStyleIdPVI only replace
// existing entries; on an empty list they would do nothing. The bucket count is set while the map
// is still empty.
KxRsAlignmentGenerator::KxRsAlignmentGenerator(ZcDbObject* owner)
    : KxRsLabelGenerator(owner), m_styleIdsHGP(agGenNullIds()), m_styleIdsPVI(agGenNullIds()) {
  m_overrideLabels.InitHashTable(kAgGenOverrideBuckets);
}

// Starts as an empty generator without an owner and leaves the copying to operator=. The lists and
// the map therefore have to be set up before the assignment runs.
KxRsAlignmentGenerator::KxRsAlignmentGenerator(const KxRsAlignmentGenerator& other)
    : KxRsLabelGenerator(nullptr), m_styleIdsHGP(agGenNullIds()), m_styleIdsPVI(agGenNullIds()) {
  m_overrideLabels.InitHashTable(kAgGenOverrideBuckets);
  *this = other;
}

// Makes a deep copy: base fields first, then the type, the minors and the remaining fields. The
// target keeps its own parent pointer, and its override labels are not replaced by this class's
// part of the copy.
KxRsAlignmentGenerator& KxRsAlignmentGenerator::operator=(const KxRsAlignmentGenerator& other) {
  // Assigned to itself, the generator would delete its minors and then copy
  // the emptied list: the minors would be lost.
  if (this == &other) return *this;
  KxRsLabelGenerator::operator=(other);
  m_type = other.m_type;
  deleteMinors();
  for (int i = 0; i < other.m_minors.length(); ++i) {
    // The copy constructor calls operator= again, so minors nested at any depth are duplicated and
    // the two generators never share one.
    auto* copy = new KxRsAlignmentGenerator(*other.m_minors[i]);
    assertWriteEnabled();
    // The copy was built with a null owner, so it is given this generator's owner, which
    // setOwnerDbObject also hands down to its nested minors.
    copy->setOwnerDbObject(ownerDbObject());
    copy->m_pParent = this;
    m_minors.append(copy);
  }
  copyOwnFieldsFrom(other);
  return *this;
}

KxRsAlignmentGenerator::~KxRsAlignmentGenerator() {
  deleteMinors();
  m_overrideLabels.RemoveAll();
}

// The generator owns its minors through raw pointers. Setting the length to 0 after the deletes
// keeps the list from holding dangling pointers, so it can be refilled or deleted again.
void KxRsAlignmentGenerator::deleteMinors() {
  for (int i = 0; i < m_minors.length(); ++i) delete m_minors[i];
  m_minors.setLogicalLength(0);
}

KxRsAlignmentGenerator::GeneratorType KxRsAlignmentGenerator::generatorType() const {
  assertReadEnabled();
  return m_type;
}

void KxRsAlignmentGenerator::setGeneratorType(GeneratorType type) {
  assertWriteEnabled();
  m_type = type;
}

CString KxRsAlignmentGenerator::generatorName() const {
  assertReadEnabled();
  // The type may come from a drawing, where dwgInFields casts the byte it reads without a range
  // check. A value with no case here gives an empty string.
  switch (m_type) {
    case kStartEnd: return CString(L"Начало и конец трассы");
    case kMajorStations: return CString(L"Главные пикеты");
    // The five leading spaces are part of the returned name, so any comparison with it must
    // include them.
    case kMinorStations: return CString(L"     Вспомогательные пикеты");
    case kGeometryPoints: return CString(L"Точки геометрии");
    case kPIs: return CString(L"Вершины углов");
    case kStationEquations: return CString(L"Резаные пикеты");
    case kProfileGeometryPoints: return CString(L"Профиль - Точки геометрии");
    case kProfilePVIs: return CString(L"Профиль - Уклоноуказатели");
    case kProfileExtremes: return CString(L"Профиль - Экстремумы кривых");
    default: return CString();
  }
}

// Returns the stored id only while the profile can be opened, otherwise null. The member itself is
// not cleared, so dwgOutFields still writes the stored id.
ZcDbObjectId KxRsAlignmentGenerator::profile1() const {
  assertReadEnabled();
  return agGenStyledEntityOrNull(m_idProfile1);
}

void KxRsAlignmentGenerator::setProfile1(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idProfile1 = id;
}

ZcDbObjectId KxRsAlignmentGenerator::profile2() const {
  assertReadEnabled();
  return agGenStyledEntityOrNull(m_idProfile2);
}

void KxRsAlignmentGenerator::setProfile2(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idProfile2 = id;
}

int KxRsAlignmentGenerator::useAliasProfile1() const {
  assertReadEnabled();
  return m_bUseAliasProfile1;
}

void KxRsAlignmentGenerator::setUseAliasProfile1(int use) {
  assertWriteEnabled();
  m_bUseAliasProfile1 = use;
}

CString KxRsAlignmentGenerator::aliasProfile1() const {
  assertReadEnabled();
  return m_strAliasProfile1;
}

void KxRsAlignmentGenerator::setAliasProfile1(const CString& name) {
  assertWriteEnabled();
  m_strAliasProfile1 = name;
}

int KxRsAlignmentGenerator::useAliasProfile2() const {
  assertReadEnabled();
  return m_bUseAliasProfile2;
}

void KxRsAlignmentGenerator::setUseAliasProfile2(int use) {
  assertWriteEnabled();
  m_bUseAliasProfile2 = use;
}

CString KxRsAlignmentGenerator::aliasProfile2() const {
  assertReadEnabled();
  return m_strAliasProfile2;
}

void KxRsAlignmentGenerator::setAliasProfile2(const CString& name) {
  assertWriteEnabled();
  m_strAliasProfile2 = name;
}

// Picks the profile to work with. With the alias flag at 0 it is the checked stored id; otherwise
// the alias name is looked up in the owner label set. Without a label set the result is null, and
// the stored id is not used as a fallback.
ZcDbObjectId KxRsAlignmentGenerator::profile1Work() const {
  assertReadEnabled();
  if (m_bUseAliasProfile1 == 0) return profile1();
  return m_pOwnerLabelSet != nullptr ? m_pOwnerLabelSet->aliasProfileAt(m_strAliasProfile1) : ZcDbObjectId::kNull;
}

// Same choice for the second profile, made from its own flag and name, so one profile may come
// from a stored id while the other comes from an alias.
ZcDbObjectId KxRsAlignmentGenerator::profile2Work() const {
  assertReadEnabled();
  if (m_bUseAliasProfile2 == 0) return profile2();
  return m_pOwnerLabelSet != nullptr ? m_pOwnerLabelSet->aliasProfileAt(m_strAliasProfile2) : ZcDbObjectId::kNull;
}

int KxRsAlignmentGenerator::useStyleCaseHGP() const {
  assertReadEnabled();
  return m_bUseStyleCaseHGP;
}

void KxRsAlignmentGenerator::setUseStyleCaseHGP(int use) {
  assertWriteEnabled();
  m_bUseStyleCaseHGP = use;
}

// The reference is to the member itself: it shows later changes and must not outlive the
// generator.
const ZcArray<ZcDbObjectId>& KxRsAlignmentGenerator::styleIdArrayHGP() const {
  assertReadEnabled();
  return m_styleIdsHGP;
}

// An index outside the list gives a null id, the same result as an entry that has no style set.
ZcDbObjectId KxRsAlignmentGenerator::styleIdHGP(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_styleIdsHGP.length() ? m_styleIdsHGP[index] : ZcDbObjectId::kNull;
}

// An index outside the list is ignored without notice, and the list never grows here. In a new
// generator with nine entries, index 8 is stored and index 9 is dropped.
void KxRsAlignmentGenerator::setStyleIdHGP(int index, const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (index >= 0 && index < m_styleIdsHGP.length()) m_styleIdsHGP[index] = id;
}

int KxRsAlignmentGenerator::useStyleCasePVI() const {
  assertReadEnabled();
  return m_bUseStyleCasePVI;
}

void KxRsAlignmentGenerator::setUseStyleCasePVI(int use) {
  assertWriteEnabled();
  m_bUseStyleCasePVI = use;
}

const ZcArray<ZcDbObjectId>& KxRsAlignmentGenerator::styleIdArrayPVI() const {
  assertReadEnabled();
  return m_styleIdsPVI;
}

// The range is checked against the PVI list's own length, which can differ from that of the HGP
// list after reading.
ZcDbObjectId KxRsAlignmentGenerator::styleIdPVI(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_styleIdsPVI.length() ? m_styleIdsPVI[index] : ZcDbObjectId::kNull;
}

void KxRsAlignmentGenerator::setStyleIdPVI(int index, const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (index >= 0 && index < m_styleIdsPVI.length()) m_styleIdsPVI[index] = id;
}

int KxRsAlignmentGenerator::flipDirectionForHGP() const {
  assertReadEnabled();
  return m_bFlipDirectionForHGP;
}

void KxRsAlignmentGenerator::setFlipDirectionForHGP(int flip) {
  assertWriteEnabled();
  m_bFlipDirectionForHGP = flip;
}

int KxRsAlignmentGenerator::useKilometreStyle() const {
  assertReadEnabled();
  return m_bUseKilometreStyle;
}

void KxRsAlignmentGenerator::setUseKilometreStyle(int use) {
  assertWriteEnabled();
  m_bUseKilometreStyle = use;
}

// Returns the id as stored. Unlike profile1(), it does not try to open the object first.
ZcDbObjectId KxRsAlignmentGenerator::kilometreStyle() const {
  assertReadEnabled();
  return m_idKilometreStyle;
}

void KxRsAlignmentGenerator::setKilometreStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idKilometreStyle = id;
}

long KxRsAlignmentGenerator::kilometreRatio() const {
  assertReadEnabled();
  return m_kilometreRatio;
}

void KxRsAlignmentGenerator::setKilometreRatio(long ratio) {
  assertWriteEnabled();
  m_kilometreRatio = ratio;
}

ZcDbObjectId KxRsAlignmentGenerator::markerStyleId() const {
  assertReadEnabled();
  return m_idMarkerStyle;
}

void KxRsAlignmentGenerator::setMarkerStyleId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idMarkerStyle = id;
}

int KxRsAlignmentGenerator::minorCount() const {
  assertReadEnabled();
  return m_minors.length();
}

// The index is not checked here and must lie between 0 and minorCount() - 1. The generator keeps
// ownership, so the pointer is dead once the minor is removed or the generator is assigned to,
// read again or destroyed.
KxRsAlignmentGenerator* KxRsAlignmentGenerator::minorAt(int index) const {
  assertReadEnabled();
  return m_minors[index];
}

// Takes ownership: the minor must be non-null, created with new, and belong to no other generator,
// because deleteMinors() will delete it.
void KxRsAlignmentGenerator::minorAppend(KxRsAlignmentGenerator* minor) {
  assertWriteEnabled();
  minor->setOwnerDbObject(ownerDbObject());
  minor->m_pParent = this;
  m_minors.append(minor);
}

void KxRsAlignmentGenerator::minorRemoveAt(int index) {
  assertWriteEnabled();
  // The delete must come first: after removeAt the same index would name the following minor.
  // Later minors move down by one, so with three minors, removing index 1 turns the former index 2
  // into index 1.
  delete m_minors[index];
  m_minors.removeAt(index);
}

// Each minor runs this same method, so the new owner reaches nested minors at every depth.
void KxRsAlignmentGenerator::setOwnerDbObject(ZcDbObject* owner) {
  KxRsLabelGenerator::setOwnerDbObject(owner);
  for (int i = 0; i < m_minors.length(); ++i) m_minors[i]->setOwnerDbObject(owner);
}

KxDbAlignmentLabelSet* KxRsAlignmentGenerator::ownerLabelSet() const {
  assertReadEnabled();
  return m_pOwnerLabelSet;
}

// A second label for the same number replaces the first. dwgOutFields in this class does not write
// these labels.
void KxRsAlignmentGenerator::setOverrideLabel(unsigned long number, const KxRsLabel& label) {
  assertWriteEnabled();
  m_overrideLabels.SetAt(number, label);
}

// Clears only the override labels; minors, profiles and styles stay as they are.
void KxRsAlignmentGenerator::removeAll() {
  assertWriteEnabled();
  m_overrideLabels.RemoveAll();
}

void KxRsAlignmentGenerator::cleanUp() { assertWriteEnabled(); }

ZcGePoint3d KxRsAlignmentGenerator::gripPoint(int, double, const KxDbAlignment*) const {
  return ZcGePoint3d(0.0, 0.0, 0.0);
}

int KxRsAlignmentGenerator::moveGripPoint(int, double, const ZcGeVector2d&, const KxDbAlignment*) { return 1; }

void KxRsAlignmentGenerator::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) style->disconnectFeatureData();
}

// --- filing ---

Zcad::ErrorStatus KxRsAlignmentGenerator::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabelGenerator::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version leads this class's own fields so that dwgInFields can tell which of them follow.
  // The order of the writes below must match the order of its reads, and a change to the layout
  // needs a new version number there.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // The type is filed in one byte, so enumerator values have to stay within 0 to 255.
  filer->writeUInt8(static_cast<std::uint8_t>(m_type));
  filer->writeInt32(m_minors.length());
  // Each minor writes a complete record of its own, with base fields, version and nested minors.
  for (int i = 0; i < m_minors.length(); ++i) m_minors[i]->dwgOutFields(filer);
  // Profiles are filed as soft pointers, which do not keep the object from being purged; the style
  // ids below are hard pointers, which do.
  filer->writeSoftPointerId(m_idProfile1);
  filer->writeBoolean(m_bUseAliasProfile1);
  filer->writeString(m_strAliasProfile1);
  filer->writeSoftPointerId(m_idProfile2);
  filer->writeBoolean(m_bUseAliasProfile2);
  filer->writeString(m_strAliasProfile2);
  filer->writeBoolean(m_bFlipDirectionForHGP);
  filer->writeBoolean(m_bUseStyleCaseHGP);
  filer->writeInt32(m_styleIdsHGP.length());
  for (int i = 0; i < m_styleIdsHGP.length(); ++i) filer->writeHardPointerId(m_styleIdsHGP[i]);
  filer->writeBoolean(m_bUseStyleCasePVI);
  filer->writeInt32(m_styleIdsPVI.length());
  for (int i = 0; i < m_styleIdsPVI.length(); ++i) filer->writeHardPointerId(m_styleIdsPVI[i]);
  filer->writeBoolean(m_bUseKilometreStyle);
  filer->writeHardPointerId(m_idKilometreStyle);
  filer->writeInt32(static_cast<std::int32_t>(m_kilometreRatio));
  filer->writeHardPointerId(m_idMarkerStyle);
  // The results of the single writes are not looked at; a failure among them is reported through
  // the filer's status here.
  return filer->filerStatus();
}

// Only lengthens: a list two entries short gets two null ids, and a longer list is left alone.
void KxRsAlignmentGenerator::fitStyleCases(ZcArray<ZcDbObjectId>& ids) {
  while (ids.length() < kStyleCaseCount) ids.append(ZcDbObjectId::kNull);
}

// Reads a count and that many ids, then brings the list to at least kStyleCaseCount entries. If an
// id fails to read, the ids before it are kept, the list is still padded and the error is
// returned.
Zcad::ErrorStatus KxRsAlignmentGenerator::readStyleCases(ZcDbDwgFiler* filer, ZcArray<ZcDbObjectId>& ids,
                                                         bool cutThirteen) {
  std::int32_t count = 0;
  if (const Zcad::ErrorStatus es = filer->readInt32(&count); es != Zcad::eOk) return es;
  // A negative count is treated as an empty list, which the padding then fills with null ids.
  if (count < 0) count = 0;
  // A damaged count would have the reader loop over ids the record cannot hold.
  if (!kxag::countFits(filer, count, kAgGenMinIdBytes)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  // The old list is cleared only after the count has been accepted, so a refused count leaves it
  // unchanged.
  ids.setLogicalLength(0);
  Zcad::ErrorStatus es = Zcad::eOk;
  for (std::int32_t i = 0; i < count && es == Zcad::eOk; ++i) {
    ZcDbHardPointerId id;
    es = filer->readHardPointerId(&id);
    if (es == Zcad::eOk) ids.append(id);
  }
  // Only a length of exactly 13 is cut, and only when the caller asks for it; the first
  // kStyleCaseCount ids remain. Any other length above kStyleCaseCount is kept whole.
  if (cutThirteen && ids.length() == 13) ids.setLogicalLength(kStyleCaseCount);
  fitStyleCases(ids);
  return es;
}

Zcad::ErrorStatus KxRsAlignmentGenerator::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabelGenerator::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 carries none of the fields below, so the type, the minors and the rest keep their
  // present values.
  if (version == 0) return filer->filerStatus();

  // Fields are taken as they are read; a record that fails part-way keeps
  // what was read before the failure.
  std::uint8_t type = 0;
  if (const Zcad::ErrorStatus es = filer->readUInt8(&type); es != Zcad::eOk) return es;
  m_type = static_cast<GeneratorType>(type);
  // The old minors go before the new ones are read; otherwise reading into a used generator would
  // add to them.
  deleteMinors();
  std::int32_t n = 0;
  if (const Zcad::ErrorStatus es = filer->readInt32(&n); es != Zcad::eOk) return es;
  // A damaged count would have the reader loop over minors the record cannot hold.
  if (!kxag::countFits(filer, n, kAgGenMinMinorBytes)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  for (std::int32_t i = 0; i < n; ++i) {
    auto* minor = new KxRsAlignmentGenerator(nullptr);
    // The minor reads its whole record with this same method, including its nested minors. It is
    // appended even when that read fails, so the generator owns it and will delete it. The owner
    // is set after reading so that it also reaches the nested minors just created.
    const Zcad::ErrorStatus es = minor->dwgInFields(filer);
    assertWriteEnabled();
    minor->setOwnerDbObject(ownerDbObject());
    minor->m_pParent = this;
    m_minors.append(minor);
    // A minor that is refused leaves the filer inside its record; reading on
    // would take its fields for this generator's and corrupt them.
    if (es != Zcad::eOk) return es;
  }
  // Each field takes the value read only when its read succeeds.
  kxst::FieldReader in(filer);
  // Reads a soft pointer id in step with the field reader: it does nothing after an earlier
  // failure, and passes the filer's status on so that later reads stop too.
  auto softId = [&in, filer](ZcDbObjectId& field) {
    ZcDbSoftPointerId id;
    if (in.ok() && filer->readSoftPointerId(&id) == Zcad::eOk) field = id;
    if (in.ok()) in.fail(filer->filerStatus());
  };
  // A version 1 record ends after the minors, so profiles, aliases and style lists keep the values
  // they had.
  if (version >= 2) {
    softId(m_idProfile1);
    in.boolean(m_bUseAliasProfile1).str(m_strAliasProfile1);
    softId(m_idProfile2);
    in.boolean(m_bUseAliasProfile2).str(m_strAliasProfile2);
    // The flag sits in the middle of the record, not at its end. In a version 2 record the HGP
    // style flag follows the second alias directly, and reading a flip flag there would shift
    // every later field.
    if (version >= 3) in.boolean(m_bFlipDirectionForHGP);
    in.boolean(m_bUseStyleCaseHGP);
    // readStyleCases works on the filer directly and knows nothing of a failure held by the field
    // reader, so that has to be checked first.
    if (!in.ok()) return in.status();
    if (const Zcad::ErrorStatus es = readStyleCases(filer, m_styleIdsHGP, version >= 3); es != Zcad::eOk) return es;
    if (!in.boolean(m_bUseStyleCasePVI).ok()) return in.status();
    if (const Zcad::ErrorStatus es = readStyleCases(filer, m_styleIdsPVI, false); es != Zcad::eOk) return es;
  }
  if (version >= 4) {
    // The reader fills an int while the member is a long, so the value passes through a local and
    // is stored only if the reads succeeded.
    int ratio = static_cast<int>(m_kilometreRatio);
    in.boolean(m_bUseKilometreStyle).id(m_idKilometreStyle).i32(ratio);
    if (in.ok()) m_kilometreRatio = ratio;
  }
  if (version >= 5) in.id(m_idMarkerStyle);
  if (!in.ok()) return in.status();
  return filer->filerStatus();
}

// Copies the ids as they are, so both generators refer to the same profile and style objects. The
// type and the minors are handled in operator= before this call. A new filed field has to be added
// here as well as in dwgOutFields and dwgInFields, or copies will lack it.
void KxRsAlignmentGenerator::copyOwnFieldsFrom(const KxRsAlignmentGenerator& other) {
  m_idProfile1 = other.m_idProfile1;
  m_bUseAliasProfile1 = other.m_bUseAliasProfile1;
  m_strAliasProfile1 = other.m_strAliasProfile1;
  m_idProfile2 = other.m_idProfile2;
  m_bUseAliasProfile2 = other.m_bUseAliasProfile2;
  m_strAliasProfile2 = other.m_strAliasProfile2;
  m_bFlipDirectionForHGP = other.m_bFlipDirectionForHGP;
  m_bUseStyleCaseHGP = other.m_bUseStyleCaseHGP;
  m_styleIdsHGP = other.m_styleIdsHGP;
  m_bUseStyleCasePVI = other.m_bUseStyleCasePVI;
  m_styleIdsPVI = other.m_styleIdsPVI;
  m_bUseKilometreStyle = other.m_bUseKilometreStyle;
  m_idKilometreStyle = other.m_idKilometreStyle;
  m_kilometreRatio = other.m_kilometreRatio;
  m_idMarkerStyle = other.m_idMarkerStyle;
}

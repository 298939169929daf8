// The cross-section label set of the module.
#include "KxDbCrossSectionLabelSet.h"

#include "KxScHooks.h"

#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <ed/CommandLine.h>

#include <memory>

// The class is registered under its own name with the label set as its parent, and its application
// text comes from classAppText().
ZCRX_DXF_DEFINE_MEMBERS(KxDbCrossSectionLabelSet, L"KxDbLabelSet", 33, 4, 0, L"KxDbCrossSectionLabelSet",
                        kxsc::classAppText(L"KxCrossCutModel", L"Набор подписей сечения"))

KxDbCrossSectionLabelSet::KxDbCrossSectionLabelSet() = default;

// The base is built empty and the assignment then copies both the base part and the generators, so
// the copying rules stand in one place.
KxDbCrossSectionLabelSet::KxDbCrossSectionLabelSet(const KxDbCrossSectionLabelSet& other) : KxDbLabelSet() {
  *this = other;
}

// The set owns its generators through plain pointers: what place() took in is deleted here, in
// removeAt() or in removeAll(), so a caller must not delete a generator it has handed over.
KxDbCrossSectionLabelSet::~KxDbCrossSectionLabelSet() {
  for (KxRsCrossSectionGenerator* generator : m_generators) delete generator;
}

KxDbCrossSectionLabelSet& KxDbCrossSectionLabelSet::operator=(const KxDbCrossSectionLabelSet& other) {
  // Without this check removeAll() would free the very generators that the loop below copies.
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbLabelSet::operator=(other);
  removeAll();
  // Each copy goes through append(), so place() gives it this set's owner and ties a minor offset
  // copy to the copied main one before it, not to the one in the other set.
  for (const KxRsCrossSectionGenerator* generator : other.m_generators)
    append(new KxRsCrossSectionGenerator(*generator));
  return *this;
}

void KxDbCrossSectionLabelSet::setOwnerDbObject(ZcDbObject* owner) {
  m_owner = owner;
  // A generator gets its owner when place() takes it in, so those already held have to be told of
  // the new one.
  for (KxRsCrossSectionGenerator* generator : m_generators) generator->setOwnerDbObject(generatorOwner());
}

int KxDbCrossSectionLabelSet::count() const {
  assertReadEnabled();
  return static_cast<int>(m_generators.size());
}

// The caller keeps `index` within the list.
KxRsCrossSectionGenerator* KxDbCrossSectionLabelSet::at(int index) const {
  assertReadEnabled();
  return m_generators[static_cast<std::size_t>(index)];
}

KxRsCrossSectionGenerator* KxDbCrossSectionLabelSet::append(KxRsCrossSectionGenerator::GeneratorType type,
                                                            const ZcDbObjectId& styleId) {
  // No owner is given yet, as place() sets it on acceptance. The type has to be set before
  // append(), because place() decides by it.
  auto* generator = new KxRsCrossSectionGenerator(nullptr);
  generator->setGeneratorType(type);
  generator->setStyleId(styleId);
  return append(generator) ? generator : nullptr;  // a refused one is freed: handing it out would dangle
}

int KxDbCrossSectionLabelSet::append(KxRsCrossSectionGenerator* generator) {
  return place(static_cast<int>(m_generators.size()), generator, true);
}

// An index equal to the count is allowed and adds at the end. The answer is 1 or 0, not the
// position.
int KxDbCrossSectionLabelSet::insertAt(int index, KxRsCrossSectionGenerator* generator) {
  return place(index, generator, false);
}

// A minor offset generator records the main offset generator right before
// it as its main one. Appended after anything else it is refused; inserted
// after anything else it is taken as it is (inserted first it is refused).
// A refused generator is deleted here, so that the caller's ownership ends
// either way.
int KxDbCrossSectionLabelSet::place(int index, KxRsCrossSectionGenerator* generator, bool needsMain) {
  assertWriteEnabled();
  generator->assertReadEnabled();
  if (index < 0 || index > static_cast<int>(m_generators.size())) {
    delete generator;
    return 0;
  }
  if (generator->generatorType() == KxRsCrossSectionGenerator::kOffsetMinor) {
    // The generator now at index - 1 will stand right before the new one once that is inserted:
    // for index 2 it is the one at 1.
    KxRsCrossSectionGenerator* before = index > 0 ? m_generators[static_cast<std::size_t>(index - 1)] : nullptr;
    const bool isMain = before != nullptr && before->generatorType() == KxRsCrossSectionGenerator::kOffsetMain;
    if (before == nullptr || (needsMain && !isMain)) {
      delete generator;
      return 0;
    }
    if (isMain) generator->setMainGenerator(before);
  }
  generator->setOwnerDbObject(generatorOwner());
  m_generators.insert(m_generators.begin() + index, generator);
  return 1;
}

void KxDbCrossSectionLabelSet::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= static_cast<int>(m_generators.size())) return;
  // The erase below drops the pointer alone, so the generator has to be freed first.
  delete m_generators[static_cast<std::size_t>(index)];
  m_generators.erase(m_generators.begin() + index);
}

void KxDbCrossSectionLabelSet::removeAll() {
  assertWriteEnabled();
  for (KxRsCrossSectionGenerator* generator : m_generators) delete generator;
  m_generators.clear();
}

void KxDbCrossSectionLabelSet::sort() {
  assertWriteEnabled();
  const std::size_t n = m_generators.size();
  // In spite of the less-than test the types end in ascending order, because j runs over the whole
  // list. Types 3, 1, 2 stay as they are for i = 0, become 1, 3, 2 for i = 1 and 1, 2, 3 for i =
  // 2. Generators of equal type may change places.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      if (m_generators[i]->generatorType() < m_generators[j]->generatorType())
        std::swap(m_generators[i], m_generators[j]);
}

void KxDbCrossSectionLabelSet::createDefault() {
  createDefaultIn(zcdbHostApplicationServices()->workingDatabase());
}

// A tree node that does not open leaves the generator without a style (the
// style lookups answer null then).
void KxDbCrossSectionLabelSet::createDefaultIn(ZcDbDatabase* db) {
  // The two generators are added to those already held; nothing is cleared, so a second call adds
  // two more.
  assertWriteEnabled();
  const struct {
    KxRsCrossSectionGenerator::GeneratorType type;
    int styleCode;
  } defaults[] = {{KxRsCrossSectionGenerator::kBreakPoint, 52}, {KxRsCrossSectionGenerator::kSegment, 53}};
  for (const auto& d : defaults) {
    auto* generator = new KxRsCrossSectionGenerator(generatorOwner());
    generator->setGeneratorType(d.type);
    generator->setStyleId(kxsc::styleStandard(d.styleCode, db));
    generator->setUseStart(1);
    generator->setStart(0.0);
    generator->setUseEnd(1);
    generator->setEnd(0.0);
    append(generator);
  }
}

Zcad::ErrorStatus KxDbCrossSectionLabelSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  // The count goes before the generators because dwgInFields() takes the length of its loop from
  // it.
  filer->writeInt32(static_cast<std::int32_t>(m_generators.size()));
  for (const KxRsCrossSectionGenerator* generator : m_generators)
    if (const Zcad::ErrorStatus es = generator->dwgOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCrossSectionLabelSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // A failed read goes on with the version as it was; only a newer one stops here.
  if (kxob::dwgInVersion(filer, kCurrentVersionNumber, version) == Zcad::eMakeMeProxy) return Zcad::eMakeMeProxy;
  // This returns before removeAll(), so a record of such a version leaves the generators held as
  // they were.
  if (version != 1) return filer->filerStatus();
  std::int32_t n = 0;
  // When this read fails n stays 0, and the set ends up empty.
  filer->readInt32(&n);
  removeAll();
  // The status is tested on each pass, so a count larger than the record holds stops at the first
  // failed read.
  for (std::int32_t i = 0; i < n && filer->filerStatus() == Zcad::eOk; ++i) {
    auto* generator = new KxRsCrossSectionGenerator(nullptr);
    const Zcad::ErrorStatus es = generator->dwgInFields(filer);
    // Handed over before es is tested, so that a generator read in part is still owned by the set.
    // It has to come after the read, as place() needs the type that the read brings.
    append(generator);
    if (es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

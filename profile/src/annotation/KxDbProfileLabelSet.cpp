// The label set of profiles: its generators, sorting, defaults and filing;
// the profile's labels turned into plain entities.
#include "KxDbProfileLabelSet.h"

#include "KxPfModuleQueries.h"

#include "KxDbProfile.h"
#include "KxPfViewFrame.h"
#include "KxMtProfile.h"
#include "KxPfClassText.h"
#include "KxRsProfileGenerator.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFail.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxDbFiling.h>

#include <memory>

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileLabelSet, L"KxDbLabelSet", 33, 4, 0, L"KXDBPROFILELABELSET",
                        kxpfClassAppText(L"Набор подписей профиля"))

KxDbProfileLabelSet::KxDbProfileLabelSet() = default;

KxDbProfileLabelSet::KxDbProfileLabelSet(const KxDbProfileLabelSet& other) : KxDbLabelSet(other) {
  copyGenerators(other);
}

// Each copy goes through append; a copy that append refuses (a
// minor-station generator with no major-station one before it) is freed.
void KxDbProfileLabelSet::copyGenerators(const KxDbProfileLabelSet& other) {
  for (int i = 0; i < other.m_generators.length(); ++i) {
    auto copy = std::make_unique<KxRsProfileGenerator>(*other.m_generators[i]);
    if (append(copy.get()) != 0) copy.release();
  }
}

void KxDbProfileLabelSet::assertReadEnabled() const {
  if (m_owner != nullptr) m_owner->assertReadEnabled();
  else KxDbLabelSet::assertReadEnabled();
}

void KxDbProfileLabelSet::assertWriteEnabled(int autoUndo, int recordModified) {
  if (m_owner != nullptr) m_owner->assertWriteEnabled(autoUndo != 0, recordModified != 0);
  else KxDbLabelSet::assertWriteEnabled(autoUndo != 0, recordModified != 0);
}

KxDbProfileLabelSet& KxDbProfileLabelSet::operator=(const KxDbProfileLabelSet& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbLabelSet::operator=(other);
  removeAll();
  copyGenerators(other);
  return *this;
}

KxDbProfileLabelSet::~KxDbProfileLabelSet() {
  for (int i = 0; i < m_generators.length(); ++i) delete m_generators[i];
}

ZcDbObject* KxDbProfileLabelSet::ownerDbObject() const {
  return m_owner != nullptr ? m_owner : const_cast<KxDbProfileLabelSet*>(this);
}

void KxDbProfileLabelSet::setOwnerDbObject(ZcDbObject* owner) {
  m_owner = owner;
  for (int i = 0; i < m_generators.length(); ++i) m_generators[i]->setOwnerDbObject(ownerDbObject());
}

int KxDbProfileLabelSet::count() const {
  assertReadEnabled();
  return m_generators.length();
}

KxRsProfileGenerator* KxDbProfileLabelSet::at(int index) const {
  assertReadEnabled();
  if (index < 0 || index >= m_generators.length()) return nullptr;
  return m_generators[index];
}

int KxDbProfileLabelSet::append(KxRsProfileGenerator* generator) {
  if (generator == nullptr) return 0;
  assertWriteEnabled();
  // A minor-station generator needs the major one at the end of the set.
  if (generator->generatorType() == KxRsProfileGenerator::kStationMinor) {
    if (m_generators.isEmpty() || m_generators.last()->generatorType() != KxRsProfileGenerator::kStationMajor)
      return 0;
    generator->m_pMajor = m_generators.last();
  }
  generator->setOwnerDbObject(ownerDbObject());
  m_generators.append(generator);
  return 1;
}

KxRsProfileGenerator* KxDbProfileLabelSet::append(KxPf::GeneratorType type, const ZcDbObjectId& styleId) {
  auto generator = std::make_unique<KxRsProfileGenerator>(nullptr);
  generator->setGeneratorType(type);
  generator->setStyleId(styleId);
  if (append(generator.get()) == 0) return nullptr;
  return generator.release();
}

int KxDbProfileLabelSet::insertAt(int index, KxRsProfileGenerator* generator) {
  if (generator == nullptr) return 0;
  assertWriteEnabled();
  const int n = m_generators.length();
  if (generator->generatorType() == KxRsProfileGenerator::kStationMinor && index >= 1 && index - 1 < n) {
    KxRsProfileGenerator* major = m_generators[index - 1];
    if (major->generatorType() == KxRsProfileGenerator::kStationMajor) generator->m_pMajor = major;
  }
  generator->setOwnerDbObject(ownerDbObject());
  if (index < 0 || index > n) return 0;
  m_generators.insertAt(index, generator);
  return 1;
}

void KxDbProfileLabelSet::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_generators.length()) return;
  delete m_generators[index];
  m_generators.removeAt(index);
}

void KxDbProfileLabelSet::removeAll() {
  assertWriteEnabled();
  for (int i = 0; i < m_generators.length(); ++i) delete m_generators[i];
  m_generators.setLogicalLength(0);
}

void KxDbProfileLabelSet::sort() {
  assertWriteEnabled();
  const int n = m_generators.length();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (m_generators[i]->generatorType() < m_generators[j]->generatorType())
        std::swap(m_generators[i], m_generators[j]);
}

void KxDbProfileLabelSet::createDefault() {
  assertWriteEnabled();
  // The set's own drawing once it has one: the working drawing's styles
  // would leave a set of another drawing pointing at objects it does not
  // hold, references that are lost when the drawing is saved.
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = database();
  if (db == nullptr) db = services != nullptr ? services->workingDatabase() : nullptr;
  // Label style types of PVI and tangent labels.
  const struct { int kind, styleType; } defaults[] = {{KxRsProfileGenerator::kPVI, 33},
                                                      {KxRsProfileGenerator::kTangent, 34}};
  for (const auto& d : defaults) {
    // A style-tree node that does not open stops the host; a node without
    // the standard style gives the generator no label style.
    KxDbTreeNode* node = nullptr;
    if (const Zcad::ErrorStatus es = zcdbOpenObject(node, kxpfStyleRootOf(d.styleType, db), ZcDb::kForRead);
        es != Zcad::eOk) {
      kxst::failStatus(L"KxPfStyleManager", 654, es);
      return;
    }
    const ZcDbObjectId styleId = node->at(CString(L"Стандартный"));
    node->close();
    auto* generator = new KxRsProfileGenerator(this);
    generator->setGeneratorType(static_cast<KxRsProfileGenerator::GeneratorType>(d.kind));
    generator->setStyleId(styleId);
    generator->setUseStart(1);
    generator->setStart(0.0);
    generator->setUseEnd(1);
    generator->setEnd(0.0);
    append(generator);
  }
}

Zcad::ErrorStatus KxDbProfileLabelSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_generators.length());
  for (int i = 0; i < m_generators.length(); ++i) {
    if (const Zcad::ErrorStatus es = m_generators[i]->dwgOutFields(filer); es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileLabelSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version != 1) return filer->filerStatus();
  removeAll();
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
  // Each pass stops once the filer has failed: a damaged count would
  // otherwise run up to 2^31 passes over nothing and hang the host.
  for (std::int32_t i = 0; i < n && filer->filerStatus() == Zcad::eOk; ++i) {
    auto generator = std::make_unique<KxRsProfileGenerator>(nullptr);
    generator->dwgInFields(filer);
    // A minor-station generator without a major one before it is freed.
    if (append(generator.get()) != 0) generator.release();
  }
  return filer->filerStatus();
}

bool KxDbProfile::modelLabels(ZcDbVoidPtrArray& entities, int hide) const {
  assertReadEnabled();
  auto* self = const_cast<KxDbProfile*>(this);
  // The station texts of a profile of a project follow its own alignment.
  // An alignment that cannot be opened (a drawing whose profile points to an
  // erased or missing alignment) leaves the texts numbered from 0 (as in the
  // drawing) instead of stopping the host.
  const bool project = hasProject() != 0;
  if (project) KxMtProfile::openAlignmentProfile(self);
  KxDbProfileLabelSet& set = self->labelSet();
  // Views that cannot be opened are left out.
  for (int k = 0; k < m_views.length(); ++k) {
    KxDbProfileView* view = viewAt(k, ZcDb::kForRead);
    if (view == nullptr) continue;
    for (int i = 0; i < set.count(); ++i) {
      KxGiWorldDraw capture;
      set.at(i)->generateLabels(&capture, self, view);
      capture.entityArray(entities);
    }
    kxpfViewClose(view);
  }
  // The entities handed out replace the generated labels. The generators
  // are hidden once all views are done: a generator hidden after the first
  // view would draw nothing in the next, and the labels of the other views
  // would be neither converted nor shown.
  if (hide != 0)
    for (int i = 0; i < set.count(); ++i)
      set.at(i)->setVisibility(0);
  if (project) KxMtProfile::closeAlignmentProfile();
  return true;
}

// The compute-materials object: its material sets, the material sections it
// builds per sample line, its filing, erase and the volume formula.
#include "KxDbVolumeComputeMaterials.h"

#include "KxDbVolumeMaterialSection.h"
#include "KxDbVolumeMaterialSet.h"
#include "KxVlNames.h"

#include <KxDbAlignment.h>
#include <KxDbSampleGroup.h>
#include <KxDbSampleLine.h>
#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>
#include <primitives/KxObServices.h>
#include <primitives/KxDbFiling.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>

// Builds one material section for each pairing of a material with a sample line, and keeps the ids
// of those sections so that they can be replaced or erased together. The material sets are owned
// objects, while the alignment, the sample group and the sections are separate database objects
// known by id. The alignment id and the sets have to be in place before create, which stores the
// group, clears old sections and calls update. A later update clears and rebuilds from the same
// stored data. Erasing this object, or bringing it back, does the same to its sections.
ZCRX_DXF_DEFINE_MEMBERS(KxDbVolumeComputeMaterials, L"KxDbStyleObject", 33, 4, 3071, L"KXDBCOMPUTEMATERIALS",
                        kxvl::classAppText(L"Object of KxDbComputeMaterials"))

namespace {

// Erase-enabled on for the life of the guard.
class CmEraseEnabled {
public:
  // Saves the setting found on entry and puts that back at the end, not a fixed off, so guards can
  // nest and an early exit from the scope still restores it.
  CmEraseEnabled() : m_saved(kxobIsEraseEnabled()) { kxobSetEraseEnabled(1); }
  ~CmEraseEnabled() { kxobSetEraseEnabled(m_saved); }
  // Not copyable, so the saved value is put back exactly once.
  CmEraseEnabled(const CmEraseEnabled&) = delete;
  CmEraseEnabled& operator=(const CmEraseEnabled&) = delete;

private:
  int m_saved;
};

}  // namespace

KxDbVolumeComputeMaterials::KxDbVolumeComputeMaterials() = default;
KxDbVolumeComputeMaterials::KxDbVolumeComputeMaterials(const KxDbVolumeComputeMaterials& other) : KxDbStyleObject() {
  *this = other;
}
// The sets are copied in depth, but only the ids of the sections are taken over: no new sections
// are made, and both objects then list the same ones.
KxDbVolumeComputeMaterials& KxDbVolumeComputeMaterials::operator=(const KxDbVolumeComputeMaterials& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbStyleObject::operator=(other);
  m_alignmentId = other.m_alignmentId;
  m_mode = other.m_mode;
  m_sampleGroupId = other.m_sampleGroupId;
  m_sectionIds = other.m_sectionIds;
  for (KxDbVolumeMaterialSet* set : m_sets) delete set;
  m_sets.clear();
  for (const KxDbVolumeMaterialSet* set : other.m_sets) m_sets.push_back(new KxDbVolumeMaterialSet(*set));
  return *this;
}
KxDbVolumeComputeMaterials::~KxDbVolumeComputeMaterials() {
  for (KxDbVolumeMaterialSet* set : m_sets) delete set;
}

ZcDbObjectId KxDbVolumeComputeMaterials::alignmentId() const {
  assertReadEnabled();
  return m_alignmentId;
}
void KxDbVolumeComputeMaterials::setAlignmentId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_alignmentId = id;
}
KxVl::CalculationModeType KxDbVolumeComputeMaterials::calculationMode() const {
  assertReadEnabled();
  return m_mode;
}
void KxDbVolumeComputeMaterials::setCalculationMode(KxVl::CalculationModeType mode) {
  assertWriteEnabled();
  m_mode = mode;
}
int KxDbVolumeComputeMaterials::volumeSectionCount() const {
  assertReadEnabled();
  return m_sectionIds.length();
}
// Keeps the ids distinct; an id already listed is ignored.
void KxDbVolumeComputeMaterials::volumeSectionAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (!m_sectionIds.contains(id)) m_sectionIds.append(id);
}
void KxDbVolumeComputeMaterials::volumeSectionRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_sectionIds.remove(id);
}
void KxDbVolumeComputeMaterials::getVolumeSections(ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  ids.append(m_sectionIds);
}

int KxDbVolumeComputeMaterials::materialSetCount() const {
  assertReadEnabled();
  return static_cast<int>(m_sets.size());
}
// The index is not checked, so it must lie between 0 and materialSetCount() - 1. The set returned
// still belongs to this object.
KxDbVolumeMaterialSet* KxDbVolumeComputeMaterials::materialSetAt(int index) const {
  assertReadEnabled();
  return m_sets[static_cast<std::size_t>(index)];
}
KxDbVolumeMaterialSet* KxDbVolumeComputeMaterials::materialSetAt(const CString& name) const {
  assertReadEnabled();
  for (KxDbVolumeMaterialSet* set : m_sets)
    if (set->name().Compare(name.GetString()) == 0) return set;
  return nullptr;
}
// Takes ownership of the set, which must come from new, and may rename it: with a set "Earth"
// present, another "Earth" is stored as "Earth (1)". Names are compared with letter case here.
// Returns the index of the new set.
int KxDbVolumeComputeMaterials::materialSetAppend(KxDbVolumeMaterialSet* set) {
  assertWriteEnabled();
  const CString name = set->name();
  CString candidate = name;
  for (int n = 1; materialSetAt(candidate) != nullptr; ++n) candidate = kxvl::suffixedName(name, n);
  set->setName(candidate);
  m_sets.push_back(set);
  return static_cast<int>(m_sets.size()) - 1;
}
void KxDbVolumeComputeMaterials::materialSetRemoveAt(int index) {
  assertWriteEnabled();
  delete m_sets[static_cast<std::size_t>(index)];
  m_sets.erase(m_sets.begin() + index);
}
void KxDbVolumeComputeMaterials::materialSetRemoveAt(const CString& name) {
  assertWriteEnabled();
  for (std::size_t i = 0; i < m_sets.size(); ++i)
    if (m_sets[i]->name().CompareNoCase(name.GetString()) == 0) {
      materialSetRemoveAt(static_cast<int>(i));
      return;
    }
}

// The array is emptied only after the group has opened; when it cannot be opened, the ids passed
// in stay as they were. The update below passes an empty array, so a missing group simply means no
// lines.
void KxDbVolumeComputeMaterials::getSampleLines(const ZcDbObjectId& sampleGroupId, ZcDbObjectIdArray& ids) {
  KxDbSampleGroup* group = nullptr;
  if (zcdbOpenObject(group, sampleGroupId, ZcDb::kForRead) != Zcad::eOk) return;
  ids.removeAll();
  group->lineGetObjectIdArray(ids, 0);
  group->close();
}

// Works on two ranges of lines: old sections are cleared from the lines the alignment lists, while
// update builds new ones on the lines of the sample group. If the alignment cannot be opened, the
// group id is already stored but nothing is cleared or built.
void KxDbVolumeComputeMaterials::create(const ZcDbObjectId& sampleGroupId) {
  assertWriteEnabled();
  m_sampleGroupId = sampleGroupId;
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, m_alignmentId, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbObjectIdArray lines;
  alignment->lineGetObjectIdArray(lines);
  alignment->close();
  clearMaterials(lines);
  // Catches listed sections that clearMaterials did not reach, such as those on a line that would
  // not open. It leaves the list empty, so update goes straight to building.
  eraseListed();
  update();
}

void KxDbVolumeComputeMaterials::eraseListed() {
  {
    CmEraseEnabled enabled;
    for (const ZcDbObjectId& id : m_sectionIds) kxdbEraseEntity(id);
  }
  // Emptied after the loop, which walks this same list. The list is cleared even if an id could
  // not be erased.
  m_sectionIds.removeAll();
}

void KxDbVolumeComputeMaterials::clearMaterials(const ZcDbObjectIdArray& sampleLineIds) {
  // Every material section of these lines goes, whichever object built it:
  // this object's list is cleaned here, another object's by the erased
  // section itself. This object stays open for write throughout, so no one
  // else reads or changes its list meanwhile: each erased id takes its first
  // remaining entry off the list in one pass at the end.
  std::unordered_map<std::intptr_t, int> erased;
  for (const ZcDbObjectId& lineId : sampleLineIds) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lineId, ZcDb::kForWrite) != Zcad::eOk) continue;
    {
      CmEraseEnabled enabled;
      ZcDbObjectIdArray ids;
      // The ids are copied out first, so the erasing loop does not depend on the line's own list
      // while its sections disappear.
      for (int i = 0; i < line->volumeSectionCount(); ++i) ids.append(line->volumeSectionAt(i));
      for (const ZcDbObjectId& id : ids) {
        kxdbEraseEntity(id);
        // Counts how often the id was erased, since it may turn up more than once. The pass at the
        // end removes that many entries from the list, starting from the front.
        ++erased[id.asOldId()];
      }
    }
    line->volumeSectionRemoveAll();
    line->close();
  }
  if (erased.empty()) return;
  ZcDbObjectIdArray kept;
  for (const ZcDbObjectId& id : m_sectionIds) {
    const auto found = erased.find(id.asOldId());
    // With the list A, B, A, A and A counted twice, the first two A entries are dropped, the count
    // reaches 0, and B and the last A are kept in order.
    if (found != erased.end() && found->second > 0) {
      --found->second;
      continue;
    }
    kept.append(id);
  }
  m_sectionIds = kept;
}

// Rebuilds the sections from the current sets and group. Sets with 3 and 1 materials over 5 sample
// lines give (3 + 1) * 5 = 20 sections. With no sets, no materials or no lines, the old sections
// go and none are made.
void KxDbVolumeComputeMaterials::update() {
  assertWriteEnabled();
  ZcDbObjectIdArray lines;
  getSampleLines(m_sampleGroupId, lines);
  // An empty list skips the clearing altogether, so sections on these lines that came from another
  // object are left alone in that case.
  if (!m_sectionIds.isEmpty()) {
    clearMaterials(lines);
    eraseListed();
  }
  for (KxDbVolumeMaterialSet* set : m_sets)
    for (int m = 0; m < set->materialCount(); ++m) {
      KxRsVolumeMaterial* material = set->materialAt(m);
      for (const ZcDbObjectId& lineId : lines) {
        auto* section = new KxDbVolumeMaterialSection();
        section->setName(material->name());
        section->setMaterialDataId(objectId());
        section->setSampleLineId(lineId);
        section->setStyleId(material->styleId());
        // Calculated before it enters the database, so the section is appended with its name,
        // links, style and result already set.
        section->calculate(material);
        ZcDbObjectId id;
        if (kxdbAppendEntityWithID(section, id, 1) != Zcad::eOk) continue;  // the append deleted it
        section->close();
        if (!m_sectionIds.contains(id)) m_sectionIds.append(id);
      }
    }
}

// Volume between two cross-sections that lie length apart. For areas 10 and 40 and length 6, the
// average end area gives 50 * 0.5 * 6 = 150 and the frustum (50 + 20) / 3 * 6 = 140. The product
// of the areas must not be negative, or the square root gives NaN. An unknown mode gives 0.
double KxDbVolumeComputeMaterials::calculateVolume(double area1, double area2, double length, int mode) {
  switch (mode) {
    case KxVl::kCalculationAverageEndArea: return (area1 + area2) * 0.5 * length;
    case KxVl::kCalculationFrustum: return (area1 + area2 + std::sqrt(area1 * area2)) / 3.0 * length;
    default: return 0.0;
  }
}

Zcad::ErrorStatus KxDbVolumeComputeMaterials::subErase(bool erasing) {
  // While an undo is running, nothing is passed on from here: the base class, the sections and the
  // alignment are all left untouched by this call.
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbStyleObject::subErase(erasing); es != Zcad::eOk) return es;
  for (const ZcDbObjectId& id : m_sectionIds) {
    KxDbStyleEntity* section = nullptr;
    // Opened even when erased, because erasing may be false: bringing this object back has to
    // reach sections that are erased at that moment. A section that cannot be opened is skipped
    // and does not stop the rest.
    if (zcdbOpenObject(section, id, ZcDb::kForWrite, true) != Zcad::eOk) continue;
    // The parent is set only around the erase call and reset before the section is closed, so the
    // mark does not outlast this operation.
    section->setParentForErase(this);
    section->erase(erasing);
    section->resetParentForErase();
    section->close();
  }
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, m_alignmentId, ZcDb::kForWrite) == Zcad::eOk) {
    // Cleared on unerase as well: the link comes back only through the
    // object manager.
    alignment->setMaterialDataId(ZcDbObjectId::kNull);
    alignment->close();
  }
  return Zcad::eOk;
}

// The fields follow the versions that dwgInFields tests: alignment, mode and sets for 1, the
// sample group for 2, the section ids for 3. A new field belongs at the end under a higher
// version, or records already stored would be read out of step.
Zcad::ErrorStatus KxDbVolumeComputeMaterials::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt32(static_cast<std::int32_t>(kCurrentVersionNumber));
  filer->writeHardPointerId(ZcDbHardPointerId(m_alignmentId));
  filer->writeInt32(m_mode);
  filer->writeUInt32(static_cast<std::uint32_t>(m_sets.size()));
  for (const KxDbVolumeMaterialSet* set : m_sets) set->dwgOutFields(filer);
  filer->writeHardPointerId(ZcDbHardPointerId(m_sampleGroupId));
  filer->writeUInt32(static_cast<std::uint32_t>(m_sectionIds.length()));
  for (const ZcDbObjectId& id : m_sectionIds) filer->writeHardPointerId(ZcDbHardPointerId(id));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbVolumeComputeMaterials::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  if (version >= 1) {
    ZcDbHardPointerId alignment;
    std::int32_t mode = 0;
    std::uint32_t count = 0;
    filer->readHardPointerId(&alignment);
    m_alignmentId = alignment;
    filer->readInt32(&mode);
    m_mode = static_cast<KxVl::CalculationModeType>(mode);
    // The sets held so far go first, so reading into a filled object replaces them instead of
    // adding to them.
    for (KxDbVolumeMaterialSet* set : m_sets) delete set;
    m_sets.clear();
    if (filer->readUInt32(&count) != Zcad::eOk) return filer->filerStatus();
    // A damaged count would otherwise allocate without bound or read far
    // past the record.
    if (!kxst::countFits(filer, count, 16)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    for (std::uint32_t i = 0; i < count; ++i) {
      auto* set = new KxDbVolumeMaterialSet();
      // The set joins the list before it is read, so one whose read fails is still owned here and
      // is deleted with this object.
      m_sets.push_back(set);
      if (const Zcad::ErrorStatus es = set->dwgInFields(filer); es != Zcad::eOk) return es;
    }
  }
  // A version 1 record ends before this point, and the group id and section list then keep the
  // values they had before the read.
  if (version >= 2) {
    ZcDbHardPointerId group;
    if (filer->readHardPointerId(&group) != Zcad::eOk) return filer->filerStatus();
    m_sampleGroupId = group;
  }
  if (version >= 3) {
    std::uint32_t count = 0;
    if (filer->readUInt32(&count) != Zcad::eOk) return filer->filerStatus();
    if (!kxst::countFits(filer, count, 1)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    m_sectionIds.removeAll();
    for (std::uint32_t i = 0; i < count; ++i) {
      ZcDbHardPointerId id;
      if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
      // Ids are appended in their stored order, without the duplicate test of volumeSectionAppend.
      m_sectionIds.append(id);
    }
  }
  return filer->filerStatus();
}

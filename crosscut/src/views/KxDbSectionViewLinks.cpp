// The links of a section view kept by other objects: its sample line's list
// of views, each cross section's display override for the view, its
// group's member list; and its label entities, erased with it.
#include "KxDbSectionView.h"
#include "KxDbSectionViewGroup.h"
#include "KxDbSectionViewLabel.h"
#include "KxRsSectionViewLabelSet.h"
#include "KxScHooks.h"
#include "KxScViewLineAccess.h"

#include <db/Database.h>
#include <toolkit/KxUtDatabase.h>

namespace {

// Adds or removes the view's display override in every cross section, with
// the section reactor off.
void SvlkOverrides(const ZcDbObjectIdArray& sections, const ZcDbObjectId& view, int append) {
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  if (access.sectionOverride == nullptr) return;
  kxsc::SwitchOff off(kxsc::switches().section);
  for (int i = 0; i < sections.length(); ++i) access.sectionOverride(sections[i], view, append);
}

}  // namespace

int KxDbSectionView::updateReferences(KxDbSampleLine* line, KxDbSectionViewGroup* group) {
  assertWriteEnabled();
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  ZcDbObjectIdArray sections;
  if (access.enterLine == nullptr || access.enterLine(line, m_sampleLineId, objectId(), sections) == 0) return 0;
  if (group != nullptr) {
    if (!group->viewContains(objectId())) group->viewAppend(objectId());
  } else if (!m_groupId.isNull()) {
    KxDbSectionViewGroup* own = nullptr;
    if (zcdbOpenObject(own, m_groupId, ZcDb::kForWrite) == Zcad::eOk && own != nullptr) {
      if (!own->viewContains(objectId())) own->viewAppend(objectId());
      own->close();
    }
  }
  SvlkOverrides(sections, objectId(), 1);
  return 1;
}

Zcad::ErrorStatus KxDbSectionView::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbBaseView::subErase(erasing); es != Zcad::eOk) return es;
  if (!m_sampleLineId.isNull() && kxdbIsEntityLayerLocked(m_sampleLineId)) return Zcad::eOnLockedLayer;
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  // Erasing and unerasing alike take the view out of its line, the line's
  // cross sections and its group; only the labels follow the erase flag.
  // Undo restores the links through the host's own undo.
  if (idParenForErase() != m_sampleLineId || m_sampleLineId.isNull()) {
    kxsc::Switches& on = kxsc::switches();
    on.line = 0;
    ZcDbObjectIdArray sections;
    if (access.leaveLine != nullptr) access.leaveLine(m_sampleLineId, objectId(), sections);
    on.section = 0;
    for (int i = 0; i < sections.length() && access.sectionOverride != nullptr; ++i)
      access.sectionOverride(sections[i], objectId(), 0);
    on.section = 1;
    on.line = 1;
  }
  if (!m_groupId.isNull() && idParenForErase() != m_groupId) {
    KxDbSectionViewGroup* group = nullptr;
    if (zcdbOpenObject(group, m_groupId, ZcDb::kForWrite) == Zcad::eOk && group != nullptr) {
      group->viewRemove(objectId());
      group->close();
    }
  }
  const ZcDbObjectIdArray labels = m_labelSet->getLabelsArray();
  for (int i = 0; i < labels.length(); ++i) {
    KxDbLabel* label = nullptr;
    if (zcdbOpenObject(label, labels[i], ZcDb::kForWrite, true) != Zcad::eOk || label == nullptr) continue;
    label->erasedByOwner = 1;
    label->erase(erasing);
    label->erasedByOwner = 0;
    label->close();
  }
  return Zcad::eOk;
}

// The services the alignment entity asks of the module's higher parts while
// it is erased or its PIs change: its filing in the project root, the
// labels other alignments list for it, and its PI labels.
#include "KxAgAlignmentLabelLinks.h"
#include "KxAgAppInternal.h"
#include "KxAgObjectsApp.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentLabel.h"

#include <appearance/KxDbTreeNode.h>
#include <db/Database.h>

namespace {

void linksProjectFiling(KxDbAlignment* alignment, bool erasing) {
  if (alignment->isSurveyAlignment()) {
    KxAgObjectsApp* app = kxagGetApp();
    if (app != nullptr && app->m_pSubErase != nullptr) app->m_pSubErase(alignment->surveyObejctId());
    return;
  }
  ZcDbDatabase* db = alignment->database();
  const ZcDbObjectId rootId = kxag::objects().root(KxAg::kObjectAlignment, alignment->projectGUID(), db);
  KxDbTreeNode* root = nullptr;
  if (rootId.isNull() || zcdbOpenObject(root, rootId, ZcDb::kForWrite) != Zcad::eOk) return;
  if (erasing) {
    root->remove(alignment->objectId());
  } else if (alignment->number() != -1) {
    // An unerased alignment is filed back under its number: taken out of
    // the root again it would be lost to its project, no lookup by number
    // finding it any more.
    CString key;
    key.Format(L"%d", alignment->number());
    root->setAtReference(key, alignment->objectId());
  }
  root->close();
}

// Labels that other alignments list and that show this alignment (their
// `alignment`) go with it; on erase they also leave the other set.
void linksForeignLabels(KxDbAlignment* alignment, bool erasing) {
  ZcDbObjectIdArray alignments;
  // The alignments of the erased alignment's own drawing, which need not be
  // the working one: walking another drawing would leave its labels standing.
  kxag::objects().getObjectArray(KxAg::kObjectAlignment, alignments, alignment->database());
  const ZcDbObjectId self = alignment->objectId();
  for (int a = 0; a < alignments.length(); ++a) {
    if (alignments[a] == self) continue;  // the alignment being erased is not opened again
    KxDbAlignment* other = nullptr;
    if (zcdbOpenObject(other, alignments[a], ZcDb::kForWrite) != Zcad::eOk) continue;
    KxDbAlignmentLabelSet& set = other->labelSet();
    for (int i = 0; i < set.labelCount();) {
      KxDbAlignmentLabel* label = nullptr;
      if (zcdbOpenObject(label, set.labelAt(i), ZcDb::kForWrite, true) != Zcad::eOk) {
        ++i;
        continue;
      }
      const bool ours = label->alignment() == self;
      if (ours) {
        label->erasedByOwner = 1;
        label->erase(erasing);
        label->erasedByOwner = 0;
      }
      label->close();
      if (ours && erasing) {
        set.labelRemoveAt(i);
      } else {
        ++i;
      }
    }
    other->close();
  }
}

// The PI labels of an alignment whose PIs changed in number are erased and
// leave its label set.
void linksErasePILabels(KxDbAlignment* alignment) {
  KxDbAlignmentLabelSet& set = alignment->labelSet();
  for (int i = 0; i < set.labelCount();) {
    KxDbAlignmentLabel* label = nullptr;
    if (zcdbOpenObject(label, set.labelAt(i), ZcDb::kForWrite) != Zcad::eOk) {
      ++i;
      continue;
    }
    const bool pi = label->type() == KxAg::kStyleLabelPI;
    if (pi) {
      label->erasedByOwner = 1;
      label->erase();
      label->erasedByOwner = 0;
    }
    label->close();
    if (pi) {
      set.labelRemoveAt(i);
    } else {
      ++i;
    }
  }
}

// The label's profile queries go to the slots the profiles module fills.
int linksProfileData(ZcDbObject* profile, double station, double* elevation, double* grade) {
  KxAgObjectsApp* app = kxagGetApp();
  if (app == nullptr || app->m_pProfileDataAtStation == nullptr) return 0;
  return app->m_pProfileDataAtStation(profile, station, elevation, grade);
}

int linksProfileSegment(ZcDbObject* profile, double station, double* length, double* grade, double* radius) {
  KxAgObjectsApp* app = kxagGetApp();
  if (app == nullptr || app->m_pProfileSegmentAtStation == nullptr) return 0;
  return app->m_pProfileSegmentAtStation(profile, station, length, grade, radius);
}

ZcDbObjectId linksExpressionStorage(KxAg::StyleType kind, ZcDbDatabase* db) {
  return kxag::styles().styleExpressionStorage(kind, db);
}

}  // namespace

namespace kxag {

void installAlignmentLinks() {
  KxDbAlignment::setProjectFilingFunc(&linksProjectFiling);
  KxDbAlignment::setForeignLabelsEraseFunc(&linksForeignLabels);
  KxDbAlignment::setErasePILabelsFunc(&linksErasePILabels);
  kxag::setAlignmentLabelLinks(&linksProfileData, &linksProfileSegment, &linksExpressionStorage);
}

void removeAlignmentLinks() {
  KxDbAlignment::setProjectFilingFunc(nullptr);
  KxDbAlignment::setForeignLabelsEraseFunc(nullptr);
  KxDbAlignment::setErasePILabelsFunc(nullptr);
  kxag::setAlignmentLabelLinks(nullptr, nullptr, nullptr);
}

}  // namespace kxag

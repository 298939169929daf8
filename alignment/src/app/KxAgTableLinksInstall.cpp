// The alignment tables' links to the style manager and the settings object.
#include "KxAgAppInternal.h"
#include "KxAgTableLinks.h"
#include "KxDbSettingsAlignment.h"

namespace {

ZcDbObjectId AgTlStorage(KxAg::StyleType type, ZcDbDatabase* db) {
  return kxag::styles().styleExpressionStorage(type, db);
}

int AgTlPointCaption(ZcDbDatabase* db, KxAg::AlignmentPointType type, CString& caption) {
  KxDbSettingsAlignment* settings = kxag::openSettings(db, ZcDb::kForRead);
  if (settings == nullptr) return 0;
  caption = settings->alignmentTablePointTypeCaption(type);
  settings->close();
  return 1;
}

int AgTlEntityCaption(ZcDbDatabase* db, int type, CString& caption) {
  KxDbSettingsAlignment* settings = kxag::openSettings(db, ZcDb::kForRead);
  if (settings == nullptr) return 0;
  caption = settings->alignmentTableEntityTypeCaption(static_cast<KxSt::PlanEntityType>(type));
  settings->close();
  return 1;
}

}  // namespace

void kxag::installTableLinks() {
  KxAgTableLinks& links = kxagTableLinks();
  links.styleExpressionStorage = &AgTlStorage;
  links.pointTypeCaption = &AgTlPointCaption;
  links.entityTypeCaption = &AgTlEntityCaption;
}

void kxag::removeTableLinks() { kxagTableLinks() = KxAgTableLinks(); }

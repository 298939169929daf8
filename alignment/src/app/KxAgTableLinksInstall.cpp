// The alignment tables' links to the style manager and the settings object.
#include "KxAgAppInternal.h"
#include "KxAgTableLinks.h"
#include "KxDbSettingsAlignment.h"

namespace {

ZcDbObjectId AgTlStorage(KxAg::StyleType type, ZcDbDatabase* db) {
  return kxag::styles().styleExpressionStorage(type, db);
}

Zcad::ErrorStatus AgTlCaptions(ZcDbDatabase* db, KxAgTableCaptions& captions) {
  const ZcDbObjectId id = kxag::styles().settings(db);
  if (id.isNull()) return Zcad::eNullObjectId;
  KxDbSettingsAlignment* settings = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(settings, id, ZcDb::kForRead); es != Zcad::eOk) return es;
  for (int t = 0; t < 10; ++t)
    captions.point[t] = settings->alignmentTablePointTypeCaption(static_cast<KxAg::AlignmentPointType>(t));
  for (int t = 0; t < 3; ++t)
    captions.entity[t] = settings->alignmentTableEntityTypeCaption(static_cast<KxSt::PlanEntityType>(t));
  settings->close();
  return Zcad::eOk;
}

}  // namespace

void kxag::installTableLinks() {
  KxAgTableLinks& links = kxagTableLinks();
  links.styleExpressionStorage = &AgTlStorage;
  links.tableCaptions = &AgTlCaptions;
}

void kxag::removeTableLinks() { kxagTableLinks() = KxAgTableLinks(); }

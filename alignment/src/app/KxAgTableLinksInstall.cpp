// The alignment tables' links to the style manager and the settings object.
#include "KxAgAppInternal.h"
#include "KxAgTableLinks.h"
#include "KxDbSettingsAlignment.h"

namespace {

ZcDbObjectId AgTlStorage(KxAg::StyleType type, ZcDbDatabase* db) {
  return kxag::styles().styleExpressionStorage(type, db);
}

void AgTlFillCaptions(const KxDbSettingsAlignment& settings, KxAgTableCaptions& captions) {
  for (int t = 0; t < 10; ++t)
    captions.point[t] = settings.alignmentTablePointTypeCaption(static_cast<KxAg::AlignmentPointType>(t));
  for (int t = 0; t < 3; ++t)
    captions.entity[t] = settings.alignmentTableEntityTypeCaption(static_cast<KxSt::PlanEntityType>(t));
}

Zcad::ErrorStatus AgTlCaptions(ZcDbDatabase* db, KxAgTableCaptions& captions) {
  const ZcDbObjectId id = kxag::styles().settings(db);
  KxDbSettingsAlignment* settings = nullptr;
  const Zcad::ErrorStatus es =
      id.isNull() ? Zcad::eNullObjectId : zcdbOpenObject(settings, id, ZcDb::kForRead);
  if (es != Zcad::eOk) {
    // A drawing without a readable settings object (missing, erased or of
    // another class: what a damaged drawing holds) gets the default captions;
    // stopping the host over the drawing's own data would end the session.
    if (!kxag::isDrawingDamage(es)) return es;
    KxDbSettingsAlignment defaults(db);
    defaults.createDefault(db);
    AgTlFillCaptions(defaults, captions);
    return Zcad::eOk;
  }
  AgTlFillCaptions(*settings, captions);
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

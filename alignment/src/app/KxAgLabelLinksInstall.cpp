// The links through which the alignment labels reach the style tree and the
// profile callbacks of the application object.
#include "KxAgAppInternal.h"
#include "KxAgLabelLinks.h"
#include "KxAgObjectsApp.h"

namespace kxag {

// Called from the KxAgObjectsApp constructor. The lambdas capture nothing and look up the style
// manager or the application object when they run, so a profile callback set after the install
// still takes effect.
void installLabelLinks() {
  KxAgLabelLinks& links = kxagLabelLinks();
  links.styleRoot = [](KxAg::StyleType type, ZcDbDatabase* db) -> ZcDbObjectId {
    return db != nullptr ? styles().styleRoot(type, db) : ZcDbObjectId::kNull;
  };
  links.styleExpressionStorage = [](KxAg::StyleType type, ZcDbDatabase* db) -> ZcDbObjectId {
    return db != nullptr ? styles().styleExpressionStorage(type, db) : ZcDbObjectId::kNull;
  };
  links.styleType = [](const ZcDbObjectId& id) { return styles().styleType(id); };
  links.profileDataAtStation = [](ZcDbObject* profile, double station, double* elevation, double* grade) {
    // With no application object or no callback set, the result is 0 and neither elevation nor
    // grade is written, so callers have to test the result first.
    KxAgObjectsApp* app = kxagGetApp();
    if (app == nullptr || app->m_pProfileDataAtStation == nullptr) return 0;
    return app->m_pProfileDataAtStation(profile, station, elevation, grade);
  };
  links.profileDataVGP = [](ZcDbObject* profile, ZcArray<double>& stations) {
    KxAgObjectsApp* app = kxagGetApp();
    if (app == nullptr || app->m_pProfileDataVGP == nullptr) return 0;
    return app->m_pProfileDataVGP(profile, stations);
  };
  links.profileDataExtremum = [](ZcDbObject* profile, ZcArray<double>& stations) {
    KxAgObjectsApp* app = kxagGetApp();
    if (app == nullptr || app->m_pProfileDataExtremum == nullptr) return 0;
    return app->m_pProfileDataExtremum(profile, stations);
  };
  links.profileDataPVI = [](ZcDbObject* profile, ZcArray<double>* l) {
    // l has to point to 16 consecutive arrays: l[0] to l[15] go to the callback as separate
    // arguments, and a shorter block would be read past its end.
    KxAgObjectsApp* app = kxagGetApp();
    if (app == nullptr || app->m_pProfileDataPVI == nullptr) return 0;
    return app->m_pProfileDataPVI(profile, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10], l[11],
                                  l[12], l[13], l[14], l[15], nullptr, nullptr);
  };
}

// Assigning a default object drops the links together, including any added to the structure later.
void removeLabelLinks() { kxagLabelLinks() = KxAgLabelLinks(); }

}  // namespace kxag

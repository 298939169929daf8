// The demo profile's parabolic curves as sub-entities, its editable band and
// two view labels.
#include "KxExampleProfileCurves.h"

#include "KxExampleSupport.h"

#include <KxDbProfile.h>
#include <KxDbProfileEntityCurveAsymmetric.h>
#include <KxDbProfileEntityCurveParabolic.h>
#include <KxDbProfileView.h>
#include <KxDbProfileViewBandEditVG.h>
#include <KxDbProfileViewLabel.h>
#include <KxGeParabola.h>
#include <KxRsProfilePVI.h>

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <toolkit/KxUtDatabase.h>

#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// Adds a profile's vertical curves to its view as separate entities, then an editable geometry
// band and two labels. ProfileSubCurvesCommand first builds the curve entities in memory while the
// profile is open for read, closes it, and only then adds them to the drawing. Curves, band and
// labels pass through one append helper that either hands the entity to the database and closes
// it, or deletes it and returns a null id. Callers must therefore not touch the pointer after the
// call and go on with the id. The check command finds the results again by their class.
ZcDbObjectId ExCvAppend(ZcDbEntity* entity) {
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(entity, id, 1) != Zcad::eOk) {
    delete entity;
    return ZcDbObjectId::kNull;
  }
  entity->close();
  return id;
}

// A label style of one text at one of the label's locations.
ZcDbObjectId ExCvLabelStyle(ZcDbDatabase* db, int location, const std::wstring& contents) {
  // The style stays owned by this function until the database accepts it, so a refusal deletes it
  // and gives a null id. The text component is handed to the layout before that and is not deleted
  // separately.
  auto* style = new KxDbLabelStyle();
  style->setName(CString(L"Демо окна профиля"));
  style->layout().useScale().setValue(0);
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(L"Текст"));
  text->contents().setValue(CString(contents.c_str()));
  text->height().setValue(2.5);
  text->offsetY().setValue(1.0);
  // The location is passed straight on as the text's anchor point, which is how the two label
  // kinds get different anchors from one function.
  text->anchorPoint().setValue(location);
  style->layout().append(text);
  ZcDbObjectId id;
  if (db->addZcDbObject(id, style) != Zcad::eOk) {
    delete style;
    return ZcDbObjectId::kNull;
  }
  style->close();
  return id;
}

// Gives the format string of a named value, so that a label holds a field to be worked out and not
// a fixed number. The caller puts its own prefix before it, such as "Z=" or "i=".
std::wstring ExCvField(KxSt::ValueType type, const wchar_t* name) {
  return std::wstring(kxstDefaultValueFormatString(type, name, nullptr).GetString());
}

}  // namespace

void ProfileSubCurvesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbObjectId profileId, viewId;
  // One pass finds both ids; the isNull tests keep the first profile and the first view met.
  kxexample::EachModelEntity(db, [&](ZcDbEntity* entity) {
    if (KxDbProfile::cast(entity) != nullptr && profileId.isNull()) profileId = entity->objectId();
    if (KxDbProfileView::cast(entity) != nullptr && viewId.isNull()) viewId = entity->objectId();
  });
  if (profileId.isNull() || viewId.isNull()) {
    Say(L"KXDEMOPROFILESUBCURVES: the drawing holds no profile in a view.");
    return;
  }
  // Holds new entities that are not yet in the database. The loop below hands each of them to
  // ExCvAppend, which closes or deletes it.
  ZcArray<KxDbProfileEntity*> curves;
  KxDbProfile* profile = nullptr;
  if (zcdbOpenObject(profile, profileId, ZcDb::kForRead) != Zcad::eOk) return;
  for (int i = 0; i < profile->pviCount(); ++i) {
    const KxRsProfilePVI* pvi = profile->pviAt(i);
    KxDbProfileEntity* curve = nullptr;
    // Only these two curve types get a sub-entity. A PVI of another type leaves the pointer null
    // and is skipped.
    if (pvi->curveType() == KxRsProfilePVI::kCurveParabolic)
      curve = new KxDbProfileEntityCurveParabolic(pvi->curveParabolic());
    else if (pvi->curveType() == KxRsProfilePVI::kCurveAsymmetric)
      curve = new KxDbProfileEntityCurveAsymmetric(pvi->curveAsymmetric1(), pvi->curveAsymmetric2().endPoint());
    if (curve == nullptr) continue;
    // Ties the entity to its PVI by position in the profile, so the index counts the skipped PVIs
    // too: with curves at PVIs 1 and 3 the entities carry 1 and 3, not 0 and 1.
    curve->setIndexPVI(i);
    curves.append(curve);
  }
  profile->close();
  int parabolic = 0, asymmetric = 0;
  for (KxDbProfileEntity* curve : curves) {
    // View and profile are set before the entity goes into the drawing, while the pointer is still
    // usable.
    curve->setOwnerView(viewId);
    curve->setIdProfile(profileId);
    curve->setColorIndex(curve->profileEntityType() == KxDbProfileEntity::kCurveParabolic ? 5 : 6);
    // Read before the append, since ExCvAppend leaves the entity closed or deleted and the type is
    // needed later for the count.
    const bool isParabolic = curve->profileEntityType() == KxDbProfileEntity::kCurveParabolic;
    const ZcDbObjectId id = ExCvAppend(curve);
    if (id.isNull()) continue;
    KxDbProfileView* view = nullptr;
    // The view is opened and closed for each curve, so it is not held open while the next one is
    // added.
    if (zcdbOpenObject(view, viewId, ZcDb::kForWrite) == Zcad::eOk) {
      view->entityAppend(id);
      view->close();
    }
    (isParabolic ? parabolic : asymmetric)++;
  }
  Say(L"Profile curves: " + std::to_wstring(parabolic) + L" parabolic, " + std::to_wstring(asymmetric) +
      L" asymmetric sub-entit(ies) in the view.");

  // Registers the band's class with the runtime before the first object of it is made.
  KxDbProfileViewBandEditVG::rxInit();
  auto* band = new KxDbProfileViewBandEditVG();
  band->setData(viewId, profileId);
  ExCvAppend(band);

  // A point label at the middle of the view and a two-point label across it.
  KxDbProfileView* view = nullptr;
  // Stays open for write to the end, because the label ids are appended to its label set below.
  if (zcdbOpenObject(view, viewId, ZcDb::kForWrite) != Zcad::eOk) return;
  const double s0 = view->startStation(), s1 = view->endStation();
  const double e0 = view->startElevation(), e1 = view->endElevation();
  const ZcDbObjectId pointStyle = ExCvLabelStyle(db, 90, L"Z=" + ExCvField(KxSt::kValueElevation, L"Отметка точки вставки"));
  const ZcDbObjectId gradeStyle =
      ExCvLabelStyle(db, 95, L"i=" + ExCvField(KxSt::kValueGrade, L"Уклон между Точкой 1 и Точкой 2"));
  // For a view of stations 0 to 400 and elevations 100 to 130 the single point is (200, 115). The
  // pair is a = (100, 107.5) and b = (200, 110), so the printed grade is 2.5 / 100 = 0.0250.
  const ZcGePoint2d p((s0 + s1) / 2, (e0 + e1) / 2);
  const ZcGePoint2d a(s0 + (s1 - s0) / 4, e0 + (e1 - e0) / 4), b(s0 + (s1 - s0) / 2, e0 + (e1 - e0) / 3);
  const ZcDbObjectId pointLabel = ExCvAppend(new KxDbProfileViewLabel(pointStyle, ZcDbObjectId(), p, viewId));
  const ZcDbObjectId gradeLabel = ExCvAppend(new KxDbProfileViewLabel(gradeStyle, a, b, viewId));
  // A label the drawing refused has a null id and is kept out of the set.
  if (!pointLabel.isNull()) view->labelSet().append(pointLabel);
  if (!gradeLabel.isNull()) view->labelSet().append(gradeLabel);
  Say(L"View labels: " + std::to_wstring(view->labelSet().count()) + L"; grade " +
      Fixed((b.y - a.y) / (b.x - a.x), 4) + L".");
  view->close();
}

void ProfileSubCurvesCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  // Each entity is tried against three classes; cast gives null for a class it does not belong to,
  // so other entities print nothing.
  kxexample::EachModelEntity(db, [&](ZcDbEntity* entity) {
    if (const auto* c = KxDbProfileEntityCurveParabolic::cast(entity); c != nullptr)
      Say(L"Parabolic sub-entity: length " + Fixed(c->lengthProj()) + L", grades " + Fixed(c->startGrade(), 4) +
          L" / " + Fixed(c->endGrade(), 4) + L".");
    if (const auto* c = KxDbProfileEntityCurveAsymmetric::cast(entity); c != nullptr)
      Say(L"Asymmetric sub-entity: lengths " + Fixed(c->lengthProj1()) + L" + " + Fixed(c->lengthProj2()) +
          L", grades " + Fixed(c->startGrade(), 4) + L" / " + Fixed(c->endGrade(), 4) + L".");
    if (const auto* l = KxDbProfileViewLabel::cast(entity); l != nullptr)
      Say(L"View label of kind " + std::to_wstring(l->type()) + L".");
  });
}

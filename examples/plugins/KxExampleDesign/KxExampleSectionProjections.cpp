/*
 * Builds a demo sewer across the sample lines of alignment 1 and projects it onto three of them.
 * The sewer has to be in the drawing first, because each projection refers to it by object id. A
 * projection is then attached to its line, updated to get its points, and drawn through the line's
 * views into a capture whose entities go to the drawing. PrintPoints serves both commands: it
 * prints the stored points, or recalculates them first when asked.
 */
#include "KxExampleSectionProjections.h"
#include "KxExampleSupport.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <KxDbAlignment.h>
#include <KxDbNet.h>
#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>
#include <KxDbSegmentInfo.h>
#include <KxDbVertex.h>
#include <KxRsProjectionSection.h>
#include <KxScExports.h>
#include <KxScStyleManager.h>
#include <appearance/KxRsProjectionSource.h>
#include <numerics/KxMtNoValue.h>
#include <primitives/KxGiWorldDraw.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <toolkit/KxUtDatabase.h>

#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

constexpr const wchar_t* kSewerName = L"Канализация К1";

ZcDbObjectIdArray DemoLines(ZcDbDatabase* db) {
  ZcDbObjectIdArray lines;
  KxDbAlignment* alignment = nullptr;
  // With no object manager or no alignment the array comes back empty; callers then see too few
  // lines or print nothing.
  if (kxagObjectManager() == nullptr ||
      zcdbOpenObject(alignment, kxagObjectManager()->alignmentId(1, db), ZcDb::kForRead) != Zcad::eOk)
    return lines;
  alignment->lineGetObjectIdArray(lines);
  alignment->close();
  return lines;
}

ZcGePoint2d PlanAt(const ZcDbObjectId& lineId, double offset) {
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, lineId, ZcDb::kForRead) != Zcad::eOk) return ZcGePoint2d(kxmt::kNoValue, kxmt::kNoValue);
  const ZcGePoint2d at = line->pointLocation(offset);
  line->close();
  return at;
}

// The projected points of the demo projection of each line with views.
void PrintPoints(const wchar_t* command, const ZcDbObjectIdArray& lines, bool update) {
  for (int i = 3; i < 6 && i < lines.length(); ++i) {
    KxDbSampleLine* line = nullptr;
    // Updating rewrites the projection's points, so the line is opened for write only in that
    // case.
    if (zcdbOpenObject(line, lines[i], update ? ZcDb::kForWrite : ZcDb::kForRead) != Zcad::eOk) continue;
    KxRsProjectionSectionSet& set = line->projectionSet();
    for (int k = 0; k < set.count(); ++k) {
      KxRsProjectionSection* projection = set.at(k);
      if (update) projection->updateProjection();
      std::wstring text = std::wstring(command) + L": " + line->name().GetString() + L" " +
                          projection->name().GetString() + L":";
      for (int p = 0; p < projection->pointCount(); ++p)
        text += L" (" + Fixed(projection->pointAt(p).x) + L", " + Fixed(projection->pointAt(p).y) + L")";
      Say(text);
    }
    line->close();
  }
}

}  // namespace

void SectionProjectionsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || kxscStyleManager() == nullptr) return;
  const ZcDbObjectIdArray lines = DemoLines(db);
  // The last well, k = 4, reads lines[6] and lines[7], so eight lines are the least that will do;
  // the later loop over indexes 3 to 5 relies on this check too.
  if (lines.length() < 8) {
    Say(L"KXDEMOSECTIONPROJECTIONS: alignment 1 has too few sample lines.");
    return;
  }
  // Wells halfway between lines 3 and 7, drifting from 6 m to 14 m right of
  // the alignment, falling 0.4 m from well to well; pipes of 0.5 m.
  auto* sewer = new KxDbNet();
  for (int k = 0; k < 5; ++k) {
    const double offset = 6.0 + 2.0 * k;
    // Both points are taken at the same offset and averaged below: k = 0 uses lines[2] and
    // lines[3] at 6, k = 4 uses lines[6] and lines[7] at 14.
    const ZcGePoint2d a = PlanAt(lines[2 + k], offset), b = PlanAt(lines[3 + k], offset);
    sewer->addVertexAt(k, ZcGePoint2d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0), KxDbVertex::kVertex,
                       KxDbNet::newVertexId());
  }
  // Elevations once every span exists: each vertex gives both its spans' ends.
  for (int k = 0; k < sewer->numVerts(); ++k) sewer->setZInVertex(k, 101.0 - 0.4 * k);
  sewer->setIsPipe(1);
  for (int k = 0; k < sewer->numSegments(); ++k) {
    sewer->segmentInfo(k)->setTypePipe(CString(L"ПВХ"));
    sewer->segmentInfo(k)->setPipeDiam(0.5);
  }
  sewer->setDatabaseDefaults(db);
  ZcDbObjectId sewerId;
  // A net that was not appended still belongs to this function and is deleted; an appended one is
  // closed and from then on reached by its id.
  if (kxdbAppendEntityWithID(sewer, sewerId, 1) != Zcad::eOk) {
    delete sewer;
    return;
  }
  sewer->close();

  const ZcDbObjectId labelStyle = kxscStyleManager()->styleStandard(KxSc::kViewLabelStyleProjection, db);
  int labels = 0;
  for (int i = 3; i < 6; ++i) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lines[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    KxRsProjectionSource source;
    source.setName(CString(kSewerName));
    source.setObjectType(KxSt::kProjectionNetwork);
    source.setElevationType(KxSt::kProjectionElevationObject);
    // Same value as the pipe diameter given to the segments above; change them together.
    source.setSemanticDiameter(0.5);
    source.setProjectionEntityId(sewerId);
    auto* projection = new KxRsProjectionSection(&source);
    line->projectionSet().append(projection);
    projection->setName(line->projectionSet().nextName(CString(kSewerName)));
    projection->setPointLabelStyleId(labelStyle);
    // Comes after the source settings and before the views draw, since the drawing needs the
    // calculated points.
    projection->updateProjection();
    // The labels each view of the line draws, kept as plain entities.
    for (int v = 0; v < line->viewCount(); ++v) {
      KxDbSectionView* view = line->view(v, ZcDb::kForRead);
      if (view == nullptr) continue;
      KxGiWorldDraw capture;
      line->projectionSet().generateProjections(&capture, view);
      view->close();
      ZcDbVoidPtrArray entities;
      capture.entityArray(entities);
      for (int e = 0; e < entities.length(); ++e) {
        // Each captured entity is either taken by the database and closed, or deleted here, so
        // none is left without an owner.
        auto* entity = static_cast<ZcDbEntity*>(entities[e]);
        ZcDbObjectId id;
        if (kxdbAppendEntityWithID(entity, id, 1) == Zcad::eOk) {
          entity->close();
          ++labels;
        } else {
          delete entity;
        }
      }
    }
    line->close();
  }
  PrintPoints(L"KXDEMOSECTIONPROJECTIONS", lines, false);
  Say(L"KXDEMOSECTIONPROJECTIONS: " + std::to_wstring(labels) + L" label entities from the section views.");
}

void SectionProjectionsCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return;
  const ZcDbObjectIdArray lines = DemoLines(db);
  // The order matters: this call shows the points as stored, the next one overwrites them from the
  // sewer, so a difference between the two outputs shows that the stored points were out of step.
  PrintPoints(L"KXDEMOSECTIONPROJECTIONSCHECK", lines, false);
  PrintPoints(L"KXDEMOSECTIONPROJECTIONSCHECK updated", lines, true);
}

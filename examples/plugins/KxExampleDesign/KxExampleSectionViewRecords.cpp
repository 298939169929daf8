/*
 * Fills the section views in model space with bands, tracks, a spacing, a projection and labels,
 * then arranges them in a row. View ids are gathered before anything is added; each view is opened
 * for write together with its sample line for read, and SvrGroundAt takes elevations from that
 * open line. Later records build on earlier ones: the spacing joins tracks already in the view,
 * and the grade label runs between the same offsets. Views are closed before the plot style lays
 * them out by id. The check command reads the records back.
 */
#include "KxExampleSectionViewRecords.h"
#include "KxExampleSupport.h"

#include <KxDbCrossSection.h>
#include <KxDbGroupPlotStyle.h>
#include <KxDbNet.h>
#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>
#include <KxDbSectionViewBandSet.h>
#include <KxDbSectionViewLabel.h>
#include <KxRsSectionViewAlignmentSet.h>
#include <KxRsSectionViewIntertrack.h>
#include <KxRsSectionViewLabelSet.h>
#include <KxRsSectionViewProjectionSet.h>
#include <KxScExports.h>
#include <KxScStyleManager.h>
#include <numerics/KxMtNoValue.h>
#include <toolkit/KxUtDatabase.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>

#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// The ground's elevation at an offset: the line's first cross section.
double SvrGroundAt(KxDbSampleLine* line, double offset) {
  // A line without sections, a section that does not open and an offset with no elevation all give
  // 100.0, so callers do not have to deal with kNoValue.
  KxDbCrossSection* section = line->sectionCount() > 0 ? line->section(0, ZcDb::kForRead) : nullptr;
  if (section == nullptr) return 100.0;
  const double e = section->elevationAt(offset);
  section->close();
  return e != kxmt::kNoValue ? e : 100.0;
}

}  // namespace

void SectionViewRecordsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectIdArray views = kxexample::ModelSpaceEntities(db, KxDbSectionView::desc());
  const ZcDbObjectId netId = kxexample::FirstInModelSpace(db, KxDbNet::desc());
  for (int i = 0; i < views.length(); ++i) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, views[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, view->sampleLineId(), ZcDb::kForRead) != Zcad::eOk) {
      // The view is already open for write, so it is closed before the next one is tried.
      view->close();
      continue;
    }
    view->bandSet().createDefault();
    // The data band labels the ground and the design: the line's first two
    // sections by name.
    if (KxRsSectionViewBand* band = view->bandSet().bandBottomFirst(); band != nullptr) {
      for (int k = 0; k < 2 && k < line->sectionCount(); ++k) {
        KxDbCrossSection* section = line->section(k, ZcDb::kForRead);
        if (section == nullptr) continue;
        // Section 0 goes to code 1 and section 1 to code 2; with a single section, code 2 keeps
        // what createDefault gave it.
        if (k == 0) band->setSectionCode1(section->name());
        else band->setSectionCode2(section->name());
        section->close();
      }
    }
    KxScStyleManager* styles = kxscStyleManager();
    auto standard = [styles, db](KxSc::StyleType type) {
      // Without a style manager the records get a null style id and are still made.
      return styles != nullptr ? styles->styleStandard(type, db) : ZcDbObjectId::kNull;
    };
    KxRsSectionViewAlignmentSet& tracks = view->alignmentSet();
    for (double offset : {-6.0, 6.0}) {
      auto* track = new KxRsSectionViewAlignment(offset, SvrGroundAt(line, offset));
      // The name is asked for before the track joins the set, so the second track is named with
      // the first one already there.
      track->setName(tracks.nextName(CString(L"Путь")));
      track->setAlignmentType(KxSc::kAlignmentDesigned);
      track->setLabelStyleId(standard(KxSc::kViewLabelStyleAlignment));
      tracks.append(track);
    }
    auto* spacing = new KxRsSectionViewIntertrack();
    spacing->setLabelStyleId(standard(KxSc::kViewLabelStyleIntertrack));
    spacing->setName(view->intertrackSet().nextName(CString(L"Междупутье")));
    // The spacing refers to tracks by number, so it is filled after they are in the set.
    for (int k = 0; k < tracks.count(); ++k) spacing->append(tracks.at(k)->number(), true);
    view->intertrackSet().append(spacing);
    // The network where it meets the line, else a point placed by hand.
    auto* pipe = new KxRsSectionViewProjection(3.5, SvrGroundAt(line, 3.5) - 2.0);
    pipe->setProjectionEntityId(netId);
    pipe->setElevationType(KxSt::kProjectionElevationObjectAxis);
    // The null test comes first, so updateProjection is not called without a network. On a result
    // of 0 the record is replaced by a new one with no entity id, at offset 3.5 and 2 below the
    // ground: 98 when the ground is at 100.
    if (netId.isNull() || pipe->updateProjection(line) == 0) {
      delete pipe;
      pipe = new KxRsSectionViewProjection(3.5, SvrGroundAt(line, 3.5) - 2.0);
    }
    pipe->setName(CString(L"Коллектор"));
    pipe->setLabelStyleId(standard(KxSc::kViewLabelStyleProjection));
    view->projectionSet().append(pipe);
    // Labels: the ground at the axis, and the grade between the tracks.
    const ZcGePoint2d axis(0.0, SvrGroundAt(line, 0.0));
    const ZcGePoint2d left(-6.0, SvrGroundAt(line, -6.0)), right(6.0, SvrGroundAt(line, 6.0));
    // Closed only now, because the points above still read ground elevations from it.
    line->close();
    const ZcDbObjectId viewId = views[i];
    // The label points are offset and elevation within the section, not drawing coordinates; the
    // first label has one point, the second has two.
    for (KxDbSectionViewLabel* label :
         {new KxDbSectionViewLabel(standard(KxSc::kViewLabelStyleOffsetElevation), ZcDbObjectId::kNull, axis, viewId),
          new KxDbSectionViewLabel(standard(KxSc::kViewLabelStyleGrade), left, right, viewId)}) {
      label->setSectionName1(CString(L"Земля"));
      label->setDatabaseDefaults(db);
      ZcDbObjectId labelId;
      if (kxdbAppendEntityWithID(label, labelId, 1) != Zcad::eOk) continue;
      label->close();
      // The set is given ids, so each label must be in the database before it is added here.
      view->labelSet().append(labelId);
    }
    view->close();
  }
  // Laid out in a row by the drawing's group plot style, each view measured
  // with its bands.
  KxDbGroupPlotStyle* plot = nullptr;
  if (kxscStyleManager() != nullptr &&
      zcdbOpenObject(plot, kxscStyleManager()->styleStandard(KxSc::kViewGroupPlotStyle, db), ZcDb::kForRead) ==
          Zcad::eOk) {
    plot->plotViews(views, ZcGePoint2d(-100.0, -480.0), nullptr);
    plot->close();
  }
  Say(L"KXDEMOSECTIONVIEWRECORDS: " + std::to_wstring(views.length()) + L" section views given bands and records.");
}

void SectionViewRecordsCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectIdArray views = kxexample::ModelSpaceEntities(db, KxDbSectionView::desc());
  for (int i = 0; i < views.length(); ++i) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, views[i], ZcDb::kForRead) != Zcad::eOk) continue;
    std::wstring text = L"KXDEMOSECTIONVIEWRECORDSCHECK: view " + std::to_wstring(i + 1) + L": " +
                        std::to_wstring(view->bandSet().bandBottomCount()) + L" bottom band(s), " +
                        std::to_wstring(view->labelSet().count()) + L" label(s), full extent down to " +
                        Fixed(view->acadBoundFull().getMinPoint().y) + L"; tracks";
    const KxRsSectionViewAlignmentSet& tracks = view->alignmentSet();
    for (int k = 0; k < tracks.count(); ++k)
      text += L" " + std::wstring(tracks.at(k)->name().GetString()) + L" at " + Fixed(tracks.at(k)->offset()) + L"/" +
              Fixed(tracks.at(k)->elevation());
    // Only the first spacing and the first projection are printed, and each is left out when at(0)
    // gives null; the tracks are all listed.
    if (const KxRsSectionViewIntertrack* spacing = view->intertrackSet().at(0))
      text += L"; spacing at " + Fixed(spacing->dimensionElevation());
    if (const KxRsSectionViewProjection* pipe = view->projectionSet().at(0))
      text += L"; " + std::wstring(pipe->objectTypeName().GetString()) + L" " + std::wstring(pipe->name().GetString()) +
              L" at " + Fixed(pipe->offset()) + L"/" + Fixed(pipe->elevation());
    Say(text + L".");
    view->close();
  }
}

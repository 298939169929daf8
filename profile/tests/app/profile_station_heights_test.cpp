// Height texts at the stations of the profile's station data record named
// by the profile: every visible point value, both ends of a visible range.
#include "KxDbProfile.h"
#include "KxDbProfileStyle.h"
#include "KxDbProfileView.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

#include <KxDbAlignment.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <dbent/Line.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxRsDisplayStyle.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <gi/RecordingDraw.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Fixture shared by both tests, working on the drawing `db` of the base class. Each test fills the
// drawing with a style, a view, a ground line and a profile, registers both lines in the view,
// then draws the profile into a recorder. The recorded text positions are turned back into
// stations through the view and compared with a sorted list.
class ProfileStationHeights : public pfkit::DrawingTest {
protected:
  // Hands a new object to the drawing and closes it, so the caller must reopen it by the returned
  // id before touching it again. A failed add is reported but does not end the test.
  template <class T>
  ZcDbObjectId add(T* object) {
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, object), Zcad::eOk);
    object->close();
    return id;
  }
};

TEST_F(ProfileStationHeights, VisibleValuesOfTheNamedRecord) {
  auto* style = new KxDbProfileStyle();
  // Everything is hidden first, so a recorded text can only come from the components switched on
  // below.
  for (int i = 0; i < KxDbProfileStyle::kComponentCount; ++i) style->displayStyle2dAt(i)->setVisible(0);
  style->displayStyle2dAt(KxDbProfileStyle::kElevationFill)->setVisible(1);
  style->displayStyle2dAt(KxDbProfileStyle::kElevationCut)->setVisible(1);
  // Each other source of work points is off, because the check counts texts: a start point, for
  // example, would add one more at station 0.
  style->setWorkPointStart(0);
  style->setWorkPointEnd(0);
  style->setWorkPointKilometre(0);
  style->setWorkPointStationMajor(0);
  style->setWorkPointStationMinor(0);
  style->setWorkPointPVIProfile1(0);
  style->setWorkPointPVIProfile2(0);
  style->setWorkPointVGProfile1(0);
  style->setWorkPointVGProfile2(0);
  style->setWorkPointIntersect(0);
  style->setWorkPointExtremumProfile1(0);
  style->setWorkPointExtremumProfile2(0);
  style->setWorkPointStationData(1);
  const ZcDbObjectId styleId = add(style);
  auto* view = new KxDbProfileView();
  // Stations 0 to 100 and elevations 0 to 50 take in both lines, which run level at 10 and 11.
  view->setStationElevation(0.0, 0.0, 100.0, 50.0);
  const ZcDbObjectId viewId = add(view);
  auto* ground = new KxDbProfile();
  ground->pviAppend(0.0, 10.0);
  ground->pviAppend(100.0, 10.0);
  const ZcDbObjectId groundId = add(ground);
  auto* profile = new KxDbProfile();
  profile->pviAppend(0.0, 11.0);
  profile->pviAppend(100.0, 11.0);
  profile->setStyleId(styleId);
  // The ground has to be in the drawing already, since the profile refers to it by id.
  profile->setProfileOtherId(groundId);
  // Points at 25 (shown) and 75 (hidden); a range from 10 to 60.
  const struct {
    const wchar_t* name;
    int range;
  } records[] = {{L"Колодцы", 0}, {L"Мосты", 1}};
  // In both records the first value is visible and the second hidden, so 75, 70 and 90 must not
  // show up in the results.
  for (const auto& r : records) {
    auto* record = new KxRsProfileStationData();
    record->setName(CString(r.name));
    record->setIsValueRange(r.range);
    KxRsProfileStationDataValue* first = record->newValue();
    KxRsProfileStationDataValue* second = record->newValue();
    if (r.range != 0) {
      first->setStartStation(10.0);
      first->setEndStation(60.0);
      second->setStartStation(70.0);
      second->setEndStation(90.0);
    } else {
      first->setStation(25.0);
      second->setStation(75.0);
    }
    first->setVisibility(1);
    second->setVisibility(0);
    // The records are appended while the profile is still a plain new object; `add` closes it
    // further down.
    profile->stationDataSet().append(record);
  }
  const ZcDbObjectId id = add(profile);
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->profileAppend(id);
  view->profileAppend(groundId);
  view->close();

  // The last name matches no record and must give no text at all, rather than fall back to another
  // record.
  for (const auto& [name, expected] : {std::pair{L"Колодцы", std::vector<double>{25.0}},
                                       std::pair{L"Мосты", std::vector<double>{10.0, 60.0}},
                                       std::pair{L"Нет такой", std::vector<double>{}}}) {
    // The name is changed under a write open that is closed again before drawing, so each pass
    // draws the same profile with only the chosen record different.
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
    profile->setWorkStationDataName(CString(name));
    profile->close();
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForRead), Zcad::eOk);
    // The view stays open until the positions are converted, as `transToStEl` is called on it.
    ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
    kxp::RecordingDraw rec;
    profile->worldDraw(&rec);
    std::vector<double> stations;
    // Texts may arrive through either drawing call, so both kinds are gathered into one list.
    for (kxp::GiCall kind : {kxp::GiCall::Text, kxp::GiCall::StyledText})
      for (const kxp::RecordedCall* t : rec.callsOf(kind)) stations.push_back(view->transToStEl(t->points[0], 0).x);
    // The calls were collected kind by kind, so their order says nothing about station; the
    // expected lists are ascending.
    std::sort(stations.begin(), stations.end());
    view->close();
    profile->close();
    // The size must match before the loop below indexes both lists. It also catches surplus texts,
    // and by now both objects are closed, so leaving here holds nothing open.
    ASSERT_EQ(stations.size(), expected.size()) << name;
    // The texts stand upright at their stations (within the text's height).
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(stations[i], expected[i], 3.0) << name;
  }
}

// Kilometre texts: every tenth block of the alignment's stationing, counted
// by its station index when it uses one (blocks of 50 m: 0, 500, 1000) and
// by 100 m blocks otherwise (0, 1000).
TEST_F(ProfileStationHeights, KilometreTextsCountTheAlignmentsBlocks) {
  auto* style = new KxDbProfileStyle();
  for (int i = 0; i < KxDbProfileStyle::kComponentCount; ++i) style->displayStyle2dAt(i)->setVisible(0);
  // The profile lies 1 above the ground throughout, so the fill component alone is enough for the
  // height texts.
  style->displayStyle2dAt(KxDbProfileStyle::kElevationFill)->setVisible(1);
  style->setWorkPointStart(0);
  style->setWorkPointEnd(0);
  // The only work points left on in this test.
  style->setWorkPointKilometre(1);
  style->setWorkPointStationMajor(0);
  style->setWorkPointStationMinor(0);
  style->setWorkPointPVIProfile1(0);
  style->setWorkPointPVIProfile2(0);
  style->setWorkPointVGProfile1(0);
  style->setWorkPointVGProfile2(0);
  style->setWorkPointIntersect(0);
  style->setWorkPointExtremumProfile1(0);
  style->setWorkPointExtremumProfile2(0);
  style->setWorkPointStationData(0);
  const ZcDbObjectId styleId = add(style);
  auto* alignment = new KxDbAlignment();
  // A straight 1200 long ends the series: with blocks of 50 the next text would be at 1500, with
  // blocks of 100 at 2000.
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1200, 0, 0));
  alignment->plan() = KxRsAlignmentPlan(&line, alignment);
  const ZcDbObjectId alignmentId = add(alignment);
  auto* view = new KxDbProfileView();
  view->setStationElevation(0.0, 0.0, 1200.0, 50.0);
  const ZcDbObjectId viewId = add(view);
  auto* ground = new KxDbProfile();
  ground->pviAppend(0.0, 10.0);
  ground->pviAppend(1200.0, 10.0);
  const ZcDbObjectId groundId = add(ground);
  auto* profile = new KxDbProfile();
  profile->pviAppend(0.0, 11.0);
  profile->pviAppend(1200.0, 11.0);
  profile->setStyleId(styleId);
  profile->setProfileOtherId(groundId);
  // This link gives the profile the alignment whose stationing is counted.
  profile->setAlignmentId(alignmentId);
  const ZcDbObjectId id = add(profile);
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->profileAppend(id);
  view->profileAppend(groundId);
  view->close();

  for (const auto& [useIndex, expected] :
       {std::pair{0, std::vector<double>{0.0, 1000.0}}, std::pair{1, std::vector<double>{0.0, 500.0, 1000.0}}}) {
    ASSERT_EQ(zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite), Zcad::eOk);
    alignment->setUseStationIndex(useIndex);
    // The index is 50 in both passes. With the flag at 0 it must be ignored, otherwise a text at
    // 500 would appear in the first pass too.
    alignment->setStationIndex(50.0);
    alignment->close();
    // The profile itself is not edited between passes, so drawing has to pick up the alignment's
    // present settings.
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
    kxp::RecordingDraw rec;
    profile->worldDraw(&rec);
    std::vector<double> stations;
    for (kxp::GiCall kind : {kxp::GiCall::Text, kxp::GiCall::StyledText})
      for (const kxp::RecordedCall* t : rec.callsOf(kind)) stations.push_back(view->transToStEl(t->points[0], 0).x);
    std::sort(stations.begin(), stations.end());
    view->close();
    profile->close();
    ASSERT_EQ(stations.size(), expected.size()) << useIndex;
    // A tolerance of 3 is far below the 500 between neighbouring texts, so one cannot pass for
    // another.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(stations[i], expected[i], 3.0) << useIndex;
  }
}

}  // namespace

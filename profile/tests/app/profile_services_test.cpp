// What the profiles module serves other modules: the drawing's profile
// settings and their records, the exported conversions, the six profile
// queries of the alignment module, and fill and cut between two profiles.
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxDbSettingsProfile.h"
#include "KxPfAlignmentQueries.h"
#include "KxPfExports.h"
#include "KxPfObjectsApp.h"

#include <KxAgObjectsApp.h>
#include <KxDbAlignment.h>
#include <KxDbAlignmentErrorStyle.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueNumeric.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <db/Database.h>
#include <dbent/Line.h>
#include <db/HostApplicationServices.h>
#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>
#include <db/Extents.h>
#include <dbent/Polyline.h>
#include <ge/Polyline2d.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Tests reach the drawing through Drawing(), which opens it on request and hands out its database.
// An object passed to addZcDbObject belongs to that database from then on, so the tests close such
// an object and keep its id, and delete only what was not added.
class ProfileServices : public pfkit::ModuleTest {
protected:
  // The drawings are closed before the base fixture cleans up, so objects that live in them go
  // while the test environment is still in place.
  void TearDown() override {
    kxp::testing::CloseDrawings();
    pfkit::ModuleTest::TearDown();
  }
  ZcDbDatabase* Drawing() {
    return kxp::testing::OpenDrawing()->database();
  }
};

// The saved layout is the last named value, an Int32 before the UInt32
// class version.
void SvPatchInt(Bytes& bytes, std::size_t fromEnd, std::int32_t value) {
  // fromEnd counts bytes back from the end of the record: 4 addresses the class version, 8 the
  // saved layout in front of it. It must lie between 4 and the record's size, as nothing is
  // checked here. The copy goes through memcpy because the position need not be aligned for an
  // int.
  std::memcpy(bytes.data() + bytes.size() - fromEnd, &value, 4);
}

// The settings layout an object was last brought up to, as it files it.
std::int32_t SvSavedLayout(const KxDbSettingsProfile& s, ZcDbDatabase* db) {
  // The layout is taken from the filed bytes, the Int32 that starts 8 bytes before the end. A
  // value added behind it in the record would shift that position and break this helper and
  // SvPatchInt together.
  const Bytes bytes = kxp::testing::filedBytes(s, ZcDb::kCopyFiler, db);
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + bytes.size() - 8, 4);
  return value;
}

TEST_F(ProfileServices, SettingsDefaultsOfANewDrawing) {
  ZcDbDatabase* db = Drawing();
  KxPfStyleManager& styles = *kxpfStyleManager();
  KxDbSettingsProfile* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, styles.settings(db), ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(SvSavedLayout(*s, db), 3);
  // Each of these style types must have a slot in the settings, filled in a new drawing with the
  // standard style of the same type. Comparing with styleStandard also catches two slots that were
  // swapped.
  for (int t : {20, 31, 32, 33, 34, 35, 36, 37, 38, 50, 41, 42, 43, 70, 81, 82, 91, 92, 93, 94, 95, 96}) {
    EXPECT_FALSE(s->styleId(static_cast<KxPf::StyleType>(t)).isNull()) << t;
    EXPECT_EQ(s->styleId(static_cast<KxPf::StyleType>(t)), styles.styleStandard(static_cast<KxPf::StyleType>(t), db));
  }
  EXPECT_NE(s->styleId(KxPf::kStyleProfileTableEntity), s->styleId(KxPf::kStyleProfileTableElevation));
  // Types without a slot answer a null id. The numbers lie below, between and just beyond the
  // types listed above, so a plain range check on the type would not be enough to pass.
  for (int t : {0, 39, 10, 97}) EXPECT_TRUE(s->styleId(static_cast<KxPf::StyleType>(t)).isNull());
  const ZcDbObjectId before = s->styleId(KxPf::kStyleProfileObject);
  // Setting a type that has no slot must be ignored. 39 directly follows the last type of the
  // thirties, so a write that ran over could land in a neighbouring style.
  s->setStyleId(static_cast<KxPf::StyleType>(39), ZcDbObjectId::kNull);
  EXPECT_EQ(s->styleId(KxPf::kStyleProfileObject), before);
  EXPECT_EQ(s->startFaultStyleId(), styles.styleStandard(KxPf::kStyleViewObject, db));
  EXPECT_EQ(s->viewLabelStyleSEOnProfile(), styles.styleStandard(KxPf::kStyleViewLabelStationElevation, db));
  EXPECT_TRUE(s->viewMarkerStyleSE().isNull());
  EXPECT_EQ(s->stationSnapStep(), 1.0);
  EXPECT_EQ(s->useElevationSnap(), 0);
  // Captions exist for the entity types 0 to 3. Type 4 is the first one past the end and reads as
  // an empty text.
  EXPECT_EQ(s->profileEntityTypeCaption(KxPf::ProfileEntityType(3)), CString(L"Асимметричная парабола"));
  EXPECT_EQ(s->profileEntityTypeCaption(KxPf::ProfileEntityType(4)), CString());
  s->setProfileEntityTypeCaption(KxPf::ProfileEntityType(0), CString(L"Т"));
  // An index outside 0 to 3 is dropped on writing too. The two checks below show that type 0 took
  // its new caption and type 1 kept its default.
  s->setProfileEntityTypeCaption(KxPf::ProfileEntityType(7), CString(L"X"));
  EXPECT_EQ(s->profileEntityTypeCaption(KxPf::ProfileEntityType(0)), CString(L"Т"));
  EXPECT_EQ(s->profileEntityTypeCaption(KxPf::ProfileEntityType(1)), CString(L"Круговая кривая"));
  // Layout 3: the upgrade changes nothing, not even a caption.
  s->upgradeDefault(db);
  EXPECT_EQ(s->profileEntityTypeCaption(KxPf::ProfileEntityType(0)), CString(L"Т"));
  s->close();
}

// The upgrade runs step by step from the saved layout to 3, and each step overwrites what it
// introduced. Going from 0 to 1 sets the fault styles, from 1 to 2 the station and elevation label
// and marker styles, from 2 to 3 the table styles and captions. A record saved at 1 therefore
// keeps its fault style and loses the rest, while one saved at 0 loses all three groups.
TEST_F(ProfileServices, SettingsUpgradeAddsUpFromTheSavedLayout) {
  ZcDbDatabase* db = Drawing();
  KxPfStyleManager& styles = *kxpfStyleManager();
  KxDbSettingsProfile* current = nullptr;
  ASSERT_EQ(zcdbOpenObject(current, styles.settings(db), ZcDb::kForRead), Zcad::eOk);
  // The test works on a copy, so the settings of the drawing stay as they are and can be closed at
  // once.
  KxDbSettingsProfile user(*current);
  current->close();
  // One id is put into several slots whose standard styles are of other types. After the upgrade,
  // a slot that still equals it was kept, and a slot that differs was reset.
  const ZcDbObjectId mine = styles.styleStandard(KxPf::kStyleProfileObject, db);  // any id of the drawing
  user.setStartFaultStyleId(mine);
  user.setViewLabelStyleSEOnProfile(mine);
  user.setViewMarkerStyleSE(mine);
  user.setStyleId(KxPf::kStyleProfileTableEntity, mine);
  user.setProfileEntityTypeCaption(KxPf::ProfileEntityType(2), CString(L"П"));
  const Bytes good = kxp::testing::filedBytes(user, ZcDb::kCopyFiler, db);

  struct Case {
    int saved;
    bool faultKept, seKept, tablesKept;
  };
  for (const Case& c : {Case{2, true, true, false}, Case{1, true, false, false}, Case{0, false, false, false}}) {
    Bytes bytes = good;
    // Only the saved layout is patched. The three cases read otherwise identical bytes, so a
    // difference in the outcome comes from the layout alone.
    SvPatchInt(bytes, 8, c.saved);
    KxDbSettingsProfile s(db);
    ASSERT_EQ(kxp::testing::readBytesInto(s, bytes, ZcDb::kCopyFiler, db), Zcad::eOk);
    // Reading must not upgrade by itself: the object still files the old layout until
    // upgradeDefault is called.
    ASSERT_EQ(SvSavedLayout(s, db), c.saved);
    s.upgradeDefault(db);
    EXPECT_EQ(SvSavedLayout(s, db), 3);
    EXPECT_EQ(s.startFaultStyleId() == mine, c.faultKept) << c.saved;
    EXPECT_EQ(s.viewLabelStyleSEOnProfile() == mine, c.seKept) << c.saved;
    EXPECT_EQ(s.viewMarkerStyleSE() == mine, c.seKept) << c.saved;
    EXPECT_EQ(s.styleId(KxPf::kStyleProfileTableEntity) == mine, c.tablesKept) << c.saved;
    // The user's caption is replaced in each of the three cases, since they all pass through the
    // step from 2 to 3.
    EXPECT_EQ(s.profileEntityTypeCaption(KxPf::ProfileEntityType(2)), CString(L"Параболическая кривая"));
    EXPECT_EQ(s.styleId(KxPf::kStyleProfileObject), mine);  // never touched
  }
}

TEST_F(ProfileServices, SettingsRecordRoundTripNewerAndDamage) {
  ZcDbDatabase* db = Drawing();
  KxDbSettingsProfile s(db);
  s.createDefault(db);
  s.setUseStationSnap(1);
  s.setStationSnapStep(2.5);
  s.setElevationSnapStep(0.25);
  s.setProfileEntityTypeCaption(KxPf::ProfileEntityType(1), CString(L"Дуга"));
  const Bytes good = kxp::testing::filedBytes(s, ZcDb::kCopyFiler, db);
  KxDbSettingsProfile back(db);
  ASSERT_EQ(kxp::testing::readBytesInto(back, good, ZcDb::kCopyFiler, db), Zcad::eOk);
  // Filing the object that was read back must give the same bytes. This covers the values that
  // have no check of their own below, and a value that is written but not read.
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, db), good);
  EXPECT_EQ(back.stationSnapStep(), 2.5);
  EXPECT_EQ(back.profileEntityTypeCaption(KxPf::ProfileEntityType(1)), CString(L"Дуга"));
  EXPECT_EQ(back.styleId(KxPf::kStyleViewBandError), s.styleId(KxPf::kStyleViewBandError));

  // A newer class version: 301, after the named values, which keep what
  // was read.
  Bytes newer = good;
  // Position 4 from the end is the class version. The values in front of it are left intact, so
  // they can be read before the version is found to be too new.
  SvPatchInt(newer, 4, 2);
  KxDbSettingsProfile target(db);
  EXPECT_EQ(kxp::testing::readBytesInto(target, newer, ZcDb::kCopyFiler, db), Zcad::eMakeMeProxy);
  // The step of 2.5 differs from the default of 1.0, so it can only have come from the record. A
  // refused read thus does not leave the object in its default state.
  EXPECT_EQ(target.stationSnapStep(), 2.5);

  // Damaged records: a clear status, never a crash.
  const auto counts = kxp::testing::mutateRecord(good, 400, 20261214u, [&](const Bytes& bad) {
    // Each damaged record is read into a fresh object, so a half-read one cannot influence the
    // next.
    KxDbSettingsProfile t(db);
    return kxp::testing::readBytesInto(t, bad, ZcDb::kCopyFiler, db);
  });
  EXPECT_GT(counts.second, 0);
}

TEST_F(ProfileServices, ExportedConversionsOfAView) {
  ZcDbDatabase* db = Drawing();
  auto* view = new KxDbProfileView();
  view->setPosition(ZcGePoint3d(7, -3, 0));
  view->setStationElevation(600, 20, 2000, 80);
  view->setScale(0.5, 5.0, 1.0);
  ZcDbObjectId viewId;
  ASSERT_EQ(db->addZcDbObject(viewId, view), Zcad::eOk);
  // Two points one station apart give the expected image of the unit vector. A displacement shared
  // by both points, such as the view's position, cancels in x1 - o, and a vector conversion must
  // not contain it either.
  const ZcGePoint3d o = view->transToAcad(0.0, 0.0, 0), x1 = view->transToAcad(1.0, 0.0, 0);
  view->close();

  EXPECT_TRUE(kxpfGetAcadVector(ZcGeVector2d(0, 0), viewId).isZeroLength());
  const ZcGeVector3d unit = kxpfGetAcadVector(ZcGeVector2d(1, 0), viewId);
  EXPECT_NEAR(unit.x, (x1 - o).x, 1e-12);
  EXPECT_NEAR(unit.y, 0.0, 1e-12);
  // Vectors may point backwards or be larger than a view's elevation range, because they are not
  // clipped to the view. Converting there and back must give the same vector.
  for (const ZcGeVector2d& v : {ZcGeVector2d(3, -2), ZcGeVector2d(-120.5, 7.25), ZcGeVector2d(0, 1)}) {
    const ZcGeVector2d back = kxpfGetStElVector(kxpfGetAcadVector(v, viewId), viewId);
    EXPECT_NEAR(back.x, v.x, 1e-9);
    EXPECT_NEAR(back.y, v.y, 1e-9);
  }
  for (const ZcGePoint2d& p : {ZcGePoint2d(650, 30), ZcGePoint2d(1999, 79.5)}) {
    const ZcGePoint2d back = kxpfGetStElPoint(kxpfGetAcadPoint(p, viewId), viewId);
    EXPECT_NEAR(back.x, p.x, 1e-9);
    EXPECT_NEAR(back.y, p.y, 1e-9);
  }
  // Without a view the conversions answer the origin or a zero vector instead of failing. The
  // origin can also be a genuine result, so a caller has to check the view id itself.
  EXPECT_EQ(kxpfGetAcadPoint(ZcGePoint2d(5, 5), ZcDbObjectId::kNull), ZcGePoint3d::kOrigin);
  EXPECT_EQ(kxpfGetStElPoint(ZcGePoint3d(5, 5, 0), ZcDbObjectId::kNull), ZcGePoint2d::kOrigin);
  EXPECT_TRUE(kxpfGetStElVector(ZcGeVector3d(1, 1, 0), ZcDbObjectId::kNull).isZeroLength());

  // Value texts through the drawing's own value objects.
  KxStValue* distance = kxpfSettingsValue(KxSt::kValueDistance);
  ASSERT_NE(distance, nullptr);
  EXPECT_EQ(kxpfSettingsValue(KxSt::kValueDistance), distance);  // the drawing's, not a copy
  // The second argument selects the form of the text: 1 gives the one meant for prompts, 0 the
  // display text of the value object. The prompt form is the one read back further down.
  EXPECT_EQ(kxpfDistanceToString(12.345, 1), distance->asDouble()->valueToPrompt(12.345));
  EXPECT_EQ(kxpfDistanceToString(12.345, 0), distance->valueString(12.345));
  EXPECT_EQ(kxpfDoubleToString(3.5), kxpfSettingsValue(KxSt::kValueDouble)->asDouble()->valueToPrompt(3.5));
  double value = 0.0;
  EXPECT_NE(kxpfStringToDistance(kxpfDistanceToString(12.5, 1), value), 0);
  EXPECT_NEAR(value, 12.5, 1e-9);
  int integer = 0;
  // A lone dot is answered with a nonzero result although it holds no digits, and the integer
  // becomes 0x80000000, the lowest 32-bit value. A nonzero answer is therefore no proof that a
  // number was typed. The comparison is made unsigned because the literal does not fit an int.
  EXPECT_NE(kxpfStringToInteger(CString(L"."), integer), 0);
  EXPECT_EQ(static_cast<unsigned>(integer), 0x80000000u);
  EXPECT_EQ(kxpfGeologyElementNameByPointForSection(ZcDbObjectId::kNull, ZcGePoint2d(1, 1), nullptr), CString());
}

// (0, 100) - (200, 104) - (400, 100) - (600, 106): a curve of the kind at
// the second PVI, a parabolic sag of 80 at the third.
std::unique_ptr<KxDbProfile> SvProfile(int kind) {
  // The grades are 0.02, -0.02 and 0.03, which gives a crest at 200 and a sag at 400. The
  // symmetric curves reach from 150 to 250 and from 360 to 440, so a tangent remains between them.
  // Kind 1 is circular, 2 parabolic and 3 asymmetric; only the last uses the second length of 50.
  // The expected numbers in the tests below rest on these values.
  auto p = std::make_unique<KxDbProfile>();
  p->pviAppend(0.0, 100.0);
  p->pviAppend(200.0, 104.0);
  p->pviAppend(400.0, 100.0);
  p->pviAppend(600.0, 106.0);
  EXPECT_EQ(p->pviAt(1)->setCurve(kind, 0, 100.0, kind == 3 ? 50.0 : 0.0, 0), 1);
  EXPECT_EQ(p->pviAt(2)->setCurve(2, 0, 80.0, 0, 0), 1);
  return p;
}

// The alignment module calls the profile queries through these pointers. The queries for VGP and
// for extremum take the same arguments, so the compiler would not notice if they were exchanged;
// comparing the addresses does.
TEST_F(ProfileServices, AlignmentSlotsHoldTheProfileQueries) {
  KxAgObjectsApp* app = kxagGetApp();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->m_pProfileDataAtStation, &alignmentGetProfileDataAtStation);
  EXPECT_EQ(app->m_pProfileSegmentAtStation, &alignmentGetProfileSegmentAtStation);
  EXPECT_EQ(app->m_pProfileDataVGP, &alignmentGetProfileDataVGP);
  EXPECT_EQ(app->m_pProfileDataExtremum, &alignmentGetProfileDataExtremum);
  EXPECT_EQ(app->m_pProfileDataPVI, &alignmentGetProfileDataPVI);
  EXPECT_EQ(app->m_pProfileErrorData, &alignmentGetProfileErrorData);
}

// The segment query reports either a tangent or a curve: a tangent has a grade and no radius, a
// curve a radius and no grade. The value that does not apply is set to kNoValue.
TEST_F(ProfileServices, ElementAtAStation) {
  auto p = SvProfile(1);
  double l = 0, g = 0, r = 0;
  EXPECT_EQ(alignmentGetProfileSegmentAtStation(p.get(), 50.0, &l, &g, &r), 1);
  // The tangent starts at station 0, so its projected length equals the station where the curve
  // begins, about 150. Its grade is (104 - 100) / 200 = 0.02.
  EXPECT_NEAR(l, p->pviAt(1)->curveStartPoint().x, 1e-9);
  EXPECT_NEAR(g, 0.02, 1e-12);
  EXPECT_EQ(r, KxSt::kNoValue);
  EXPECT_EQ(alignmentGetProfileSegmentAtStation(p.get(), 200.0, &l, &g, &r), 1);
  EXPECT_NEAR(l, 100.0, 1e-6);
  EXPECT_EQ(g, KxSt::kNoValue);
  EXPECT_NEAR(r, p->pviAt(1)->curveRadius(), 1e-6);
  EXPECT_EQ(alignmentGetProfileSegmentAtStation(p.get(), 400.0, &l, &g, &r), 1);
  EXPECT_LT(r, 0.0);  // parabolic sag
  auto crest = SvProfile(2);
  EXPECT_EQ(alignmentGetProfileSegmentAtStation(crest.get(), 200.0, &l, &g, &r), 1);
  // The radius of a parabola is its length divided by the change of grade: 100 / 0.04 = 2500. A
  // crest counts as positive; the sag above, with 80 / 0.05, comes out negative.
  EXPECT_NEAR(r, 2500.0, 1e-6);
  // An asymmetric curve answers its whole projected length and the radius
  // of its second parabola (lengths 100 and 50: not the first's).
  auto asymmetric = SvProfile(3);
  EXPECT_EQ(alignmentGetProfileSegmentAtStation(asymmetric.get(), 200.0, &l, &g, &r), 1);
  EXPECT_NEAR(l, 150.0, 1e-6);
  EXPECT_EQ(g, KxSt::kNoValue);
  const KxRsProfilePVI* join = asymmetric->pviAt(1);
  EXPECT_NEAR(r, join->curveAsymmetric2().radiusAtParam(0.0), 1e-6);
  EXPECT_GT(std::fabs(r - join->curveAsymmetric1().radiusAtParam(0.0)), 1.0);
  // Beyond the last PVI the segment query still answers 1 and reports the miss through kNoValue in
  // the length. The data query below answers 0 for a station outside the profile, so the two
  // results must not be tested in the same way.
  EXPECT_EQ(alignmentGetProfileSegmentAtStation(p.get(), 900.0, &l, &g, &r), 1);
  EXPECT_EQ(l, KxSt::kNoValue);

  double el = 0, gr = 0;
  EXPECT_EQ(alignmentGetProfileDataAtStation(p.get(), 300.0, &el, &gr), 1);
  EXPECT_EQ(el, p->elevationAt(300.0));
  EXPECT_EQ(alignmentGetProfileDataAtStation(p.get(), -5.0, &el, &gr), 0);

  ZcArray<double> stations;
  stations.append(1.0);
  EXPECT_EQ(alignmentGetProfileDataVGP(p.get(), stations), 1);
  // Six stations fit the two ends of the profile and both ends of the two curves: 0, 150, 250,
  // 360, 440 and 600. The list held one value beforehand, so the count also shows that it is
  // emptied first.
  EXPECT_EQ(stations.length(), 6);
  EXPECT_EQ(alignmentGetProfileDataExtremum(p.get(), stations), 1);
  // The grade changes sign twice: at the top of the crest at 200, and in the sag where the falling
  // 0.02 is used up, at 360 + 80 * 0.02 / 0.05 = 392.
  EXPECT_EQ(stations.length(), 2);
  KxDbProfile empty;
  EXPECT_EQ(alignmentGetProfileDataVGP(&empty, stations), 0);
  // A profile without PVIs answers 0, and the stations of the previous call must not remain in the
  // list.
  EXPECT_TRUE(stations.isEmpty());
}

TEST_F(ProfileServices, PVIDataRows) {
  for (int kind : {1, 2, 3}) {
    auto p = SvProfile(kind);
    ZcArray<double> l[16], starts, ends;
    // The call is repeated on the same lists to show two different rules. The sixteen data lists
    // are emptied each time and keep one entry per PVI, while the optional start and end lists
    // grow by one entry per PVI with each call.
    for (int round = 0; round < 2; ++round)
      EXPECT_EQ(alignmentGetProfileDataPVI(p.get(), l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10],
                                           l[11], l[12], l[13], l[14], l[15], &starts, &ends),
                1);
    for (const ZcArray<double>& list : l) EXPECT_EQ(list.length(), 4);
    EXPECT_EQ(starts.length(), 8);  // appended twice
    EXPECT_EQ(l[5][0], KxSt::kNoValue);      // nothing before the first PVI
    EXPECT_EQ(l[6][3], KxSt::kNoValue);
    EXPECT_NEAR(l[5][1], std::hypot(200.0, 4.0), 1e-9);
    EXPECT_NEAR(l[4][1], l[3][1] - l[2][1], 1e-15);
    EXPECT_EQ(l[7][0], KxSt::kNoValue);  // no curve
    // This row holds the elevation of the line itself at the PVI's station, not that of the PVI.
    // For the parabola of length 100 the line passes 0.04 * 100 / 8 = 0.5 below the PVI, at 103.5
    // instead of 104.
    EXPECT_NEAR(l[7][1], p->elevationAt(200.0), 1e-12);
    EXPECT_NEAR(l[9][1], p->pviAt(1)->lengthProjection(), 1e-12);
    // Rows 10 to 15 describe a circular arc and have no meaning for a parabola, so they must be
    // marked as having no value there.
    if (kind != 1) {
      for (int row = 10; row < 16; ++row) EXPECT_EQ(l[row][1], KxSt::kNoValue) << row;
      continue;
    }
    // The circular curve's plan elements from its radius and arc length.
    const double R = std::fabs(l[8][1]), theta = p->pviAt(1)->curveCircular().length() / R;
    // With a radius near 2500 and an angle near 0.04 the rows come to: curvature 0.0004, tangent
    // 50, chord 100, distance from PVI to arc 0.5, and twice the tangent less the arc about 0.013.
    // Magnitudes are compared, so the checks do not depend on the sign a crest or a sag gives.
    EXPECT_NEAR(std::fabs(l[10][1]), theta, 1e-9);
    EXPECT_NEAR(std::fabs(l[11][1]), 1.0 / R, 1e-12);
    EXPECT_NEAR(std::fabs(l[12][1]), R * std::tan(theta / 2.0), 1e-6);
    EXPECT_NEAR(std::fabs(l[13][1]), 2.0 * R * std::sin(theta / 2.0), 1e-6);
    EXPECT_NEAR(std::fabs(l[15][1]), R * (1.0 / std::cos(theta / 2.0) - 1.0), 1e-6);
    EXPECT_NEAR(std::fabs(l[14][1]), 2.0 * R * std::tan(theta / 2.0) - R * theta, 1e-6);  // 2T - L
    // Index 1 is the second PVI in the entries of the first round; the second round's entry for it
    // stands at index 5.
    EXPECT_NEAR(starts[1], p->pviAt(1)->curveStartPoint().x, 1e-12);
  }
}

TEST_F(ProfileServices, ViolationDataNamesTheVerticalCurves) {
  ZcDbDatabase* db = Drawing();
  auto* alignment = new KxDbAlignment();
  ZcDbObjectId alignmentId;
  ASSERT_EQ(db->addZcDbObject(alignmentId, alignment), Zcad::eOk);
  alignment->close();
  auto p = SvProfile(1);
  ZcArray<int> codes;
  ZcArray<double> stations;
  ZcArray<CString> texts, curveTexts, gradeTexts;
  ZcArray<ZcGePoint2d> curves, grades;
  // The list starts with a foreign point, so the check after the refused call shows that the
  // results are emptied even when the answer is 0.
  curves.append(ZcGePoint2d(1, 1));
  EXPECT_EQ(alignmentGetProfileErrorData(p.get(), nullptr, codes, stations, texts, curves, curveTexts, grades,
                                         gradeTexts),
            0);  // no alignment
  EXPECT_TRUE(curves.isEmpty());
  p->setAlignmentId(alignmentId);
  EXPECT_EQ(alignmentGetProfileErrorData(p.get(), nullptr, codes, stations, texts, curves, curveTexts, grades,
                                         gradeTexts),
            1);
  // Without an error style there are no limits to check, yet the vertical curves are still listed,
  // one entry for each of the two curves. The x of an entry is the station where the curve starts.
  ASSERT_EQ(curves.length(), 2);
  EXPECT_NEAR(curves[0].x, p->pviAt(1)->curveStartPoint().x, 1e-12);
  EXPECT_EQ(curveTexts[0].Find(L"Вертикальная кривая (пикет начала: "), 0);

  // With the alignment's error style the profile is checked against its
  // limits: grades of 0.01 and 0.02 over long tangents break only the
  // limit of 0.015 on the 0.02 grade, at both its ends.
  KxDbProfile steep;
  steep.setAlignmentId(alignmentId);
  // The grades are 3 / 300 = 0.01 and 6 / 300 = 0.02. No curves are set at the PVIs, so the curve
  // list must come back empty.
  for (const auto& [s, e] : {std::pair{0.0, 0.0}, {300.0, 3.0}, {600.0, 9.0}}) steep.pviAppend(s, e);
  KxDbAlignmentErrorStyle norms;
  norms.setProfileGradeIn(0.015);
  EXPECT_EQ(alignmentGetProfileErrorData(&steep, &norms, codes, stations, texts, curves, curveTexts, grades,
                                         gradeTexts),
            1);
  ASSERT_EQ(codes.length(), 2);
  EXPECT_EQ(codes[0], 2);
  // The violation is reported per PVI. At 300 the steep grade is the outgoing one, as the text
  // says, and at 600 the same grade arrives at the last PVI.
  EXPECT_EQ(stations[0], 300.0);
  EXPECT_EQ(texts[0].Find(L"Уклон больше допустимого (выходной: "), 0);
  EXPECT_EQ(stations[1], 600.0);
  EXPECT_TRUE(curves.isEmpty());
  EXPECT_TRUE(grades.isEmpty());
}

// getVolumeArea compares two profiles over the stations they share, provided that a view lists
// both. Where the profile it is called on lies above the other the area counts as fill, where it
// lies below as cut.
TEST_F(ProfileServices, FillAndCutBetweenTwoProfilesOfAView) {
  ZcDbDatabase* db = Drawing();
  auto* view = new KxDbProfileView();
  ZcDbObjectId viewId, aId, bId;
  ASSERT_EQ(db->addZcDbObject(viewId, view), Zcad::eOk);
  auto* a = new KxDbProfile();
  a->pviAppend(0, 10);
  a->pviAppend(100, 20);
  auto* b = new KxDbProfile();
  b->pviAppend(20, 0);
  b->pviAppend(80, 3);
  ASSERT_EQ(db->addZcDbObject(aId, a), Zcad::eOk);
  ASSERT_EQ(db->addZcDbObject(bId, b), Zcad::eOk);
  a->close();
  b->close();

  double fill = -1, cut = -1;
  ZcArray<ZcGePolyline2d*> fills, cuts;
  ASSERT_EQ(zcdbOpenObject(a, aId, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(b, bId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(a->getVolumeArea(nullptr, b, nullptr, fill, cut, &fills, &cuts), 0);  // no common view
  // Without a common view the call answers 0 and leaves the areas untouched, so the -1 survives.
  // The case at the end of this test also answers 0, but sets both areas to zero.
  EXPECT_EQ(fill, -1.0);
  a->close();
  b->close();
  view->profileAppend(aId);
  view->profileAppend(bId);
  view->close();

  ASSERT_EQ(zcdbOpenObject(a, aId, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(b, bId, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(a->getVolumeArea(nullptr, b, nullptr, fill, cut, &fills, &cuts), 1);
  // The shared stations are 20 to 80. There a rises from 12 to 18 and b from 0 to 3, so the
  // heights between them are 12 and 15, and the area is 13.5 * 60 = 810.
  EXPECT_NEAR(fill, (12.0 + 15.0) / 2.0 * 60.0, 1e-9);  // a trapezoid
  EXPECT_EQ(cut, 0.0);
  ASSERT_EQ(fills.length(), 1);
  EXPECT_TRUE(cuts.isEmpty());
  EXPECT_EQ(fills[0]->numFitPoints(), 4);  // own line, then the other's ends
  // With the two profiles exchanged the same area turns from fill into cut. The outline lists may
  // be left out when only the areas are wanted.
  ASSERT_EQ(b->getVolumeArea(nullptr, a, nullptr, fill, cut), 1);
  EXPECT_EQ(fill, 0.0);
  EXPECT_NEAR(cut, 810.0, 1e-9);
  a->close();
  b->close();
  // The outlines are allocated by the call and belong to the caller. The list is emptied
  // afterwards because it would otherwise carry freed pointers into the next call and into the
  // final clean-up, which would delete them a second time.
  for (ZcGePolyline2d* outline : fills) delete outline;
  fills.setLogicalLength(0);

  // c crosses a at station 50 (a below c before it, above after) and ends
  // at 80; d only touches a's end station, so no interval has a length.
  auto* c = new KxDbProfile();
  // c falls by 4.8 / 80 = 0.06 per metre while a rises by 0.1, which gives the difference 0.16 x -
  // 8. It is -8 at station 0, zero at 50 and 4.8 at 80.
  c->pviAppend(0, 18);
  c->pviAppend(80, 13.2);
  auto* d = new KxDbProfile();
  d->pviAppend(100, 5);
  d->pviAppend(150, 5);
  ZcDbObjectId cId, dId;
  ASSERT_EQ(db->addZcDbObject(cId, c), Zcad::eOk);
  ASSERT_EQ(db->addZcDbObject(dId, d), Zcad::eOk);
  c->close();
  d->close();
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->profileAppend(cId);
  view->profileAppend(dId);
  view->close();
  ASSERT_EQ(zcdbOpenObject(a, aId, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(c, cId, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(d, dId, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(a->getVolumeArea(nullptr, c, nullptr, fill, cut, &fills, &cuts), 1);
  // The difference a - c = 0.16 x - 8: two triangles.
  EXPECT_NEAR(cut, 8.0 * 50.0 / 2.0, 1e-6);
  // Cut is 8 * 50 / 2 = 200 and fill 4.8 * 30 / 2 = 72. The interval has to be split at the
  // crossing; otherwise the two parts would be set off against each other.
  EXPECT_NEAR(fill, 4.8 * 30.0 / 2.0, 1e-6);
  ASSERT_EQ(cuts.length(), 1);
  ASSERT_EQ(fills.length(), 1);
  // The first interval closes with c's start, the last with c's end; at the
  // crossing the two lines meet.
  ASSERT_EQ(cuts[0]->numFitPoints(), 3);
  EXPECT_TRUE(cuts[0]->fitPointAt(2).isEqualTo(ZcGePoint2d(0, 18)));
  EXPECT_NEAR(cuts[0]->fitPointAt(1).x, 50.0, 1e-6);
  ASSERT_EQ(fills[0]->numFitPoints(), 3);
  EXPECT_NEAR(fills[0]->fitPointAt(0).x, 50.0, 1e-6);
  EXPECT_TRUE(fills[0]->fitPointAt(2).isEqualTo(ZcGePoint2d(80, 13.2)));
  // Both areas are preset to -1, so the zeros below must have been written by the call.
  fill = cut = -1.0;
  EXPECT_EQ(a->getVolumeArea(nullptr, d, nullptr, fill, cut), 0);
  EXPECT_EQ(fill, 0.0);
  EXPECT_EQ(cut, 0.0);
  a->close();
  c->close();
  d->close();
  for (ZcGePolyline2d* outline : fills) delete outline;
  for (ZcGePolyline2d* outline : cuts) delete outline;
}

// A straight alignment along the line a-b.
ZcDbObjectId SvAlignment(ZcDbDatabase* db, const ZcGePoint3d& a, const ZcGePoint3d& b) {
  auto* alignment = new KxDbAlignment();
  ZcDbLine line(a, b);
  // The plan is set before the alignment goes into the database. After that the alignment is
  // closed, and the callers work with its id.
  alignment->plan() = KxRsAlignmentPlan(&line, alignment);
  ZcDbObjectId id;
  EXPECT_EQ(db->addZcDbObject(id, alignment), Zcad::eOk);
  alignment->close();
  return id;
}

ZcDbObjectId SvAdd(ZcDbDatabase* db, KxDbProfile* profile) {
  // Takes over the profile: once added, it belongs to the database and is closed. A caller that
  // needs it again has to open it through the returned id, as the old pointer is no longer open.
  ZcDbObjectId id;
  EXPECT_EQ(db->addZcDbObject(id, profile), Zcad::eOk);
  profile->close();
  return id;
}

TEST_F(ProfileServices, SuperimposedOnAShiftedAlignment) {
  ZcDbDatabase* db = Drawing();
  const ZcDbObjectId a = SvAlignment(db, ZcGePoint3d(0, 0, 0), ZcGePoint3d(300, 0, 0));
  // 10 m aside, starting 20 m further on: length L on a is L - 20 on b.
  const ZcDbObjectId b = SvAlignment(db, ZcGePoint3d(20, 10, 0), ZcGePoint3d(320, 10, 0));
  auto* source = new KxDbProfile();
  source->setAlignmentId(a);
  source->pviAppend(0, 100);
  source->pviAppend(150, 106);
  source->pviAppend(300, 100);
  ASSERT_EQ(source->pviAt(1)->setCurve(2, 0, 60.0, 0, 0), 1);
  const ZcDbObjectId sourceId = SvAdd(db, source);

  auto* carried = new KxDbProfile();
  carried->setAlignmentId(b);
  carried->setProfileType(KxPf::kProfileSuperimposed);
  carried->setProfileSourceId(sourceId);
  carried->setSuperimposedSampleType(KxPf::kSampleByStep);
  carried->setSuperimposedStationStep(25.0);
  // The source is sampled every 25 along its own alignment, and each sample is carried over to b.
  // From 0 to 300 that makes 13 stations, of which 12 have a counterpart on b.
  ASSERT_EQ(carried->calculate(), 1);
  // Station 0 has no foot on b and is dropped; 25 .. 300 become 5 .. 280.
  ASSERT_EQ(carried->pviCount(), 12);
  ASSERT_EQ(zcdbOpenObject(source, sourceId, ZcDb::kForRead), Zcad::eOk);
  for (int i = 0; i < carried->pviCount(); ++i) {
    const KxRsProfilePVI* pvi = carried->pviAt(i);
    EXPECT_NEAR(pvi->station(), 5.0 + 25.0 * i, 1e-9);
    // The elevation is that of the source's line, curve included. The sample at 130 on b belongs
    // to 150 on a, where the curve of length 60 lowers the line by 0.08 * 60 / 8 = 0.6, to 105.4
    // instead of the PVI's 106.
    EXPECT_NEAR(pvi->elevation(), source->elevationAt(pvi->station() + 20.0), 1e-9);
    EXPECT_EQ(pvi->curveType(), KxRsProfilePVI::kCurveNone);
  }
  source->close();
  // A step that cannot move on leaves the PVIs as they were.
  carried->setSuperimposedStationStep(0.0);
  // A step of zero is answered with 1 although nothing is recalculated, so the result alone does
  // not tell whether new PVIs were made.
  EXPECT_EQ(carried->calculate(), 1);
  EXPECT_EQ(carried->pviCount(), 12);
  // This profile was not added to the drawing, so the test still owns it and has to delete it.
  delete carried;
}

TEST_F(ProfileServices, SuperimposedWithoutAnAlignmentLeavesThePVIs) {
  // Without an alignment on either side no station can be carried over:
  // the recalculation answers 0 and the PVIs stay as they were.
  ZcDbDatabase* db = Drawing();
  const ZcDbObjectId a = SvAlignment(db, ZcGePoint3d(0, 0, 0), ZcGePoint3d(300, 0, 0));
  const ZcDbObjectId gone = SvAlignment(db, ZcGePoint3d(0, 10, 0), ZcGePoint3d(300, 10, 0));
  KxDbAlignment* erased = nullptr;
  ASSERT_EQ(zcdbOpenObject(erased, gone, ZcDb::kForWrite), Zcad::eOk);
  // The id stays non-null after the erasure but can no longer be opened normally. A check for a
  // null link alone would miss this case.
  ASSERT_EQ(erased->erase(), Zcad::eOk);
  erased->close();
  struct Case {
    const char* what;
    ZcDbObjectId own, theirs;
  } cases[] = {{"own link null", ZcDbObjectId::kNull, a},
               {"own alignment erased", gone, a},
               {"source's link null", a, ZcDbObjectId::kNull},
               {"source's alignment erased", a, gone}};
  for (const Case& c : cases) {
    auto* source = new KxDbProfile();
    source->setAlignmentId(c.theirs);
    source->pviAppend(0, 100);
    source->pviAppend(300, 106);
    const ZcDbObjectId sourceId = SvAdd(db, source);
    KxDbProfile carried;
    carried.setAlignmentId(c.own);
    carried.setProfileType(KxPf::kProfileSuperimposed);
    carried.setProfileSourceId(sourceId);
    carried.setSuperimposedSampleType(KxPf::kSampleByStep);
    carried.setSuperimposedStationStep(25.0);
    // The three PVIs lie off the step of 25 and have elevations unlike the source's. If the
    // recalculation cleared or replaced them before noticing the missing alignment, the checks
    // below would show it.
    carried.pviAppend(10, 1);
    carried.pviAppend(20, 2);
    carried.pviAppend(30, 3);
    EXPECT_EQ(carried.calculateSuperimposed(nullptr), 0) << c.what;
    ASSERT_EQ(carried.pviCount(), 3) << c.what;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(carried.pviAt(i)->station(), 10.0 * (i + 1)) << c.what;
      EXPECT_EQ(carried.pviAt(i)->elevation(), i + 1.0) << c.what;
    }
  }
}

TEST_F(ProfileServices, PVIsMoveWithTheirPlanPoints) {
  ZcDbDatabase* db = Drawing();
  const ZcDbObjectId a = SvAlignment(db, ZcGePoint3d(0, 0, 0), ZcGePoint3d(300, 0, 0));
  const ZcDbObjectId b = SvAlignment(db, ZcGePoint3d(20, 10, 0), ZcGePoint3d(320, 10, 0));
  KxDbProfile p;
  p.setAlignmentId(a);
  for (double x : {50.0, 150.0, 250.0}) p.pviAppend(x, x / 10.0);
  // The order matters: the plan points are recorded on the old alignment, then the link is
  // changed, then the stations are found again from the points. If the points were recorded after
  // the change, they would lie on the new alignment and the stations would not move.
  ASSERT_EQ(p.updateCoordinatePlan(), 1);
  EXPECT_EQ(p.pviAt(1)->coordinatePlan(), ZcGePoint2d(150, 0));
  p.setAlignmentId(b);
  ASSERT_EQ(p.updateStationByCoordinate(), 1);
  // The plan point (50, 0) lies 30 beyond the start of b at x = 20, so station 50 becomes 30, and
  // 250 becomes 230 in the same way. The elevations are kept.
  EXPECT_NEAR(p.pviAt(0)->station(), 30.0, 1e-9);
  EXPECT_NEAR(p.pviAt(2)->station(), 230.0, 1e-9);
  EXPECT_EQ(p.pviAt(2)->elevation(), 25.0);

  // A PVI beyond the alignment: nothing changes.
  p.setAlignmentId(a);
  p.pviAppend(400.0, 1.0);
  EXPECT_EQ(p.updateCoordinatePlan(), 0);
  // The first PVI now has station 30, so a partial update would have moved its point to (30, 0).
  // The unchanged (50, 0) shows that one PVI without a place on the alignment holds back the
  // update of the others as well.
  EXPECT_EQ(p.pviAt(0)->coordinatePlan(), ZcGePoint2d(50, 0));
  // Without an alignment: 0, no stop.
  p.setAlignmentId(ZcDbObjectId::kNull);
  EXPECT_EQ(p.updateCoordinatePlan(), 0);
  EXPECT_EQ(p.updateStationByCoordinate(), 0);
  p.updateParamAtStation();
  p.updateStationAtParam();
}

TEST_F(ProfileServices, LineInAViewAsPolylinesOutlineAndDrawing) {
  ZcDbDatabase* db = Drawing();
  auto* view = new KxDbProfileView();
  view->setPosition(ZcGePoint3d(1000, 500, 0));
  // The window of the view is shorter than the profile at both ends, 20 to 280 against 0 to 300,
  // so the line has to be cut twice.
  view->setStationElevation(20, 95, 280, 110);
  ZcDbObjectId viewId;
  ASSERT_EQ(db->addZcDbObject(viewId, view), Zcad::eOk);
  view->close();
  auto* p = new KxDbProfile();
  p->pviAppend(0, 100);
  p->pviAppend(150, 106);
  p->pviAppend(300, 100);
  ASSERT_EQ(p->pviAt(1)->setCurve(1, 0, 80.0, 0, 0), 1);
  const ZcDbObjectId profileId = SvAdd(db, p);
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->profileAppend(profileId);
  view->close();

  ASSERT_EQ(zcdbOpenObject(p, profileId, ZcDb::kForWrite), Zcad::eOk);
  // The conversion features ask through the entity base.
  const KxDbEntity* asEntity = p;
  ZcDbVoidPtrArray models;
  EXPECT_FALSE(asEntity->model2d(models));  // no style yet
  EXPECT_TRUE(models.isEmpty());
  p->setStyleId(kxpfStyleManager()->styleStandard(KxPf::kStyleProfileObject, db));
  ASSERT_TRUE(asEntity->model3d(models));
  ASSERT_EQ(models.length(), 1);
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  auto* polyline = static_cast<ZcDbPolyline*>(models[0]);
  // Three PVIs alone would give a handful of vertices; the larger number shows that the curve is
  // broken up into short chords.
  ASSERT_GT(polyline->numVerts(), 10u);
  for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
    ZcGePoint2d v;
    polyline->getPointAt(i, v);
    const ZcGePoint2d se = view->transToStEl(ZcGePoint3d(v.x, v.y, 0), 0);
    EXPECT_GE(se.x, 20.0 - 1e-9);  // only the part inside the view
    EXPECT_LE(se.x, 280.0 + 1e-9);
    EXPECT_NEAR(se.y, p->elevationAt(se.x), 1e-6);
  }
  // The entities in the list are not part of the drawing and belong to the caller.
  delete polyline;

  // The clip outline runs down to the view's start elevation at both ends.
  KxDbProfileStyle* style = p->style();
  ASSERT_NE(style, nullptr);
  ZcGePolyline2d outline;
  ASSERT_EQ(p->getBoundaryForClip(outline, view, style), 1);
  const ZcGePoint2d first = view->transToStEl(ZcGePoint3d(outline.fitPointAt(0).x, outline.fitPointAt(0).y, 0), 0);
  const int last = outline.numFitPoints() - 1;
  const ZcGePoint2d end = view->transToStEl(ZcGePoint3d(outline.fitPointAt(last).x, outline.fitPointAt(last).y, 0), 0);
  EXPECT_NEAR(first.y, 95.0, 1e-9);
  EXPECT_NEAR(end.y, 95.0, 1e-9);
  EXPECT_NEAR(first.x, 20.0, 1e-6);
  EXPECT_NEAR(end.x, 280.0, 1e-6);

  // Drawn into the view: every stroke stays inside it.
  kxp::RecordingDraw rec;
  // The PVIs draw their own parts of the line, so the loop over them gives the whole picture. The
  // style and the view are handed in open and are closed after the last use.
  for (int i = 0; i < p->pviCount(); ++i) p->pviAt(i)->worldDraw(&rec, view, style);
  const ZcGeBoundBlock2d box = view->acadBound();
  EXPECT_GT(rec.count(kxp::GiCall::Polyline), 2);
  for (const kxp::RecordedCall* call : rec.callsOf(kxp::GiCall::Polyline))
    for (const ZcGePoint3d& q : call->points) EXPECT_TRUE(box.contains(ZcGePoint2d(q.x, q.y)));
  style->close();
  view->close();

  // Extents: its views' frames; refused for a derived profile.
  ZcDbExtents extents;
  EXPECT_EQ(p->getGeomExtents(extents), Zcad::eOk);
  // Only the type is changed, not the geometry or the views, so the refusal comes from the profile
  // being an offset one.
  p->setProfileType(KxPf::kProfileOffset);
  EXPECT_EQ(p->getGeomExtents(extents), Zcad::eNotImplementedYet);

  // A line shown in two views: one polyline in each, the second in the
  // second view's place.
  auto* second = new KxDbProfileView();
  second->setPosition(ZcGePoint3d(1000, 900, 0));
  second->setStationElevation(0, 90, 300, 120);
  ZcDbObjectId secondId;
  ASSERT_EQ(db->addZcDbObject(secondId, second), Zcad::eOk);
  second->close();
  p->viewAppend(secondId);
  ZcDbVoidPtrArray two;
  ASSERT_TRUE(p->model2d(two));
  ASSERT_EQ(two.length(), 2);
  ZcGePoint2d firstVertex;
  static_cast<ZcDbPolyline*>(two[1])->getPointAt(0, firstVertex);
  // The first view is placed at y = 500 and this one at 900. The polylines follow the order of the
  // views, so the second must begin at 900 or above.
  EXPECT_GE(firstVertex.y, 900.0);
  // The list holds untyped pointers; deleting through void* would not run a destructor, hence the
  // cast.
  for (void* e : two) delete static_cast<ZcDbPolyline*>(e);
  p->close();
}

// A style node that cannot be opened while the settings read a standard
// style stops the host, naming the style manager.
TEST_F(ProfileServices, SettingsStopTheHostOnAStyleNodeThatDoesNotOpen) {
  ZcDbDatabase* db = Drawing();
  const ZcDbObjectId node = kxpfStyleManager()->styleRoot(KxPf::kStyleViewObject, db);
  ASSERT_FALSE(node.isNull());
  ZcDbObject* object = nullptr;
  ASSERT_EQ(zcdbOpenObject(object, node, ZcDb::kForWrite), Zcad::eOk);
  // Erasing leaves the id in place but makes the node impossible to open normally, which is the
  // condition the settings must run into.
  ASSERT_EQ(object->erase(), Zcad::eOk);
  object->close();
  for (const bool create : {true, false}) {
    // The settings are new in each round, and a fresh object has layout 0, so the upgrade goes
    // through its first step, the one that needs the erased node.
    KxDbSettingsProfile s(db);
    const std::optional<CString> message = kxp::testing::CaptureAbort([&] {
      if (create) s.createDefault(db);
      else s.upgradeDefault(db);  // layout 0 takes the fault styles of that node
    });
    ASSERT_TRUE(message.has_value()) << create;
    EXPECT_EQ(message->Find(L"!KxPfStyleManager@654: "), 0) << create;
  }
}

// The alignment module may hand over no profile (a null pointer): no data,
// and nothing written through null out-parameters (either would crash the
// host).
TEST_F(ProfileServices, ProfileQueriesWithoutAProfileAnswerNoData) {
  auto p = SvProfile(1);
  ZcDbObject* const none = nullptr;
  // The preset 7.0 is no expected result, so it shows whether a call wrote to an argument or left
  // it alone.
  double e = 7.0, g = 7.0, l = 7.0, r = 7.0;
  EXPECT_EQ(alignmentGetProfileDataAtStation(none, 50.0, &e, &g), 0);
  EXPECT_EQ(e, 7.0);
  // Without a profile this query answers as it does for a station outside one: 1, with the values
  // set to kNoValue. The data query above answers 0 and leaves its arguments as they were.
  EXPECT_EQ(alignmentGetProfileSegmentAtStation(none, 50.0, &l, &g, &r), 1);
  EXPECT_EQ(l, KxSt::kNoValue);
  EXPECT_EQ(r, KxSt::kNoValue);
  ZcArray<double> stations;
  stations.append(1.0);
  EXPECT_EQ(alignmentGetProfileDataVGP(none, stations), 0);
  EXPECT_TRUE(stations.isEmpty());
  stations.append(1.0);
  EXPECT_EQ(alignmentGetProfileDataExtremum(none, stations), 0);
  EXPECT_TRUE(stations.isEmpty());
  ZcArray<double> lists[16], starts;
  lists[0].append(1.0);
  // Having no profile is answered like having no PVIs: 1 with emptied lists. The end list is
  // passed as null here, so each of the two optional lists can be left out on its own.
  EXPECT_EQ(alignmentGetProfileDataPVI(none, lists[0], lists[1], lists[2], lists[3], lists[4], lists[5], lists[6],
                                       lists[7], lists[8], lists[9], lists[10], lists[11], lists[12], lists[13],
                                       lists[14], lists[15], &starts, nullptr),
            1);
  EXPECT_TRUE(lists[0].isEmpty());
  EXPECT_TRUE(starts.isEmpty());
  ZcArray<int> codes;
  ZcArray<CString> texts, curveTexts, gradeTexts;
  ZcArray<ZcGePoint2d> curves, grades;
  EXPECT_EQ(alignmentGetProfileErrorData(none, nullptr, codes, stations, texts, curves, curveTexts, grades,
                                         gradeTexts),
            0);
  // A profile with null out-parameters: nothing is written.
  EXPECT_EQ(alignmentGetProfileDataAtStation(p.get(), 300.0, nullptr, nullptr), 0);
  // The answer stays 1 although there is nowhere to store the values, whereas the data query above
  // answers 0 in the same situation.
  EXPECT_EQ(alignmentGetProfileSegmentAtStation(p.get(), 50.0, nullptr, nullptr, nullptr), 1);
}

}  // namespace

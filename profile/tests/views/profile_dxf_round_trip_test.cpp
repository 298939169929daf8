// The module's editable objects in a view (grade line, the three curve kinds,
// both view label kinds, the editable vertical-geometry band) saved to DXF
// and read back keep their data and their links to the view and profile.
#include "KxDbProfile.h"
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxDbProfileEntityTangent.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewBandEditVG.h"
#include "KxDbProfileViewLabel.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Holds the source drawing and the DXF path. A test fills `db`, writes it to `path`, reads that
// file into a second database and finds each object again by handle, because handles are stored in
// the file while object ids differ between databases.
class ProfileDxfTest : public pfkit::ModuleTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(pfkit::ModuleTest::SetUp());
    // Reading DXF creates an object from its class name, so the band's class has to be registered
    // before `dxfIn` meets it.
    KxDbProfileViewBandEditVG::rxInit();
    // The process id keeps test processes running side by side from overwriting each other's file.
    // Tests within one process share the name, so each must write before it reads.
    path = (std::filesystem::temp_directory_path() / ("kx-profile-" + std::to_string(::getpid()) + ".dxf")).wstring();
  }
  void TearDown() override {
    // A missing file is no error for `remove`, so this also works when a test stops before
    // `dxfOut`.
    std::filesystem::remove(path);
    pfkit::ModuleTest::TearDown();
  }
  // The object of the handle in the read drawing, open for read.
  template <class T>
  T* reread(ZcDbDatabase& back, const ZcDbHandle& handle) {
    ZcDbObjectId id;
    EXPECT_EQ(back.getZcDbObjectId(id, false, handle), Zcad::eOk);
    // `ASSERT_*` cannot be used in a function that returns a value, so failures are only recorded
    // here. The caller must check for null before using the pointer, and must close the object.
    T* object = nullptr;
    EXPECT_EQ(zcdbOpenObject(object, id, ZcDb::kForRead), Zcad::eOk);
    return object;
  }

  // `true` builds a default drawing, which supplies the model space the objects are appended to.
  ZcDbDatabase db{true};
  std::wstring path;
};

// `EXPECT_DOUBLE_EQ` allows only 4 units in the last place, so coordinates must be written to the
// DXF with practically full double precision.
void ExpectSame(const ZcGePoint2d& a, const ZcGePoint2d& b) {
  EXPECT_DOUBLE_EQ(a.x, b.x);
  EXPECT_DOUBLE_EQ(a.y, b.y);
}

// The view and the profile go into the drawing first, because the other objects store their ids as
// links.
TEST_F(ProfileDxfTest, EditableObjectsKeepTheirData) {
  auto* view = new KxDbProfileView();
  view->setStationElevation(100, 40, 600, 70);
  const ZcDbHandle viewHandle = kxp::testing::AppendToModelSpace(&db, view).handle();
  auto* profile = new KxDbProfile();
  profile->pviAppend(100, 50);
  profile->pviAppend(300, 55);
  profile->pviAppend(500, 52);
  const ZcDbHandle profileHandle = kxp::testing::AppendToModelSpace(&db, profile).handle();
  ZcDbObjectId viewId, profileId;
  ASSERT_EQ(db.getZcDbObjectId(viewId, false, viewHandle), Zcad::eOk);
  ASSERT_EQ(db.getZcDbObjectId(profileId, false, profileHandle), Zcad::eOk);

  auto* grade = new KxDbProfileEntityTangent(ZcGePoint2d(120.25, 51.5), ZcGePoint2d(210.75, 53.125));
  grade->setBlockType(KxDbProfileEntityTangent::kBlockEnd);
  grade->setBlockGradeType(KxDbProfileEntityTangent::kBlockLength);
  grade->setArrowVisible(0);
  // Taken as centre, radius and angles in radians, the arc passes over its top, since pi/2 = 1.571
  // lies between 1.4 and 1.7. The top is at station 300, elevation -545 + 600 = 55, which is the
  // profile's middle point.
  auto* circular = new KxDbProfileEntityCurveCircular(ZcGePoint2d(300, -545), 600, 1.4, 1.7, 1);
  circular->setBlockByType(KxDbProfileEntityCurveCircular::kBlockStartPoint, 1);
  // The grade falls from 0.025 to -0.015 over 80, so the crest lies 80 * 0.025 / 0.04 = 50 after
  // the start, at station 300.
  auto* parabolic = new KxDbProfileEntityCurveParabolic(ZcGePoint2d(250, 54), 0.025, -0.015, 80);
  parabolic->setBlockByType(KxDbProfileEntityCurveParabolic::kBlockRadius, 1);
  parabolic->setSegmentCount(37);
  // Three different grades and two unequal lengths make a swapped or dropped field show up after
  // reading.
  auto* asymmetric = new KxDbProfileEntityCurveAsymmetric(ZcGePoint2d(400, 52), 0.01, 0.004, -0.03, 35, 65);
  KxDbProfileEntity* kinds[] = {grade, circular, parabolic, asymmetric};
  for (KxDbProfileEntity* e : kinds) e->setOwnerView(viewId);
  // Expected values, taken before the objects go to the drawing.
  const ZcGePoint2d circularCenter = circular->centerStationElevation();
  // The curve was given by angles, so its end points are computed values; the test compares them
  // with the object's own answers instead of literals.
  const ZcGePoint2d circularStart = circular->startStationElevation(), circularEnd = circular->endStationElevation();
  const ZcDbHandle gradeHandle = kxp::testing::AppendToModelSpace(&db, grade).handle();
  const ZcDbHandle circularHandle = kxp::testing::AppendToModelSpace(&db, circular).handle();
  const ZcDbHandle parabolicHandle = kxp::testing::AppendToModelSpace(&db, parabolic).handle();
  const ZcDbHandle asymmetricHandle = kxp::testing::AppendToModelSpace(&db, asymmetric).handle();

  // This label sets only the first profile link and the two-point label below only the second, so
  // each link is tested on its own.
  auto* point = new KxDbProfileViewLabel(ZcDbObjectId(), ZcDbObjectId(), ZcGePoint2d(150, 51), viewId);
  point->setName(CString(L"Точка"));
  point->setDescription(CString(L"описание"));
  point->setProfile1(profileId);
  const ZcDbHandle pointHandle = kxp::testing::AppendToModelSpace(&db, point).handle();
  auto* twoPoint = new KxDbProfileViewLabel(ZcDbObjectId(), ZcGePoint2d(100, 10), ZcGePoint2d(150, 12.5), viewId);
  twoPoint->setProfile2(profileId);
  const ZcDbHandle twoPointHandle = kxp::testing::AppendToModelSpace(&db, twoPoint).handle();
  auto* band = new KxDbProfileViewBandEditVG();
  band->setData(viewId, profileId);
  const ZcDbHandle bandHandle = kxp::testing::AppendToModelSpace(&db, band).handle();

  ASSERT_EQ(db.dxfOut(path.c_str()), Zcad::eOk);
  // `false` leaves the database without default contents, as `dxfIn` requires; the drawing comes
  // entirely from the file.
  ZcDbDatabase back(false, true);
  ASSERT_EQ(back.dxfIn(path.c_str()), Zcad::eOk);

  // Links are compared by handle: `viewId` belongs to `db` and would not equal the id of the same
  // view in `back`.
  const auto expectView = [&](const ZcDbObjectId& id) { EXPECT_EQ(id.handle(), viewHandle); };
  {
    auto* g = reread<KxDbProfileEntityTangent>(back, gradeHandle);
    ASSERT_NE(g, nullptr);
    ExpectSame(g->startStationElevation(), ZcGePoint2d(120.25, 51.5));
    ExpectSame(g->endStationElevation(), ZcGePoint2d(210.75, 53.125));
    EXPECT_EQ(g->blockType(), KxDbProfileEntityTangent::kBlockEnd);
    EXPECT_EQ(g->blockGradeType(), KxDbProfileEntityTangent::kBlockLength);
    EXPECT_EQ(g->isArrowVisible(), 0);
    expectView(g->ownerView());
    g->close();
  }
  {
    auto* c = reread<KxDbProfileEntityCurveCircular>(back, circularHandle);
    ASSERT_NE(c, nullptr);
    ExpectSame(c->centerStationElevation(), circularCenter);
    ExpectSame(c->startStationElevation(), circularStart);
    ExpectSame(c->endStationElevation(), circularEnd);
    EXPECT_EQ(c->isClockWise(), 1);
    // The test never sets this count on the circular curve, so 10 is what the constructor leaves;
    // changing that default breaks this line.
    EXPECT_EQ(c->segmentCount(), 10);
    EXPECT_EQ(c->blockByType(KxDbProfileEntityCurveCircular::kBlockStartPoint), 1);
    // Only the start-point block was switched on, so a 1 here would mean the flags got mixed up in
    // the file.
    EXPECT_EQ(c->blockByType(KxDbProfileEntityCurveCircular::kBlockEndPoint), 0);
    expectView(c->ownerView());
    c->close();
  }
  {
    auto* p = reread<KxDbProfileEntityCurveParabolic>(back, parabolicHandle);
    ASSERT_NE(p, nullptr);
    ExpectSame(p->startStationElevation(), ZcGePoint2d(250, 54));
    EXPECT_DOUBLE_EQ(p->startGrade(), 0.025);
    EXPECT_DOUBLE_EQ(p->endGrade(), -0.015);
    EXPECT_DOUBLE_EQ(p->lengthProj(), 80);
    EXPECT_EQ(p->segmentCount(), 37);
    EXPECT_EQ(p->blockByType(KxDbProfileEntityCurveParabolic::kBlockRadius), 1);
    EXPECT_EQ(p->blockByType(KxDbProfileEntityCurveParabolic::kBlockLengthProj), 0);
    expectView(p->ownerView());
    p->close();
  }
  {
    auto* a = reread<KxDbProfileEntityCurveAsymmetric>(back, asymmetricHandle);
    ASSERT_NE(a, nullptr);
    ExpectSame(a->startStationElevation(), ZcGePoint2d(400, 52));
    EXPECT_DOUBLE_EQ(a->startGrade(), 0.01);
    // The middle grade is read as the incoming grade of the second parabola, where the two parts
    // meet.
    EXPECT_DOUBLE_EQ(a->parabola2().gradeIn(), 0.004);
    EXPECT_DOUBLE_EQ(a->endGrade(), -0.03);
    EXPECT_DOUBLE_EQ(a->lengthProj1(), 35);
    EXPECT_DOUBLE_EQ(a->lengthProj2(), 65);
    expectView(a->ownerView());
    a->close();
  }
  {
    auto* l = reread<KxDbProfileViewLabel>(back, pointHandle);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->type(), KxDbProfileViewLabel::kStationElevation);
    EXPECT_EQ(l->name(), CString(L"Точка"));
    EXPECT_EQ(l->description(), CString(L"описание"));
    EXPECT_DOUBLE_EQ(l->placement().station(), 150);
    EXPECT_DOUBLE_EQ(l->placement().elevation(), 51);
    EXPECT_EQ(l->profile1().handle(), profileHandle);
    // A link that was never set must come back null, not pointing at the profile of the other
    // slot.
    EXPECT_TRUE(l->profile2().isNull());
    expectView(l->labeledObject());
    l->close();
  }
  {
    auto* l = reread<KxDbProfileViewLabel>(back, twoPointHandle);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->type(), KxDbProfileViewLabel::kTwoPoint);
    ExpectSame(l->placement().startPoint(), ZcGePoint2d(100, 10));
    ExpectSame(l->placement().endPoint(), ZcGePoint2d(150, 12.5));
    EXPECT_EQ(l->profile2().handle(), profileHandle);
    l->close();
  }
  {
    auto* b = reread<KxDbProfileViewBandEditVG>(back, bandHandle);
    ASSERT_NE(b, nullptr);
    // The ids as the band files them: UInt32 version, view, profile.
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, b->database());
    ASSERT_EQ(b->dwgOutFields(&out), Zcad::eOk);
    kxp::MemoryDwgFiler in(out.data(), out.size(), ZcDb::kCopyFiler, b->database());
    KxDbProfileViewBandEditVG scratch;
    // The qualified call skips the band's own override and reads just the base class part, leaving
    // the filer at the first field the band itself wrote.
    ASSERT_EQ(scratch.KxDbStyleEntity::dwgInFields(&in), Zcad::eOk);
    std::uint32_t version = 0;
    // The version is read only to move past it. These reads must follow the order and types in
    // which the band writes its fields, or the ids below come out wrong.
    in.readUInt32(&version);
    ZcDbHardPointerId view, profile;
    in.readHardPointerId(&view);
    in.readHardPointerId(&profile);
    expectView(view);
    EXPECT_EQ(profile.handle(), profileHandle);
    b->close();
  }
}

}  // namespace

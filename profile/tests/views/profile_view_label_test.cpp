// The profile view label: the two-point values against the segment's own
// geometry, swap, no values outside a clipping view, the locked layer, erase
// out of the view's label set, and the record.
#include "KxDbProfile.h"
#include "KxDbProfileEntityTangent.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewLabel.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <appearance/KxDbLabelStyle.h>
#include <mfc/Variant.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using PlBytes = std::vector<std::uint8_t>;
using PlLabel = KxDbProfileViewLabel;

// Each test gets a new database holding one view of stations 0..500 and elevations 0..50. The view
// is kept closed and known by viewId, because value() and the labels open it themselves.
class ViewLabelTest : public pfkit::ModuleTest {
protected:
  void SetUp() override {
    // The base set-up has to come first, and a fatal failure in it stops here before any object is
    // made.
    ASSERT_NO_FATAL_FAILURE(pfkit::ModuleTest::SetUp());
    auto* view = new KxDbProfileView();
    view->setStationElevation(0, 0, 500, 50);
    viewId = kxp::testing::AppendToModelSpace(&db, view, false);
    view->close();
  }
  // The value the label gives its style while it draws into the view; NaN
  // for no value.
  double value(PlLabel& label, const wchar_t* name) {
    KxDbProfileView* view = nullptr;
    EXPECT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
    // The value function is static and is given no label, so it answers for the label whose
    // drawing has begun. Each begin needs its end, or a later call would answer for the wrong
    // label.
    label.initLabelDraw(nullptr, view);
    COleVariant v;
    const int given = PlLabel::layout_FeatureGetValue(CString(name), v, nullptr);
    label.endLabelDraw(nullptr, view);
    view->close();
    // The variant is read only when a value was given; otherwise it holds no double.
    return given != 0 ? V_R8(&v) : std::nan("");
  }
  ZcDbDatabase db{true};
  ZcDbObjectId viewId;
};

TEST_F(ViewLabelTest, TwoPointValuesAndSwap) {
  // The numbers below follow from a run of 50 and a rise of 2.5: grade 2.5 / 50 = 0.05.
  PlLabel label(ZcDbObjectId(), ZcGePoint2d(100, 10), ZcGePoint2d(150, 12.5), viewId);
  EXPECT_EQ(label.type(), 82);
  EXPECT_DOUBLE_EQ(value(label, L"Уклон между Точкой 1 и Точкой 2"), 0.05);
  EXPECT_DOUBLE_EQ(value(label, L"Длина горизонтальной проекции"), 50);
  EXPECT_NEAR(value(label, L"Длина уклона"), std::hypot(50.0, 2.5), 1e-12);
  // The same length as a number worked out by hand, sqrt(2506.25) = 50.06246, so the check does
  // not rest on hypot alone.
  EXPECT_NEAR(value(label, L"Длина уклона"), 50.0625, 5e-5);
  EXPECT_DOUBLE_EQ(value(label, L"Разность отметок Точка 1 - Точка 2"), -2.5);
  EXPECT_DOUBLE_EQ(value(label, L"Разность отметок Точка 2 - Точка 1"), 2.5);
  label.swap();
  // Swapping turns the sign of both run and rise, -2.5 / -50, so the grade stays while the two
  // differences change places.
  EXPECT_DOUBLE_EQ(value(label, L"Уклон между Точкой 1 и Точкой 2"), 0.05);
  EXPECT_DOUBLE_EQ(value(label, L"Разность отметок Точка 1 - Точка 2"), 2.5);
  EXPECT_DOUBLE_EQ(value(label, L"Разность отметок Точка 2 - Точка 1"), -2.5);
  // A name the label does not know gives no value rather than zero.
  EXPECT_TRUE(std::isnan(value(label, L"Нет такого")));
  // Its places in the view's drawing: the ends and the point halfway.
  {
    KxDbProfileView* view = nullptr;
    ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
    // The label has been swapped, so its start is now (150, 12.5).
    const ZcGePoint3d a = view->transToAcad(150, 12.5, 1), b = view->transToAcad(100, 10, 1);
    const ZcGePoint2d s = label.placement().startLocationFromPlacement(view);
    const ZcGePoint2d m = label.placement().locationFromPlacement(view);
    EXPECT_NEAR(s.x, a.x, 1e-9);
    EXPECT_NEAR(s.y, a.y, 1e-9);
    EXPECT_NEAR(m.x, (a.x + b.x) / 2, 1e-9);
    EXPECT_NEAR(m.y, (a.y + b.y) / 2, 1e-9);
    view->close();
  }

  // The grade is given without a no-value test: a vertical segment rising
  // 2.5 gives the quotient as it falls, +infinity.
  PlLabel vertical(ZcDbObjectId(), ZcGePoint2d(100, 10), ZcGePoint2d(100, 12.5), viewId);
  // 2.5 / 0 in floating point; the sign follows the rise. The slope length has no division and
  // stays finite.
  const double steep = value(vertical, L"Уклон между Точкой 1 и Точкой 2");
  EXPECT_TRUE(std::isinf(steep) && steep > 0) << steep;
  EXPECT_DOUBLE_EQ(value(vertical, L"Длина уклона"), 2.5);

  // Outside a view that clips its labels: no values; with clipping off, values.
  PlLabel outside(ZcDbObjectId(), ZcDbObjectId(), ZcGePoint2d(900, 10), viewId);
  // This constructor, with two leading ids and one point, makes the other type, 81; a label with
  // two points is 82.
  EXPECT_EQ(outside.type(), 81);
  EXPECT_TRUE(std::isnan(value(outside, L"Отметка точки вставки")));
  // Opened for write just long enough to change the flag, since value() opens the view for read.
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->setClipLabels(0);
  view->close();
  // The same label at station 900, beyond the view's end at 500, now answers with its own
  // elevation.
  EXPECT_DOUBLE_EQ(value(outside, L"Отметка точки вставки"), 10);
  // Profile 2 unset: no difference.
  EXPECT_TRUE(std::isnan(value(outside, L"Разность отметок Профиль 1 - Профиль 2")));
}

// Station-elevation values of two profiles: profile 1 rises from (0, 10) to
// (200, 20), profile 2 lies level at 12 from 0 to 100 only.
TEST_F(ViewLabelTest, StationElevationProfileValues) {
  ZcDbObjectId ids[2];
  // Indexed by profile, then by point, then station and elevation.
  const double pvis[2][2][2] = {{{0, 10}, {200, 20}}, {{0, 12}, {100, 12}}};
  for (int k = 0; k < 2; ++k) {
    auto* profile = new KxDbProfile();
    for (const auto& pvi : pvis[k]) profile->pviAppend(pvi[0], pvi[1]);
    ASSERT_EQ(db.addZcDbObject(ids[k], profile), Zcad::eOk);
    profile->close();
  }
  PlLabel label(ZcDbObjectId(), ZcDbObjectId(), ZcGePoint2d(50, 30), viewId);
  label.setProfile1(ids[0]);
  // Profile 1 climbs 10 over 200, so at station 50 it stands at 10 + 50 * 0.05 = 12.5, whatever
  // the label's own elevation of 30.
  EXPECT_DOUBLE_EQ(value(label, L"Отметка Профиля 1"), 12.5);
  EXPECT_TRUE(std::isnan(value(label, L"Отметка Профиля 2")));  // unset
  // A difference needs both profiles; one missing leaves it without a value instead of counting as
  // zero.
  EXPECT_TRUE(std::isnan(value(label, L"Разность отметок Профиль 1 - Профиль 2")));
  label.setProfile2(ids[1]);
  EXPECT_DOUBLE_EQ(value(label, L"Отметка Профиля 2"), 12.0);
  // 12.5 - 12 at station 50; the reverse difference is the same with its sign turned.
  EXPECT_NEAR(value(label, L"Разность отметок Профиль 1 - Профиль 2"), 0.5, 1e-9);
  EXPECT_NEAR(value(label, L"Разность отметок Профиль 2 - Профиль 1"), -0.5, 1e-9);
  // Beyond profile 2: its elevation and both differences have no value.
  PlLabel beyond(ZcDbObjectId(), ZcDbObjectId(), ZcGePoint2d(150, 30), viewId);
  beyond.setProfile1(ids[0]);
  beyond.setProfile2(ids[1]);
  // 10 + 150 * 0.05 = 17.5. Profile 2 ends at station 100, and its level line is not carried on to
  // 150.
  EXPECT_DOUBLE_EQ(value(beyond, L"Отметка Профиля 1"), 17.5);
  for (const wchar_t* name : {L"Отметка Профиля 2", L"Разность отметок Профиль 1 - Профиль 2",
                              L"Разность отметок Профиль 2 - Профиль 1"})
    EXPECT_TRUE(std::isnan(value(beyond, name))) << CString(name).GetString();
}

// The label's erase reaches into the view's label set, and the lock that matters is on the layer
// of the view, not of the label. One label of each type is used.
TEST_F(ViewLabelTest, EraseLeavesTheSetUnlessTheLayerIsLocked) {
  auto* la = new PlLabel(ZcDbObjectId(), ZcDbObjectId(), ZcGePoint2d(100, 10), viewId);
  const ZcDbObjectId a = kxp::testing::AppendToModelSpace(&db, la, false);
  la->close();
  auto* lb = new PlLabel(ZcDbObjectId(), ZcGePoint2d(100, 10), ZcGePoint2d(150, 12), viewId);
  const ZcDbObjectId b = kxp::testing::AppendToModelSpace(&db, lb, false);
  lb->close();
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->labelSet().append(a);
  view->labelSet().append(b);
  // Closed before the erase so that the label can open the view and take its id out of the set.
  view->close();

  ZcDbEntity* label = nullptr;
  ASSERT_EQ(zcdbOpenObject(label, a, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(label->erase(), Zcad::eOk);
  label->close();

  // The view's layer locked: the other label refuses with 87 and stays.
  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db.getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* layer = new ZcDbLayerTableRecord();
  layer->setName(L"Окна");
  ZcDbObjectId layerId;
  ASSERT_EQ(table->add(layerId, layer), Zcad::eOk);
  layer->setIsLocked(true);
  layer->close();
  table->close();
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  // Just the view changes layer. Label b stays on its own unlocked layer and can still be opened
  // for write.
  ASSERT_EQ(view->setLayer(layerId), Zcad::eOk);
  view->close();
  ASSERT_EQ(zcdbOpenObject(label, b, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(label->erase(), Zcad::eOnLockedLayer);
  EXPECT_FALSE(label->isErased());
  label->close();

  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  // One label left after two attempts: a was removed by its erase and b kept its place.
  ASSERT_EQ(view->labelSet().count(), 1);
  EXPECT_EQ(view->labelSet().at(0), b);
  view->close();
}

// Erasing a view erases its sub-entities and standalone labels without any
// of them calling back into the view: its lists keep every id.
TEST_F(ViewLabelTest, ErasingTheViewErasesItsChildrenWithoutCallbacks) {
  ZcDbObjectIdArray children;
  for (int i = 0; i < 3; ++i) {
    auto* line = new KxDbProfileEntityTangent(ZcGePoint2d(100.0 * i, 10), ZcGePoint2d(100.0 * i + 50, 12));
    // The child knows its view through this id, so its erase would have a view to call back into.
    line->setOwnerView(viewId);
    children.append(kxp::testing::AppendToModelSpace(&db, line, false));
    line->close();
  }
  ZcDbObjectIdArray labels;
  for (int i = 0; i < 2; ++i) {
    auto* label = new PlLabel(ZcDbObjectId(), ZcDbObjectId(), ZcGePoint2d(100.0 + i, 10), viewId);
    labels.append(kxp::testing::AppendToModelSpace(&db, label, false));
    label->close();
  }
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  for (int i = 0; i < children.length(); ++i) view->entityAppend(children[i]);
  for (int i = 0; i < labels.length(); ++i) view->labelSet().append(labels[i]);
  ASSERT_EQ(view->entityCount(), 3);
  // The view stays open for write throughout, and its lists are read before it is closed.
  ASSERT_EQ(view->erase(true), Zcad::eOk);
  EXPECT_EQ(view->entityCount(), 3);
  EXPECT_EQ(view->labelSet().count(), 2);
  view->close();
  for (const ZcDbObjectIdArray* ids : {&children, &labels}) {
    for (int i = 0; i < ids->length(); ++i) {
      ZcDbEntity* entity = nullptr;
      // Opened with erased objects allowed, as both lists now hold erased ids.
      ASSERT_EQ(zcdbOpenObject(entity, (*ids)[i], ZcDb::kForRead, true), Zcad::eOk);
      EXPECT_TRUE(entity->isErased()) << i;
      entity->close();
    }
  }
}

TEST_F(ViewLabelTest, RecordRoundTripNewerAndDamage) {
  PlLabel label(ZcDbObjectId(), ZcGePoint2d(100, 10), ZcGePoint2d(150, 12.5), viewId);
  label.setName(L"Уклон 1");
  label.setDescription(L"между точками");
  // The view's id serves as a profile id here; for the record it only has to be an id that is not
  // null.
  label.setProfile1(viewId);
  label.setProfile2(viewId);
  const PlBytes good = kxp::testing::filedBytes(label, ZcDb::kCopyFiler, &db);
  PlLabel back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good, ZcDb::kCopyFiler, &db), Zcad::eOk);
  // Filing the read label again and comparing all bytes also covers fields that the checks below
  // do not name.
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), good);
  EXPECT_EQ(back.type(), 82);
  EXPECT_EQ(back.name(), CString(L"Уклон 1"));
  EXPECT_EQ(back.description(), CString(L"между точками"));
  const PlLabel copy(label);
  EXPECT_EQ(kxp::testing::filedBytes(copy, ZcDb::kCopyFiler, &db), good);
  {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
    // The qualified call writes the base class part alone, so the version number can be put in by
    // hand after it: 2, which this class must take as newer than its own.
    ASSERT_EQ(PlLabel().KxDbLabel::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(2);
    PlLabel probe;
    EXPECT_EQ(kxp::testing::readBytesInto(probe, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
    // The type is still 0, so the refused record has not set it.
    EXPECT_EQ(probe.type(), 0);
  }
  // Damaged bytes give an error status, never a crash.
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 200, 5119u, [&](const PlBytes& bytes) {
    // A new label for each damaged record, so nothing read from one can influence the next.
    PlLabel probe;
    return kxp::testing::readBytesInto(probe, bytes, ZcDb::kCopyFiler, &db);
  });
  EXPECT_GT(refused, 0);
  // More trials than the record has bytes; the check above makes sure that some of the damage was
  // noticed.
  EXPECT_GT(ok + refused, static_cast<int>(good.size()));
}

}  // namespace

namespace {

// A label whose view lies on a locked layer refuses its erase (87) and stays
// in its style's list of users: a style that lost it there could be purged
// while the label still draws with it.
TEST_F(ViewLabelTest, RefusedEraseKeepsTheStyleReference) {
  auto* style = new KxDbLabelStyle();
  ZcDbObjectId styleId;
  ASSERT_EQ(db.addZcDbObject(styleId, style), Zcad::eOk);
  style->close();
  auto* label = new PlLabel(styleId, ZcGePoint2d(100, 10), ZcGePoint2d(150, 12), viewId);
  const ZcDbObjectId labelId = kxp::testing::AppendToModelSpace(&db, label, false);
  // Enters the label in the style's list of users and returns the number of entries made, one for
  // its single style.
  ASSERT_EQ(label->appendStyleReferences(), 1);
  label->close();
  KxDbLabelStyle* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, styleId, ZcDb::kForRead), Zcad::eOk);
  // The starting state: without this, an empty list at the end could also mean that the label was
  // never entered.
  ASSERT_EQ(open->referenceEntityCount(), 1);
  open->close();

  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db.getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* layer = new ZcDbLayerTableRecord();
  layer->setName(L"Закрытый");
  ZcDbObjectId layerId;
  ASSERT_EQ(table->add(layerId, layer), Zcad::eOk);
  layer->setIsLocked(true);
  layer->close();
  table->close();
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  // Nothing else about the label changes, so the refusal below comes from the view's layer.
  ASSERT_EQ(view->setLayer(layerId), Zcad::eOk);
  view->close();

  ZcDbEntity* entity = nullptr;
  ASSERT_EQ(zcdbOpenObject(entity, labelId, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(entity->erase(), Zcad::eOnLockedLayer);
  EXPECT_FALSE(entity->isErased());
  entity->close();
  ASSERT_EQ(zcdbOpenObject(open, styleId, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectIdArray users;
  // The list is copied out before the style is closed; its ids stay usable afterwards.
  open->referenceEntityGetArray(users);
  open->close();
  ASSERT_EQ(users.length(), 1);
  // The id is checked as well as the count, so one entry for some other object would not pass.
  EXPECT_EQ(users[0], labelId);
}

}  // namespace

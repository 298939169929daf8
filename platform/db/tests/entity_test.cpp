// The entity base: property defaults and setters, database defaults,
// filing through both filers, the default geometric protocol, extents and
// the listing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <db/BlockTable.h>
#include <db/Database.h>
#include <db/LayerTable.h>
#include <db/IdMapping.h>
#include <db/LinetypeTable.h>
#include <db/MemoryDwgFiler.h>
#include <db/Resbuf.h>
#include <db/ResbufDxfFiler.h>
#include <db/StandardContents.h>
#include <db/UndoController.h>
#include <db/testing/BlockContents.h>
#include <ge/Plane.h>
#include <rx/testing/AbortCapture.h>

#include "EntityTestObjects.h"

namespace {


// Googletest builds a new fixture for each test, so every test starts with its own empty drawing
// plus one extra layer. Current colour, layer or line type set in one test therefore can't reach
// the next.
class EntityTest : public ::testing::Test {
protected:
  // The class registration comes first because the tests create KxTestSegment objects and use its
  // cast(). It is repeated for each test, so rxInit() must tolerate being called again in the same
  // process.
  void SetUp() override {
    KxTestSegment::rxInit();
    road = addLayer(L"Road");
  }

  // Checks with EXPECT because an ASSERT can't be used in a function that returns a value. After
  // add() the database holds the record, so it is closed and not deleted. Both record and table
  // are closed before returning, so a later open of either isn't blocked. A failed add leaves the
  // returned id null.
  ZcDbObjectId addLayer(const wchar_t* name) {
    ZcDbLayerTable* table = nullptr;
    EXPECT_EQ(db.getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* rec = new ZcDbLayerTableRecord();
    rec->setName(name);
    ZcDbObjectId id;
    EXPECT_EQ(table->add(id, rec), Zcad::eOk);
    rec->close();
    table->close();
    return id;
  }

  ZcDbDatabase db;
  ZcDbObjectId road;
};

// Follows the properties through three states: as constructed, with null layer and line type ids;
// after an explicit setDatabaseDefaults() on an entity outside any drawing; and after an append,
// which fills in current values by itself.
TEST_F(EntityTest, NewEntityDefaultsAndDatabaseDefaults) {
  KxTestSegment seg;
  EXPECT_TRUE(seg.layerId().isNull());
  EXPECT_EQ(seg.layer(), nullptr);
  EXPECT_TRUE(seg.linetypeId().isNull());
  EXPECT_TRUE(seg.color().isByLayer());
  EXPECT_EQ(seg.colorIndex(), 256);
  EXPECT_DOUBLE_EQ(seg.linetypeScale(), 1.0);
  EXPECT_EQ(seg.lineWeight(), ZcDb::kLnWtByLayer);
  EXPECT_EQ(seg.visibility(), ZcDb::kVisible);
  // plotStyleName(), layer() and linetype() hand back a string that the caller must release with
  // zcutDelString().
  wchar_t* ps = seg.plotStyleName();
  EXPECT_STREQ(ps, L"ByLayer");
  zcutDelString(ps);

  // Each current value differs from what the constructor gives, such as colour 1 against 256 and
  // scale 2.5 against 1.0, so a property that setDatabaseDefaults() skipped would show up below.
  ZcCmColor red;
  red.setColorIndex(1);
  ASSERT_EQ(db.setCecolor(red), Zcad::eOk);
  ASSERT_EQ(db.setClayer(road), Zcad::eOk);
  ASSERT_EQ(db.setCeltype(kxp::ContinuousLinetypeId(&db)), Zcad::eOk);
  ASSERT_EQ(db.setCelweight(ZcDb::kLnWt035), Zcad::eOk);
  ASSERT_EQ(db.setCeltscale(2.5), Zcad::eOk);
  seg.setDatabaseDefaults(&db);
  EXPECT_EQ(seg.layerId(), road);
  wchar_t* name = seg.layer();
  EXPECT_STREQ(name, L"Road");
  zcutDelString(name);
  EXPECT_EQ(seg.colorIndex(), 1);
  EXPECT_EQ(seg.linetypeId(), kxp::ContinuousLinetypeId(&db));
  name = seg.linetype();
  EXPECT_STREQ(name, L"Continuous");
  zcutDelString(name);
  EXPECT_EQ(seg.lineWeight(), ZcDb::kLnWt035);
  EXPECT_DOUBLE_EQ(seg.linetypeScale(), 2.5);

  // An entity appended without properties takes the current ones; one whose
  // colour was set keeps it and only gets the layer and line type.
  const ZcDbObjectId fresh = kxp::testing::AppendToModelSpace(&db, new KxTestSegment());
  // The colour is set before the append, since that is when current values are filled in. The two
  // entities then differ: the fresh one reads colour 1 and weight kLnWt035, this one colour 5 and
  // still kLnWtByLayer, although the current weight is the same for both.
  auto* blue = new KxTestSegment();
  blue->setColorIndex(5);
  const ZcDbObjectId keeps = kxp::testing::AppendToModelSpace(&db, blue);
  ZcDbEntity* ent = nullptr;
  ASSERT_EQ(zcdbOpenObject(ent, fresh, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(ent->colorIndex(), 1);
  EXPECT_EQ(ent->lineWeight(), ZcDb::kLnWt035);
  ent->close();
  ASSERT_EQ(zcdbOpenObject(ent, keeps, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(ent->colorIndex(), 5);
  EXPECT_EQ(ent->layerId(), road);
  EXPECT_EQ(ent->lineWeight(), ZcDb::kLnWtByLayer);
  ent->close();
}

// Runs good and bad values through each setter on one entity held open for write. A refused value
// returns a status that names the reason and leaves the property as it was, so the checks can
// follow one another without a reset.
TEST_F(EntityTest, SettersCheckTheirValues) {
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(&db, new KxTestSegment());
  ZcDbEntity* ent = nullptr;
  ASSERT_EQ(zcdbOpenObject(ent, id, ZcDb::kForWrite), Zcad::eOk);
  const ZcDbObjectId zero = kxp::LayerZeroId(&db);
  EXPECT_EQ(ent->layerId(), zero);

  EXPECT_EQ(ent->setLayer(L"Missing"), Zcad::eKeyNotFound);
  EXPECT_EQ(ent->layerId(), zero) << "unchanged after a failure";
  // Names are matched without regard to case, here for layers and below for line types.
  EXPECT_EQ(ent->setLayer(L"rOAD"), Zcad::eOk);
  EXPECT_EQ(ent->layerId(), road);
  // The id overloads check the class of the object behind the id: a line type record is no layer,
  // and further down a layer is no line type. A null id has its own status.
  EXPECT_EQ(ent->setLayer(kxp::ContinuousLinetypeId(&db)), Zcad::eWrongObjectType);
  EXPECT_EQ(ent->setLayer(ZcDbObjectId()), Zcad::eNullObjectId);
  EXPECT_EQ(ent->setLayer(static_cast<const wchar_t*>(nullptr)), Zcad::eInvalidInput);
  EXPECT_EQ(ent->setLinetype(L"Dashdot"), Zcad::eKeyNotFound);
  EXPECT_EQ(ent->setLinetype(L"CONTINUOUS"), Zcad::eOk);
  EXPECT_EQ(ent->setLinetype(road), Zcad::eWrongObjectType);

  // Index 0 means ByBlock and 256 means ByLayer, so both are valid colours; 300 lies past the end
  // of the range.
  EXPECT_EQ(ent->setColorIndex(300), Zcad::eOutOfRange);
  EXPECT_EQ(ent->setColorIndex(0), Zcad::eOk);
  EXPECT_TRUE(ent->color().isByBlock());
  ZcCmColor rgb;
  rgb.setRGB(200, 100, 50);
  EXPECT_EQ(ent->setColor(rgb), Zcad::eOk);
  EXPECT_EQ(ent->entityColor().red(), 200);

  // NaN and infinity need their own cases: every ordered comparison with NaN is false, so a test
  // for "s <= 0" alone would let it through, and infinity passes any test for being positive.
  const double badScales[] = {0.0, -1.0, std::nan(""), INFINITY};
  for (double s : badScales) EXPECT_EQ(ent->setLinetypeScale(s), Zcad::eInvalidInput) << s;
  EXPECT_EQ(ent->setLinetypeScale(0.5), Zcad::eOk);
  // The weight has to be one of the listed values, not merely a number between the smallest and
  // largest. Reading DXF is more lenient: there a 7 is taken as kLnWt009.
  EXPECT_EQ(ent->setLineWeight(static_cast<ZcDb::LineWeight>(7)), Zcad::eInvalidInput);
  EXPECT_EQ(ent->setLineWeight(ZcDb::kLnWtByBlock), Zcad::eOk);
  EXPECT_EQ(ent->setVisibility(static_cast<ZcDb::Visibility>(3)), Zcad::eInvalidInput);
  EXPECT_EQ(ent->setVisibility(ZcDb::kInvisible), Zcad::eOk);
  EXPECT_EQ(ent->setPlotStyleName(L""), Zcad::eInvalidInput);

  // A layer of another drawing is refused.
  ZcDbDatabase other;
  // The id is a valid layer, and even of the same name, but it belongs to another database, so the
  // owner is compared as well as the class.
  EXPECT_EQ(ent->setLayer(kxp::LayerZeroId(&other)), Zcad::eWrongDatabase);
  ent->close();

  // Changing a closed entity is a fatal error.
  EXPECT_ZCRX_ABORT(ent->setColorIndex(2), L"");

  // A layer is in use when current or when an entity is on it.
  const ZcDbObjectId river = addLayer(L"River");
  // Opens the record for read just long enough to ask, and closes it so that later opens aren't
  // affected.
  auto inUse = [](ZcDbObjectId id) {
    ZcDbLayerTableRecord* rec = nullptr;
    EXPECT_EQ(zcdbOpenObject(rec, id, ZcDb::kForRead), Zcad::eOk);
    const bool used = rec->isInUse();
    rec->close();
    return used;
  };
  // The entity moved from layer zero to Road above and the refused calls left it there. Road is
  // thus in use through the entity, River through nothing, and layer zero through being current.
  EXPECT_TRUE(inUse(road));
  EXPECT_FALSE(inUse(river));
  EXPECT_TRUE(inUse(kxp::LayerZeroId(&db))) << "current";
}

// Neither entity is in a drawing; a has only taken its defaults from one. Each value given to a
// differs from the constructor default, so b can only show it if it was really copied.
TEST_F(EntityTest, PropertiesCopyFromAnotherEntity) {
  KxTestSegment a, b;
  a.setDatabaseDefaults(&db);
  ASSERT_EQ(a.setLayer(road), Zcad::eOk);
  a.setColorIndex(3);
  a.setLinetype(kxp::ContinuousLinetypeId(&db));
  a.setLinetypeScale(4.0);
  a.setLineWeight(ZcDb::kLnWt050);
  a.setVisibility(ZcDb::kInvisible);
  a.setPlotStyleName(L"Thick");
  EXPECT_EQ(b.setPropertiesFrom(nullptr), Zcad::eNullEntityPointer);
  ASSERT_EQ(b.setPropertiesFrom(&a), Zcad::eOk);
  EXPECT_EQ(b.layerId(), road);
  EXPECT_EQ(b.colorIndex(), 3);
  EXPECT_EQ(b.linetypeId(), kxp::ContinuousLinetypeId(&db));
  EXPECT_DOUBLE_EQ(b.linetypeScale(), 4.0);
  EXPECT_EQ(b.lineWeight(), ZcDb::kLnWt050);
  EXPECT_EQ(b.visibility(), ZcDb::kInvisible);
  wchar_t* ps = b.plotStyleName();
  EXPECT_STREQ(ps, L"Thick");
  zcutDelString(ps);
}

// Covers the binary filer twice: clone() shows that good values survive writing and reading, and a
// patched buffer shows that the reader checks what it is given.
TEST_F(EntityTest, DwgRoundTripKeepsCommonPropertiesAndGeometry) {
  auto* seg = new KxTestSegment(ZcGePoint3d(1, 2, 3), ZcGePoint3d(4, 5, 6));
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(&db, seg);
  ZcDbEntity* ent = nullptr;
  ASSERT_EQ(zcdbOpenObject(ent, id, ZcDb::kForWrite), Zcad::eOk);
  ent->setLayer(road);
  ZcCmColor c;
  c.setRGB(1, 2, 3);
  c.setNames(L"Custom", L"Book");
  ent->setColor(c);
  ent->setLinetypeScale(0.25);
  ent->setLineWeight(ZcDb::kLnWt013);
  ent->setVisibility(ZcDb::kInvisible);
  ent->close();

  ASSERT_EQ(zcdbOpenObject(ent, id, ZcDb::kForRead), Zcad::eOk);
  ZcRxObject* raw = ent->clone();  // through the copy filer
  ent->close();
  KxTestSegment* copy = KxTestSegment::cast(raw);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->layerId(), road);
  EXPECT_EQ(copy->color(), c);
  EXPECT_DOUBLE_EQ(copy->linetypeScale(), 0.25);
  EXPECT_EQ(copy->lineWeight(), ZcDb::kLnWt013);
  EXPECT_EQ(copy->visibility(), ZcDb::kInvisible);
  // The line type was never set, so this is the one the append took from the drawing.
  EXPECT_EQ(copy->linetypeId(), kxp::ByLayerLinetypeId(&db));
  EXPECT_EQ(copy->endPoint(), ZcGePoint3d(4, 5, 6));
  // The clone was not added to the database, so the test owns it and deletes it.
  delete raw;

  // Bad values in a stream are refused, not taken.
  KxTestSegment src(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  src.setDatabaseDefaults(&db);
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(src.dwgOutFields(&out), Zcad::eOk);
  std::vector<std::uint8_t> bytes = out.buffer();
  // The line-type scale is the first double after the colour: find 1.0.
  const double one = 1.0;
  // The scan tries every byte offset, as the double need not be aligned. The end point's x is 1.0
  // too, so stopping at the first match matters: it relies on the common properties coming before
  // the geometry. Zero stands for "not found", which the assertion below turns into a failure.
  std::size_t at = 0;
  for (std::size_t i = 0; i + 8 <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, &one, 8) == 0) {
      at = i;
      break;
    }
  ASSERT_GT(at, 0u);
  // The replacement is also eight bytes long, so the rest of the stream stays where it was and
  // only the value itself is wrong.
  const double negative = -2.0;
  std::memcpy(bytes.data() + at, &negative, 8);
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, &db);
  KxTestSegment dst;
  EXPECT_NE(dst.dwgInFields(&in), Zcad::eOk);
  EXPECT_DOUBLE_EQ(dst.linetypeScale(), 1.0);
}

// Writes an entity to a list of DXF groups, checks which groups appear and in what order, then
// feeds the same list to a reader. Layer and line type travel as names, so both must exist in the
// drawing to resolve to the same ids.
TEST_F(EntityTest, DxfGroupsAndRoundTrip) {
  ZcDbLinetypeTable* lts = nullptr;
  ASSERT_EQ(db.getLinetypeTable(lts, ZcDb::kForWrite), Zcad::eOk);
  auto* dashed = new ZcDbLinetypeTableRecord();
  dashed->setName(L"Dashed");
  ZcDbObjectId dashedId;
  ASSERT_EQ(lts->add(dashedId, dashed), Zcad::eOk);
  dashed->close();
  lts->close();

  KxTestSegment src(ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0));
  src.setDatabaseDefaults(&db);
  src.setLayer(road);
  src.setLinetype(dashedId);
  src.setColorIndex(2);
  src.setLineWeight(ZcDb::kLnWt070);
  src.setLinetypeScale(3.0);
  src.setVisibility(ZcDb::kInvisible);
  kxp::ResbufDxfFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src.dxfOutFields(&out), Zcad::eOk);

  // The host's groups in the "AcDbEntity" part.
  std::vector<int> codes;
  // Group 100 marks the start of each class's part. The flag turns on at "AcDbEntity" and off at
  // the next marker, so the segment's own groups don't get into the list.
  bool inEntity = false;
  for (const kxp::DxfItem& item : out.items()) {
    if (item.code == 100) inEntity = item.s == L"AcDbEntity";
    else if (inEntity) codes.push_back(item.code);
  }
  // The order is compared too: layer, line type, colour, weight, line type scale, visibility. All
  // six are present only because src differs from the defaults, as default values are left out.
  EXPECT_EQ(codes, (std::vector<int>{8, 6, 62, 370, 48, 60}));
  for (const kxp::DxfItem& item : out.items()) {
    if (item.code == 8) {
      EXPECT_EQ(item.s, L"Road");
    } else if (item.code == 6) {
      EXPECT_EQ(item.s, L"Dashed");
    } else if (item.code == 370) {
      EXPECT_EQ(item.i, 70);
    }
  }

  kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
  in.setItems(out.items());
  KxTestSegment dst;
  ASSERT_EQ(dst.dxfInFields(&in), Zcad::eOk) << CString(in.errorMessage()).GetString();
  EXPECT_EQ(dst.layerId(), road);
  EXPECT_EQ(dst.linetypeId(), dashedId);
  EXPECT_EQ(dst.colorIndex(), 2);
  EXPECT_EQ(dst.lineWeight(), ZcDb::kLnWt070);
  EXPECT_DOUBLE_EQ(dst.linetypeScale(), 3.0);
  EXPECT_EQ(dst.visibility(), ZcDb::kInvisible);
  EXPECT_EQ(dst.endPoint(), ZcGePoint3d(3, 4, 0));

  // A layer the drawing lacks is created so the name is not lost.
  std::vector<kxp::DxfItem> items = out.items();
  for (kxp::DxfItem& item : items)
    if (item.code == 8) item.s = L"Новый";
  // The same filer is loaded again after a complete read, and reading starts from the new list's
  // first item.
  in.setItems(items);
  KxTestSegment created;
  ASSERT_EQ(created.dxfInFields(&in), Zcad::eOk);
  EXPECT_EQ(created.layerId(), kxp::FindSymbolRecord(db.layerTableId(), L"Новый"));
  // Needed beside the line above: if the layer had not been created, both ids there would be null
  // and compare equal.
  EXPECT_FALSE(created.layerId().isNull());
}

// Starts from one good list and spoils a single group at a time, so the status returned can only
// come from that group.
TEST_F(EntityTest, DxfBadValuesGiveTheirStatus) {
  KxTestSegment src;
  src.setDatabaseDefaults(&db);
  // Values other than the defaults, so that their groups are written.
  src.setColorIndex(1);
  src.setLineWeight(ZcDb::kLnWt025);
  src.setLinetypeScale(2.0);
  kxp::ResbufDxfFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src.dxfOutFields(&out), Zcad::eOk);
  struct Case {
    int code;
    std::int64_t value;
    Zcad::ErrorStatus expected;
  };
  // Each value lies just or well outside its range: 211 is the widest standard weight, colour
  // indexes end at 256, and visibility is 0 or 1.
  const Case cases[] = {
      {370, 212, Zcad::eBadLineWeightValue},
      {62, 300, Zcad::eBadColorIndex},
      {60, 2, Zcad::eBadVisibilityValue},
  };
  // The items are copied afresh for each case, so a bad value from one case doesn't reach the
  // next.
  for (const Case& c : cases) {
    std::vector<kxp::DxfItem> items = out.items();
    for (kxp::DxfItem& item : items)
      if (item.code == c.code) item.i = c.value;
    if (c.code == 60) {  // not written for a visible entity: add it after the layer
      kxp::DxfItem vis;
      vis.code = 60;
      vis.i = c.value;
      // Placing the group right after the layer keeps it inside the "AcDbEntity" part, where the
      // reader expects it. With the layer at index i, the new item goes in at i + 1.
      for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].code == 8) {
          items.insert(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, vis);
          break;
        }
    }
    kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
    in.setItems(items);
    KxTestSegment dst;
    EXPECT_EQ(dst.dxfInFields(&in), c.expected) << "group " << c.code;
  }
  // A width between the standard weights (other writers write any) takes
  // the nearest one, the wider of two as near.
  for (const auto& [written, weight] : {std::pair{7, ZcDb::kLnWt009}, std::pair{10, ZcDb::kLnWt009},
                                        std::pair{11, ZcDb::kLnWt013}, std::pair{210, ZcDb::kLnWt211}}) {
    // With standard weights 5, 9, 13, 200 and 211: 7 is two away from both 5 and 9 and goes up to
    // 9; 10 is nearer to 9; 11 is two away from both 9 and 13 and goes up to 13; 210 is nearer to
    // 211. Above 211 nothing is rounded, as the 212 case shows.
    std::vector<kxp::DxfItem> items = out.items();
    for (kxp::DxfItem& item : items)
      if (item.code == 370) item.i = written;
    kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
    in.setItems(items);
    KxTestSegment dst;
    ASSERT_EQ(dst.dxfInFields(&in), Zcad::eOk) << written;
    EXPECT_EQ(dst.lineWeight(), weight) << written;
  }
  // The layer is the one group tested here that may not be absent; other properties at their
  // default are simply not written.
  std::vector<kxp::DxfItem> noLayer;
  for (const kxp::DxfItem& item : out.items())
    if (item.code != 8) noLayer.push_back(item);
  kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
  in.setItems(noLayer);
  KxTestSegment dst;
  EXPECT_EQ(dst.dxfInFields(&in), Zcad::eLayerGroupCodeMissing);
  std::vector<kxp::DxfItem> scale = out.items();
  for (kxp::DxfItem& item : scale)
    if (item.code == 48) item.d[0] = -1.0;
  kxp::ResbufDxfFiler scaleIn(ZcDb::kFileFiler, &db);
  scaleIn.setItems(scale);
  EXPECT_EQ(dst.dxfInFields(&scaleIn), Zcad::eBadLinetypeScale);
}

// Bare overrides nothing, so every call lands in the base class. The test pins down which calls
// fail and which succeed with an empty result, and that output arguments are reset even on
// failure.
TEST_F(EntityTest, DefaultGeometricProtocol) {
  // The base answers "not applicable" where it has no geometry.
  class Bare : public ZcDbEntity {
  public:
    Bare() = default;
  } bare;
  ZcGeMatrix3d move = ZcGeMatrix3d::translation(ZcGeVector3d(1, 0, 0));
  EXPECT_EQ(bare.transformBy(move), Zcad::eNotApplicable);
  ZcDbExtents ext;
  EXPECT_EQ(bare.getGeomExtents(ext), Zcad::eInvalidExtents);
  ZcDbVoidPtrArray parts;
  EXPECT_EQ(bare.explode(parts), Zcad::eNotApplicable);
  EXPECT_TRUE(parts.isEmpty());
  ZcGePoint3dArray pts;
  EXPECT_EQ(bare.intersectWith(&bare, ZcDb::kOnBothOperands, pts), Zcad::eNotApplicable);
  ZcDbIntArray modes, ids;
  // Having no grips is a valid answer, so this succeeds with empty arrays. Moving grip 0 below
  // fails, because with no grips no index is valid.
  EXPECT_EQ(bare.getGripPoints(pts, modes, ids), Zcad::eOk);
  EXPECT_TRUE(pts.isEmpty());
  ZcDbIntArray one;
  one.append(0);
  EXPECT_EQ(bare.moveGripPointsAt(one, ZcGeVector3d(1, 0, 0)), Zcad::eInvalidIndex);
  ZcDbGripDataPtrArray grips;
  EXPECT_EQ(bare.getGripPoints(grips, 1.0, 3, ZcGeVector3d(0, 0, 1), 0), Zcad::eNotImplementedYet);
  EXPECT_EQ(bare.getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), pts, ids),
            Zcad::eOk);
  EXPECT_TRUE(pts.isEmpty());
  EXPECT_FALSE(bare.isPlanar());
  ZcGePlane plane;
  // Starts at the opposite of the expected value, so the check proves that getPlane() writes the
  // result even though it fails.
  ZcDb::Planarity planarity = ZcDb::kPlanar;
  EXPECT_EQ(bare.getPlane(plane, planarity), Zcad::eNotApplicable);
  EXPECT_EQ(planarity, ZcDb::kNonPlanar);
  // The count of 7 and the meaningless non-null pointer are there to be overwritten; the pointer
  // is never followed. The same trick is used for copy below.
  int numPaths = 7;
  ZcDbFullSubentPath* paths = reinterpret_cast<ZcDbFullSubentPath*>(&numPaths);
  EXPECT_EQ(bare.getSubentPathsAtGsMarker(ZcDb::kEdgeSubentType, 1, ZcGePoint3d(), ZcGeMatrix3d(), numPaths, paths),
            Zcad::eNotApplicable);
  EXPECT_EQ(numPaths, 0);
  EXPECT_EQ(paths, nullptr);
  EXPECT_EQ(bare.subentPtr(kNullSubent), nullptr);
  ZcDbEntity* copy = reinterpret_cast<ZcDbEntity*>(&bare);
  EXPECT_NE(bare.getTransformedCopy(move, copy), Zcad::eOk);
  EXPECT_EQ(copy, nullptr);
}

TEST_F(EntityTest, TransformedCopyAndStretchUseTheSubclassGeometry) {
  KxTestSegment seg(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2, 0, 0));
  seg.setDatabaseDefaults(&db);
  seg.setLayer(road);
  // A quarter turn about z takes (2, 0, 0) to (0, 2, 0), but cos(pi/2) is not exactly zero in
  // floating point. The moved point is therefore compared with a tolerance, the untouched original
  // exactly.
  const ZcGeMatrix3d rot = ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d(0, 0, 1));
  ZcDbEntity* copy = nullptr;
  ASSERT_EQ(seg.getTransformedCopy(rot, copy), Zcad::eOk);
  auto* moved = KxTestSegment::cast(copy);
  ASSERT_NE(moved, nullptr);
  EXPECT_TRUE(moved->endPoint().isEqualTo(ZcGePoint3d(0, 2, 0)));
  EXPECT_EQ(moved->layerId(), road) << "properties go with the copy";
  EXPECT_EQ(seg.endPoint(), ZcGePoint3d(2, 0, 0)) << "the original stays";
  // getTransformedCopy() gives the new entity to the caller, and it was never added to a drawing.
  delete copy;

  ZcGePoint3dArray stretch;
  ASSERT_EQ(seg.getStretchPoints(stretch), Zcad::eOk);
  ASSERT_EQ(stretch.length(), 2);
  EXPECT_EQ(stretch[1], ZcGePoint3d(2, 0, 0));
}

TEST_F(EntityTest, ExtentsGrowTransformAndIntersect) {
  ZcDbExtents e;
  EXPECT_TRUE(e.isEmpty());
  ZcDbExtents empty;
  // Adding an empty box must change nothing; its placeholder bounds must not be taken for real
  // points.
  e.addExt(empty);
  EXPECT_TRUE(e.isEmpty());
  // Each axis is handled by itself: x gives -1 to 1, y gives 2 to 5 and z gives 0 to 3, so the
  // corners needn't be points that were added.
  e.addPoint(ZcGePoint3d(1, 2, 3));
  e.addPoint(ZcGePoint3d(-1, 5, 0));
  EXPECT_EQ(e.minPoint(), ZcGePoint3d(-1, 2, 0));
  EXPECT_EQ(e.maxPoint(), ZcGePoint3d(1, 5, 3));
  // Refused because the minimum x of 1 is above the maximum x of 0. The old box must survive the
  // failed call.
  EXPECT_EQ(e.set(ZcGePoint3d(1, 0, 0), ZcGePoint3d(0, 1, 1)), Zcad::eInvalidExtents);
  EXPECT_EQ(e.minPoint(), ZcGePoint3d(-1, 2, 0)) << "unchanged";

  // Points beyond 1e20 (the empty box's bounds) bound the box all the same.
  ZcDbExtents far;
  // A plain minimum against a 1e20 start value would leave min x at 1e20 instead of 1e60, and a
  // plain maximum would leave max y at -1e20 instead of -3e25. The first point has to replace the
  // bounds outright.
  far.addPoint(ZcGePoint3d(1e60, -3e25, 0));
  EXPECT_EQ(far.minPoint(), ZcGePoint3d(1e60, -3e25, 0));
  EXPECT_EQ(far.maxPoint(), ZcGePoint3d(1e60, -3e25, 0));
  far.addPoint(ZcGePoint3d(2e60, -5e25, 1e30));
  EXPECT_EQ(far.minPoint(), ZcGePoint3d(1e60, -5e25, 0));
  EXPECT_EQ(far.maxPoint(), ZcGePoint3d(2e60, -3e25, 1e30));
  ZcDbExtents notANumber;
  notANumber.addPoint(ZcGePoint3d(std::nan(""), 0, 0));
  EXPECT_TRUE(notANumber.isEmpty());

  // A 2 x 1 box turned a quarter about z becomes 1 x 2.
  ZcDbExtents box(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2, 1, 0));
  // The turn maps (x, y) to (-y, x), so the corners become (0, 0), (0, 2), (-1, 0) and (-1, 2).
  // The new box must be taken from all turned corners, not just the old minimum and maximum.
  box.transformBy(ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d(0, 0, 1)));
  EXPECT_NEAR(box.minPoint().x, -1.0, 1e-12);
  EXPECT_NEAR(box.maxPoint().y, 2.0, 1e-12);
  EXPECT_NEAR(box.maxPoint().x, 0.0, 1e-12);
  // The box grows only towards the vector: x goes from -1..0 to -2..0 and z from 0..0 to 0..5,
  // while the opposite sides stay.
  box.expandBy(ZcGeVector3d(-1, 0, 5));
  EXPECT_NEAR(box.minPoint().x, -2.0, 1e-12);
  EXPECT_NEAR(box.maxPoint().z, 5.0, 1e-12);
  EXPECT_TRUE(box.contains(ZcGePoint3d(-2, 1, 2)));
  // The two boxes meet only at the face x = 0, and touching counts as intersecting. The next box
  // starts at x = 0.5, which leaves a gap.
  EXPECT_TRUE(box.intersects(ZcDbExtents(ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 3, 3))));
  EXPECT_FALSE(box.intersects(ZcDbExtents(ZcGePoint3d(0.5, 0, 0), ZcGePoint3d(3, 3, 3))));

  // Extents of a block: the union of its entities.
  kxp::testing::AppendToModelSpace(&db, new KxTestSegment(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0)));
  kxp::testing::AppendToModelSpace(&db, new KxTestSegment(ZcGePoint3d(-3, 4, 2), ZcGePoint3d(0, 0, 0)));
  ZcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(zcdbOpenObject(model, kxp::FindSymbolRecord(db.blockTableId(), L"*Model_Space"), ZcDb::kForRead),
            Zcad::eOk);
  ZcDbExtents all;
  // The block record has to stay open while its entities are gathered. The second segment supplies
  // min x, max y and max z, the first one max x.
  EXPECT_EQ(all.addBlockExt(model), Zcad::eOk);
  model->close();
  EXPECT_EQ(all.minPoint(), ZcGePoint3d(-3, 0, 0));
  EXPECT_EQ(all.maxPoint(), ZcGePoint3d(1, 4, 2));

  // Crossings of two overlapping boxes' outlines.
  KxTestSegment a(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2, 2, 0));
  KxTestSegment b(ZcGePoint3d(1, 1, 0), ZcGePoint3d(3, 3, 0));
  ZcGePoint3dArray crossings;
  // The boxes span 0..2 and 1..3, so their outlines cross at (2, 1) and (1, 2). The segments
  // themselves overlap along the diagonal, so these points can only come from the boxes. Either
  // order is accepted.
  ASSERT_EQ(a.boundingBoxIntersectWith(&b, ZcDb::kOnBothOperands, crossings), Zcad::eOk);
  ASSERT_EQ(crossings.length(), 2);
  for (const ZcGePoint3d& p : crossings)
    EXPECT_TRUE(p.isEqualTo(ZcGePoint3d(2, 1, 0)) || p.isEqualTo(ZcGePoint3d(1, 2, 0)));
}

TEST_F(EntityTest, AppendIsUndoneAndClonesJoinTheirBlock) {
  const ZcDbObjectId modelId = kxp::FindSymbolRecord(db.blockTableId(), L"*Model_Space");
  // Opens the block anew for every count and closes it at once, so that undo and cloning, which
  // change the block, don't find it open.
  auto count = [&] {
    ZcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(zcdbOpenObject(model, modelId, ZcDb::kForRead), Zcad::eOk);
    const int n = model->entityIds().length();
    model->close();
    return n;
  };
  const ZcDbObjectId kept =
      kxp::testing::AppendToModelSpace(&db, new KxTestSegment(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)));
  // Only the second append is inside the group, so undoing it takes the count from 2 to 1 and
  // leaves the first segment. The undone id stays usable and reports its object as erased.
  db.undoController().startUndoGroup();
  const ZcDbObjectId undone = kxp::testing::AppendToModelSpace(&db, new KxTestSegment());
  db.undoController().endUndoGroup();
  EXPECT_EQ(count(), 2);
  ASSERT_TRUE(db.undoController().undoLastGroup());
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(undone.isErased());

  // A deep clone into model space is appended once, with the properties.
  ZcDbEntity* ent = nullptr;
  ASSERT_EQ(zcdbOpenObject(ent, kept, ZcDb::kForWrite), Zcad::eOk);
  ent->setLayer(road);
  ent->close();
  ZcDbIdMapping map;
  ZcDbObjectIdArray ids;
  ids.append(kept);
  ASSERT_EQ(db.deepCloneObjects(ids, modelId, map), Zcad::eOk);
  EXPECT_EQ(count(), 2);
  // The pair goes in with just the source id as key; compute() looks it up and fills in the
  // clone's id as value.
  ZcDbIdPair pair(kept, ZcDbObjectId(), false);
  ASSERT_TRUE(map.compute(pair));
  ASSERT_EQ(zcdbOpenObject(ent, pair.value(), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(ent->layerId(), road);
  EXPECT_EQ(ent->blockId(), modelId);
  EXPECT_EQ(KxTestSegment::cast(ent)->endPoint(), ZcGePoint3d(1, 0, 0));
  ent->close();
}

// The print hook is a plain function pointer and can't capture a local, so the text collects in a
// global, which the test clears before listing.
std::wstring gPrinted;
void capturePrint(const wchar_t* text) { gPrinted += text; }

TEST_F(EntityTest, ListPrintsOnTheCommandLine) {
  auto* seg = new KxTestSegment();
  seg->setColorIndex(1);
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(&db, seg);
  ZcDbEntity* ent = nullptr;
  ASSERT_EQ(zcdbOpenObject(ent, id, ZcDb::kForWrite), Zcad::eOk);
  ent->setLayer(L"Road");
  ent->downgradeOpen();
  gPrinted.clear();
  // Setting a hook returns the previous one, which is put back right after list() so that other
  // output isn't captured.
  kxp::CommandLinePrintHook old = kxp::SetCommandLinePrintHook(&capturePrint);
  ent->list();
  kxp::SetCommandLinePrintHook(old);
  wchar_t handle[20] = {0};
  ent->handle().getIntoAsciiBuffer(handle, 20);
  ent->close();
  EXPECT_NE(gPrinted.find(L"KXTESTSEGMENT"), std::wstring::npos) << gPrinted;
  EXPECT_NE(gPrinted.find(L"Layer: \"Road\""), std::wstring::npos) << gPrinted;
  EXPECT_NE(gPrinted.find(L"Model space"), std::wstring::npos) << gPrinted;
  EXPECT_NE(gPrinted.find(std::wstring(L"Handle = ") + handle), std::wstring::npos) << gPrinted;
  EXPECT_NE(gPrinted.find(L"Color:"), std::wstring::npos) << gPrinted;
}

}  // namespace

// An entity on a locked layer refuses the entity opens for write with
// eOnLockedLayer; reads and the plain object open are not refused.
TEST_F(EntityTest, EntityOpensForWriteOnALockedLayer) {
  auto* seg = new KxTestSegment(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  seg->setLayer(road);
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(&db, seg);
  // The layer is closed again before any entity is opened, as those opens have to look at its lock
  // state. An ASSERT in here leaves only the lambda, not the test.
  auto lock = [&](bool locked) {
    ZcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(zcdbOpenObject(layer, road, ZcDb::kForWrite), Zcad::eOk);
    layer->setIsLocked(locked);
    layer->close();
  };
  lock(true);
  ZcDbEntity* ent = nullptr;
  KxTestSegment* typed = nullptr;
  ZcDbObject* obj = nullptr;
  // The generic open for the base class, the one for the derived class and the named entity open
  // must all apply the lock.
  EXPECT_EQ(zcdbOpenObject(ent, id, ZcDb::kForWrite), Zcad::eOnLockedLayer);
  EXPECT_EQ(ent, nullptr);
  EXPECT_EQ(zcdbOpenObject(typed, id, ZcDb::kForWrite), Zcad::eOnLockedLayer);
  EXPECT_EQ(zcdbOpenZcDbEntity(ent, id, ZcDb::kForWrite), Zcad::eOnLockedLayer);
  // The refused open left nothing open: the object opens for write plainly.
  ASSERT_EQ(zcdbOpenZcDbObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  obj->close();
  ASSERT_EQ(zcdbOpenObject(ent, id, ZcDb::kForRead), Zcad::eOk);
  ent->close();
  // The layer record itself (not an entity) opens for write.
  lock(false);
  // The same open that was refused above now succeeds, so the lock alone caused the refusal.
  ASSERT_EQ(zcdbOpenObject(typed, id, ZcDb::kForWrite), Zcad::eOk);
  typed->close();
}

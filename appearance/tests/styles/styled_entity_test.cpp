// The styled entity and styled curve bases: style references kept in step,
// links, sub-entity markers, explode and draw blocks, filing.
#include <appearance/KxDbStationDataSet.h>
#include <appearance/KxDbStyleCurve.h>
#include <appearance/KxDbStyleEntity.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/GeDwgIO.h>
#include <db/IdMapping.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/UndoController.h>
#include <dbent/BlockReference.h>
#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>
#include <ge/Matrix3d.h>
#include <rx/ZcRxClass.h>
#include <toolkit/KxUtTextHeight.h>

#include "AppearanceTestSupport.h"

#include <cstring>
#include <string>

namespace styledtest {

// A styled entity that draws one line and records the hooks called on it.
class Drawn : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(Drawn);
  // Counts updateData calls on this one object, so a test can tell exactly how often the links
  // reached it.
  int updates = 0;
  // Tests fill links and children by hand, and the overrides below hand them out; erasedLinks
  // works the other way and collects what linkErased was told. Drawn overrides no filing method,
  // so none of these fields reach a filed record.
  ZcDbObjectIdArray links, erasedLinks, children;
  // Draws a single segment from (0,0,0) to (10,0,0). The explode test relies on this shape: one
  // primitive must come back as one polyline with two vertices.
  bool worldDraw(ZcGiWorldDraw* wd) override {
    const ZcGePoint3d points[2] = {ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0)};
    wd->geometry().polyline(2, points);
    return true;
  }
  void updateData() override { ++updates; }
  // Overwrites ids in both cases, but returns 0 when the list is empty, so a caller that goes by
  // the result sees an entity without links.
  int getLinkArray(ZcDbObjectIdArray& ids) const override {
    ids = links;
    return links.isEmpty() ? 0 : 1;
  }
  void linkErased(const ZcDbObjectId& id) override { erasedLinks.append(id); }
  // Only kind 7 is answered; any other kind returns 0 and leaves ids as it was. The recursive
  // search for erased children has to ask with 7 to get past the parent.
  int getChildObjects(long kind, ZcDbObjectIdArray& ids) const override {
    if (kind != 7) return 0;
    ids = children;
    return 1;
  }
};
// Supplies the desc() and rxInit() bodies that the declaring macro promised. The parent is given
// as a string, so it is resolved when the class hierarchy is built, not by the compiler.
ZCRX_DXF_DEFINE_MEMBERS(Drawn, L"KxDbStyleEntity", 33, 4, 0, L"TESTDRAWNSTYLED", L"test drawn styled entity")

class Stroke : public KxDbStyleCurve {
public:
  // Adds no behaviour of its own, so what a test observes on a Stroke comes from the curve base,
  // while Drawn stands for the entity base.
  ZCRX_DECLARE_MEMBERS(Stroke);
};
ZCRX_DXF_DEFINE_MEMBERS(Stroke, L"KxDbStyleCurve", 33, 4, 0, L"TESTSTYLEDSTROKE", L"test styled curve")

class StyledTest : public sttest::ModuleFixture {
protected:
  // Both test classes are registered after the module fixture is up, because their parents are
  // looked up by name, and before the hierarchy is rebuilt. The drawing is opened last, once
  // objects of these classes can be put into it.
  void SetUp() override {
    sttest::ModuleFixture::SetUp();
    Drawn::rxInit();
    Stroke::rxInit();
    zcrxBuildClassHierarchy();
    doc = sttest::OpenDrawing();
    db = doc->database();
    sttest::SendToModule(kLoadDwgMsg);  // attaches the database reactor
  }
  // Undoes SetUp in reverse: drawings close first, so that no Drawn or Stroke object is left in a
  // database when its class descriptor is deleted, and the module fixture goes down last.
  void TearDown() override {
    // The current project is set through a free function and not through the fixture, so it is
    // reset here to keep a GUID from the explode test from reaching the next test.
    kxutSetProjectData(0, GUID_NULL);
    sttest::CloseDrawings();
    for (ZcRxClass* cls : {Drawn::desc(), Stroke::desc()})
      if (cls != nullptr) deleteZcRxClass(cls);
    sttest::ModuleFixture::TearDown();
  }

  // Puts a station data set straight into the database as the style and closes it. It has to be
  // closed, because the entities open their style themselves to register with it.
  ZcDbObjectId AddStyle() {
    ZcDbObjectId id;
    auto* style = new KxDbStationDataSet();
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }

  // Returns the style's own list of users in its stored order. The comparisons in the tests
  // therefore check the order of registration as well as membership. The style must not be open
  // for write when this is called.
  std::vector<ZcDbObjectId> Users(const ZcDbObjectId& style) {
    KxDbStyleObject* object = nullptr;
    EXPECT_EQ(zcdbOpenObject(object, style, ZcDb::kForRead), Zcad::eOk);
    ZcDbObjectIdArray ids;
    object->referenceEntityGetArray(ids);
    object->close();
    return std::vector<ZcDbObjectId>(ids.begin(), ids.end());
  }

  // Opens for write by default, and the caller must close the result. A failed open is recorded as
  // a test failure but does not stop the test, and the pointer stays null.
  template <class T>
  T* Open(const ZcDbObjectId& id, ZcDb::OpenMode mode = ZcDb::kForWrite) {
    T* object = nullptr;
    EXPECT_EQ(zcdbOpenObject(object, id, mode), Zcad::eOk);
    return object;
  }

  ZcApDocument* doc = nullptr;
  ZcDbDatabase* db = nullptr;
};

using Ids = std::vector<ZcDbObjectId>;

TEST_F(StyledTest, StyleUsersFollowAppendRestyleEraseAndUndo) {
  const ZcDbObjectId a = AddStyle(), b = AddStyle();
  auto* entity = new Drawn();
  entity->setStyleId(a);  // outside a database: the style ignores the null id
  EXPECT_TRUE(Users(a).empty());
  // The style was set while the entity had no id to register; entering the drawing makes up for
  // it, and the user list of a goes from empty to this one id.
  const ZcDbObjectId e = kxp::testing::AppendToModelSpace(db, entity);
  EXPECT_EQ(Users(a), Ids{e});

  Drawn* open = Open<Drawn>(e);
  // A change of style on an entity in the drawing has to do two things: take the id out of the
  // list of a and append it to the list of b.
  open->setStyleId(b);
  open->close();
  EXPECT_TRUE(Users(a).empty());
  EXPECT_EQ(Users(b), Ids{e});
  // A curve keeps its style just the same.
  auto* curve = new Stroke();
  const ZcDbObjectId c = kxp::testing::AppendToModelSpace(db, curve);
  Stroke* openCurve = Open<Stroke>(c);
  openCurve->setStyleId(b);
  openCurve->close();
  EXPECT_EQ(Users(b), (Ids{e, c}));
  // The same id again leaves the style alone (no remove and re-append).
  open = Open<Drawn>(e);
  // The order shows whether the style was left alone: removing e and appending it again would turn
  // the list {e, c} into {c, e}.
  open->setStyleId(b);
  open->close();
  EXPECT_EQ(Users(b), (Ids{e, c}));

  // Erase removes the entry; undoing the erase gives it back with the style's
  // own state, and the entity stays silent while undone.
  db->undoController().startUndoGroup();
  // Only the erase falls inside the undo group, so undoing the last group reverts the erase and
  // not the earlier style changes.
  open = Open<Drawn>(e);
  ASSERT_EQ(open->erase(), Zcad::eOk);
  open->close();
  db->undoController().endUndoGroup();
  EXPECT_EQ(Users(b), Ids{c});
  ASSERT_TRUE(db->undoController().undoLastGroup());
  // The entry is back in first place. Had the entity registered itself again during the undo, the
  // list would read {c, e}.
  EXPECT_EQ(Users(b), (Ids{e, c}));
  open = Open<Drawn>(e, ZcDb::kForRead);
  EXPECT_FALSE(open->isErased());
  open->close();

  // Erase and unerase outside undo both leave the style without the user.
  openCurve = Open<Stroke>(c);
  ASSERT_EQ(openCurve->erase(), Zcad::eOk);
  openCurve->close();
  EXPECT_EQ(Users(b), Ids{e});
  ZcDbObject* erased = nullptr;
  // The last argument allows an erased object to be opened; without it the open would answer
  // eWasErased and the unerase could not be tried.
  ASSERT_EQ(zcdbOpenObject(erased, c, ZcDb::kForWrite, true), Zcad::eOk);
  ASSERT_EQ(erased->erase(false), Zcad::eOk);
  erased->close();
  EXPECT_EQ(Users(b), Ids{e});
}

TEST_F(StyledTest, EraseFailsWithStatus2WhenTheStyleCannotBeOpened) {
  const ZcDbObjectId style = AddStyle();
  auto* entity = new Drawn();
  const ZcDbObjectId e = kxp::testing::AppendToModelSpace(db, entity);
  Drawn* open = Open<Drawn>(e);
  open->setStyleId(style);
  open->close();
  // While this pointer holds the style for write, no second open of it succeeds, which is how the
  // test makes the entity's own attempt to reach its style fail.
  KxDbStyleObject* busy = Open<KxDbStyleObject>(style);  // held for write
  open = Open<Drawn>(e);
  EXPECT_EQ(open->removeStyleReferences(), 0);
  // The entity cannot take itself off the style's list, so erase reports an error instead of
  // leaving an erased id among the users.
  EXPECT_EQ(open->erase(), Zcad::eNotApplicable);
  open->close();
  busy->close();
}

TEST_F(StyledTest, AssignmentCopiesThroughSetStyleIdButNotLinksOrDrawBlock) {
  const ZcDbObjectId style = AddStyle();
  Drawn source;
  source.setName(CString(L"P1"));
  source.setDescription(CString(L"desc"));
  source.setNumber(7);
  source.setObjectClass(3);
  source.setAutoUpdate(0);
  source.setStyleId(style);
  // The style's id stands in as a draw block id here: the test only needs one that is not null, to
  // see that the copy ends up with null.
  source.setDrawBlockId(style);
  source.referenceAppend(style);
  source.gsMarkerAppend(-3);
  auto* copy = new Drawn();
  *copy = source;
  EXPECT_EQ(copy->name(), CString(L"P1"));
  EXPECT_EQ(copy->number(), 7);
  EXPECT_EQ(copy->objectClass(), 3u);
  EXPECT_EQ(copy->autoUpdate(), 0);
  // Sub-entity markers do travel with the assignment, unlike the draw block and the list of
  // linking objects checked next.
  EXPECT_EQ(copy->gsMarkerCount(), 1);
  EXPECT_TRUE(copy->drawBlockId().isNull());
  EXPECT_EQ(copy->referenceCount(), 0);
  // The copy is registered with the style once it enters the drawing.
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, copy);
  // Only the copy is listed. The source carries the same style id but never enters the drawing, so
  // it is never registered.
  EXPECT_EQ(Users(style), Ids{id});
}

TEST_F(StyledTest, LinksAreToldOfUpdatesAndErasesAndCrossLinksAreFound) {
  const ZcDbObjectId a = kxp::testing::AppendToModelSpace(db, new Drawn()),
                     b = kxp::testing::AppendToModelSpace(db, new Drawn()),
                     c = kxp::testing::AppendToModelSpace(db, new Drawn());
  const ZcDbObjectId curve = kxp::testing::AppendToModelSpace(db, new Stroke());
  // a links to b, b links to c; b and c list their linking objects.
  Drawn* open = Open<Drawn>(a);
  // A link has two sides that are stored apart: links on the object that points, and the reference
  // list on the object pointed at. The test fills both by hand, and they must agree for the later
  // steps.
  open->links.append(b);
  open->close();
  open = Open<Drawn>(b);
  open->links.append(c);
  open->referenceAppend(a);
  open->referenceAppend(a);                 // no repeat
  open->referenceAppend(ZcDbObjectId::kNull);  // never null
  open->referenceAppend(curve);
  // Four appends leave two entries: a once, the curve once, with the repeat and the null id
  // dropped.
  EXPECT_EQ(open->referenceCount(), 2);
  EXPECT_TRUE(open->referenceIsExist(curve));
  open->close();
  open = Open<Drawn>(c);
  open->referenceAppend(b);
  open->close();

  open = Open<Drawn>(b, ZcDb::kForRead);
  // Goes through b's reference list, here a and the curve, and calls updateData on the objects in
  // it. They must be closed at this point so that they can be opened in turn.
  open->referenceUpdateAll();
  open->close();
  open = Open<Drawn>(a, ZcDb::kForRead);
  EXPECT_EQ(open->updates, 1);
  open->close();

  open = Open<Drawn>(a, ZcDb::kForRead);
  EXPECT_TRUE(open->hasCrossLink(b));   // direct
  EXPECT_TRUE(open->hasCrossLink(c));   // through b
  // The search follows links forward only. The curve stands in b's reference list, but neither a,
  // b nor c links to it, so it is not found.
  EXPECT_FALSE(open->hasCrossLink(curve));
  open->close();
  // A cycle of links ends.
  open = Open<Drawn>(c);
  // Closes the ring a to b to c to a. Looking for the curve, which is not in the ring, visits
  // every link, so the search has to notice objects it has already seen or it would never return.
  open->links.append(a);
  open->close();
  open = Open<Drawn>(a, ZcDb::kForRead);
  EXPECT_FALSE(open->hasCrossLink(curve));
  open->close();

  // b goes away: a hears linkErased, c forgets b.
  open = Open<Drawn>(b, ZcDb::kForRead);
  // Works in both directions from b: the objects in its reference list get linkErased, and the
  // objects it links to drop b from their own reference lists. Both neighbours are closed
  // beforehand so they can be opened.
  open->referenceRemoveThis();
  open->close();
  Drawn* linking = Open<Drawn>(a, ZcDb::kForRead);
  EXPECT_EQ(std::vector<ZcDbObjectId>(linking->erasedLinks.begin(), linking->erasedLinks.end()), Ids{b});
  linking->close();
  Drawn* linked = Open<Drawn>(c, ZcDb::kForRead);
  EXPECT_FALSE(linked->referenceIsExist(b));
  linked->close();
}

TEST_F(StyledTest, ChildrenErasedFromProjectAreFoundRecursively) {
  const ZcDbObjectId grandchild = kxp::testing::AppendToModelSpace(db, new Stroke());
  const ZcDbObjectId child = kxp::testing::AppendToModelSpace(db, new Drawn());
  const ZcDbObjectId parent = kxp::testing::AppendToModelSpace(db, new Drawn());
  Drawn* open = Open<Drawn>(parent);
  open->children.append(child);
  open->close();
  open = Open<Drawn>(child);
  open->children.append(grandchild);
  open->close();
  open = Open<Drawn>(parent, ZcDb::kForRead);
  EXPECT_FALSE(open->isAnyChildErasedFromProject());
  open->close();
  Stroke* curve = Open<Stroke>(grandchild);
  // The flag is set two levels below the parent, and on a curve, so the answer must pass through
  // the child, which is not flagged itself, and treat both base classes alike.
  curve->setErasedFromProject(1);
  curve->close();
  open = Open<Drawn>(parent, ZcDb::kForRead);
  EXPECT_TRUE(open->isAnyChildErasedFromProject());
  open->close();
}

TEST_F(StyledTest, MarkerListRules) {
  struct Case {
    std::vector<int> before;
    int add;
    // In these cases a positive marker replaces the whole list, {-3, -4} plus 5 giving {5}. A
    // negative one joins a list of negatives or zero, replaces a positive one, and is ignored if
    // already there.
    std::vector<int> after;
  } cases[] = {
      {{}, 5, {5}},          {{5}, 7, {7}},          {{-3}, -4, {-3, -4}}, {{-3, -4}, -3, {-3, -4}},
      {{-3, -4}, 5, {5}},    {{5}, -2, {-2}},        {{0}, -1, {0, -1}},
  };
  for (const Case& c : cases) {
    Drawn entity;
    // The starting list is built through the same append, so each before value has to be a list
    // that the rules themselves let stand.
    for (int m : c.before) entity.gsMarkerAppend(m);
    entity.gsMarkerAppend(c.add);
    std::vector<int> got;
    for (int i = 0; i < entity.gsMarkerCount(); ++i) got.push_back(static_cast<int>(entity.gsMarkerAt(i)));
    EXPECT_EQ(got, c.after) << "add " << c.add;
  }
  Drawn entity;
  ZcDbFullSubentPathArray paths;
  entity.gsMarkerSubentPaths(paths);
  // With no markers at all the entity still gives one path, with index 0, and not an empty array.
  ASSERT_EQ(paths.length(), 1);
  EXPECT_EQ(paths[0].subentId().index(), 0);
  entity.gsMarkerAppend(-3);
  entity.gsMarkerAppend(-4);
  paths.removeAll();
  entity.gsMarkerSubentPaths(paths);
  ASSERT_EQ(paths.length(), 2);
  // With markers there is one path for each, in list order, and the index keeps the marker's
  // negative sign.
  EXPECT_EQ(paths[1].subentId().index(), -4);
  EXPECT_EQ(paths[1].subentId().type(), ZcDb::kEdgeSubentType);
  entity.dragStatus(ZcDb::kDragEnd);
  EXPECT_EQ(entity.gsMarkerCount(), 0);

  // The host's sub-entity protocol answers edges only.
  int count = -1;
  ZcDbFullSubentPath* found = nullptr;
  // Two separate refusals: a sub-entity type other than edge, and marker 0 even for an edge. In
  // both, count ends at 0 although it began at -1.
  EXPECT_EQ(entity.getSubentPathsAtGsMarker(ZcDb::kFaceSubentType, 4, ZcGePoint3d(), ZcGeMatrix3d(), count, found),
            Zcad::eInvalidInput);
  EXPECT_EQ(entity.getSubentPathsAtGsMarker(ZcDb::kEdgeSubentType, 0, ZcGePoint3d(), ZcGeMatrix3d(), count, found),
            Zcad::eInvalidInput);
  EXPECT_EQ(count, 0);
  // The marker list was emptied by the end of the drag, yet marker 4 is still answered, so the
  // path is made from the marker passed in and not looked up in the list.
  ASSERT_EQ(entity.getSubentPathsAtGsMarker(ZcDb::kEdgeSubentType, 4, ZcGePoint3d(), ZcGeMatrix3d(), count, found),
            Zcad::eOk);
  ASSERT_EQ(count, 1);
  ZcArray<Adesk::GsMarker> markers;
  EXPECT_EQ(entity.getGsMarkersAtSubentPath(found[0], markers), Zcad::eOk);
  // The path array is allocated by the entity and handed over, so the caller frees it, after its
  // last use in the call above.
  delete[] found;
  EXPECT_EQ(markers.length(), 1);
  EXPECT_EQ(markers[0], 4);
  EXPECT_EQ(entity.getGsMarkersAtSubentPath(ZcDbFullSubentPath(ZcDb::kVertexSubentType, 4), markers),
            Zcad::eWrongSubentityType);
}

// Explodes the entity while it is open for read only. The entities returned belong to the caller,
// which must delete them. An empty result is not a failure: explode answers eOk for it too.
std::vector<ZcDbEntity*> Exploded(const ZcDbObjectId& id) {
  ZcDbEntity* entity = nullptr;
  EXPECT_EQ(zcdbOpenObject(entity, id, ZcDb::kForRead), Zcad::eOk);
  ZcDbVoidPtrArray out;
  EXPECT_EQ(entity->explode(out), Zcad::eOk);
  entity->close();
  std::vector<ZcDbEntity*> result;
  for (void* p : out) result.push_back(static_cast<ZcDbEntity*>(p));
  return result;
}

// Counts the model space entities of cls or of a class derived from it. An entity that cannot be
// opened is skipped, and the loop still steps on. The iterator is the caller's to delete.
int ModelSpaceCount(ZcDbDatabase* db, ZcRxClass* cls) {
  ZcDbBlockTable* table = nullptr;
  db->getBlockTable(table, ZcDb::kForRead);
  ZcDbBlockTableRecord* space = nullptr;
  table->getAt(L"*Model_Space", space, ZcDb::kForRead, false);
  table->close();
  ZcDbBlockTableRecordIterator* it = nullptr;
  space->newIterator(it);
  int count = 0;
  for (; !it->done(); it->step()) {
    ZcDbEntity* e = nullptr;
    if (it->getEntity(e, ZcDb::kForRead) != Zcad::eOk) continue;
    if (e->isKindOf(cls)) ++count;
    e->close();
  }
  delete it;
  space->close();
  return count;
}

TEST_F(StyledTest, ExplodeGivesPlainEntitiesOrTheDrawBlockOfAnotherProject) {
  // The entity gets a layer of its own, so the check on the exploded line cannot pass merely
  // because a new entity starts on the default layer.
  ZcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db->getLayerTable(layers, ZcDb::kForWrite), Zcad::eOk);
  auto* layer = new ZcDbLayerTableRecord();
  layer->setName(L"ROAD");
  ZcDbObjectId road;
  ASSERT_EQ(layers->add(road, layer), Zcad::eOk);
  layer->close();
  layers->close();

  auto* entity = new Drawn();
  entity->setLayer(road);
  const ZcDbObjectId e = kxp::testing::AppendToModelSpace(db, entity);
  // No project: the captured drawing, on the entity's layer.
  std::vector<ZcDbEntity*> parts = Exploded(e);
  ASSERT_EQ(parts.size(), 1u);
  ZcDbPolyline* line = ZcDbPolyline::cast(parts[0]);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->layerId(), road);
  EXPECT_EQ(line->numVerts(), 2u);
  // The pieces are not in any database, so nothing else will free them.
  EXPECT_FALSE(line->isDatabaseResident());
  delete parts[0];

  // The two GUIDs differ only in their first field, 0x11 against 0x22, which is enough for the
  // entity to count as another project's.
  const GUID mine = {0x11, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8}}, other = {0x22, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8}};
  Drawn* open = Open<Drawn>(e);
  open->setHasProject(1);
  open->setProjectGUID(mine);
  open->close();
  // Another project's entity without a draw block still explodes its drawing.
  kxutSetProjectData(1, other);
  parts = Exploded(e);
  EXPECT_EQ(parts.size(), 1u);
  for (ZcDbEntity* p : parts) delete p;

  // With a draw block: nothing in the array, one block reference in model space.
  open = Open<Drawn>(e);
  ASSERT_TRUE(open->createDrawBlock());
  const ZcDbObjectId block = open->drawBlockId();
  open->close();
  ASSERT_FALSE(block.isNull());
  ZcDbBlockTableRecord* record = Open<ZcDbBlockTableRecord>(block, ZcDb::kForRead);
  EXPECT_TRUE(record->isAnonymous());
  record->close();
  EXPECT_TRUE(Exploded(e).empty());
  // The block reference is put into model space by explode itself, during the single Exploded call
  // made while the other project was current and a draw block existed.
  EXPECT_EQ(ModelSpaceCount(db, ZcDbBlockReference::desc()), 1);
  // The entity's own project current: the drawing again.
  kxutSetProjectData(1, mine);
  // The draw block still exists here; what brings the plain drawing back is that the current
  // project's GUID now equals the entity's.
  parts = Exploded(e);
  EXPECT_EQ(parts.size(), 1u);
  for (ZcDbEntity* p : parts) delete p;
  // A new draw block replaces (erases) the old one.
  open = Open<Drawn>(e);
  ASSERT_TRUE(open->createDrawBlock());
  EXPECT_NE(open->drawBlockId(), block);
  open->close();
  ZcDbObject* old = nullptr;
  EXPECT_EQ(zcdbOpenObject(old, block, ZcDb::kForRead), Zcad::eWasErased);
  // Outside a database or without a project there is no draw block.
  Drawn loose;
  loose.setHasProject(1);
  EXPECT_FALSE(loose.createDrawBlock());
}

TEST_F(StyledTest, CopyAndBlockWriteMakeNoCopyOfAStyledEntity) {
  const ZcDbObjectId e = kxp::testing::AppendToModelSpace(db, new Drawn());
  const ZcDbObjectId p = kxp::testing::AppendToModelSpace(db, new ZcDbPolyline());
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId space;
  ASSERT_EQ(table->getAt(L"*Model_Space", space), Zcad::eOk);
  table->close();
  ZcDbObjectIdArray ids;
  ids.append(e);
  ids.append(p);
  ZcDbIdMapping map;
  // The call succeeds as a whole although one of the two objects is left out: the styled entity
  // drops out silently, so the result code does not tell that it was not copied.
  EXPECT_EQ(db->deepCloneObjects(ids, space, map), Zcad::eOk);
  EXPECT_EQ(ModelSpaceCount(db, Drawn::desc()), 1);
  EXPECT_EQ(ModelSpaceCount(db, ZcDbPolyline::desc()), 2);  // the plain entity is copied

  // Built with default contents, so it already has a model space to clone into. That space starts
  // empty, and the counts below are exactly what was written.
  ZcDbDatabase other(true);
  ZcDbBlockTable* otherTable = nullptr;
  ASSERT_EQ(other.getBlockTable(otherTable, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId otherSpace;
  ASSERT_EQ(otherTable->getAt(L"*Model_Space", otherSpace), Zcad::eOk);
  otherTable->close();
  ZcDbIdMapping wmap;
  EXPECT_EQ(other.wblockCloneObjects(ids, otherSpace, wmap, ZcDb::kDrcIgnore), Zcad::eOk);
  EXPECT_EQ(ModelSpaceCount(&other, Drawn::desc()), 0);
  EXPECT_EQ(ModelSpaceCount(&other, ZcDbPolyline::desc()), 1);
}

TEST_F(StyledTest, ListPrintsIdentityStyleAndProject) {
  std::wstring printed;
  // The sink holds a reference to the local string, so it is taken off again before the string
  // goes out of scope at the end of the test.
  kxp::SetCommandLineSink([&](const std::wstring& text) { printed += text; });
  Drawn entity;
  entity.setNumber(4);
  entity.setName(CString(L"Trasse"));
  entity.list();
  // No description or style was set, so those lines are printed with an empty value and not left
  // out.
  EXPECT_NE(printed.find(L"\n\t Номер: 4\n\t Название: Trasse\n\t Описание: \n"), std::wstring::npos) << printed;
  EXPECT_NE(printed.find(L"\n\t Стиль объекта: \n\n\t Принадлежность к проекту: Да"), std::wstring::npos);
  printed.clear();
  entity.setErasedFromProject(1);
  entity.list();
  EXPECT_NE(printed.find(L"Принадлежность к проекту: Нет"), std::wstring::npos);
  kxp::SetCommandLineSink(nullptr);
  EXPECT_EQ(entity.objectTypeName(), CString(L"Неопределенный тип вирона"));
  EXPECT_EQ(Stroke().objectTypeName(), CString(L"Неопределенный тип линейного вирона"));
}

// --- filing ---

// A record written by hand: the host entity's fields, then `version` and
// the fields that version carries (`full`: draw block and project erase flag).
template <class T>
std::vector<std::uint8_t> Record(std::uint32_t version, bool full, const ZcDbObjectId& style) {
  // A default object supplies the leading bytes. The qualified call writes only the host entity's
  // fields and bypasses the styled class's own override, whose part is written by hand below in
  // the order the reader takes it.
  T probe;
  kxp::MemoryDwgFiler out;
  probe.ZcDbEntity::dwgOutFields(&out);
  out.writeUInt32(version);
  out.writeUInt32(9);
  out.writeString(CString(L"N"));
  out.writeString(CString(L"D"));
  out.writeString(CString(L"C"));
  ZcDbDate date;
  // Month comes first, then day: 5, 4, 2020 is read back as 04.05.2020 in the day-first text that
  // ExpectRecordFields compares with.
  date.setDate(5, 4, 2020);
  date.dwgOut(&out);
  out.writeString(CString(L"M"));
  date.dwgOut(&out);
  out.writeHardPointerId(style);
  // The short form has no draw block id at all, not a null one, so a reader that takes the wrong
  // form would read every later field from the wrong place.
  if (full) out.writeHardPointerId(style);
  out.writeBoolean(1);
  // The GUID is filed in pieces, one 32-bit field, two 16-bit fields and eight bytes, and not as
  // one block of memory.
  out.writeUInt32(0xA1);
  out.writeUInt16(2);
  out.writeUInt16(3);
  const std::uint8_t tail[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  out.writeBytes(tail, 8);
  out.writeInt32(12);
  out.writeBoolean(0);
  if (full) out.writeBoolean(1);
  ZcArray<int> markers;
  markers.append(-3);
  markers.append(-5);
  ZcGeDwgIO::outFields(&out, markers);
  // A second integer list follows the markers and is filed empty; it still has to be written,
  // because the reader expects it.
  ZcGeDwgIO::outFields(&out, ZcArray<int>());
  return out.buffer();
}

// Compares an object with the constants that Record writes. The two must be changed together. With
// full false, the draw block id must be null and the project erase flag 0, since the record
// carries neither.
template <class T>
void ExpectRecordFields(T& read, const ZcDbObjectId& style, bool full) {
  EXPECT_EQ(read.objectClass(), 9u);
  EXPECT_EQ(read.name(), CString(L"N"));
  EXPECT_EQ(read.description(), CString(L"D"));
  EXPECT_EQ(read.createdName(), CString(L"C"));
  EXPECT_EQ(read.modifiedDate(), CString(L"04.05.2020 00:00:00"));
  EXPECT_EQ(read.styleId(), style);
  EXPECT_EQ(read.drawBlockId(), full ? style : ZcDbObjectId::kNull);
  EXPECT_EQ(read.hasProject(), 1);
  EXPECT_EQ(read.projectGUID().Data1, 0xA1u);
  EXPECT_EQ(read.projectGUID().Data4[7], 8);
  EXPECT_EQ(read.number(), 12);
  EXPECT_EQ(read.autoUpdate(), 0);
  EXPECT_EQ(read.isErasedFromProject(), full ? 1 : 0);
  ASSERT_EQ(read.gsMarkerCount(), 2);
  EXPECT_EQ(read.gsMarkerAt(1), -5);
}

TEST_F(StyledTest, FilingRoundTripAndVersions) {
  const ZcDbObjectId style = AddStyle();
  Drawn source;
  source.setName(CString(L"Name"));
  source.setNumber(5);
  source.setStyleId(style);
  source.setHasProject(1);
  source.updateCreated();
  source.gsMarkerAppend(-2);
  const std::vector<std::uint8_t> bytes = sttest::Filed(source);
  Drawn copy;
  ASSERT_EQ(kxp::testing::readBytesInto(copy, bytes), Zcad::eOk);
  // Filing the copy again and comparing the bytes covers fields without a getter check here, the
  // creation stamp among them.
  EXPECT_EQ(sttest::Filed(copy), bytes);  // every filed field came back
  EXPECT_TRUE(Users(style).empty());     // reading does no bookkeeping

  // Version 3: the entity reads the short form, the curve the full one.
  Drawn v3;
  // The same version number means different layouts for the two classes: at 3 the entity has
  // neither draw block nor erase flag, while the curve already has both.
  ASSERT_EQ(kxp::testing::readBytesInto(v3, Record<Drawn>(3, false, style)), Zcad::eOk);
  ExpectRecordFields(v3, style, false);
  Stroke c3;
  ASSERT_EQ(kxp::testing::readBytesInto(c3, Record<Stroke>(3, true, style)), Zcad::eOk);
  ExpectRecordFields(c3, style, true);
  Drawn v41;
  ASSERT_EQ(kxp::testing::readBytesInto(v41, Record<Drawn>(41, true, style)), Zcad::eOk);
  ExpectRecordFields(v41, style, true);

  // 1 lies below and 42 above the versions that are read. Both are refused before any field is
  // taken, so the old name survives.
  for (std::uint32_t bad : {1u, 42u}) {
    Drawn refused;
    refused.setName(CString(L"keep"));
    EXPECT_EQ(kxp::testing::readBytesInto(refused, Record<Drawn>(bad, true, style)), Zcad::eMakeMeProxy);
    EXPECT_EQ(refused.name(), CString(L"keep"));
    Stroke refusedCurve;
    EXPECT_EQ(kxp::testing::readBytesInto(refusedCurve, Record<Stroke>(bad, true, style)), Zcad::eMakeMeProxy);
  }
  Drawn zero;
  zero.setNumber(99);
  // Version 0 is accepted but nothing after it is read: the record holds number 12, and the object
  // keeps its 99.
  ASSERT_EQ(kxp::testing::readBytesInto(zero, Record<Drawn>(0, true, style)), Zcad::eOk);
  EXPECT_EQ(zero.number(), 99);
}

TEST_F(StyledTest, CorruptedRecordsFailCleanly) {
  const std::vector<std::uint8_t> good = Record<Drawn>(41, true, AddStyle());
  // Tries every shorter length, from no bytes up to one byte less than the full record, so each
  // field is cut at each of its bytes.
  for (std::size_t len = 0; len < good.size(); ++len) {
    Drawn reader;
    reader.setName(CString(L"keep"));
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    EXPECT_NE(kxp::testing::readBytesInto(reader, cut), Zcad::eOk) << len;
    // Fields are read into the object one by one: the name is the old one,
    // the one filed, or what the filer gives for a read past the end.
    EXPECT_TRUE(reader.name() == CString(L"keep") || reader.name() == CString(L"N") || reader.name().IsEmpty())
        << len;
  }
  for (bool curve : {false, true}) {
    // The record made for Drawn serves the curve as well, since Record writes the same layout for
    // both classes. The callback reads into a fresh object each time, so one damaged record cannot
    // affect the next.
    const auto [ok, refused] = sttest::Mutate(good, 3000, [curve](const std::vector<std::uint8_t>& bad) {
      if (curve) {
        Stroke reader;
        return kxp::testing::readBytesInto(reader, bad);
      }
      Drawn reader;
      return kxp::testing::readBytesInto(reader, bad);
    });
    // Some changed records must still read and some must be refused; if either count were 0, the
    // changes would not be testing both outcomes.
    EXPECT_GT(ok, 0);
    EXPECT_GT(refused, 0);
  }
}

// A record cut short keeps the fields read before the cut, for the entity
// and the curve alike: here the object class and the name.
TEST_F(StyledTest, ARecordCutShortKeepsWhatWasRead) {
  const ZcDbObjectId style = AddStyle();
  for (bool curve : {false, true}) {
    SCOPED_TRACE(curve ? "curve" : "entity");
    const std::vector<std::uint8_t> full = curve ? Record<Stroke>(41, true, style) : Record<Drawn>(41, true, style);
    Drawn host;
    kxp::MemoryDwgFiler prefix;
    // Repeats the opening fields of Record up to and including the name, only to measure them. A
    // Drawn serves for the curve too, because just the host entity's default fields are written.
    host.ZcDbEntity::dwgOutFields(&prefix);
    prefix.writeUInt32(41);
    prefix.writeUInt32(9);
    prefix.writeString(CString(L"N"));
    const std::size_t cut = prefix.buffer().size();
    if (curve) {
      Stroke reader;
      // Only the first cut bytes are offered, so the object class and the name are complete and
      // the read fails at the description that follows.
      EXPECT_NE(kxp::testing::readBytesInto(reader, full, cut), Zcad::eOk);
      EXPECT_EQ(reader.objectClass(), 9u);
      EXPECT_EQ(reader.name(), CString(L"N"));
    } else {
      Drawn reader;
      EXPECT_NE(kxp::testing::readBytesInto(reader, full, cut), Zcad::eOk);
      EXPECT_EQ(reader.objectClass(), 9u);
      EXPECT_EQ(reader.name(), CString(L"N"));
    }
  }
}

}  // namespace styledtest

// Block references and attributes: the block transform against matrices
// built by hand, extents and explode of a rotated, non-uniformly scaled
// reference against the contents transformed by hand, drawing, attribute
// ownership, DWG and DXF round trips (ATTRIB ... SEQEND), damaged input, and
// ezdxf's reading of the file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/Extents.h>
#include <db/IdMapping.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/StandardContents.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Attribute.h>
#include <dbent/AttributeDefinition.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/Line.h>
#include <dbent/MInsertBlock.h>
#include <dbent/Vertex.h>
#include <db/testing/BlockContents.h>
#include <win/testing/ScratchFolder.h>
#include <gi/RecordingDraw.h>
#include <gi/Renderer.h>
#include <rx/ZcRxClass.h>

#include "CurveTestSupport.h"

// Builds small databases in memory and checks block references through their whole life: placing,
// measuring, drawing, exploding, filing and reading back. makeBlock fills a block definition,
// Fixture wraps one ready-made block, and drawingWithAttributes adds a placed reference with two
// attributes for the filing tests. The round-trip test reduces a database to a Snapshot of plain
// values and compares it with one from the database read back. Objects are opened by id and closed
// again before a later step needs them, so the order of close calls matters. Expected geometry is
// worked out by hand or with elementary matrices.
extern char** environ;

using kxtest::Near;

namespace {

namespace fs = std::filesystem;

// Adds a new record to the block table, then appends the entities in the order given, which is the
// order explode later returns them in. Callers pass newly allocated entities and give them up:
// each is closed here once appended.
ZcDbObjectId makeBlock(ZcDbDatabase& db, const wchar_t* name, const ZcGePoint3d& origin,
                       std::initializer_list<ZcDbEntity*> entities) {
  ZcDbBlockTable* bt = nullptr;
  // The checks in this function are EXPECT and not ASSERT, because a fatal GoogleTest assertion
  // can only be used in a function returning void.
  EXPECT_EQ(db.getBlockTable(bt, ZcDb::kForWrite), Zcad::eOk);
  auto* btr = new ZcDbBlockTableRecord();
  btr->setName(name);
  btr->setOrigin(origin);
  ZcDbObjectId id;
  EXPECT_EQ(bt->add(id, btr), Zcad::eOk);
  bt->close();
  for (ZcDbEntity* e : entities) {
    EXPECT_EQ(btr->appendZcDbEntity(e), Zcad::eOk);
    e->close();
  }
  btr->close();
  return id;
}

// The transform of a reference as the definition states it, built from
// elementary matrices (not from the class).
ZcGeMatrix3d byHand(const ZcGePoint3d& pos, double rot, const ZcGeScale3d& s, const ZcGePoint3d& origin) {
  // The factors act from right to left: origin to zero, scale, rotate, move. With origin (1, 1),
  // scale (2, 3), no rotation and position (10, 5), the point (4, 0) becomes (3, -1), then (6,
  // -3), then (16, 2).
  return ZcGeMatrix3d::translation(pos.asVector()) * ZcGeMatrix3d::rotation(rot, ZcGeVector3d::kZAxis) *
         ZcGeMatrix3d::scaling(s) * ZcGeMatrix3d::translation(-origin.asVector());
}

// Compares all sixteen elements with an absolute tolerance, so the translation column is held to
// the same limit as the rotation and scale part.
bool sameMatrix(const ZcGeMatrix3d& a, const ZcGeMatrix3d& b, double tol = 1e-9) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(a(r, c) - b(r, c)) > tol) return false;
  return true;
}

// A block "PART" with origin (1, 1): a line (0,0)-(4,0), a circle at (2,3)
// radius 1 and an attribute definition.
struct Fixture {
  // The database is created by the member initializer, so it exists before the constructor body
  // fills it. A test may move it out, as drawingWithAttributes does.
  std::unique_ptr<ZcDbDatabase> db = std::make_unique<ZcDbDatabase>();
  ZcDbObjectId block;
  Fixture() {
    // The definition is not constant, so a reference shows no text for it; the drawing tests count
    // on this.
    auto* def = new ZcDbAttributeDefinition(ZcGePoint3d(0, -2, 0), L"?", L"NAME", L"Name");
    def->setHeight(0.5);
    block = makeBlock(*db, L"PART", ZcGePoint3d(1, 1, 0),
                      {new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 0, 0)),
                       new ZcDbCircle(ZcGePoint3d(2, 3, 0), ZcGeVector3d::kZAxis, 1.0), def});
  }
};

// Checks both directions: values to matrix against byHand, then matrix to values and back. Unequal
// factors 2 and 3 combined with a rotation make a wrong order of the steps visible.
TEST(BlockReferenceTest, BlockTransformFollowsTheDefinition) {
  Fixture f;
  ZcDbBlockReference ref(ZcGePoint3d(10, 5, 0), f.block);
  ASSERT_EQ(ref.setRotation(std::numbers::pi / 6), Zcad::eOk);
  ASSERT_EQ(ref.setScaleFactors(ZcGeScale3d(2, 3, 1)), Zcad::eOk);
  const ZcGeMatrix3d want = byHand(ZcGePoint3d(10, 5, 0), std::numbers::pi / 6, ZcGeScale3d(2, 3, 1), ZcGePoint3d(1, 1, 0));
  EXPECT_TRUE(sameMatrix(ref.blockTransform(), want));

  // setBlockTransform takes apart what blockTransform builds, mirrors too.
  const std::vector<ZcGeMatrix3d> cases = {
      want,
      byHand(ZcGePoint3d(-3, 2, 7), 4.0, ZcGeScale3d(0.5, -2, 3), ZcGePoint3d(1, 1, 0)),
      ZcGeMatrix3d::rotation(0.7, ZcGeVector3d(1, 1, 1)) * ZcGeMatrix3d::scaling(2.5) *
          ZcGeMatrix3d::translation(ZcGeVector3d(-1, -1, 0)),
  };
  for (const ZcGeMatrix3d& m : cases) {
    ZcDbBlockReference r(ZcGePoint3d::kOrigin, f.block);
    ASSERT_EQ(r.setBlockTransform(m), Zcad::eOk);
    // The matrices are compared, not the separate values, because different values can give the
    // same matrix: scaling by (-1, -1, 1) equals half a turn about Z.
    EXPECT_TRUE(sameMatrix(r.blockTransform(), m));
  }
  // A shear is no block transform; the reference keeps its values.
  ZcGeMatrix3d shear;
  // The x column (1, 0, 0) and the y column (0.5, 1, 0) now have a dot product of 0.5. Scaling
  // followed by rotation keeps the axes perpendicular, so no set of reference values can produce
  // this matrix.
  shear(0, 1) = 0.5;
  EXPECT_EQ(ref.setBlockTransform(shear), Zcad::eCannotScaleNonUniformly);
  EXPECT_TRUE(sameMatrix(ref.blockTransform(), want));
  // A factor of 0 would flatten the block and leave a transform without an inverse, so it is
  // refused.
  EXPECT_EQ(ref.setScaleFactors(ZcGeScale3d(1, 0, 1)), Zcad::eInvalidInput);
}

// Compares extents and exploded pieces with geometry transformed by hand, then repeats the explode
// with a constant definition added and with a uniform scale. The same reference serves throughout,
// so each part starts from the state the one before left.
TEST(BlockReferenceTest, ExtentsAndExplodeOfARotatedScaledReference) {
  Fixture f;
  const double t = std::numbers::pi / 6;
  ZcDbBlockReference ref(ZcGePoint3d(10, 5, 0), f.block);
  ref.setRotation(t);
  ref.setScaleFactors(ZcGeScale3d(2, 3, 1));

  // By hand: the line's ends through the transform, and the circle becomes an
  // ellipse with semi-axes 2 along (cos t, sin t) and 3 along (-sin t, cos t).
  auto map = [&](double x, double y) {
    // The block origin (1, 1) is taken off before scaling. For (0, 0) this gives u = -2 and v =
    // -3, which after the rotation and the move is about (9.77, 1.40).
    const double u = 2 * (x - 1), v = 3 * (y - 1);
    return ZcGePoint3d(10 + u * std::cos(t) - v * std::sin(t), 5 + u * std::sin(t) + v * std::cos(t), 0);
  };
  const ZcGePoint3d a = map(0, 0), b = map(4, 0), c = map(2, 3);
  // A turned ellipse reaches as far along each axis as the root of the summed squares of its
  // semi-axes' components: here about 2.29 in x and 2.78 in y.
  const double hx = std::hypot(2 * std::cos(t), 3 * std::sin(t)), hy = std::hypot(2 * std::sin(t), 3 * std::cos(t));
  // The attribute definition is left out on purpose. Its position (0, -2) maps to y of about
  // -3.79, below the line's lowest end at 1.40, so extents that counted it would fail here.
  const ZcGePoint3d lo(std::min({a.x, b.x, c.x - hx}), std::min({a.y, b.y, c.y - hy}), 0);
  const ZcGePoint3d hi(std::max({a.x, b.x, c.x + hx}), std::max({a.y, b.y, c.y + hy}), 0);
  ZcDbExtents ext;
  ASSERT_EQ(ref.getGeomExtents(ext), Zcad::eOk);
  EXPECT_TRUE(Near(ext.minPoint(), lo, 1e-9));
  EXPECT_TRUE(Near(ext.maxPoint(), hi, 1e-9));

  kxtest::Owned pieces;
  ASSERT_EQ(ref.explode(pieces.items), Zcad::eOk);
  // The count must hold before the pieces are taken by index. They come in the order the fixture
  // appended them: line, circle, definition.
  ASSERT_EQ(pieces.items.length(), 3);
  auto* line = ZcDbLine::cast(static_cast<ZcDbEntity*>(pieces.items[0]));
  auto* ell = ZcDbEllipse::cast(static_cast<ZcDbEntity*>(pieces.items[1]));
  auto* def = ZcDbAttributeDefinition::cast(static_cast<ZcDbEntity*>(pieces.items[2]));
  ASSERT_NE(line, nullptr);
  ASSERT_NE(ell, nullptr);
  ASSERT_NE(def, nullptr);
  EXPECT_TRUE(Near(line->startPoint(), a));
  EXPECT_TRUE(Near(line->endPoint(), b));
  EXPECT_TRUE(Near(ell->center(), c));
  // The larger factor, 3, gives the major axis although it belongs to the block's y direction, so
  // the ratio is 2/3 and not 3/2.
  EXPECT_NEAR(ell->majorAxis().length(), 3.0, 1e-9);
  EXPECT_NEAR(ell->radiusRatio(), 2.0 / 3.0, 1e-9);
  EXPECT_TRUE(Near(def->position(), map(0, -2), 1e-9));

  // A constant definition shows in the reference and explodes to a text.
  {
    ZcDbBlockTableRecord* btr = nullptr;
    ASSERT_EQ(zcdbOpenObject(btr, f.block, ZcDb::kForWrite), Zcad::eOk);
    // The text sits at the block origin (1, 1), which the transform carries exactly to the
    // reference's position (10, 5).
    auto* fixed = new ZcDbAttributeDefinition(ZcGePoint3d(1, 1, 0), L"PN16", L"PRESSURE", L"");
    fixed->setConstant(true);
    ASSERT_EQ(btr->appendZcDbEntity(fixed), Zcad::eOk);
    fixed->close();
    // The record is closed before the reference reads the block again. The existing reference then
    // shows the new content without being rebuilt.
    btr->close();
    kxtest::Owned more;
    ASSERT_EQ(ref.explode(more.items), Zcad::eOk);
    ASSERT_EQ(more.items.length(), 4);
    auto* text = static_cast<ZcDbEntity*>(more.items[3]);
    // The class name is compared because a cast would also accept a class derived from the text
    // class.
    EXPECT_STREQ(text->isA()->name(), L"AcDbText");
    EXPECT_TRUE(Near(ZcDbText::cast(text)->position(), ZcGePoint3d(10, 5, 0)));
    EXPECT_STREQ(ZcDbText::cast(text)->textStringConst(), L"PN16");
    kxp::RecordingDraw rec;
    rec.drawTopLevel(&ref);
    int texts = 0;
    // The comparison adds 1 for a text call of either kind and 0 for other calls.
    for (const auto& call : rec.calls()) texts += call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText;
    EXPECT_EQ(texts, 1);  // the constant one; the other definition does not show
  }

  // Uniform scale: the circle stays a circle of the scaled radius.
  ref.setScaleFactors(ZcGeScale3d(2.5));
  kxtest::Owned uniform;
  ASSERT_EQ(ref.explode(uniform.items), Zcad::eOk);
  // The circle is the second piece again. With equal factors in x and y it need not become an
  // ellipse, and its radius is 1 * 2.5.
  auto* circle = ZcDbCircle::cast(static_cast<ZcDbEntity*>(uniform.items[1]));
  ASSERT_NE(circle, nullptr);
  EXPECT_NEAR(circle->radius(), 2.5, 1e-12);
}

// Draws a stored reference into a recorder and reads back the calls. It covers the transform
// around the contents, the attributes drawn in world coordinates, and the object snaps.
TEST(BlockReferenceTest, DrawsContentsUnderTheTransformThenAttributes) {
  Fixture f;
  auto* ref = new ZcDbBlockReference(ZcGePoint3d(10, 5, 0), f.block);
  ref->setRotation(std::numbers::pi / 2);
  // The reference stays open after this call, so attributes can be appended to it and it can be
  // drawn before the close at the end of the test.
  kxp::testing::AppendToModelSpace(f.db.get(), ref, false);
  auto* shown = new ZcDbAttribute(ZcGePoint3d(10, 3, 0), L"P-101", L"NAME");
  auto* hidden = new ZcDbAttribute(ZcGePoint3d(10, 2, 0), L"secret", L"CODE");
  hidden->setInvisible(true);
  ZcDbObjectId shownId, hiddenId;
  ASSERT_EQ(ref->appendAttribute(shownId, shown), Zcad::eOk);
  ASSERT_EQ(ref->appendAttribute(hiddenId, hidden), Zcad::eOk);
  shown->close();
  hidden->close();

  kxp::RecordingDraw rec;
  rec.drawTopLevel(ref);
  // The line lands rotated by 90 degrees about the position.
  const auto polylines = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_FALSE(polylines.empty());
  // The line's start (0, 0) less the origin is (-1, -1); a quarter turn makes it (1, -1), and the
  // position adds (10, 5). The end (4, 0) goes through (3, -1) and (1, 3) to (11, 8).
  EXPECT_TRUE(Near(polylines[0]->worldPoints[0], ZcGePoint3d(11, 4, 0)));
  EXPECT_TRUE(Near(polylines[0]->worldPoints[1], ZcGePoint3d(11, 8, 0)));
  EXPECT_EQ(rec.count(kxp::GiCall::Circle), 1);
  // One push for the whole reference shows that the attributes add no transform of their own. The
  // matching single pop is checked further down.
  EXPECT_EQ(rec.count(kxp::GiCall::PushModelTransform), 1);
  // Snaps: the insertion point, and the line's ends carried into the world.
  ZcGePoint3dArray ins, ends;
  ZcDbIntArray geomIds;
  ASSERT_EQ(ref->getOsnapPoints(ZcDb::kOsModeIns, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), ins, geomIds), Zcad::eOk);
  ASSERT_EQ(ins.length(), 1);
  EXPECT_TRUE(Near(ins[0], ZcGePoint3d(10, 5, 0)));
  ASSERT_EQ(ref->getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(11, 4, 0), ZcGePoint3d(), ZcGeMatrix3d(), ends, geomIds), Zcad::eOk);
  bool found = false;
  // The list may hold other end points in any order, so it is searched for the line's far end; the
  // point passed in the call is the near one.
  for (int i = 0; i < ends.length(); ++i) found = found || ends[i].distanceTo(ZcGePoint3d(11, 8, 0)) < 1e-9;
  EXPECT_TRUE(found);
  EXPECT_EQ(rec.count(kxp::GiCall::PopModelTransform), 1);
  // One text: the visible attribute (the definition and the invisible one are not drawn).
  std::vector<std::wstring> texts;
  for (const auto& call : rec.calls())
    if (call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText) texts.push_back(call.text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], L"P-101");
  ref->close();
}

// Follows one attribute from memory into the database and to its erasure. The reference takes
// ownership when the attribute is appended, so the test does not delete it.
TEST(BlockReferenceTest, AttributesAreOwnedIteratedMovedAndErasedWithTheReference) {
  Fixture f;
  // Appended before the reference is in the database: held in memory, then adopted.
  auto* ref = new ZcDbBlockReference(ZcGePoint3d(0, 0, 0), f.block);
  ZcDbAttributeDefinition def(ZcGePoint3d(0, -2, 0), L"?", L"NAME", L"Name");
  def.setHeight(0.5);
  def.setVerifiable(true);
  auto* att = new ZcDbAttribute();
  // The definition's position (0, -2) goes through the block transform and becomes (-1, -3), since
  // the block origin is (1, 1). The tag and the verifiable flag come from the definition too.
  ASSERT_EQ(att->setAttributeFromBlock(&def, ref->blockTransform()), Zcad::eOk);
  att->setTextString(L"P-7");
  EXPECT_EQ(ref->appendAttribute(att), Zcad::eOk);
  EXPECT_EQ(ref->appendAttribute(att), Zcad::eAlreadyInDb);
  EXPECT_EQ(ref->appendAttribute(nullptr), Zcad::eNullEntityPointer);
  {
    std::unique_ptr<ZcDbObjectIterator> it(ref->attributeIterator());
    ASSERT_FALSE(it->done());
    // The reference is not in a database yet, so the attribute is reached by pointer through
    // entity() and not by object id.
    EXPECT_EQ(it->entity(), att);
  }
  // Adding the reference to model space brings in the attributes it holds. From here on the
  // iterator gives an id, which the rest of the test uses.
  const ZcDbObjectId refId = kxp::testing::AppendToModelSpace(f.db.get(), ref, false);
  ZcDbObjectId attId;
  {
    std::unique_ptr<ZcDbObjectIterator> it(ref->attributeIterator());
    ASSERT_FALSE(it->done());
    attId = it->objectId();
    it->step();
    EXPECT_TRUE(it->done());
  }
  ASSERT_FALSE(attId.isNull());
  // Moving the reference moves its attribute.
  ASSERT_EQ(ref->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(5, 1, 0))), Zcad::eOk);
  // Closing the reference lets it be opened again by id for writing, so the checks below work on
  // the stored objects.
  ref->close();
  ZcDbBlockReference* r = nullptr;
  ASSERT_EQ(zcdbOpenObject(r, refId, ZcDb::kForWrite), Zcad::eOk);
  ZcDbAttribute* a = nullptr;
  ASSERT_EQ(r->openAttribute(a, attId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(Near(a->position(), ZcGePoint3d(4, -2, 0)));  // (0,-2) - origin (1,1) + (5,1)
  EXPECT_STREQ(a->tagConst(), L"NAME");
  EXPECT_TRUE(a->isVerifiable());
  EXPECT_EQ(a->ownerId(), refId);
  a->close();
  // The id is valid but names the reference itself, which is not one of its own attributes.
  EXPECT_EQ(r->openAttribute(a, refId, ZcDb::kForRead), Zcad::eInvalidInput);
  // Colour given to the reference and its sub-entities reaches the attribute.
  ASSERT_EQ(r->setColorIndex(3, true), Zcad::eOk);
  ASSERT_EQ(r->openAttribute(a, attId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(a->colorIndex(), 3);
  a->close();
  // With false the colour stays on the reference alone, so the attribute keeps the 3 it got from
  // the call above.
  ASSERT_EQ(r->setColorIndex(5, false), Zcad::eOk);
  ASSERT_EQ(r->openAttribute(a, attId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(a->colorIndex(), 3);
  a->close();
  ASSERT_EQ(r->erase(), Zcad::eOk);
  r->close();
  // The attribute was not erased by name; its id reports erased because erasing the reference took
  // it along.
  EXPECT_TRUE(attId.isErased());
}

TEST(BlockReferenceTest, ABlockThatContainsItselfEndsDrawingAndExtents) {
  Fixture f;
  // Add a reference to PART inside PART.
  ZcDbBlockTableRecord* btr = nullptr;
  ASSERT_EQ(zcdbOpenObject(btr, f.block, ZcDb::kForWrite), Zcad::eOk);
  // The reference points at the block that holds it, so following it without a stop would not end.
  auto* inner = new ZcDbBlockReference(ZcGePoint3d(20, 0, 0), f.block);
  ASSERT_EQ(btr->appendZcDbEntity(inner), Zcad::eOk);
  inner->close();
  btr->close();
  ZcDbBlockReference ref(ZcGePoint3d::kOrigin, f.block);
  kxp::RecordingDraw rec;
  rec.drawTopLevel(&ref);
  // One circle means the outer reference drew the block once and the inner one to the same block
  // added nothing.
  EXPECT_EQ(rec.count(kxp::GiCall::Circle), 1);
  ZcDbExtents ext;
  EXPECT_EQ(ref.getGeomExtents(ext), Zcad::eOk);
  kxtest::Owned pieces;
  ASSERT_EQ(ref.explode(pieces.items), Zcad::eOk);
  // Explode goes down one level: line, circle, attribute definition and the inner reference, which
  // stays a reference.
  EXPECT_EQ(pieces.items.length(), 4);
}

// --- filing ---

struct Snapshot {
  // The snapshot holds copies of plain values and no ids or open objects, so two of them can be
  // compared across different databases.
  ZcGePoint3d pos;
  double rot;
  ZcGeScale3d scale;
  std::wstring block;
  std::vector<std::pair<std::wstring, std::wstring>> atts;  // tag, value
  std::vector<ZcGePoint3d> attPos;
};

// Walks model space and copies out what it finds. It suits a drawing with one reference: a second
// would overwrite position, rotation, scale and block name while its attributes were added to the
// same lists.
Snapshot snapshotOf(ZcDbDatabase& db) {
  Snapshot s{};
  ZcDbBlockTable* bt = nullptr;
  EXPECT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ms = nullptr;
  EXPECT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead), Zcad::eOk);
  bt->close();
  for (const ZcDbObjectId& id : ms->entityIds()) {
    ZcDbBlockReference* r = nullptr;
    // Opening as a block reference fails for an entity of another class, which is then passed
    // over.
    if (zcdbOpenObject(r, id, ZcDb::kForRead) != Zcad::eOk) continue;
    s.pos = r->position();
    s.rot = r->rotation();
    s.scale = r->scaleFactors();
    ZcDbBlockTableRecord* b = nullptr;
    if (zcdbOpenObject(b, r->blockTableRecord(), ZcDb::kForRead) == Zcad::eOk) {
      CString name;
      b->getName(name);
      s.block = name.GetString();
      b->close();
    }
    std::unique_ptr<ZcDbObjectIterator> it(r->attributeIterator());
    for (; !it->done(); it->step()) {
      ZcDbAttribute* a = nullptr;
      if (zcdbOpenObject(a, it->objectId(), ZcDb::kForRead) != Zcad::eOk) continue;
      s.atts.emplace_back(a->tagConst(), a->textStringConst());
      s.attPos.push_back(a->position());
      a->close();
    }
    r->close();
  }
  ms->close();
  return s;
}

// Builds the drawing the filing tests share: one turned and unevenly scaled reference with two
// attributes. One value has non-Latin letters, so the filers must carry text beyond ASCII.
std::unique_ptr<ZcDbDatabase> drawingWithAttributes() {
  Fixture f;
  auto* ref = new ZcDbBlockReference(ZcGePoint3d(10, 5, 0), f.block);
  ref->setRotation(0.3);
  ref->setScaleFactors(ZcGeScale3d(2, 1.5, 1));
  kxp::testing::AppendToModelSpace(f.db.get(), ref, false);
  for (auto [tag, value, y] : {std::tuple{L"NAME", L"Насос P-101", 3.0}, std::tuple{L"FLOW", L"12.5", 2.0}}) {
    auto* a = new ZcDbAttribute(ZcGePoint3d(10, y, 0), value, tag);
    a->setHeight(0.4);
    ZcDbObjectId id;
    EXPECT_EQ(ref->appendAttribute(id, a), Zcad::eOk);
    a->close();
  }
  ref->close();
  // The move is needed because db is a member of a local object, which a return statement does not
  // move from by itself.
  return std::move(f.db);
}

// Compares the block by name, as ids from two databases cannot match. Attributes must agree in
// order as well as in content.
void expectSame(const Snapshot& a, const Snapshot& b) {
  EXPECT_TRUE(Near(a.pos, b.pos, 1e-12));
  EXPECT_NEAR(a.rot, b.rot, 1e-12);
  EXPECT_NEAR(a.scale.sx, b.scale.sx, 1e-12);
  EXPECT_NEAR(a.scale.sy, b.scale.sy, 1e-12);
  EXPECT_EQ(a.block, b.block);
  EXPECT_EQ(a.atts, b.atts);
  // Equal sizes must be assured before the loop indexes both lists. On failure this returns from
  // the helper, and the calling test goes on.
  ASSERT_EQ(a.attPos.size(), b.attPos.size());
  for (std::size_t i = 0; i < a.attPos.size(); ++i) EXPECT_TRUE(Near(a.attPos[i], b.attPos[i], 1e-12));
}

TEST(BlockReferenceFilingTest, DrawingAndDxfRoundTripsKeepReferenceAndAttributes) {
  auto db = drawingWithAttributes();
  const Snapshot before = snapshotOf(*db);
  // Without this check two empty snapshots would compare equal and the round trips would prove
  // nothing.
  ASSERT_EQ(before.atts.size(), 2u);
  EXPECT_EQ(before.block, L"PART");

  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(kxp::WriteDrawingBytes(*db, bytes), Zcad::eOk);
  ZcDbDatabase fromDwg;
  ASSERT_EQ(kxp::ReadDrawingBytes(fromDwg, bytes.data(), bytes.size()), Zcad::eOk);
  expectSame(snapshotOf(fromDwg), before);

  std::string text;
  // The DXF text is written from the original database, not from the one read back, so a fault in
  // one format does not hide or cause one in the other.
  ASSERT_EQ(kxp::WriteDxfText(*db, text), Zcad::eOk);
  // The INSERT announces its attributes; the sequence ends with SEQEND.
  EXPECT_NE(text.find("AcDbBlockReference\n 66\n1\n"), std::string::npos);
  EXPECT_NE(text.find("\nATTRIB\n"), std::string::npos);
  EXPECT_NE(text.find("\nSEQEND\n"), std::string::npos);
  EXPECT_NE(text.find("AcDbAttributeDefinition"), std::string::npos);
  ZcDbDatabase fromDxf;
  ASSERT_EQ(kxp::ReadDxfText(fromDxf, text), Zcad::eOk) << kxp::LastDxfInMessage();
  expectSame(snapshotOf(fromDxf), before);
}

TEST(BlockReferenceFilingTest, CloneCopiesTheAttributes) {
  auto db = drawingWithAttributes();
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db->getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead), Zcad::eOk);
  bt->close();
  ZcDbBlockReference* r = nullptr;
  ASSERT_EQ(zcdbOpenObject(r, ms->entityIds()[0], ZcDb::kForRead), Zcad::eOk);
  ms->close();
  // The clone is not in a database, so the test owns it and frees it. Its attributes are therefore
  // reached by pointer below.
  std::unique_ptr<ZcDbBlockReference> copy(ZcDbBlockReference::cast(r->clone()));
  r->close();
  ASSERT_TRUE(copy);
  std::unique_ptr<ZcDbObjectIterator> it(copy->attributeIterator());
  int n = 0;
  for (; !it->done(); it->step()) {
    auto* a = ZcDbAttribute::cast(it->entity());
    ASSERT_NE(a, nullptr);
    ++n;
  }
  EXPECT_EQ(n, 2);
}

// Deep cloning within the database must give the copy new attribute objects. Sharing the old ones
// would leave attributes owned by a different reference than the one listing them.
TEST(BlockReferenceFilingTest, DeepCloneGivesTheCopyAttributesOfItsOwn) {
  auto db = drawingWithAttributes();
  ZcDbObjectId ms, ref;
  {
    ZcDbBlockTable* bt = nullptr;
    ASSERT_EQ(db->getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
    ms = bt->lookUp(ZcDbBlockTableRecord::kModelSpace);
    bt->close();
    ZcDbBlockTableRecord* btr = nullptr;
    ASSERT_EQ(zcdbOpenObject(btr, ms, ZcDb::kForRead), Zcad::eOk);
    ref = btr->entityIds()[0];
    btr->close();
  }
  ZcDbObjectIdArray ids;
  ids.append(ref);
  ZcDbIdMapping map;
  ASSERT_EQ(db->deepCloneObjects(ids, ms, map), Zcad::eOk);
  // The pair carries the original's id as its key. compute fills in the value, the id of the copy,
  // and returns false if the key is not in the mapping.
  ZcDbIdPair pair(ref, ZcDbObjectId::kNull, false);
  ASSERT_TRUE(map.compute(pair));
  const ZcDbObjectId copyId = pair.value();
  ZcDbBlockReference* orig = nullptr;
  ZcDbBlockReference* copy = nullptr;
  ASSERT_EQ(zcdbOpenObject(orig, ref, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(copy, copyId, ZcDb::kForRead), Zcad::eOk);
  std::unique_ptr<ZcDbObjectIterator> a(orig->attributeIterator()), b(copy->attributeIterator());
  int n = 0;
  // The two iterators move together, so attributes at the same place in both lists are compared.
  for (; !a->done() && !b->done(); a->step(), b->step(), ++n) {
    EXPECT_NE(a->objectId(), b->objectId());
    ZcDbAttribute* att = nullptr;
    ASSERT_EQ(zcdbOpenObject(att, b->objectId(), ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(att->ownerId(), copyId);
    att->close();
  }
  EXPECT_EQ(n, 2);
  // The loop stops when either list ends. Both being done shows that neither reference has an
  // attribute more than the other.
  EXPECT_TRUE(a->done() && b->done());
  orig->close();
  copy->close();
}

// Files a tilted reference and an array, both on an anonymous block, through DWG and DXF, and runs
// the same checks on each result.
TEST(BlockReferenceFilingTest, AnonymousBlockReferenceAndArrayRoundTrip) {
  auto db = std::make_unique<ZcDbDatabase>();
  const ZcDbObjectId anon = makeBlock(*db, L"*U", ZcGePoint3d::kOrigin,
                                      {new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2, 0, 0))});
  ZcDbBlockTableRecord* btr = nullptr;
  ASSERT_EQ(zcdbOpenObject(btr, anon, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(btr->isAnonymous());
  btr->close();
  auto* ref = new ZcDbBlockReference(ZcGePoint3d(1, 2, 0), anon);
  ref->setNormal(ZcGeVector3d(0, 1, 1));
  ref->setRotation(0.5);
  kxp::testing::AppendToModelSpace(db.get(), ref, false);
  ref->close();
  // The counts 4 and 3 and the spacings 2.5 and 1.5 all differ, so a filer that swapped columns
  // with rows would be noticed.
  auto* arr = new ZcDbMInsertBlock(ZcGePoint3d(5, 5, 0), anon, 4, 3, 2.5, 1.5);
  kxp::testing::AppendToModelSpace(db.get(), arr, false);
  arr->close();

  auto check = [&](ZcDbDatabase& back) {
    ZcDbBlockTable* bt = nullptr;
    ASSERT_EQ(back.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
    ZcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead), Zcad::eOk);
    bt->close();
    // The ids are copied out so that model space can be closed before its entities are opened.
    // Index 0 is the reference and index 1 the array, as they were appended.
    const ZcDbObjectIdArray ids = ms->entityIds();
    ms->close();
    ASSERT_EQ(ids.length(), 2);
    ZcDbBlockReference* r = nullptr;
    ASSERT_EQ(zcdbOpenObject(r, ids[0], ZcDb::kForRead), Zcad::eOk);
    EXPECT_TRUE(Near(r->position(), ZcGePoint3d(1, 2, 0), 1e-12));
    // The normal was set as (0, 1, 1) but is expected at unit length, so the comparison normalizes
    // it.
    EXPECT_TRUE(Near(r->normal(), ZcGeVector3d(0, 1, 1).normal(), 1e-12));
    EXPECT_NEAR(r->rotation(), 0.5, 1e-12);
    ZcDbBlockTableRecord* b = nullptr;
    ASSERT_EQ(zcdbOpenObject(b, r->blockTableRecord(), ZcDb::kForRead), Zcad::eOk);
    // Tests that the block is still anonymous and holds its line, without asking for a particular
    // name after reading.
    EXPECT_TRUE(b->isAnonymous());
    EXPECT_EQ(b->entityIds().length(), 1);
    b->close();
    r->close();
    ZcDbMInsertBlock* m = nullptr;
    ASSERT_EQ(zcdbOpenObject(m, ids[1], ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(m->columns(), 4);
    EXPECT_EQ(m->rows(), 3);
    EXPECT_DOUBLE_EQ(m->columnSpacing(), 2.5);
    EXPECT_DOUBLE_EQ(m->rowSpacing(), 1.5);
    m->close();
  };
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(kxp::WriteDrawingBytes(*db, bytes), Zcad::eOk);
  ZcDbDatabase fromDwg;
  ASSERT_EQ(kxp::ReadDrawingBytes(fromDwg, bytes.data(), bytes.size()), Zcad::eOk);
  check(fromDwg);
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(*db, text), Zcad::eOk);
  ZcDbDatabase fromDxf;
  ASSERT_EQ(kxp::ReadDxfText(fromDxf, text), Zcad::eOk) << kxp::LastDxfInMessage();
  check(fromDxf);
}

// Damaged DWG fields of a reference: every cut and flipped bytes give a
// status (or a valid reference), never a crash, and a failed read leaves the
// reference as it was.
TEST(BlockReferenceFilingTest, DamagedFieldsFailCleanly) {
  auto db = drawingWithAttributes();
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db->getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead), Zcad::eOk);
  bt->close();
  ZcDbBlockReference* r = nullptr;
  ASSERT_EQ(zcdbOpenObject(r, ms->entityIds()[0], ZcDb::kForRead), Zcad::eOk);
  ms->close();
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, db.get());
  ASSERT_EQ(r->dwgOutFields(&out), Zcad::eOk);
  r->close();
  const std::vector<std::uint8_t> good = out.buffer();
  int failures = 0;
  // Each pass offers the first cut bytes of the good data, from none at all up to one byte short.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    // The target starts at the known position (1, 2, 3), so a failed read that had already stored
    // part of the data would show.
    ZcDbBlockReference target(ZcGePoint3d(1, 2, 3), ZcDbObjectId::kNull);
    kxp::MemoryDwgFiler in(good.data(), cut, ZcDb::kFileFiler, db.get());
    if (target.dwgInFields(&in) != Zcad::eOk) {
      ++failures;
      EXPECT_TRUE(Near(target.position(), ZcGePoint3d(1, 2, 3)));
    }
  }
  // A cut need not fail in each case, but more than half must, so a reader that ignored the end of
  // its data would not pass.
  EXPECT_GT(failures, static_cast<int>(good.size()) / 2);
  // A fixed seed makes the damage the same in each run, so a failure can be repeated. The
  // multiplication wraps as unsigned arithmetic, which is well defined.
  std::uint32_t seed = 12345;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> bad = good;
    for (int k = 0; k < 4; ++k) {
      seed = seed * 1103515245u + 12345u;
      // Different bits of the seed choose the byte and the bit within it. Up to four bits change
      // per round; hitting the same bit twice restores it.
      bad[(seed >> 8) % bad.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 4) % 8));
    }
    ZcDbBlockReference target;
    kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kFileFiler, db.get());
    target.dwgInFields(&in);  // any status; no crash, no hang
  }
}

// Attributes and definitions filed and read back, and read from every cut
// of their fields: a status, and the target keeps its tag.
TEST(BlockReferenceFilingTest, AttributeFieldsRoundTripAndFailCleanlyWhenCut) {
  ZcDbDatabase db;
  ZcDbAttributeDefinition def(ZcGePoint3d(1, 2, 0), L"10", L"FLOW RATE", L"Flow, m3/h");
  def.setInvisible(true);
  def.setPreset(true);
  def.setFieldLength(12);
  def.setLockPositionInBlock(true);
  // The space in the tag was replaced by an underscore when the definition was built, and this
  // form is what the files must return.
  EXPECT_STREQ(def.tagConst(), L"FLOW_RATE");
  ZcDbAttribute att;
  ASSERT_EQ(att.setAttributeFromBlock(&def, ZcGeMatrix3d::translation(ZcGeVector3d(5, 0, 0))), Zcad::eOk);
  EXPECT_TRUE(att.isInvisible());
  EXPECT_TRUE(att.isPreset());
  EXPECT_EQ(att.fieldLength(), 12);
  EXPECT_TRUE(Near(att.position(), ZcGePoint3d(6, 2, 0)));
  // The list type is written out because the two pointers have different types, from which the
  // compiler could not deduce a common one. Both objects live on the stack and are not owned by
  // the loop.
  for (ZcDbEntity* src : std::initializer_list<ZcDbEntity*>{&def, &att}) {
    kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
    ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
    const std::vector<std::uint8_t> good = out.buffer();
    // Creating through the class descriptor gives an empty object of the same class as the source,
    // so one loop body serves definitions and attributes.
    std::unique_ptr<ZcDbEntity> whole(ZcDbEntity::cast(src->isA()->create()));
    kxp::MemoryDwgFiler in(good.data(), good.size(), ZcDb::kFileFiler, &db);
    ASSERT_EQ(whole->dwgInFields(&in), Zcad::eOk);
    if (auto* d = ZcDbAttributeDefinition::cast(whole.get())) {
      EXPECT_STREQ(d->promptConst(), L"Flow, m3/h");
      EXPECT_TRUE(d->lockPositionInBlock());
    } else {
      EXPECT_STREQ(ZcDbAttribute::cast(whole.get())->tagConst(), L"FLOW_RATE");
    }
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
      std::unique_ptr<ZcDbEntity> target(ZcDbEntity::cast(src->isA()->create()));
      kxp::MemoryDwgFiler part(good.data(), cut, ZcDb::kFileFiler, &db);
      // This is stricter than the test on references above: here each shortened buffer must be
      // refused.
      EXPECT_NE(target->dwgInFields(&part), Zcad::eOk) << cut;
    }
  }
}

// Damaged DXF text of INSERT / ATTRIB records: a clear status or a drawing
// read; never a crash.
TEST(BlockReferenceFilingTest, DamagedDxfFailsCleanly) {
  auto db = drawingWithAttributes();
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(*db, text), Zcad::eOk);
  const std::size_t from = text.find("\nINSERT\n");
  const std::size_t to = text.find("\nSEQEND\n");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // Replace each value line of the sequence by junk, one at a time.
  int failed = 0, lines = 0;
  std::size_t pos = from + 1;
  while (pos < to) {
    const std::size_t codeEnd = text.find('\n', pos);
    const std::size_t valueEnd = text.find('\n', codeEnd + 1);
    if (codeEnd == std::string::npos || valueEnd == std::string::npos) break;
    for (const char* junk : {"nan", "1e999", "-", ""}) {
      // The text before and after is kept, including the line break at valueEnd, so each variant
      // differs from the good file in one line.
      std::string bad = text.substr(0, codeEnd + 1) + junk + text.substr(valueEnd);
      // A new database per variant keeps what one damaged read left behind from affecting the
      // next.
      ZcDbDatabase target;
      if (kxp::ReadDxfText(target, bad) != Zcad::eOk) ++failed;
    }
    ++lines;
    pos = valueEnd + 1;
  }
  // Guards the walk itself: had the search found almost nothing to replace, the test would pass
  // without trying much.
  EXPECT_GT(lines, 20);
  EXPECT_GT(failed, 0);
  // An INSERT of a block that does not exist: the file reads, the INSERT is
  // kept as it was written (a proxy), and the warning says why.
  std::string unknown = text;
  // The search starts at the INSERT, so the block's own definition keeps the name PART and it is
  // the reference that names a missing block.
  const std::size_t name = unknown.find("\n  2\nPART\n", from);
  ASSERT_NE(name, std::string::npos);
  unknown.replace(name, 11, "\n  2\nNONE\n");
  ZcDbDatabase target;
  ASSERT_EQ(kxp::ReadDxfText(target, unknown), Zcad::eOk);
  EXPECT_EQ(kxp::LastDxfInSummary().kept.at(L"INSERT"), 1u);
  ASSERT_FALSE(kxp::LastDxfInSummary().warnings.empty());
  EXPECT_NE(kxp::LastDxfInSummary().warnings[0].find(L"unknown block \"NONE\""), std::wstring::npos);
}

// --- arrays of references ---

TEST(MInsertBlockTest, ArrayExtentsAndDrawingCoverEveryCell) {
  auto db = std::make_unique<ZcDbDatabase>();
  const ZcDbObjectId sq = makeBlock(*db, L"SQ", ZcGePoint3d::kOrigin,
                                    {new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0))});
  // Three columns 5 apart and two rows 4 apart of a unit diagonal cover 0 to 11 by 0 to 5 before
  // the rotation, which turns that into x 5 to 10 and y 0 to 11.
  ZcDbMInsertBlock arr(ZcGePoint3d(10, 0, 0), sq, 3, 2, 5.0, 4.0);
  arr.setRotation(std::numbers::pi / 2);
  ZcDbExtents ext;
  ASSERT_EQ(arr.getGeomExtents(ext), Zcad::eOk);
  // Rotated by 90 degrees: columns run along +y, rows along -x.
  EXPECT_TRUE(Near(ext.minPoint(), ZcGePoint3d(10 - 4 - 1, 0, 0)));
  EXPECT_TRUE(Near(ext.maxPoint(), ZcGePoint3d(10, 2 * 5 + 1, 0)));
  kxp::RecordingDraw rec;
  rec.drawTopLevel(&arr);
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 6);
  kxtest::Owned pieces;
  ASSERT_EQ(arr.explode(pieces.items), Zcad::eOk);
  EXPECT_EQ(pieces.items.length(), 6);
  // An array needs at least one column, so 0 is refused.
  EXPECT_EQ(arr.setColumns(0), Zcad::eInvalidInput);

  // A second array is allocated for filing, because the first lives on the stack and cannot be
  // handed to the database.
  auto* stored = new ZcDbMInsertBlock(ZcGePoint3d(10, 0, 0), sq, 3, 2, 5.0, 4.0);
  kxp::testing::AppendToModelSpace(db.get(), stored, false);
  stored->close();
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(*db, text), Zcad::eOk);
  EXPECT_NE(text.find("AcDbMInsertBlock"), std::string::npos);
  ZcDbDatabase back;
  ASSERT_EQ(kxp::ReadDxfText(back, text), Zcad::eOk) << kxp::LastDxfInMessage();
}

// Block contents on layer "0" are drawn on the inserting reference's layer
// (by-layer colour, and shown while that layer is on even with layer "0"
// off), also through a reference on layer "0" nested in another block;
// contents on other layers keep theirs; by-block colours take the
// reference's colour, by layer the reference's layer's.
TEST(BlockReferencePictureTest, LayerZeroContentsTakeTheReferencesLayer) {
  ZcDbDatabase db;
  auto layer = [&](const wchar_t* name, int aci) {
    ZcDbLayerTable* table = nullptr;
    EXPECT_EQ(db.getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* rec = new ZcDbLayerTableRecord();
    rec->setName(name);
    ZcCmColor c;
    c.setColorIndex(static_cast<std::uint16_t>(aci));
    rec->setColor(c);
    ZcDbObjectId id;
    EXPECT_EQ(table->add(id, rec), Zcad::eOk);
    rec->close();
    table->close();
    return id;
  };
  const ZcDbObjectId zero = kxp::LayerZeroId(&db), blue = layer(L"Blue", 5), green = layer(L"Green", 3),
                     red = layer(L"Red", 1);
  // Line i runs from (i, 0) to (i, 1) in block coordinates.
  auto line = [&](int i, const ZcDbObjectId& on, int aci) {
    // The line's x tells the four lines of a block apart, and the y offset of each reference tells
    // the references apart, so strokeAt can find a line by its coordinates.
    auto* l = new ZcDbLine(ZcGePoint3d(i, 0, 0), ZcGePoint3d(i, 1, 0));
    EXPECT_EQ(l->setLayer(on), Zcad::eOk);
    l->setColorIndex(static_cast<std::uint16_t>(aci));
    return l;
  };
  const ZcDbObjectId inner = makeBlock(db, L"INNER", ZcGePoint3d(0, 0, 0),
                                       {line(0, zero, 256), line(1, green, 256), line(2, zero, 0), line(3, red, 0)});
  auto* nested = new ZcDbBlockReference(ZcGePoint3d(0, 10, 0), inner);
  EXPECT_EQ(nested->setLayer(zero), Zcad::eOk);
  // The nested reference sits at y 10 inside OUTER, and OUTER is placed at y 20, so its lines
  // appear from y 30.
  const ZcDbObjectId outer = makeBlock(db, L"OUTER", ZcGePoint3d(0, 0, 0), {nested});
  auto place = [&](ZcDbBlockReference* r, const ZcDbObjectId& on) {
    EXPECT_EQ(r->setLayer(on), Zcad::eOk);
    kxp::testing::AppendToModelSpace(&db, r, false);
    r->close();
  };
  place(new ZcDbBlockReference(ZcGePoint3d(0, 0, 0), inner), blue);    // y 0..1
  place(new ZcDbBlockReference(ZcGePoint3d(0, 20, 0), outer), blue);   // y 30..31
  auto* yellow = new ZcDbBlockReference(ZcGePoint3d(0, 40, 0), inner);  // y 40..41
  yellow->setColorIndex(2);
  place(yellow, red);
  auto* top = line(9, zero, 256);
  kxp::testing::AppendToModelSpace(&db, top, false);
  top->close();
  ZcDbLayerTableRecord* rec = nullptr;
  ASSERT_EQ(zcdbOpenObject(rec, zero, ZcDb::kForWrite), Zcad::eOk);
  // Layer "0" is switched off after everything is placed. Block lines on it must still appear
  // through their references, while the loose line at x 9 must vanish.
  rec->setIsOff(true);
  rec->close();

  kxp::Renderer renderer;
  ASSERT_EQ(renderer.addModelSpace(&db), Zcad::eOk);
  const std::string svg = renderer.svg();
  auto strokeAt = [&](int x, int y) {
    // SVG counts y downwards, so y is negated. For (1, 30) the search text holds the points 1,-30
    // and 1,-31, and the seven characters after it are a colour such as #00ff00.
    const std::string points = "points=\"" + std::to_string(x) + "," + std::to_string(-y) + " " + std::to_string(x) +
                               "," + std::to_string(-y - 1) + "\" stroke=\"";
    const std::size_t at = svg.find(points);
    return at == std::string::npos ? std::string("none") : svg.substr(at + points.size(), 7);
  };
  struct Case {
    int x, y;
    const char* rgb;
  };
  const Case cases[] = {
      {0, 0, "#0000ff"},  {1, 0, "#00ff00"},  {2, 0, "#0000ff"},  {3, 0, "#0000ff"},   // on Blue
      {0, 30, "#0000ff"}, {1, 30, "#00ff00"}, {2, 30, "#0000ff"}, {3, 30, "#0000ff"},  // nested, on Blue
      {0, 40, "#ff0000"}, {1, 40, "#00ff00"}, {2, 40, "#ffff00"}, {3, 40, "#ffff00"},  // on Red, colour 2
  };
  for (const Case& c : cases) EXPECT_EQ(strokeAt(c.x, c.y), c.rgb) << c.x << "," << c.y << "\n" << svg;
  // The search text is not found for a line that was not drawn, and strokeAt then returns "none".
  EXPECT_EQ(strokeAt(9, 0), "none");  // at the top, layer "0" is off
}

// A picture of references: the fixture block plain, rotated with a
// non-uniform scale, mirrored, and a 3 x 2 array; written beside the test
// program for a look.
TEST(BlockReferencePictureTest, RendersReferencesAndAnArray) {
  Fixture f;
  // Appends the reference and closes it, so rotation and scale must be set before the call.
  auto add = [&](ZcDbBlockReference* r) {
    kxp::testing::AppendToModelSpace(f.db.get(), r, false);
    r->close();
  };
  add(new ZcDbBlockReference(ZcGePoint3d(0, 0, 0), f.block));
  auto* scaled = new ZcDbBlockReference(ZcGePoint3d(12, 0, 0), f.block);
  scaled->setRotation(std::numbers::pi / 6);
  scaled->setScaleFactors(ZcGeScale3d(2, 1, 1));
  add(scaled);
  auto* mirrored = new ZcDbBlockReference(ZcGePoint3d(30, 0, 0), f.block);
  mirrored->setScaleFactors(ZcGeScale3d(-1, 1, 1));
  add(mirrored);
  add(new ZcDbMInsertBlock(ZcGePoint3d(0, 12, 0), f.block, 3, 2, 7.0, 6.0));
  kxp::Renderer renderer;
  ASSERT_EQ(renderer.addModelSpace(f.db.get()), Zcad::eOk);
  const kxp::testing::ScratchFolder scratch("kx-blockref");
  const fs::path png = scratch / "block_reference_picture.png";
  ASSERT_EQ(renderer.writePng(png.wstring().c_str()), Zcad::eOk);
  // Left: the plain copy's line end (-1, -1); bottom: the scaled copy's
  // line start (2 * -1, -1) turned by 30 degrees; top: the last array row's
  // circle (1, 2 + 12 + 6) + 1; right: the mirrored line's end at x 31.
  const ZcDbExtents ext = renderer.extents();
  EXPECT_NEAR(ext.minPoint().x, -1.0, 1e-9);
  // The value is about -1.87. The turned copy's line start reaches lower than the -1 of the plain
  // copy, so it sets the bottom edge.
  EXPECT_NEAR(ext.minPoint().y, -2 * std::sin(std::numbers::pi / 6) - std::cos(std::numbers::pi / 6), 1e-9);
  EXPECT_NEAR(ext.maxPoint().y, 21.0, 1e-9);
  // Mirroring turns the line start's x of -1 relative to the origin into +1, and the position adds
  // 30. The array reaches only x 17.
  EXPECT_NEAR(ext.maxPoint().x, 31.0, 1e-9);
}

}  // namespace

// Deterministic mutation lane of the native drawing file over a drawing of
// host entities: blocks with attributes, nested inserts, polylines with
// vertices, texts in their own style, dimensions, hatches, entities on their
// own layers and line types, in model space, paper space and blocks. The
// damaged files have their checksum made right again, so the damage reaches
// the object table and the objects' references. A file the reader refuses
// leaves the database as it was; a file it accepts is a sound drawing: model
// space draws, the drawing exports a DXF file that our reader reads back,
// and it saves and reads again.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/MemoryDwgFiler.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/StandardContents.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Arc.h>
#include <dbent/Attribute.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <dbent/RotatedDimension.h>
#include <dbent/Text.h>
#include <db/testing/SplitMix.h>
#include <gi/Renderer.h>
#include <mfc/Utf16.h>

namespace {

using Rng = kxp::testing::SplitMix;

// Appends an entity to a block; closes it unless keepOpen.
ZcDbObjectId add(ZcDbDatabase& db, const wchar_t* block, ZcDbEntity* ent, ZcDbObjectId layer = {},
                 bool keepOpen = false) {
  ZcDbBlockTable* bt = nullptr;
  EXPECT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* btr = nullptr;
  EXPECT_EQ(bt->getAt(block, btr, ZcDb::kForWrite), Zcad::eOk);
  bt->close();
  // The defaults come first, because they would overwrite a layer that was set before them. A null
  // layer leaves the entity with the default one.
  ent->setDatabaseDefaults(&db);
  if (!layer.isNull()) ent->setLayer(layer);
  ZcDbObjectId id;
  EXPECT_EQ(btr->appendZcDbEntity(id, ent), Zcad::eOk);
  btr->close();
  // Callers that pass keepOpen still have vertices or attributes to append and must close the
  // entity themselves.
  if (!keepOpen) ent->close();
  return id;
}

// The caller names the table type and the record type is deduced. The record comes in newly
// allocated. Once add() succeeds it belongs to the table, so it is closed here and not deleted,
// and callers go on with the returned id.
template <class Table, class Record>
ZcDbObjectId addRecord(ZcDbObjectId tableId, Record* rec) {
  Table* table = nullptr;
  EXPECT_EQ(zcdbOpenObject(table, tableId, ZcDb::kForWrite), Zcad::eOk);
  ZcDbObjectId id;
  EXPECT_EQ(table->add(id, rec), Zcad::eOk);
  rec->close();
  table->close();
  return id;
}

ZcDbObjectId addBlock(ZcDbDatabase& db, const wchar_t* name) {
  auto* block = new ZcDbBlockTableRecord();
  block->setName(name);
  return addRecord<ZcDbBlockTable>(db.blockTableId(), block);
}

// Owns the database together with the ids of the objects that the inconsistency cases damage. The
// ids refer into db, so they are of use only while it lives.
struct Drawing {
  std::unique_ptr<ZcDbDatabase> db;
  ZcDbObjectId wallLayer, door, frame, frameLine, frameInsert, line0, line1, doorInsert, attribute;
};

Drawing buildDrawing() {
  Drawing d;
  d.db = std::make_unique<ZcDbDatabase>(true, true);
  ZcDbDatabase* db = d.db.get();
  auto* walls = new ZcDbLayerTableRecord();
  walls->setName(L"Walls");
  walls->setLinetypeObjectId(kxp::ContinuousLinetypeId(db));
  const ZcDbObjectId wallLayer = d.wallLayer = addRecord<ZcDbLayerTable>(db->layerTableId(), walls);
  auto* notes = new ZcDbTextStyleTableRecord();
  notes->setName(L"Notes");
  notes->setFileName(L"txt");
  const ZcDbObjectId noteStyle = addRecord<ZcDbTextStyleTable>(db->textStyleTableId(), notes);

  // Blocks: a door (with a nested frame) and a frame.
  const ZcDbObjectId frame = d.frame = addBlock(*db, L"FRAME");
  d.frameLine = add(*db, L"FRAME", new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 2, 0)));
  const ZcDbObjectId door = d.door = addBlock(*db, L"DOOR");
  add(*db, L"DOOR", new ZcDbArc(ZcGePoint3d(0, 0, 0), 1.0, 0.0, 1.5), wallLayer);
  // FRAME has to exist by now, because the insert is built from its id. This nesting is also what
  // the self-inserting case turns into a cycle.
  d.frameInsert = add(*db, L"DOOR", new ZcDbBlockReference(ZcGePoint3d(1, 0, 0), frame));
  {
    // The door's begin and end on the walls layer (the record's layer links).
    ZcDbBlockTableRecord* btr = nullptr;
    EXPECT_EQ(zcdbOpenObject(btr, door, ZcDb::kForWrite), Zcad::eOk);
    btr->setBlockBeginLayerId(wallLayer);
    btr->setBlockEndLayerId(wallLayer);
    btr->close();
  }

  // Model space.
  for (int i = 0; i < 4; ++i) {
    auto* line = new ZcDbLine(ZcGePoint3d(i, 0, 0), ZcGePoint3d(i + 5, 3, 0));
    line->setLinetype(kxp::ByLayerLinetypeId(db));
    // Odd lines go on the walls layer and even ones keep the default. So line1 holds a reference
    // to wallLayer, which the case that swaps a layer for a block looks for.
    const ZcDbObjectId id = add(*db, ZcDbBlockTableRecord::kModelSpace, line, i % 2 ? wallLayer : ZcDbObjectId());
    if (i == 0) d.line0 = id;
    if (i == 1) d.line1 = id;
  }
  add(*db, ZcDbBlockTableRecord::kModelSpace, new ZcDbCircle(ZcGePoint3d(3, 3, 0), ZcGeVector3d::kZAxis, 1.5));
  {
    auto* pl = new ZcDbPolyline();
    pl->addVertexAt(0, ZcGePoint2d(0, 0));
    // The bulge is the tangent of a quarter of the arc's angle, so 0.5 makes the segment from (4,
    // 0) to (4, 4) an arc of about 106 degrees.
    pl->addVertexAt(1, ZcGePoint2d(4, 0), 0.5);
    pl->addVertexAt(2, ZcGePoint2d(4, 4));
    add(*db, ZcDbBlockTableRecord::kModelSpace, pl, wallLayer);
  }
  {
    auto* pl = new ZcDb2dPolyline();
    // The polyline joins the database first and stays open for write, so that the vertices
    // appended next become database objects with handles of their own. The 3D polyline below
    // follows the same order.
    add(*db, ZcDbBlockTableRecord::kModelSpace, pl, {}, true);
    for (const ZcGePoint3d& p : {ZcGePoint3d(0, 5, 0), ZcGePoint3d(2, 6, 0), ZcGePoint3d(4, 5, 0)})
      pl->appendVertex(new ZcDb2dVertex(p));
    pl->close();
    auto* p3 = new ZcDb3dPolyline();
    add(*db, ZcDbBlockTableRecord::kModelSpace, p3, {}, true);
    for (const ZcGePoint3d& p : {ZcGePoint3d(0, 8, 0), ZcGePoint3d(2, 9, 1), ZcGePoint3d(4, 8, 2)})
      p3->appendVertex(new ZcDb3dPolylineVertex(p));
    p3->close();
  }
  add(*db, ZcDbBlockTableRecord::kModelSpace, new ZcDbText(ZcGePoint3d(0, -2, 0), L"Plan", noteStyle, 0.5));
  {
    auto* m = new ZcDbMText();
    m->setLocation(ZcGePoint3d(6, -2, 0));
    m->setHeight(0.4);
    m->setTextStyle(noteStyle);
    // The content holds \P, the paragraph break of MText, so the text has two lines.
    m->setContents(L"Two\\Plines");
    m->setShowBorders(true);
    add(*db, ZcDbBlockTableRecord::kModelSpace, m);
  }
  for (int i = 0; i < 2; ++i) {
    auto* ref = new ZcDbBlockReference(ZcGePoint3d(10 + 3 * i, 0, 0), door);
    const ZcDbObjectId id = add(*db, ZcDbBlockTableRecord::kModelSpace, ref, {}, true);
    ZcDbObjectId attribute;
    // The insert is already in the database and still open here, so the attribute gets an id. That
    // id is what a later case replaces with the id of a line.
    ref->appendAttribute(attribute, new ZcDbAttribute(ZcGePoint3d(10 + 3 * i, 1, 0), i ? L"D-2" : L"D-1", L"TAG"));
    if (i == 0) {
      d.doorInsert = id;
      d.attribute = attribute;
    }
    ref->close();
  }
  add(*db, ZcDbBlockTableRecord::kModelSpace,
      new ZcDbRotatedDimension(0.0, ZcGePoint3d(0, 0, 0), ZcGePoint3d(8, 0, 0), ZcGePoint3d(0, -4, 0)));
  {
    auto* h = new ZcDbHatch();
    ZcGePoint2dArray square;
    for (const ZcGePoint2d& p : {ZcGePoint2d(20, 0), ZcGePoint2d(24, 0), ZcGePoint2d(24, 4), ZcGePoint2d(20, 4)})
      square.append(p);
    // The empty bulge array makes the edges of the square straight.
    h->appendLoop(ZcDbHatch::kExternal, square, ZcGeDoubleArray());
    h->setPattern(ZcDbHatch::kUserDefined, L"_USER");
    h->setPatternSpace(0.5);
    add(*db, ZcDbBlockTableRecord::kModelSpace, h);
  }
  // Paper space.
  add(*db, ZcDbBlockTableRecord::kPaperSpace, new ZcDbText(ZcGePoint3d(1, 1, 0), L"Sheet", noteStyle, 2.0));
  // These are set last, after the entities above have taken their defaults, so those added without
  // a layer do not land on the walls layer.
  db->setClayer(wallLayer);
  db->setTextstyle(noteStyle);
  return d;
}

// The last four bytes hold the checksum of everything before them, low byte first: 0x11223344 is
// stored as 44 33 22 11. The buffer must be at least four bytes long.
void restampChecksum(std::vector<std::uint8_t>& bytes) {
  const std::uint32_t crc = kxp::DrawingChecksum(bytes.data(), bytes.size() - 4);
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// Where the file holds an 8-byte value equal to one of the handles: the
// references.
std::vector<std::size_t> handlePositions(const std::vector<std::uint8_t>& bytes, const std::set<std::uint64_t>& handles) {
  std::vector<std::size_t> at;
  // Every byte offset is tried, since references need not be aligned, and the window stops short
  // of the checksum. The inner loop reads low byte first, so 2A followed by seven zero bytes is
  // handle 0x2A. A match can also be an object's own handle or chance data.
  for (std::size_t i = 0; i + 8 <= bytes.size() - 4; ++i) {
    std::uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = (v << 8) | bytes[i + k];
    if (handles.count(v) != 0) at.push_back(i);
  }
  return at;
}

// kCount is the number of kinds and serves as the modulus when the test rotates through them. The
// names below must stay in the same order, as they are indexed by kind.
enum Kind { kSwapHandle, kZeroHandle, kFlipBits, kOverwrite, kCount };
const char* const kKindNames[] = {"handle swapped", "handle zeroed", "bits flipped", "bytes overwritten"};

// Works on a copy, so the good file serves for each case. The length never changes and the damage
// stays in front of the checksum, which is computed anew at the end. All choices come from rng, so
// the same seed gives the same files.
std::vector<std::uint8_t> mutate(const std::vector<std::uint8_t>& good, const std::vector<std::size_t>& refs,
                                 const std::vector<std::uint64_t>& handles, Rng& rng, Kind kind) {
  std::vector<std::uint8_t> b = good;
  const std::size_t body = b.size() - 4;
  switch (kind) {
    case kSwapHandle:
    case kZeroHandle:
      // Hits one or two references. The same position can be drawn twice, and a swap can pick the
      // handle that is already there.
      for (std::size_t n = 1 + rng.below(2); n > 0; --n) {
        const std::size_t at = refs[rng.below(refs.size())];
        const std::uint64_t v = kind == kZeroHandle ? 0 : handles[rng.below(handles.size())];
        for (int k = 0; k < 8; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
      }
      break;
    case kFlipBits:
      // Flips one to three single bits anywhere in front of the checksum, so lengths, counts and
      // coordinates can be hit as well as references.
      for (std::size_t n = 1 + rng.below(3); n > 0; --n) b[rng.below(body)] ^= static_cast<std::uint8_t>(1u << rng.below(8));
      break;
    default: {
      const std::size_t at = rng.below(body);
      // Writes one run of at most eight random bytes, last byte first, and no byte at or past
      // body.
      for (std::size_t n = 1 + rng.below(8); n > 0 && at + n <= body; --n) b[at + n - 1] = static_cast<std::uint8_t>(rng.next());
      break;
    }
  }
  restampChecksum(b);
  return b;
}

// What a drawing that was accepted must do; "" when it does all of it.
std::string useDrawing(ZcDbDatabase& db) {
  // The steps run in order and the first failure is returned as text, so later steps are not
  // tried. The text doubles as the key under which the mutation test counts equal problems.
  kxp::Renderer renderer;
  if (Zcad::ErrorStatus es = renderer.addModelSpace(&db); es != Zcad::eOk)
    return std::string("model space does not draw: ") + kxp::WideToUtf8(zcadErrorStatusText(es));
  std::string text;
  if (Zcad::ErrorStatus es = kxp::WriteDxfText(db, text); es != Zcad::eOk)
    return std::string("DXF export fails: ") + kxp::WideToUtf8(zcadErrorStatusText(es));
  // The database starts without the default contents, because the reader is to supply them.
  ZcDbDatabase fromDxf(false, true);
  if (Zcad::ErrorStatus es = kxp::ReadDxfText(fromDxf, text); es != Zcad::eOk)
    return std::string("the exported DXF is refused: ") + kxp::WideToUtf8(zcadErrorStatusText(es)) + " " +
           kxp::WideToUtf8(kxp::LastDxfInMessage());
  std::vector<std::uint8_t> again;
  if (Zcad::ErrorStatus es = kxp::WriteDrawingBytes(db, again); es != Zcad::eOk)
    return std::string("it does not save: ") + kxp::WideToUtf8(zcadErrorStatusText(es));
  ZcDbDatabase check(false, true);
  if (Zcad::ErrorStatus es = kxp::ReadDrawingBytes(check, again.data(), again.size()); es != Zcad::eOk)
    return std::string("its save does not read: ") + kxp::WideToUtf8(zcadErrorStatusText(es));
  return {};
}

TEST(DrawingFileMutation, AcceptedFilesAreSoundDrawingsAndRefusedOnesChangeNothing) {
  const Drawing d = buildDrawing();
  ZcDbDatabase* source = d.db.get();
  // The undamaged drawing must pass first, or later failures would say nothing about the damage.
  ASSERT_EQ(useDrawing(*source), "");
  // A stored body: the damage goes straight into the objects.
  std::vector<std::uint8_t> good;
  ASSERT_EQ(kxp::WriteDrawingBytes(*source, good, kxp::DrawingPacking::kStored), Zcad::eOk);
  std::set<std::uint64_t> handleSet;
  for (const ZcDbObjectId& id : source->allObjectIds(true)) handleSet.insert(id.handle().value());
  // The set is sorted and free of duplicates, so an index drawn from rng means the same handle as
  // long as the drawing is built the same way.
  const std::vector<std::uint64_t> handles(handleSet.begin(), handleSet.end());
  const std::vector<std::size_t> refs = handlePositions(good, handleSet);
  // With one position per object, the scan might have found just the objects' own handles. More
  // positions than objects means that there are references among them.
  ASSERT_GT(refs.size(), handles.size());

  Rng rng(0x6C616E65ull);
  constexpr int kCases = 3000;
  std::map<std::string, int> broken;
  int accepted = 0, refused = 0;
  // One empty target serves until a file is accepted. A refusal must leave it empty, which the
  // loop checks, so it can take the next file as it is.
  auto target = std::make_unique<ZcDbDatabase>(false, true);
  for (int i = 0; i < kCases; ++i) {
    // The kinds take turns, which gives 3000 / 4 = 750 cases each. Case 5, for example, is 5 % 4 =
    // 1, a zeroed handle.
    const Kind kind = static_cast<Kind>(i % kCount);
    const std::vector<std::uint8_t> bytes = mutate(good, refs, handles, rng, kind);
    const Zcad::ErrorStatus es = kxp::ReadDrawingBytes(*target, bytes.data(), bytes.size());
    if (es != Zcad::eOk) {
      ++refused;
      // This is fatal, because objects left behind would spoil the cases that reuse the target.
      ASSERT_EQ(target->approxNumObjects(), 0) << "case " << i;
      continue;
    }
    ++accepted;
    const std::string problem = useDrawing(*target);
    if (!problem.empty()) {
      const std::string key = std::string(kKindNames[kind]) + ": " + problem;
      // Only the first case with a given kind and problem adds a failure. Repeats are just counted
      // and show up in the summary printed after the loop.
      if (broken[key]++ == 0) ADD_FAILURE() << "case " << i << " (" << kKindNames[kind] << "): " << problem;
    }
    // The accepted drawing has filled the target, so the next case gets a new empty one.
    target = std::make_unique<ZcDbDatabase>(false, true);
  }
  for (const auto& [what, n] : broken) std::printf("%5d  %s\n", n, what.c_str());
  std::printf("%d accepted, %d refused\n", accepted, refused);
  // The lane reaches both outcomes.
  EXPECT_GT(accepted, kCases / 10);
  EXPECT_GT(refused, kCases / 10);
}

// Turns the references of an object to one object into references to
// another, through the object's own filing (the writer files what it is
// given, so the file carries the damage).
void redirect(ZcDbObjectId objectId, ZcDbObjectId from, ZcDbObjectId to) {
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, objectId, ZcDb::kForWrite), Zcad::eOk);
  // The object is filed out to memory, the handle is replaced in those bytes, and the object is
  // filed in again from them. This bypasses the setters, which might turn down an id of the wrong
  // type.
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, obj->database());
  ASSERT_EQ(obj->dwgOutFields(&out), Zcad::eOk);
  std::vector<std::uint8_t> bytes = out.buffer();
  int replaced = 0;
  for (std::size_t i = 0; i + 8 <= bytes.size(); ++i) {
    std::uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = (v << 8) | bytes[i + k];
    if (v != from.handle().value()) continue;
    // Handles are filed as eight bytes, low byte first, so the replacement has the same length and
    // the fields after it stay where they were. Every match is replaced, not just the first.
    for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<std::uint8_t>(to.handle().value() >> (8 * k));
    ++replaced;
  }
  // Without a match the drawing would stay sound and the case would test nothing.
  ASSERT_GT(replaced, 0);
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kFileFiler, obj->database());
  ASSERT_EQ(obj->dwgInFields(&in), Zcad::eOk);
  obj->close();
}

ZcDbObjectId space(ZcDbDatabase& db, const wchar_t* name) {
  ZcDbBlockTable* bt = nullptr;
  EXPECT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId id;
  EXPECT_EQ(bt->getAt(name, id), Zcad::eOk);
  bt->close();
  return id;
}

// The named-objects dictionary open for write until the end of the
// statement.
std::unique_ptr<ZcDbDictionary, void (*)(ZcDbDictionary*)> namedObjects(Drawing& d) {
  ZcDbDictionary* nod = nullptr;
  EXPECT_EQ(d.db->getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
  // The deleter closes the dictionary and does not delete it, because the database owns it.
  return {nod, [](ZcDbDictionary* p) { p->close(); }};
}

// A case is a name for the failure trace and a function that damages a freshly built drawing. It
// is a plain function pointer, so the lambdas capture nothing and take what they need from the
// Drawing.
struct Inconsistency {
  const char* name;
  void (*make)(Drawing& d);
};

// Each entry breaks one relation between objects in a file that is otherwise written normally.
// References filed inside an object are changed with redirect(), while the roots and the current
// layer belong to the database and are set there. In the self-insert case, the insert inside DOOR
// changes its target from FRAME to DOOR itself.
const Inconsistency kInconsistencies[] = {
    {"the block table is a layer table",
     [](Drawing& d) { d.db->setRootId(kxp::DbRoot::kBlockTable, d.db->layerTableId()); }},
    {"the named-objects dictionary is a layer",
     [](Drawing& d) { d.db->setRootId(kxp::DbRoot::kNamedObjectsDictionary, d.wallLayer); }},
    {"the block table lists a layer instead of model space",
     [](Drawing& d) { redirect(d.db->blockTableId(), space(*d.db, ZcDbBlockTableRecord::kModelSpace), d.wallLayer); }},
    {"an entity's layer is a block", [](Drawing& d) { redirect(d.line1, d.wallLayer, d.door); }},
    {"an entity's line type is a layer",
     [](Drawing& d) { redirect(d.line0, kxp::ByLayerLinetypeId(d.db.get()), d.wallLayer); }},
    {"an insert of a layer", [](Drawing& d) { redirect(d.doorInsert, d.door, d.wallLayer); }},
    {"an insert of model space in model space",
     [](Drawing& d) { redirect(d.doorInsert, d.door, space(*d.db, ZcDbBlockTableRecord::kModelSpace)); }},
    {"a block that inserts itself", [](Drawing& d) { redirect(d.frameInsert, d.frame, d.door); }},
    {"a block lists an entity of model space", [](Drawing& d) { redirect(d.frame, d.frameLine, d.line0); }},
    {"an entity owned by a block that does not list it",
     [](Drawing& d) {
       // The line now names paper space as its owner, while the list in model space still holds
       // the line.
       redirect(d.line0, space(*d.db, ZcDbBlockTableRecord::kModelSpace),
                space(*d.db, ZcDbBlockTableRecord::kPaperSpace));
     }},
    {"an insert lists a line of model space as its attribute",
     [](Drawing& d) { redirect(d.doorInsert, d.attribute, d.line0); }},
    {"the current layer is a block", [](Drawing& d) { d.db->setClayer(d.door); }},
    // A DXF file finds the layout and group dictionaries by their entries in
    // the named-objects dictionary only.
    {"the named-objects dictionary lists no group dictionary",
     [](Drawing& d) { namedObjects(d)->remove(L"ACAD_GROUP"); }},
    {"the layout dictionary is listed under another name",
     [](Drawing& d) { namedObjects(d)->setName(L"ACAD_LAYOUT", L"ECAD_LAYOUT"); }},
    {"the group entry names a line",
     [](Drawing& d) {
       // The database's own root id still leads to the group dictionary, so the two ways to reach
       // it disagree.
       redirect(d.db->namedObjectsDictionaryId(), d.db->rootId(kxp::DbRoot::kGroupDictionary), d.line0);
     }},
};

TEST(DrawingFileMutation, InconsistentReferencesAreRefused) {
  for (const Inconsistency& c : kInconsistencies) {
    SCOPED_TRACE(c.name);
    // Each case gets its own drawing, so the damage of one does not carry over into the next.
    Drawing d = buildDrawing();
    c.make(d);
    std::vector<std::uint8_t> bytes;
    // The writer has to save the damaged drawing without complaint, since it is the reader that is
    // under test.
    ASSERT_EQ(kxp::WriteDrawingBytes(*d.db, bytes), Zcad::eOk);
    ZcDbDatabase target(false, true);
    // The exact status matters: another error would mean that the file failed for some reason
    // other than its references.
    EXPECT_EQ(kxp::ReadDrawingBytes(target, bytes.data(), bytes.size()), Zcad::eDwgNeedsRecovery);
    EXPECT_EQ(target.approxNumObjects(), 0);
  }
}

}  // namespace

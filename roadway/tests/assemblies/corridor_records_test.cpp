// Corridor points, links and shapes, and the applied subassembly that owns
// them: lookups, recorded codes, the closest element, extents, the deep
// copy, the drawing record of every version and the archive form.
#include "RoadwayTestSupport.h"

#include "KxRsAppliedSubassembly.h"
#include "KxDbSubassembly.h"

#include <algorithm>

#include <base/KxRsParamValue.h>
#include <db/DwgFiler.h>
#include <db/IdTokens.h>
#include <db/testing/RecordTesting.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <mfc/Archive.h>
#include <mfc/File.h>

namespace {

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

// An empty list gives an empty array. The tests pass Codes({}) for an element without codes, and
// also to record "no codes" for a number.
ZcArray<CString> Codes(std::initializer_list<const wchar_t*> texts) {
  ZcArray<CString> codes;
  for (const wchar_t* t : texts) codes.append(CString(t));
  return codes;
}

ZcArray<int> Numbers(std::initializer_list<int> numbers) {
  ZcArray<int> out;
  for (int n : numbers) out.append(n);
  return out;
}

// Covers the value side of the elements (codes, equality, copying) and the way links refer to
// points without owning a copy of them.
TEST(CorridorElements, CodesEqualityAndSharedPoints) {
  KxRsCorridorPoint p;
  p.set(1.5, -2.0, 30.0);
  p.addCode(Codes({L"ETW", L"Crown"}));
  // The lookup ignores case, while the isEqualTo check further down must tell ETW from etw. The
  // two comparisons are meant to differ.
  EXPECT_EQ(p.hasCode(L"etw"), 1);
  // The point has two codes, so index 7 is outside. It has to give an empty string instead of
  // failing.
  EXPECT_EQ(p.codeAt(7), CString());
  KxRsCorridorPoint copy(p);
  EXPECT_EQ(copy.isEqualTo(&p), 1);
  ZcArray<CString> codes;
  copy.getCodes(codes);
  // Only the case of one code changes here; position, number and the second code stay as copied.
  // The inequality below can therefore come from nothing but a comparison of codes that respects
  // case.
  codes[0] = L"etw";
  copy.setCodes(codes);
  EXPECT_EQ(copy.isEqualTo(&p), 0);

  KxRsCorridorPoint a, b;
  KxRsCorridorLink link;
  // -1 marks an element that has not been numbered yet. Zero would not do, since it is a valid
  // number: the first shape of an applied subassembly gets it.
  EXPECT_EQ(link.number(), -1);
  EXPECT_EQ(KxRsCorridorShape().number(), -1);
  link.setStartPoint(&a);
  link.setEndPoint(&b);
  KxRsCorridorLink linkCopy(link);
  // Copying a link copies its references, not the points. Moving the start point through the copy
  // takes a from (0,0) to (2,3), and the original link must see the new position.
  linkCopy.startPoint()->move(ZcGeVector2d(2.0, 3.0));
  EXPECT_EQ(link.startPoint()->asPoint2d(), ZcGePoint2d(2.0, 3.0));
}

// The triangle is (0,0), (1,0), (1,1). Its cross products are 0, 1 and 0, and half their sum is
// the area 0.5 expected below.
TEST(CorridorElements, ShapeOutlineAndShoelaceArea) {
  KxRsCorridorPoint p[3];
  p[1].set(1, 0);
  p[2].set(1, 1);
  KxRsCorridorShape shape;
  ZcArray<ZcGePoint2d> outline;
  shape.getPolyline(outline);
  EXPECT_TRUE(outline.isEmpty());
  for (auto& q : p) shape.addPoint(&q);
  shape.getPolyline(outline);
  // Three corners give four outline points, because getPolyline repeats the first one at the end
  // to close the ring.
  ASSERT_EQ(outline.length(), 4);
  EXPECT_EQ(outline[3], ZcGePoint2d(0, 0));
  EXPECT_DOUBLE_EQ(shape.area(), 0.5);
  shape.addPoint(&p[0]);  // already closed: no extra point
  shape.getPolyline(outline);
  EXPECT_EQ(outline.length(), 4);
  shape.setPointAt(9, &p[1]);  // outside: nothing
  shape.insertPointAt(-1, &p[1]);
  // Three corners plus the closing point added by hand make four. Neither the write at index 9 nor
  // the insertion at -1 may change the list.
  EXPECT_EQ(shape.points().length(), 4);
}

struct Applied : public ::testing::Test {
  // Points 1 (0,0), 2 (3,0), 3 (3,-1), a link 1-2 and a shape 1-2-3.
  void Fill(KxRsAppliedSubassembly& a) {
    // The points have to come first: addLink and addShape take point numbers and look them up
    // among the points already held.
    a.addPoint(0, 0, 1, Codes({L"Crown"}));
    a.addPoint(3, 0, 2, Codes({L"ETW"}));
    a.addPoint(3, -1, 3, Codes({}));
    a.addLink(1, 2, 1, Codes({L"Top", L"Pave"}));
    a.addShape(Numbers({1, 2, 3}), Codes({L"Pave1"}));
  }
};

// Points 3, 10000, 5, 10000 sit at indexes 0 to 3. An exact match wins wherever it stands, so 5
// gives index 2. The unknown number 7 gives the last point numbered 10000, at index 3, not the
// first one at index 1.
TEST_F(Applied, LookupFallsBackToTheLastPoint10000) {
  KxRsAppliedSubassembly a;
  for (int n : {3, 10000, 5, 10000}) a.addPoint(n, 0, n, Codes({}));
  EXPECT_EQ(a.pointByNumber(7), a.points()[3]);
  EXPECT_EQ(a.pointByNumber(5), a.points()[2]);
  EXPECT_EQ(a.linkByNumber(7), nullptr);
  // There is no point 99, so the link's end goes through the same fallback as pointByNumber and
  // lands on index 3. The link is accepted.
  EXPECT_EQ(a.addLink(3, 99, 5, Codes({})), 1);
  EXPECT_EQ(a.links()[0]->endPoint(), a.points()[3]);
  // Without a point 10000 there is nothing to fall back on. The lookup gives null, and addLink
  // returns 0 and stores nothing, not even a link with one end.
  KxRsAppliedSubassembly none;
  none.addPoint(0, 0, 3, Codes({}));
  EXPECT_EQ(none.pointByNumber(7), nullptr);
  EXPECT_EQ(none.addLink(3, 7, 1, Codes({})), 0);
  EXPECT_TRUE(none.links().isEmpty());
}

TEST_F(Applied, ShapesNeedThreePointsAndAreNumberedByCount) {
  KxRsAppliedSubassembly a;
  Fill(a);
  // Point 9 does not exist and there is no point 10000, so only two of the three numbers resolve.
  // The shape is refused and the count stays at one.
  EXPECT_EQ(a.addShape(Numbers({1, 2, 9}), Codes({})), 0);
  EXPECT_EQ(a.shapes().length(), 1);
  EXPECT_EQ(a.addShape(Numbers({1, 2, 3}), Codes({})), 1);
  EXPECT_EQ(a.addShape(Numbers({3, 2, 1}), Codes({})), 1);
  // A new shape takes the number of shapes present before it: 0 from Fill, then 1, then 2. The
  // refused shape used up no number, and shapes over the same points are not merged.
  EXPECT_EQ(a.shapes()[2]->number(), 2);
  a.removeShape(7, 1);  // outside: nothing
  EXPECT_EQ(a.shapes().length(), 3);
}

TEST_F(Applied, RecordedCodesWinOverTheTypes) {
  KxRsAppliedSubassembly a;
  a.setPointCodes(4, Codes({L"A"}));
  // Recording an empty list is different from recording nothing. Point 5 is added below with code
  // B and must end up with no codes at all.
  a.setPointCodes(5, Codes({}));
  ZcArray<CString> out;
  EXPECT_EQ(a.getPointCodes(4, out), 1);  // recorded, no point yet
  EXPECT_EQ(out.length(), 1);
  KxRsCorridorPoint* p4 = a.addPoint(0, 0, 4, Codes({L"B"}));
  KxRsCorridorPoint* p5 = a.addPoint(1, 0, 5, Codes({L"B"}));
  EXPECT_EQ(p4->codeAt(0), CString(L"A"));
  EXPECT_EQ(p5->codesCount(), 0);
  a.addPoint(2, 0, 6, Codes({}));
  a.addLink(4, 5, 0, Codes({L"L"}));
  a.addShape(Numbers({4, 5, 6}), Codes({L"S"}));
  // A change of recorded codes reaches a shape that already exists. The link also has number 0 but
  // keeps its code, since links and shapes have separate recorded codes.
  a.setShapeCodes(0, Codes({L"Changed"}));
  EXPECT_EQ(a.shapes()[0]->codeAt(0), CString(L"Changed"));
  EXPECT_EQ(a.links()[0]->codeAt(0), CString(L"L"));
  // A record taken over gets the recorded codes of its number.
  KxRsAppliedSubassembly other;
  KxRsCorridorPoint* taken = other.addPoint(0, 0, 4, Codes({L"own"}));
  other.removePoint(0, 0);  // handed on, not deleted
  a.addPoint(taken, 1);
  EXPECT_EQ(taken->codeAt(0), CString(L"A"));
  EXPECT_EQ(taken->ownerAppliedSubassembly(), &a);
}

// Point 1 is 1.0 from the origin and the link runs level below it, so the link's distance is the
// row's value. With 0.3, four times the distance is 1.2 and the point wins. With 0.25 it is
// exactly 1.0, and the tie goes to the link.
TEST_F(Applied, ClosestElementPrefersPointsUnlessALinkIsFourTimesNearer) {
  struct Row {
    double linkDistance;
    KxCr::SubassemblyElementType type;
    const wchar_t* text;
  } rows[] = {{0.3, KxCr::kElementPoint, L"P"}, {0.25, KxCr::kElementLink, L"L1, L2"}};
  for (const Row& r : rows) {
    KxRsAppliedSubassembly a;
    a.addPoint(0, 1.0, 1, Codes({L"P"}));  // 1.0 from the origin
    // The link's own end points are more than 5 away from the origin, so they never compete with
    // point 1 as the closest point.
    a.addPoint(-5, -r.linkDistance, 2, Codes({}));
    a.addPoint(5, -r.linkDistance, 3, Codes({}));
    a.addLink(2, 3, 8, Codes({L"L1", L"L2"}));
    KxCr::SubassemblyElementType type;
    CString text;
    double distance = 0;
    a.getInformationOfClosestElementTo(ZcGePoint2d(0, 0), type, text, distance);
    EXPECT_EQ(type, r.type) << r.linkDistance;
    // The text is the codes of the element found. Several codes are joined with a comma and a
    // space, as in the link row.
    EXPECT_EQ(text, CString(r.text));
  }
  KxRsAppliedSubassembly empty;
  KxCr::SubassemblyElementType type;
  // Text and distance start with other values on purpose. With no elements the call must still
  // overwrite them, with an empty text and 1e20.
  CString text = L"x";
  double distance = 0;
  empty.getInformationOfClosestElementTo(ZcGePoint2d(0, 0), type, text, distance);
  EXPECT_EQ(type, KxCr::kElementPoint);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(distance, 1e20);
}

// Left, right, top and bottom come from -3.7, 4.9, 1.2 and -0.5. Cutting off the fraction gives
// -3, 4, 1 and 0, where rounding down would give -4 and -1 for the negative ones. Top is the
// larger y, as in drawing coordinates.
TEST_F(Applied, ExtentsTruncateTowardZero) {
  KxRsAppliedSubassembly a;
  a.addPoint(-3.7, 1.2, 1, Codes({}));
  a.addPoint(4.9, -0.5, 2, Codes({}));
  ZcArray<ZcGePoint2d> points;
  // This point is already in the caller's array. The call appends its two points behind it, hence
  // length 3, and does not count it in the extents: right stays 4, not 9.
  points.append(ZcGePoint2d(9, 9));
  const RECT r = a.geomExtents(points);
  EXPECT_EQ(r.left, -3);
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.bottom, 0);
  EXPECT_EQ(points.length(), 3);
}

TEST_F(Applied, CopyRebindsToItsOwnPointsAndKeepsOldGripValues) {
  KxRsAppliedSubassembly a;
  Fill(a);
  // It lands at index 3, so number 2 is now ambiguous. In the copy the link's end must be the
  // point 2 at index 1, as it is in the source.
  a.addPoint(9, 9, 2, Codes({}));  // a second point numbered 2
  KxRsParamValue grip;
  grip.setKey(L"g");
  a.addParamGripPoints(&grip, 1);
  KxRsParamValue changed;
  changed.setKey(L"Width");
  a.addParamChanged(&changed, 1);
  KxRsAppliedSubassembly copy;
  KxRsParamValue stale;
  stale.setKey(L"stale");
  // The target of the assignment gets content of its own first, to show which parts are replaced
  // and which are merged. The grip value stays, the target description goes.
  copy.addParamGripPoints(&stale, 1);
  copy.setChangedTargetDescription(L"t", L"old");
  copy = a;
  ASSERT_EQ(copy.links().length(), 1);
  EXPECT_EQ(copy.links()[0]->endPoint(), copy.points()[1]);  // the first point 2
  EXPECT_EQ(copy.links()[0]->ownerAppliedSubassembly(), &copy);
  EXPECT_EQ(copy.shapes()[0]->points()[2], copy.points()[2]);
  // Different addresses for the same key show that the values themselves were copied. Sharing them
  // would tie the copy to the lifetime of the source.
  EXPECT_NE(copy.changedParamByKey(L"Width"), a.changedParamByKey(L"Width"));
  EXPECT_NE(copy.gripPointParamByKey(L"g"), nullptr);
  EXPECT_NE(copy.gripPointParamByKey(L"g"), a.gripPointParamByKey(L"g"));
  EXPECT_NE(copy.gripPointParamByKey(L"stale"), nullptr);  // grip values are not emptied first
  CString text;
  EXPECT_EQ(copy.getChangedTargetDescription(L"t", text), 0);
  // From an empty one: nothing stays but the grip values.
  static int someStub = 0;  // an id that is only compared
  // The base id, the updated flag, the recorded codes and the target text are all set again, so
  // that the checks after the next assignment see them being cleared and not merely never filled.
  copy.setBaseSubassemblyId(ZcDbObjectId::fromStub(reinterpret_cast<kxp::DbStub*>(&someStub)));
  copy.setUpdated(true);
  copy.setPointCodes(3, Codes({L"x"}));
  copy.setChangedTargetDescription(L"t", L"again");
  copy = KxRsAppliedSubassembly();
  EXPECT_TRUE(copy.points().isEmpty());
  EXPECT_TRUE(copy.links().isEmpty());
  EXPECT_TRUE(copy.shapes().isEmpty());
  EXPECT_EQ(copy.changedParamByKey(L"Width"), nullptr);
  ZcArray<CString> codes;
  EXPECT_EQ(copy.getPointCodes(3, codes), 0);
  EXPECT_EQ(copy.getChangedTargetDescription(L"t", text), 0);
  EXPECT_TRUE(copy.idBaseSubassembly().isNull());
  EXPECT_FALSE(copy.isUpdated());
  EXPECT_NE(copy.gripPointParamByKey(L"g"), nullptr);
  EXPECT_NE(copy.gripPointParamByKey(L"stale"), nullptr);
}

// A full applied subassembly with edits of every kind.
void FillEdits(KxRsAppliedSubassembly& a) {
  a.addPoint(0, 0, 1, Codes({L"Crown"}));
  a.addPoint(3, 0, 2, Codes({L"ETW"}));
  a.addPoint(3, -1, 3, Codes({}));
  a.addLink(1, 2, 1, Codes({L"Top"}));
  a.addShape(Numbers({1, 2, 3}), Codes({L"Pave1"}));
  KxRsParamValue v;
  // The one local value is given a new key for each use, which depends on the add calls storing
  // copies. Only the key changes, so Width, Out and Grip all carry 3.5.
  v.setKey(L"Width");
  v.setValueDouble(3.5);
  a.addParamChanged(&v, 1);
  v.setKey(L"Out");
  KxCrParamValueMap out;
  out.SetAt(L"Out", new KxRsParamValue(v));
  a.setParamsOutput(out);
  v.setKey(L"Grip");
  a.addParamGripPoints(&v, 1);
  a.setPointCodes(1, Codes({L"C1"}));
  a.setLinkCodes(1, Codes({L"L1"}));
  // The first shape has number 0, so its codes are recorded under 0, while the point and the link
  // use 1.
  a.setShapeCodes(0, Codes({L"S0"}));
  a.setChangedTargetDescription(L"Edge", L"Left edge");
}

// Writes the record of a version: the current layout without what the
// version lacks (the items after the point codes come in version order).
std::vector<std::uint8_t> RecordOfVersion(const KxRsAppliedSubassembly& a, std::uint32_t version) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  out.writeUInt32(version);
  out.writeHardPointerId(a.idBaseSubassembly());
  out.writeUInt32(a.points().length());
  for (auto* p : a.points()) p->dwgOutFields(&out);
  out.writeUInt32(a.links().length());
  for (auto* l : a.links()) l->dwgOutFields(&out);
  out.writeUInt32(a.shapes().length());
  for (auto* s : a.shapes()) s->dwgOutFields(&out);
  out.writeUInt32(1);
  a.changedParamByKey(L"Width")->dwgOutFields(&out);
  out.writeUInt32(1);
  a.outputParamByKey(L"Out")->dwgOutFields(&out);
  // A map of recorded codes is the number of entries, then per entry the element number, the
  // number of codes and the codes. The archive form puts the last two counts the other way round.
  auto codeMap = [&](int number, const wchar_t* code) {
    out.writeUInt32(1);
    out.writeInt32(number);
    out.writeInt32(1);
    out.writeString(CString(code));
  };
  codeMap(1, L"C1");
  // The point codes above are in every version. Link codes join in version 1, shape codes in 2,
  // grip values in 3 and target descriptions in 4.
  if (version >= 1) codeMap(1, L"L1");
  if (version >= 2) codeMap(0, L"S0");
  if (version >= 3) {
    out.writeUInt32(1);
    a.gripPointParamByKey(L"Grip")->dwgOutFields(&out);
  }
  if (version >= 4) {
    out.writeUInt32(1);
    out.writeString(CString(L"Edge"));
    out.writeString(CString(L"Left edge"));
  }
  return out.buffer();
}

TEST_F(Applied, EveryVersionReadsAndANewerOneIsRefused) {
  KxRsAppliedSubassembly a;
  FillEdits(a);
  const auto good = filedBytes(a);
  // Ties the hand-written layout to what the class really writes. The older records below are cut
  // down from the same layout, so they mean something only if this holds.
  EXPECT_EQ(RecordOfVersion(a, 5), good);  // the layout, item by item
  for (std::uint32_t version = 0; version <= 6; ++version) {
    SCOPED_TRACE(version);
    KxRsAppliedSubassembly back;
    // The target holds old content of three kinds, because versions differ in what they clear:
    // recorded codes go in any version that is read, grip values and target texts only when the
    // record brings its own.
    KxRsParamValue oldGrip;
    oldGrip.setKey(L"OldGrip");
    back.addParamGripPoints(&oldGrip, 1);
    back.setChangedTargetDescription(L"Old", L"text");
    back.setLinkCodes(7, Codes({L"old"}));
    const auto before = filedBytes(back);
    const Zcad::ErrorStatus es = readBytesInto(back, version == 5 ? good : RecordOfVersion(a, version));
    if (version == 6) {
      EXPECT_EQ(static_cast<int>(es), 301);
      // The version has to be checked before anything is cleared; otherwise a refused record would
      // leave the target half emptied.
      EXPECT_EQ(filedBytes(back), before);
      EXPECT_FALSE(back.isUpdated());
      continue;
    }
    ASSERT_EQ(es, Zcad::eOk);
    EXPECT_TRUE(back.isUpdated());
    ASSERT_EQ(back.points().length(), 3);
    // The record identifies points by number. After reading, links and shapes must refer to the
    // points of this object, not to those of the source.
    EXPECT_EQ(back.links()[0]->startPoint(), back.points()[0]);
    EXPECT_EQ(back.shapes()[0]->points()[2], back.points()[2]);
    EXPECT_EQ(back.shapes()[0]->ownerAppliedSubassembly(), &back);
    EXPECT_DOUBLE_EQ(back.changedParamByKey(L"Width")->valueDouble(), 3.5);
    ZcArray<CString> codes;
    EXPECT_EQ(back.getLinkCodes(7, codes), 0);  // old recorded codes are gone
    // A version 0 record has no map of link codes. There L1 can come only from the link's own
    // fields, which hold it since setLinkCodes in FillEdits replaced Top.
    EXPECT_EQ(back.getLinkCodes(1, codes), 1);
    EXPECT_EQ(codes[0], CString(L"L1"));
    // Older records keep the grip values and target texts they do not
    // carry; the versions that carry them replace them.
    EXPECT_EQ(back.gripPointParamByKey(L"OldGrip") != nullptr, version < 3);
    EXPECT_EQ(back.gripPointParamByKey(L"Grip") != nullptr, version >= 3);
    CString text;
    EXPECT_EQ(back.getChangedTargetDescription(L"Old", text), version < 4 ? 1 : 0);
    EXPECT_EQ(back.getChangedTargetDescription(L"Edge", text), version >= 4 ? 1 : 0);
  }
  KxRsAppliedSubassembly back;
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(filedBytes(back), good);
}

TEST_F(Applied, DamagedRecordsKeepWhatWasReadAndReportTheDamage) {
  KxRsAppliedSubassembly a;
  FillEdits(a);
  const auto good = filedBytes(a);
  // Cut after the points: the base id and the points are read, the rest of
  // the old content was cleared, and the damage is reported.
  KxRsAppliedSubassembly pointsOnly;
  // Copies are added because pointsOnly takes over what it is given, and the originals still
  // belong to a.
  for (auto* p : a.points()) pointsOnly.addPoint(new KxRsCorridorPoint(*p), 1);
  // Both records begin with the version, the base id and the same points, so this size is also the
  // offset where the points end in the full record. The counts taken off are links, shapes,
  // changed and output values, three code maps, grip values and target texts, four bytes each.
  const std::size_t cut = filedBytes(pointsOnly).size() - 9 * 4;  // without the nine empty counts after the points
  KxRsAppliedSubassembly target;
  target.addPoint(9, 9, 9, Codes({}));
  KxRsParamValue old;
  old.setKey(L"Old");
  target.addParamChanged(&old, 1);
  // Two more bytes end the data in the middle of the link count, so the first read after the
  // points fails.
  EXPECT_NE(readBytesInto(target, std::vector<std::uint8_t>(good.begin(), good.begin() + cut + 2)), Zcad::eOk);
  ASSERT_EQ(target.points().length(), 3);
  EXPECT_EQ(target.points()[2]->number(), 3);
  EXPECT_EQ(target.changedParamByKey(L"Old"), nullptr);
  // The updated flag is set only by a complete read, so a caller can tell this state from a good
  // one even though the points are there.
  EXPECT_FALSE(target.isUpdated());
  // Cut inside the last field of the changed value: the value is stored
  // under its key with the fields read before the cut.
  const auto width = filedBytes(*a.changedParamByKey(L"Width"));
  // The value's own bytes are searched for to find where it lies in the full record. Its key sets
  // it apart from the Out and Grip values, which hold the same 3.5.
  const auto at = std::search(good.begin(), good.end(), width.begin(), width.end());
  ASSERT_NE(at, good.end());
  KxRsAppliedSubassembly partial;
  EXPECT_NE(readBytesInto(partial, std::vector<std::uint8_t>(good.begin(), at + width.size() - 1)), Zcad::eOk);
  ASSERT_NE(partial.changedParamByKey(L"Width"), nullptr);
  EXPECT_DOUBLE_EQ(partial.changedParamByKey(L"Width")->valueDouble(), 3.5);
  // Cut inside the second code of a point's recorded codes: the entry is
  // stored under its number with the code read before the cut.
  {
    KxRsAppliedSubassembly coded;
    ZcArray<CString> codes;
    codes.append(CString(L"Erste"));
    codes.append(CString(L"Zweite"));
    coded.setPointCodes(4, codes);
    const auto bytes = filedBytes(coded);
    // After the entry: the empty link, shape, grip and target counts.
    KxRsAppliedSubassembly back;
    // The four empty counts take 16 bytes. Three more bytes off the end cut into the text of
    // Zweite, while Erste before it is still whole.
    EXPECT_NE(readBytesInto(back, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 16 - 3)), Zcad::eOk);
    ZcArray<CString> read;
    ASSERT_NE(back.getPointCodes(4, read), 0);
    ASSERT_EQ(read.length(), 1);
    EXPECT_EQ(read[0], CString(L"Erste"));
  }
  // Cut inside the text of the last target description: its key is stored.
  {
    KxRsAppliedSubassembly described;
    described.setChangedTargetDescription(CString(L"Бровка"), CString(L"Левая бровка"));
    const auto bytes = filedBytes(described);
    KxRsAppliedSubassembly back;
    // The target descriptions are the last item of the record, so dropping one byte hits only the
    // description. The key before it is complete and must be found.
    EXPECT_NE(readBytesInto(back, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)), Zcad::eOk);
    CString text;
    EXPECT_EQ(back.getChangedTargetDescription(CString(L"Бровка"), text), 1);
  }
  // No damage makes reading run away.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 1500, 333016u, [](const std::vector<std::uint8_t>& bytes) {
    KxRsAppliedSubassembly damaged;
    FillEdits(damaged);
    return readBytesInto(damaged, bytes);
  });
  // At least one less than the record's length in bytes must be refused, yet some changed records
  // must still read: damage to a plain number, for instance, need not be noticed.
  EXPECT_GT(bad, static_cast<int>(good.size()) - 2);
  EXPECT_GT(ok, 0);
  // Element records alone, as their owner reads them.
  for (const auto& record : {filedBytes(*a.points()[0]), filedBytes(*a.links()[0]), filedBytes(*a.shapes()[0])}) {
    auto later = record;
    // The record begins with its version. Raising the first byte to 1 makes it newer than the
    // elements know, and they answer with the same status as the whole applied subassembly does.
    later[0] = 1;
    KxRsCorridorPoint p;
    KxRsCorridorLink l;
    KxRsCorridorShape s;
    EXPECT_EQ(static_cast<int>(readBytesInto(p, later)), 301);
    EXPECT_EQ(static_cast<int>(readBytesInto(l, later)), 301);
    EXPECT_EQ(static_cast<int>(readBytesInto(s, later)), 301);
    kxp::testing::mutateRecord(record, 300, 5u, [](const std::vector<std::uint8_t>& bytes) {
      // Links and shapes find their points through the owner, so they are given one. It holds
      // point 1 only, which leaves other numbers in the record unresolved.
      KxRsAppliedSubassembly owner;
      owner.addPoint(0, 0, 1, Codes({}));
      KxRsCorridorShape shape;
      shape.setOwnerAppliedSubassembly(&owner);
      KxRsCorridorLink link;
      link.setOwnerAppliedSubassembly(&owner);
      KxRsCorridorPoint point;
      const Zcad::ErrorStatus es = readBytesInto(point, bytes);
      // Each record is also read as the two kinds it is not. Those results are ignored: the reads
      // only have to come to an end, and the point's status is what gets counted.
      readBytesInto(link, bytes);
      readBytesInto(shape, bytes);
      return es;
    });
  }
}

TEST_F(Applied, ALinkWithoutEndReadsBackWithout) {
  KxRsAppliedSubassembly a;
  a.addPoint(0, 0, 1, Codes({}));
  KxRsCorridorLink link;
  link.setStartPoint(a.points()[0]);
  const auto bytes = filedBytes(link);
  KxRsCorridorLink back;
  // The owner must be set before reading, since the start point is stored as a number and looked
  // up in the owner's points.
  back.setOwnerAppliedSubassembly(&a);
  ASSERT_EQ(readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.startPoint(), a.points()[0]);
  EXPECT_EQ(back.endPoint(), nullptr);
  // Inside an applied subassembly's record: the link comes back without its
  // end, and the closest-element search passes over it to the point.
  auto* open = new KxRsCorridorLink;
  open->setStartPoint(a.points()[0]);
  a.addLink(open, 1);
  KxRsAppliedSubassembly read;
  ASSERT_EQ(readBytesInto(read, filedBytes(a)), Zcad::eOk);
  ASSERT_EQ(read.links().length(), 1);
  EXPECT_EQ(read.links()[0]->endPoint(), nullptr);
  // Starts as a link, so that the expected point type can only come from the search. From (0,0.5)
  // to the point at (0,0) the distance is 0.5.
  KxCr::SubassemblyElementType type = KxCr::kElementLink;
  CString text;
  double distance = 0;
  read.getInformationOfClosestElementTo(ZcGePoint2d(0, 0.5), type, text, distance);
  EXPECT_EQ(type, KxCr::kElementPoint);
  EXPECT_DOUBLE_EQ(distance, 0.5);
}

using AppliedArchive = crkit::Drawing;

TEST_F(AppliedArchive, EditsRoundTripAndTokensResolveOnlyToLiveObjects) {
  const ZcDbObjectId line = Append(new KxDbSubassembly);
  KxRsAppliedSubassembly a;
  FillEdits(a);
  a.setBaseSubassemblyId(line);
  const auto bytes = crkit::ArchiveOf(a);
  // The layout, item by item: no elements and no output values; in the code
  // entries the count of codes comes before the number.
  const auto layout = kxp::testing::ArchiveStore([&](CArchive& ar) {
    // The version, the token of the base object and the count of changed values. The id is stored
    // as a token, which is turned back into an id on loading.
    ar << DWORD{5} << static_cast<DWORD>(kxp::objectIdToken(line)) << DWORD{1};
    a.changedParamByKey(L"Width")->serialize(ar);
    ar << DWORD{1} << DWORD{1} << DWORD{1} << CString(L"C1");
    ar << DWORD{1} << DWORD{1} << DWORD{1} << CString(L"L1");
    ar << DWORD{1} << DWORD{1} << DWORD{0} << CString(L"S0");
    ar << DWORD{1};
    a.gripPointParamByKey(L"Grip")->serialize(ar);
    ar << DWORD{1} << CString(L"Edge") << CString(L"Left edge");
  });
  EXPECT_EQ(bytes, layout);
  KxRsAppliedSubassembly back;
  // A point the archive knows nothing about. It must still be there after loading, unlike with the
  // drawing record, where the old points are replaced.
  back.addPoint(7, 7, 7, Codes({}));
  ASSERT_EQ(crkit::LoadArchive(back, bytes), 1);
  EXPECT_EQ(back.idBaseSubassembly(), line);
  EXPECT_EQ(back.points().length(), 1);  // elements are not in the archive
  EXPECT_DOUBLE_EQ(back.changedParamByKey(L"Width")->valueDouble(), 3.5);
  EXPECT_NE(back.gripPointParamByKey(L"Grip"), nullptr);
  ZcArray<CString> codes;
  ASSERT_EQ(back.getShapeCodes(0, codes), 1);
  EXPECT_EQ(codes[0], CString(L"S0"));
  EXPECT_EQ(back.outputParamByKey(L"Out"), nullptr);
  // A token never given, and one of an erased object, read as null.
  EXPECT_TRUE(kxp::objectIdFromToken(0x7FFFFFF0u).isNull());
  {
    Opened<ZcDbObject> erased(line, ZcDb::kForWrite);
    erased->erase();
  }
  KxRsAppliedSubassembly gone;
  // The same bytes gave the line's id before. Now that the object is erased, loading still
  // succeeds and only the base id becomes null.
  ASSERT_EQ(crkit::LoadArchive(gone, bytes), 1);
  EXPECT_TRUE(gone.idBaseSubassembly().isNull());
  auto newer = bytes;
  // The archive starts with the version as a DWORD, low byte first, so this turns version 5 into
  // 6. Loading must return 0 and leave the object as it was.
  newer[0] = 6;
  KxRsAppliedSubassembly kept;
  FillEdits(kept);
  const auto before = filedBytes(kept);
  EXPECT_EQ(crkit::LoadArchive(kept, newer), 0);
  EXPECT_EQ(filedBytes(kept), before);
  // A short archive throws; the elements, which it never carries, stay.
  const auto [ok, refused] = kxp::testing::mutateRecord(bytes, 800, 71u, [](const std::vector<std::uint8_t>& damaged) {
    KxRsAppliedSubassembly target;
    FillEdits(target);
    const int read = crkit::LoadArchive(target, damaged);
    EXPECT_EQ(target.points().length(), 3);
    EXPECT_NE(target.outputParamByKey(L"Out"), nullptr);
    // Translates the result of loading into the status that mutateRecord counts. The two checks
    // before it run for damaged archives as well, whether they load or not.
    return read == 1 ? Zcad::eOk : Zcad::eInvalidInput;
  });
  EXPECT_GT(refused, 0);
}

}  // namespace

// The plan street: its data and copies, and its record: version 4 read
// back field by field, versions 1 to 3 built as older drawings hold them
// (colour blocks, default names and radii), version 0, newer versions
// refused, and damaged records that keep what was read before the damage.
#include "KxDbStreet.h"

#include "UrbanTestSupport.h"

#include <db/MemoryDwgFiler.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

KxRsStreetVertex* NewVertex(double x, double y, int lines, double radius = 0.0) {
  auto* v = new KxRsStreetVertex();
  v->setVertex(ZcGePoint3d(x, y, 0));
  v->setRadius(radius);
  for (int i = 0; i < lines; ++i) {
    v->appendWidth(i == 0 ? 0.0 : 3.0 + i, i == 0 ? 0.0 : 2.0 + i);
    v->appendThickness(13 * i);
    v->appendLineType(ZcDbObjectId::kNull);
    v->appendScale(1.0 + i);
  }
  return v;
}

// A street with every filed field set, a true colour among its colours.
void FillStreet(KxDbStreet& s) {
  // The vertices come first: the first one sizes the per-offset records to its four lines, and the
  // indexed setters at the end of this function ignore an index beyond those records.
  s.appendVertex(NewVertex(0, 0, 4, 0.0));
  s.appendVertex(NewVertex(50, 0, 4, 12.0));
  s.appendVertex(NewVertex(50, 40, 4, 0.0));
  for (const wchar_t* name : {L"Ось", L"Проезд", L"Тротуар", L"Газон"}) {
    s.appendOffsetName(name);
    // The coupling name differs from the offset name, so reading one list in place of the other
    // would fail the comparison.
    s.appendOffsetCouplingName(CString(name) + L"2");
  }
  for (int aci : {1, 2, 3}) {
    ZcCmColor c;
    c.setColorIndex(static_cast<std::uint16_t>(aci));
    s.addBorderColor(c);
  }
  ZcCmColor trueColour;
  trueColour.setRGB(12, 34, 56);
  s.addBorderColor(trueColour);
  // The joins are set after the vertices because appending a vertex resets the end junction.
  s.setStartJoin(KxDbStreet::kJoinSelf);
  s.setEndJoin(KxDbStreet::kJoinStreet);
  s.setStartDirection(1);
  s.setEndDirection(-1);
  // Four different radii, so that a swap of side or end changes a value the tests compare.
  s.setLeftStartRadius(5);
  s.setRightStartRadius(6);
  s.setLeftEndRadius(7);
  s.setRightEndRadius(8);
  // With the end extended, the last vertex (50, 40) no longer counts as the street's own, and the
  // end point becomes (50, 0).
  s.setEndExtended(true);
  s.setStartContinuationPoint(ZcGePoint3d(-1, -2, 0));
  s.setEndContinuationPoint(ZcGePoint3d(60, 40, 0));
  s.setShowVertex(false);
  // Runs over the four records made by the first vertex. The second coordinate, 1 to 4, tells the
  // four point lists apart, and the first gives the index within a list.
  for (int i = 0; i < 4; ++i) {
    s.setLeftEnd(i, ZcGePoint2d(i, 1));
    s.setRightEnd(i, ZcGePoint2d(i, 2));
    s.setLeftStart(i, ZcGePoint2d(i, 3));
    s.setRightStart(i, ZcGePoint2d(i, 4));
    s.setLeftEndVertex(i, 1);
    s.setRightEndVertex(i, 1);
    s.setLeftStartVertex(i, 0);
    s.setRightStartVertex(i, -1);
  }
}

// The version-1..3 layout of items 1 to 26 (and, from version 2, 27 to 29):
// vertices by the first reader, colours as blocks (1, 2) or by the colour.
struct OldStreet {
  std::uint32_t version = 1;
  std::vector<std::pair<ZcGePoint3d, double>> vertices;  // point, radius
  int lines = 4;
  std::vector<std::uint32_t> colourWords;  // the RGBM word of each colour
  bool endExtended = false, startExtended = false;
};

// Writes an old record by hand. The base class part comes from a qualified call on an empty
// street, which bypasses the street's own writer and its current version number. The reader knows
// a field by its position alone, so the order and the integer sizes below must stay as they are.
Bytes OldRecord(const OldStreet& o) {
  KxDbStreet probe;
  kxp::MemoryDwgFiler f;
  probe.KxDbCurve::dwgOutFields(&f);
  f.writeUInt32(o.version);
  f.writeSoftPointerId(ZcDbSoftPointerId());
  f.writeSoftPointerId(ZcDbSoftPointerId());
  f.writeUInt8(0);
  f.writeUInt8(0);
  f.writeInt32(0);
  f.writeInt32(static_cast<std::int32_t>(o.vertices.size()));
  for (const auto& [point, radius] : o.vertices) {
    f.writePoint3d(point);
    f.writeDouble(radius);
    f.writeUInt32(0);
    f.writeUInt32(static_cast<std::uint32_t>(o.lines));
    // Two runs of widths, one after the other, with 0 at the head of each for the axis: four lines
    // give 0, 3, 3, 3, 0, 3, 3, 3.
    for (int i = 0; i < 2 * o.lines; ++i) f.writeDouble(i % o.lines == 0 ? 0.0 : 3.0);
    f.writeUInt32(0);
    f.writeUInt32(0xFFFFFFFFu);
  }
  // Eight lists written as a zero count, with no entries after it.
  for (int list = 0; list < 8; ++list) f.writeInt32(0);
  f.writeInt32(0);
  f.writeInt32(0);
  f.writeInt32(static_cast<std::int32_t>(o.colourWords.size()));
  for (std::uint32_t word : o.colourWords) {
    if (o.version <= 2) {
      // Versions 1 and 2 store a colour as a block of 40 or 20 bytes. The colour word sits in
      // bytes 4 to 7, lowest byte first, so 0xC3000001 becomes 01 00 00 C3. The 0xAB filler makes
      // a read from a wrong offset give a wrong colour.
      std::vector<std::uint8_t> block(o.version == 1 ? 40 : 20, 0xAB);
      for (int b = 0; b < 4; ++b) block[4 + b] = static_cast<std::uint8_t>(word >> (8 * b));
      f.writeBytes(block.data(), block.size());
    } else {
      ZcCmColor c;
      c.setColor(word);
      c.dwgOut(&f);
    }
  }
  f.writeSoftPointerId(ZcDbSoftPointerId());
  f.writeBoolean(1);
  f.writeBoolean(o.endExtended ? 1 : 0);
  f.writeBoolean(o.startExtended ? 1 : 0);
  f.writeSoftPointerId(ZcDbSoftPointerId());
  f.writePoint3d(ZcGePoint3d());
  f.writeSoftPointerId(ZcDbSoftPointerId());
  f.writePoint3d(ZcGePoint3d());
  if (o.version >= 2) {
    for (int list = 0; list < 2; ++list) {
      f.writeInt32(1);
      f.writeInt32(3);
      f.writeString(L"Ось");
    }
    // Radii in filed order. The third is the left end radius, which the colour test expects to be
    // 3.
    for (double r : {1.0, 2.0, 3.0, 4.0}) f.writeDouble(r);
  }
  return f.buffer();
}

// Joins the names into one string, so a single comparison checks their number, order and text.
CString Names(const KxDbStreet& s) {
  CString all;
  for (int i = 0; i < s.offsetNameCount(); ++i) all += (i > 0 ? L", " : L"") + s.getOffsetName(i);
  return all;
}

TEST(Street, EmptyStreetRoundTripsWithItsVertexShown) {
  KxDbStreet empty;
  KxDbStreet back;
  // Set to the opposite first, so the true expected below has to come from the read.
  back.setShowVertex(false);
  ASSERT_EQ(kxp::testing::readBytesInto(back, cvtest::Filed(empty)), Zcad::eOk);
  EXPECT_TRUE(back.getShowVertex());
  EXPECT_EQ(back.vertexCount(), 0);
  EXPECT_EQ(back.getWidthNum(), 0);
  // Filing the result again also compares fields that have no check of their own here.
  EXPECT_EQ(cvtest::Filed(back), cvtest::Filed(empty));
}

TEST(Street, FullStreetReadsBackFieldByField) {
  KxDbStreet s;
  FillStreet(s);
  KxDbStreet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, cvtest::Filed(s)), Zcad::eOk);
  EXPECT_EQ(back.vertexCount(), 3);
  EXPECT_EQ(back.getWidthNum(), 4);
  EXPECT_EQ(back.vertexAt(1)->getRadius(), 12.0);
  EXPECT_EQ(back.vertexAt(2)->getWidth(3, 1), 4.0 + 5.0 + 6.0);
  // Reading must link the new vertices to the street that was read into.
  EXPECT_EQ(back.vertexAt(0)->ownerDbObject(), &back);
  EXPECT_EQ(Names(back), CString(L"Ось, Проезд, Тротуар, Газон"));
  EXPECT_EQ(back.getOffsetCouplingName(3), CString(L"Газон2"));
  // The true colour survives whole, not as its nearest index.
  EXPECT_TRUE(back.getOffsetColorAt(3).isByColor());
  EXPECT_EQ(back.getOffsetColorAt(3).green(), 34);
  // The sign of an index tells the side, and both sides share one colour list: -1 reads entry 1,
  // which has index 2.
  EXPECT_EQ(back.getOffsetColorAt(-1).colorIndex(), 2);
  EXPECT_EQ(back.getStartJoin(), KxDbStreet::kJoinSelf);
  EXPECT_EQ(back.getEndJoin(), KxDbStreet::kJoinStreet);
  EXPECT_EQ(back.getEndDirection(), -1);
  EXPECT_EQ(back.getRightEndRadius(), 8.0);
  EXPECT_TRUE(back.getEndExtended());
  EXPECT_FALSE(back.getShowVertex());
  EXPECT_EQ(back.getRightStart(2), ZcGePoint2d(2, 4));
  EXPECT_EQ(back.getRightStartVertex(2), -1);
  EXPECT_EQ(back.getEndContinuationPoint(), ZcGePoint3d(60, 40, 0));
  // The end point is the last own vertex: the extended end is skipped.
  EXPECT_EQ(back.getEndPoint(), ZcGePoint3d(50, 0, 0));
  EXPECT_EQ(cvtest::Filed(back), cvtest::Filed(s));
}

TEST(Street, IndexedAccessorsAnswerNoValueOutOfRange) {
  KxDbStreet s;
  FillStreet(s);
  EXPECT_EQ(s.getOffsetColorAt(9), ZcCmColor());
  // Piece indexes past the end read the last entry.
  s.setLeftEndVertex(3, 7);
  EXPECT_EQ(s.getLeftEndVertex(99), 7);
  // With no records at all there is no last entry to fall back on, and the answer is -1.
  EXPECT_EQ(KxDbStreet().getLeftStartVertex(0), -1);
  EXPECT_EQ(s.getLeftEnd(-7), ZcGePoint2d());
  EXPECT_EQ(s.vertexAt(3), nullptr);
  EXPECT_TRUE(s.getOffsetName(4).IsEmpty());
  // Setting out of range is ignored and does not lengthen the lists: both counts stay 4.
  s.setOffsetColorAt(9, ZcCmColor());
  s.setLeftEndVertex(8, 3);
  EXPECT_EQ(s.offsetColorCount(), 4);
  EXPECT_EQ(s.offsetRecordCount(), 4);
}

TEST(Street, AssignmentCopiesShapeButNotTheJunctionPartners) {
  ZcDbDatabase db(true);
  ZcDbObjectId a, b, c;
  // Real streets in a drawing provide valid ids to link to. Each is closed once added, as an
  // object just added to a database is still open.
  for (ZcDbObjectId* id : {&a, &b, &c}) {
    auto* other = new KxDbStreet();
    ASSERT_EQ(db.addZcDbObject(*id, other), Zcad::eOk);
    other->close();
  }
  KxDbStreet source;
  FillStreet(source);
  source.setStartContinuationId(a);
  source.setEndContinuationId(b);
  ZcDbSoftPointerId soft(c);
  source.setStartId(soft);
  source.setEndId(soft);
  source.addAdjoiningStreet(c);
  // Adding the same neighbour twice keeps one entry.
  source.addAdjoiningStreet(c);
  EXPECT_EQ(source.adjoiningStreetCount(), 1);

  KxDbStreet copy;
  // The source has start direction 1. The 5 must outlast the assignment, which shows that
  // directions are not copied.
  copy.setStartDirection(5);
  copy = source;
  EXPECT_EQ(copy.getStartContinuationId(), a);
  EXPECT_EQ(copy.getEndContinuationId(), b);
  EXPECT_TRUE(copy.getStartId().isNull());
  EXPECT_TRUE(copy.getEndId().isNull());
  EXPECT_EQ(copy.getStartDirection(), 5);
  EXPECT_EQ(copy.adjoiningStreetCount(), 0);
  EXPECT_EQ(copy.vertexCount(), 3);
  // The copy has vertices of its own, linked to the copy, so editing or destroying one street
  // leaves the other's vertices alone.
  EXPECT_NE(copy.vertexAt(0), source.vertexAt(0));
  EXPECT_EQ(copy.vertexAt(0)->ownerDbObject(), &copy);
  EXPECT_EQ(copy.getRightEndRadius(), 8.0);
}

// The first vertex of an empty street sizes the per-offset records without
// any computation; appending resets only the end junction, inserting at the
// start only the start junction; a null record is refused.
TEST(Street, FirstVertexSizesTheRecordsAndResetsOnlyItsOwnEnd) {
  for (const bool atStart : {false, true}) {
    KxDbStreet s;
    // Both ends start as joined, so a reset of the wrong end would show as well as a missing one.
    s.setStartJoin(KxDbStreet::kJoinStreet);
    s.setEndJoin(KxDbStreet::kJoinStreet);
    KxRsStreetVertex* v = NewVertex(0, 0, 3);
    EXPECT_EQ(atStart ? s.addVertexStart(v) : s.appendVertex(v), 1) << atStart;
    EXPECT_EQ(s.vertexCount(), 1);
    EXPECT_EQ(s.offsetRecordCount(), 3);
    EXPECT_EQ(s.getStartJoin(), atStart ? KxDbStreet::kJoinNone : KxDbStreet::kJoinStreet) << atStart;
    EXPECT_EQ(s.getEndJoin(), atStart ? KxDbStreet::kJoinStreet : KxDbStreet::kJoinNone) << atStart;
    EXPECT_EQ(s.appendVertex(nullptr), 0);
    EXPECT_EQ(s.addVertexStart(nullptr), 0);
    EXPECT_EQ(s.addVertexAt(0, nullptr), 0);
    EXPECT_EQ(s.vertexCount(), 1);
  }
}

// Version 1 files no names, so the reader supplies them from the line count: four for 4 lines,
// three for 3, and the first two for the other counts tried. Five lines therefore get two names,
// and code that walks the lines can't assume a name for each.
TEST(Street, VersionOneNamesFollowTheOffsetLineCount) {
  struct Case {
    int lines;
    const wchar_t* names;
  };
  for (const Case& c : {Case{4, L"Ось, Проезд, Тротуар, Газон"}, Case{3, L"Ось, Проезд, Тротуар"},
                        Case{2, L"Ось, Проезд"}, Case{5, L"Ось, Проезд"}}) {
    OldStreet o;
    o.lines = c.lines;
    o.vertices = {{ZcGePoint3d(0, 0, 0), 2.0}, {ZcGePoint3d(10, 0, 0), 3.0}};
    KxDbStreet s;
    ASSERT_EQ(kxp::testing::readBytesInto(s, OldRecord(o)), Zcad::eOk) << c.lines;
    EXPECT_EQ(Names(s), CString(c.names)) << c.lines;
    EXPECT_EQ(s.offsetCouplingNameCount(), s.offsetNameCount());
  }
  OldStreet none;  // no vertices: the two names alone, radii kept
  KxDbStreet s;
  // A value set beforehand shows that, without vertices to take radii from, the reader leaves the
  // old ones in place.
  s.setLeftStartRadius(9.0);
  ASSERT_EQ(kxp::testing::readBytesInto(s, OldRecord(none)), Zcad::eOk);
  EXPECT_EQ(Names(s), CString(L"Ось, Проезд"));
  EXPECT_EQ(s.getLeftStartRadius(), 9.0);
}

// Start radii from vertex 0 even when the start is extended; end radii from
// the last vertex, or the one before it when the end is extended.
TEST(Street, VersionOneRadiiComeFromTheEndVertices) {
  OldStreet o;
  // Four different radii identify the vertex a value came from: 5 is the last one, 4 the one
  // before it.
  o.vertices = {{ZcGePoint3d(0, 0, 0), 2.0}, {ZcGePoint3d(10, 0, 0), 3.0}, {ZcGePoint3d(20, 0, 0), 4.0},
                {ZcGePoint3d(30, 0, 0), 5.0}};
  KxDbStreet plain;
  ASSERT_EQ(kxp::testing::readBytesInto(plain, OldRecord(o)), Zcad::eOk);
  EXPECT_EQ(plain.getLeftStartRadius(), 2.0);
  EXPECT_EQ(plain.getRightStartRadius(), 2.0);
  EXPECT_EQ(plain.getLeftEndRadius(), 5.0);
  EXPECT_EQ(plain.getRightEndRadius(), 5.0);
  o.endExtended = true;
  // Extending the start as well checks that the rule is not symmetric: the start radius stays 2
  // and does not move on to 3.
  o.startExtended = true;
  KxDbStreet extended;
  ASSERT_EQ(kxp::testing::readBytesInto(extended, OldRecord(o)), Zcad::eOk);
  EXPECT_EQ(extended.getLeftStartRadius(), 2.0);
  EXPECT_EQ(extended.getRightStartRadius(), 2.0);
  EXPECT_EQ(extended.getLeftEndRadius(), 4.0);
  EXPECT_EQ(extended.getRightEndRadius(), 4.0);
}

TEST(Street, OlderColoursAreReadAsData) {
  const std::uint32_t red = 0xC3000001u;       // by index 1
  // The low three bytes are red, green and blue: 0A, 14 and 1E are 10, 20 and 30.
  const std::uint32_t rgb = 0xC20A141Eu;       // true colour 10, 20, 30
  const std::uint32_t junk = 0x12345678u;      // no colour method
  for (std::uint32_t version : {1u, 2u, 3u}) {
    OldStreet o;
    o.version = version;
    // The word without a colour method is tried in the block versions alone, where it must read as
    // a default colour.
    o.colourWords = version == 3 ? std::vector<std::uint32_t>{red, rgb} : std::vector<std::uint32_t>{red, rgb, junk};
    KxDbStreet s;
    ASSERT_EQ(kxp::testing::readBytesInto(s, OldRecord(o)), Zcad::eOk) << version;
    EXPECT_EQ(s.getOffsetColorAt(0).colorIndex(), 1) << version;
    EXPECT_TRUE(s.getOffsetColorAt(1).isByColor()) << version;
    EXPECT_EQ(s.getOffsetColorAt(1).blue(), 30) << version;
    if (version < 3) {
      EXPECT_EQ(s.getOffsetColorAt(2), ZcCmColor()) << version;
    }
    if (version >= 2) {
      EXPECT_EQ(s.getLeftEndRadius(), 3.0) << version;
    }
  }
}

TEST(Street, VersionZeroClearsAndNewerVersionsAreRefused) {
  KxDbStreet s;
  FillStreet(s);
  const Bytes before = cvtest::Filed(s);
  KxDbStreet probe;
  kxp::MemoryDwgFiler f;
  probe.KxDbCurve::dwgOutFields(&f);
  // One above the current version 4. The record ends here, and the street must come out with the
  // same filed bytes as before.
  f.writeUInt32(5);
  EXPECT_EQ(kxp::testing::readBytesInto(s, f.buffer()), Zcad::eMakeMeProxy);
  EXPECT_EQ(static_cast<int>(Zcad::eMakeMeProxy), 301);
  EXPECT_EQ(cvtest::Filed(s), before);

  kxp::MemoryDwgFiler zero;
  probe.KxDbCurve::dwgOutFields(&zero);
  zero.writeUInt32(0);
  ASSERT_EQ(kxp::testing::readBytesInto(s, zero.buffer()), Zcad::eOk);
  EXPECT_EQ(s.vertexCount(), 0);
  EXPECT_EQ(s.offsetNameCount(), 0);
  EXPECT_EQ(s.getRightEndRadius(), 8.0);  // scalars stay
}

TEST(Street, DamagedRecordsFailAndKeepWhatWasRead) {
  KxDbStreet full;
  FillStreet(full);
  OldStreet o;
  o.vertices = {{ZcGePoint3d(0, 0, 0), 2.0}, {ZcGePoint3d(10, 0, 0), 3.0}};
  o.colourWords = {0xC3000001u};
  for (const Bytes& good : {cvtest::Filed(full), OldRecord(o)}) {
    const auto [ok, refused] = kxp::testing::mutateRecord(good, 500, 82u, [&](const Bytes& bytes) {
      // A freshly filled street for each altered record, so one failed read can't affect the next.
      KxDbStreet target;
      FillStreet(target);
      return kxp::testing::readBytesInto(target, bytes);
    });
    EXPECT_GE(refused, static_cast<int>(good.size()) - 1);
    EXPECT_GT(ok, 0);
  }

  // Cut inside the last coupling name: the street is cleared, then
  // everything before the cut is read, and the radii after it stay.
  Bytes cut = cvtest::Filed(full);
  // The record ends with four radii of 8 bytes. Taking off 32 + 2 bytes removes them and the last
  // two bytes of the fourth coupling name, which leaves three coupling names whole.
  cut.resize(cut.size() - 4 * sizeof(double) - 2);
  KxDbStreet target;
  // This old name must be gone afterwards: a count of 4 and not 5 shows that the lists were
  // cleared before reading.
  target.appendOffsetName(L"Старое");
  target.setLeftEndRadius(99.0);
  EXPECT_NE(kxp::testing::readBytesInto(target, cut), Zcad::eOk);
  EXPECT_EQ(target.vertexCount(), 3);
  EXPECT_EQ(target.offsetNameCount(), 4);
  EXPECT_EQ(target.getNameOffset(3), CString(L"Газон"));
  EXPECT_EQ(target.offsetCouplingNameCount(), 3);
  EXPECT_EQ(target.getLeftEndRadius(), 99.0);
}

}  // namespace

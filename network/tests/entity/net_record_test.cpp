// The net's drawing-file record of every version (written here from the
// layout table, independently of the net's own writer), the vertex records
// inside it, the refusal of newer records, the DXF record, the listing and
// damaged records.
#include "KxDbCase.h"
#include "KxDbNet.h"
#include "KxDbNetworkLabelSet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtHooks.h"
#include "KxNtTypes.h"

#include "NetworkTestSupport.h"

#include <appearance/KxGeDwgIO.h>
#include <db/CmColor.h>
#include <db/Dictionary.h>
#include <db/DwgFile.h>
#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <db/Resbuf.h>
#include <db/ResbufDxfFiler.h>
#include <ge/Matrix3d.h>
#include <db/Xrecord.h>
#include <ed/CommandLine.h>

#include <limits>
#include <string>

namespace {

using nttest::Filed;

// The number text that a vertex of a number type makes, for number 7, from
// the net's template of that type: "{Вершина.Номер.}" becomes the number,
// an empty (or missing) template gives the bare number.
class PrefixReader : public KxDbVertex {
public:
  // The vertex is handed the net but is not placed in it, so it can look up the net's templates
  // while the net's own vertices stay as they are. The type is fixed here because
  // typeVertexNumber() is what decides which template applies.
  PrefixReader(KxDbNet* net, int type) : KxDbVertex(net), m_type(type) {}
  TypeVertexNumber typeVertexNumber() const override { return static_cast<TypeVertexNumber>(m_type); }

private:
  int m_type;
};

// KxDbNet::getPrefixMap leaves its argument alone, as PrefixesOfANewNet checks, so a template is
// observed through the text it produces. With "Св-{Вершина.Номер.}" stored for type 5 the result
// is "Св-7". The const_cast is there because the vertex constructor takes a non-const net.
CString NumberText(const KxDbNet& net, int type) {
  PrefixReader reader(const_cast<KxDbNet*>(&net), type);
  reader.setVertexNumber(7);
  return reader.vertexNumberFormatString();
}

// --- the layout, item by item ---

struct VertexFields {
  // The values of the versioned fields differ from what VertexVersions expects when a record is
  // too old to hold them, for example depth 0.4 against 0.0 and drawNumber 0 against 1. A field
  // that the reader skips or misplaces therefore shows up.
  double depth = 0.4;
  CString prefix = L"К";
  std::int16_t colour = 3, inscriptionColour = 4;
  double radius = 15.0;
  CString numberText = L"12а";
  int drawNumber = 0;
  int numberType = 0;
  bool scheme = true;
  int virtualMode = 0;
  double red = 101.5, black = 100.75;
  ZcGeVector3d offset{3.0, 1.0, 0.0};
  int number = 12;
};

// Newer fields stand before older ones: a version 9 record begins with the depth, a version 8
// record with the prefix, and both end in the same tail. With versioned false no version number is
// written, and the caller passes v = 0, so the tail is all there is.
void WriteVertex(ZcDbDwgFiler& f, int v, bool versioned, int id, const VertexFields& x) {
  if (versioned) f.writeInt16(static_cast<std::int16_t>(v));
  if (v >= 9) f.writeDouble(x.depth);
  if (v >= 8) f.writeString(x.prefix);
  if (v >= 7) {
    f.writeInt16(x.colour);
    f.writeInt16(x.inscriptionColour);
  }
  if (v >= 6) f.writeDouble(x.radius);
  if (v >= 5) f.writeString(x.numberText);
  if (v >= 4) f.writeBoolean(x.drawNumber);
  if (v >= 3) f.writeInt32(x.numberType);
  if (v >= 2) {
    // The flag tells the reader whether a scheme follows, so it is written even without one. Of
    // the two vectors, the second is the one VertexVersions gets back from offsetVector().
    f.writeBoolean(x.scheme ? 1 : 0);
    if (x.scheme) {
      if (versioned) f.writeInt16(1);
      f.writeString(CString(L"УС-1"));
      f.writeString(CString(L"NODE"));
      f.writeVector2d(ZcGeVector2d(0.0, 1.0));
      f.writeVector2d(ZcGeVector2d(0.5, 0.5));
    }
  }
  // This tail belongs to every version, 0 included. The id is a parameter and not a field of
  // VertexFields, so one set of values can serve all vertices of a net while their ids still
  // differ.
  f.writeBoolean(x.virtualMode);
  f.writeInt32(id);
  f.writeDouble(x.red);
  f.writeDouble(x.black);
  f.writeVector3d(x.offset);
  f.writeInt32(x.number);
}

// A segment record of version 5 (versioned) or 0 (not).
void WriteSegment(ZcDbDwgFiler& f, bool versioned, double z0, double z1) {
  // The newer part goes in front of the old fields, as in the vertex record. Without it the record
  // starts directly at the first double after this block.
  if (versioned) {
    f.writeInt16(5);
    f.writeDouble(0.01);
    f.writeDouble(0.2);
    // Empty strings are written as well: the reader takes strings by position, so leaving one out
    // would shift everything after it.
    for (const wchar_t* t : {L"ПЭ100", L"ГОСТ 18599", L"", L"", L"", L"", L"", L"", L""}) f.writeString(CString(t));
    f.writeBoolean(0);
    f.writeString(CString(L"Естественное"));
    f.writeDouble(0.0);
    f.writeBoolean(0);
    f.writeInt16(1);  // channel
    f.writeInt32(0);
    f.writeDouble(1.0);
    f.writeDouble(1.0);
    f.writeDouble(0.05);
    f.writeInt32(1);
    f.writeInt32(1);
  }
  f.writeDouble(0.2);
  // The two elevations are the only values that differ between the segments of the fixture, which
  // lets a test tell which segment it has read.
  f.writeDouble(z0);
  f.writeDouble(z1);
  f.writeDouble(0.005);
  f.writeString(CString(L"полиэтилен"));
  f.writeString(CString(L"напорная"));
  f.writeDouble(-1.0);
  if (versioned) f.writeInt16(0);
}

// The net of the fixtures: three vertices (ids 5, 6, 9), an arc on the
// second span, connected at its end, with a break and an inscription.
struct NetFixture {
  // This counts only for nets of version 6 or later. In older nets the vertex records are written
  // without a version, in the layout of version 0, whatever is set here.
  int vertexVersion = 9;
  VertexFields vertex;
  // VertexVersions sets this to 6, because a vertex record of version 6 takes its colours from the
  // net and the result must be told apart from the 7 of older records.
  std::uint16_t colour = 256;

  // Builds the record for any v, also one the net does not know: 22 gives the items of version 21
  // under the number 22, which is how the refusal is tested. The items must stay in this exact
  // order, since nothing in the stream names them.
  std::vector<std::uint8_t> write(int v) const {
    KxDbNet blank;
    blank.setColorIndex(colour);
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    // The call is qualified so that only the part of the base class is written. An unqualified
    // call would run the net's own writer, and the rest of this function would then follow a
    // complete record.
    EXPECT_EQ(blank.KxDbCurve::dwgOutFields(&f), Zcad::eOk);
    f.writeInt16(static_cast<std::int16_t>(v));
    ZcArray<int> types, ids;
    ZcArray<ZcGePoint2d> points;
    ZcArray<double> bulges, inscriptions, starts, ends;
    // The ids have a gap on purpose. A reader that numbered the vertices itself could give 5, 6,
    // 7, but the test expects 9 at index 2.
    for (int id : {5, 6, 9}) {
      types.append(0);
      ids.append(id);
    }
    points.append(ZcGePoint2d(0, 0));
    points.append(ZcGePoint2d(30, 0));
    points.append(ZcGePoint2d(30, 40));
    // There is one bulge for each segment, so two for three vertices. The break from 1.2 to 1.8
    // below lies wholly within segment 1, as addBreakOfNet demands of a break.
    bulges.append(0.0);
    bulges.append(0.25);
    inscriptions.append(0.5);
    starts.append(1.2);
    ends.append(1.8);
    ZcGeDwgIO::outFields(&f, types);
    ZcGeDwgIO::outFields(&f, ids);
    ZcGeDwgIO::outFields(&f, points);
    ZcGeDwgIO::outFields(&f, bulges);
    f.writeString(CString(L"K-1"));
    f.writeString(CString(L"описание"));
    f.writeString(CString(L"Канализация"));
    f.writeBoolean(0);
    f.writeDouble(0.2);
    f.writeDouble(0.6);
    f.writeDouble(2.5);
    ZcGeDwgIO::outFields(&f, inscriptions);
    ZcGeDwgIO::outFields(&f, starts);
    ZcGeDwgIO::outFields(&f, ends);
    f.writeDouble(0.003);
    // The name and the id after the two flags belong to the connected end: the version test gets
    // "B-2" and 17 from getConnection(1).
    f.writeBoolean(1);  // end connected
    f.writeBoolean(0);
    f.writeString(CString(L"B-2"));
    f.writeInt32(17);
    // These go by position. The second and third come back as the drawn chamber size, 2.5 by 1.5,
    // and the last as the well line width 0.35, so swapping any of those is noticed.
    for (double d : {1.25, 2.5, 1.5, 1.1, 2.2, 2.3, 0.35}) f.writeDouble(d);
    f.writeBoolean(1);
    f.writeDouble(4.0);
    // From net version 6 on, the nested segment and vertex records carry a version of their own.
    // Before that they have none, and after reading they report version 0.
    const bool versioned = v >= 6;
    // The elevations are chained: the first segment ends at 9.5, where the second starts. All
    // segments come before all vertices.
    WriteSegment(f, versioned, 10.0, 9.5);
    WriteSegment(f, versioned, 9.5, 9.0);
    for (int i = 0; i < 3; ++i) WriteVertex(f, versioned ? vertexVersion : 0, versioned, ids[i], vertex);
    // From here on each net version adds its items at the end, unlike the vertex record, where
    // they go in front. Versions 7, 10, 11 and 19 have no step, so a record of version 7 differs
    // from one of version 6 in the version number alone.
    if (v >= 6) f.writeBoolean(1);
    if (v >= 8) f.writeBoolean(0);
    if (v >= 9) f.writeString(CString(L"Мой стиль"));
    if (v >= 12) f.writeDouble(3.5);
    if (v >= 13) {
      f.writeDouble(1000.0);
      f.writeDouble(50.0);
      f.writeBool(true);
      f.writeInt16(1);
      f.writeInt16(2);
    }
    if (v >= 14) f.writeBool(true);
    if (v >= 15) {
      f.writeDouble(2.0);
      f.writeDouble(0.75);
      f.writeBoolean(1);
      f.writeBoolean(1);
      f.writeBoolean(1);
    }
    if (v >= 16) {
      f.writeInt32(2);  // kind 1, out of order: read in increasing x
      for (double d : {20.0, 2.0, 10.0, 1.0}) f.writeDouble(d);
      f.writeInt32(1);
      for (double d : {5.0, 0.5}) f.writeDouble(d);
      f.writeInt32(1);
      for (double d : {7.0, 8.0}) f.writeDouble(d);
      f.writeBoolean(1);
    }
    if (v >= 17) {
      // The count precedes the texts, and unset templates are written as empty strings to keep the
      // positions. Only index 5 has a text, so a reader that was off by one would give "7" instead
      // of "Св-7" for type 5.
      f.writeInt32(27);
      for (int k = 0; k < 27; ++k) f.writeString(k == 5 ? CString(L"Св-{Вершина.Номер.}") : CString());
    }
    if (v >= 18) {
      f.writeBoolean(0);
      ZcCmColor colour;
      colour.setColorIndex(5);
      colour.dwgOut(&f);
    }
    if (v >= 20) {
      f.writeHardPointerId(ZcDbObjectId::kNull);
      // This piece is produced by the label set's own writer, so here the fixture does not check
      // the layout by hand. The set is a new one, with nothing added to it.
      KxDbNetworkLabelSet set;
      EXPECT_EQ(set.dwgOutFields(&f), Zcad::eOk);
      f.writeBoolean(1);
      f.writeBoolean(1);
      f.writeBoolean(1);
      f.writeInt32(1);
    }
    if (v >= 21) {
      f.writeHardPointerId(ZcDbObjectId::kNull);
      const GUID project = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
      KxGeDwgIO::outFields(&f, project);
      f.writeBoolean(1);
      f.writeBoolean(1);
    }
    return f.buffer();
  }
};

// The net is not cleared first, so a test can read into a net already in use. The filer kind is
// the same as the one the fixtures write with. atEnd is filled in even when the read fails; after
// a success, true means that the reader took exactly the bytes of the record.
Zcad::ErrorStatus ReadAll(KxDbNet& net, const std::vector<std::uint8_t>& bytes, bool* atEnd = nullptr) {
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  const Zcad::ErrorStatus es = net.dwgInFields(&in);
  if (atEnd != nullptr) *atEnd = in.atEnd();
  return es;
}

// The net's state, as its own record holds it.
std::vector<std::uint8_t> State(const KxDbNet& net) { return Filed(net); }

class NetVersions : public ::testing::TestWithParam<int> {};

// Runs for each net version. The record is checked item by item, then written again and read into
// a second net. Reading keeps the version of the record, so net reports v, while writing uses the
// current layout, so back reports 21.
TEST_P(NetVersions, ReadsItsLayoutAndComesBackWhole) {
  const int v = GetParam();
  KxDbNet net;
  bool atEnd = false;
  ASSERT_EQ(ReadAll(net, NetFixture().write(v), &atEnd), Zcad::eOk);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(net.versionKxDbNet(), v);
  // Version 5 items.
  ASSERT_EQ(net.numVerts(), 3);
  ASSERT_EQ(net.numSegments(), 2);
  int id = 0;
  net.getVertexId(2, id);
  EXPECT_EQ(id, 9);
  ZcGePoint2d p;
  net.getPointAt(2, p);
  EXPECT_EQ(p, ZcGePoint2d(30, 40));
  EXPECT_EQ(net.bulgeAt(1), 0.25);
  EXPECT_EQ(net.uniqueName(), CString(L"K-1"));
  EXPECT_EQ(net.typeNet(), CString(L"Канализация"));
  EXPECT_EQ(net.description(), CString(L"описание"));
  EXPECT_EQ(net.direction(), 0);
  EXPECT_EQ(net.pipeDiamDefault(), 0.2);
  EXPECT_EQ(net.inscription(0), 0.5);
  double s = 0, e = 0;
  ASSERT_EQ(net.getBreakOfNet(0, s, e), 1);
  EXPECT_EQ(s, 1.2);
  EXPECT_EQ(e, 1.8);
  CString other;
  int otherId = 0;
  ASSERT_EQ(net.getConnection(1, other, otherId), 1);
  EXPECT_EQ(other, CString(L"B-2"));
  EXPECT_EQ(otherId, 17);
  double a = 0, b = 0;
  net.getDrawChamberSizeDefault(a, b);
  EXPECT_EQ(a, 2.5);
  EXPECT_EQ(b, 1.5);
  EXPECT_EQ(net.shaftLineWidth(), 0.35);
  EXPECT_EQ(net.isNumberShaftVisible(), 1);
  EXPECT_EQ(net.segmentInfo(1)->zInEndOfSegment(), 9.0);
  // The segment version depends on the net version alone: nets before 6 hold unversioned segments,
  // which report 0.
  EXPECT_EQ(net.segmentInfo(0)->versionKxDbSegmentInfo(), v >= 6 ? 5 : 0);
  EXPECT_EQ(net.vertex(1)->versionKxDbVertex(), v >= 6 ? 9 : 0);
  EXPECT_EQ(net.vertex(1)->zRedTop(), 101.5);
  // Later items as far as the version holds them; defaults otherwise.
  EXPECT_EQ(net.isClosedNet(), v >= 6 ? 1 : 0);
  EXPECT_EQ(net.isViewNodeScheme(), v >= 8 ? 0 : 1);
  EXPECT_EQ(net.textStyle(), v >= 9 ? CString(L"Мой стиль") : CString(L"Standard"));
  EXPECT_EQ(net.vertexNumberTextHeight(), v >= 12 ? 3.5 : 1.8);
  EXPECT_EQ(net.startStation(), v >= 13 ? 1000.0 : 0.0);
  EXPECT_EQ(net.stationInterval(), v >= 13 ? 50.0 : 100.0);
  EXPECT_EQ(net.StationDrawingStatus(), v >= 13 ? 1 : 0);
  EXPECT_EQ(net.stationOrder(), v >= 13 ? 1 : 0);
  EXPECT_EQ(net.typeCase(), v >= 13 ? 2 : 0);
  EXPECT_EQ(net.isPipe(), v >= 14 ? 1 : 0);
  EXPECT_EQ(net.getDrawCaseWidth(), v >= 15 ? 0.75 : 1.0);
  EXPECT_EQ(net.isDrawMultiPipe(), v >= 15 ? 1 : 0);
  EXPECT_EQ(net.numberPrfPoints(1), v >= 16 ? 2 : 0);
  if (v >= 16) {
    double x = 0, y = 0;
    net.getPrfPoint(0, x, y, 1);
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(y, 1.0);
    EXPECT_EQ(net.numberViewPrfPoints(), 1);
  }
  EXPECT_EQ(net.isViewSrfSection(), v >= 16 ? 1 : 0);
  EXPECT_EQ(NumberText(net, 5), v >= 17 ? CString(L"Св-7") : CString(L"7"));
  EXPECT_EQ(net.drawFireAction(), v >= 18 ? 0 : 1);
  EXPECT_EQ(net.isNetTrack(), v >= 20 ? 1 : 0);
  EXPECT_EQ(net.isSelfFlowing(), v >= 20);
  EXPECT_EQ(net.pipeAligment(), v >= 20 ? 1 : 2);
  EXPECT_EQ(net.isBlocked(), v >= 21 ? 1 : 0);
  EXPECT_EQ(net.projectGUID().Data1, v >= 21 ? 0x11223344u : 0u);

  // Written as version 21 and read back: the same record.
  const std::vector<std::uint8_t> out = State(net);
  KxDbNet back;
  ASSERT_EQ(ReadAll(back, out, &atEnd), Zcad::eOk);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(back.versionKxDbNet(), 21);
  // The comparison is between two outputs of the net's writer and not with the fixture's bytes: an
  // older layout differs from version 21, and the fixture's profile points are stored out of
  // order.
  EXPECT_EQ(State(back), out);
}

// The upper bound of Range is not included, so this runs versions 5 to 21. A new net version needs
// a larger bound here as well as a new step in NetFixture::write.
INSTANTIATE_TEST_SUITE_P(FiveToTwentyOne, NetVersions, ::testing::Range(5, 22));

class VertexVersions : public ::testing::TestWithParam<int> {};

// The net record stays at version 21 so that its vertices carry a version. Only the vertex version
// varies, and since atEnd must be true, each vertex has to take exactly the bytes of its own
// version, or the items after it would be misread.
TEST_P(VertexVersions, ReadsItsFields) {
  const int v = GetParam();
  NetFixture fixture;
  fixture.vertexVersion = v;
  fixture.colour = 6;
  KxDbNet net;
  bool atEnd = false;
  ASSERT_EQ(ReadAll(net, fixture.write(21), &atEnd), Zcad::eOk);
  EXPECT_TRUE(atEnd);
  const KxDbVertex* x = net.vertex(0);
  EXPECT_EQ(x->versionKxDbVertex(), v);
  EXPECT_EQ(x->id(), 5);
  EXPECT_EQ(x->zBlackTop(), 100.75);
  EXPECT_EQ(x->vectorInscription(), ZcGeVector3d(3, 1, 0));
  EXPECT_EQ(x->vertexNumber(), 12);
  EXPECT_EQ(x->nodeScheme()->isDefined(), v >= 2);
  EXPECT_EQ(x->nodeScheme()->offsetVector(), v >= 2 ? ZcGeVector2d(0.5, 0.5) : ZcGeVector2d(0, 0));
  // -1 is what a vertex reports when its record has no number type. The fixture stores 0, which
  // keeps a stored type apart from a lacking one.
  EXPECT_EQ(x->storedTypeVertexNumber(), v >= 3 ? 0 : -1);
  EXPECT_EQ(x->isDrawVertexNumber(), v >= 4 ? 0 : 1);
  EXPECT_EQ(x->textVertexNumberString(), v >= 5 ? CString(L"12а") : CString());
  EXPECT_EQ(x->actionRadius(), v >= 6 ? 15.0 : 0.0);
  // Version 6 takes both colours from the net, older ones keep 7.
  const std::int16_t colour = v >= 7 ? 3 : (v == 6 ? 6 : 7);
  EXPECT_EQ(x->getColorIndex(), colour);
  EXPECT_EQ(x->getInscriptionColorIndex(), v >= 7 ? 4 : colour);
  EXPECT_EQ(x->prefix(), v >= 8 ? CString(L"К") : CString());
  EXPECT_EQ(x->depthUnderPipe(), v >= 9 ? 0.4 : 0.0);
}

// The upper bound is not included, so the vertex versions run from 0 to 9.
INSTANTIATE_TEST_SUITE_P(ZeroToNine, VertexVersions, ::testing::Range(0, 10));

TEST(NetRecord, NewerRecordsAreRefused) {
  KxDbNet net;
  // The net is filled first so that the reset can be seen: the vertex count must drop from 3 to 0
  // when the newer record is refused.
  ASSERT_EQ(ReadAll(net, NetFixture().write(21)), Zcad::eOk);
  ASSERT_GT(net.numVerts(), 0);
  // Net 22: the net is reset before the version is read, and nothing more
  // is read.
  EXPECT_EQ(ReadAll(net, NetFixture().write(22)), Zcad::eMakeMeProxy);
  EXPECT_EQ(net.numVerts(), 0);
  // The refused number is not kept: the net still reports 21, not 22.
  EXPECT_EQ(net.versionKxDbNet(), 21);
  // Vertex 10.
  NetFixture newer;
  // The record has the fields of version 9 under the number 10, so it is the version number, and
  // not a lack of data, that leads to the refusal.
  newer.vertexVersion = 10;
  EXPECT_EQ(ReadAll(net, newer.write(21)), Zcad::eMakeMeProxy);
  // Segment 6: the first segment record follows the approximation step.
  std::vector<std::uint8_t> bytes = NetFixture().write(21);
  KxDbNet probe;
  ASSERT_EQ(ReadAll(probe, bytes), Zcad::eOk);
  // The segment is located by searching for its own written form in the record. This works only
  // while the segment writer and WriteSegment agree byte for byte; if they differ, the search
  // fails and the next assertion stops the test. Since a segment record begins with its version,
  // changing the first byte found is enough to go past 5.
  const std::vector<std::uint8_t> seg = Filed(*probe.segmentInfo(0));
  const auto at = std::search(bytes.begin(), bytes.end(), seg.begin(), seg.end());
  ASSERT_NE(at, bytes.end());
  *at = 6;
  EXPECT_EQ(ReadAll(net, bytes), Zcad::eMakeMeProxy);
}

// A kind whose maker is not installed is made as a plain vertex.
TEST(NetRecord, KindsWithoutAMakerBecomePlainVertices) {
  KxDbNet made;
  nttest::Build(made, nttest::Line(3));
  nttest::KindsKept chamberKept{KxDbVertex::kChamber};
  // The maker is set through a free function and not on this net, so the change reaches beyond it.
  // With no maker, changeTypeVertex still succeeds, and the vertex it returns is the one the net
  // now holds at that index.
  kxnt::setVertexMaker(KxDbVertex::kChamber, nullptr);
  KxDbVertex* plain = made.changeTypeVertex(1, KxDbVertex::kChamber);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->typeVertex(), KxDbVertex::kVertex);
  EXPECT_EQ(made.vertex(1), plain);
}

TEST(NetRecord, PrefixesOfANewNet) {
  KxDbNet net;
  nttest::Build(net, nttest::Line(2));
  KxDbNet back;
  ASSERT_EQ(ReadAll(back, State(net)), Zcad::eOk);
  // The getter reports success and leaves its argument alone.
  KxNtPrefixMap map;
  // Key 99 lies outside the 27 template keys, so finding it alone afterwards proves that nothing
  // was added or removed.
  map.SetAt(99, CString(L"kept"));
  ASSERT_EQ(back.getPrefixMap(map), 1);
  EXPECT_EQ(map.GetCount(), 1);
  CString kept;
  EXPECT_TRUE(map.Lookup(99, kept));
  EXPECT_EQ(kept, CString(L"kept"));
  for (int k = 0; k < 27; ++k) EXPECT_EQ(NumberText(back, k), CString(L"7")) << k;
  // Only key 5 set: 26 empty texts around it.
  KxNtPrefixMap five;
  // The same net back is read a second time here, so the templates of the new record also have to
  // replace those of the first read.
  five.SetAt(5, CString(L"ДК-{Вершина.Номер.}"));
  ASSERT_EQ(net.setPrefixMap(five), 1);
  ASSERT_EQ(ReadAll(back, State(net)), Zcad::eOk);
  for (int k = 0; k < 27; ++k) EXPECT_EQ(NumberText(back, k), k == 5 ? CString(L"ДК-7") : CString(L"7")) << k;
}

// --- versions 1 to 4 ---

struct OldFixture {
  // Makes the one-element arrays of versions 1 and 2 empty, which forces the reader back on the
  // defaults of a new net. Versions 3 and later store plain values, so there it has no effect.
  bool emptyDefaults = false;
  // Vertex indices, each written with a diameter of 1.5. An index beyond the three vertices is
  // allowed, to test that the reader ignores it.
  std::vector<int> wells;
  double direction = 0.0;  // x of the direction point of versions 1 and 2

  // The entity part of `entity` (a blank net without one).
  std::vector<std::uint8_t> write(int v, const KxDbNet* entity = nullptr) const {
    // Passing the net that will be read into keeps its own entity data, including the link to its
    // extension dictionary. With a blank net's entity part, the reader would have no dictionary to
    // take over.
    KxDbNet blank;
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    EXPECT_EQ((entity != nullptr ? entity : &blank)->KxDbCurve::dwgOutFields(&f), Zcad::eOk);
    f.writeInt16(static_cast<std::int16_t>(v));
    // Old layouts store the elevation in the vertex point and have no segment records. The test
    // gets the 9 of the second point back through getZInVertex.
    ZcArray<ZcGePoint3d> points;
    points.append(ZcGePoint3d(0, 0, 10));
    points.append(ZcGePoint3d(20, 0, 9));
    points.append(ZcGePoint3d(20, 20, 8));
    ZcArray<int> wellList;
    ZcArray<double> diameters, inscriptions;
    for (int w : wells) {
      wellList.append(w);
      diameters.append(1.5);
    }
    inscriptions.append(1.5);
    ZcGeDwgIO::outFields(&f, points);
    ZcGeDwgIO::outFields(&f, wellList);
    ZcGeDwgIO::outFields(&f, diameters);
    ZcGeDwgIO::outFields(&f, inscriptions);
    // In versions 1 and 2 a text is an array of character codes, one integer for each character,
    // without the closing zero.
    auto codes = [](const wchar_t* text) {
      ZcArray<int> out;
      for (const wchar_t* c = text; *c != 0; ++c) out.append(*c);
      return out;
    };
    // In versions 1 and 2 a single number is stored as an array, which may be empty; the capture
    // of this is needed to see emptyDefaults.
    auto first = [this](double value) {
      ZcArray<double> out;
      if (!emptyDefaults) out.append(value);
      return out;
    };
    if (v <= 2) {
      // The name is longer than what is kept: OldLayouts expects the first 11 characters,
      // "Водопровод-".
      ZcGeDwgIO::outFields(&f, codes(L"Водопровод-длинное-имя"));
      ZcGeDwgIO::outFields(&f, first(1.3));
      ZcGeDwgIO::outFields(&f, ZcGePoint2d(direction, 0.0));
      ZcGeDwgIO::outFields(&f, first(0.7));
      // Version 1 stops before these three, so after reading it the pipe diameter is 0.15, the
      // name height 1.8 and the description empty, as in a new net.
      if (v == 2) {
        ZcGeDwgIO::outFields(&f, first(0.25));
        ZcGeDwgIO::outFields(&f, first(3.0));
        ZcGeDwgIO::outFields(&f, codes(L"старая сеть"));
      }
    } else {
      f.writeString(CString(L"Водопровод"));
      f.writeDouble(1.3);
      f.writeBoolean(0);
      f.writeDouble(0.7);
      f.writeDouble(0.4);
      f.writeDouble(0.25);
      f.writeDouble(3.0);
      f.writeString(CString(L"старая сеть"));
      if (v == 4) {
        // The reader has to take this array although nothing of it is kept. If it did not, atEnd
        // would be false for version 4.
        ZcArray<int> dropped;
        dropped.append(1);
        dropped.append(2);
        ZcGeDwgIO::outFields(&f, dropped);
      }
    }
    return f.buffer();
  }
};

TEST(NetRecord, OldLayouts) {
  for (int v = 1; v <= 4; ++v) {
    KxDbNet net;
    bool atEnd = false;
    ASSERT_EQ(ReadAll(net, OldFixture().write(v), &atEnd), Zcad::eOk) << v;
    EXPECT_TRUE(atEnd) << v;
    ASSERT_EQ(net.numVerts(), 3) << v;
    double z = 0;
    net.getZInVertex(1, z);
    EXPECT_EQ(z, 9.0) << v;
    EXPECT_EQ(net.typeNet(), v <= 2 ? CString(L"Водопровод-") : CString(L"Водопровод")) << v;
    EXPECT_EQ(net.description(), v >= 2 ? CString(L"старая сеть") : CString()) << v;
    EXPECT_EQ(net.shaftDiamDefault(), 1.3) << v;
    EXPECT_EQ(net.pipeLineWidth(), 0.7) << v;
    EXPECT_EQ(net.pipeDiamDefault(), v >= 2 ? 0.25 : 0.15) << v;
    EXPECT_EQ(net.nameTextHeight(), v >= 2 ? 3.0 : 1.8) << v;
    EXPECT_EQ(net.shaftLineWidth(), v >= 3 ? 0.4 : 0.3) << v;
    EXPECT_EQ(net.direction(), 0) << v;
    EXPECT_EQ(net.inscription(0), 1.5) << v;
    EXPECT_EQ(net.segmentInfo(1)->pipeDiam(), KxNt::kNoValue) << v;  // no pipe type: a cable
    // Without a pipe type pipeDiam() gives kNoValue, so a type is set first. The segment then
    // answers with the net's default, which shows that the old record gave it no diameter of its
    // own.
    net.segmentInfo(1)->setTypePipe(CString(L"x"));
    EXPECT_EQ(net.segmentInfo(1)->pipeDiam(), net.pipeDiamDefault()) << v;
  }
  // Version 1 without its default arrays.
  OldFixture empty;
  empty.emptyDefaults = true;
  KxDbNet net;
  ASSERT_EQ(ReadAll(net, empty.write(1)), Zcad::eOk);
  // These three are the values of a new net, the same as in DefaultsOfANewNet.
  EXPECT_EQ(net.shaftDiamDefault(), 1.0);
  EXPECT_EQ(net.pipeDiamDefault(), 0.15);
  EXPECT_EQ(net.pipeLineWidth(), 0.5);
  // Listed wells become wells.
  OldFixture withWells;
  // The net was read just before with no wells listed, so the well at vertex 1 can only come from
  // this record.
  withWells.wells = {1};
  ASSERT_EQ(ReadAll(net, withWells.write(3)), Zcad::eOk);
  EXPECT_EQ(net.vertex(1)->isKindOf(KxDbVertex::kShaft), 1);
}

// The extension dictionary of the old layout: pipe data per segment
// ("s0", "s1", ...) and ring types per listed well.
TEST(NetRecord, OldLayoutTakesOverItsExtensionDictionary) {
  struct TestWell : KxDbVertex {
    explicit TestWell(KxDbNet* n) : KxDbVertex(n) {}
    TypeVertex typeVertex() const override { return kShaft; }
    int isKindOf(TypeVertex t) const override { return t == kShaft || t == kConnector || t == kVertex; }
    double diameter = 0, drawn = 0;
    CString ring;
  };
  nttest::KindsKept kept{KxDbVertex::kShaft};
  // The casts in the two hooks below rely on this maker: a vertex of the well kind is a TestWell
  // only because it is made here. Both have to be installed before the record is read.
  kxnt::setVertexMaker(KxDbVertex::kShaft, [](KxDbNet* n) -> KxDbVertex* { return new TestWell(n); });
  KxNtWellHooks hooks;
  hooks.setDrawnSize = [](KxDbVertex* w, double d, double, double) { static_cast<TestWell*>(w)->drawn = d; };
  // Either part can be left out: a negative diameter or a null ring leaves the field as it was.
  // The diameter and the ring type come from different places, the record and the dictionary.
  hooks.setData = [](KxDbVertex* w, double d, const CString* ring) {
    if (d >= 0) static_cast<TestWell*>(w)->diameter = d;
    if (ring != nullptr) static_cast<TestWell*>(w)->ring = *ring;
  };
  kxnt::setWellHooks(hooks);

  ZcDbDatabase* db = nttest::OpenDrawing()->database();
  auto* net = new KxDbNet();
  const ZcDbObjectId netId = nttest::Append(db, net);
  // The net has to be in a database before it can own an extension dictionary, so it is appended
  // first.
  ASSERT_EQ(net->createExtensionDictionary(), Zcad::eOk);
  const ZcDbObjectId dictId = net->extensionDictionary();
  ZcDbDictionary* dict = nullptr;
  ASSERT_EQ(zcdbOpenObject(dict, dictId, ZcDb::kForWrite), Zcad::eOk);
  // Stores one record of texts, alternately a label and its value, as a linked chain. The chain is
  // still released here after setFromRbChain; the record itself goes to the dictionary through
  // setAt and is closed, not deleted.
  auto add = [&](const wchar_t* key, std::initializer_list<const wchar_t*> texts) {
    resbuf* chain = nullptr;
    resbuf* last = nullptr;
    for (const wchar_t* t : texts) {
      resbuf* rb = zcutBuildList(1, t, 0);
      if (chain == nullptr) chain = rb;
      else last->rbnext = rb;
      last = rb;
    }
    auto* record = new ZcDbXrecord();
    record->setFromRbChain(chain);
    zcutRelRb(chain);
    ZcDbObjectId id;
    ASSERT_EQ(dict->setAt(key, record, id), Zcad::eOk);
    record->close();
  };
  add(L"s0", {L"Диаметр трубы, мм", L"200", L"материал трубы", L"сталь"});
  add(L"s1", {L"диаметр трубы, мм", L"--5"});
  add(L"1", {L"номер колодца", L"7", L"тип кольца", L"КС-10"});
  // The dictionary must be closed before the read, because the reader erases it and could not open
  // it while it is held open for writing.
  dict->close();

  OldFixture fixture;
  // Index 7 names no vertex of a net that has three, so only one well is expected below. Key "1"
  // in the dictionary belongs to the well at vertex 1.
  fixture.wells = {1, 7};
  ASSERT_EQ(kxp::testing::readBytesInto(*net, fixture.write(3, net), ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(net->segmentInfo(0)->materialPipe(), CString(L"сталь"));
  // A pipe type is needed before pipeDiam() gives a diameter at all, as in OldLayouts.
  net->segmentInfo(0)->setTypePipe(CString(L"x"));
  net->segmentInfo(1)->setTypePipe(CString(L"x"));
  EXPECT_EQ(net->segmentInfo(0)->pipeDiam(), 200.0);  // the number as it stands
  // The 0.25 is the net's default diameter from the version 3 record, used because the text gives
  // no value.
  EXPECT_EQ(net->segmentInfo(1)->pipeDiam(), 0.25);            // "--5" is no number
  ASSERT_EQ(net->numShafts(), 1);
  const auto* well = static_cast<const TestWell*>(net->shaft(0));
  EXPECT_EQ(well->diameter, 1.5);
  EXPECT_EQ(well->drawn, 1.0);
  EXPECT_EQ(well->ring, CString(L"КС-10"));
  net->close();
  ZcDbObject* gone = nullptr;
  // Once its data has been taken over the dictionary is erased, so opening it by its old id must
  // fail with this status and not find it again.
  EXPECT_EQ(zcdbOpenObject(gone, dictId, ZcDb::kForRead), Zcad::eWasErased);
  (void)netId;
  nttest::CloseDrawings();
}

TEST(NetRecord, ANetOfOneVertexErasesItselfWhenRead) {
  // A drawing holding a net of one vertex and one of two.
  ZcDbDatabase* db = nttest::OpenDrawing()->database();
  auto* one = new KxDbNet();
  nttest::Build(*one, nttest::Line(1));
  const ZcDbObjectId oneId = nttest::Append(db, one);
  // Both nets are closed before the drawing is written, since the writer has to open them itself.
  one->close();
  auto* two = new KxDbNet();
  nttest::Build(*two, nttest::Line(2));
  const ZcDbObjectId twoId = nttest::Append(db, two);
  two->close();
  std::vector<std::uint8_t> file;
  ASSERT_EQ(kxp::WriteDrawingBytes(*db, file), Zcad::eOk);
  // The argument false leaves the database without its default contents, as needed for one that is
  // about to be filled from a file.
  ZcDbDatabase again(false);
  ASSERT_EQ(kxp::ReadDrawingBytes(again, file.data(), file.size()), Zcad::eOk);
  ZcDbObjectId id;
  ZcDbObject* object = nullptr;
  // Object ids belong to one database, but handles are kept in the drawing, so the nets are looked
  // up by handle. The id of the one-vertex net is still found; it is opening it that reports the
  // erasure.
  ASSERT_EQ(again.getZcDbObjectId(id, false, oneId.handle()), Zcad::eOk);
  EXPECT_EQ(zcdbOpenObject(object, id, ZcDb::kForRead), Zcad::eWasErased);
  ASSERT_EQ(again.getZcDbObjectId(id, false, twoId.handle()), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(object, id, ZcDb::kForRead), Zcad::eOk);
  object->close();
  // Whatever filer reads it, such a net erases itself.
  auto* copy = new KxDbNet();
  nttest::Append(db, copy);
  KxDbNet source;
  nttest::Build(source, nttest::Line(1));
  ASSERT_EQ(kxp::testing::readBytesInto(*copy, Filed(source), ZcDb::kCopyFiler, db), Zcad::eOk);
  // The read returns eOk although the net erased itself, so a caller cannot tell from the status.
  // The object is still open and has to be closed as usual.
  EXPECT_TRUE(copy->isErased());
  copy->close();
  nttest::CloseDrawings();
}

// --- DXF ---

TEST(NetRecord, DxfGroups) {
  KxDbNet net;
  net.setUniqueName(CString(L"K-7"));
  net.setTypeNet(CString(L"Газ"));
  kxp::ResbufDxfFiler out;
  ASSERT_EQ(net.dxfOutFields(&out), Zcad::eOk);
  std::vector<kxp::DxfItem> items = out.items();
  // Searches only after the net's own subclass marker, because group codes such as 1, 2 or 70 may
  // also occur in the entity part before it. Gives the index into items, or -1 if there is none.
  auto find = [&](int code) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].code == 100 && items[i].s == L"KxDbNet") {
        for (std::size_t k = i + 1; k < items.size(); ++k)
          if (items[k].code == code) return static_cast<int>(k);
      }
    return -1;
  };
  const int version = find(70), unique = find(1), type = find(2);
  ASSERT_GE(version, 0);
  EXPECT_EQ(items[version].i, 21);
  EXPECT_EQ(items[unique].s, L"K-7");
  EXPECT_EQ(items[type].s, L"Газ");

  // The groups are taken by value, so each case can alter its own copy while items stays intact
  // for the next.
  auto readBack = [](std::vector<kxp::DxfItem> groups, KxDbNet& into) {
    kxp::ResbufDxfFiler in;
    in.setItems(std::move(groups));
    return into.dxfInFields(&in);
  };
  KxDbNet back;
  ASSERT_EQ(readBack(items, back), Zcad::eOk);
  EXPECT_EQ(back.uniqueName(), CString(L"K-7"));
  EXPECT_EQ(back.typeNet(), CString(L"Газ"));

  struct Case {
    int version;
    bool dropName;
    Zcad::ErrorStatus expected;
    bool namesRead;
  };
  // In turn: version 12 reads without the two names, version 5 takes the names that are present,
  // 22 is refused before any name is read, and 21 fails when the names are missing.
  const Case cases[] = {{12, true, Zcad::eOk, false}, {5, false, Zcad::eOk, true}, {22, false, Zcad::eMakeMeProxy, false},
                        {21, true, Zcad::eInvalidDxfCode, false}};
  for (const Case& c : cases) {
    std::vector<kxp::DxfItem> groups = items;
    groups[version].i = c.version;
    // Removes everything from the unique name up to and including the net type, which relies on
    // the name coming first. The version group lies before both, so its index remains valid.
    if (c.dropName) groups.erase(groups.begin() + unique, groups.begin() + type + 1);
    KxDbNet into;
    EXPECT_EQ(readBack(groups, into), c.expected) << c.version;
    EXPECT_EQ(into.uniqueName(), c.namesRead ? CString(L"K-7") : CString()) << c.version;
  }
  std::vector<kxp::DxfItem> noMarker = items;
  // The version group directly follows the subclass marker, so the index before it is the marker.
  // Renamed, it no longer announces the net's data, and the sequence is refused.
  noMarker[version - 1].s = L"Other";
  KxDbNet into;
  EXPECT_EQ(readBack(noMarker, into), Zcad::eBadDxfSequence);
  // Another group where the version is expected: 50, and the filer keeps no
  // error of its own.
  std::vector<kxp::DxfItem> noVersion = items;
  noVersion[version].code = 71;
  kxp::ResbufDxfFiler in;
  in.setItems(std::move(noVersion));
  KxDbNet unread;
  EXPECT_EQ(unread.dxfInFields(&in), Zcad::eInvalidDxfCode);
  EXPECT_EQ(in.filerStatus(), Zcad::eOk);
  EXPECT_TRUE(unread.uniqueName().IsEmpty());
}

// --- transformation ---

TEST(NetRecord, ABlockedNetDoesNotMove) {
  KxDbNet net;
  nttest::Build(net, nttest::Line(2));
  const ZcGeMatrix3d shift = ZcGeMatrix3d::translation(ZcGeVector3d(5.0, 0.0, 0.0));
  net.setBlocked(1);
  // The same matrix is applied blocked and unblocked, so the flag is the only difference. The
  // vertex is read from the polyline to make sure that the geometry stayed, beyond what the status
  // says.
  EXPECT_EQ(static_cast<int>(net.transformBy(shift)), 87);
  ZcGePoint2d p;
  net.polyline()->getPointAt(0u, p);
  EXPECT_EQ(p.x, 0.0);
  net.setBlocked(0);
  EXPECT_EQ(net.transformBy(shift), Zcad::eOk);
  net.polyline()->getPointAt(0u, p);
  EXPECT_EQ(p.x, 5.0);
}

// --- listing ---

TEST(NetRecord, Listing) {
  KxDbNet net;
  net.setTypeNet(CString(L"К1"));
  net.setUniqueName(CString(L"K-1"));
  net.setDescription(CString(L"бытовая"));
  // The elevations start at 100 and fall by 0.5 at each vertex, giving 100.00, 99.50 and 99.00
  // below. The spans are 50 (30 by 40) and 20 long, hence the length of 70.00.
  nttest::Build(net, {ZcGePoint2d(0, 0), ZcGePoint2d(30, 40), ZcGePoint2d(30, 60)}, 100.0, 0.5);
  net.segmentInfo(0)->setPipeDiam(0.2);
  // An empty pipe type leaves the segment without a diameter, and the listing then prints the
  // no-value number, the long negative one, as it stands.
  net.segmentInfo(1)->setTypePipe(CString());
  // Listed with two decimals, 0.025 comes out as 0.03.
  net.segmentInfo(1)->setBias(0.025);
  std::wstring text;
  kxp::CommandLineSink old = kxp::SetCommandLineSink([&text](const std::wstring& t) { text += t; });
  net.list();
  // The former sink is put back before anything is compared: the lambda refers to the local text
  // and must not outlive it.
  kxp::SetCommandLineSink(old);
  // Cuts off what is listed before the net's own heading. If the heading is missing, find gives
  // npos and substr throws, so the test fails here and not in the comparison.
  const std::wstring own = text.substr(text.find(L"\n\t\t\t\t\t\t\t\t\t\tИнженерная сеть"));
  const std::wstring expected =
      L"\n\t\t\t\t\t\t\t\t\t\tИнженерная сеть"
      L"\n Имя сети:\t\t\t\t\t\tК1"
      L"\n Код сети:\t\t\t\t\t\tK-1"
      L"\n Направление сети:\t\t\t\tВперед"
      L"\n Описание сети:\t\t\t\t\tбытовая"
      L"\n Толщина сети линий сети:\t\t\t0.50"
      L"\n Толщина колодцев:\t\t\t\t0.30"
      L"\n Длина сети:\t\t\t\t\t\t70.00"
      L"\n Диаметр трубы по умолчанию:\t\t0.15"
      L"\n Диаметр колодца по умолчанию:\t1.00"
      L"\n Размер камеры колодца по умолчанию:\tA = 2.00, B = 2.00"
      L"\n\n Информация о вершинах сети:"
      L"\n\t\tВершина 0:\n координаты вершины:  X = 0.00, Y = 0.00"
      L"\n\t\tВершина 1:\n координаты вершины:  X = 30.00, Y = 40.00"
      L"\n\t\tВершина 2:\n координаты вершины:  X = 30.00, Y = 60.00"
      L"\n\n Информация об участках сети:"
      L"\n\t\tУчасток 0\n начальная отметка: 100.00, конечная отметка: 99.50\n уклон: 0.00\n диаметр трубы 0.20"
      L"\n\t\tУчасток 1\n начальная отметка: 99.50, конечная отметка: 99.00\n уклон: 0.03"
      L"\n диаметр трубы -100000000000000000000.00"
      L"\n";
  EXPECT_EQ(own, expected);
}

// --- damage ---

// A net with breaks, a connection, inscriptions, prefixes, a casing and
// labels in its label set.
KxDbNet* RichNet() {
  // The caller owns the net returned. Build comes first because breaks, bulges, inscriptions and
  // the casing all need existing segments. Each break stays within one segment, 0.2 to 0.6 in the
  // first and 2.1 to 2.4 in the third, or it would be refused.
  auto* net = new KxDbNet();
  nttest::Build(*net, {ZcGePoint2d(0, 0), ZcGePoint2d(30, 0), ZcGePoint2d(30, 40), ZcGePoint2d(60, 40)});
  net->setUniqueName(CString(L"K-9"));
  net->setTypeNet(CString(L"Канализация"));
  net->setBulgeAt(1, -0.3);
  EXPECT_EQ(net->addBreakOfNet(0.2, 0.6), 1);
  EXPECT_EQ(net->addBreakOfNet(2.1, 2.4), 1);
  EXPECT_EQ(net->addInscription(ZcGePoint3d(15, 2, 0)), 1);
  EXPECT_EQ(net->addInscription(ZcGePoint3d(45, 38, 0)), 1);
  EXPECT_EQ(net->connect(1, CString(L"B-1"), 4), 1);
  KxNtPrefixMap map;
  map.SetAt(0, CString(L"К-"));
  map.SetAt(25, CString(L"Кам"));
  net->setPrefixMap(map);
  auto* casing = new KxDbCase(nullptr);
  casing->setId(3);
  casing->setStartDist(2.0);
  casing->setEndDist(12.0);
  casing->setPipeName(CString(L"футляр"));
  // The casing is not deleted here: from now on it is the segment's.
  net->segmentInfo(0)->addCase(casing);
  net->addPrfPoint(3.0, 1.0, 1);
  net->addViewPrfPoint(1.0, 2.0);
  net->vertex(1)->nodeScheme()->setScheme(CString(L"УС"));
  return net;
}

TEST(NetRecord, DamagedRecordsGiveAStatus) {
  std::unique_ptr<KxDbNet> rich(RichNet());
  const std::vector<std::uint8_t> good = State(*rich);
  KxDbNet net;
  ASSERT_EQ(ReadAll(net, good), Zcad::eOk);
  // The good record must come back unchanged before any damage is tried, or the comparisons below
  // would mean nothing.
  ASSERT_EQ(State(net), good);
  // The id counter is static and shared by all nets, and damaged records can bring in odd ids. It
  // is restored at the end so that later tests number their vertices as before.
  const std::int32_t counter = KxDbNet::m_nVertexIdCounter;
  int changedButRead = 0;
  // One net is used for all damaged records, so anything a failed read leaves behind would disturb
  // the next good read. The status goes back to Mutate, whose two counts are accepted and refused
  // records.
  const auto counts = nttest::Mutate(good, 4000, [&](const std::vector<std::uint8_t>& bad) {
    const Zcad::ErrorStatus es = ReadAll(net, bad);
    if (es != Zcad::eOk) {
      // What was read before the damage stays; the good record reads again.
      EXPECT_EQ(ReadAll(net, good), Zcad::eOk);
      EXPECT_EQ(State(net), good);
    } else {
      ++changedButRead;
      // What was read writes and reads back to itself.
      const std::vector<std::uint8_t> again = State(net);
      KxDbNet probe;
      // An accepted damaged record need not equal its input, since values may have been replaced
      // on reading. What is required is that writing and reading it once more changes nothing.
      EXPECT_EQ(ReadAll(probe, again), Zcad::eOk);
      EXPECT_EQ(State(probe), again);
      EXPECT_EQ(ReadAll(net, good), Zcad::eOk);
    }
    return es;
  });
  // A record of n bytes can be cut to n shorter lengths, 0 to n - 1, so at least n refusals are
  // expected.
  EXPECT_GT(counts.second, static_cast<int>(good.size()) - 1);  // every truncation refused
  EXPECT_EQ(counts.first, changedButRead);
  KxDbNet::m_nVertexIdCounter = counter;
}

// The defaults of a new net, as the net's data table gives them.
TEST(NetRecord, DefaultsOfANewNet) {
  const KxDbNet net;
  double a = 0.0, b = 0.0;
  net.getChamberSizeDefault(a, b);
  // Copied at once, because a and b are used again for the drawn chamber size.
  const double chamber[2] = {a, b};
  net.getDrawChamberSizeDefault(a, b);
  const double drawn[2] = {a, b};
  const struct {
    const char* name;
    double value, expected;
  } table[] = {
      {"direction", static_cast<double>(net.direction()), 1},
      {"pipe diameter", net.pipeDiamDefault(), 0.15},
      {"pipe line width", net.pipeLineWidth(), 0.5},
      {"name height", net.nameTextHeight(), 1.8},
      {"number height", net.vertexNumberTextHeight(), 1.8},
      {"well diameter", net.shaftDiamDefault(), 1.0},
      {"chamber A", chamber[0], 2.0},
      {"chamber B", chamber[1], 2.0},
      {"drawn chamber A", drawn[0], 2.0},
      {"drawn chamber B", drawn[1], 1.0},
      {"drawn well diameter", net.drawShaftDiamDefault(), 1.0},
      {"well line width", net.shaftLineWidth(), 0.3},
      {"arc approximation", net.approximateByArc(), 5.0},
      {"start station", net.startStation(), 0.0},
      {"station interval", net.stationInterval(), 100.0},
      {"channel width", net.getDrawChannelWidth(), 1.5},
      {"casing width", net.getDrawCaseWidth(), 1.0},
      {"multiple pipes", static_cast<double>(net.isDrawMultiPipe()), 0},
      {"casing kind", static_cast<double>(net.typeCase()), 0},
      {"node schemes shown", static_cast<double>(net.isViewNodeScheme()), 1},
      {"fire action zones", static_cast<double>(net.drawFireAction()), 1},
      {"pipe alignment", static_cast<double>(net.pipeAligment()), 2},
      {"self-flowing", net.isSelfFlowing() ? 1.0 : 0.0, 0},
      {"record version", static_cast<double>(net.versionKxDbNet()), 21},
  };
  // Compared exactly and not within a tolerance: the defaults are set, not computed.
  for (const auto& row : table) EXPECT_EQ(row.value, row.expected) << row.name;
  EXPECT_EQ(net.textStyle(), CString(L"Standard"));
}

// Breaks lie within one segment; the segment under a parameter is its
// integer part, the last vertex's parameter giving the last segment.
TEST(NetRecord, BreaksAndSegmentsByParameter) {
  KxDbNet net;
  nttest::Build(net, nttest::Line(4));
  const struct {
    double start, end;
    int added;
  } breaks[] = {{1.2, 2.1, 0}, {1.2, 1.8, 1}, {-0.1, 0.5, 0}, {2.5, 3.1, 0}, {0.8, 0.2, 0}, {2.0, 2.0, 1}};
  // Four vertices give parameters 0 to 3. 1.2 to 2.1 crosses vertex 2 and is refused, as are a
  // negative start, an end beyond 3 and a reversed range. 2.0 to 2.0 has no length but is
  // accepted, which makes two breaks in all.
  for (const auto& row : breaks) EXPECT_EQ(net.addBreakOfNet(row.start, row.end), row.added) << row.start;
  EXPECT_EQ(net.numBreakOfNet(), 2);
  double start = 0.0, end = 0.0;
  // The valid indices are 0 and 1. For any other the outputs are set to -1, so a caller that
  // ignores the result does not go on with old values.
  EXPECT_EQ(net.getBreakOfNet(2, start, end), 0);
  EXPECT_EQ(start, -1.0);
  EXPECT_EQ(end, -1.0);
  EXPECT_EQ(net.removeBreakOfNet(5), 0);

  ASSERT_EQ(net.numSegments(), 3);
  EXPECT_EQ(net.segment(3.0), net.segment(1.5 + 1.0));
  EXPECT_EQ(net.segment(3.0), net.segment(2.0));
  EXPECT_NE(net.segment(2.0), nullptr);
  EXPECT_EQ(net.segment(0.99), net.segment(0.0));
  // The integer part of -0.5 is 0; -1 names no segment.
  EXPECT_EQ(net.segment(-0.5), net.segment(0.0));
  EXPECT_EQ(net.segment(-1.0), nullptr);
  // Only the exact end, 3.0, is taken back to the last segment; a parameter beyond it gives no
  // segment.
  EXPECT_EQ(net.segment(3.5), nullptr);
  EXPECT_EQ(net.bulgeAt(3), 0.0);
  net.setBulgeAt(3, 0.5);  // no such segment: nothing changes
  EXPECT_EQ(net.bulgeAt(-1), 0.0);
}

// Reading a record into a net that already holds profile points (undo,
// a second read) gives the record's points: none doubled, none left over.
TEST(NetRecord, ReadingAgainGivesTheRecordsProfilePoints) {
  KxDbNet source;
  nttest::Build(source, nttest::Line(3));
  source.addPrfPoint(1.0, 10.0, 1);
  source.addPrfPoint(2.0, 20.0, 0);
  source.addViewPrfPoint(0.5, 5.0);
  source.addViewPrfPoint(1.5, 6.0);
  const std::vector<std::uint8_t> bytes = State(source);
  KxDbNet net;
  nttest::Build(net, nttest::Line(3));
  // The first round has to remove this point, which is not in the record. The second round reads
  // over the record's own points and would double them if the net were not cleared.
  net.addPrfPoint(7.0, 70.0, 1);  // added after the record was written
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(ReadAll(net, bytes), Zcad::eOk);
    EXPECT_EQ(net.numberPrfPoints(1), 1) << round;
    EXPECT_EQ(net.numberPrfPoints(0), 1) << round;
    EXPECT_EQ(net.numberViewPrfPoints(), 2) << round;
    EXPECT_EQ(State(net), bytes) << round;
  }
}

// Versions below 5 go to the old reader, 0 (and below) with the layout of
// version 1; the direction is the x of a point truncated to an integer, and
// an x no integer can hold is refused rather than converted (a conversion
// out of range is undefined).
TEST(NetRecord, OldDirectionAndVersionZero) {
  KxDbNet net;
  ASSERT_EQ(ReadAll(net, OldFixture().write(0)), Zcad::eOk);
  EXPECT_EQ(net.numVerts(), 3);
  // The net keeps the 0 it was read with, although the layout used is that of version 1.
  EXPECT_EQ(net.versionKxDbNet(), 0);
  struct Case {
    double x;
    bool read;
    int direction;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 1.9 becomes 1 and -0.5 becomes 0, both cut towards zero and not rounded. 1e300 is finite but
  // still too large for an integer, so testing for NaN and infinity alone would not be enough.
  for (const Case& c : {Case{1.9, true, 1}, Case{-0.5, true, 0}, Case{nan, false, 0}, Case{1e300, false, 0},
                        Case{-std::numeric_limits<double>::infinity(), false, 0}}) {
    OldFixture old;
    old.direction = c.x;
    KxDbNet back;
    const Zcad::ErrorStatus es = ReadAll(back, old.write(1));
    EXPECT_EQ(es == Zcad::eOk, c.read) << c.x;
    if (c.read) EXPECT_EQ(back.direction(), c.direction) << c.x;
  }
}

}  // namespace

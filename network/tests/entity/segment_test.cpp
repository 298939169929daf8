// The segment record: the pipe rule, the elevation kinds, copying, lengths,
// casings and the record of every version.
#include "KxDbCase.h"
#include "KxDbChannel.h"
#include "KxDbNet.h"
#include "KxDbNodeScheme.h"
#include "KxDbSegmentInfo.h"
#include "KxNtTypes.h"

#include "NetworkTestSupport.h"

#include <db/DwgFiler.h>

#include <cmath>
#include <memory>

namespace {

using nttest::Filed;

constexpr double kNo = KxNt::kNoValue;

// A two-vertex net whose segment is a pipe of inner diameter 0.2 and wall
// 0.01 lying at 100 (start) and 99 (end).
struct PipeNet {
  KxDbNet net;
  KxDbSegmentInfo* seg = nullptr;
  PipeNet() {
    nttest::Build(net, nttest::Line(2, 100.0));
    seg = net.segmentInfo(0);
    seg->setPipeDiam(0.2);
    seg->setWallWidth(0.01);
    seg->setZInStartOfSegment(100.0);
    seg->setZInEndOfSegment(99.0);
  }
};

TEST(SegmentRecord, ElevationByTypeOfAHorizontalPipe) {
  PipeNet p;
  struct Case {
    int type;
    bool selfFlowing;
    double expected;
  };
  const Case cases[] = {
      {1, false, 100.22}, {2, false, 100.21}, {3, false, 100.11}, {4, false, 100.01}, {5, false, 100.0},
      {0, false, 100.0},  // the stored outer bottom
      {0, true, 100.01},  // the tray of a self-flowing net
      {5, true, 100.0},   {9, false, 100.0},  {-1, true, 100.0},
  };
  for (const Case& c : cases) {
    p.net.setIsSelfFlowing(c.selfFlowing);
    EXPECT_NEAR(p.seg->elevationByType(100.0, c.type, 0), c.expected, 1e-12)
        << "type " << c.type << (c.selfFlowing ? " self-flowing" : "");
  }
  EXPECT_NEAR(p.seg->startElevation(KxNt::kElevationAxis), 100.11, 1e-12);
  EXPECT_NEAR(p.seg->endElevation(KxNt::kElevationOuterTop), 99.22, 1e-12);
}

TEST(SegmentRecord, BiasAsAngle) {
  PipeNet p;
  // Exactly pi/2: the greater stored end for every kind but 5 (and 0 of a
  // net that is not self-flowing).
  p.seg->setBias(1.5707963267948966);
  for (int type : {1, 2, 3, 4}) EXPECT_EQ(p.seg->elevationByType(50.0, type, 1), 100.0) << type;
  EXPECT_EQ(p.seg->elevationByType(50.0, 5, 1), 50.0);
  EXPECT_EQ(p.seg->elevationByType(50.0, 0, 1), 50.0);
  p.net.setIsSelfFlowing(true);
  EXPECT_EQ(p.seg->elevationByType(50.0, 0, 1), 100.0);
  // Without useBias the bias plays no part; a slanted pipe divides by the
  // cosine.
  EXPECT_NEAR(p.seg->elevationByType(50.0, 4, 0), 50.01, 1e-12);
  p.seg->setBias(std::acos(0.5));
  EXPECT_NEAR(p.seg->elevationByType(50.0, 1, 1), 50.0 + 0.22 / 0.5, 1e-12);
}

TEST(SegmentRecord, CableHasNoDiametersButKeepsThem) {
  KxDbNet net;
  nttest::Build(net, nttest::Line(3));
  KxDbSegmentInfo* cable = net.segmentInfo(1);
  cable->setTypePipe(CString());
  cable->setPipeName(CString());
  cable->setWallWidth(0.02);
  cable->setPipeDiameterConditional(0.1);
  EXPECT_TRUE(cable->isCable());
  for (double v : {cable->pipeDiam(), cable->wallWidth(), cable->pipeDiameterOuter(), cable->pipeDiameterConditional()})
    EXPECT_EQ(v, kNo);
  // The stored diameter is still filed.
  KxDbSegmentInfo back(&net);
  ASSERT_EQ(kxp::testing::readBytesInto(back, Filed(*cable)), Zcad::eOk);
  back.setPipeName(CString(L"кабель стал трубой"));
  EXPECT_EQ(back.pipeDiam(), 0.15);
  EXPECT_EQ(back.wallWidth(), 0.02);

  // A copy goes through the getters: a cable gives the no-value marks.
  KxDbSegmentInfo copy(nullptr);
  copy.copy(cable);
  EXPECT_EQ(copy.ownerNet(), &net);
  copy.setPipeName(CString(L"x"));
  EXPECT_EQ(copy.pipeDiam(), kNo);
  EXPECT_EQ(copy.wallWidth(), kNo);
  EXPECT_EQ(copy.pipeDiameterConditional(), kNo);
}

TEST(SegmentRecord, CopyTakesPipeDataButNotWaterOrCasings) {
  PipeNet p;
  KxDbSegmentInfo* s = p.seg;
  s->setMaterialPipe(CString(L"сталь"));
  s->setPipeGost(CString(L"ГОСТ 10704"));
  s->setPipeTag2(CString(L"t2"));
  s->setIsolationName(CString(L"ППУ"));
  s->setInChannel(1);
  s->getChannel()->setWidth(2.5);
  s->setPipeCount(3);
  s->setFoundationName(CString(L"песок"));
  s->setWater(7.0);
  s->addCase(new KxDbCase(s));
  KxDbSegmentInfo copy(&p.net);
  copy.copy(s);
  EXPECT_EQ(copy.materialPipe(), CString(L"сталь"));
  EXPECT_EQ(copy.pipeGost(), CString(L"ГОСТ 10704"));
  EXPECT_EQ(copy.pipeTag2(), CString(L"t2"));
  EXPECT_EQ(copy.isolationName(), CString(L"ППУ"));
  EXPECT_EQ(copy.isInChannel(), 1);
  EXPECT_EQ(copy.getChannel()->width(), 2.5);
  EXPECT_EQ(copy.getChannel()->ownerSegment(), &copy);
  EXPECT_EQ(copy.pipeCount(), 3);
  EXPECT_EQ(copy.foundationName(), CString(L"песок"));
  EXPECT_EQ(copy.zInStartOfSegment(), 100.0);
  EXPECT_EQ(copy.zInEndOfSegment(), 99.0);
  EXPECT_EQ(copy.water(), -1.0);
  EXPECT_EQ(copy.numberCases(), 0);
  // No source: the record stays as it is.
  copy.copy(nullptr);
  EXPECT_EQ(copy.materialPipe(), CString(L"сталь"));
  EXPECT_EQ(copy.getChannel()->width(), 2.5);
}

// A copy (constructed or assigned) takes every field, water and version
// included, and holds casings and a channel of its own: it outlives the
// record it was copied from, and neither deletes the other's casings.
TEST(SegmentRecord, CopiesHoldTheirOwnCasingsAndChannel) {
  PipeNet p;
  auto original = std::make_unique<KxDbSegmentInfo>(&p.net);
  original->setPipeName(CString(L"Ст 219"));
  original->setWater(7.0);
  original->getChannel()->setWidth(2.5);
  auto* casing = new KxDbCase(nullptr);
  casing->setId(4);
  casing->setEndDist(3.0);
  original->addCase(casing);
  KxDbSegmentInfo constructed(*original);
  KxDbSegmentInfo assigned(&p.net);
  assigned.addCase(new KxDbCase(nullptr));
  assigned = *original;
  const KxDbSegmentInfo* const copies[] = {&constructed, &assigned};
  for (const KxDbSegmentInfo* copy : copies) {
    ASSERT_EQ(copy->numberCases(), 1);
    ASSERT_NE(copy->getCase(0), casing);
    EXPECT_EQ(copy->getCase(0)->ownerSegment(), copy);
    EXPECT_EQ(copy->getChannel()->ownerSegment(), copy);
  }
  original.reset();
  for (const KxDbSegmentInfo* copy : copies) {
    EXPECT_EQ(copy->ownerNet(), &p.net);
    EXPECT_EQ(copy->pipeName(), CString(L"Ст 219"));
    EXPECT_EQ(copy->water(), 7.0);
    EXPECT_EQ(copy->getChannel()->width(), 2.5);
    EXPECT_EQ(copy->getCase(0)->id(), 4);
    EXPECT_EQ(copy->getCase(0)->endDist(), 3.0);
  }
}

TEST(SegmentRecord, LengthsAndBulge) {
  KxDbNet net;
  nttest::Build(net, {ZcGePoint2d(0, 0), ZcGePoint2d(30, 40), ZcGePoint2d(60, 40)}, 10.0, 0.0);
  KxDbSegmentInfo* first = net.segmentInfo(0);
  KxDbSegmentInfo* second = net.segmentInfo(1);
  first->setZInEndOfSegment(-20.0);  // 50 in plan, 30 down
  EXPECT_NEAR(first->length2d(), 50.0, 1e-9);
  EXPECT_NEAR(first->length3d(), std::hypot(50.0, 30.0), 1e-9);
  // A half circle over a chord of 30: length pi x 15, flat.
  EXPECT_EQ(second->setBulge(1.0), 1);
  EXPECT_EQ(second->bulge(), 1.0);
  EXPECT_EQ(net.bulgeAt(1), 1.0);
  EXPECT_NEAR(second->length2d(), 3.14159265358979 * 15.0, 1e-6);
  EXPECT_NEAR(second->length3d(), second->length2d(), 0.05);
  EXPECT_NEAR(net.length2d(), 50.0 + 3.14159265358979 * 15.0, 1e-6);
  // A record the net does not list.
  KxDbSegmentInfo stray(&net);
  EXPECT_EQ(stray.length2d(), kNo);
  EXPECT_EQ(stray.length3d(), kNo);
  EXPECT_EQ(stray.setBulge(0.5), 0);
  EXPECT_EQ(stray.bulge(), 0.0);
  KxDbSegmentInfo orphan(nullptr);
  EXPECT_EQ(orphan.length2d(), kNo);
}

TEST(SegmentRecord, CasingsInOrder) {
  PipeNet p;
  auto* a = new KxDbCase(nullptr);
  auto* b = new KxDbCase(nullptr);
  a->setId(7);
  b->setId(8);
  p.seg->addCase(a);
  p.seg->addCase(b);
  EXPECT_EQ(a->ownerSegment(), p.seg);
  EXPECT_EQ(p.seg->numberCases(), 2);
  EXPECT_EQ(p.seg->getCase(1), b);
  EXPECT_EQ(p.seg->getCase(2), nullptr);
  EXPECT_EQ(p.seg->getCase(-1), nullptr);
  EXPECT_EQ(p.net.findCase(8), b);
  EXPECT_EQ(p.net.findCase(9), nullptr);
  p.seg->removeCase(5);
  EXPECT_EQ(p.seg->numberCases(), 2);
  p.seg->removeCase(0);  // handed back to the caller
  EXPECT_EQ(p.seg->getCase(0), b);
  p.seg->addCase(a);  // the segment owns it again and deletes it
  EXPECT_EQ(p.seg->getCase(1), a);
}

TEST(Casing, DiameterRules) {
  KxDbCase c(nullptr);
  c.setDiameterInner(0.3);
  c.setWallWidth(0.01);
  EXPECT_NEAR(c.diameterOuter(), 0.32, 1e-15);
  c.setDiameterOuter(0.4);
  EXPECT_NEAR(c.diameterInner(), 0.38, 1e-15);
  KxDbCase d(nullptr);
  d.setId(3);
  d.setTag3(CString(L"t"));
  d.copyFrom(&c);
  EXPECT_EQ(d.id(), 3);
  EXPECT_EQ(d.diameterOuter(), 0.4);
  EXPECT_EQ(d.tag3(), CString());
}

// --- records of every version, written from the layout table ---

struct SegmentFields {
  double wall = 0.012, conditional = 0.25;
  CString name = L"Труба", gost = L"ГОСТ", isolation = L"ППУ", tag1 = L"a", tag2 = L"b", tag3 = L"c";
  CString isoType = L"тип", isoName = L"имя", isoGost = L"ГОСТ-и";
  int natural = 1;
  CString foundation = L"Бетон";
  double foundationWidth = 0.8;
  int inChannel = 1;
  int pipes = 2, cables = 3;
  double diam = 0.3, z0 = 12.5, z1 = 11.75, bias = 0.025;
  CString material = L"чугун", type = L"напорная";
  double water = 4.0;
};

// One segment record of version v (the version field only when versioned),
// with one casing of version 2 from version 1 on.
void WriteSegment(ZcDbDwgFiler& f, int v, bool versioned, const SegmentFields& s) {
  if (versioned) f.writeInt16(static_cast<std::int16_t>(v));
  if (v >= 5) {
    f.writeDouble(s.wall);
    f.writeDouble(s.conditional);
    for (const CString* t : {&s.name, &s.gost, &s.isolation, &s.tag1, &s.tag2, &s.tag3, &s.isoType, &s.isoName,
                             &s.isoGost})
      f.writeString(*t);
  }
  if (v >= 3) {
    f.writeBoolean(s.natural);
    f.writeString(s.foundation);
    f.writeDouble(s.foundationWidth);
  }
  if (v >= 2) {
    f.writeBoolean(s.inChannel);
    if (versioned) f.writeInt16(1);
    f.writeInt32(44);
    f.writeDouble(1.25);
    f.writeDouble(0.75);
    f.writeDouble(0.1);
    if (v >= 4) {
      f.writeInt32(s.pipes);
      f.writeInt32(s.cables);
    } else {
      f.writeBoolean(1);
      f.writeBoolean(0);
    }
  }
  f.writeDouble(s.diam);
  f.writeDouble(s.z0);
  f.writeDouble(s.z1);
  f.writeDouble(s.bias);
  f.writeString(s.material);
  f.writeString(s.type);
  f.writeDouble(s.water);
  if (v >= 1) {
    f.writeInt16(1);
    if (versioned) {
      f.writeInt16(2);
      f.writeInt32(31);
      f.writeDouble(1.0);
      f.writeDouble(4.0);
      f.writeDouble(0.0);
      f.writeDouble(0.5);
      f.writeDouble(0.46);
      f.writeDouble(0.45);
      f.writeDouble(0.02);
      for (const wchar_t* t : {L"футляр", L"сталь", L"ГОСТ-ф", L"x", L"y", L"z"}) f.writeString(CString(t));
    }
  }
}

class SegmentVersions : public ::testing::TestWithParam<int> {};

TEST_P(SegmentVersions, ReadsItsLayoutAndWritesVersion5) {
  const int v = GetParam();
  const SegmentFields s;
  {
    KxDbNet net;
    nttest::Build(net, nttest::Line(2));
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    WriteSegment(f, v, true, s);
    KxDbSegmentInfo* rec = net.segmentInfo(0);
    kxp::MemoryDwgFiler in(f.buffer().data(), f.buffer().size(), ZcDb::kCopyFiler, nullptr);
    ASSERT_EQ(rec->dwgInFields(&in), Zcad::eOk) << v;
    EXPECT_TRUE(in.atEnd()) << v;
    EXPECT_EQ(rec->versionKxDbSegmentInfo(), v);
    EXPECT_EQ(rec->pipeDiam(), s.diam);
    EXPECT_EQ(rec->zInStartOfSegment(), s.z0);
    EXPECT_EQ(rec->zInEndOfSegment(), s.z1);
    EXPECT_EQ(rec->bias(), s.bias);
    EXPECT_EQ(rec->materialPipe(), s.material);
    EXPECT_EQ(rec->water(), s.water);
    EXPECT_EQ(rec->numberCases(), v >= 1 ? 1 : 0);
    if (v >= 1) {
      const KxDbCase* c = rec->getCase(0);
      EXPECT_EQ(c->id(), 31);
      EXPECT_EQ(c->endDist(), 4.0);
      EXPECT_EQ(c->diameterInner(), 0.46);
      EXPECT_EQ(c->tag3(), CString(L"z"));
      EXPECT_EQ(c->ownerSegment(), rec);
    }
    EXPECT_EQ(rec->isInChannel(), v >= 2 ? 1 : 0);
    EXPECT_EQ(rec->getChannel()->width(), v >= 2 ? 1.25 : 1.0);
    EXPECT_EQ(rec->getChannel()->id(), v >= 2 ? 44 : 0);
    // Version 2 and 3 counts are Boolean fields.
    EXPECT_EQ(rec->pipeCount(), v >= 4 ? 2 : 1);
    EXPECT_EQ(rec->cableCount(), v >= 4 ? 3 : (v >= 2 ? 0 : 1));
    EXPECT_EQ(rec->foundationName(), v >= 3 ? s.foundation : CString(L"Естественное"));
    EXPECT_EQ(rec->wallWidth(), v >= 5 ? s.wall : 0.0);
    EXPECT_EQ(rec->isolationGost(), v >= 5 ? s.isoGost : CString());

    // Written again as version 5 and read back: the same record.
    const std::vector<std::uint8_t> again = Filed(*rec);
    KxDbSegmentInfo back(&net);
    ASSERT_EQ(kxp::testing::readBytesInto(back, again), Zcad::eOk);
    EXPECT_EQ(back.versionKxDbSegmentInfo(), 5);
    EXPECT_EQ(Filed(back), again);
  }
}

INSTANTIATE_TEST_SUITE_P(AllVersions, SegmentVersions, ::testing::Range(0, 6));

TEST(SegmentRecord, NewerVersionIsRefused) {
  KxDbNet net;
  nttest::Build(net, nttest::Line(2));
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
  WriteSegment(f, 5, true, SegmentFields());
  std::vector<std::uint8_t> bytes = f.buffer();
  bytes[0] = 6;
  EXPECT_EQ(kxp::testing::readBytesInto(*net.segmentInfo(0), bytes), Zcad::eMakeMeProxy);
  // A casing record of a later version reads as version 2 does.
  KxDbCase c(net.segmentInfo(0));
  c.setId(7);
  c.setTag3(L"t3");
  std::vector<std::uint8_t> casing = Filed(c);
  casing[0] = 3;
  KxDbCase back(net.segmentInfo(0));
  EXPECT_EQ(kxp::testing::readBytesInto(back, casing), Zcad::eOk);
  EXPECT_EQ(back.id(), 7);
  EXPECT_EQ(back.tag3(), CString(L"t3"));
  EXPECT_EQ(back.versionKxDbCase(), 3);
  // A channel or node scheme of a later version (taken as unsigned, so -1
  // too) reads nothing more and is taken; the version read is kept.
  KxDbChannel channel(net.segmentInfo(0));
  std::vector<std::uint8_t> duct = Filed(channel);
  for (const std::uint8_t byte : {std::uint8_t{2}, std::uint8_t{0xFF}}) {
    kxp::MemoryDwgFiler w(ZcDb::kCopyFiler, nullptr);
    w.writeInt16(byte == 0xFF ? std::int16_t{-1} : std::int16_t{2});
    w.writeInt32(44);
    w.writeDouble(3.0);
    KxDbChannel duct2(net.segmentInfo(0));
    EXPECT_EQ(kxp::testing::readBytesInto(duct2, w.buffer()), Zcad::eOk) << int(byte);
    EXPECT_EQ(duct2.versionKxDbChannel(), byte == 0xFF ? -1 : 2);
    EXPECT_EQ(duct2.width(), 1.0);
    EXPECT_EQ(duct2.id(), 0);
    KxDbNodeScheme filed(&net, net.vertex(0));
    filed.setScheme(CString(L"S"));
    std::vector<std::uint8_t> node = Filed(filed);
    node[0] = byte;
    node[1] = byte == 0xFF ? 0xFF : 0;
    KxDbNodeScheme scheme(&net, net.vertex(0));
    EXPECT_EQ(kxp::testing::readBytesInto(scheme, node), Zcad::eOk) << int(byte);
    EXPECT_EQ(scheme.versionKxDbNodeScheme(), byte == 0xFF ? -1 : 2);
    EXPECT_FALSE(scheme.isDefined());
  }
  // Without an owner segment nothing is read.
  KxDbChannel loose;
  EXPECT_EQ(kxp::testing::readBytesInto(loose, duct), Zcad::eOk);
  EXPECT_EQ(loose.versionKxDbChannel(), 1);
}

// Reading a segment record again (undo, a second read) gives the record's
// casings, not twice as many.
TEST(SegmentRecord, ReadingAgainKeepsTheRecordsCasings) {
  PipeNet p;
  auto* a = new KxDbCase(nullptr);
  a->setId(7);
  p.seg->addCase(a);
  const std::vector<std::uint8_t> bytes = Filed(*p.seg);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(kxp::testing::readBytesInto(*p.seg, bytes), Zcad::eOk);
    ASSERT_EQ(p.seg->numberCases(), 1) << round;
    EXPECT_EQ(p.seg->getCase(0)->id(), 7) << round;
    EXPECT_EQ(p.seg->getCase(0)->ownerSegment(), p.seg);
  }
  EXPECT_EQ(Filed(*p.seg), bytes);
}

// A casing record cut short reports the failure instead of success.
TEST(Casing, ShortRecordGivesTheFilersStatus) {
  KxDbNet net;
  nttest::Build(net, nttest::Line(2));
  KxDbCase c(net.segmentInfo(0));
  c.setId(7);
  c.setTag3(L"t3");
  const std::vector<std::uint8_t> whole = Filed(c);
  for (std::size_t cut : {whole.size() - 1, std::size_t{8}, std::size_t{3}}) {
    const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    KxDbCase back(net.segmentInfo(0));
    EXPECT_NE(kxp::testing::readBytesInto(back, part), Zcad::eOk) << cut;
  }
}

}  // namespace

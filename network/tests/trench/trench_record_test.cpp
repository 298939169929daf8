// The trench's record with its segments and pits: round trips, versions,
// and damaged records.
#include "TrenchTestSupport.h"

#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

using namespace trtest;
using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

namespace {

void PutUInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
  std::memcpy(bytes.data() + at, &v, sizeof v);
}

// A trench with every kind of content: two segments (one of two pipes),
// outlines, a pit, highlights, the plot switch.
void Fill(KxDbNetTrench& t) {
  KxRsNetTrenchSegment* a = AddSegment(t, {ExamplePipe(0, 0, 10, 0), ExamplePipe(0, 2, 10, 2)});
  a->params(1)->setNetName(L"К2");
  a->params(1)->setPipeInscription(L"ПЭ 500");
  a->setProperty(KxRsNetTrenchSegment::kDescription, CString(L"участок"));
  a->setColorIndex(4, 1);
  a->setDensity(1.8);
  KxRsNetTrenchSegment* b = AddSegment(t, {ExamplePipe(20, 0, 30, 5)});
  b->setBucketType(1);
  b->setBucketVolumeType(2);
  KxRsNetTrenchDitch* pit = t.createNewDitch();
  pit->setShaftDiameter(1.0);
  pit->setShaftPosition(ZcGePoint3d(10, 0, 98));
  pit->setShaftNumber(7);
  pit->setBucketType(2);
  pit->setBucketVolumeType(1);
  pit->setNetName(L"К1");
  t.calculate();
  t.updateDrawingEntities();
  t.highlightElement(b);
  t.highlightElement(pit);
  t.setDrawOnPlot(1);
}

TEST(TrenchRecord, NewTrenchRoundTrip) {
  KxDbNetTrench empty;
  const std::vector<std::uint8_t> bytes = filedBytes(empty);
  KxDbNetTrench full;
  Fill(full);
  ASSERT_EQ(readBytesInto(full, bytes), Zcad::eOk);
  EXPECT_EQ(full.segmentNumber(), 0);
  EXPECT_EQ(full.ditchNumber(), 0);
  EXPECT_EQ(trtest::FiledNeedToUpdate(full), 1);
  EXPECT_EQ(full.isDrawOnPlot(), 0);
  EXPECT_EQ(full.createNewSegment()->number(), 0);
  EXPECT_EQ(full.createNewDitch()->number(), 0);
}

TEST(TrenchRecord, FullTrenchRoundTrip) {
  KxDbNetTrench t;
  Fill(t);
  t.removeSegmentAt(0);  // the counters run ahead of the positions
  t.createNewSegment();
  const std::vector<std::uint8_t> bytes = filedBytes(t);
  KxDbNetTrench back;
  ASSERT_EQ(readBytesInto(back, bytes), Zcad::eOk);
  // The record comes back whole; its two highlight pairs (the last 16 bytes)
  // may come in another order, which carries no meaning.
  const std::vector<std::uint8_t> again = filedBytes(back);
  ASSERT_EQ(again.size(), bytes.size());
  const std::size_t pairs = bytes.size() - 16;
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + pairs, again.begin()));
  const auto pairSet = [pairs](const std::vector<std::uint8_t>& b) {
    return std::multiset<std::vector<std::uint8_t>>{{b.begin() + pairs, b.begin() + pairs + 8},
                                                    {b.begin() + pairs + 8, b.end()}};
  };
  EXPECT_EQ(pairSet(again), pairSet(bytes));
  ASSERT_EQ(back.segmentNumber(), 2);
  EXPECT_EQ(back.segmentAt(0)->number(), 1);
  EXPECT_EQ(back.createNewSegment()->number(), 3);
  const KxRsNetTrenchSegment* b = back.segmentAt(0);
  // Highlights are markers (positions): marker 3 was the second segment
  // when it was set and still names the second segment.
  EXPECT_EQ(back.isElementHightlighted(b), 0);
  EXPECT_EQ(back.isElementHightlighted(back.segmentAt(1)), 1);
  EXPECT_EQ(back.isElementHightlighted(back.ditchAt(0)), 1);
  EXPECT_EQ(back.isDrawOnPlot(), 1);
  EXPECT_NEAR(b->trenchVolume(), t.segmentAt(0)->trenchVolume(), 0.0);
  EXPECT_GT(OutlinesOf(*b).length(), 0);
  EXPECT_EQ(SectionOf(*b)->numVerts(), SectionOf(*t.segmentAt(0))->numVerts());
  EXPECT_DOUBLE_EQ(b->shortage(), 0.20);
  // The pit's bucket and shaft number are not filed; its shortage is.
  EXPECT_NE(back.ditchAt(0)->shaftNumber(), 7);
  EXPECT_EQ(back.ditchAt(0)->bucketType(), 3);
  EXPECT_EQ(back.ditchAt(0)->bucketVolumeType(), 5);
  EXPECT_EQ(back.ditchAt(0)->bucketVolume(), 0.0);
  EXPECT_EQ(back.ditchAt(0)->shortage(), t.ditchAt(0)->shortage());
  EXPECT_EQ(back.ditchAt(0)->netName(), CString(L"К1"));
}

TEST(TrenchRecord, Versions) {
  KxDbNetTrench t;
  Fill(t);
  // The trench's own version follows the host entity's fields: find it as
  // what an empty trench writes after them.
  kxp::MemoryDwgFiler probe;
  probe.writeBoolean(1);
  const std::size_t boolSize = probe.buffer().size();
  KxDbNetTrench empty;
  std::vector<std::uint8_t> bytes = filedBytes(empty);
  const std::size_t at = bytes.size() - (6 * 4 + 2 * boolSize);
  PutUInt32(bytes, at, 2);
  const std::vector<std::uint8_t> before = filedBytes(t);
  EXPECT_EQ(readBytesInto(t, bytes), Zcad::eMakeMeProxy);
  EXPECT_EQ(filedBytes(t), before);
  PutUInt32(bytes, at, 0);
  EXPECT_EQ(readBytesInto(t, bytes), Zcad::eOk);
  EXPECT_EQ(filedBytes(t), before);

  // Segment and pipe record versions.
  KxRsNetTrenchSegment* s = t.segmentAt(0);
  std::vector<std::uint8_t> seg = filedBytes(*s);
  PutUInt32(seg, 0, 2);
  const std::vector<std::uint8_t> segBefore = filedBytes(*s);
  EXPECT_EQ(readBytesInto(*s, seg), Zcad::eMakeMeProxy);
  EXPECT_EQ(filedBytes(*s), segBefore);
  KxRsNetTrenchSegment* fresh = t.createNewSegment();
  PutUInt32(seg, 0, 0);
  EXPECT_EQ(readBytesInto(*fresh, seg), Zcad::eOk);
  EXPECT_EQ(fresh->grade(), 2.0);
  EXPECT_EQ(fresh->numberPipes(), 0);
  std::vector<std::uint8_t> pipe = filedBytes(*s->params(0));
  PutUInt32(pipe, 0, 2);
  EXPECT_EQ(readBytesInto(*s->params(0), pipe), Zcad::eMakeMeProxy);

  // A pit record has no bucket, shaft number or index in group: reading
  // leaves them as they are.
  KxRsNetTrenchDitch* pit = t.ditchAt(0);
  std::vector<std::uint8_t> pitBytes = filedBytes(*pit);
  const std::vector<std::uint8_t> v1 = pitBytes;
  KxRsNetTrenchDitch old;
  old.setShaftNumber(-5);
  old.setBucketType(1);
  old.setBucketVolume(0.5);
  old.setIndexInGroup(4);
  ASSERT_EQ(readBytesInto(old, v1), Zcad::eOk);
  EXPECT_EQ(old.bucketType(), 1);
  EXPECT_EQ(old.bucketVolumeType(), 5);
  EXPECT_EQ(old.bucketVolume(), 0.5);
  EXPECT_EQ(old.indexInGroup(), 4);
  EXPECT_EQ(old.shaftNumber(), -5);
  EXPECT_EQ(old.netName(), CString(L"К1"));
  EXPECT_EQ(old.shaftDiameter(), 1.0);
  EXPECT_EQ(old.number(), pit->number());
  PutUInt32(pitBytes, 0, 2);
  EXPECT_EQ(readBytesInto(old, pitBytes), Zcad::eMakeMeProxy);
  EXPECT_EQ(old.shaftDiameter(), 1.0);
}

TEST(TrenchRecord, SegmentAndPipeRecordLayout) {
  KxDbNetTrench t;
  KxRsNetTrenchSegment* s = AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
  Params* r = s->params(0);
  r->setNetName(L"К1");
  r->setPipeInscription(L"ПЭ");
  r->setOwnerSegmentId(3);
  r->setStartVertexId(4);
  r->setEndVertexId(5);
  r->setStartStation(1.5);
  r->setEndStation(11.5);
  r->setStartParam(0.25);
  r->setPipeWallWidth(0.02);
  r->setJointConnection(1);
  s->setProperty(KxRsNetTrenchSegment::kDescription, CString(L"д"));
  s->setBucketVolume(0.6);
  s->setColorIndex(3, 1);
  ZcArray<ZcDbPolyline*> outline;
  outline.append(s->upContour());
  s->setDrawingEntities(outline);

  kxp::MemoryDwgFiler pipe;
  pipe.writeUInt32(1);
  pipe.writeString(CString(L"К1"));
  pipe.writeString(CString(L"ПЭ"));
  for (std::int32_t v : {3, 4, 5}) pipe.writeInt32(v);
  for (double v : {1.5, 11.5, 0.25, 1.0}) pipe.writeDouble(v);
  pipe.writePoint3d(ZcGePoint3d(0, 0, 98));
  pipe.writePoint3d(ZcGePoint3d(10, 0, 98));
  for (double v : {0.5, 0.02, 0.1, 0.2}) pipe.writeDouble(v);
  pipe.writeInt32(1);
  for (double v : {0.3, 100.0, 100.0}) pipe.writeDouble(v);
  EXPECT_EQ(filedBytes(*r), pipe.buffer());

  kxp::MemoryDwgFiler seg;
  seg.writeUInt32(1);
  seg.writeInt32(s->number());
  SectionOf(*s, true)->dwgOutFields(&seg);
  SectionOf(*s, false)->dwgOutFields(&seg);
  for (double v : {s->startElevation(), s->endElevation(), s->length(), s->startHeight(), s->endHeight(), s->grade(),
                   s->bottomWidth(), s->bottomArea(), s->sandVolume(), s->filingUpVolume(), s->pipesVolume(),
                   s->trenchVolume(), s->density(), s->shortage(), s->startSectionArea(), s->endSectionArea(),
                   s->manualDiggingVolume(), s->mechanizedDiggingVolume(), s->excessVolume(), s->excessWeight()})
    seg.writeDouble(v);
  for (std::int32_t v : {5, 3, 5}) seg.writeInt32(v);
  seg.writeDouble(0.6);
  seg.writeString(CString(L"д"));
  seg.writeInt32(1);
  r->dwgOutFields(&seg);
  seg.writeInt32(1);
  OutlinesOf(*s)[0]->dwgOutFields(&seg);
  s->color().dwgOut(&seg);
  EXPECT_EQ(filedBytes(*s), seg.buffer());
}

TEST(TrenchRecord, SegmentReadStopsWhereItFails) {
  KxDbNetTrench t;
  KxRsNetTrenchSegment* source = AddSegment(t, {ExamplePipe(0, 0, 10, 0), ExamplePipe(0, 2, 10, 2)});
  source->params(0)->setNetName(L"К1");
  source->params(1)->setNetName(L"К2");
  source->setProperty(KxRsNetTrenchSegment::kDescription, CString(L"участок"));
  std::vector<std::uint8_t> bytes = filedBytes(*source);
  // Cut the record inside the second pipe record: what was read before it
  // stays, the pipe records held before are gone.
  const std::size_t second = filedBytes(*source->params(1)).size();
  ASSERT_EQ(OutlinesOf(*source).length(), 0);
  kxp::MemoryDwgFiler tail;
  tail.writeInt32(0);
  source->color().dwgOut(&tail);
  bytes.resize(bytes.size() - tail.buffer().size() - second / 2);
  KxRsNetTrenchSegment* target =
      AddSegment(t, {ExamplePipe(0, 0, 4, 4), ExamplePipe(0, 1, 4, 5), ExamplePipe(0, 2, 4, 6)});
  EXPECT_NE(readBytesInto(*target, bytes), Zcad::eOk);
  EXPECT_EQ(DescriptionOf(*target), CString(L"участок"));
  ASSERT_EQ(target->numberPipes(), 2);
  EXPECT_EQ(target->params(0)->netName(), CString(L"К1"));
  EXPECT_EQ(target->params(0)->endPipeCoordinate(), ZcGePoint3d(10, 0, 98));
}

// A pit record cut short fails and keeps the fields read before the cut.
TEST(TrenchRecord, PitCutShortKeepsWhatWasRead) {
  KxRsNetTrenchDitch source;
  source.setNetName(L"К7");
  source.setShaftDiameter(1.5);
  CString text = L"котлован";
  ASSERT_TRUE(source.setProperty(KxRsNetTrenchDitch::kDescription, text));
  source.setGrade(0.5);
  const std::vector<std::uint8_t> bytes = filedBytes(source);
  KxRsNetTrenchDitch target;
  CString before = L"прежний";
  ASSERT_TRUE(target.setProperty(KxRsNetTrenchDitch::kDescription, before));
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);  // inside the colour
  EXPECT_NE(readBytesInto(target, cut), Zcad::eOk);
  EXPECT_EQ(target.netName(), CString(L"К7"));
  EXPECT_EQ(target.shaftDiameter(), 1.5);
  EXPECT_EQ(target.grade(), 0.5);
  CString read;
  ASSERT_TRUE(target.getProperty(KxRsNetTrenchDitch::kDescription, read));
  EXPECT_EQ(read, CString(L"котлован"));
}

// A damaged record is refused without a crash; what was read before the
// failure stays and still files a record that reads back.
TEST(TrenchRecord, DamagedRecordsKeepWhatWasRead) {
  KxDbNetTrench source;
  Fill(source);
  const std::vector<std::uint8_t> good = filedBytes(source);
  KxDbNetTrench target;
  AddSegment(target, {ExamplePipe(0, 0, 4, 4)});
  const std::vector<std::uint8_t> kept = filedBytes(target);
  int unreadable = 0;
  const auto read = [&](const std::vector<std::uint8_t>& bad) {
    const Zcad::ErrorStatus es = readBytesInto(target, bad);
    if (es != Zcad::eOk) {
      KxDbNetTrench again;
      if (readBytesInto(again, filedBytes(target)) != Zcad::eOk) ++unreadable;
    }
    EXPECT_EQ(readBytesInto(target, kept), Zcad::eOk);
    return es;
  };
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 3000, 20260559u, read);
  EXPECT_EQ(unreadable, 0);
  EXPECT_GT(refused, static_cast<int>(good.size()) - 1);
  EXPECT_GT(ok, 0);

  // Cut inside the pit record: both segments were read and stay, the
  // counters and switches keep their values.
  std::vector<std::uint8_t> cut(good.begin(), good.end() - 40);
  KxDbNetTrench partial;
  partial.setDrawOnPlot(0);
  EXPECT_NE(readBytesInto(partial, cut), Zcad::eOk);
  EXPECT_EQ(partial.segmentNumber(), 2);
  EXPECT_EQ(partial.isDrawOnPlot(), 0);
}

}  // namespace

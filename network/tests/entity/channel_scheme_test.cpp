// Channel and node scheme records read field by field (a record cut short
// is reported and keeps what was read before the cut, damaged records never
// crash), a channel outside a net draws nothing, and a node scheme takes
// new values whatever the open mode of its net.
#include "KxDbChannel.h"
#include "KxDbNet.h"
#include "KxDbNodeScheme.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"

#include "NetworkTestSupport.h"

#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>
#include <rx/testing/AbortCapture.h>

#include <vector>

namespace channel_scheme_test {

using nttest::Build;
using nttest::Line;

// The byte count of a record's first fields, written by `write`.
template <class Write>
std::size_t PrefixSize(Write write) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
  write(f);
  return f.buffer().size();
}

TEST(ChannelSchemeRecords, CutShortIsReportedAndKeepsWhatWasRead) {
  KxDbNet net;
  Build(net, Line(2));
  // Channel: cut after the width.
  KxDbChannel channel(net.segmentInfo(0));
  channel.setWidth(2.5);
  channel.setHeight(3.5);
  const std::vector<std::uint8_t> duct = nttest::Filed(channel);
  const std::size_t afterWidth = PrefixSize([](kxp::MemoryDwgFiler& f) {
    f.writeInt16(1);
    f.writeInt32(0);
    f.writeDouble(2.5);
  });
  ASSERT_LT(afterWidth, duct.size());
  KxDbChannel shortDuct(net.segmentInfo(0));
  EXPECT_NE(kxp::testing::readBytesInto(shortDuct, duct, afterWidth), Zcad::eOk);
  EXPECT_EQ(shortDuct.width(), 2.5);
  // Node scheme: cut after the block name.
  KxDbNodeScheme scheme(&net, net.vertex(0));
  scheme.setScheme(CString(L"УС"));
  scheme.setBlockName(CString(L"Узел"));
  scheme.setVectorMainWay(ZcGeVector2d(0.0, 1.0));
  const std::vector<std::uint8_t> node = nttest::Filed(scheme);
  const std::size_t afterBlock = PrefixSize([](kxp::MemoryDwgFiler& f) {
    f.writeInt16(1);
    f.writeString(CString(L"УС"));
    f.writeString(CString(L"Узел"));
  });
  ASSERT_LT(afterBlock, node.size());
  KxDbNodeScheme shortNode(&net, net.vertex(0));
  EXPECT_NE(kxp::testing::readBytesInto(shortNode, node, afterBlock), Zcad::eOk);
  EXPECT_EQ(shortNode.scheme(), CString(L"УС"));
  EXPECT_EQ(shortNode.blockName(), CString(L"Узел"));
  // Whole records read back.
  KxDbNodeScheme whole(&net, net.vertex(0));
  ASSERT_EQ(kxp::testing::readBytesInto(whole, node), Zcad::eOk);
  EXPECT_TRUE(whole.vectorMainWay().isEqualTo(ZcGeVector2d(0.0, 1.0)));
}

TEST(ChannelSchemeRecords, DamagedRecordsNeverCrash) {
  KxDbNet net;
  Build(net, Line(2));
  KxDbChannel channel(net.segmentInfo(0));
  channel.setThickness(0.125);
  const auto [ductOk, ductRefused] =
      kxp::testing::mutateRecord(nttest::Filed(channel), 1500, 20261217u, [&](const std::vector<std::uint8_t>& b) {
        KxDbChannel target(net.segmentInfo(0));
        return kxp::testing::readBytesInto(target, b);
      });
  EXPECT_GT(ductRefused, 0);
  EXPECT_GT(ductOk, 0);
  KxDbNodeScheme scheme(&net, net.vertex(0));
  scheme.setScheme(CString(L"S"));
  scheme.setBlockName(CString(L"B"));
  const auto [nodeOk, nodeRefused] =
      kxp::testing::mutateRecord(nttest::Filed(scheme), 1500, 20261218u, [&](const std::vector<std::uint8_t>& b) {
        KxDbNodeScheme target(&net, net.vertex(0));
        return kxp::testing::readBytesInto(target, b);
      });
  EXPECT_GT(nodeRefused, 0);
  EXPECT_GT(nodeOk, 0);
}

// A segment record outside any net has no chord to build walls on; the
// channel draws nothing and, having an owner, answers 1. A channel without
// an owner answers 0.
TEST(ChannelDraw, OutsideANetDrawsNothing) {
  KxDbSegmentInfo loose(nullptr);
  KxDbChannel channel(&loose);
  kxp::RecordingDraw plan, space;
  EXPECT_EQ(channel.draw2d(&plan), 1);
  EXPECT_EQ(channel.draw3d(&space), 1);
  EXPECT_EQ(plan.count(kxp::GiCall::Draw), 0);
  EXPECT_EQ(space.count(kxp::GiCall::Draw), 0);
  // Nor is there anything to draw on without a context.
  KxDbNet net;
  Build(net, Line(2));
  EXPECT_EQ(net.segmentInfo(0)->getChannel()->draw2d(nullptr), 1);
  EXPECT_EQ(net.segmentInfo(0)->getChannel()->draw3d(nullptr), 1);
  KxDbChannel ownerless;
  EXPECT_EQ(ownerless.draw2d(&plan), 0);
  EXPECT_EQ(ownerless.draw3d(&space), 0);
}

class NodeSchemeAccess : public nttest::DrawingTest {};

// The scheme's setters check no access: a net open for read takes the new
// values without stopping the host (undo records them only for a net open
// for write).
TEST_F(NodeSchemeAccess, SettersWorkOnANetOpenForRead) {
  auto* net = new KxDbNet();
  Build(*net, Line(2));
  const ZcDbObjectId id = nttest::Append(db, net);
  net->close();
  ASSERT_EQ(zcdbOpenObject(net, id, ZcDb::kForRead), Zcad::eOk);
  KxDbNodeScheme* scheme = net->vertex(0)->nodeScheme();
  KxDbNodeScheme other(net, nullptr);
  other.setBlockName(CString(L"Б"));
  const auto aborted = kxp::testing::CaptureAbort([&] {
    scheme->setScheme(CString(L"У"));
    scheme->setOffset(1.0, 2.0);
    scheme->copyDrawingParam(&other);
  });
  EXPECT_FALSE(aborted.has_value());
  EXPECT_EQ(scheme->scheme(), CString(L"У"));
  EXPECT_EQ(scheme->blockName(), CString(L"Б"));
  EXPECT_TRUE(scheme->offsetVector().isEqualTo(ZcGeVector2d(0.0, 0.0)));
  net->close();
}

}  // namespace channel_scheme_test

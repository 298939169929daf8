// Assembly offsets and their groups: chain edits at the ends and outside,
// copies, the inline drawing record and the archive form with damage.
#include "RoadwayTestSupport.h"

#include "KxDbSubassembly.h"
#include "KxRsAssemblyOffset.h"

#include <db/IdTokens.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <mfc/Archive.h>
#include <mfc/File.h>

namespace {

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

using AssemblyOffsets = crkit::Drawing;

// Edits one group's id chain at and beyond its ends, then puts a copy of that group in an offset
// and copies the offset. The chain runs [a, b], [a, b, c], [a, c, c] and ends as [a, c, c, b];
// each check on it depends on the edits before it.
TEST_F(AssemblyOffsets, ChainEditsKeepInsideTheChain) {
  const ZcDbObjectId a = Append(new KxDbSubassembly), b = Append(new KxDbSubassembly), c = Append(new KxDbSubassembly);
  KxRsAssemblyGroup g;
  EXPECT_TRUE(g.subassemblyIdFirst().isNull());
  EXPECT_TRUE(g.subassemblyIdLast().isNull());
  g.addSubassemblyId(a);
  g.addSubassemblyId(b);
  // With two ids held, index 3 lies past the append position and -1 before the start, so both
  // inserts leave the chain alone.
  g.insertSubassemblyId(3, c);
  g.insertSubassemblyId(-1, c);
  EXPECT_EQ(g.numSubassemblies(), 2);
  g.insertSubassemblyId(2, c);  // = count: appends
  EXPECT_EQ(g.subassemblyIdLast(), c);
  // The three ids occupy 0 to 2, so removing at 3 does nothing; setting at -1 is ignored as well.
  g.removeSubassemblyIdAt(3);
  g.setSubassemblyIdAt(-1, a);
  EXPECT_EQ(g.numSubassemblies(), 3);
  g.setSubassemblyIdAt(1, c);
  // Setting is looser than inserting: an index past the end appends, so 9 puts b at index 3.
  g.setSubassemblyIdAt(9, b);
  ASSERT_EQ(g.numSubassemblies(), 4);
  EXPECT_EQ(g.subassemblyIdAt(1), c);
  EXPECT_EQ(g.subassemblyIdAt(3), b);
  EXPECT_TRUE(g.subassemblyIdAt(4).isNull());

  KxRsAssemblyOffset offset;
  EXPECT_EQ(offset.assemblyOffsetNumber(), -1);
  offset.setOffsetElevation(2.5, -0.3);
  EXPECT_EQ(offset.offsetElevation(), ZcGePoint2d(2.5, -0.3));
  // The group is allocated on the heap because the offset keeps the pointer it is given; the test
  // never deletes it.
  auto* named = new KxRsAssemblyGroup(g);
  named->setName(L"Группа");
  offset.addGroup(named);
  EXPECT_EQ(offset.isGroupExists(L"Группа"), 1);
  EXPECT_EQ(offset.isGroupExists(L"группа"), 0);
  EXPECT_EQ(offset.groupAt(1), nullptr);
  offset.removeGroupAt(5);
  KxRsAssemblyOffset copy(offset);
  ASSERT_EQ(copy.numGroups(), 1);
  // Copying an offset clones its groups: the pointers differ while the ids inside match.
  EXPECT_NE(copy.groupAt(0), offset.groupAt(0));
  EXPECT_EQ(copy.groupAt(0)->subassemblyIdAt(1), c);
}

// Builds an offset numbered 3 whose groups are named from 1 up and hold the same single id, so two
// samples differ only in their group count.
KxRsAssemblyOffset SampleOffset(int groups, const ZcDbObjectId& id) {
  KxRsAssemblyOffset offset(3, ZcGePoint2d(1.5, -0.25), L"Center");
  for (int i = 0; i < groups; ++i) {
    auto* g = new KxRsAssemblyGroup;
    CString name;
    name.Format(L"Группа %d", i + 1);
    g->setName(name);
    g->setAssembyOffsetNumber(3);
    g->addSubassemblyId(id);
    offset.addGroup(g);
  }
  return offset;
}

TEST_F(AssemblyOffsets, RecordReplacesTheGroupsAndDamageKeepsWhatWasRead) {
  const ZcDbObjectId id = Append(new KxDbSubassembly);
  const KxRsAssemblyOffset three = SampleOffset(3, id);
  const auto good = filedBytes(three);
  {
    // The layout, item by item: no version of its own.
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    out.writeInt32(3);
    out.writePoint2d(ZcGePoint2d(1.5, -0.25));
    out.writeString(CString(L"Center"));
    out.writeBoolean(0);
    out.writeInt32(3);
    for (const wchar_t* name : {L"Группа 1", L"Группа 2", L"Группа 3"}) {
      out.writeString(CString(name));
      out.writeInt32(1);
      out.writeHardPointerId(id);
      // The group's own offset number closes its record, after the ids; the archive form puts it
      // before them.
      out.writeInt32(3);
    }
    EXPECT_EQ(out.buffer(), good);
  }
  // Starting with more groups than the record holds shows that reading drops the old ones: five
  // become three, not eight.
  KxRsAssemblyOffset five = SampleOffset(5, id);
  ASSERT_EQ(readBytesInto(five, good), Zcad::eOk);
  EXPECT_EQ(five.numGroups(), 3);
  EXPECT_EQ(five.groupAt(2)->subassemblyIdFirst(), id);
  EXPECT_EQ(filedBytes(five), good);
  // A record cut inside its second group: the fields and the first group
  // read stay, the second group keeps what it read, and the damage is
  // reported.
  const std::size_t head = 4 + 16 + (4 + 2 * 6) + 4 + 4;  // number, point, "Center", flag, count
  // The head is 44 bytes (4 + 16 + 16 + 4 + 4). Two bytes past the first group, the cut splits the
  // four-byte length of the second group's name.
  const std::size_t cut = head + filedBytes(*three.groupAt(0)).size() + 2;
  KxRsAssemblyOffset target = SampleOffset(5, id);
  // A name unlike the record's proves that "Center" was read before the break.
  target.setName(L"Old");
  EXPECT_NE(readBytesInto(target, std::vector<std::uint8_t>(good.begin(), good.begin() + cut)), Zcad::eOk);
  EXPECT_EQ(target.name(), CString(L"Center"));
  ASSERT_EQ(target.numGroups(), 2);
  EXPECT_EQ(filedBytes(*target.groupAt(0)), filedBytes(*three.groupAt(0)));
  // No damage makes reading run away.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 600, 465628u, [&](const std::vector<std::uint8_t>& bytes) {
    // A fresh target for each damaged record keeps one failed read from affecting the next.
    KxRsAssemblyOffset damaged = SampleOffset(2, id);
    return readBytesInto(damaged, bytes);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok, 0);
}

TEST_F(AssemblyOffsets, ArchiveRoundTripNewerVersionsAndDamage) {
  const ZcDbObjectId id = Append(new KxDbSubassembly);
  KxRsAssemblyOffset offset = SampleOffset(2, id);
  const auto bytes = crkit::ArchiveOf(offset);
  const auto layout = kxp::testing::ArchiveStore([&](CArchive& ar) {
    // Unlike the drawing record, the archive opens the offset and each group with a version, here
    // 1.
    ar << DWORD{1} << DWORD{3} << 1.5 << -0.25 << CString(L"Center") << DWORD{0} << DWORD{2};
    for (const wchar_t* name : {L"Группа 1", L"Группа 2"})
      ar << DWORD{1} << CString(name) << DWORD{3} << DWORD{1} << static_cast<DWORD>(kxp::objectIdToken(id));
  });
  EXPECT_EQ(bytes, layout);
  KxRsAssemblyOffset back;
  ASSERT_EQ(crkit::LoadArchive(back, bytes), 1);
  EXPECT_EQ(filedBytes(back), filedBytes(offset));
  auto newer = bytes;
  // The version is stored low byte first, so changing byte 0 turns 1 into 2.
  newer[0] = 2;
  // One group here against two in the archive, so even a partial load would change the filed
  // bytes.
  KxRsAssemblyOffset kept = SampleOffset(1, id);
  const auto before = filedBytes(kept);
  EXPECT_EQ(crkit::LoadArchive(kept, newer), 0);
  EXPECT_EQ(filedBytes(kept), before);
  KxRsAssemblyGroup group = *offset.groupAt(0);
  auto groupBytes = crkit::ArchiveOf(group);
  groupBytes[0] = 2;
  KxRsAssemblyGroup keptGroup = group;
  EXPECT_EQ(crkit::LoadArchive(keptGroup, groupBytes), 0);
  EXPECT_EQ(keptGroup.subassemblyIdFirst(), id);
  // A group of a newer version inside an offset's archive is kept as it
  // read itself (its result is not examined).
  auto innerNewer = crkit::ArchiveOf(offset);
  // The groups end the archive and their names are equally long, so stepping back two group sizes
  // lands on the first group's version.
  const std::size_t firstGroupAt = innerNewer.size() - 2 * crkit::ArchiveOf(*offset.groupAt(0)).size();
  innerNewer[firstGroupAt] = 2;
  KxRsAssemblyOffset inner;
  EXPECT_NE(crkit::LoadArchive(inner, innerNewer), 0);
  EXPECT_GE(inner.numGroups(), 1);
  EXPECT_EQ(inner.name(), CString(L"Center"));
  const auto [ok, refused] = kxp::testing::mutateRecord(bytes, 600, 864532u, [&](const std::vector<std::uint8_t>& damaged) {
    KxRsAssemblyOffset target = SampleOffset(1, id);
    // The mutation helper counts status codes, so a load result of 1 becomes eOk and any other a
    // failure.
    return crkit::LoadArchive(target, damaged) == 1 ? Zcad::eOk : Zcad::eInvalidInput;
  });
  EXPECT_GT(refused, 0);
}

}  // namespace

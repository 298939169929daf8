// Records cut short or damaged keep what was read before the damage and
// report it; damaged counts are refused. Indices outside a list, records
// that are none and an applied subassembly given its own codes.
#include "RoadwayTestSupport.h"

#include "KxRsAppliedSubassembly.h"
#include "KxRsAssemblyOffset.h"
#include "KxRsCorridorElements.h"

#include <base/KxRsParamValue.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <mfc/testing/ArchiveBytes.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

ZcArray<CString> PrCodes(std::initializer_list<const wchar_t*> texts) {
  ZcArray<CString> codes;
  for (const wchar_t* t : texts) codes.append(CString(t));
  return codes;
}

// How many bytes `write` files through a copy filer.
template <class Write>
std::size_t PrSize(Write write) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  write(out);
  return out.buffer().size();
}

void PrPutInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

const std::size_t kU32 = 4, kDouble = 8;

TEST(PartialRecords, ElementRecordsKeepTheFieldsReadBeforeACut) {
  KxRsAppliedSubassembly owner;
  KxRsCorridorPoint* p1 = owner.addPoint(1, 2, 1, PrCodes({}));
  KxRsCorridorPoint* p2 = owner.addPoint(3, 4, 2, PrCodes({L"B"}));
  KxRsCorridorPoint* source = owner.addPoint(4, 5, 7, PrCodes({L"A"}));
  source->setStation(6);

  // A point cut inside its station: offset and elevation are read.
  KxRsCorridorPoint point;
  point.set(9, 9, 9);
  EXPECT_NE(readBytesInto(point, filedBytes(*source), kU32 + 2 * kDouble + 3), Zcad::eOk);
  EXPECT_EQ(point.offset(), 4.0);
  EXPECT_EQ(point.elevation(), 5.0);

  // A link cut inside its end point's number: the start point is bound.
  KxRsCorridorLink link;
  link.setStartPoint(p2);
  link.setEndPoint(p1);
  link.setOwnerAppliedSubassembly(&owner);
  owner.addLink(1, 2, 3, PrCodes({L"L"}));
  const KxRsCorridorLink* filedLink = owner.links().last();
  EXPECT_NE(readBytesInto(link, filedBytes(*filedLink), 2 * kU32 + 2), Zcad::eOk);
  EXPECT_EQ(link.startPoint(), p1);

  // A shape cut inside its codes: its points are read, its codes replaced.
  owner.addShape([] {
    ZcArray<int> numbers;
    for (int n : {1, 2, 7}) numbers.append(n);
    return numbers;
  }(), PrCodes({L"Pave"}));
  KxRsCorridorShape shape;
  shape.setOwnerAppliedSubassembly(&owner);
  shape.addPoint(p2);
  shape.addCode(L"Old");
  EXPECT_NE(readBytesInto(shape, filedBytes(*owner.shapes().last()), 2 * kU32 + 3 * kU32 + 2), Zcad::eOk);
  ASSERT_EQ(shape.points().length(), 3);
  EXPECT_EQ(shape.points()[0], p1);
  EXPECT_EQ(shape.points()[2], source);
  EXPECT_EQ(shape.codesCount(), 0);
}

// A negative count can only come from damage: read on, the bytes of the
// codes or points would be taken for the fields after them and the record
// reported as read.
TEST(PartialRecords, NegativeCountsAreRefused) {
  KxRsAppliedSubassembly owner;
  KxRsCorridorPoint* point = owner.addPoint(4, 5, 7, PrCodes({L"Crown"}));
  owner.addPoint(1, 1, 1, PrCodes({}));
  auto pointBytes = filedBytes(*point);
  PrPutInt32(pointBytes, kU32 + 3 * kDouble, -1);
  KxRsCorridorPoint pointBack;
  EXPECT_NE(readBytesInto(pointBack, pointBytes), Zcad::eOk);

  ZcArray<int> numbers;
  for (int n : {7, 1, 7}) numbers.append(n);
  ASSERT_EQ(owner.addShape(numbers, PrCodes({L"Pave"})), 1);
  auto shapeBytes = filedBytes(*owner.shapes().last());
  PrPutInt32(shapeBytes, kU32, -1);
  KxRsCorridorShape shapeBack;
  shapeBack.setOwnerAppliedSubassembly(&owner);
  EXPECT_NE(readBytesInto(shapeBack, shapeBytes), Zcad::eOk);
}

TEST(PartialRecords, ParameterValuesKeepTheFieldsReadBeforeACut) {
  KxRsParamValue value;
  value.setKey(L"Width");
  value.setRedifined(1);
  value.setValueDouble(2.5);
  value.setValueString(L"текст");
  const std::size_t head = PrSize([](ZcDbDwgFiler& f) {
    f.writeUInt32(0);
    f.writeString(CString(L"Width"));
    f.writeBoolean(1);
  });
  KxRsParamValue target;
  target.setKey(L"Old");
  EXPECT_NE(readBytesInto(target, filedBytes(value), head + 3), Zcad::eOk);
  EXPECT_EQ(target.key(), CString(L"Width"));
  EXPECT_EQ(target.isRedifined(), 1);

  // The archive form: a short archive throws, the key read stays.
  const auto stored = kxp::testing::ArchiveStore([&](CArchive& ar) { value.serialize(ar); });
  const auto keyOnly = kxp::testing::ArchiveStore([](CArchive& ar) { ar << 0 << CString(L"Width"); });
  const std::vector<std::uint8_t> cut(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(keyOnly.size() + 2));
  KxRsParamValue loaded;
  loaded.setKey(L"Old");
  EXPECT_LT(kxp::testing::ArchiveLoad(cut, [&](CArchive& ar) { return loaded.serialize(ar); }), 0);
  EXPECT_EQ(loaded.key(), CString(L"Width"));
}

// Indices outside a list and records that are none change nothing and
// answer nothing (read through, an empty list's storage is no storage).
TEST(PartialRecords, IndicesOutsideAndNoRecords) {
  KxRsCorridorPoint point;
  EXPECT_EQ(point.codeAt(0), CString());
  KxRsCorridorShape shape;
  KxRsCorridorPoint p;
  shape.setPointAt(0, &p);
  EXPECT_TRUE(shape.points().isEmpty());

  KxRsAssemblyGroup group;
  EXPECT_TRUE(group.subassemblyIdAt(0).isNull());
  EXPECT_TRUE(group.subassemblyIdLast().isNull());
  KxRsAssemblyOffset offset;
  EXPECT_EQ(offset.groupAt(0), nullptr);
  offset.removeGroupAt(0);
  offset.addGroup(nullptr);
  EXPECT_EQ(offset.numGroups(), 0);

  KxRsAppliedSubassembly applied;
  applied.addPoint(nullptr, 1);
  applied.addLink(nullptr, 1);
  applied.addShape(nullptr, 1);
  EXPECT_TRUE(applied.points().isEmpty());
  EXPECT_TRUE(applied.links().isEmpty());
  EXPECT_TRUE(applied.shapes().isEmpty());
}

// The recorded codes taken from itself end up empty (emptied, then filled
// from the emptied maps); from no record they stay.
TEST(PartialRecords, RecordedCodesFromItselfAndFromNone) {
  KxRsAppliedSubassembly applied;
  applied.setPointCodes(4, PrCodes({L"A"}));
  applied.setLinkCodes(2, PrCodes({L"L"}));
  ZcArray<CString> out;
  applied.setCodesChangedFromAppliedSubassembly(nullptr);
  EXPECT_EQ(applied.getPointCodes(4, out), 1);
  applied.setCodesChangedFromAppliedSubassembly(&applied);
  EXPECT_EQ(applied.getPointCodes(4, out), 0);
  EXPECT_EQ(applied.getLinkCodes(2, out), 0);
}

}  // namespace

// Typed property descriptors: values, flags, copies, comparisons, record
// names, the owner's access discipline and the inline filed record.
#include <appearance/KxStNoValue.h>
#include <appearance/KxStProperty.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/MemoryDwgFiler.h>
#include <db/Object.h>
#include <db/Xrecord.h>
#include <rx/testing/AbortCapture.h>

#include "AppearanceTestSupport.h"

#include <cmath>
#include <limits>

namespace {

ZcCmColor PropertyAci(std::uint16_t index) {
  ZcCmColor c;
  c.setColorIndex(index);
  return c;
}

// Files `out` and reads the bytes back into `in`.
template <class T>
Zcad::ErrorStatus RoundTrip(const T& out, T& in) {
  // The status is that of the reading side. Callers fill `in` with something different from `out`
  // beforehand, so that equality afterwards shows the value really came from the record.
  return kxp::testing::readBytesInto(in, sttest::Filed(out));
}

TEST(Property, DefaultsCopiesAndComparisons) {
  KxStPropertyDouble d(2.5, nullptr);
  EXPECT_EQ(d.locked(), 0);
  EXPECT_EQ(d.overridden(), 0);
  EXPECT_EQ(d.overrideable(), 1);
  EXPECT_EQ(d.value(), 2.5);

  // Without an owner a descriptor changes freely.
  d.setLocked(1);
  // The flag is kept as the integer given, 3 and not 1, and copies carry it unchanged.
  d.setOverridden(3);
  d.setOverrideable(0);
  EXPECT_EQ(d = 4.0, 4.0);
  KxStPropertyDouble copy(d);
  EXPECT_EQ(copy.value(), 4.0);
  EXPECT_EQ(copy.locked(), 1);
  EXPECT_EQ(copy.overridden(), 3);
  EXPECT_EQ(copy.overrideable(), 0);
  KxStPropertyDouble assigned(0.0, nullptr);
  // Assigning a descriptor takes its flags along with the value, unlike assigning a plain value as
  // in `d = 4.0`.
  assigned = d;
  EXPECT_EQ(assigned.overridden(), 3);

  // Equality looks at the values only.
  KxStPropertyDouble plain(4.0, nullptr);
  EXPECT_TRUE(plain == d);
  EXPECT_FALSE(plain != d);
  EXPECT_TRUE(plain == 4.0);
  // The comparison is exact, with no tolerance, so a difference in the seventh decimal counts. NaN
  // follows the usual floating-point rule below and is unequal even to itself.
  EXPECT_TRUE(plain != 4.0000001);
  KxStPropertyDouble nan(std::numeric_limits<double>::quiet_NaN(), nullptr);
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  EXPECT_FALSE(nan == std::numeric_limits<double>::quiet_NaN());

  KxStPropertyString s(CString(L"Abc"), nullptr);
  EXPECT_TRUE(s == CString(L"Abc"));
  EXPECT_FALSE(s == CString(L"abc"));
  s.value() += L"d";  // the non-constant accessor edits in place
  EXPECT_EQ(static_cast<const KxStPropertyString&>(s).value(), CString(L"Abcd"));

  KxStPropertyBoolean b(2, nullptr);
  // In memory a Boolean property keeps the integer it was given, so 2 does not equal 1. Filing is
  // what reduces it to 0 or 1, as the round trip test shows.
  EXPECT_FALSE(b == 1);
  EXPECT_TRUE(b == 2);
  KxStPropertyEnum e(7u, nullptr);
  e.setValue(0xFFFFFFFFu);
  EXPECT_TRUE(e == 0xFFFFFFFFu);
  KxStPropertyInteger i(-5, nullptr);
  EXPECT_TRUE(i == KxStPropertyInteger(-5, nullptr));

  KxStPropertyColor byLayer;
  EXPECT_TRUE(byLayer.value().isByLayer());
  EXPECT_EQ(byLayer.value().colorIndex(), 256);
  EXPECT_TRUE(byLayer != PropertyAci(1));
  EXPECT_TRUE(KxStPropertyLayer().value().isNull());
  EXPECT_TRUE(KxStPropertyBlock().value().isNull());
}

TEST(Property, EveryRecordRoundTrips) {
  // Each descriptor with non-default flags and a distinctive value; read back
  // into a descriptor holding something else.
  auto flags = [](KxStProperty& p) {
    // Each flag is set to the opposite of its default, so a reader that skipped the flags would be
    // noticed.
    p.setLocked(1);
    p.setOverridden(1);
    p.setOverrideable(0);
  };
  auto sameFlags = [](const KxStProperty& a, const KxStProperty& b) {
    // Flags need their own comparison because operator== on the descriptors looks at the values
    // and would pass with different flags.
    return a.locked() == b.locked() && a.overridden() == b.overridden() && a.overrideable() == b.overrideable();
  };
  {
    KxStPropertyDouble out(KxSt::kNoValue, nullptr), in(3.0, nullptr);
    flags(out);
    ASSERT_EQ(RoundTrip(out, in), Zcad::eOk);
    EXPECT_TRUE(in == out);
    EXPECT_TRUE(sameFlags(in, out));
  }
  {
    KxStPropertyString out(CString(L"Метка <[Пикет(P2)]> $"), nullptr), in(CString(L""), nullptr);
    flags(out);
    ASSERT_EQ(RoundTrip(out, in), Zcad::eOk);
    EXPECT_TRUE(in == out);
    EXPECT_TRUE(sameFlags(in, out));
  }
  {
    KxStPropertyEnum out(0x80000001u, nullptr), in(0u, nullptr);
    ASSERT_EQ(RoundTrip(out, in), Zcad::eOk);
    EXPECT_TRUE(in == out);
  }
  {
    KxStPropertyBoolean out(2, nullptr), in(0, nullptr);  // the filer's Boolean is 0 or 1
    ASSERT_EQ(RoundTrip(out, in), Zcad::eOk);
    EXPECT_TRUE(in == 1);
  }
  {
    KxStPropertyColor out, in(PropertyAci(3), nullptr);
    ZcCmColor rgb;
    rgb.setRGB(10, 20, 30);
    out = rgb;
    flags(out);
    ASSERT_EQ(RoundTrip(out, in), Zcad::eOk);
    EXPECT_TRUE(in == rgb) << std::hex << in.value().color() << " " << rgb.color();
    EXPECT_TRUE(sameFlags(in, out));
  }
  {
    KxStPropertyInteger out(-123456, nullptr), in(0, nullptr);
    ASSERT_EQ(RoundTrip(out, in), Zcad::eOk);
    EXPECT_TRUE(in == -123456);
  }
  {
    KxStPropertyLayer out, in;
    ASSERT_EQ(RoundTrip(out, in), Zcad::eOk);  // the null id too
    EXPECT_TRUE(in.value().isNull());
  }
}

TEST(Property, RecordLayoutVersionsAndDamage) {
  KxStPropertyInteger source(77, nullptr);
  source.setOverridden(1);
  const std::vector<std::uint8_t> bytes = sttest::Filed(source);
  // UInt32 version 1, three Booleans, the Int32: read back field by field.
  {
    // Reading the raw fields pins the layout itself. A round trip alone would still pass if writer
    // and reader changed their order together, and records already filed would no longer read.
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
    std::uint32_t version = 0;
    // The flags start at -1, which no Boolean read can give, so a flag that was not read cannot
    // pass for a stored 0 or 1.
    int locked = -1, overridden = -1, overrideable = -1;
    std::int32_t value = 0;
    in.readUInt32(&version);
    in.readBoolean(&locked);
    in.readBoolean(&overridden);
    in.readBoolean(&overrideable);
    in.readInt32(&value);
    EXPECT_EQ(in.filerStatus(), Zcad::eOk);
    EXPECT_EQ(version, 1u);
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(overridden, 1);
    EXPECT_EQ(overrideable, 1);
    EXPECT_EQ(value, 77);
  }

  // Version 0: the value follows the version directly; the flags stay.
  {
    kxp::MemoryDwgFiler out;
    out.writeUInt32(0);
    out.writeInt32(-9);
    KxStPropertyInteger target(5, nullptr);
    // Locked is set to 1 beforehand because version 0 holds no flags: the 1 must survive while the
    // value goes from 5 to -9.
    target.setLocked(1);
    ASSERT_EQ(kxp::testing::readBytesInto(target, out.buffer()), Zcad::eOk);
    EXPECT_TRUE(target == -9);
    EXPECT_EQ(target.locked(), 1);
    EXPECT_EQ(target.overrideable(), 1);
  }

  // A newer version is refused and nothing changes.
  {
    kxp::MemoryDwgFiler out;
    // Everything after the version is well formed and differs from the target, so a reader that
    // went on regardless would show up as locked 1 or value 1000.
    out.writeUInt32(2);
    out.writeBoolean(1);
    out.writeBoolean(1);
    out.writeBoolean(0);
    out.writeInt32(1000);
    KxStPropertyInteger target(5, nullptr);
    EXPECT_EQ(kxp::testing::readBytesInto(target, out.buffer()), Zcad::eMakeMeProxy);
    EXPECT_TRUE(target == 5);
    EXPECT_EQ(target.locked(), 0);
  }

  // Every truncation is a clean error status.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    KxStPropertyInteger target(5, nullptr);
    EXPECT_NE(kxp::testing::readBytesInto(target, cut), Zcad::eOk) << n;
  }

  // Mutations of a string record: a status every time, never a crash.
  KxStPropertyString text(CString(L"A fairly long setting text"), nullptr);
  const std::vector<std::uint8_t> good = sttest::Filed(text);
  const auto counts = sttest::Mutate(good, 400, [](const std::vector<std::uint8_t>& bad) {
    KxStPropertyString target(CString(L"kept"), nullptr);
    return kxp::testing::readBytesInto(target, bad);
  });
  // Accepted and refused add up to 400, so each damaged copy came back with a status. Some must be
  // refused, but acceptance is not required.
  EXPECT_EQ(counts.first + counts.second, 400);
  EXPECT_GT(counts.second, 0);
}

class PropertyWithOwner : public sttest::DrawingFixture {
protected:
  void SetUp() override {
    sttest::DrawingFixture::SetUp();
    // The record serves merely as an owner that lives in a drawing. It is closed again so that a
    // test can open it for read or for write as it needs.
    auto* record = new ZcDbXrecord();
    ASSERT_EQ(db->addZcDbObject(ownerId, record), Zcad::eOk);
    record->close();
  }
  ZcDbObjectId ownerId;
};

TEST_F(PropertyWithOwner, ChangesNeedTheOwnerOpenForWrite) {
  ZcDbObject* owner = nullptr;
  ASSERT_EQ(zcdbOpenObject(owner, ownerId, ZcDb::kForRead), Zcad::eOk);
  KxStPropertyDouble d(1.0, owner);
  EXPECT_EQ(d.value(), 1.0);  // reading is fine
  // The setter checks the owner's open mode before changing anything, and an owner open for read
  // aborts. Flags go through the same check as values, and so does a copy, since it takes the
  // owner along.
  EXPECT_ZCRX_ABORT(d.setValue(2.0), L"");
  EXPECT_ZCRX_ABORT(d.setLocked(1), L"");
  // A copy reports to the same owner.
  KxStPropertyDouble copy(d);
  EXPECT_EQ(copy.ownerDbObject(), owner);
  EXPECT_ZCRX_ABORT(copy = 3.0, L"");
  owner->close();

  ASSERT_EQ(zcdbOpenObject(owner, ownerId, ZcDb::kForWrite), Zcad::eOk);
  // The owner was closed and opened again, so the descriptor is given the new pointer and does not
  // keep the one from the earlier opening.
  d.setOwnerDbObject(owner);
  d.setValue(2.0);
  d = 5.0;
  d.setOverridden(1);
  // A change through the descriptor also marks the owner as modified, which a database needs in
  // order to save it.
  EXPECT_TRUE(owner->isModified());
  owner->close();
  // The descriptor outlives the open owner, so the pointer is cleared once the owner is closed.
  d.setOwnerDbObject(nullptr);
  EXPECT_EQ(d.value(), 5.0);
}

TEST_F(PropertyWithOwner, RecordNames) {
  KxStPropertyLayer layer(db->layerZero(), nullptr);
  EXPECT_EQ(layer.name(), CString(L"0"));
  KxStPropertyLinetype linetype(db->continuousLinetype(), nullptr);
  EXPECT_EQ(linetype.name(), CString(L"Continuous"));
  KxStPropertyTextStyle style(db->textstyle(), nullptr);
  EXPECT_EQ(style.name(), CString(L"Standard"));

  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId modelSpace;
  ASSERT_EQ(table->getAt(L"*Model_Space", modelSpace), Zcad::eOk);
  table->close();
  KxStPropertyBlock block(modelSpace, nullptr);
  EXPECT_EQ(block.name(), CString(L"*Model_Space"));

  // The id records file hard pointers that find the records again.
  KxStPropertyLayer layerIn;
  KxStPropertyLinetype linetypeIn;
  KxStPropertyTextStyle styleIn;
  KxStPropertyBlock blockIn;
  // The readers start with null ids, so equality afterwards means that the id itself travelled
  // through the record.
  ASSERT_EQ(kxp::testing::readBytesInto(layerIn, sttest::Filed(layer)), Zcad::eOk);
  ASSERT_EQ(kxp::testing::readBytesInto(linetypeIn, sttest::Filed(linetype)), Zcad::eOk);
  ASSERT_EQ(kxp::testing::readBytesInto(styleIn, sttest::Filed(style)), Zcad::eOk);
  ASSERT_EQ(kxp::testing::readBytesInto(blockIn, sttest::Filed(block)), Zcad::eOk);
  EXPECT_TRUE(layerIn == layer);
  EXPECT_TRUE(linetypeIn == linetype);
  EXPECT_TRUE(styleIn == style);
  EXPECT_TRUE(blockIn == block);
  EXPECT_EQ(blockIn.name(), CString(L"*Model_Space"));

  // Ids that do not open as the record kind.
  EXPECT_EQ(KxStPropertyBlock().name(), CString(L"**НЕТ**"));
  EXPECT_EQ(KxStPropertyLayer().name(), CString(L"**ERROR**"));
  // The id is valid but names a layer, not a line type. name() checks the kind of record it opens
  // and answers with the error text. Blocks use a different text for the same failure, as the two
  // block lines show.
  EXPECT_EQ(KxStPropertyLinetype(db->layerZero(), nullptr).name(), CString(L"**ERROR**"));
  EXPECT_EQ(KxStPropertyTextStyle(ownerId, nullptr).name(), CString(L"**ERROR**"));
  EXPECT_EQ(KxStPropertyBlock(db->layerZero(), nullptr).name(), CString(L"**НЕТ**"));

  // An erased layer no longer gives its name.
  ZcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db->getLayerTable(layers, ZcDb::kForWrite), Zcad::eOk);
  auto* record = new ZcDbLayerTableRecord();
  record->setName(L"Gone");
  ZcDbObjectId goneId;
  ASSERT_EQ(layers->add(goneId, record), Zcad::eOk);
  layers->close();
  record->close();
  // A fresh descriptor is made before and after the erase, so the two names come from looking up
  // the record and not from a name kept in the descriptor.
  EXPECT_EQ(KxStPropertyLayer(goneId, nullptr).name(), CString(L"Gone"));
  // Erasing needs the record open for write. The id stays non-null afterwards, but an ordinary
  // open refuses an erased record, so name() falls back to the error text.
  ASSERT_EQ(zcdbOpenObject(record, goneId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(record->erase(), Zcad::eOk);
  record->close();
  EXPECT_EQ(KxStPropertyLayer(goneId, nullptr).name(), CString(L"**ERROR**"));
}

}  // namespace

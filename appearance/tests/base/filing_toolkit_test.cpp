// The filing toolkit: field reading that stops at the first failure, counts
// checked against the record, restoring the old state after a refused read,
// and the embedded record's checks going to its owner.
#include <appearance/KxStFiling.h>

#include <db/Database.h>
#include <db/Xrecord.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <memory>

namespace filing_toolkit_test {

std::unique_ptr<kxp::MemoryDwgFiler> Bytes(void (*write)(ZcDbDwgFiler*)) {
  kxp::MemoryDwgFiler out;
  write(&out);
  const auto& b = out.buffer();
  return std::make_unique<kxp::MemoryDwgFiler>(b.data(), b.size(), ZcDb::kCopyFiler, nullptr);
}

TEST(FilingToolkit, FieldReaderReadsInOrderAndKeepsFieldsAfterAFailure) {
  auto in = Bytes([](ZcDbDwgFiler* f) {
    f->writeUInt32(7);
    f->writeInt32(-3);
    f->writeBoolean(5);
    f->writeDouble(2.5);
    f->writeString(L"ab");
    f->writeUInt32(9);  // a version newer than the reader knows
    f->writeInt32(1);   // truncated: the double below is missing
  });
  kxst::FieldReader r(in.get());
  std::uint32_t a = 0, ver = 0;
  int b = 0, flag = 0, n = 42;
  double d = 0.0, missing = -1.0, after = -2.0;
  CString s;
  r.u32(a).i32(b).boolean(flag).dbl(d).str(s).version(ver, 4).i32(n);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(a, 7u);
  EXPECT_EQ(b, -3);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(s, CString(L"ab"));
  EXPECT_EQ(ver, 4u);
  EXPECT_EQ(n, 1);
  r.dbl(missing).dbl(after);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(missing, -1.0);  // a failed field keeps its value
  EXPECT_EQ(after, -2.0);
  const Zcad::ErrorStatus first = r.status();
  r.fail(Zcad::eInvalidInput);  // the first failure stays
  EXPECT_EQ(r.status(), first);
}

TEST(FilingToolkit, CountsMustFitTheRecord) {
  struct Case {
    std::int32_t count;
    bool fits;
  } cases[] = {{0, true}, {2, true}, {3, false}, {-1, false}};
  for (const Case& c : cases) {
    for (bool isSigned : {false, true}) {
      kxp::MemoryDwgFiler out;
      out.writeInt32(c.count);
      out.writeDouble(1.0);
      out.writeDouble(2.0);
      const auto& bytes = out.buffer();
      kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
      kxst::FieldReader r(&in);
      std::uint32_t n = 77;
      if (isSigned) r.signedCount(n, 8);
      else r.count(n, 8);
      // As an unsigned count, -1 is far more items than the record holds.
      EXPECT_EQ(r.ok(), c.fits) << c.count << " signed " << isSigned;
      EXPECT_EQ(n, c.fits ? static_cast<std::uint32_t>(c.count) : 77u);
    }
  }
}

// An object filed as a UInt32 count and that many doubles.
struct Record {
  ZcArray<double> values;
  ZcDbDatabase* database() const { return nullptr; }
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* f) const {
    f->writeUInt32(static_cast<std::uint32_t>(values.length()));
    for (int i = 0; i < values.length(); ++i) f->writeDouble(values[i]);
    return f->filerStatus();
  }
  // Reads in place, so a failure part way leaves a half-read object.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* f) {
    std::uint32_t n = 0;
    f->readUInt32(&n);
    values.setLogicalLength(0);
    for (std::uint32_t i = 0; i < n && f->filerStatus() == Zcad::eOk; ++i) {
      double v = 0.0;
      f->readDouble(&v);
      values.append(v);
    }
    return f->filerStatus();
  }
};

void WriteTruncated(ZcDbDwgFiler* f) {
  f->writeUInt32(3);  // three values promised, one present
  f->writeDouble(9.0);
}

TEST(FilingToolkit, ReadOrRestoreKeepsTheOldStateOnlyWhenTheReadFails) {
  for (int form = 0; form < 4; ++form) {
    Record r;
    r.values.append(1.0);
    r.values.append(2.0);
    auto in = form == 3 ? Bytes([](ZcDbDwgFiler* f) {
      f->writeUInt32(1);
      f->writeDouble(9.0);
    })
                        : Bytes(WriteTruncated);
    const auto read = [&r](ZcDbDwgFiler* f) { return r.dwgInFields(f); };
    Zcad::ErrorStatus es = Zcad::eOk;
    if (form == 0 || form == 3) es = kxst::readOrRestore(r, in.get(), read);
    if (form == 1) es = kxst::readOrRestore(&r, in.get(), read);
    if (form == 2) es = kxst::readOrRestore(r, [&] { return r.dwgInFields(in.get()); });
    if (form == 3) {
      EXPECT_EQ(es, Zcad::eOk);
      ASSERT_EQ(r.values.length(), 1);
      EXPECT_EQ(r.values[0], 9.0);
      continue;
    }
    EXPECT_NE(es, Zcad::eOk) << form;
    ASSERT_EQ(r.values.length(), 2) << form;
    EXPECT_EQ(r.values[0], 1.0);
    EXPECT_EQ(r.values[1], 2.0);
  }
}

// A plain record that lives inside another object has no database of its
// own: its saved copy goes with the reading filer's, so that the read back
// resolves what the failed read would have.
TEST(FilingToolkit, ReadOrRestoreFilesAPlainRecordWithTheReadersDatabase) {
  struct Plain {
    double value = 4.0;
    ZcDbDatabase* seen = nullptr;
    Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* f) const { return f->writeDouble(value); }
  } r;
  ZcDbDatabase db;
  kxp::MemoryDwgFiler empty(nullptr, 0, ZcDb::kCopyFiler, &db);
  const Zcad::ErrorStatus es = kxst::readOrRestore(r, &empty, [&r](ZcDbDwgFiler* f) {
    r.seen = f->database();
    double v = 0.0;
    if (f->readDouble(&v) == Zcad::eOk) r.value = v;
    return f->filerStatus();
  });
  EXPECT_NE(es, Zcad::eOk);
  EXPECT_EQ(r.value, 4.0);
  EXPECT_EQ(r.seen, &db);  // the read back, through the saved copy
}

// A plain record and a set filed inside another object: while they have an
// owner, their checks are the owner's (a write counts on the owner and marks
// it modified, a write or notify check while the owner is open for read
// aborts); without one the plain record allows everything and the set
// checks itself. A copy starts without the owner.
TEST(FilingToolkit, EmbeddedRecordChecksGoToTheOwner) {
  struct Point : kxst::EmbeddedRecord<> {
    void own(ZcDbObject* owner) { m_owner = owner; }
  };
  struct Set : kxst::EmbeddedRecord<ZcDbXrecord> {
    void own(ZcDbObject* owner) { m_owner = owner; }
  };
  ZcDbDatabase db;
  ZcDbObjectId id;
  {
    auto* owner = new ZcDbXrecord();
    ASSERT_EQ(db.addZcDbObject(id, owner), Zcad::eOk);
    EXPECT_EQ(owner->close(), Zcad::eOk);
  }
  Point point;
  Set set;
  EXPECT_FALSE(kxp::testing::CaptureAbort([&] {
    point.assertReadEnabled();
    point.assertWriteEnabled();
    point.assertNotifyEnabled();
  }).has_value());
  set.assertWriteEnabled();
  EXPECT_EQ(set.writeSerial(), 1u);

  ZcDbObject* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, id, ZcDb::kForWrite), Zcad::eOk);
  const std::uint32_t before = open->writeSerial();
  EXPECT_FALSE(open->isModified());
  point.own(open);
  set.own(open);
  point.assertReadEnabled();
  point.assertWriteEnabled();
  set.assertWriteEnabled();
  EXPECT_EQ(open->writeSerial(), before + 2);
  EXPECT_TRUE(open->isModified());
  EXPECT_EQ(set.writeSerial(), 1u);
  open->close();

  ASSERT_EQ(zcdbOpenObject(open, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_FALSE(kxp::testing::CaptureAbort([&] { point.assertReadEnabled(); }).has_value());
  EXPECT_TRUE(kxp::testing::CaptureAbort([&] { point.assertWriteEnabled(); }).has_value());
  EXPECT_TRUE(kxp::testing::CaptureAbort([&] { set.assertWriteEnabled(); }).has_value());
  EXPECT_TRUE(kxp::testing::CaptureAbort([&] { set.assertNotifyEnabled(); }).has_value());
  EXPECT_FALSE(kxp::testing::CaptureAbort([&] {
    Point copy(point);
    copy.assertWriteEnabled();
  }).has_value());
  open->close();
}

}  // namespace filing_toolkit_test

// Drawings whose alignments kept label records in their label sets (label
// set versions 1 and 2) have them turned into standalone labels when they
// are opened: each label anchored as its record was, listed in the set, and
// kept through a save and a second opening.
#include "KxAgObjectsApp.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentLabel.h"
#include "KxDbAlignmentLabelSet.h"
#include "KxDbAlignmentStyle.h"
#include "KxDbCorridor.h"
#include "KxRsAlignmentLabel.h"

#include "AlignmentTestSupport.h"

#include <ap/DocManager.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/DwgFile.h>
#include <db/MemoryDwgFiler.h>
#include <toolkit/KxUtDatabase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::uint32_t ConvCrc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::vector<std::uint8_t> ConvVarint(std::uint64_t v) {
  std::vector<std::uint8_t> out;
  do {
    std::uint8_t b = v & 0x7F;
    v >>= 7;
    if (v != 0) b |= 0x80;
    out.push_back(b);
  } while (v != 0);
  return out;
}

// A stored (unpacked) drawing file with one object's record replaced: the
// record's length, the body size and the checksum follow.
std::vector<std::uint8_t> ConvReplaceRecord(std::vector<std::uint8_t> file, const std::vector<std::uint8_t>& from,
                                            const std::vector<std::uint8_t>& to) {
  const std::vector<std::uint8_t> lenFrom = ConvVarint(from.size());
  std::vector<std::uint8_t> needle = lenFrom;
  needle.insert(needle.end(), from.begin(), from.end());
  const auto at = std::search(file.begin(), file.end(), needle.begin(), needle.end());
  EXPECT_NE(at, file.end());
  if (at == file.end()) return file;
  std::vector<std::uint8_t> with = ConvVarint(to.size());
  with.insert(with.end(), to.begin(), to.end());
  const std::size_t pos = static_cast<std::size_t>(at - file.begin());
  file.erase(file.begin() + pos, file.begin() + pos + needle.size());
  file.insert(file.begin() + pos, with.begin(), with.end());
  // Header: magic 8, format 4, versions 2 + 2, handle seed 8, packing 1,
  // then the unpacked body size.
  constexpr std::size_t kBodySizeAt = 25;
  std::uint64_t body = 0;
  std::memcpy(&body, file.data() + kBodySizeAt, 8);
  body = body + with.size() - needle.size();
  std::memcpy(file.data() + kBodySizeAt, &body, 8);
  const std::uint32_t crc = ConvCrc32(file.data(), file.size() - 4);
  std::memcpy(file.data() + file.size() - 4, &crc, 4);
  return file;
}

std::wstring ConvTempFile(int version) {
  return (std::filesystem::temp_directory_path() /
          ("kxalignment-" + std::to_string(getpid()) + "-labels-v" + std::to_string(version) + ".dwg"))
      .wstring();
}

class LabelConversion : public agkit::ModuleFixture {
protected:
  ZcDbObjectId Handle(ZcDbDatabase* db, const ZcDbHandle& h) {
    ZcDbObjectId id;
    EXPECT_EQ(db->getZcDbObjectId(id, false, h), Zcad::eOk);
    return id;
  }
};

}  // namespace

TEST_F(LabelConversion, OldLabelRecordsBecomeLabelsWhenTheDrawingOpens) {
  for (std::uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    ZcDbDatabase* db = agkit::OpenDrawing()->database();
    kxagGetApp()->OnkLoadDwgMsg();
    auto* style = new KxDbAlignmentStyle();
    ZcDbObjectId styleId, alignmentId;
    ASSERT_EQ(db->addZcDbObject(styleId, style), Zcad::eOk);
    style->close();
    auto* a = new KxDbAlignment();
    a->setStyleId(styleId);
    agkit::StartAt(a->plan(), ZcGePoint2d(0, 0), 0.0, 100);
    agkit::AddCurve(a->plan(), 300.0, 0.6);
    agkit::AddTangent(a->plan(), 150);
    ASSERT_EQ(kxdbAppendEntityWithID(a, alignmentId, 1), 0);
    const int tangentNumber = a->plan().at(2)->number();
    // Another styled entity: the other alignment of a point-on label.
    auto* other = new KxDbAlignment();
    agkit::StartAt(other->plan(), ZcGePoint2d(0, 10), 0.0, 300);
    ZcDbObjectId otherId;
    ASSERT_EQ(kxdbAppendEntityWithID(other, otherId, 1), 0);
    other->close();
    // A styled entity standing in for a profile.
    auto* profile = new KxDbCorridor();
    ZcDbObjectId profileId;
    ASSERT_EQ(kxdbAppendEntityWithID(profile, profileId, 1), 0);
    profile->close();

    // The alignment's record and its label set as the drawing file holds
    // them, and the set as the older version wrote it.
    kxp::MemoryDwgFiler record(ZcDb::kFileFiler, db), set(ZcDb::kFileFiler, db), old(ZcDb::kFileFiler, db);
    ASSERT_EQ(a->dwgOutFields(&record), Zcad::eOk);
    ASSERT_EQ(a->labelSet().dwgOutFields(&set), Zcad::eOk);
    ASSERT_EQ(a->labelSet().KxDbLabelSet::dwgOutFields(&old), Zcad::eOk);
    old.writeUInt32(version);
    if (version == 2)
      for (int i = 0; i < 7; ++i) old.writeInt32(2);
    old.writeInt32(0);  // generators
    if (version == 1) {
      // A tangent label as the first record numbered its kinds (37).
      old.writeInt32(1);
      KxRsAlignmentLabel base(KxAg::kStyleLabelTangent, styleId, tangentNumber, 0.25);
      ASSERT_EQ(base.KxRsLabel::dwgOutFields(&old), Zcad::eOk);
      old.writeUInt32(1);
      old.writeInt32(-1);
      old.writeUInt8(37);
      old.writePoint2d(ZcGePoint2d(0, 0));
      old.writeBoolean(false);
      old.writeInt32(tangentNumber);
      old.writeDouble(0.25);
    } else {
      old.writeInt32(4);
      KxRsAlignmentLabel pi(styleId, 0, alignmentId);
      pi.setName(CString(L"ВУ 1"));
      KxRsAlignmentLabel so(styleId, ZcGePoint2d(50.0, 5.0), 0);
      so.setDescription(CString(L"колодец"));
      so.setDraggedPosition(ZcGePoint2d(60.0, 30.0));
      // Profile 1 is no profile (a style), profile 2 a styled entity.
      KxRsAlignmentLabel on(styleId, 80.0, otherId, styleId, profileId);
      // A kind no alignment label has keeps the anchor of a new label.
      KxRsAlignmentLabel odd(KxAg::kStyleLabelEquation, styleId, tangentNumber, 0.5);
      for (KxRsAlignmentLabel* r : {&pi, &so, &on, &odd}) ASSERT_EQ(r->dwgOutFields(&old), Zcad::eOk);
      old.writeInt32(0);  // aliases
    }
    a->close();

    std::vector<std::uint8_t> file;
    ASSERT_EQ(kxp::WriteDrawingBytes(*db, file, kxp::DrawingPacking::kStored), Zcad::eOk);
    const std::vector<std::uint8_t> setBytes = set.buffer();
    std::vector<std::uint8_t> oldRecord = record.buffer();
    const auto at = std::search(oldRecord.begin(), oldRecord.end(), setBytes.begin(), setBytes.end());
    ASSERT_NE(at, oldRecord.end());
    const std::size_t setAt = static_cast<std::size_t>(at - oldRecord.begin());
    oldRecord.erase(oldRecord.begin() + setAt, oldRecord.begin() + setAt + setBytes.size());
    const std::vector<std::uint8_t> oldSet = old.buffer();
    oldRecord.insert(oldRecord.begin() + setAt, oldSet.begin(), oldSet.end());
    file = ConvReplaceRecord(file, record.buffer(), oldRecord);
    const ZcDbHandle handle = alignmentId.handle(), otherHandle = otherId.handle(), profileHandle = profileId.handle();
    agkit::CloseDrawings();

    const std::wstring path = ConvTempFile(static_cast<int>(version));
    {
      std::ofstream out(std::filesystem::path(path), std::ios::binary);
      out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    // Opened as the host opens drawings: the module prepares it.
    ASSERT_EQ(zcDocManager->appContextOpenDocument(path.c_str()), Zcad::eOk);
    db = zcDocManager->curDocument()->database();
    alignmentId = Handle(db, handle);
    otherId = Handle(db, otherHandle);
    profileId = Handle(db, profileHandle);
    ZcDbObjectIdArray labels;
    {
      KxDbAlignment* opened = nullptr;
      ASSERT_EQ(zcdbOpenObject(opened, alignmentId, ZcDb::kForRead), Zcad::eOk);
      labels = opened->labelSet().getLabelsArray();
      opened->close();
    }
    ASSERT_EQ(labels.length(), version == 1 ? 1 : 4);
    auto openLabel = [&](int i) {
      KxDbAlignmentLabel* label = nullptr;
      EXPECT_EQ(zcdbOpenObject(label, labels[i], ZcDb::kForRead), Zcad::eOk);
      return label;
    };
    if (version == 1) {
      KxDbAlignmentLabel* t = openLabel(0);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->type(), KxAg::kStyleLabelTangent);
      EXPECT_EQ(t->labeledObject(), alignmentId);
      EXPECT_EQ(t->placement().placementType(), KxSt::kPlacementElement);
      EXPECT_EQ(t->placement().elementIndex(), tangentNumber);
      EXPECT_EQ(t->placement().elementParam(), 0.25);
      t->close();
    } else {
      KxDbAlignmentLabel* pi = openLabel(0);
      ASSERT_NE(pi, nullptr);
      EXPECT_EQ(pi->type(), KxAg::kStyleLabelPI);
      EXPECT_EQ(pi->placement().placementType(), KxSt::kPlacementPIIndex);
      EXPECT_EQ(pi->placement().vertexIndex(), 0);
      EXPECT_EQ(pi->name(), CString(L"ВУ 1"));
      EXPECT_EQ(pi->alignment(), alignmentId);
      pi->close();
      KxDbAlignmentLabel* so = openLabel(1);
      ASSERT_NE(so, nullptr);
      EXPECT_EQ(so->type(), KxAg::kStyleLabelSO);
      EXPECT_EQ(so->placement().placementType(), KxSt::kPlacementStationOffset);
      EXPECT_EQ(so->placement().station(), 50.0);
      EXPECT_EQ(so->placement().offset(), 5.0);
      EXPECT_EQ(so->description(), CString(L"колодец"));
      // Dragged: the label stands at the dragged point, away from its anchor.
      const ZcGePoint2d anchor = so->placement().locationFromPlacement(alignmentId);
      EXPECT_NEAR((anchor + so->offset()).distanceTo(ZcGePoint2d(60.0, 30.0)), 0.0, 1e-9);
      so->close();
      KxDbAlignmentLabel* on = openLabel(2);
      ASSERT_NE(on, nullptr);
      EXPECT_EQ(on->type(), KxAg::kStyleLabelPointOn);
      EXPECT_EQ(on->placement().placementType(), KxSt::kPlacementDistance);
      EXPECT_EQ(on->placement().distance(), 80.0);
      EXPECT_EQ(on->alignment(), otherId);
      EXPECT_TRUE(on->profile1().isNull());
      EXPECT_EQ(on->profile2(), profileId);
      on->close();
      KxDbAlignmentLabel* odd = openLabel(3);
      ASSERT_NE(odd, nullptr);
      const KxDbAlignmentLabel fresh;
      EXPECT_EQ(odd->type(), KxAg::kStyleLabelEquation);
      EXPECT_EQ(odd->placement().placementType(), fresh.placement().placementType());
      EXPECT_EQ(odd->placement().elementIndex(), fresh.placement().elementIndex());
      odd->close();
    }

    // Saved and opened again: the labels stay, listed once.
    std::vector<ZcDbHandle> labelHandles;
    for (int i = 0; i < labels.length(); ++i) labelHandles.push_back(labels[i].handle());
    ASSERT_EQ(db->saveAs(path.c_str()), Zcad::eOk);
    agkit::CloseDrawings();
    ASSERT_EQ(zcDocManager->appContextOpenDocument(path.c_str()), Zcad::eOk);
    std::filesystem::remove(std::filesystem::path(path));
    db = zcDocManager->curDocument()->database();
    KxDbAlignment* again = nullptr;
    ASSERT_EQ(zcdbOpenObject(again, Handle(db, handle), ZcDb::kForRead), Zcad::eOk);
    const ZcDbObjectIdArray listed = again->labelSet().getLabelsArray();
    again->close();
    ASSERT_EQ(listed.length(), labels.length());
    for (int i = 0; i < listed.length(); ++i) EXPECT_EQ(listed[i].handle(), labelHandles[i]);
    agkit::CloseDrawings();
  }
}

// A label that cannot be appended (model space of the working drawing held
// open elsewhere) is not kept: the set lists no label, and the records are
// gone all the same. With model space free the same records become labels
// of the working drawing.
TEST_F(LabelConversion, LabelsThatCannotBeAppendedAreNotKept) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  auto addWithRecords = [&](ZcDbObjectId& id) {
    auto* a = new KxDbAlignment();
    agkit::StartAt(a->plan(), ZcGePoint2d(0, 0), 0.0, 100);
    ASSERT_EQ(kxdbAppendEntityWithID(a, id, 1), 0);
    // Two label records in a label set as the older version (2) filed it,
    // read back into the alignment's set.
    kxp::MemoryDwgFiler old(ZcDb::kFileFiler, db);
    ASSERT_EQ(a->labelSet().KxDbLabelSet::dwgOutFields(&old), Zcad::eOk);
    old.writeUInt32(2);
    for (int i = 0; i < 7; ++i) old.writeInt32(1);
    old.writeInt32(0);  // generators
    old.writeInt32(2);
    KxRsAlignmentLabel pi(ZcDbObjectId::kNull, 0, id);
    KxRsAlignmentLabel on(ZcDbObjectId::kNull, 40.0, id, ZcDbObjectId::kNull, ZcDbObjectId::kNull);
    for (KxRsAlignmentLabel* r : {&pi, &on}) ASSERT_EQ(r->dwgOutFields(&old), Zcad::eOk);
    old.writeInt32(0);  // aliases
    old.rewind();
    ASSERT_EQ(a->labelSet().dwgInFields(&old), Zcad::eOk);
    a->close();
  };
  auto listed = [&](const ZcDbObjectId& id) {
    KxDbAlignment* a = nullptr;
    EXPECT_EQ(zcdbOpenObject(a, id, ZcDb::kForRead), Zcad::eOk);
    const ZcDbObjectIdArray labels = a->labelSet().getLabelsArray();
    a->close();
    return labels;
  };
  ZcDbObjectId held;
  addWithRecords(held);
  // Model space held open for read: the alignments are found, but model
  // space does not open for write.
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(table->getAt(L"*Model_Space", space, ZcDb::kForRead), Zcad::eOk);
  table->close();
  kxagGetApp()->convertAlignmentLabels();
  space->close();
  EXPECT_EQ(listed(held).length(), 0);

  ZcDbObjectId freeId;
  addWithRecords(freeId);
  kxagGetApp()->convertAlignmentLabels();
  // The records of both alignments are gone: converting once more, with
  // model space free, makes no label of them.
  kxagGetApp()->convertAlignmentLabels();
  EXPECT_EQ(listed(held).length(), 0);
  const ZcDbObjectIdArray labels = listed(freeId);
  ASSERT_EQ(labels.length(), 2);
  for (int i = 0; i < labels.length(); ++i) {
    KxDbAlignmentLabel* label = nullptr;
    ASSERT_EQ(zcdbOpenObject(label, labels[i], ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(label->database(), db);
    EXPECT_EQ(label->labeledObject(), freeId);
    label->close();
  }
}

// An older set cut inside its second label record keeps that record with
// what it read before the cut (its kind, anchor and name): both records
// become labels when the drawing is prepared.
TEST_F(LabelConversion, ARecordCutShortIsConvertedWithWhatItRead) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  auto* a = new KxDbAlignment();
  agkit::StartAt(a->plan(), ZcGePoint2d(0, 0), 0.0, 100);
  ZcDbObjectId id;
  ASSERT_EQ(kxdbAppendEntityWithID(a, id, 1), 0);
  kxp::MemoryDwgFiler old(ZcDb::kFileFiler, db);
  ASSERT_EQ(a->labelSet().KxDbLabelSet::dwgOutFields(&old), Zcad::eOk);
  old.writeUInt32(2);
  for (int i = 0; i < 7; ++i) old.writeInt32(1);
  old.writeInt32(0);  // generators
  old.writeInt32(2);  // label records
  KxRsAlignmentLabel first(ZcDbObjectId::kNull, 0, id);
  KxRsAlignmentLabel second(ZcDbObjectId::kNull, ZcGePoint2d(50.0, 5.0), 0);
  second.setName(CString(L"второй"));
  for (KxRsAlignmentLabel* r : {&first, &second}) ASSERT_EQ(r->dwgOutFields(&old), Zcad::eOk);
  // No alias count, and the second record's last field (its PI index, 4
  // bytes, after its name) cut off.
  std::vector<std::uint8_t> bytes = old.buffer();
  bytes.resize(bytes.size() - 4);
  EXPECT_NE(kxp::testing::readBytesInto(a->labelSet(), bytes, ZcDb::kFileFiler, db), Zcad::eOk);
  a->close();

  kxagGetApp()->convertAlignmentLabels();
  KxDbAlignment* opened = nullptr;
  ASSERT_EQ(zcdbOpenObject(opened, id, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectIdArray labels = opened->labelSet().getLabelsArray();
  opened->close();
  ASSERT_EQ(labels.length(), 2);
  KxDbAlignmentLabel* label = nullptr;
  ASSERT_EQ(zcdbOpenObject(label, labels[1], ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(label->type(), KxAg::kStyleLabelSO);
  EXPECT_EQ(label->name(), CString(L"второй"));
  EXPECT_EQ(label->placement().station(), 50.0);
  EXPECT_EQ(label->placement().offset(), 5.0);
  label->close();
}

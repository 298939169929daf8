// Material sets, materials and criteria: names kept unique, data records,
// deep copies and the filed records with every version.
#include "KxDbVolumeComputeMaterials.h"
#include "KxDbVolumeMaterialSet.h"

#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

namespace {

using Data = KxRsVolumeMaterialCriteria::Data;

Data MatData(const wchar_t* value, int type, int boundary = 0) {
  Data d;
  d.value = value;
  d.type = type;
  d.boundary = boundary;
  return d;
}

TEST(MaterialSet, AppendedAndRenamedMaterialsKeepUniqueNames) {
  KxDbVolumeMaterialSet set;
  EXPECT_STREQ(set.materialAppend(CString(L"Выемка"))->name().GetString(), L"Выемка");
  EXPECT_STREQ(set.materialAppend(CString(L"ВЫЕМКА"))->name().GetString(), L"ВЫЕМКА (1)");
  EXPECT_STREQ(set.materialAppend(CString(L"выемка"))->name().GetString(), L"выемка (2)");
  KxRsVolumeMaterial* fill = set.materialAppend(CString(L"Насыпь"));
  EXPECT_EQ(set.materialCount(), 4);
  EXPECT_EQ(set.materialAt(CString(L"НАСЫПЬ")), fill);
  EXPECT_EQ(set.materialAt(CString(L"Нет")), nullptr);

  struct Rename {
    int index;
    const wchar_t* name;
    int result;
    const wchar_t* after;
  };
  for (const Rename& r : {Rename{3, L"насыпь", 1, L"Насыпь"},       // letter case only: 1, name kept
                          Rename{3, L"Насыпь", 0, L"Насыпь"},       // the same text: nothing
                          Rename{3, L"выемка", 0, L"Насыпь"},       // another's name in other case
                          Rename{3, L"Грунт", 1, L"Грунт"}}) {
    EXPECT_EQ(set.materialRename(r.index, CString(r.name)), r.result) << CString(r.name).GetString();
    EXPECT_STREQ(set.materialAt(r.index)->name().GetString(), r.after);
  }
  // setName inside a set compares with every material, itself included
  // (case-sensitively): its own name takes the suffix 1 too.
  fill->setName(CString(L"Грунт"));
  EXPECT_STREQ(fill->name().GetString(), L"Грунт (1)");
  fill->setName(CString(L"Выемка"));
  EXPECT_STREQ(fill->name().GetString(), L"Выемка (1)");
  fill->setName(CString(L"выемка (2)"));
  EXPECT_STREQ(fill->name().GetString(), L"выемка (2) (1)");

  EXPECT_EQ(set.materialRemoveAt(CString(L"ВЫЕМКА (1)")), 1);
  EXPECT_EQ(set.materialRemoveAt(CString(L"Нет")), 0);
  EXPECT_EQ(set.materialCount(), 3);
  KxRsVolumeMaterial loose;
  loose.setName(CString(L"Выемка"));
  EXPECT_STREQ(set.materialAppend(&loose)->name().GetString(), L"Выемка (1)");
  EXPECT_STREQ(loose.name().GetString(), L"Выемка");
}

TEST(MaterialSet, CriteriaAndTheirData) {
  KxRsVolumeMaterial material;
  KxRsVolumeMaterialCriteria* c = material.addCriteria(CString(L"Критерий"));
  EXPECT_STREQ(material.addCriteria(CString(L"КРИТЕРИЙ"))->name().GetString(), L"КРИТЕРИЙ (1)");
  EXPECT_EQ(c->volumeMaterial(), &material);
  EXPECT_EQ(material.criteriaAt(CString(L"критерий")), nullptr);  // case-sensitive
  EXPECT_EQ(material.criteriaContains(CString(L"критерий")), 1);

  EXPECT_EQ(c->addData(MatData(L"EG", 0)), 0);
  EXPECT_EQ(c->addData(MatData(L"EG", 0, 1)), 1);
  EXPECT_EQ(c->addData(MatData(L"EG", 1)), 2);
  EXPECT_STREQ(c->dataAt(1).value.GetString(), L"EG (1)");
  EXPECT_EQ(c->dataAt(1).boundary, 1);
  EXPECT_STREQ(c->dataAt(2).value.GetString(), L"EG");
  EXPECT_EQ(c->dataAt(CString(L"EG"), -1).type, 0);
  EXPECT_EQ(c->dataAt(CString(L"EG (1)"), 1).value.IsEmpty(), true);
  EXPECT_EQ(c->dataContains(CString(L"EG (1)"), 0), 1);
  EXPECT_EQ(c->renameDataValue(CString(L"EG"), CString(L"Top"), 1), 1);
  EXPECT_EQ(c->renameDataValue(CString(L"none"), CString(L"x"), -1), 0);
  EXPECT_EQ(c->removeData(5), 1);
  EXPECT_EQ(c->dataCount(), 3);
  EXPECT_EQ(c->removeData(CString(L"Top"), 1), 1);
  EXPECT_EQ(c->removeData(CString(L"Top"), 1), 0);
  EXPECT_EQ(c->dataCount(), 2);

  // A paired material's criterion holds two data at most.
  KxRsVolumeMaterial paired;
  paired.setType(KxVl::kCriteriaPaired);
  KxRsVolumeMaterialCriteria* pair = paired.addCriteria(CString(L"П"));
  EXPECT_EQ(pair->addData(MatData(L"A", 0)), 0);
  EXPECT_EQ(pair->addData(MatData(L"B", 0, 1)), 1);
  EXPECT_EQ(pair->addData(MatData(L"C", 0)), -1);
  EXPECT_EQ(pair->dataCount(), 2);
}

// A set of two materials, the second with two criteria.
void MatFill(KxDbVolumeMaterialSet& set) {
  set.setName(CString(L"Земляные работы"));
  KxRsVolumeMaterial* cut = set.materialAppend(CString(L"Выемка"));
  cut->setCoeffCut(1.2);
  cut->addCriteria(CString(L"К1"))->addData(MatData(L"EG", 0));
  KxRsVolumeMaterial* pav = set.materialAppend(CString(L"Покрытие"));
  pav->setType(KxVl::kCriteriaPaired);
  pav->setCoeffSlope(0.9);
  pav->setCoeffAdditionalSlope(1.5);
  KxRsVolumeMaterialCriteria* c = pav->addCriteria(CString(L"Верх"));
  c->addData(MatData(L"FG", 0, 1));
  c->addData(MatData(L"Existing", 1, 0));
  pav->addCriteria(CString(L"Низ"));
}

TEST(MaterialSet, ClonesAreIndependent) {
  KxDbVolumeMaterialSet set;
  MatFill(set);
  std::unique_ptr<KxDbVolumeMaterialSet> copy(static_cast<KxDbVolumeMaterialSet*>(set.clone()));
  EXPECT_EQ(kxp::testing::filedBytes(*copy), kxp::testing::filedBytes(set));
  copy->materialAt(1)->criteriaAt(0)->renameDataValue(0, CString(L"changed"));
  copy->materialAt(0)->setCoeffCut(3.0);
  EXPECT_STREQ(set.materialAt(1)->criteriaAt(0)->dataAt(0).value.GetString(), L"FG");
  EXPECT_EQ(set.materialAt(0)->coeffCut(), 1.2);
  EXPECT_EQ(copy->materialAt(1)->criteriaAt(0)->volumeMaterial(), copy->materialAt(1));
  EXPECT_EQ(copy->materialAt(1)->volumeMaterialSet(), copy.get());

  // copyFrom another set copies it; an object of another class is not read
  // as a set (its memory holds no materials): refused, nothing changed.
  KxDbVolumeMaterialSet target;
  ASSERT_EQ(target.copyFrom(&set), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(target), kxp::testing::filedBytes(set));
  KxDbVolumeComputeMaterials other;
  other.setName(CString(L"Другой"));
  EXPECT_EQ(target.copyFrom(&other), Zcad::eWrongObjectType);
  EXPECT_EQ(kxp::testing::filedBytes(target), kxp::testing::filedBytes(set));
}

// The record written field by field as the format says, with the versions
// of its three parts chosen.
std::vector<std::uint8_t> MatRecord(std::uint32_t setVersion, std::uint32_t materialVersion,
                                    std::uint32_t criterionVersion) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
  KxDbVolumeMaterialSet base;
  base.setName(CString(L"Набор"));
  base.KxDbStyleObject::dwgOutFields(&f);
  f.writeInt32(static_cast<std::int32_t>(setVersion));
  if (setVersion == 0) return f.buffer();
  f.writeInt32(1);
  f.writeUInt32(materialVersion);
  f.writeString(CString(L"Выемка"));
  f.writeHardPointerId(ZcDbHardPointerId());
  f.writeUInt32(3);
  f.writeUInt32(1);
  f.writeUInt32(criterionVersion);
  f.writeString(CString(L"К"));
  f.writeUInt32(2);
  f.writeString(CString(L"EG"));
  f.writeInt32(0);
  f.writeInt32(0);
  f.writeString(CString(L"FG"));
  f.writeInt32(0);
  f.writeInt32(1);
  f.writeDouble(1.2);
  f.writeDouble(0.9);
  f.writeDouble(1.1);
  return f.buffer();
}

TEST(MaterialSetRecord, TheWrittenLayoutAndEveryVersion) {
  // Version 1 as laid out above is what the set writes.
  KxDbVolumeMaterialSet written;
  written.setName(CString(L"Набор"));
  KxRsVolumeMaterial* m = written.materialAppend(CString(L"Выемка"));
  m->setType(KxVl::kCriteriaPaired);
  KxRsVolumeMaterialCriteria* c = m->addCriteria(CString(L"К"));
  c->addData(MatData(L"EG", 0, 0));
  c->addData(MatData(L"FG", 0, 1));
  m->setCoeffCut(1.2);
  m->setCoeffSlope(0.9);
  m->setCoeffAdditionalSlope(1.1);
  EXPECT_EQ(kxp::testing::filedBytes(written), MatRecord(1, 1, 1));

  KxDbVolumeMaterialSet read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, MatRecord(1, 1, 1)), Zcad::eOk);
  ASSERT_EQ(read.materialCount(), 1);
  const KxRsVolumeMaterial* r = read.materialAt(0);
  EXPECT_EQ(r->type(), KxVl::kCriteriaPaired);
  EXPECT_EQ(r->coeffSlope(), 0.9);
  ASSERT_EQ(r->crieriaCount(), 1);
  EXPECT_EQ(r->criteriaAt(0)->dataAt(1).boundary, 1);
  EXPECT_EQ(r->criteriaAt(0)->volumeMaterial(), r);
  EXPECT_EQ(r->volumeMaterialSet(), &read);
  EXPECT_EQ(kxp::testing::filedBytes(read), MatRecord(1, 1, 1));

  // Version 0 holds no materials.
  ASSERT_EQ(kxp::testing::readBytesInto(read, MatRecord(0, 1, 1)), Zcad::eOk);
  EXPECT_EQ(read.materialCount(), 0);
  EXPECT_STREQ(read.name().GetString(), L"Набор");

  // A newer set is refused and keeps its materials (its style-object fields,
  // read before the version, are the record's); material and criterion
  // records are read whatever version they carry.
  KxDbVolumeMaterialSet kept;
  MatFill(kept);
  EXPECT_EQ(kxp::testing::readBytesInto(kept, MatRecord(2, 1, 1)), Zcad::eMakeMeProxy);
  ASSERT_EQ(kept.materialCount(), 2);
  EXPECT_STREQ(kept.materialAt(1)->name().GetString(), L"Покрытие");
  EXPECT_EQ(kept.materialAt(1)->crieriaCount(), 2);
  for (const auto& record : {MatRecord(1, 2, 1), MatRecord(1, 1, 2), MatRecord(1, 7, 0)}) {
    ASSERT_EQ(kxp::testing::readBytesInto(kept, record), Zcad::eOk);
    EXPECT_EQ(kxp::testing::filedBytes(kept), MatRecord(1, 1, 1));
  }
}

// A read that fails after the version keeps what was read: the set's old
// materials are gone and those read so far stay. Damaged records are refused
// without reading past their end.
TEST(MaterialSetRecord, AFailedReadKeepsWhatWasRead) {
  KxDbVolumeMaterialSet source;
  MatFill(source);
  const auto good = kxp::testing::filedBytes(source);
  KxDbVolumeMaterialSet target;
  target.setName(CString(L"Цель"));
  target.materialAppend(CString(L"Старый"));
  const auto before = kxp::testing::filedBytes(target);
  auto cut = good;
  cut.resize(good.size() - 12);  // inside the second material's coefficients
  EXPECT_NE(kxp::testing::readBytesInto(target, cut), Zcad::eOk);
  ASSERT_EQ(target.materialCount(), 2);
  EXPECT_STREQ(target.materialAt(0)->name().GetString(), L"Выемка");
  EXPECT_EQ(target.materialAt(0)->coeffCut(), 1.2);
  EXPECT_EQ(target.materialAt(1)->crieriaCount(), 2);

  const auto [ok, refused] = kxp::testing::mutateRecord(good, 400, 71u, [&](const std::vector<std::uint8_t>& bytes) {
    KxDbVolumeMaterialSet probe;
    kxp::testing::readBytesInto(probe, before);
    return kxp::testing::readBytesInto(probe, bytes);
  });
  EXPECT_GT(refused, static_cast<int>(good.size()) / 2);
  EXPECT_GT(ok, 0);
}

}  // namespace

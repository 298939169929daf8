// Two design sections compared subassembly by subassembly: redefined
// parameters and targets; sections not calculated or of other assemblies.
// And a selected code filed with a design section.
#include "RsSectionFixture.h"

#include "KxCrSelectedCode.h"
#include "KxCrUtilities.h"
#include "KxRsParamValue.h"

#include <mfc/CMap.h>

namespace {

using kxp::testing::filedBytes;

void RscRedefine(KxDbRedSection& section, const ZcDbObjectId& subassembly, double width, int redefined) {
  auto* value = new KxRsParamValue;
  value->setKey(L"Width");
  value->setValueDouble(width);
  value->setRedifined(redefined);
  KxRsAppliedSubassembly* applied = section.appliedAssembly().appliedSubassembly(subassembly);
  ASSERT_NE(applied, nullptr);
  applied->removeParamChanged(L"Width");
  applied->addParamChanged(value, 0);
}

KxRsTarget* RscTargetW(KxDbRedSection& section, const ZcDbObjectId& subassembly) {
  ZcArray<KxRsTarget*> targets;
  section.getTargets(targets, subassembly);
  for (KxRsTarget* t : targets)
    if (t->key() == CString(L"W")) return t;
  return nullptr;
}

class RedSectionCompare : public rsf::Section {};

}  // namespace

TEST_F(RedSectionCompare, SimilarityByRedefinedParametersTargetsAndCalculation) {
  const ZcDbObjectId assembly = Assembly({0.0, 5.0});
  std::unique_ptr<KxDbRedSection> a(Make(assembly)), b(Make(assembly));
  const ZcDbObjectId first = subassemblies[0], second = subassemblies[1];
  const CString secondName = a->appliedAssembly().appliedSubassembly(second)->name();
  CMapStringToString params, targets;
  EXPECT_EQ(KxCrUtilities::areRedSectionsSimilar(a.get(), b.get()), 1);
  params.SetAt(L"stale", L"x");
  KxCrUtilities::compareRedSections(a.get(), b.get(), params, targets);
  EXPECT_TRUE(params.IsEmpty());
  EXPECT_TRUE(targets.IsEmpty());

  // Parameters not redefined at either section do not count.
  RscRedefine(*a, first, 4.0, 0);
  RscRedefine(*b, first, 9.0, 0);
  EXPECT_EQ(KxCrUtilities::areRedSectionsSimilar(a.get(), b.get()), 1);

  // A redefined value at one only, then at both but different, then equal.
  struct Case {
    double atA;
    int redefinedA;
    double atB;
    int redefinedB;
    int similar;
  };
  for (const Case& c : {Case{3.0, 1, 3.0, 0, 0}, Case{3.0, 1, 3.5, 1, 0}, Case{3.0, 1, 3.0, 1, 1}}) {
    RscRedefine(*a, second, c.atA, c.redefinedA);
    RscRedefine(*b, second, c.atB, c.redefinedB);
    EXPECT_EQ(KxCrUtilities::areRedSectionsSimilar(a.get(), b.get()), c.similar) << c.atB;
    KxCrUtilities::compareRedSections(a.get(), b.get(), params, targets);
    CString value(L"none");
    EXPECT_EQ(params.Lookup(secondName, value) != 0, c.similar == 0);
    EXPECT_EQ(params.GetCount(), c.similar == 0 ? 1 : 0);
    if (c.similar == 0) {
      EXPECT_EQ(value, CString());
    }
  }

  // A target set differently at the second section (a code more; its
  // objects do not count): not similar, its key reported under the
  // subassembly's name.
  KxRsTarget* w = RscTargetW(*b, second);
  ASSERT_NE(w, nullptr);
  w->addObjectId(alignmentId);
  EXPECT_EQ(KxCrUtilities::areRedSectionsSimilar(a.get(), b.get()), 1);
  w->addCode(L"Верх");
  EXPECT_EQ(KxCrUtilities::areRedSectionsSimilar(a.get(), b.get()), 0);
  KxCrUtilities::compareRedSections(a.get(), b.get(), params, targets);
  CString key;
  ASSERT_TRUE(targets.Lookup(secondName, key));
  EXPECT_EQ(key, CString(L"W"));
  EXPECT_EQ(targets.GetCount(), 1);
  EXPECT_TRUE(params.IsEmpty());

  // Not calculated: similar (nothing there could differ), whatever the
  // assemblies; nothing listed.
  std::unique_ptr<KxDbRedSection> bare(Make(assembly, ZcGePoint2d(1, 10), ZcGePoint2d(100, 50), false));
  EXPECT_EQ(KxCrUtilities::areRedSectionsSimilar(a.get(), bare.get()), 1);
  EXPECT_EQ(KxCrUtilities::areRedSectionsSimilar(bare.get(), a.get()), 1);
  KxCrUtilities::compareRedSections(a.get(), bare.get(), params, targets);
  EXPECT_TRUE(params.IsEmpty() && targets.IsEmpty());
}

TEST_F(RedSectionCompare, SectionsOfOtherAssembliesAreNeverSimilarAndListNothing) {
  std::unique_ptr<KxDbRedSection> a(Make(Assembly())), b(Make(Assembly()));
  RscRedefine(*a, subassemblies[0], 3.0, 1);
  EXPECT_EQ(KxCrUtilities::areRedSectionsSimilar(a.get(), b.get()), 0);
  CMapStringToString params, targets;
  params.SetAt(L"stale", L"x");
  targets.SetAt(L"stale", L"x");
  KxCrUtilities::compareRedSections(a.get(), b.get(), params, targets);
  EXPECT_TRUE(params.IsEmpty());
  EXPECT_TRUE(targets.IsEmpty());
}

TEST_F(RedSectionCompare, SelectedCodeFiledWithADesignSectionSelectsTheSamePointsBack) {
  rsf::table() = {{-2, 0, L"Кромка", L"L"}, {0, 1, L"Ось", L"L"}, {3, 0, L"Кромка", nullptr}};
  std::unique_ptr<KxDbRedSection> section(Make(Assembly()));
  KxCrSelectedCode code;
  code.code = L"кромка";
  code.firstFlag = 1;
  code.secondFlag = 0;
  code.codeType = KxCrSelectedCode::kPointCode;
  code.reservedValue = 77;

  // The section's record, then one code as an owner files its list.
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(section->dwgOutFields(&out), Zcad::eOk);
  out.writeInt32(1);
  ASSERT_EQ(code.dwgOutFields(&out), Zcad::eOk);

  kxp::MemoryDwgFiler in(ZcDb::kCopyFiler, nullptr);
  in.setBuffer(out.buffer());
  KxDbRedSection back;
  ASSERT_EQ(back.dwgInFields(&in), Zcad::eOk);
  std::int32_t count = 0;
  in.readInt32(&count);
  ASSERT_EQ(count, 1);
  KxCrSelectedCode read;
  read.reservedValue = 5;
  ASSERT_EQ(read.dwgInFields(&in), Zcad::eOk);
  EXPECT_EQ(read.code, code.code);
  EXPECT_EQ(read.firstFlag, 1);
  EXPECT_EQ(read.secondFlag, 0);
  EXPECT_EQ(read.codeType, KxCrSelectedCode::kPointCode);
  EXPECT_EQ(read.reservedValue, 0);
  EXPECT_EQ(filedBytes(back), filedBytes(*section));

  // The code read back picks the same points from the section read back.
  ZcArray<KxRsCorridorPoint*> left, right, leftBack, rightBack;
  section->getSortedPointsByPointCode(code.code, left, right);
  back.getSortedPointsByPointCode(read.code, leftBack, rightBack);
  ASSERT_EQ(left.length(), 1);
  ASSERT_EQ(right.length(), 1);
  ASSERT_EQ(leftBack.length(), 1);
  ASSERT_EQ(rightBack.length(), 1);
  EXPECT_EQ(leftBack[0]->asPoint2d(), ZcGePoint2d(-2, 0));
  EXPECT_EQ(rightBack[0]->asPoint2d(), ZcGePoint2d(3, 0));
}

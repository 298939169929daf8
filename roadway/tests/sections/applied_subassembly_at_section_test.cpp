// An applied subassembly owned by a design section: what the result lacks
// (a parameter value, the grip values, the side) it reads through its
// subassembly; owned by anything else it does not.
#include "RoadwayTestSupport.h"

#include <RoadwayTestKit.h>

#include "KxCrSubassembly.h"
#include "KxDbAssembly.h"
#include "KxDbRedSection.h"
#include "KxDbSubassembly.h"
#include "KxRsAppliedSubassembly.h"

#include <base/KxCrParam.h>
#include <base/KxRsParamValue.h>

#include <gtest/gtest.h>

namespace appliedatsection {

// A lane (type 2) with a "side" parameter, 1 (right) by default.
class SideLane : public KxCrSubassembly {
public:
  KxCr::SubassemblyType type() override { return static_cast<KxCr::SubassemblyType>(2); }
  void GetInputParameters(ZcArray<KxCrParam>& params, int) const override {
    KxCrParam side(CString(L"side"), CString(L"Сторона"));
    side.setValueBoolean(1);
    params.append(side);
  }
  bool calculate(KxCrCalculatedState&) override { return true; }
  CString className() override { return CString(L"SideLane"); }
};

class AppliedAtSection : public crkit::Drawing {
protected:
  void SetUp() override {
    crkit::Drawing::SetUp();
    crkit::RegisterSubassemblyType(new SideLane);
    auto* a = new KxDbAssembly;
    a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(2, 0.5), CString(L"Правая")));
    assembly = Append(a);
  }
  void TearDown() override {
    crkit::UnregisterSubassemblyTypes();
    crkit::Drawing::TearDown();
  }
  // A lane of the assembly's offset 0 at its offset point.
  ZcDbObjectId Lane() {
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(L"SideLane");
    s->setIdAssembly(assembly);
    KxDbSubassembly::BasePointLink link;
    link.assemblyOffsetNumber = 0;
    s->setBasePointLink(link);
    return Append(s);
  }
  ZcDbObjectId assembly;
};

TEST_F(AppliedAtSection, ResultsAtASectionAskTheirSubassembly) {
  // `left` has side 0 and a grip value "G" = 3; `plainLane` keeps the type's side.
  const ZcDbObjectId left = Lane(), plainLane = Lane();
  {
    Opened<KxDbSubassembly> s(left, ZcDb::kForWrite);
    KxRsParamValue value;
    value.setKey(L"side");
    value.setValueBoolean(0);
    s->setInputParamValue(value);
    KxRsParamValue grip;
    grip.setKey(L"G");
    grip.setValueDouble(3.0);
    s->setGripPointsParamValue(grip);
  }
  {
    Opened<KxDbAssembly> a(assembly, ZcDb::kForWrite);
    auto* group = new KxRsAssemblyGroup;
    group->addSubassemblyId(left);
    group->addSubassemblyId(plainLane);
    a->offsetAt(0)->addGroup(group);
  }
  const ZcDbObjectId sectionId = Append(new KxDbRedSection);
  Opened<KxDbRedSection> section(sectionId, ZcDb::kForWrite);
  KxRsAppliedSubassembly atSection;
  atSection.setBaseSubassemblyId(left);
  atSection.setOwnerDbObject(section.object);
  KxRsParamValue value;
  EXPECT_EQ(atSection.getChangedParamByKey(L"side", value, 0), 0);
  ASSERT_EQ(atSection.getChangedParamByKey(L"side", value, 1), 1);
  EXPECT_EQ(value.valueBoolean(), 0);  // the subassembly's own value
  EXPECT_EQ(value.ownerDbObject(), nullptr);
  EXPECT_EQ(atSection.getChangedParamByKey(L"Nothing", value, 1), 0);
  {
    // The value lives in the subassembly's own result: read while it is open.
    Opened<KxDbSubassembly> reading(left);
    const KxRsParamValue* grip = atSection.gripPointParamByKey(L"G");
    ASSERT_NE(grip, nullptr);
    EXPECT_DOUBLE_EQ(grip->valueDouble(), 3.0);
  }
  EXPECT_EQ(atSection.direction(), -1);  // the subassembly's side 0
  {
    // Held open for write elsewhere, the subassembly cannot be read: no side.
    Opened<KxDbSubassembly> writing(left, ZcDb::kForWrite);
    ASSERT_NE(writing.object, nullptr);
    EXPECT_EQ(atSection.direction(), 0);
  }
  KxRsAppliedSubassembly other;
  other.setBaseSubassemblyId(plainLane);
  other.setOwnerDbObject(section.object);
  EXPECT_EQ(other.direction(), 1);  // the type's default
  ASSERT_EQ(other.getChangedParamByKey(L"side", value, 1), 1);
  EXPECT_EQ(value.valueBoolean(), 1);
  // Own values come first; grip values of its own end the search.
  auto* own = new KxRsParamValue;
  own->setKey(L"side");
  own->setValueBoolean(1);
  atSection.addParamChanged(own, 0);
  EXPECT_EQ(atSection.direction(), 1);
  auto* ownGrip = new KxRsParamValue;
  ownGrip->setKey(L"H");
  atSection.addParamGripPoints(ownGrip, 0);
  EXPECT_EQ(atSection.gripPointParamByKey(L"G"), nullptr);
  // Owned by anything but a design section: no look-up through the subassembly.
  Opened<KxDbAssembly> a(assembly, ZcDb::kForWrite);
  other.setOwnerDbObject(a.object);
  EXPECT_EQ(other.getChangedParamByKey(L"side", value, 1), 0);
  other.setOwnerDbObject(nullptr);
  atSection.setOwnerDbObject(nullptr);
}

}  // namespace appliedatsection

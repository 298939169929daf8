// The subassembly type interface: what a type that implements only
// calculate and className gets from the defaults, and the code-list split.
#include "KxCrParam.h"
#include "KxCrSubassembly.h"

#include <ge/Vector3d.h>

#include <gtest/gtest.h>

namespace {

// Overrides just calculate and className, so the other interface calls the tests make on it run
// the defaults of KxCrSubassembly.
class BareType : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState&) override { return true; }
  CString className() override { return CString(L"Bare"); }
  // The protected split, reached for the test.
  void split(const wchar_t* text, ZcArray<CString>& codes) const { getCodesFromString(CString(text), codes); }
};

TEST(SubassemblyType, DefaultsGiveNoParametersTargetsGripsOrDistance) {
  BareType type;
  // The defaults never look at the state or the result record: stand-ins.
  alignas(16) unsigned char storage[256] = {};
  auto& state = *reinterpret_cast<KxCrCalculatedState*>(storage);
  auto& applied = *reinterpret_cast<KxRsAppliedSubassembly*>(storage);
  EXPECT_EQ(type.type(), KxCr::kSubassemblyDefault);
  ZcArray<KxCrParam> params;
  // The array gets an entry before each call that should empty it. Length 0 afterwards then shows
  // that the default cleared it; an array that began empty would pass even if the default did
  // nothing.
  params.append(KxCrParam(CString(L"side"), CString()));
  type.GetInputParameters(params, 0);
  EXPECT_EQ(params.length(), 0);
  params.append(KxCrParam());
  type.GetGripPontsParameters(params);
  EXPECT_EQ(params.length(), 0);
  EXPECT_FALSE(type.hasDistanceToSurface());
  // No distance is plus 1e20.
  EXPECT_EQ(type.distanceToSurface(state), 1e20);
  ZcArray<KxCrSubassembly::GripData> grips;
  EXPECT_FALSE(type.canBeCalculatedWithoutBaseSubassembly(state));
  const KxCr::CalculateMode layout = KxCr::kCalculateModeLayout;
  EXPECT_EQ(static_cast<int>(type.getGripPoints(applied, grips, 1.0, 5, ZcGeVector3d::kZAxis, 0, layout)), 1);
  // This array was empty before the call, so the check shows that the default adds no grips, not
  // that it clears old ones.
  EXPECT_EQ(grips.length(), 0);
  auto& result = *reinterpret_cast<KxRsAppliedSubassembly*>(storage);
  EXPECT_EQ(static_cast<int>(type.moveGripPointAt(result, KxCrSubassembly::GripData{}, ZcGeVector3d::kXAxis, 0,
                                                  KxCr::kCalculateModeStation)),
            1);
  // The Y axis goes in and the X axis must come back, so a default that merely returned its
  // argument would fail here.
  EXPECT_TRUE(
      type.dim_setDimValueFunc(nullptr, nullptr, 2.0, ZcGeVector3d::kYAxis, layout).isEqualTo(ZcGeVector3d::kXAxis));
  ZcArray<ZcDbDimData*> dims;
  EXPECT_EQ(type.dim_gripDimensionFunc(nullptr, nullptr, ZcDbObjectId::kNull, dims, nullptr, 1.0, nullptr, layout),
            nullptr);
  // The target array is emptied and its storage freed.
  ZcArray<KxRsTarget*> targets;
  // One null entry gives the array a length and allocated storage, so both zeros below must come
  // from GetTargets.
  targets.append(nullptr);
  type.GetTargets(targets, state);
  EXPECT_EQ(targets.length(), 0);
  EXPECT_EQ(targets.physicalLength(), 0);
  params.append(KxCrParam());
  type.GetOutputParameters(applied, params);
  EXPECT_EQ(params.length(), 0);
  EXPECT_EQ(dims.length(), 0);
  type.setName(CString(L"Полоса"));
  EXPECT_EQ(type.name(), CString(L"Полоса"));
  EXPECT_NE(type.name(), type.className());
}

TEST(SubassemblyType, CodeListsSplitAtCommasTrimmed) {
  struct Case {
    const wchar_t* text;
    std::vector<std::wstring> codes;
  };
  // The first text has four commas and so five pieces. The empty piece between two commas stays as
  // a code, the one after the last comma is dropped, which leaves four. Blank text gives none, and
  // spaces inside a code survive the trimming.
  const Case cases[] = {
      {L" ETW , Crown ,, Lane ,", {L"ETW", L"Crown", L"", L"Lane"}},
      {L"", {}},
      {L"   ", {}},
      {L"  Кромка проезжей части ", {L"Кромка проезжей части"}},
      {L"a,b", {L"a", L"b"}},
  };
  BareType type;
  for (const Case& c : cases) {
    // The quotes make leading, trailing and all-blank text visible in a failure message.
    SCOPED_TRACE(testing::Message() << "\"" << CString(c.text).GetString() << "\"");
    ZcArray<CString> codes;
    codes.append(CString(L"kept"));  // appended to, never emptied
    type.split(c.text, codes);
    // The extra one is the "kept" entry: the first case expects 4 + 1 = 5. A wrong length ends the
    // test here, before the loop could index past the array.
    ASSERT_EQ(codes.length(), static_cast<int>(c.codes.size()) + 1);
    EXPECT_EQ(codes[0], CString(L"kept"));
    for (std::size_t i = 0; i < c.codes.size(); ++i)
      EXPECT_EQ(codes[static_cast<int>(i) + 1], CString(c.codes[i].c_str()));
  }
}

}  // namespace

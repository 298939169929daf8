// Template fill against feature data, the typed default values and the
// drawing settings' value objects.
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>

#include <mfc/Variant.h>

#include "AppearanceTestSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The "current object" of the test: its values by name, and what the value
// callback was asked.
struct FakeObject {
  std::map<std::wstring, COleVariant> values;
  std::vector<std::pair<std::wstring, bool>> asked;  // name, format given
};
FakeObject* g_object = nullptr;

int TemplateFillGetValue(const CString& name, COleVariant& value, const KxStValue* format) {
  g_object->asked.emplace_back(name.GetString(), format != nullptr);
  const auto it = g_object->values.find(name.GetString());
  if (it == g_object->values.end()) return 0;
  value = it->second;
  return 1;
}

class TemplateFill : public ::testing::Test {
protected:
  void SetUp() override {
    g_object = &object;
    data.setFeatureGetValueFunc(&TemplateFillGetValue);
    data.valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Длина", nullptr), 1, 0, 0);
    data.valueAppend(kxstDefaultValue(KxSt::kValueInteger, L"Номер", nullptr), 1, 0, 0);
    data.valueAppend(kxstDefaultValue(KxSt::kValueString, L"Имя", nullptr), 1, 0, 0);
    data.valueAppend(kxstDefaultValue(KxSt::kValueStation, L"Пикет", nullptr), 1, 0, 0);
    data.valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Пусто", nullptr), 1, 0, 0);
    object.values[L"Длина"] = COleVariant(12.34567);
    object.values[L"Номер"] = COleVariant(42L);
    object.values[L"Имя"] = COleVariant(CString(L"Мост"));
  }
  void TearDown() override { g_object = nullptr; }

  CString Fill(const wchar_t* text) { return kxstContentToDisplay(CString(text), &data); }

  FakeObject object;
  KxStFeatureData data;
};

TEST_F(TemplateFill, FieldsTakeTheFormattingOfTheirAttributes) {
  struct Case {
    const wchar_t* text;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {L"L=<[Длина(P3)]> м", L"L=12.346 м"},
      {L"<[Длина(P1)]> / <[Длина(P3)]>", L"12.3 / 12.346"},          // each field with its own precision
      {L"<[Длина(P0)]>+<[Длина(P0)]>", L"12+12"},                   // the same field twice: both places
      {L"№ <[Номер]>: <[Имя]>", L"№ 42: Мост"},                      // a name alone is a field too
      {L"<[Пусто(P2)]>|", L"|"},                                     // a value that cannot be fetched vanishes
      {L"<[Чужое(P2)]> <[Длина(P1)]>", L"<[Чужое(P2)]> 12.3"},       // undeclared: stays
      {L"<[длина(P1)]>", L"<[длина(P1)]>"},                          // names are case-sensitive
      {L"<[Имя|x]> <[Длина(P1)]>", L"<[Имя|x]> 12.3"},               // malformed: stays
      {L"<[Длина(P1)]> tail <[Длина(P2)", L"12.3 tail <[Длина(P2)"},  // an open field ends the search
      {L"<[A <[Длина(P1)]>", L"<[A <[Длина(P1)]>"},                  // a field inside an open one is not seen
      {L"Ø$ без полей $", L"ØØ без полей Ø"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fill(c.text), CString(c.shown)) << c.text;
}

TEST_F(TemplateFill, WithoutFeatureDataNothingChanges) {
  const CString text(L"$ <[Длина(P3)]> $");
  EXPECT_EQ(kxstContentToDisplay(text, nullptr), text);
  // Without a value callback every declared field vanishes.
  KxStFeatureData unconnected;
  unconnected.valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Длина", nullptr), 1, 0, 0);
  EXPECT_EQ(kxstContentToDisplay(text, &unconnected), CString(L"Ø  Ø"));
}

TEST_F(TemplateFill, StationValues) {
  // A station text made by the object is put in unformatted; the station's
  // format is handed to the callback, other kinds get none.
  object.values[L"Пикет"] = COleVariant(CString(L"ПК 12+34.50"));
  EXPECT_EQ(Fill(L"<[Пикет(P2)]> / <[Длина(P1)]>"), CString(L"ПК 12+34.50 / 12.3"));
  ASSERT_EQ(object.asked.size(), 2u);
  EXPECT_EQ(object.asked[0], (std::pair<std::wstring, bool>{L"Пикет", true}));
  EXPECT_EQ(object.asked[1], (std::pair<std::wstring, bool>{L"Длина", false}));

  object.values.erase(L"Пикет");
  EXPECT_EQ(Fill(L"[<[Пикет(P2)]>]"), CString(L"[]"));
}

TEST_F(TemplateFill, NestedFeatureDataAnswerForTheirKind) {
  static int s_kind = 0;
  auto* nested = new KxStFeatureData();
  nested->setFeatureGetValueFunc([](const CString& name, COleVariant& value, const KxStValue*) {
    if (name != L"Глубина") return 0;
    value = COleVariant(2.5);
    return 1;
  });
  data.multiTypeAppend(nested);
  data.valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Глубина", nullptr), 1, 0, 0);
  data.setFeatureGetMultiTypeFeatureIndexFunc([](int& index) {
    index = s_kind;
    return 1;
  });
  EXPECT_EQ(Fill(L"h=<[Глубина(P2)]>"), CString(L"h=2.50"));
  s_kind = 3;  // out of range: no answer
  EXPECT_EQ(Fill(L"h=<[Глубина(P2)]>"), CString(L"h="));

  // Copies clone the values and the nested data.
  s_kind = 0;
  KxStFeatureData copy(data);
  EXPECT_EQ(copy.valueCount(), data.valueCount());
  EXPECT_NE(copy.valueAt(CString(L"Длина")), data.valueAt(CString(L"Длина")));
  EXPECT_EQ(kxstContentToDisplay(CString(L"<[Глубина(P1)]>"), &copy), CString(L"2.5"));
  copy.clearData();
  EXPECT_EQ(copy.valueCount(), 0);
  EXPECT_EQ(kxstContentToDisplay(CString(L"<[Длина(P1)]>"), &copy), CString(L"<[Длина(P1)]>"));
}

TEST(DefaultValue, OneClassPerType) {
  for (int type = 0; type <= 11; ++type) {
    std::unique_ptr<KxStValue> value(kxstDefaultValue(static_cast<KxSt::ValueType>(type), nullptr, nullptr));
    ASSERT_NE(value, nullptr) << type;
    EXPECT_EQ(value->valueType(), type);
    EXPECT_TRUE(value->name().IsEmpty());
    EXPECT_FALSE(kxstDefaultValueFormatString(static_cast<KxSt::ValueType>(type), nullptr, nullptr).IsEmpty());
  }
  for (int type : {12, 13, 14, 15, 99, -1}) {
    EXPECT_EQ(kxstDefaultValue(static_cast<KxSt::ValueType>(type), L"x", L"<[x(P1)]>"), nullptr) << type;
    EXPECT_TRUE(kxstDefaultValueFormatString(static_cast<KxSt::ValueType>(type), L"x", nullptr).IsEmpty());
  }

  // The format string is applied first, then the explicit name wins.
  std::unique_ptr<KxStValue> named(kxstDefaultValue(KxSt::kValueDouble, L"Явное", L"<[Внутри(P4)]>"));
  EXPECT_EQ(named->name(), CString(L"Явное"));
  EXPECT_EQ(named->valueString(1.0), CString(L"1.0000"));
  std::unique_ptr<KxStValue> inner(kxstDefaultValue(KxSt::kValueDouble, nullptr, L"<[Внутри(P4)]>"));
  EXPECT_EQ(inner->name(), CString(L"Внутри"));
  EXPECT_EQ(kxstDefaultValueFormatString(KxSt::kValueDouble, L"Явное", L"<[Внутри(P4)]>"), named->formatString());
  EXPECT_EQ(kxstDefaultValueFormatString(KxSt::kValueDouble, L"Имя", nullptr).Left(5), CString(L"<[Имя"));
}

TEST(PropertyNameAndDescription, SplitAtTheFirstBar) {
  EXPECT_EQ(kxstStringGetPropertyName(CString(L"Длина|Длина участка|м")), CString(L"Длина"));
  EXPECT_EQ(kxstStringGetPropertyDescription(CString(L"Длина|Длина участка|м")), CString(L"Длина участка|м"));
  EXPECT_EQ(kxstStringGetPropertyName(CString(L"Один")), CString(L"Один"));
  EXPECT_EQ(kxstStringGetPropertyDescription(CString(L"Один")), CString(L"Один"));
  EXPECT_EQ(kxstStringGetPropertyName(CString(L"|д")), CString(L""));
  EXPECT_EQ(kxstStringGetPropertyDescription(CString(L"и|")), CString(L""));
}

class SettingsValues : public sttest::ModuleFixture {};

TEST_F(SettingsValues, SharedObjectsOfTheDrawing) {
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  KxStSettingsDrawing* settings = kxstSettingsDrawing(db);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->database(), db);
  EXPECT_EQ(kxstSettingsDrawing(db), settings);

  for (int type = 0; type <= 12; ++type) {
    KxStValue* value = kxstSettingsValue(static_cast<KxSt::ValueType>(type), db, nullptr);
    ASSERT_NE(value, nullptr) << type;
    EXPECT_EQ(value->valueType(), type);
    EXPECT_EQ(value, settings->settingsValue(static_cast<KxSt::ValueType>(type)));
  }
  EXPECT_EQ(kxstSettingsValue(KxSt::kValueMass, db, nullptr), nullptr);
  EXPECT_EQ(kxstSettingsValue(KxSt::kValueNone, db, nullptr), nullptr);

  KxStValue* renamed = kxstSettingsValue(KxSt::kValueDistance, db, L"Расстояние");
  EXPECT_EQ(renamed->name(), CString(L"Расстояние"));
  KxStValue* again = kxstSettingsValue(KxSt::kValueDistance, db, nullptr);
  EXPECT_EQ(again, renamed);
  EXPECT_EQ(again->name(), CString(L"Расстояние"));
}

// A value of a number kind that the object delivers as text keeps that text:
// formatting the text variant as a number would show a made-up figure
// ("0.00") in place of what the object said.
TEST_F(TemplateFill, NumberValuesDeliveredAsTextKeepTheirText) {
  object.values[L"Длина"] = COleVariant(CString(L"около 12 м"));
  object.values[L"Номер"] = COleVariant(CString(L"N-7"));
  EXPECT_EQ(Fill(L"<[Длина(P2)]> / <[Номер]>"), CString(L"около 12 м / N-7"));
}

}  // namespace

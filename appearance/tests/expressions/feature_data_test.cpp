// Feature data: what an object connects (values, locations, callbacks,
// nested kinds, an expression storage) and how labels and tables query it,
// plus the process-wide coordinate reference.
#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxRsExpression.h>
#include <appearance/KxStExpressionDataSources.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/UcsTable.h>
#include <ed/Ucs.h>
#include <ge/GeTol.h>
#include <mfc/Variant.h>
#include <rx/Abort.h>

#include "AppearanceTestSupport.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Looks the working database up on each call instead of caching it, so the tests that use Db()
// call sttest::OpenDrawing() first.
ZcDbDatabase* Db() { return zcdbHostApplicationServices()->workingDatabase(); }

// The object being labelled, as a module keeps it in module-level state.
struct Current {
  // The names GetValue can answer. A name that is not in the map gives 0, which is how a test
  // makes the outer object not know a value.
  std::map<std::wstring, double> values;
  // Each name GetValue was asked for, in order, misses included. An empty list proves that a value
  // came from elsewhere, or that the lookup stopped before the value function.
  std::vector<std::wstring> asked;
  int reversedFlag = 0;
  // A negative kind makes GetKind return 0, meaning no current row. Any other number is passed on
  // unchecked, even past the last nested kind.
  int kind = -1;
  ZcDbObjectId object;
};
// The callbacks are plain functions with no context argument, so they reach the test's state
// through this pointer. They use it without a null check and may therefore run only between SetUp
// and TearDown.
Current* g_current = nullptr;

// Writes the question down before looking for the answer, so names it cannot answer are counted in
// asked as well.
int GetValue(const CString& name, COleVariant& value, const KxStValue*) {
  g_current->asked.push_back(name.GetString());
  const auto it = g_current->values.find(name.GetString());
  if (it == g_current->values.end()) return 0;
  value = COleVariant(it->second);
  return 1;
}
int GetLocation(unsigned long location, ZcGePoint2d& point, const KxRsLabelEntity*) {
  // Locations 0 to 2 exist, at x = 0, 10 and 20 with y = 1. For any other number the point is left
  // as it was and the result is 0.
  if (location > 2) return 0;
  point = ZcGePoint2d(10.0 * location, 1.0);
  return 1;
}
int GetDirection(ZcGeVector2d& d) {
  d = ZcGeVector2d(0, 1);
  return 1;
}
// Returns the location number as x, so location 3 gives (3, 0). That can be told apart from the
// fixed (0, 1) of GetDirection and shows which callback was used.
int GetDirectionOnLocation(ZcGeVector2d& d, unsigned long location) {
  d = ZcGeVector2d(static_cast<double>(location), 0);
  return 1;
}
int GetReversed(int& reversed) {
  reversed = g_current->reversedFlag;
  return 0;  // the flag counts, not the result
}
// Writes the index even when it returns 0, so a caller has to check the result before using it.
int GetKind(int& index) {
  index = g_current->kind;
  return g_current->kind >= 0 ? 1 : 0;
}
// Reports success even when the object id is null, so the caller has to test the id as well as the
// result.
int GetDataObject(ZcDbObjectId& id) {
  id = g_current->object;
  return 1;
}
int GetStationData(const CString& name, KxSt::ValueType type, COleVariant& value) {
  // Both the name and the value type must match, which shows that getStationData passes the two of
  // them through.
  if (name != L"ПК" || type != KxSt::kValueStation) return 0;
  value = COleVariant(CString(L"ПК 1+20.00"));
  return 1;
}

// Nested kinds answer their own names.
int GetPipeValue(const CString& name, COleVariant& value, const KxStValue*) {
  // Unlike GetValue, the two nested callbacks leave no trace in asked. Their distinct names and
  // values (0.5 and 3.2) show which kind answered.
  if (name != L"Диаметр") return 0;
  value = COleVariant(0.5);
  return 1;
}
int GetWellValue(const CString& name, COleVariant& value, const KxStValue*) {
  if (name != L"Глубина") return 0;
  value = COleVariant(3.2);
  return 1;
}

// Checks the variant type before reading the union member. EXPECT is used because the fatal ASSERT
// macros need a function that returns void.
double AsDouble(const COleVariant& v) {
  EXPECT_EQ(v.vt, VT_R8);
  return v.dblVal;
}

// Keeps process-wide state from leaking between tests: the g_current pointer, both sets of data
// sources, the coordinate reference and the geometry tolerance. What SetUp saves or installs,
// TearDown puts back or clears, with the base fixture set up first and torn down last.
class FeatureData : public sttest::ModuleFixture {
protected:
  void SetUp() override {
    sttest::ModuleFixture::SetUp();
    g_current = &current;
    savedSources_ = kxstExpressionDataSources();
    saved_ = ZcGeContext::gTol;
    // Comparing ZcGe points with == goes through this global tolerance, so it is fixed here to
    // keep the point checks independent of what ran before.
    ZcGeContext::gTol.setEqualPoint(1e-8);
  }
  void TearDown() override {
    g_current = nullptr;
    kxstSetExpressionDataSources(&savedSources_);  // the loaded module's data managers installed them
    // Several tests install sources and leave them in place at their end, so they are dropped
    // here.
    kxstSetFeatureDataSources(nullptr);
    // The matrix is static and shared by all feature data. Clearing the reference kind and name
    // through clearData does not touch it, so it is reset on its own; otherwise a UCS set by one
    // test would shift the points of the next.
    KxStFeatureData::g_matrixUCS.setToIdentity();
    KxStFeatureData::coordinateReferenceClear();
    ZcGeContext::gTol = saved_;
    sttest::ModuleFixture::TearDown();
  }

  // Gives the feature data three values, three locations and the matching callbacks. It starts
  // with removeAll so that the counts and indexes the tests expect hold even if the data was
  // filled before.
  void Connect(KxStFeatureData& data) {
    data.removeAll();
    data.setFeatureGetLocationFunc(&GetLocation);
    data.setFeatureGetValueFunc(&GetValue);
    data.setFeatureGetDirectionFunc(&GetDirection);
    // The three trailing flags are, in order: offered in the editor, is an expression, the
    // expression is boolean. The three values use different combinations, so a mixed-up flag shows
    // in the checks.
    data.valueAppend(kxstDefaultValue(KxSt::kValueDistance, L"Длина", nullptr), 1, 0, 0);
    data.valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Уклон", nullptr), 0, 1, 0);
    data.valueAppend(kxstDefaultValue(KxSt::kValueInteger, L"Есть", nullptr), 1, 1, 1);
    // The arguments are caption, location number and insertion flag. Two locations carry the flag
    // on purpose, to fix which of them is chosen.
    data.locationAppend(L"Начало", 0, 0);
    data.locationAppend(L"Середина", 1, 1);
    data.locationAppend(L"Конец", 2, 1);
  }

  Current current;
  ZcGeTol saved_;
  KxStExpressionDataSources savedSources_;
};

TEST_F(FeatureData, ConnectedValuesAndLocations) {
  KxStFeatureData data;
  // With no location appended there is no insertion location. All bits set marks that, because 0
  // is a valid location number.
  EXPECT_EQ(data.locationIsertion(), 0xFFFFFFFFul);
  EXPECT_EQ(data.isDragged(), 0);
  EXPECT_EQ(data.getDraggedOffset(), ZcGeVector2d(1, 0));
  // An unset rotation is kNoValue and not 0, so it can be told apart from a real angle of zero.
  EXPECT_EQ(data.rotation(), KxSt::kNoValue);
  Connect(data);

  ASSERT_EQ(data.valueCount(), 3);
  EXPECT_EQ(data.valueAt(0)->name(), CString(L"Длина"));
  // Lookup by name and by index must return the same object, not an equal one.
  EXPECT_EQ(data.valueAt(CString(L"Уклон")), data.valueAt(1));
  EXPECT_EQ(data.valueAt(CString(L"уклон")), nullptr);  // case-sensitive
  EXPECT_EQ(data.valueAt(7), nullptr);
  EXPECT_EQ(data.valueUseInEditor(1), 0);
  EXPECT_EQ(data.valueIsExpression(0), 0);
  EXPECT_EQ(data.valueIsExpression(1), 1);
  EXPECT_EQ(data.valueExpressionIsBoolean(1), 0);
  EXPECT_EQ(data.valueExpressionIsBoolean(2), 1);
  EXPECT_EQ(data.valueIsExpression(CString(L"Есть")), 1);
  EXPECT_EQ(data.valueIsExpression(CString(L"Нет")), 0);

  ASSERT_EQ(data.locationCount(), 3);
  EXPECT_EQ(data.locationCaption(2), CString(L"Конец"));
  EXPECT_EQ(data.locationNumber(1), 1ul);
  EXPECT_EQ(data.locationIsertion(), 1ul);  // the first of two flagged

  ZcGePoint2d p;
  EXPECT_EQ(data.getLocation(2, p, nullptr), 1);
  EXPECT_EQ(p, ZcGePoint2d(20, 1));
  EXPECT_EQ(data.getLocation(9, p, nullptr), 0);

  current.values[L"Длина"] = 125.5;
  COleVariant v;
  EXPECT_EQ(data.getValue(L"Длина", v, nullptr), 1);
  EXPECT_EQ(AsDouble(v), 125.5);
  EXPECT_EQ(data.getValue(L"Нет", v, nullptr), 0);
  // A copy clones values and locations and takes the callbacks.
  KxStFeatureData copy;
  // The target gets a station callback before the assignment. The later 0 from copy.getStationData
  // then proves that assignment also overwrites a callback with an empty one.
  copy.setFeatureGetStationDataFunc(&GetStationData);
  copy = data;
  ASSERT_EQ(copy.valueCount(), 3);
  // Different pointers show that the values were cloned, so neither object depends on the lifetime
  // of the other's values.
  EXPECT_NE(copy.valueAt(0), data.valueAt(0));
  EXPECT_EQ(copy.valueAt(0)->name(), CString(L"Длина"));
  EXPECT_EQ(copy.valueExpressionIsBoolean(2), 1);
  EXPECT_EQ(copy.locationIsertion(), 1ul);
  EXPECT_EQ(copy.locationCaption(0), CString(L"Начало"));
  EXPECT_EQ(copy.getValue(L"Длина", v, nullptr), 1);
  EXPECT_EQ(copy.getStationData(L"ПК", KxSt::kValueStation, v), 0);  // the source had none

  EXPECT_EQ(data.getStationData(L"ПК", KxSt::kValueStation, v), 0);  // no callback yet
  data.setFeatureGetStationDataFunc(&GetStationData);
  ASSERT_EQ(data.getStationData(L"ПК", KxSt::kValueStation, v), 1);
  EXPECT_EQ(CString(v.bstrVal), CString(L"ПК 1+20.00"));
}

TEST_F(FeatureData, DirectionsFlagsAndPerDrawState) {
  KxStFeatureData data;
  // Starts from a recognisable vector, so the next checks can show that a call without callbacks
  // leaves the argument unchanged.
  ZcGeVector2d d(7, 7);
  EXPECT_EQ(data.getFeatureDirection(d, 3), 0);
  EXPECT_EQ(d, ZcGeVector2d(7, 7));
  data.setFeatureGetDirectionFunc(&GetDirection);
  EXPECT_EQ(data.getFeatureDirection(d, 3), 1);
  EXPECT_EQ(d, ZcGeVector2d(0, 1));
  data.setFeatureGetDirectionOnLocationFunc(&GetDirectionOnLocation);  // wins when set
  EXPECT_EQ(data.getFeatureDirection(d, 3), 1);
  EXPECT_EQ(d, ZcGeVector2d(3, 0));

  EXPECT_EQ(data.isGraphReversed(), 0);
  data.setFeatureGetIsGraphReversedFunc(&GetReversed);
  current.reversedFlag = 1;
  EXPECT_EQ(data.isGraphReversed(), 1);  // even though the callback returned 0

  data.setDraggedParams(1, ZcGeVector2d(4, -2));
  data.setIsFlipped(1);
  data.setRotation(0.25);
  EXPECT_EQ(data.isDragged(), 1);
  EXPECT_EQ(data.getDraggedOffset(), ZcGeVector2d(4, -2));
  data.resetDraggedParams();
  EXPECT_EQ(data.isDragged(), 0);
  EXPECT_EQ(data.getDraggedOffset(), ZcGeVector2d(4, -2));  // only the flag is reset
  data.clearData();
  EXPECT_EQ(data.isFlipped(), 1);  // per-draw state outlives clearData
  EXPECT_EQ(data.rotation(), 0.25);
  // reversedFlag is still 1, so this 0 shows that clearData dropped the callback.
  EXPECT_EQ(data.isGraphReversed(), 0);
}

TEST_F(FeatureData, RemoveAllKeepsCallbacksClearDataDropsThem) {
  KxStFeatureData data;
  Connect(data);
  current.values[L"Длина"] = 1;
  data.removeAll();
  EXPECT_EQ(data.valueCount(), 0);
  EXPECT_EQ(data.locationCount(), 0);
  COleVariant v;
  EXPECT_EQ(data.getValue(L"Длина", v, nullptr), 1);  // still the earlier value function
  ZcGePoint2d p;
  EXPECT_EQ(data.getLocation(0, p, nullptr), 1);
  data.clearData();
  // The name is still in current.values, so a 0 here can only mean that the callback is gone.
  EXPECT_EQ(data.getValue(L"Длина", v, nullptr), 0);
  EXPECT_EQ(data.getLocation(0, p, nullptr), 0);
}

TEST_F(FeatureData, NestedKindsAnswerWhatTheOuterDoesNotKnow) {
  KxStFeatureData data;
  data.setFeatureGetValueFunc(&GetValue);
  // Nested feature data is created on the heap and not deleted by the test, because the outer
  // object takes ownership on append and deletes it.
  auto* pipe = new KxStFeatureData;
  pipe->setFeatureGetValueFunc(&GetPipeValue);
  auto* well = new KxStFeatureData;
  well->setFeatureGetValueFunc(&GetWellValue);
  data.multiTypeAppend(pipe);
  data.multiTypeAppend(well);
  EXPECT_EQ(data.isMultiType(), 1);
  EXPECT_EQ(data.multiTypeCount(), 2);
  EXPECT_EQ(data.multiTypeCurrentTypeIndex(), -1);  // no index callback

  COleVariant v;
  // Without an index callback the outer object cannot choose a nested kind, so the well is not
  // asked although it knows the name.
  EXPECT_EQ(data.getValue(L"Глубина", v, nullptr), 0);
  data.setFeatureGetMultiTypeFeatureIndexFunc(&GetKind);
  current.kind = 1;
  EXPECT_EQ(data.multiTypeCurrentTypeIndex(), 1);
  // The outer value function is asked first and does not know the name. Index 1 then selects the
  // second appended kind, the well, which answers 3.2.
  ASSERT_EQ(data.getValue(L"Глубина", v, nullptr), 1);
  EXPECT_EQ(AsDouble(v), 3.2);
  EXPECT_EQ(data.getValue(L"Диаметр", v, nullptr), 0);  // the current row is a well
  current.kind = 0;
  EXPECT_EQ(data.getValue(L"Диаметр", v, nullptr), 1);
  current.kind = 5;  // out of range
  // GetKind returns 1 with index 5 while only two kinds are nested, so the range check has to be
  // made by the feature data itself.
  EXPECT_EQ(data.getValue(L"Диаметр", v, nullptr), 0);
  current.values[L"Диаметр"] = 9;  // the outer answer wins
  EXPECT_EQ(data.getValue(L"Диаметр", v, nullptr), 1);
  // The pipe would have given 0.5, so 9.0 identifies the outer map as the source.
  EXPECT_EQ(AsDouble(v), 9.0);

  // Copies own their own nested feature data.
  KxStFeatureData copy(data);
  EXPECT_EQ(copy.multiTypeCount(), 2);
  EXPECT_NE(copy.multiTypeAt(0), data.multiTypeAt(0));
  current.kind = 1;
  // The index callback is copied too: kind 1 leads the copy to its own well.
  EXPECT_EQ(copy.getValue(L"Глубина", v, nullptr), 1);
}

// Property data offered through the data managers' lookups.
int SemanticValue(const ZcDbObjectId& object, const CString& property, COleVariant& value, ZcDbDatabase* db) {
  // The property arrives without its "SD:" prefix: the test asks for "SD:Материал" and this
  // function matches only "Материал".
  if (object != g_current->object || property != L"Материал" || db != Db()) return 0;
  value = COleVariant(CString(L"Бетон"));
  return 1;
}
ZcDbObjectId SetByName(const CString& name, ZcDbDatabase* db) {
  return name == L"Трубы" && db == Db() ? g_current->object : ZcDbObjectId::kNull;
}
int ObjectDataValue(const ZcDbObjectId& object, const ZcDbObjectId& set, const CString& property,
                    COleVariant& value) {
  // The name "OD:Трубы:Год" reaches this point in two parts. "Трубы" has been turned into a set id
  // by SetByName, and "Год" is the property. SetByName returns the current object's id, so both
  // ids are compared with the same value.
  if (object != g_current->object || set != g_current->object || property != L"Год") return 0;
  value = COleVariant(static_cast<long>(1998));
  return 1;
}

TEST_F(FeatureData, SemanticAndObjectDataNames) {
  sttest::OpenDrawing();
  // Layer 0 exists in the drawing and so supplies a valid id. The lookups above only compare the
  // id and do not open the object.
  current.object = Db()->layerZero();
  // The values are asked as templates show them, in the working drawing.
  const KxStFeatureDataSources saved = kxstFeatureDataSources();
  // Starts from the installed sources and replaces three lookups, so the others keep working as
  // they did.
  KxStFeatureDataSources sources = saved;
  sources.semanticValueForCaption = &SemanticValue;
  sources.propertySetIdByName = &SetByName;
  sources.objectDataValueForCaption = &ObjectDataValue;
  kxstSetFeatureDataSources(&sources);

  KxStFeatureData data;
  COleVariant v;
  // Without a value function nothing is tried.
  data.setFeatureGetDataObjectInfoFunc(&GetDataObject);
  // Both the lookup and the data object are available here, so the 0 comes from the missing value
  // function alone.
  EXPECT_EQ(data.getValue(L"SD:Материал", v, nullptr), 0);
  data.setFeatureGetDataObjectInfoFunc(nullptr);
  data.setFeatureGetValueFunc(&GetValue);
  // Without a data-object function: 0, and the value function is not asked.
  EXPECT_EQ(data.getValue(L"SD:Материал", v, nullptr), 0);
  EXPECT_EQ(data.getValue(L"OD:Трубы:Год", v, nullptr), 0);
  EXPECT_TRUE(current.asked.empty());
  EXPECT_EQ(data.isSemanticDataExist(), 0);

  data.setFeatureGetDataObjectInfoFunc(&GetDataObject);
  EXPECT_EQ(data.isSemanticDataExist(), 1);
  EXPECT_EQ(data.isObjectDataExist(), 1);
  ASSERT_EQ(data.getValue(L"SD:Материал", v, nullptr), 1);
  EXPECT_EQ(CString(v.bstrVal), CString(L"Бетон"));
  ASSERT_EQ(data.getValue(L"OD:Трубы:Год", v, nullptr), 1);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 1998);
  EXPECT_EQ(data.getValue(L"OD:Кабели:Год", v, nullptr), 0);  // no such set
  current.object = ZcDbObjectId::kNull;                     // no current object
  // GetDataObject still returns 1, and SemanticValue would accept the null id because it equals
  // current.object. The 0 therefore shows that getValue itself stops at a null object.
  EXPECT_EQ(data.getValue(L"SD:Материал", v, nullptr), 0);
  EXPECT_TRUE(current.asked.empty());
  kxstSetFeatureDataSources(&saved);
}

TEST_F(FeatureData, PropertySetsAndSemanticNumbersNeedTheDataObjectFunction) {
  sttest::OpenDrawing();
  KxStFeatureData data;
  ZcArray<int> numbers;
  numbers.append(77);
  EXPECT_EQ(data.getUsedSemanticNumberArray(numbers), 0);
  // On a 0 result the list keeps its old entry, so a caller must not take the contents as an
  // answer without checking the result.
  EXPECT_EQ(numbers.length(), 1);
  ZcArray<ZcDbObjectId> ids;
  EXPECT_EQ(data.getUsedPropertySetArray(ids), 0);

  data.setFeatureGetDataObjectInfoFunc(&GetDataObject);
  KxStFeatureDataSources sources;
  sources.semanticPropertyNumbers = [](ZcDbDatabase*, ZcArray<int>& out) {
    out.append(3);
    out.append(5);
  };
  kxstSetFeatureDataSources(&sources);
  EXPECT_EQ(data.getUsedSemanticNumberArray(numbers), 1);
  // The lookup only appends, yet the old 77 is gone: the list is emptied before the lookup fills
  // it with 3 and 5. Without that the length would be 3.
  ASSERT_EQ(numbers.length(), 2);
  EXPECT_EQ(numbers[1], 5);
  // Without an object-data root: 1 and the list untouched.
  ids.append(Db()->layerZero());
  EXPECT_EQ(data.getUsedPropertySetArray(ids), 1);
  EXPECT_EQ(ids.length(), 1);
}

// --- expressions ---

KxDbExpressionStorage* StorageWith(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> formulas,
                                   std::vector<CString>* names = nullptr) {
  // The new storage is handed to the caller. The tests pass it on to setExpressionStorage or to
  // the database and do not delete it themselves.
  auto* storage = new KxDbExpressionStorage;
  for (const auto& [name, text] : formulas) {
    KxRsExpression* e = storage->append(name);
    EXPECT_NE(e, nullptr) << name;
    // A failed append is reported and skipped, which leaves names shorter than the list of
    // formulas. That is why the tests check names.size() before they index it.
    if (e == nullptr) continue;
    e->setExpression(text);
    if (names != nullptr) names->push_back(e->name());
  }
  return storage;
}

TEST_F(FeatureData, AttachedExpressionsAnswerBeforeTheValueFunction) {
  sttest::OpenDrawing();
  std::vector<CString> names;
  KxStFeatureData data;
  data.setFeatureGetValueFunc(&GetValue);
  data.setExpressionStorage(StorageWith({{L"A", L"2.5"}, {L"B", L"1 +"}}, &names), 0);
  ASSERT_EQ(names.size(), 2u);
  // Both expression names are also known to the value function, with other numbers, so the result
  // shows who answered: 2.5 or 99 for the first, 42 for the second, whose formula "1 +" lacks an
  // operand.
  current.values[names[0].GetString()] = 99;
  current.values[names[1].GetString()] = 42;

  COleVariant v;
  ASSERT_EQ(data.getValue(names[0], v, nullptr), 1);
  EXPECT_EQ(AsDouble(v), 2.5);
  EXPECT_TRUE(current.asked.empty());  // the value function was not asked
  ASSERT_EQ(data.getValue(names[1], v, nullptr), 1);  // does not evaluate: asked instead
  EXPECT_EQ(AsDouble(v), 42.0);
  EXPECT_EQ(current.asked.size(), 1u);

  // The storage's variables read the object's values.
  EXPECT_EQ(data.expressionStorage()->expressionGetValueFunc(), &GetValue);

  // No value function: nothing, even for the expression's name.
  KxStFeatureData bare;
  bare.setExpressionStorage(StorageWith({{L"A", L"2.5"}}), 0);
  EXPECT_EQ(bare.getValue(names[0], v, nullptr), 0);
}

TEST_F(FeatureData, LoadExpressionValuesSkipsTakenNamesAndBooleans) {
  sttest::OpenDrawing();
  std::vector<CString> names;
  KxStFeatureData data;
  KxDbExpressionStorage* storage = StorageWith({{L"Площадь", L"2*3"}, {L"Условие", L"1 > 0"}, {L"Объём", L"8"}}, &names);
  ASSERT_EQ(names.size(), 3u);
  data.valueAppend(kxstDefaultValue(KxSt::kValueDouble, names[2], nullptr), 1, 0, 0);  // name already taken
  // Without semantic data in the drawing, attaching stops before loading.
  data.setExpressionStorage(storage, 1);
  // Only the value appended by hand is there, although the second argument asked for loading.
  EXPECT_EQ(data.valueCount(), 1);
  data.loadExpressionValues();
  // One of the three expressions is added: "1 > 0" is boolean and the third name is already taken.
  // With the value appended by hand that makes two.
  ASSERT_EQ(data.valueCount(), 2);
  EXPECT_EQ(data.valueAt(1)->name(), names[0]);
  EXPECT_EQ(data.valueIsExpression(1), 1);
  EXPECT_EQ(data.valueUseInEditor(1), 1);
  EXPECT_EQ(data.valueIsExpression(0), 0);
  EXPECT_EQ(data.valueAt(names[1]), nullptr);
  data.loadExpressionValues();  // again: nothing new
  EXPECT_EQ(data.valueCount(), 2);
}

TEST_F(FeatureData, CopiesOwnTheirOwnStorage) {
  sttest::OpenDrawing();
  std::vector<CString> names;
  // Created on the heap so that the source can be deleted before the copy is used.
  auto* data = new KxStFeatureData;
  data->setFeatureGetValueFunc(&GetValue);
  data->setExpressionStorage(StorageWith({{L"A", L"2.5"}}, &names), 0);
  KxStFeatureData copy;
  copy = *data;
  ASSERT_NE(copy.expressionStorage(), nullptr);
  EXPECT_NE(copy.expressionStorage(), data->expressionStorage());
  delete data;
  COleVariant v;
  // Evaluated after the source is gone, so the result would not hold if the copy still pointed
  // into the source's storage.
  ASSERT_EQ(copy.getValue(names[0], v, nullptr), 1);
  EXPECT_EQ(AsDouble(v), 2.5);
}

TEST_F(FeatureData, AttachingByIdCopiesTheStoredStorage) {
  sttest::OpenDrawing();
  std::vector<CString> names;
  KxDbExpressionStorage* stored = StorageWith({{L"A", L"1.5*2"}}, &names);
  ZcDbObjectId id;
  ASSERT_EQ(Db()->addZcDbObject(id, stored), Zcad::eOk);
  // An object stays open after it is added to the database. It is closed here so that attaching by
  // id can open it.
  stored->close();

  KxStFeatureData data;
  data.setFeatureGetValueFunc(&GetValue);
  data.expressionStorageAttach(ZcDbObjectId::kNull);
  EXPECT_EQ(data.expressionStorage(), nullptr);
  data.expressionStorageAttach(id);
  ASSERT_NE(data.expressionStorage(), nullptr);
  EXPECT_TRUE(data.expressionStorage()->objectId().isNull());  // a copy outside the drawing
  COleVariant v;
  ASSERT_EQ(data.getValue(names[0], v, nullptr), 1);
  EXPECT_EQ(AsDouble(v), 3.0);

  // An id that does not open as a storage (a damaged drawing names another
  // kind of object) detaches the storage and leaves the host running.
  auto saved = kxp::SetAbortHook([](const CString& m) { throw kxp::AbortCalled(m); });
  // The layer id is valid but opens as another class. If attaching aborted, the hook would turn
  // that into an exception and the check would fail here instead of ending the test process.
  EXPECT_NO_THROW(data.expressionStorageAttach(Db()->layerZero()));
  kxp::SetAbortHook(saved);
  // The storage attached earlier is gone too, so after a failed attach no old formulas go on
  // answering.
  EXPECT_EQ(data.expressionStorage(), nullptr);
}

ZcDbObjectId g_root;
ZcDbObjectId Root(ZcDbDatabase*) { return g_root; }
void NumericNames(const ZcDbObjectId& set, CStringArray& names) {
  // Only the semantic root gets the "SD:" name; any other set gets the "OD:" name. The names found
  // in the storage thus show which set was asked.
  names.Add(set == g_root ? CString(L"SD:Глубина") : CString(L"OD:Трубы:Диаметр"));
}

TEST_F(FeatureData, WithSemanticDataTheStorageLearnsPropertyNamesAndLoads) {
  sttest::OpenDrawing();
  g_root = Db()->layerZero();
  KxStFeatureDataSources sources;
  // Root and registry return the same id, and no object-data root is given, so only the semantic
  // branch runs.
  sources.semanticDataRoot = &Root;
  sources.semanticDataRegistry = &Root;
  sources.numericPropertyNames = &NumericNames;
  kxstSetFeatureDataSources(&sources);

  std::vector<CString> names;
  KxStFeatureData data;
  data.setFeatureGetValueFunc(&GetValue);
  data.setFeatureGetDataObjectInfoFunc(&GetDataObject);
  data.setExpressionStorage(StorageWith({{L"A", L"2"}}, &names), 1);
  KxDbExpressionStorage* storage = data.expressionStorage();
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(storage->semanticDataPropertyIsExist(L"SD:Глубина"), 1);
  EXPECT_EQ(storage->expressionGetDataObjectInfoFunc(), &GetDataObject);
  EXPECT_EQ(storage->arrayObjectDataPropertySetId().length(), 0);  // no object-data root
  // Here attaching with 1 loads the values by itself, with no call to loadExpressionValues,
  // because the drawing now has semantic data.
  ASSERT_EQ(data.valueCount(), 1);
  EXPECT_EQ(data.valueAt(0)->name(), names[0]);
  g_root = ZcDbObjectId::kNull;
}

// --- coordinate reference ---

TEST_F(FeatureData, CoordinateReferenceWorldUcsAndNamedUcs) {
  sttest::OpenDrawing();
  const ZcGePoint2d p(110, 205);

  KxStFeatureData::coordinateReferenceInit(KxSt::kCoordinateReferenceWorld, L"");
  EXPECT_EQ(KxStFeatureData::coordinateTranslate(p), p);

  // Current UCS: origin (100, 200), turned by 90 degrees.
  ZcGeMatrix3d ucs;
  ucs.setCoordSystem(ZcGePoint3d(100, 200, 0), ZcGeVector3d(0, 1, 0), ZcGeVector3d(-1, 0, 0), ZcGeVector3d(0, 0, 1));
  ASSERT_EQ(zcedSetCurrentUCS(ucs), Zcad::eOk);
  KxStFeatureData::coordinateReferenceInit(KxSt::kCoordinateReferenceUCS, L"");
  // From the origin, p lies at (10, 5). The UCS x axis is world +Y, giving 5, and its y axis is
  // world -X, giving -10.
  ZcGePoint2d q = KxStFeatureData::coordinateTranslate(p);
  EXPECT_NEAR(q.x, 5, 1e-9);  // along the UCS x (world +Y)
  EXPECT_NEAR(q.y, -10, 1e-9);

  // A named UCS shifted along X.
  ZcDbUCSTable* table = nullptr;
  ASSERT_EQ(Db()->getUCSTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* record = new ZcDbUCSTableRecord;
  record->setName(L"STROYSETKA");
  record->setOrigin(ZcGePoint3d(1000, 0, 0));
  record->setXAxis(ZcGeVector3d(1, 0, 0));
  record->setYAxis(ZcGeVector3d(0, 1, 0));
  // The table owns the record once it is added. Both are then closed, so that the lookup by name
  // can open them.
  ASSERT_EQ(table->add(record), Zcad::eOk);
  record->close();
  table->close();
  KxStFeatureData::coordinateReferenceInit(KxSt::kCoordinateReferenceNamedUCS, L"STROYSETKA");
  EXPECT_EQ(KxStFeatureData::coordinateReference(), KxSt::kCoordinateReferenceNamedUCS);
  EXPECT_EQ(KxStFeatureData::coordinateUCSName(), CString(L"STROYSETKA"));
  // Only the origin differs from the world system: 1012 - 1000 = 12, and y stays 7.
  q = KxStFeatureData::coordinateTranslate(ZcGePoint2d(1012, 7));
  EXPECT_NEAR(q.x, 12, 1e-9);
  EXPECT_NEAR(q.y, 7, 1e-9);

  // clearData on any feature data resets kind and name, not the matrix.
  KxStFeatureData any;
  any.clearData();
  EXPECT_EQ(KxStFeatureData::coordinateReference(), KxSt::kCoordinateReferenceWorld);
  EXPECT_TRUE(KxStFeatureData::coordinateUCSName().IsEmpty());
  // The kind already reads as world, yet the point is still shifted by 1000. Translation uses the
  // stored matrix alone, so a real return to world coordinates needs coordinateReferenceInit.
  q = KxStFeatureData::coordinateTranslate(ZcGePoint2d(1012, 7));
  EXPECT_NEAR(q.x, 12, 1e-9);

  // An unknown name keeps the identity.
  KxStFeatureData::coordinateReferenceInit(KxSt::kCoordinateReferenceNamedUCS, L"НЕТ");
  // The shift of the earlier named UCS must be gone as well: with it, x would come out as 110 -
  // 1000 = -890.
  EXPECT_EQ(KxStFeatureData::coordinateTranslate(p), p);
}

// Names index 0 even when nothing is nested, which makes getValue look for an entry that the list
// does not have.
int FirstKind(int& index) {
  index = 0;
  return 1;
}

// What a module appends without checking: the null that kxstDefaultValue
// gives for a kind it does not know, a nested feature data that is missing,
// or the feature data itself. Kept, such an entry would be read through by
// every lookup by name, by a copy and by getValue (a crash), and a feature
// data nested in itself would be asked for values without end and deleted
// twice. None of them is appended.
TEST_F(FeatureData, MissingDefinitionsAndNestedDataAreNotAppended) {
  KxStFeatureData data;
  Connect(data);
  const auto unknownKind = static_cast<KxSt::ValueType>(999);
  // Makes sure that the factory really gives null for this kind; otherwise the append below would
  // not test a missing value.
  ASSERT_EQ(kxstDefaultValue(unknownKind, L"?", nullptr), nullptr);
  data.valueAppend(kxstDefaultValue(unknownKind, L"?", nullptr), 1, 0, 0);
  data.multiTypeAppend(nullptr);
  data.multiTypeAppend(&data);
  data.setFeatureGetMultiTypeFeatureIndexFunc(&FirstKind);
  EXPECT_EQ(data.valueCount(), 3);
  EXPECT_EQ(data.multiTypeCount(), 0);
  EXPECT_EQ(data.valueAt(CString(L"Нет такого")), nullptr);
  EXPECT_EQ(data.valueIsExpression(CString(L"Нет такого")), 0);
  COleVariant value;
  // GetValue does not know the name and FirstKind points to index 0 of an empty list, so the
  // lookup has to end with 0.
  EXPECT_EQ(data.getValue(CString(L"Нет такого"), value, nullptr), 0);
  const KxStFeatureData copy(data);
  EXPECT_EQ(copy.valueCount(), 3);
}

}  // namespace

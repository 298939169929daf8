// Typed user properties: kinds and defaults, domains, ranges, display text
// and its parsing, copies and inline filing.
#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxRsDataProperty.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>

#include <db/MemoryDwgFiler.h>

#include "AppearanceTestSupport.h"

#include <memory>

namespace {

// Exercises the typed user properties mostly on their own, outside a set and without a drawing.
// The one-line helpers wrap plain values in variants of an exact type, because the properties
// react to the variant type as well as to the value. Make creates a property through the set's
// factory, while FiledProperty and ReadProperty turn one into bytes and back through an in-memory
// filer. The cases go from starting values, defaults, domains, ranges and display text to copies
// and filing, ending with cut and damaged records.
CString Text(const COleVariant& v) { return v.vt == VT_BSTR ? CString(v.bstrVal) : CString(); }
COleVariant I2(short v) { return COleVariant(v, VT_I2); }
// VT_BOOL spells true as -1, not 1, so the tests can tell a real boolean variant from a VT_I2
// holding 1.
COleVariant Bool(bool v) { return COleVariant(static_cast<short>(v ? -1 : 0), VT_BOOL); }
COleVariant I4(int v) { return COleVariant(v, VT_I4); }
COleVariant R8(double v) { return COleVariant(v); }
COleVariant Str(const wchar_t* v) { return COleVariant(CString(v)); }

std::unique_ptr<KxRsDataProperty> Make(KxSt::DataPropertyType kind) {
  return std::unique_ptr<KxRsDataProperty>(KxDbDataPropertySet::createProperty(kind, CString(), nullptr));
}

// The filing of a property, protected for its set, reached as the set does.
struct KxTestPropertyFiling : KxRsDataProperty {
  // C++ lets a derived struct name the protected filing methods only through its own type. The
  // resulting member pointer still applies to a plain KxRsDataProperty, so p need not be a
  // KxTestPropertyFiling, and none is created.
  static Zcad::ErrorStatus out(const KxRsDataProperty& p, ZcDbDwgFiler* filer) {
    return (p.*(&KxTestPropertyFiling::dwgOutFields))(filer);
  }
  static Zcad::ErrorStatus in(KxRsDataProperty& p, ZcDbDwgFiler* filer) {
    return (p.*(&KxTestPropertyFiling::dwgInFields))(filer);
  }
};

// Bytes of a property filed the way its set files it: kind, then fields.
std::vector<std::uint8_t> FiledProperty(const KxRsDataProperty& p) {
  kxp::MemoryDwgFiler out;
  out.writeUInt8(static_cast<std::uint8_t>(p.propertyType()));
  EXPECT_EQ(KxTestPropertyFiling::out(p, &out), Zcad::eOk);
  return out.buffer();
}

// Recreates a property from filed bytes. The old p is kept if even the kind byte is missing; after
// that it is replaced before the fields are read, so a failure further on leaves a new, partly
// filled property in p, or null when the kind is unknown.
Zcad::ErrorStatus ReadProperty(const std::vector<std::uint8_t>& bytes, std::unique_ptr<KxRsDataProperty>& p) {
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  std::uint8_t kind = 0;
  if (in.readUInt8(&kind) != Zcad::eOk) return in.filerStatus();
  p.reset(KxDbDataPropertySet::createProperty(static_cast<KxSt::DataPropertyType>(kind), CString(), nullptr));
  if (p == nullptr) return Zcad::eDwgObjectImproperlyRead;
  return KxTestPropertyFiling::in(*p, &in);
}

}  // namespace

TEST(DataPropertyKinds, KindsTheirTextsAndStartingValues) {
  struct Case {
    KxSt::DataPropertyType kind;
    const wchar_t* text;
    KxSt::ValueType valueType;
    // The type of the variant offered as the default, which need not match valueType: a boolean
    // has string as its value type but offers VT_I2.
    VARTYPE offered;
  };
  const Case cases[] = {
      {KxSt::kDataPropertyBoolean, L"Логический", KxSt::kValueString, VT_I2},
      {KxSt::kDataPropertyInteger, L"Целый", KxSt::kValueInteger, VT_I4},
      {KxSt::kDataPropertyString, L"Текстовый", KxSt::kValueString, VT_BSTR},
      {KxSt::kDataPropertyDouble, L"Вещественный", KxSt::kValueDouble, VT_R8},
      {KxSt::kDataPropertyHyperlink, L"Гиперссылка", KxSt::kValueString, VT_BSTR},
  };
  for (const Case& c : cases) {
    auto p = Make(c.kind);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->propertyType(), c.kind);
    EXPECT_EQ(p->propertyTypeString(), CString(c.text));
    EXPECT_EQ(p->valueType(), c.valueType);
    EXPECT_EQ(p->defaultValueVariant().vt, c.offered);
    EXPECT_EQ(p->number(), -1);
    EXPECT_EQ(p->visibility(), 1);
    EXPECT_EQ(p->semanticNumber(), -1);
    EXPECT_EQ(p->domenType(), KxSt::kDomenFree);
    EXPECT_EQ(p->valueFormat(), kxstDefaultValueFormatString(c.valueType, nullptr, nullptr));
    // Registry form: braces, upper-case hex groups 8-4-4-4-12.
    const CString guid = p->propertyGUIDString();
    ASSERT_EQ(guid.GetLength(), 38);
    EXPECT_EQ(guid[0], L'{');
    EXPECT_EQ(guid[37], L'}');
    // MakeUpper changes its string in place, so it runs on a copy; the GUID equals that copy only
    // if it has no lower-case letter.
    CString upper = guid;
    EXPECT_EQ(guid, upper.MakeUpper());
  }
  EXPECT_EQ(Make(static_cast<KxSt::DataPropertyType>(5)), nullptr);
  // Each property has its own GUID.
  EXPECT_NE(Make(KxSt::kDataPropertyInteger)->propertyGUIDString(), Make(KxSt::kDataPropertyInteger)->propertyGUIDString());
}

TEST(DataPropertyBoolean, CaptionsShowAndParseWithCase) {
  KxRsDataPropertyBoolean p;
  EXPECT_EQ(p.valueToDisplayString(I2(1)), CString(L"Да"));
  EXPECT_EQ(p.valueToDisplayString(Bool(true)), CString(L"Да"));
  EXPECT_EQ(p.valueToDisplayString(I2(0)), CString(L"Нет"));
  // A VT_I2 of 2 shows the no caption: being non-zero is not enough here, unlike in captionValue
  // below, where 7 gives the yes caption.
  EXPECT_EQ(p.valueToDisplayString(I2(2)), CString(L"Нет"));
  EXPECT_EQ(p.valueToDisplayString(Bool(false)), CString(L"Нет"));
  EXPECT_EQ(p.valueToDisplayString(R8(1.0)), CString(L"."));
  const COleVariant yes = p.displayStringToValue(CString(L"Да"));
  EXPECT_EQ(yes.vt, VT_I2);
  EXPECT_EQ(yes.iVal, 1);
  const COleVariant no = p.displayStringToValue(CString(L"Нет"));
  EXPECT_EQ(no.vt, VT_I2);
  EXPECT_EQ(no.iVal, 0);
  EXPECT_EQ(p.displayStringToValue(CString(L"да")).vt, VT_ERROR);
  // Offers VT_I2, takes VT_BOOL only.
  p.setDefaultValueVariant(I2(1));
  // The VT_I2 was ignored and the default is still the starting 0. The VT_BOOL that follows is
  // taken, and its -1 is stored as 1.
  EXPECT_EQ(p.defaultValue(), 0);
  p.setDefaultValueVariant(Bool(true));
  EXPECT_EQ(p.defaultValue(), 1);
  EXPECT_EQ(p.defaultValueVariant().iVal, 1);
  EXPECT_EQ(p.domenCount(), 2);
  EXPECT_EQ(p.captionValue(7), CString(L"Да"));
}

TEST(DataPropertyInteger, OfferedDefaultSnapsToTheDomain) {
  struct Case {
    int domenType;
    std::vector<int> domain;
    int offered;
  };
  // With a domain type of 1 the default of 5 is offered only if the list holds it: {3, 5} gives 5,
  // {1, 2, 3} falls back to its first value, 1. An empty list has nothing to fall back to, and
  // type 0 ignores the list, so both offer 5.
  const Case cases[] = {{1, {1, 2, 3}, 1}, {1, {3, 5}, 5}, {0, {1, 2, 3}, 5}, {1, {}, 5}};
  for (const Case& c : cases) {
    KxRsDataPropertyInteger p;
    p.setDefaultValue(5);
    p.setDomenType(static_cast<KxSt::DataPropertyDomenType>(c.domenType));
    for (int v : c.domain) EXPECT_EQ(p.domenAppend(v, CString()), 1);
    const COleVariant v = p.defaultValueVariant();
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, c.offered);
  }
}

TEST(DataPropertyInteger, RangeCaptionsAndParsing) {
  KxRsDataPropertyInteger p;
  // The range is off in a new property, so 1000 passes. Once it is on, both bounds belong to it: 0
  // and 10 pass while -1 and 11 do not.
  EXPECT_TRUE(p.checkValueByRange(I4(1000)));
  p.setUseRange(1);
  p.setRangeMinimum(0);
  p.setRangeMaximum(10);
  EXPECT_TRUE(p.checkValueByRange(I4(0)));
  EXPECT_TRUE(p.checkValueByRange(I4(10)));
  EXPECT_FALSE(p.checkValueByRange(I4(11)));
  EXPECT_FALSE(p.checkValueByRange(I4(-1)));

  ASSERT_EQ(p.domenAppend(7, CString(L"T")), 1);
  // The value alone decides what is a repeat: 7 is refused although its caption is new, and the
  // caption T stays, as the next check shows.
  EXPECT_EQ(p.domenAppend(7, CString(L"again")), 0);
  EXPECT_EQ(p.valueToDisplayString(I4(7)), CString(L"7 - T"));
  EXPECT_EQ(p.valueToDisplayString(I4(8)), CString(L"8"));
  EXPECT_EQ(p.valueToDisplayString(R8(7)), CString(L"."));
  const COleVariant back = p.displayStringToValue(p.valueToDisplayString(I4(7)));
  EXPECT_EQ(back.vt, VT_I4);
  EXPECT_EQ(back.lVal, 7);
  EXPECT_EQ(p.displayStringToValue(CString(L"T")).vt, VT_ERROR);
  // Parsing checks neither domain nor range: 12 is not in the list and lies above the maximum of
  // 10, yet it is returned. Text such as 1.5 is refused rather than cut to 1.
  EXPECT_EQ(p.displayStringToValue(CString(L"12")).lVal, 12);
  EXPECT_EQ(p.displayStringToValue(CString(L"1.5")).vt, VT_ERROR);
}

TEST(DataPropertyDomains, EditsRefuseRepeatsAndSortMovesCaptions) {
  KxRsDataPropertyInteger n;
  n.domenAppend(3, CString(L"three"));
  n.domenAppend(1, CString(L"one"));
  n.domenAppend(2, CString(L"two"));
  EXPECT_EQ(n.domenSetValueAt(0, 3), 0);  // its own value counts too
  EXPECT_EQ(n.domenSetValueAt(0, 1), 0);
  EXPECT_EQ(n.domenSetCaptionAt(0, CString(L"THREE")), 1);
  // Sorting turns 3, 1, 2 into 1, 2, 3 and has to move each caption with its value; THREE, set at
  // index 0, ends at index 2.
  n.domenSort();
  EXPECT_EQ(n.domenValueAt(0), 1);
  EXPECT_EQ(n.domenCaptionAt(0), CString(L"one"));
  EXPECT_EQ(n.domenCaptionAt(2), CString(L"THREE"));
  n.domenRemoveAt(7);
  EXPECT_EQ(n.domenCount(), 3);
  n.domenRemoveAt(1);
  EXPECT_EQ(n.domenCount(), 2);
  EXPECT_EQ(n.domenCaption(3), CString(L"THREE"));

  KxRsDataPropertyString s;
  EXPECT_EQ(s.domenAppend(CString()), 0);
  EXPECT_EQ(s.domenAppend(CString(L"b")), 1);
  EXPECT_EQ(s.domenAppend(CString(L"B")), 1);  // texts compare with case
  EXPECT_EQ(s.domenAppend(CString(L"a")), 1);
  EXPECT_EQ(s.domenSetAt(0, CString()), 0);
  s.domenSort();  // ordinal: "B" < "a" < "b"
  EXPECT_EQ(s.domenAt(0), CString(L"B"));
  EXPECT_EQ(s.domenAt(1), CString(L"a"));
  s.domenSwap(0, 9);
  EXPECT_EQ(s.domenAt(0), CString(L"B"));
  s.setDomenType(KxSt::kDomenList);
  s.setDefaultValue(CString(L"A"));
  EXPECT_EQ(Text(s.defaultValueVariant()), CString(L"B"));  // "A" is not "a"
  s.setDefaultValue(CString(L"b"));
  EXPECT_EQ(Text(s.defaultValueVariant()), CString(L"b"));

  KxRsDataPropertyHyperlink h;
  // Values and captions run in opposite orders, so the result of the sort shows which of the two
  // is the key.
  h.domenAppend(CString(L"http://z"), CString(L"alpha"));
  h.domenAppend(CString(L"http://a"), CString(L"zeta"));
  h.domenSort();  // by caption, values move along
  EXPECT_EQ(h.domenValueAt(0), CString(L"http://z"));
  EXPECT_EQ(h.domenCaption(CString(L"http://a")), CString(L"zeta"));
  h.setDomenType(KxSt::kDomenList);
  h.setDefaultValue(CString(L"x"));
  EXPECT_EQ(Text(h.defaultValueVariant()), CString(L"x"));  // the domain is not consulted
}

// The value/caption lists of the integer, real and hyperlink kinds: removing
// at an index outside the list changes nothing (other indexes are the
// caller's to keep inside); the caption edit always replaces and the lists
// stay parallel.
template <class Property, class Value>
void CheckDomainIndexes(Value a, Value b) {
  Property p;
  ASSERT_EQ(p.domenAppend(a, CString(L"first")), 1);
  for (const int index : {-1, 1, 1000}) p.domenRemoveAt(index);
  EXPECT_EQ(p.domenCount(), 1);
  // Starts as b, so the comparison with a passes only if domenAt really writes its output.
  Value value = b;
  CString caption;
  p.domenAt(0, value, caption);
  EXPECT_EQ(value, a);
  EXPECT_EQ(caption, CString(L"first"));
  EXPECT_EQ(p.domenSetCaptionAt(0, CString(L"first")), 1);  // same caption: still replaced
  EXPECT_EQ(p.domenSetValueAt(0, a), 0);                   // its own value counts as taken
  EXPECT_EQ(p.domenSetAt(0, b, CString(L"second")), 1);
  EXPECT_EQ(p.domenCaption(b), CString(L"second"));
  EXPECT_TRUE(p.domenCaption(a).IsEmpty());
  EXPECT_EQ(p.domenValueAt(0), b);
  EXPECT_EQ(p.domenCaptionAt(0), CString(L"second"));
}

TEST(DataPropertyDomains, RemovingOutsideTheListsChangesNothingAndCaptionEditsReplace) {
  CheckDomainIndexes<KxRsDataPropertyInteger>(4, 9);
  CheckDomainIndexes<KxRsDataPropertyDouble>(0.25, 2.5);
  CheckDomainIndexes<KxRsDataPropertyHyperlink>(CString(L"http://a|A"), CString(L"http://b|B"));
}

TEST(DataPropertyHyperlink, ShowsThePartBeforeTheSeparator) {
  KxRsDataPropertyHyperlink p;
  EXPECT_EQ(p.valueToDisplayString(Str(L"Site|http://x")), CString(L"Site"));
  // With nothing before the first separator the rest is shown, and a later separator stays part of
  // it.
  EXPECT_EQ(p.valueToDisplayString(Str(L"|http://x|y")), CString(L"http://x|y"));
  EXPECT_EQ(p.valueToDisplayString(Str(L"http://x")), CString(L"http://x"));
  EXPECT_EQ(p.valueToDisplayString(I4(1)), CString(L"."));
  EXPECT_EQ(p.displayStringToValue(CString(L"Site")).vt, VT_ERROR);
  KxRsDataPropertyString s;
  EXPECT_EQ(Text(s.displayStringToValue(CString(L"any"))), CString(L"any"));
  EXPECT_EQ(s.valueToDisplayString(I4(1)), CString(L"."));
}

TEST(DataPropertyDouble, OfferedDefaultToleranceCaptionExactness) {
  KxRsDataPropertyDouble p;
  // 5e-11 away from 2.0 is a different double, but near enough for the domain: the value offered
  // is the listed 2.0 itself. Caption lookup is exact, so the stored default finds no caption.
  p.setDefaultValue(2.0 + 5e-11);
  p.domenAppend(1.0, CString(L"one"));
  p.domenAppend(2.0, CString(L"two"));
  p.setDomenType(KxSt::kDomenList);
  EXPECT_EQ(p.defaultValueVariant().dblVal, 2.0);
  EXPECT_EQ(p.domenCaption(p.defaultValue()), CString());
  EXPECT_EQ(p.domenCaption(2.0), CString(L"two"));
  p.setDefaultValue(7.0);
  EXPECT_EQ(p.defaultValueVariant().dblVal, 1.0);
  // Range bounds are inclusive.
  p.setUseRange(1);
  p.setRangeMinimum(-1.5);
  p.setRangeMaximum(1.5);
  EXPECT_TRUE(p.checkValueByRange(R8(1.5)));
  EXPECT_FALSE(p.checkValueByRange(R8(1.5000001)));
  // Value types 0 and 1 are refused; others reset the format.
  const CString format = p.valueFormat();
  p.setValueType(KxSt::kValueString);
  EXPECT_EQ(p.valueType(), KxSt::kValueDouble);
  EXPECT_EQ(p.valueFormat(), format);
  p.setValueType(KxSt::kValueDistance);
  EXPECT_EQ(p.valueType(), KxSt::kValueDistance);
  EXPECT_EQ(p.valueFormat(), kxstDefaultValueFormatString(KxSt::kValueDistance, nullptr, nullptr));
  // Default variants of the wrong type change nothing.
  p.setDefaultValueVariant(I4(3));
  EXPECT_EQ(p.defaultValue(), 7.0);
  p.setDefaultValueVariant(R8(3.25));
  EXPECT_EQ(p.defaultValue(), 3.25);
}

// Gives each test an open drawing that the module has been told about with kLoadDwgMsg; the
// drawing has to exist before the message is sent.
class DataPropertyInDrawing : public sttest::ModuleFixture {
protected:
  void SetUp() override {
    sttest::ModuleFixture::SetUp();
    sttest::OpenDrawing();
    sttest::SendToModule(kLoadDwgMsg);
  }
};

TEST_F(DataPropertyInDrawing, DoubleTextRoundTripsThroughTheDrawingFormat) {
  KxRsDataPropertyDouble p;
  p.domenAppend(2.5, CString(L"half"));
  // 2.5 has a caption, so its text also carries " - half", which parsing must drop; the other
  // values are plain numbers. The tolerance of 1e-6 allows for digits lost in the text.
  for (double v : {0.0, 1.25, -3.5, 2.5, 1234.75}) {
    const CString text = p.valueToDisplayString(R8(v));
    const COleVariant back = p.displayStringToValue(text);
    ASSERT_EQ(back.vt, VT_R8) << text.GetString();
    EXPECT_NEAR(back.dblVal, v, 1e-6) << text.GetString();
  }
  EXPECT_NE(p.valueToDisplayString(R8(2.5)).Find(L" - half"), -1);
  EXPECT_EQ(p.displayStringToValue(CString(L"half")).vt, VT_ERROR);
  EXPECT_EQ(p.displayStringToValue(CString(L"abc")).vt, VT_ERROR);
  EXPECT_EQ(p.valueToDisplayString(I4(1)), CString(L"."));
}

TEST(DataPropertyCopies, CloneKeepsIdentityCopyFromTakesOwnFieldsOfSameKindOnly) {
  KxRsDataPropertyInteger a(CString(L"A"));
  a.setDescription(CString(L"d"));
  a.setDefaultValue(4);
  a.domenAppend(1, CString(L"x"));
  std::unique_ptr<KxRsDataProperty> c(a.clone());
  EXPECT_EQ(c->name(), CString(L"A"));
  EXPECT_EQ(c->propertyGUIDString(), a.propertyGUIDString());
  EXPECT_EQ(c->asInteger()->domenCount(), 1);
  EXPECT_EQ(c->asInteger()->defaultValue(), 4);
  EXPECT_EQ(c->asBoolean(), nullptr);

  KxRsDataPropertyString s(CString(L"S"));
  s.setDefaultValue(CString(L"kept"));
  // Between different kinds only the shared fields move: name, description and GUID are taken from
  // a, while the string default stays. Between two integers, below, the default and the domain
  // come along too.
  s.copyFrom(a);
  EXPECT_EQ(s.name(), CString(L"A"));
  EXPECT_EQ(s.description(), CString(L"d"));
  EXPECT_EQ(s.propertyGUIDString(), a.propertyGUIDString());
  EXPECT_EQ(s.defaultValue(), CString(L"kept"));
  KxRsDataPropertyInteger b;
  b.copyFrom(a);
  EXPECT_EQ(b.defaultValue(), 4);
  EXPECT_EQ(b.domenCaption(1), CString(L"x"));
}

TEST(DataPropertyFiling, EveryKindRoundTrips) {
  std::vector<std::unique_ptr<KxRsDataProperty>> all;
  auto* b = new KxRsDataPropertyBoolean(CString(L"Flag"));
  b->setDefaultValue(1);
  b->setCaptionYes(CString(L"Y"));
  all.emplace_back(b);
  auto* n = new KxRsDataPropertyInteger(CString(L"Count"));
  n->setUseRange(1);
  n->setRangeMinimum(-4);
  n->setRangeMaximum(40);
  n->domenAppend(5, CString(L"five"));
  n->domenAppend(-6, CString(L"minus six"));
  n->setDomenType(KxSt::kDomenList);
  all.emplace_back(n);
  auto* s = new KxRsDataPropertyString(CString(L"Note"));
  s->setDefaultValue(CString(L"Привет"));
  s->domenAppend(CString(L"a"));
  all.emplace_back(s);
  auto* d = new KxRsDataPropertyDouble(CString(L"Length"));
  d->setValueType(KxSt::kValueDistance);
  d->setDefaultValue(0.125);
  d->domenAppend(1.5, CString(L"c"));
  // A new property starts with visibility 1 and semantic number -1, so 0 and 9 would show up as a
  // difference if either were written but not read back.
  d->setVisibility(0);
  d->setSemanticNumber(9);
  d->setDescription(CString(L"длина"));
  all.emplace_back(d);
  auto* h = new KxRsDataPropertyHyperlink(CString(L"Link"));
  h->setDefaultValue(CString(L"a|b"));
  h->domenAppend(CString(L"v"), CString(L"c"));
  all.emplace_back(h);

  for (const auto& p : all) {
    const std::vector<std::uint8_t> bytes = FiledProperty(*p);
    std::unique_ptr<KxRsDataProperty> back;
    ASSERT_EQ(ReadProperty(bytes, back), Zcad::eOk);
    // The copy files the same bytes: every field came back.
    EXPECT_EQ(FiledProperty(*back), bytes) << p->name().GetString();
    EXPECT_EQ(back->propertyGUIDString(), p->propertyGUIDString());
    EXPECT_EQ(back->name(), p->name());
  }
}

TEST(DataPropertyFiling, VersionsTruncationAndMutation) {
  KxRsDataPropertyInteger n(CString(L"Count"));
  n.domenAppend(5, CString(L"five"));
  const std::vector<std::uint8_t> good = FiledProperty(n);
  std::unique_ptr<KxRsDataProperty> back;

  // Base version above 1: 301; base version 0 reads nothing more.
  std::vector<std::uint8_t> newer = good;
  // Byte 0 is the kind and byte 1 the low byte of the 32-bit base version, so this makes it
  // version 2.
  newer[1] = 2;
  EXPECT_EQ(ReadProperty(newer, back), Zcad::eMakeMeProxy);
  {
    kxp::MemoryDwgFiler out;
    // A record of 1 + 4 + 4 = 9 bytes, just the kind and two zero versions. It ends with the same
    // status as one that is too new.
    out.writeUInt8(1);
    out.writeUInt32(0);  // base version 0
    out.writeUInt32(0);  // kind version 0
    EXPECT_EQ(ReadProperty(out.buffer(), back), Zcad::eMakeMeProxy);
  }
  // Every cut of the bytes fails cleanly.
  for (std::size_t cut = 1; cut < good.size(); ++cut) {
    // Cuts start at 1 so that the kind byte is there and the failure comes from the fields.
    // Leaving out even the last byte must be noticed.
    std::vector<std::uint8_t> shorter(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_NE(ReadProperty(shorter, back), Zcad::eOk) << cut;
  }
  // Runs ReadProperty on 2000 altered copies of the record. A change may still leave a readable
  // record, so only some refusals are required, and the two counts must add up to the number of
  // tries.
  const auto [ok, refused] = sttest::Mutate(good, 2000, [&](const std::vector<std::uint8_t>& bad) {
    std::unique_ptr<KxRsDataProperty> p;
    return ReadProperty(bad, p);
  });
  EXPECT_GT(refused, 0);
  EXPECT_EQ(ok + refused, 2000);
}

TEST(DataPropertyFiling, ACutShortReadKeepsWhatWasRead) {
  KxRsDataPropertyInteger n(CString(L"Count"));
  n.setDescription(CString(L"штук"));
  n.setDefaultValue(7);
  n.domenAppend(5, CString(L"five"));
  n.domenAppend(6, CString(L"six"));
  const std::vector<std::uint8_t> good = FiledProperty(n);

  KxRsDataPropertyInteger back(CString(L"Old"));
  // Three old entries make it visible that the read empties the lists first: two entries at the
  // end cannot be a leftover.
  for (int v : {1, 2, 3}) back.domenAppend(v, CString(L"old"));
  // Cut inside the last caption: the fields before it are read, the lists
  // were emptied first and hold what came before the cut.
  kxp::MemoryDwgFiler in(good.data(), good.size() - 2, ZcDb::kCopyFiler, nullptr);
  std::uint8_t kind = 0;
  ASSERT_EQ(in.readUInt8(&kind), Zcad::eOk);
  EXPECT_NE(KxTestPropertyFiling::in(back, &in), Zcad::eOk);
  EXPECT_EQ(back.name(), CString(L"Count"));
  EXPECT_EQ(back.description(), CString(L"штук"));
  EXPECT_EQ(back.propertyGUIDString(), n.propertyGUIDString());
  EXPECT_EQ(back.defaultValue(), 7);
  // The value list is filed whole before the captions, so both 5 and 6 arrived; the cut hit the
  // caption of 6, which stays empty.
  ASSERT_EQ(back.domenCount(), 2);
  EXPECT_EQ(back.domenValueAt(1), 6);
  EXPECT_EQ(back.domenCaptionAt(0), CString(L"five"));
  EXPECT_EQ(back.domenCaptionAt(1), CString());
}

// A damaged record with fewer captions than values: the captions are read and
// written at the values' indexes, so the missing ones read back empty and can
// be set, instead of being reached past the end of the caption list.
TEST(DataPropertyFiling, ARecordWithFewerCaptionsThanValuesGetsEmptyCaptions) {
  // The record of a property without a domain, its two empty list counts
  // replaced by three values and no caption.
  KxRsDataPropertyInteger empty(CString(L"Count"));
  std::vector<std::uint8_t> bytes = FiledProperty(empty);
  // Each empty list is filed as a bare 32-bit count, so the last 8 bytes are the two counts.
  bytes.resize(bytes.size() - 8);
  kxp::MemoryDwgFiler tail;
  // The new tail follows the filed order: count of values, the values, count of captions. The zero
  // count means no caption texts follow.
  tail.writeInt32(3);
  for (int v : {5, 6, 7}) tail.writeInt32(v);
  tail.writeInt32(0);
  bytes.insert(bytes.end(), tail.buffer().begin(), tail.buffer().end());

  std::unique_ptr<KxRsDataProperty> read;
  ASSERT_EQ(ReadProperty(bytes, read), Zcad::eOk);
  KxRsDataPropertyInteger* back = read->asInteger();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->domenCount(), 3);
  EXPECT_EQ(back->domenValueAt(2), 7);
  EXPECT_EQ(back->domenCaptionAt(2), CString());
  EXPECT_EQ(back->domenCaption(7), CString());
  // Index 2 had no caption in the record; setting one must work, and the value 7 must then find
  // it.
  EXPECT_EQ(back->domenSetCaptionAt(2, CString(L"семь")), 1);
  EXPECT_EQ(back->domenCaption(7), CString(L"семь"));
}

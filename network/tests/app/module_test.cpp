// The module's start-up and shut-down, its exported functions, the object
// manager, the callback and the database reactor.
#include "KxDbNet.h"
#include "KxDbNetworkLabel.h"
#include "KxDbNetworkLabelSet.h"
#include "KxDbNetworkStyle.h"
#include "KxNtCallback.h"
#include "KxNtDatabaseReactor.h"
#include "KxNtExports.h"
#include "KxNtObjectsApp.h"

#include "NetworkTestSupport.h"

#include <cstdlib>
#include <ap/Document.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStPlacement.h>
#include <appearance/KxStValueMeasured.h>
#include <appearance/KxStValueNumeric.h>
#include <appearance/KxStValueTypes.h>
#include <db/Database.h>
#include <db/DatabaseReactor.h>
#include <db/Dictionary.h>
#include <dbent/Line.h>
#include <rx/ModuleLoader.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>

#include <cmath>
#include <memory>
#include <new>
#include <string>

namespace {

using nttest::Build;
using nttest::Line;

// --- registration ---

TEST(ModuleClasses, EightClassesWithTheirNamesFlagsAndTexts) {
  struct Case {
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxf;
    int proxyFlags;
  };
  const Case cases[] = {
      {L"KxDbNet", L"KxDbCurve", L"KXDBNET", 3071},
      {L"KxDbExtensionLine", L"KxDbEntity", L"KXDBEXTENSIONLINE", 3071},
      {L"KxDbNetTrench", L"KxDbEntity", L"KXDBNETTRENCH", 3071},
      {L"KxDbNetTrenchTableStyle", L"KxDbTableStyle", L"KXDBNETTRENCHTABLESTYLE", 3071},
      {L"KxDbNetworkStyle", L"KxDbObjectStyle", L"KXDBNETWORKSTYLE", 0},
      {L"KxDbNetworkLabel", L"KxDbLabel", L"KXDBNETWORKLABEL", 0},
      {L"KxDbNetworkLabelSet", L"KxDbLabelSet", L"KXDBNETWORKLABELSET", 0},
      {L"KxDbSettingsNetwork", L"KxDbSettings", L"KXDBSETTINGSNETWORK", 0},
  };
  for (const Case& c : cases) {
    const auto* cls = static_cast<const ZcRxClass*>(zcrxClassDictionary->at(c.name));
    ASSERT_NE(cls, nullptr) << c.name;
    EXPECT_STREQ(cls->parentName(), c.parent);
    EXPECT_STREQ(cls->dxfName(), c.dxf);
    EXPECT_EQ(cls->proxyFlags(), c.proxyFlags) << c.name;
    int dwg = 0, maint = 0;
    cls->getClassVersion(dwg, maint);
    EXPECT_EQ(dwg, 33);
    EXPECT_EQ(maint, 4);
  }
  const std::wstring tabs(6, L'\t');
  EXPECT_EQ(std::wstring(KxDbNet::desc()->appName()),
            L"\"KxUtilityModel" + tabs + L" |Product Desc:     Object of KxDbNet" + tabs +
                L" |Company:          АРДЕНТА" + tabs + L" |WEB Address:      www.ardenta.example\"");
  EXPECT_EQ(std::wstring(KxDbNetworkLabel::desc()->appName()),
            L"\"KxUtilityModel" + tabs + L"|Product Desc:     Класс подписи сети" + tabs +
                L"|Company:          Ardenta" + tabs + L"|WEB Address:      www.ardenta.example\"");
  EXPECT_NE(std::wstring(static_cast<const ZcRxClass*>(zcrxClassDictionary->at(L"KxDbSettingsNetwork"))->appName())
                .find(L"Установки модуля СЕТИ " + tabs),
            std::wstring::npos);
  EXPECT_NE(std::wstring(KxDbNetworkLabelSet::desc()->appName()).find(L"|Product Desc:     Набор подписей сети"),
            std::wstring::npos);
  EXPECT_NE(zcrxServiceDictionary->at(L"KxUtilityModelService"), nullptr);
}

// --- value texts ---

TEST(ModuleExports, MissingValueTextOnlyForExactlyMinus1e20) {
  const double nearly = std::nextafter(KxSt::kNoValue, 0.0);
  struct Case {
    CString (*format)(double, int);
    int withUnit;
  };
  for (const Case& c : {Case{&kxntOffsetToString, 1}, Case{&kxntOffsetToString, 0}, Case{&kxntStationToString, 1},
                        Case{&kxntStationToString, 0}}) {
    EXPECT_EQ(c.format(KxSt::kNoValue, c.withUnit), CString(L"?????"));
    const CString other = c.format(nearly, c.withUnit);
    EXPECT_NE(other, CString(L"?????"));
    EXPECT_FALSE(other.IsEmpty());
  }
  // Any other value is the plain distance text.
  EXPECT_EQ(kxntOffsetToString(12.5, 1), kxntDistanceToString(12.5, 1));
}

TEST(ModuleExports, PrecisionForOneCallIsRestored) {
  auto* distance = kxntSettingsValue(KxSt::kValueDistance)->asDouble();
  ASSERT_NE(distance, nullptr);
  const KxSt::PrecisionType kept = distance->precision();
  const CString three = kxntDistanceToStringEx(1.23456, 3);
  EXPECT_NE(three.Find(L"1.235"), -1) << three.GetString();
  EXPECT_EQ(three.Find(L"1.2346"), -1) << three.GetString();
  EXPECT_EQ(distance->precision(), kept);
  EXPECT_EQ(kxntDistanceToString(1.23456, 1), kxntDistanceToStringEx(1.23456, static_cast<int>(kept)));

  auto* number = kxntSettingsValue(KxSt::kValueDouble)->asDouble();
  ASSERT_NE(number, nullptr);
  const KxSt::PrecisionType keptNumber = number->precision();
  EXPECT_NE(kxntDoubleToStringEx(2.71828, 4).Find(L"2.7183"), -1);
  EXPECT_EQ(number->precision(), keptNumber);
}

TEST(ModuleExports, ValueObjectsByType) {
  for (int type = 0; type < 13; ++type) {
    KxStValue* value = kxntSettingsValue(static_cast<KxSt::ValueType>(type));
    ASSERT_NE(value, nullptr) << type;
    EXPECT_EQ(static_cast<int>(value->valueType()), type);
  }
  EXPECT_EQ(kxntSettingsValue(static_cast<KxSt::ValueType>(13)), nullptr);
  EXPECT_EQ(kxntSettingsValue(static_cast<KxSt::ValueType>(-1)), nullptr);
}

TEST(ModuleExports, MillimetreTextsAndSwitches) {
  // A clone does the work: the module's distance format stays in metres.
  const CString mm = kxntDistanceInMillimeterToString(0.2);
  EXPECT_NE(mm.Find(L"200.0"), -1) << mm.GetString();
  double metres = 0.0;
  CString typed(L"315");
  EXPECT_NE(kxntStringToDistanceInMillimeter(typed, metres), 0);
  EXPECT_NEAR(metres, 0.315, 1e-12);
  EXPECT_EQ(kxntDistanceToString(0.2, 0).Find(L"200"), -1);
  EXPECT_EQ(kxntIntegerToString(42), CString(L"42"));

  EXPECT_EQ(kxntIsNetworkRactorActive(), 1);
  EXPECT_EQ(kxntIsNetworkLabelRactorActive(), 1);
  kxntSetNetworkLabelRactorActive(0);
  EXPECT_EQ(kxntIsNetworkLabelRactorActive(), 0);
  kxntSetNetworkLabelRactorActive(1);
  EXPECT_EQ(kxntObjectsRoot(nullptr), ZcDbObjectId::kNull);
}

// --- callback ---

class Callback : public KxNtCallback {
public:
  explicit Callback(double d) : distance(d) {}
  int getStandardDistanceProfile(CString& first, CString&, double& out) override {
    first = L"стандарт";
    out = distance;
    return 1;
  }
  double distance;
};

TEST(ModuleCallback, FirstInstanceStaysAndTheBaseForwardsToIt) {
  KxNtCallback base;
  CString a, b;
  double d = -1.0;
  // Nothing installed: the base answers 0.
  if (KxNtCallback::instance() == nullptr) {
    EXPECT_EQ(base.getStandardDistanceProfile(a, b, d), 0);
  }

  static Callback first(7.5);
  static Callback second(9.0);
  KxNtCallback::setInstance(&first);
  KxNtCallback::setInstance(&second);
  ASSERT_EQ(KxNtCallback::instance(), &first);
  EXPECT_EQ(base.getStandardDistanceProfile(a, b, d), 1);
  EXPECT_EQ(d, 7.5);
  EXPECT_EQ(a, CString(L"стандарт"));
  // The base part of the installed instance forwards to its override too.
  d = -1.0;
  EXPECT_EQ(first.KxNtCallback::getStandardDistanceProfile(a, b, d), 1);
  EXPECT_EQ(d, 7.5);
}

// An installed instance that does not override answers 0 instead of calling
// itself until the stack overflows. Run in a fresh process: the installed
// instance cannot be changed once set.
[[noreturn]] void AskAPlainInstalledCallback() {
  static KxNtCallback plain;
  KxNtCallback::setInstance(&plain);
  CString first;
  CString second;
  double d = 0.0;
  const int result = KxNtCallback::instance() == &plain ? plain.getStandardDistanceProfile(first, second, d) : 0;
  std::_Exit(result == 0 ? 0 : 1);
}

TEST(ModuleCallbackDeathTest, AnInstanceThatDoesNotOverrideAnswersZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(AskAPlainInstalledCallback(), ::testing::ExitedWithCode(0), "");
}

// --- object manager ---

class ModuleDrawing : public nttest::DrawingTest {
protected:
  // A net of `n` plain vertices appended to model space and closed.
  ZcDbObjectId AppendNet(int n, const wchar_t* name) {
    auto* net = new KxDbNet();
    Build(*net, Line(n));
    net->setUniqueName(CString(name));
    const ZcDbObjectId id = nttest::Append(db, net);
    net->close();
    return id;
  }

  // A network label of the net, entered into the net's label set.
  ZcDbObjectId AppendLabel(const ZcDbObjectId& netId) {
    auto* label = new KxDbNetworkLabel(KxDbNetworkLabel::kPointOn, ZcDbObjectId::kNull, 0.0, netId);
    const ZcDbObjectId id = nttest::Append(db, label);
    label->close();
    KxDbNet* net = nullptr;
    EXPECT_EQ(zcdbOpenObject(net, netId, ZcDb::kForWrite), Zcad::eOk);
    net->labelSet()->labelAppend(id);
    net->close();
    return id;
  }

  static bool IsErased(const ZcDbObjectId& id) {
    ZcDbObject* obj = nullptr;
    EXPECT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead, true), Zcad::eOk);
    const bool erased = obj->isErased();
    obj->close();
    return erased;
  }
};

TEST_F(ModuleDrawing, ObjectManagerKnowsNetsAndLabels) {
  KxNtObjectManager* manager = kxntObjectManager();
  ASSERT_NE(manager, nullptr);
  const ZcDbObjectId a = AppendNet(3, L"A");
  const ZcDbObjectId b = AppendNet(2, L"B");
  const ZcDbObjectId label = AppendLabel(a);
  auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0));
  const ZcDbObjectId other = nttest::Append(db, line);
  line->close();

  EXPECT_EQ(manager->objectType(a), KxNt::kObjectNet);
  EXPECT_EQ(manager->objectType(label), KxNt::kObjectNetworkLabel);
  EXPECT_EQ(manager->objectType(other), KxNt::kObjectNone);
  EXPECT_EQ(manager->objectType(ZcDbObjectId::kNull), KxNt::kObjectNone);

  ZcDbObjectIdArray ids;
  EXPECT_EQ(manager->getObjectArray(KxNt::kObjectNet, ids, nullptr), 1);
  ASSERT_EQ(ids.length(), 2);
  EXPECT_TRUE((ids[0] == a && ids[1] == b) || (ids[0] == b && ids[1] == a));
  EXPECT_EQ(manager->getObjectArray(KxNt::kObjectNetworkLabel, ids, nullptr), 1);
  ASSERT_EQ(ids.length(), 1);
  EXPECT_EQ(ids[0], label);
  EXPECT_EQ(manager->getObjectArray(static_cast<KxNt::ObjectType>(15), ids, nullptr), 0);
  EXPECT_EQ(ids.length(), 0);
  EXPECT_EQ(manager->createDatabase(db), 1);
  EXPECT_EQ(manager->root(db), ZcDbObjectId::kNull);
  manager->updateObjects(KxNt::kObjectNet, nullptr);  // every net drawn again, none lost
  EXPECT_EQ(manager->getObjectArray(KxNt::kObjectNet, ids, nullptr), 1);
  EXPECT_EQ(ids.length(), 2);
}

TEST_F(ModuleDrawing, LabelsOfTheNetAreErasedAndUnerasedWithIt) {
  const ZcDbObjectId netId = AppendNet(3, L"N");
  const ZcDbObjectId own = AppendLabel(netId);
  const ZcDbObjectId second = AppendLabel(netId);
  // A label of another net stays as it is.
  const ZcDbObjectId foreign = AppendLabel(AppendNet(2, L"M"));

  KxDbNet* net = nullptr;
  ASSERT_EQ(zcdbOpenObject(net, netId, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(net->erase(true), Zcad::eOk);
  net->close();
  EXPECT_TRUE(IsErased(own));
  EXPECT_TRUE(IsErased(second));
  EXPECT_FALSE(IsErased(foreign));

  ASSERT_EQ(zcdbOpenObject(net, netId, ZcDb::kForWrite, true), Zcad::eOk);
  EXPECT_EQ(net->erase(false), Zcad::eOk);
  net->close();
  EXPECT_FALSE(IsErased(own));
  EXPECT_FALSE(IsErased(second));
}

TEST_F(ModuleDrawing, TheStyleKnowsItsNetWhileTheNetIsNotErased) {
  ZcDbDictionary* nod = nullptr;
  ASSERT_EQ(db->getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
  auto* style = new KxDbNetworkStyle();
  ZcDbObjectId styleId;
  ASSERT_EQ(nod->setAt(L"NTTEST_STYLE", style, styleId), Zcad::eOk);
  style->close();
  nod->close();
  auto users = [&] {
    KxDbNetworkStyle* s = nullptr;
    EXPECT_EQ(zcdbOpenObject(s, styleId, ZcDb::kForRead), Zcad::eOk);
    ZcDbObjectIdArray ids;
    s->referenceEntityGetArray(ids);
    s->close();
    return std::vector<ZcDbObjectId>(ids.begin(), ids.end());
  };

  const ZcDbObjectId netId = AppendNet(3, L"S");
  KxDbNet* net = nullptr;
  ASSERT_EQ(zcdbOpenObject(net, netId, ZcDb::kForWrite), Zcad::eOk);
  net->setStyleId(styleId);
  net->close();
  EXPECT_EQ(users(), std::vector<ZcDbObjectId>{netId});
  ASSERT_EQ(zcdbOpenObject(net, netId, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(net->erase(true), Zcad::eOk);
  net->close();
  EXPECT_TRUE(users().empty());
  ASSERT_EQ(zcdbOpenObject(net, netId, ZcDb::kForWrite, true), Zcad::eOk);
  EXPECT_EQ(net->erase(false), Zcad::eOk);
  net->close();
  EXPECT_EQ(users(), std::vector<ZcDbObjectId>{netId});
}

}  // namespace

// --- database reactor ---

// A crossing label of a class derived from the network label: the reactor
// updates the labels of a changed net whatever their class, but a changed
// label only when it is of the network label class itself.
class NtTestDerivedLabel : public KxDbNetworkLabel {
public:
  ZCRX_DECLARE_MEMBERS(NtTestDerivedLabel);
  NtTestDerivedLabel() = default;
  NtTestDerivedLabel(const ZcDbObjectId& netId, const ZcDbObjectId& otherNetId, double otherParam)
      : KxDbNetworkLabel(ZcDbObjectId::kNull, otherNetId, 0.5, otherParam, netId) {}
};

ZCRX_DXF_DEFINE_MEMBERS(NtTestDerivedLabel, L"KxDbNetworkLabel", 33, 4, 0, L"NTTESTDERIVEDLABEL", L"test label")

namespace {

// Notes the label switch when it hears that the label changed.
class LabelSwitchSpy : public ZcDbDatabaseReactor {
public:
  void objectModified(const ZcDbDatabase*, const ZcDbObject* object) override {
    if (object->objectId() == label) seen = kxntIsNetworkLabelRactorActive();
  }
  ZcDbObjectId label;
  int seen = -1;
};

class ModuleReactor : public ModuleDrawing {
protected:
  // The other net parameter the labels start with: no crossing of the two
  // nets gives it, so a label that still holds it was not updated.
  static constexpr double kUntouched = 0.25;

  void SetUp() override {
    // Registered for each test: the module may have been reloaded meanwhile.
    NtTestDerivedLabel::rxInit();
    ModuleDrawing::SetUp();
    net = AppendNet(3, L"R");
    other = AppendNet(2, L"S");
    auto* own = new NtTestDerivedLabel(net, other, kUntouched);
    ownLabel = nttest::Append(db, own);
    own->close();
    auto* referring = new NtTestDerivedLabel(other, net, kUntouched);
    referringLabel = nttest::Append(db, referring);
    referring->close();
    // The labels are entered with the reactor off: they start untouched.
    kxntSetNetworkRactorActive(0);
    KxDbNet* n = nullptr;
    ASSERT_EQ(zcdbOpenObject(n, net, ZcDb::kForWrite), Zcad::eOk);
    n->labelSet()->labelAppend(ownLabel);
    n->labelSet()->referenceAppend(referringLabel);
    n->labelSet()->labelAppend(ZcDbObjectId::kNull);  // cannot be opened: skipped
    n->close();
    kxntSetNetworkRactorActive(1);
    spy.label = ownLabel;
    db->addReactor(&spy);
  }
  void TearDown() override {
    db->removeReactor(&spy);
    kxntSetNetworkRactorActive(1);
    kxntSetNetworkLabelRactorActive(1);
    ModuleDrawing::TearDown();
    if (ZcRxClass* cls = NtTestDerivedLabel::desc(); cls != nullptr) deleteZcRxClass(cls);
  }
  void TouchNet() {
    KxDbNet* n = nullptr;
    ASSERT_EQ(zcdbOpenObject(n, net, ZcDb::kForWrite), Zcad::eOk);
    n->setDescription(CString(L"changed"));
    n->close();
  }
  // Whether the label's crossing was worked out again since it was made.
  bool Updated(const ZcDbObjectId& id) {
    KxDbNetworkLabel* label = nullptr;
    EXPECT_EQ(zcdbOpenObject(label, id, ZcDb::kForRead), Zcad::eOk);
    if (label == nullptr) return false;
    const double param = label->otherNetParam();
    label->close();
    return param != kUntouched;
  }
  ZcDbObjectId net, other, ownLabel, referringLabel;
  LabelSwitchSpy spy;
};

TEST_F(ModuleReactor, AChangedNetUpdatesItsLabelsAndTheReferringOnes) {
  ASSERT_TRUE(kxntGetApp()->m_pDatabaseReactor->isAttached(db));
  TouchNet();
  EXPECT_TRUE(Updated(ownLabel));
  EXPECT_TRUE(Updated(referringLabel));
  EXPECT_EQ(spy.seen, 0);  // the labels' own changes are not handled again
  EXPECT_EQ(kxntIsNetworkLabelRactorActive(), 1);
}

TEST_F(ModuleReactor, Switches) {
  kxntSetNetworkRactorActive(0);
  TouchNet();
  EXPECT_FALSE(Updated(ownLabel));
  EXPECT_FALSE(Updated(referringLabel));
  kxntSetNetworkRactorActive(1);

  // Only the label switch off: the net still updates its labels, and the
  // switch is on afterwards.
  kxntSetNetworkLabelRactorActive(0);
  TouchNet();
  EXPECT_TRUE(Updated(ownLabel));
  EXPECT_EQ(kxntIsNetworkLabelRactorActive(), 1);
}

TEST_F(ModuleReactor, AChangedLabelOfADerivedClassIsNotUpdatedFromItsNet) {
  NtTestDerivedLabel* label = nullptr;
  ASSERT_EQ(zcdbOpenObject(label, ownLabel, ZcDb::kForWrite), Zcad::eOk);
  label->recordGraphicsModified(true);
  label->close();
  EXPECT_FALSE(Updated(ownLabel));
}

// A changed network label takes its net's values and leaves the label
// switch as it was; with the switch off nothing happens.
TEST_F(ModuleReactor, AChangedLabelIsUpdatedFromItsNetOnce) {
  const ZcDbObjectId labelId = AppendLabel(net);
  KxDbNetworkLabel* label = nullptr;
  ASSERT_EQ(zcdbOpenObject(label, labelId, ZcDb::kForWrite), Zcad::eOk);
  label->recordGraphicsModified(true);
  label->close();
  EXPECT_EQ(kxntIsNetworkLabelRactorActive(), 1);
  // With the label switch off nothing happens.
  kxntSetNetworkLabelRactorActive(0);
  ASSERT_EQ(zcdbOpenObject(label, labelId, ZcDb::kForWrite), Zcad::eOk);
  label->recordGraphicsModified(true);
  label->close();
  EXPECT_EQ(kxntIsNetworkLabelRactorActive(), 0);
}

// A changed crossing label takes its crossing from its nets once: its own
// notice of that update (when it goes back to read) is not handled again.
TEST_F(ModuleReactor, AChangedCrossingLabelIsUpdatedOnceWithoutHandlingItsOwnUpdate) {
  auto* crossing = new KxDbNetworkLabel(ZcDbObjectId::kNull, other, 0.5, kUntouched, net);
  const ZcDbObjectId id = nttest::Append(db, crossing);
  crossing->close();
  KxDbNetworkLabel* label = nullptr;
  ASSERT_EQ(zcdbOpenObject(label, id, ZcDb::kForWrite), Zcad::eOk);
  label->recordGraphicsModified(true);
  label->close();
  EXPECT_TRUE(Updated(id));
  EXPECT_EQ(kxntIsNetworkLabelRactorActive(), 1);
}

// Counts the appended objects it hears of.
class SpyReactor : public ZcDbDatabaseReactor {
public:
  void objectAppended(const ZcDbDatabase*, const ZcDbObject*) override { ++heard; }
  int heard = 0;
};

TEST_F(ModuleDrawing, TheReactorLeavesEveryDrawingItJoined) {
  auto second = std::make_unique<ZcDbDatabase>(true);
  auto third = std::make_unique<ZcDbDatabase>(true);
  // The reactor lives in storage of the test: once it is gone, a spy takes
  // its place, and would hear of any drawing that still holds the address.
  alignas(KxNtDatabaseReactor) alignas(SpyReactor) unsigned char storage[sizeof(KxNtDatabaseReactor) +
                                                                         sizeof(SpyReactor)];
  auto* reactor = new (storage) KxNtDatabaseReactor();
  reactor->attach(db);
  reactor->attach(second.get());
  reactor->attach(third.get());
  reactor->attach(db);  // once only
  third.reset();         // goodbye: the drawing is forgotten
  EXPECT_FALSE(reactor->isAttached(third.get()));
  reactor->detach(second.get());
  EXPECT_FALSE(reactor->isAttached(second.get()));
  reactor->attach(second.get());
  reactor->~KxNtDatabaseReactor();

  auto* spy = new (storage) SpyReactor();
  for (ZcDbDatabase* d : {db, second.get()}) {
    auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
    nttest::Append(d, line);
    line->close();
  }
  EXPECT_EQ(spy->heard, 0);
  spy->~SpyReactor();
}

// The module is loaded again at the end.
// The converter registry is never emptied: the converter stays, and loading
// the module again keeps that one entry.
TEST_F(ModuleDrawing, UnloadingLeavesNoReactorAndKeepsTheConverter) {
  const auto converter = KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementNetworkCase);
  ASSERT_NE(converter, nullptr);
  KxNtDatabaseReactor* reactor = kxntGetApp()->m_pDatabaseReactor;
  ASSERT_NE(reactor, nullptr);
  EXPECT_TRUE(reactor->isAttached(db));

  ASSERT_TRUE(zcrxUnloadModule(L"KxUtilityModel20.zrx", false));
  EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementNetworkCase), converter);
  EXPECT_EQ(kxntGetApp() != nullptr ? kxntGetApp()->m_pDatabaseReactor : nullptr, nullptr);
  EXPECT_EQ(zcrxClassDictionary->at(L"KxDbNet"), nullptr);
  // The drawing goes on without the module's reactor.
  auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  nttest::Append(db, line);
  line->close();

  ASSERT_TRUE(zcrxLoadModule(L"KxUtilityModel20.zrx", false, false));
  EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementNetworkCase), converter);
}

}  // namespace

// Run-time classes: registration, lookup, the class hierarchy, casts, clone,
// protocol extension and the binding of platform classes to host records.
#include <rx/RxMacros.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// --- classes under test ---------------------------------------------------

// Stand-ins for platform classes bound to the host's records by host name.
class FakeDbObject : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(FakeDbObject);
};
class FakeDbEntity : public FakeDbObject {
public:
  ZCRX_DECLARE_MEMBERS(FakeDbEntity);
};
class FakeDbCurve : public FakeDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(FakeDbCurve);
};
class FakeDbLine : public FakeDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(FakeDbLine);
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override {
    const FakeDbLine* line = FakeDbLine::cast(other);
    if (line == nullptr) return Zcad::eNotThatKindOfClass;
    length = line->length;
    return Zcad::eOk;
  }
  double length = 0.0;
};
ZCRX_DEFINE_HOST_MEMBERS(FakeDbObject, L"AcDbObject", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(FakeDbEntity, L"AcDbEntity", FakeDbObject)
ZCRX_DEFINE_HOST_MEMBERS(FakeDbCurve, L"AcDbCurve", FakeDbEntity)
ZCRX_DEFINE_HOST_CONS_MEMBERS(FakeDbLine, L"AcDbLine", FakeDbCurve, L"LINE")

// A module's classes: an abstract base on a host parent, a concrete class and
// a class derived from it.
class Test1 : public FakeDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(Test1);
};
class Test2 : public Test1 {
public:
  ZCRX_DECLARE_MEMBERS(Test2);
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override {
    const Test2* src = Test2::cast(other);
    if (src == nullptr) return Zcad::eNotThatKindOfClass;
    if (src->value < 0) return Zcad::eInvalidInput;  // a copy this class refuses
    value = src->value;
    return Zcad::eOk;
  }
  int value = 0;
};
class Test3 : public Test2 {
public:
  ZCRX_DECLARE_MEMBERS(Test3);
};
// Not related to the Test classes.
class Other : public FakeDbObject {
public:
  ZCRX_DECLARE_MEMBERS(Other);
};

void testAppNameCallback(const ZcRxClass*, wchar_t*&, int) {}

ZCRX_NO_CONS_DEFINE_MEMBERS(Test1, L"AcDbEntity")
ZCRX_DXF_DEFINE_MEMBERS(Test2, L"Test1", 33, 4, 3071, L"TEST2", L"\"TestModule|Product Desc:     two\"")
ZCRX_DXF_DEFINE_MEMBERS(Test3, L"Test2", 33, 4, 1, L"TEST3", L"three")
ZCRX_DXF_DEFINE_MEMBERS(Other, L"AcDbObject", 33, 4, 0, L"OTHER", L"other")

namespace {

// Registers the module classes for each test and removes them afterwards, in
// the order a module's unload does (derived classes first).
class RxClassTest : public ::testing::Test {
protected:
  void SetUp() override {
    Test1::rxInit();
    Test2::rxInit();
    Test3::rxInit(&testAppNameCallback);
    Other::rxInit();
    zcrxBuildClassHierarchy();
  }
  void TearDown() override {
    for (const wchar_t* name : {L"Test3", L"Test2", L"Test1", L"Other", L"Orphan", L"Late", L"CycleA", L"CycleB"}) {
      deleteZcRxClass(kxp::rxFindClass(name));
    }
  }
};

std::wstring chainOf(const ZcRxClass* cls) {
  std::wstring out;
  for (; cls != nullptr; cls = cls->myParent()) {
    if (!out.empty()) out += L" > ";
    out += cls->name();
  }
  return out;
}

TEST(HostClassesTest, DictionaryHoldsTheHostClassesUnderTheirNames) {
  struct Row {
    const wchar_t* name;
    const wchar_t* chain;
    const wchar_t* dxf;
  };
  const Row rows[] = {
      {L"AcRxObject", L"AcRxObject", L""},
      {L"AcDbObject", L"AcDbObject > AcRxObject", L""},
      {L"AcDbCurve", L"AcDbCurve > AcDbEntity > AcDbObject > AcRxObject", L""},
      {L"AcDbLine", L"AcDbLine > AcDbCurve > AcDbEntity > AcDbObject > AcRxObject", L"LINE"},
      {L"AcDbPolyline", L"AcDbPolyline > AcDbCurve > AcDbEntity > AcDbObject > AcRxObject", L"LWPOLYLINE"},
      {L"AcDb2dPolyline", L"AcDb2dPolyline > AcDbCurve > AcDbEntity > AcDbObject > AcRxObject", L"POLYLINE"},
      {L"AcDbTable", L"AcDbTable > AcDbBlockReference > AcDbEntity > AcDbObject > AcRxObject", L"ACAD_TABLE"},
      {L"AcDbWipeout", L"AcDbWipeout > AcDbRasterImage > AcDbImage > AcDbEntity > AcDbObject > AcRxObject",
       L"WIPEOUT"},
      {L"AcDbXrecord", L"AcDbXrecord > AcDbObject > AcRxObject", L"XRECORD"},
      {L"AcDbProxyEntity", L"AcDbProxyEntity > AcDbEntity > AcDbObject > AcRxObject", L"ACAD_PROXY_ENTITY"},
      {L"AcGiWorldDraw", L"AcGiWorldDraw > AcGiCommonDraw > AcRxObject", L""},
      {L"AcRxClass", L"AcRxClass > AcRxObject", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(row.name)));
    ZcRxClass* cls = kxp::rxFindClass(row.name);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(chainOf(cls), row.chain);
    EXPECT_STREQ(cls->dxfName(), row.dxf);
  }
  EXPECT_EQ(kxp::rxFindClass(L"AcDbNoSuchClass"), nullptr);
  EXPECT_EQ(kxp::rxFindClass(nullptr), nullptr);
}

TEST(HostClassesTest, RegistryClassesDescribeThemselves) {
  EXPECT_EQ(ZcRxObject::desc(), kxp::rxFindClass(L"AcRxObject"));
  EXPECT_EQ(ZcRxClass::desc(), kxp::rxFindClass(L"AcRxClass"));
  EXPECT_EQ(ZcRxDictionary::desc(), kxp::rxFindClass(L"AcRxDictionary"));
  EXPECT_EQ(zcrxClassDictionary->isA(), ZcRxDictionary::desc());
  EXPECT_EQ(ZcRxObject::desc()->isA(), ZcRxClass::desc());
  // A class record is itself a run-time object.
  EXPECT_TRUE(ZcRxObject::desc()->isKindOf(ZcRxObject::desc()));
  EXPECT_EQ(ZcRxClass::cast(ZcRxDictionary::desc()), ZcRxDictionary::desc());
  EXPECT_EQ(ZcRxClass::cast(zcrxClassDictionary), nullptr);
}

// The library holding a platform class binds it when it is loaded: the record
// found by host name creates objects of the C++ class before anyone asked the
// class for its desc().
TEST(HostClassesTest, PlatformClassBindsToTheHostRecord) {
  ZcRxClass* line = kxp::rxFindClass(L"AcDbLine");
  ASSERT_NE(line, nullptr);
  std::unique_ptr<ZcRxObject> made(line->create());
  ASSERT_NE(made, nullptr);
  EXPECT_NE(FakeDbLine::cast(made.get()), nullptr);
  EXPECT_EQ(made->isA(), line);
  EXPECT_EQ(FakeDbLine::desc(), line);
  EXPECT_EQ(FakeDbLine::gpDesc, line);
  EXPECT_STREQ(line->dxfName(), L"LINE");
  // Abstract host classes keep no constructor.
  EXPECT_EQ(kxp::rxFindClass(L"AcDbCurve")->create(), nullptr);
}

TEST_F(RxClassTest, RegistrationRecordsTheDescription) {
  ZcRxClass* t2 = Test2::desc();
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(kxp::rxFindClass(L"Test2"), t2);
  EXPECT_STREQ(t2->name(), L"Test2");
  EXPECT_STREQ(t2->dxfName(), L"TEST2");
  EXPECT_STREQ(t2->appName(), L"\"TestModule|Product Desc:     two\"");
  EXPECT_EQ(t2->proxyFlags(), 3071);
  int dwg = -1, maint = -1;
  EXPECT_EQ(t2->getClassVersion(dwg, maint), 33);
  EXPECT_EQ(dwg, 33);
  EXPECT_EQ(maint, 4);
  EXPECT_EQ(t2->appNameCallbackPtr(), nullptr);
  EXPECT_EQ(Test3::desc()->appNameCallbackPtr(), &testAppNameCallback);

  // The abstract base: name and parent only.
  ZcRxClass* t1 = Test1::desc();
  EXPECT_EQ(t1->create(), nullptr);
  EXPECT_STREQ(t1->dxfName(), L"");
  EXPECT_EQ(t1->proxyFlags(), 0);
  EXPECT_EQ(t1->getClassVersion(dwg, maint), 0);

  EXPECT_EQ(chainOf(Test3::desc()), L"Test3 > Test2 > Test1 > AcDbEntity > AcDbObject > AcRxObject");
}

TEST_F(RxClassTest, IsKindOfAndCastFollowTheChain) {
  Test3 t3;
  Test2 t2;
  Other other;
  // isKindOf: the object's class and every ancestor, host ones included.
  for (ZcRxClass* cls : {Test3::desc(), Test2::desc(), Test1::desc(), FakeDbEntity::desc(), FakeDbObject::desc(),
                         ZcRxObject::desc()}) {
    EXPECT_TRUE(t3.isKindOf(cls)) << ::testing::PrintToString(std::wstring(cls->name()));
  }
  EXPECT_FALSE(t2.isKindOf(Test3::desc()));
  EXPECT_FALSE(t3.isKindOf(Other::desc()));
  EXPECT_FALSE(t3.isKindOf(FakeDbCurve::desc()));
  EXPECT_FALSE(t3.isKindOf(nullptr));

  const ZcRxObject* asRoot = &t3;
  EXPECT_EQ(Test2::cast(asRoot), &t3);
  EXPECT_EQ(Test1::cast(asRoot), &t3);
  EXPECT_EQ(FakeDbEntity::cast(asRoot), &t3);
  EXPECT_EQ(Test3::cast(&t2), nullptr);
  EXPECT_EQ(Other::cast(asRoot), nullptr);
  EXPECT_EQ(Test3::cast(&other), nullptr);
  EXPECT_EQ(Test3::cast(nullptr), nullptr);
  EXPECT_EQ(t3.isA(), Test3::desc());
}

TEST_F(RxClassTest, RegisteringAgainWithTheSameClassDoesNothing) {
  ZcRxClass* before = Test2::desc();
  const auto countBefore = zcrxClassDictionary->numEntries();
  Test2::rxInit();
  Test2::rxInit(&testAppNameCallback);
  EXPECT_EQ(Test2::desc(), before);
  // newZcRxClass with the identical description hands back the record.
  EXPECT_EQ(newZcRxClass(L"Test2", L"Test1", 33, 4, 3071, &kxp::rxCreate<Test2>, L"TEST2",
                         L"\"TestModule|Product Desc:     two\""),
            before);
  EXPECT_EQ(zcrxClassDictionary->numEntries(), countBefore);
}

TEST_F(RxClassTest, RegisteringTheNameWithAnotherClassAborts) {
  // Another description under a registered name: the message names the class.
  EXPECT_ZCRX_ABORT(newZcRxClass(L"Test2", L"AcDbObject", 0, nullptr), L"Test2");
  EXPECT_ZCRX_ABORT(newZcRxClass(L"AcDbEntity", L"AcDbCurve"), L"AcDbEntity");
  // rxInit while the name stands for another record stops with an empty message.
  ZcRxClass* mine = Test2::desc();
  ZcRxClass* foreign = newZcRxClass(L"Late", L"AcDbObject");
  ZcRxClass* saved = Test2::gpDesc;
  Test2::gpDesc = foreign;
  const std::optional<CString> message = kxp::testing::CaptureAbort([] { Test2::rxInit(); });
  Test2::gpDesc = saved;
  ASSERT_TRUE(message.has_value());
  EXPECT_TRUE(message->IsEmpty());
  EXPECT_EQ(kxp::rxFindClass(L"Test2"), mine);
  EXPECT_ZCRX_ABORT(newZcRxClass(nullptr, L"AcDbObject"), L"name");
}

TEST_F(RxClassTest, DeleteThenRegisterAgain) {
  ZcRxClass* old = Test2::desc();
  deleteZcRxClass(old);
  // The cache of the class is cleared, the name is free, the child unlinked.
  EXPECT_EQ(Test2::gpDesc, nullptr);
  EXPECT_EQ(kxp::rxFindClass(L"Test2"), nullptr);
  EXPECT_EQ(Test2::desc(), nullptr);
  EXPECT_EQ(Test3::desc()->myParent(), nullptr);
  EXPECT_STREQ(Test3::desc()->parentName(), L"Test2");
  Test3 t3;
  EXPECT_EQ(Test1::cast(&t3), nullptr);
  EXPECT_EQ(Test2::cast(&t3), nullptr);

  Test2::rxInit();
  ZcRxClass* again = Test2::desc();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(kxp::rxFindClass(L"Test2"), again);
  EXPECT_EQ(Test3::desc()->myParent(), again);
  EXPECT_EQ(Test1::cast(&t3), &t3);

  // Deleting a record twice (or a null one) is ignored.
  deleteZcRxClass(nullptr);
  deleteZcRxClass(Test3::desc());
  ZcRxClass* stale = Test3::gpDesc;
  EXPECT_EQ(stale, nullptr);
}

TEST_F(RxClassTest, ChildRegisteredBeforeItsParentIsLinkedLater) {
  ZcRxClass* orphan = newZcRxClass(L"Orphan", L"Late", 0, nullptr);
  EXPECT_EQ(orphan->myParent(), nullptr);
  EXPECT_FALSE(orphan->isDerivedFrom(ZcRxObject::desc()));

  // The parent arrives; building the hierarchy links every waiting child.
  ZcRxClass* late = newZcRxClass(L"Late", L"AcDbObject", 0, nullptr);
  zcrxBuildClassHierarchy();
  EXPECT_EQ(orphan->myParent(), late);
  EXPECT_TRUE(orphan->isDerivedFrom(FakeDbObject::desc()));
  EXPECT_EQ(chainOf(orphan), L"Orphan > Late > AcDbObject > AcRxObject");
}

TEST_F(RxClassTest, ParentNamesThatFormACycleStayUnlinked) {
  ZcRxClass* a = newZcRxClass(L"CycleA", L"CycleB");
  ZcRxClass* b = newZcRxClass(L"CycleB", L"CycleA");
  zcrxBuildClassHierarchy();
  // One link is made, the one closing the loop is refused: the chains end.
  EXPECT_TRUE((a->myParent() == b) != (b->myParent() == a));
  EXPECT_FALSE(a->isDerivedFrom(ZcRxObject::desc()));
  EXPECT_FALSE(b->isDerivedFrom(ZcRxObject::desc()));
}

TEST_F(RxClassTest, CloneUsesThePseudoConstructorAndCopyFrom) {
  Test2 source;
  source.value = 42;
  std::unique_ptr<ZcRxObject> copy(source.clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->isA(), Test2::desc());
  ASSERT_NE(Test2::cast(copy.get()), nullptr);
  EXPECT_EQ(Test2::cast(copy.get())->value, 42);

  // A derived class without its own copyFrom is cloned as itself.
  Test3 derived;
  derived.value = 7;
  std::unique_ptr<ZcRxObject> copy3(derived.clone());
  ASSERT_NE(copy3, nullptr);
  EXPECT_EQ(copy3->isA(), Test3::desc());
  EXPECT_EQ(Test3::cast(copy3.get())->value, 7);

  // copyFrom refusing the source: no clone.
  source.value = -1;
  EXPECT_EQ(source.clone(), nullptr);
  // A class without pseudo-constructor (abstract) cannot be cloned, nor one
  // whose copyFrom is the root's (eNotApplicable).
  FakeDbEntity abstractish;
  EXPECT_EQ(abstractish.clone(), nullptr);
  Other other;
  EXPECT_EQ(other.copyFrom(&source), Zcad::eNotApplicable);
  EXPECT_EQ(other.clone(), nullptr);

  FakeDbLine line;
  line.length = 2.5;
  std::unique_ptr<ZcRxObject> lineCopy(line.clone());
  ASSERT_NE(FakeDbLine::cast(lineCopy.get()), nullptr);
  EXPECT_EQ(FakeDbLine::cast(lineCopy.get())->length, 2.5);
}

TEST_F(RxClassTest, ProtocolExtensionsAreInheritedAndOwnedByTheCaller) {
  // Protocol classes are ordinary registered classes.
  ZcRxClass* protocol = Other::desc();
  Other onBase, onDerived;
  EXPECT_EQ(Test1::desc()->addX(protocol, &onBase), nullptr);
  Test3 t3;
  Test1 const* t1 = &t3;
  // Found on the parent through the chain; getX looks at the class only.
  EXPECT_EQ(t3.queryX(protocol), &onBase);
  EXPECT_EQ(Test3::desc()->getX(protocol), nullptr);
  EXPECT_EQ(t1->x(protocol), &onBase);

  // A nearer extension wins; replacing hands back the old object.
  EXPECT_EQ(Test2::desc()->addX(protocol, &onDerived), nullptr);
  EXPECT_EQ(t3.queryX(protocol), &onDerived);
  EXPECT_EQ(Test2::desc()->addX(protocol, &onBase), &onDerived);
  EXPECT_EQ(Test2::desc()->delX(protocol), &onBase);
  EXPECT_EQ(Test2::desc()->delX(protocol), nullptr);
  EXPECT_EQ(Test1::desc()->delX(protocol), &onBase);

  EXPECT_EQ(t3.queryX(protocol), nullptr);
  EXPECT_EQ(t3.queryX(nullptr), nullptr);
  EXPECT_ZCRX_ABORT(t3.x(protocol), L"Test3");
}

// A module about to be unmapped: the records stop pointing into it. The test
// program plays the module (its classes and caches live in it).
TEST_F(RxClassTest, ForgettingAModuleDropsItsCachesAndConstructors) {
  ZcRxClass* t2 = Test2::desc();
  ASSERT_NE(t2->constructor(), nullptr);
  kxp::rxForgetModule(reinterpret_cast<const void*>(&testAppNameCallback));
  EXPECT_EQ(t2->constructor(), nullptr);
  EXPECT_EQ(t2->create(), nullptr);
  EXPECT_EQ(Test3::desc()->appNameCallbackPtr(), nullptr);
  // The registry's own classes are untouched.
  EXPECT_EQ(ZcRxClass::desc(), kxp::rxFindClass(L"AcRxClass"));
  // Deleting the record no longer writes into the forgotten cache.
  deleteZcRxClass(t2);
  EXPECT_EQ(Test2::gpDesc, t2);
  Test2::gpDesc = nullptr;
  // Addresses outside any loaded object are ignored.
  int onStack = 0;
  kxp::rxForgetModule(&onStack);
  kxp::rxForgetModule(nullptr);
  // The host record bound at load lost the test's constructor as well.
  EXPECT_EQ(kxp::rxFindClass(L"AcDbLine")->constructor(), nullptr);

  // Put things back for the other tests: bind the platform stand-ins again and
  // let the module classes register afresh.
  FakeDbObject::gpDesc = FakeDbEntity::gpDesc = FakeDbCurve::gpDesc = FakeDbLine::gpDesc = nullptr;
  FakeDbLine::desc();
  EXPECT_NE(kxp::rxFindClass(L"AcDbLine")->constructor(), nullptr);
  TearDown();
  Test1::gpDesc = Test3::gpDesc = Other::gpDesc = nullptr;
}

TEST_F(RxClassTest, DefaultComparisons) {
  Test2 a, b;
  EXPECT_TRUE(a.isEqualTo(&a));
  EXPECT_FALSE(a.isEqualTo(&b));
  EXPECT_FALSE(a.isEqualTo(nullptr));
  EXPECT_EQ(a.comparedTo(&b), ZcRx::kNotOrderable);
}

}  // namespace

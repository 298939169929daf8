// The system registry, its well-known entries and the service registration.
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxService.h>

#include <gtest/gtest.h>

namespace {

TEST(SysRegistryTest, WellKnownEntries) {
  // The registry is one shared object, so two calls must answer the same pointer; the ASSERT stops
  // the test before a null registry would be dereferenced.
  ZcRxDictionary* registry = zcrxSysRegistry();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry, zcrxSysRegistry());
  EXPECT_EQ(ZcRxDictionary::cast(registry->at(L"ClassDictionary")), zcrxClassDictionary);
  EXPECT_EQ(ZcRxDictionary::cast(registry->at(L"ServiceDictionary")), zcrxServiceDictionary);
  // Two null pointers would also satisfy the comparisons above, so the globals are checked for
  // null separately.
  EXPECT_NE(zcrxClassDictionary, nullptr);
  EXPECT_NE(zcrxServiceDictionary, nullptr);
  EXPECT_NE(zcrxClassDictionary, zcrxServiceDictionary);
  EXPECT_STREQ(ZCRX_DYNAMIC_LINKER, L"DynamicLinker");
  EXPECT_STREQ(ZCED_EDITOR_OBJ, L"ZcEditor");
  EXPECT_STREQ(ZCAD_REGISTERED_COMMANDS, L"ZCAD_REGISTERED_COMMANDS");
}

// The service dictionary is shared state: the name has to be absent at the start, and the test
// takes it out again so that a repeated run starts the same way.
TEST(ServiceTest, RegisterLookUpUnregister) {
  EXPECT_FALSE(zcrxServiceIsRegistered(L"KxTestService"));
  ZcRxObject* service = zcrxRegisterService(L"KxTestService");
  ASSERT_NE(service, nullptr);
  EXPECT_NE(ZcRxService::cast(service), nullptr);
  EXPECT_TRUE(zcrxServiceIsRegistered(L"KxTestService"));
  EXPECT_EQ(ZcRxService::getService(L"KxTestService"), service);
  EXPECT_EQ(zcrxServiceDictionary->at(L"KxTestService"), service);
  // A second registration answers the existing service.
  EXPECT_EQ(zcrxRegisterService(L"KxTestService"), service);

  // A service others depend on stays.
  ZcRxService* counted = ZcRxService::cast(service);
  counted->addDependency();
  counted->addDependency();
  EXPECT_FALSE(counted->unloadable());
  // With two dependencies counted the call is refused and the service stays registered, so counted
  // can still be used below.
  EXPECT_FALSE(zcrxUnregisterService(L"KxTestService"));
  counted->removeDependency();
  counted->removeDependency();
  // Three removals against two additions: the count goes 2, 1, 0 and then stays at 0.
  counted->removeDependency();  // never below zero
  EXPECT_EQ(counted->dependencyCount(), 0);
  EXPECT_TRUE(counted->unloadable());

  EXPECT_TRUE(zcrxUnregisterService(L"KxTestService"));
  EXPECT_FALSE(zcrxServiceIsRegistered(L"KxTestService"));
  EXPECT_EQ(ZcRxService::getService(L"KxTestService"), nullptr);
  // The name is already gone, so a second removal answers false.
  EXPECT_FALSE(zcrxUnregisterService(L"KxTestService"));
}

// The way modules unload: remove the entry from the service dictionary and
// delete what came back.
TEST(ServiceTest, ModuleStyleRemoval) {
  zcrxRegisterService(L"KxModuleService");
  // Reaches the dictionary through the registry, not through the zcrxServiceDictionary global.
  ZcRxDictionary* services = ZcRxDictionary::cast(zcrxSysRegistry()->at(ZCRX_SERVICE_DICTIONARY));
  ASSERT_NE(services, nullptr);
  delete services->remove(L"KxModuleService");
  EXPECT_FALSE(zcrxServiceIsRegistered(L"KxModuleService"));
}

// A null or empty name registers nothing and answers null; the lookups and the removal take a null
// name as one that is not registered.
TEST(ServiceTest, BadNames) {
  EXPECT_EQ(zcrxRegisterService(nullptr), nullptr);
  EXPECT_EQ(zcrxRegisterService(L""), nullptr);
  EXPECT_FALSE(zcrxServiceIsRegistered(nullptr));
  EXPECT_FALSE(zcrxUnregisterService(nullptr));
  EXPECT_EQ(ZcRxService::getService(nullptr), nullptr);
}

}  // namespace

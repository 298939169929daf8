/*
 * Keeps the settings and callbacks the section code shares: one set of switches, a block of
 * provider slots and four style functions. A setter stores a pointer, and the matching query calls
 * it or answers a null id when none was set, so queries work before registration. The provider
 * slots hold addresses of function pointers, so each query reads the provider's present value, and
 * null passes through.
 */
#include "KxScHooks.h"

#include <db/ObjectId.h>
#include <primitives/KxObClassText.h>

#include <cstdlib>

namespace kxsc {

// Built on the first call, so code running during static initialisation of another file can
// already use it.
Switches& switches() {
  static Switches all;
  return all;
}

namespace {
ProviderSlots g_scProviderSlots;
}  // namespace

void setProviderSlots(const ProviderSlots& slots) { g_scProviderSlots = slots; }

// Null means either no slot or an empty slot; callers test the result before calling it.
KxScSurfaceElevationFunc reliefSurfaceElevationFunc() {
  return g_scProviderSlots.reliefSurfaceElevation != nullptr ? *g_scProviderSlots.reliefSurfaceElevation : nullptr;
}

KxScBoundsFunc redSectionBoundFunc() {
  return g_scProviderSlots.redSectionBound != nullptr ? *g_scProviderSlots.redSectionBound : nullptr;
}

KxScBoundsFunc geologySectionBorderFunc() {
  return g_scProviderSlots.geologySectionBorder != nullptr ? *g_scProviderSlots.geologySectionBorder : nullptr;
}

namespace {
StyleStorageFunc g_scStyleStorageFunc = nullptr;
StyleStorageFunc g_scStyleStandardFunc = nullptr;
StyleStorageFunc g_scStyleRootFunc = nullptr;
StyleStorageFunc g_scStyleDefaultFunc = nullptr;
}  // namespace

void setStyleDefaultFunc(StyleStorageFunc func) { g_scStyleDefaultFunc = func; }

ZcDbObjectId styleDefault(int type, ZcDbDatabase* db) {
  return g_scStyleDefaultFunc != nullptr ? g_scStyleDefaultFunc(type, db) : ZcDbObjectId::kNull;
}

void setStyleStandardFunc(StyleStorageFunc func) { g_scStyleStandardFunc = func; }

ZcDbObjectId styleStandard(int type, ZcDbDatabase* db) {
  return g_scStyleStandardFunc != nullptr ? g_scStyleStandardFunc(type, db) : ZcDbObjectId::kNull;
}

void setStyleStorageFunc(StyleStorageFunc func) { g_scStyleStorageFunc = func; }

void setStyleRootFunc(StyleStorageFunc func) { g_scStyleRootFunc = func; }

ZcDbObjectId styleRoot(int type, ZcDbDatabase* db) {
  return g_scStyleRootFunc != nullptr ? g_scStyleRootFunc(type, db) : ZcDbObjectId::kNull;
}

ZcDbObjectId styleStorage(int type, ZcDbDatabase* db) {
  return g_scStyleStorageFunc != nullptr ? g_scStyleStorageFunc(type, db) : ZcDbObjectId::kNull;
}

const wchar_t* classAppText(const wchar_t* module, const wchar_t* description) {
  return kxob::classAppText({.module = module, .description = description, .separator = L"\t\t\t\t\t\t"});
}

}  // namespace kxsc

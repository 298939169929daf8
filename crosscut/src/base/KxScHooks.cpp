#include "KxScHooks.h"

#include <db/ObjectId.h>
#include <rx/Abort.h>
#include <rx/ErrorStatus.h>

#include <cstdlib>
#include <set>
#include <string>

namespace kxsc {

Switches& switches() {
  static Switches all;
  return all;
}

namespace {
ProviderSlots g_scProviderSlots;
}  // namespace

void setProviderSlots(const ProviderSlots& slots) { g_scProviderSlots = slots; }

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

void failStatus(const wchar_t* source, int line, int status) {
  zcrx_abort(L"!%s@%d: %s", source, line, zcadErrorStatusText(static_cast<Zcad::ErrorStatus>(status)));
}

const wchar_t* classAppText(const wchar_t* module, const wchar_t* description) {
  static std::set<std::wstring> texts;
  const std::wstring tabs(6, L'\t');
  std::wstring text = L"\"" + std::wstring(module) + tabs + L"|Product Desc:     " +
                      (description ? description : L"") + tabs + L"|Company:          АРДЕНТА" + tabs +
                      L"|WEB Address:      www.ardenta.example\"";
  return texts.insert(std::move(text)).first->c_str();
}

}  // namespace kxsc

#include "KxGoHooks.h"

#include <rx/Abort.h>
#include <rx/ErrorStatus.h>

#include <set>
#include <string>

namespace kxgo {

Switches& switches() {
  static Switches all;
  return all;
}

Callbacks& callbacks() {
  static Callbacks all;
  return all;
}

namespace {
UpdateObjectsFunc g_goUpdateObjectsFunc = nullptr;
}  // namespace

void setUpdateObjectsFunc(UpdateObjectsFunc func) { g_goUpdateObjectsFunc = func; }

void updateObjects(int objectType, ZcDbDatabase* db) {
  if (g_goUpdateObjectsFunc != nullptr) g_goUpdateObjectsFunc(objectType, db);
}

void failStatus(const wchar_t* source, int line, int status) {
  zcrx_abort(L"!%s@%d: %s", source, line, zcadErrorStatusText(static_cast<Zcad::ErrorStatus>(status)));
}

const wchar_t* classAppText(const wchar_t* description) {
  static std::set<std::wstring> texts;
  const std::wstring tabs(6, L'\t');
  std::wstring text = L"\"KxSubsoilModel" + tabs + L"|Product Desc:     " + (description ? description : L"") + tabs +
                      L"|Company:          АРДЕНТА" + tabs + L"|WEB Address:      www.ardenta.example\"";
  return texts.insert(std::move(text)).first->c_str();
}

}  // namespace kxgo

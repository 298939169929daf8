// The library entry and the application object of KxToolkit20.
#include <toolkit/KxUtUtilitiesApp.h>

#include "ToolkitInternal.h"

#include <foundation/KxBsModuleEntry.h>

#include <ctime>

namespace kxut {

std::mt19937& RandomGenerator() {
  static std::mt19937 generator;
  return generator;
}

namespace {
// Seeded once when the library is mapped: the low 32 bits of the current
// time in seconds since 1970.
struct RandomSeed {
  RandomSeed() {
    const auto now = static_cast<long long>(std::time(nullptr));
    RandomGenerator().seed(static_cast<std::uint32_t>(now & 0xFFFFFFFFLL));
  }
};
const RandomSeed gSeed;
}  // namespace

}  // namespace kxut

KxUtUtilitiesApp::KxUtUtilitiesApp() = default;
KxUtUtilitiesApp::~KxUtUtilitiesApp() = default;

AppRetCode KxUtUtilitiesApp::OnkInitAppMsg() { return kRetOK; }

const wchar_t* KxUtUtilitiesApp::GetModuleName() { return L"KxToolkit"; }

const CStringArray& KxUtUtilitiesApp::GetModuleDependencies() {
  static CStringArray deps;
  deps.RemoveAll();
  deps.Add(CString(L"KxFoundation"));
  return deps;
}

void KxUtUtilitiesApp::RegisterCommandObjects() {}

KXBS_IMPLEMENT_MODULE_ENTRY(KxUtUtilitiesApp)

KxUtUtilitiesApp* kxutGetApp() { return kxModuleApp(); }

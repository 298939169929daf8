#include "KxNtCallback.h"

KxNtCallback* KxNtCallback::s_pCallbackInstance = nullptr;

KxNtCallback::~KxNtCallback() = default;

void KxNtCallback::setInstance(KxNtCallback* instance) {
  if (s_pCallbackInstance == nullptr) s_pCallbackInstance = instance;
}

KxNtCallback* KxNtCallback::instance() { return s_pCallbackInstance; }

namespace {
// Set while the base forwards to the installed instance.
bool s_forwarding = false;
}  // namespace

int KxNtCallback::getStandardDistanceProfile(CString& first, CString& second, double& distance) {
  if (s_pCallbackInstance == nullptr) return 0;
  // An installed instance that does not override (or that calls the base)
  // would come back here without end and overflow the stack: a call that
  // arrives while forwarding answers 0.
  if (s_forwarding) return 0;
  s_forwarding = true;
  const int result = s_pCallbackInstance->getStandardDistanceProfile(first, second, distance);
  s_forwarding = false;
  return result;
}

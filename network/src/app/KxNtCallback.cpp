#include "KxNtCallback.h"

KxNtCallback* KxNtCallback::s_pCallbackInstance = nullptr;

KxNtCallback::~KxNtCallback() = default;

void KxNtCallback::setInstance(KxNtCallback* instance) {
  if (s_pCallbackInstance == nullptr) s_pCallbackInstance = instance;
}

KxNtCallback* KxNtCallback::instance() { return s_pCallbackInstance; }

int KxNtCallback::getStandardDistanceProfile(CString& first, CString& second, double& distance) {
  // An installed instance that does not override would call itself without
  // end and overflow the stack.
  if (s_pCallbackInstance == nullptr || s_pCallbackInstance == this) return 0;
  return s_pCallbackInstance->getStandardDistanceProfile(first, second, distance);
}

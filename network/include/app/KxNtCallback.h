// KxNtCallback: an extension point for outside modules. A module installs
// one instance of its subclass; the base forwards to that instance.
#pragma once

#include <mfc/CString.h>

class KxNtCallback {
public:
  virtual ~KxNtCallback();

  // Installs the instance when none is installed yet; later calls are
  // ignored. The caller keeps ownership.
  static void setInstance(KxNtCallback* instance);
  // The installed instance; null before one is installed.
  static KxNtCallback* instance();

  // The standard distance of a profile, as the installed module defines it.
  // The base answers through the installed instance when that is another
  // object, else 0.
  virtual int getStandardDistanceProfile(CString& first, CString& second, double& distance);

  static KxNtCallback* s_pCallbackInstance;
};

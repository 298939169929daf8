// KxUtUtilitiesApp: the application object of KxToolkit20.
//
// Created by the module's library entry, one per process. Besides the
// framework duties of KxBsApp it keeps two items of process-wide state that
// every module reaches through exported functions (<toolkit/KxUtTextHeight.h>):
// the output-scale provider installed by the primitives module and the
// project data set by the outside project module.
#pragma once

#include <foundation/KxBsApp.h>

#include <cstdint>

class ZcDbDatabase;

// The toolkit keeps no settings of its own; the class exists for symmetry
// with the other modules' application objects.
class KxUtSettings {
public:
  KxUtSettings() = default;
  virtual ~KxUtSettings() = default;
};

// The output scale of a drawing (1.0 when the drawing has no setting).
using KxUtGetOutputScaleFunc = double (*)(ZcDbDatabase*);

class KxUtUtilitiesApp : public KxBsApp {
public:
  KxUtUtilitiesApp();
  ~KxUtUtilitiesApp() override;

  AppRetCode OnkInitAppMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  void RegisterCommandObjects() override;

  KxUtSettings m_settings;
  // Null until the primitives module installs its getter.
  KxUtGetOutputScaleFunc m_pGetOutputScale = nullptr;
  // Project flag followed by the project GUID as four 32-bit words.
  std::int32_t m_projectOpen = 0;
  std::uint32_t m_projectId[4] = {0, 0, 0, 0};
};

// The toolkit's application object; null before the library entry ran or
// after it detached.
KxUtUtilitiesApp* kxutGetApp();

// The host's application messages: what a module's zcrxEntryPoint receives,
// and what it answers. The numbering is the host's and must not change.
#pragma once

enum AppMsgCode {
  kNullMsg = 0,
  kInitAppMsg = 1,
  kUnloadAppMsg = 2,
  kLoadDwgMsg = 3,
  kUnloadDwgMsg = 4,
  kInvkSubrMsg = 5,
  kCfgMsg = 6,
  kEndMsg = 7,
  kQuitMsg = 8,
  kSaveMsg = 9,
  kDependencyMsg = 10,
  kNoDependencyMsg = 11,
  kOleUnloadAppMsg = 12,
  kPreQuitMsg = 13,
  kInitDialogMsg = 14,
  kEndDialogMsg = 15,
  kSuspendMsg = 16
};

enum AppRetCode {
  kRetOK = 0,
  kRetError = 3
};

// Version of the module interface. Every module exports
// `extern "C" int zcrxGetApiVersion()` answering the version it was built
// against; the dynamic linker refuses a module whose answer differs.
inline constexpr int kZcrxApiVersion = 0x7E20028;  // 132251688

// Signatures of the two functions every module exports with C linkage.
extern "C" {
typedef AppRetCode (*ZcRxEntryPointFunc)(AppMsgCode msg, void* pkt);
typedef int (*ZcRxGetApiVersionFunc)();
}

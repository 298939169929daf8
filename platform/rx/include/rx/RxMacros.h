// Declare/define helpers that give a class its run-time class members:
//   static ZcRxClass* gpDesc   the cached class record (null until registered
//                              or first looked up; cleared when the record is
//                              deleted, so it never dangles)
//   static desc()              gpDesc, looked up by name in the class
//                              dictionary while it is null
//   static cast(p)             p as CLASS* when p's class is CLASS or derives
//                              from it, else null (null for null)
//   isA()                      desc()
//   static rxInit(), rxInit(appNameChangeFunc)   registration
//
// In the class body:      ZCRX_DECLARE_MEMBERS(KxDbPoint);
// In one source file, one of:
//   ZCRX_DEFINE_MEMBERS(CLASS)
//       desc/isA/gpDesc only; the class writes its own rxInit overloads.
//   ZCRX_NO_CONS_DEFINE_MEMBERS(CLASS, L"ParentName")
//       an abstract class: rxInit registers name and parent only.
//   ZCRX_DXF_DEFINE_MEMBERS(CLASS, L"ParentName", dwgVer, maintVer, proxyFlags,
//                           L"DXFNAME", L"application text")
//       a concrete class whose pseudo-constructor default-constructs CLASS.
//   ZCRX_DEFINE_HOST_MEMBERS(CLASS, L"AcDbHostName", ParentCppClass)
//   ZCRX_DEFINE_HOST_CONS_MEMBERS(CLASS, L"AcDbHostName", ParentCppClass, L"DXFNAME")
//       a platform class standing for one of the host's own classes: desc()
//       binds the record pre-registered under the host name (or adds it) to
//       the C++ class: its parent becomes ParentCppClass::desc() and, for the
//       CONS form, its pseudo-constructor default-constructs CLASS. This
//       happens when the library holding the class is loaded.
//
// The registered name of the DECLARE/DEFINE forms is the C++ class name.
// rxInit follows one rule: when gpDesc is set and the class dictionary holds a
// record under the name, the same record means nothing to do and another
// record is a fatal error (zcrx_abort with an empty message); otherwise the
// class is registered with newZcRxClass and gpDesc keeps the record.
#pragma once

class ZcRxClass;
class ZcRxObject;

// Creates an empty object of a class; the caller owns it.
using ZcRxPseudoConstructor = ZcRxObject* (*)();
// Called when a proxy of the class is written, so the application can give the
// application name to store: classObj is the class, newAppName may be pointed
// at another text, saveVer is the drawing version being written.
using AppNameChangeFuncPtr = void (*)(const ZcRxClass* classObj, wchar_t*& newAppName, int saveVer);

namespace kxp {

// desc(): the cached record, or the record registered under name (which is
// then cached); null when the name is not registered.
ZcRxClass* rxResolveClass(ZcRxClass*& cache, const wchar_t* name);

// rxInit(): the registration rule described above.
void rxRegisterClass(ZcRxClass*& cache, const wchar_t* name, const wchar_t* parentName, int dwgVersion,
                     int maintVersion, int proxyFlags, ZcRxPseudoConstructor constructor,
                     const wchar_t* dxfName, const wchar_t* appName, AppNameChangeFuncPtr appNameFunc);

// Binds a platform class to the host record registered under hostName (adding
// the record when it is missing), sets its parent and, when given, its
// pseudo-constructor and DXF name; caches and returns the record.
ZcRxClass* rxAttachHostClass(ZcRxClass*& cache, const wchar_t* hostName, ZcRxClass* parent,
                             ZcRxPseudoConstructor constructor, const wchar_t* dxfName);

// The pseudo-constructor of a default-constructible class.
template <class T>
ZcRxObject* rxCreate() {
  return new T();
}

}  // namespace kxp

#define ZCRX_DECLARE_MEMBERS(CLASS)                                                              \
public:                                                                                          \
  static ZcRxClass* gpDesc;                                                                      \
  static ZcRxClass* desc();                                                                      \
  static CLASS* cast(const ZcRxObject* inPtr) {                                                  \
    return (inPtr != nullptr && inPtr->isKindOf(CLASS::desc()))                                  \
               ? static_cast<CLASS*>(const_cast<ZcRxObject*>(inPtr))                             \
               : nullptr;                                                                        \
  }                                                                                              \
  ZcRxClass* isA() const override;                                                               \
  static void rxInit();                                                                          \
  static void rxInit(AppNameChangeFuncPtr appNameChangeFunc)

#define ZCRX_DEFINE_MEMBERS(CLASS)                                                               \
  ZcRxClass* CLASS::gpDesc = nullptr;                                                            \
  ZcRxClass* CLASS::desc() { return ::kxp::rxResolveClass(CLASS::gpDesc, L"" #CLASS); }         \
  ZcRxClass* CLASS::isA() const { return CLASS::desc(); }

#define ZCRX_NO_CONS_DEFINE_MEMBERS(CLASS, PARENT_NAME)                                          \
  ZCRX_DEFINE_MEMBERS(CLASS)                                                                     \
  void CLASS::rxInit() {                                                                         \
    ::kxp::rxRegisterClass(CLASS::gpDesc, L"" #CLASS, PARENT_NAME, 0, 0, 0, nullptr, nullptr,   \
                           nullptr, nullptr);                                                    \
  }                                                                                              \
  void CLASS::rxInit(AppNameChangeFuncPtr appNameChangeFunc) {                                   \
    ::kxp::rxRegisterClass(CLASS::gpDesc, L"" #CLASS, PARENT_NAME, 0, 0, 0, nullptr, nullptr,   \
                           nullptr, appNameChangeFunc);                                          \
  }

#define ZCRX_DXF_DEFINE_MEMBERS(CLASS, PARENT_NAME, DWG_VERSION, MAINT_VERSION, PROXY_FLAGS,     \
                                DXF_NAME, APP_NAME)                                              \
  ZCRX_DEFINE_MEMBERS(CLASS)                                                                     \
  void CLASS::rxInit() {                                                                         \
    ::kxp::rxRegisterClass(CLASS::gpDesc, L"" #CLASS, PARENT_NAME, DWG_VERSION, MAINT_VERSION,  \
                           PROXY_FLAGS, &::kxp::rxCreate<CLASS>, DXF_NAME, APP_NAME, nullptr);   \
  }                                                                                              \
  void CLASS::rxInit(AppNameChangeFuncPtr appNameChangeFunc) {                                   \
    ::kxp::rxRegisterClass(CLASS::gpDesc, L"" #CLASS, PARENT_NAME, DWG_VERSION, MAINT_VERSION,  \
                           PROXY_FLAGS, &::kxp::rxCreate<CLASS>, DXF_NAME, APP_NAME,             \
                           appNameChangeFunc);                                                   \
  }

#define ZCRX_KXP_HOST_MEMBERS(CLASS, HOST_NAME, PARENT_CLASS, CONSTRUCTOR, DXF_NAME)             \
  ZcRxClass* CLASS::gpDesc = nullptr;                                                            \
  ZcRxClass* CLASS::desc() {                                                                     \
    if (CLASS::gpDesc != nullptr) return CLASS::gpDesc;                                          \
    return ::kxp::rxAttachHostClass(CLASS::gpDesc, HOST_NAME, PARENT_CLASS::desc(), CONSTRUCTOR, \
                                    DXF_NAME);                                                   \
  }                                                                                              \
  ZcRxClass* CLASS::isA() const { return CLASS::desc(); }                                        \
  void CLASS::rxInit() { CLASS::desc(); }                                                        \
  void CLASS::rxInit(AppNameChangeFuncPtr) { CLASS::desc(); }                                    \
  [[maybe_unused]] static const bool kxpHostClassBound_##CLASS = (CLASS::desc() != nullptr);

#define ZCRX_DEFINE_HOST_MEMBERS(CLASS, HOST_NAME, PARENT_CLASS)                                 \
  ZCRX_KXP_HOST_MEMBERS(CLASS, HOST_NAME, PARENT_CLASS, nullptr, nullptr)

#define ZCRX_DEFINE_HOST_CONS_MEMBERS(CLASS, HOST_NAME, PARENT_CLASS, DXF_NAME)                  \
  ZCRX_KXP_HOST_MEMBERS(CLASS, HOST_NAME, PARENT_CLASS, &::kxp::rxCreate<CLASS>, DXF_NAME)

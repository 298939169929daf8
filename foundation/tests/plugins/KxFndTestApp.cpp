// A module with an application object derived from KxBsApp, for the tests of
// the module framework. Its key is KX_FND_KEY; what it does is read from the
// environment, per key:
//   KX_FND_DEPS_<key>         dependency keys, comma-separated, in order
//   KX_FND_INIT_RESULT_<key>  what OnkInitAppMsg answers (default 0)
//   KX_FND_CMDS_<key>         "1": registers the command group KXFNDTEST_<key>
//                             with the command FNDHELLO_<key>
// and it appends "<key> <event>" lines to the file named by KX_FND_LOG.
#include <foundation/KxBsCmd.h>
#include <foundation/KxBsModuleEntry.h>

#include <mfc/Utf16.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Narrow(const wchar_t* text) { return kxp::WideToUtf8(text); }

std::string Env(const std::string& name) {
  const char* v = std::getenv((name + "_" + Narrow(KX_FND_KEY)).c_str());
  return v != nullptr ? v : "";
}

void Log(const char* event) {
  const char* file = std::getenv("KX_FND_LOG");
  if (file == nullptr) return;
  if (FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s %s\n", Narrow(KX_FND_KEY).c_str(), event);
    std::fclose(f);
  }
}

void Hello() { Log("hello"); }

class TestCommands : public KxBsCmd {
public:
  TestCommands() : KxBsCmd(CString(L"KXFNDTEST_") + KX_FND_KEY) {}
  void RegisterCommands() override {
    const CString name = CString(L"FNDHELLO_") + KX_FND_KEY;
    AddCommand(name, name, &Hello);
  }
};

}  // namespace

class KxFndTestApp : public KxBsApp {
public:
  KxFndTestApp() { Log("constructed"); }
  ~KxFndTestApp() override { Log("destroyed"); }

  const wchar_t* GetModuleName() override { return KX_FND_KEY; }
  const CStringArray& GetModuleDependencies() override {
    m_deps.RemoveAll();
    const std::string list = Env("KX_FND_DEPS");
    std::size_t start = 0;
    while (start < list.size()) {
      std::size_t comma = list.find(',', start);
      if (comma == std::string::npos) comma = list.size();
      if (comma > start) m_deps.Add(CString(list.substr(start, comma - start).c_str()));
      start = comma + 1;
    }
    return m_deps;
  }
  AppRetCode OnkInitAppMsg() override {
    Log("init");
    return static_cast<AppRetCode>(std::atoi(Env("KX_FND_INIT_RESULT").c_str()));
  }
  AppRetCode OnkUnloadAppMsg() override {
    Log("unload");
    return kRetOK;
  }
  void RegisterCommandObjects() override {
    if (Env("KX_FND_CMDS") == "1") AddCommandClass(new TestCommands());
  }

private:
  CStringArray m_deps;
};

KXBS_IMPLEMENT_MODULE_ENTRY(KxFndTestApp)

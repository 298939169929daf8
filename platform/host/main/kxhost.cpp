// kxhost: the host program. Loads modules, runs a scenario, shuts down.
#include <host/HostApp.h>

#include <mfc/Utf16.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const kxp::HostArguments parsed = kxp::ParseHostArguments(args);
  if (!parsed.ok) {
    std::fprintf(stderr, "kxhost: error: %s\n\n%s", kxp::WideToUtf8(parsed.error).c_str(),
                 kxp::WideToUtf8(kxp::HostUsage()).c_str());
    return kxp::kHostExitUsage;
  }
  if (parsed.options.help) {
    std::fputs(kxp::WideToUtf8(kxp::HostUsage()).c_str(), stdout);
    return kxp::kHostExitOk;
  }
  return kxp::RunHost(parsed.options);
}

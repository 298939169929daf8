// kxhost: the host program. Loads modules, converts or describes one drawing
// file or runs a scenario, shuts down.
#include <host/HostApp.h>
#include <host/Interrupts.h>

#include <rx/MemoryPolicy.h>

#include <mfc/Utf16.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  // Large working blocks are kept for the next call instead of being given
  // back to the system and faulted in again.
  kxp::KeepFreedMemory();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const kxp::HostArguments parsed = kxp::ParseHostArguments(args);
  if (!parsed.ok) {
    // Wrong use: one line, and where to read more.
    std::fprintf(stderr, "kxhost: error: %s; see kxhost --help\n", kxp::WideToUtf8(parsed.error).c_str());
    return kxp::kHostExitUsage;
  }
  if (parsed.options.help) {
    std::fputs(kxp::WideToUtf8(kxp::HostUsage()).c_str(), stdout);
    return kxp::kHostExitOk;
  }
  if (parsed.options.version) {
    std::printf("%s\n", kxp::WideToUtf8(kxp::HostVersion()).c_str());
    return kxp::kHostExitOk;
  }
  kxp::InstallInterruptCleanup();
  return kxp::RunHost(parsed.options);
}

#include <host/Interrupts.h>

#include <db/TempFiles.h>

#include <atomic>
#include <csignal>
#include <signal.h>
#include <cstring>
#include <unistd.h>

namespace kxp {
namespace {

// The temporary files that exist now, in fixed slots: the signal handler
// may only read memory that is never reallocated, through lock-free atomics
// (async-signal-safe), and call unlink, signal and raise.
constexpr int kSlots = 16;
constexpr std::size_t kMaxPath = 4096;

enum SlotState : int { kFree = 0, kFilling = 1, kSet = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  char path[kMaxPath];
};

Slot gSlots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

void Observe(const char* path, bool exists) {
  const std::size_t n = std::strlen(path);
  if (exists) {
    if (n == 0 || n >= kMaxPath) return;  // cannot be kept: left behind if interrupted
    for (Slot& slot : gSlots) {
      int expected = kFree;
      if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
      std::memcpy(slot.path, path, n + 1);
      slot.state.store(kSet);
      return;
    }
    return;
  }
  for (Slot& slot : gSlots) {
    if (slot.state.load() == kSet && std::strcmp(slot.path, path) == 0) {
      slot.state.store(kFree);
      return;
    }
  }
}

void OnInterrupt(int sig) {
  for (Slot& slot : gSlots) {
    if (slot.state.load() == kSet) ::unlink(slot.path);
  }
  // The default action, once this handler returns: the program ends with
  // the signal's status, as it would have without the handler.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void InstallInterruptCleanup() {
  SetTempFileObserver(&Observe);
  // SIGABRT: a host stop (zcrx_abort) in the middle of a write leaves no
  // temporary file either.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGABRT}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (int other : {SIGINT, SIGTERM, SIGHUP, SIGABRT}) sigaddset(&action.sa_mask, other);  // one handler at a time
    action.sa_flags = 0;
    ::sigaction(sig, &action, nullptr);
  }
}

}  // namespace kxp

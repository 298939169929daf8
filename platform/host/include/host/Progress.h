// A progress line on standard error for work that may take a while
// (reading, saving, exporting or rendering a large drawing). It is shown
// only when standard error is a terminal, and only once the work has run
// for a moment: "kxhost: reading site.dxf ... 3 s", rewritten in place a few
// times a second and erased when the work ends, so that it never mixes with
// the host's messages or ends up in a redirected log.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kxp {

class ProgressLine {
public:
  // `what` says what is being done ("reading site.dxf").
  explicit ProgressLine(std::wstring what);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Where progress goes: the descriptor (-1: standard error, only when it is
  // a terminal, the default) and the time before the first line. Tests send
  // it to a file without waiting.
  static void setOutput(int fd, std::chrono::milliseconds delay);

private:
  void run();

  std::string mWhat;
  int mFd = -1;
  std::chrono::milliseconds mDelay{0};
  std::chrono::steady_clock::time_point mStart;
  std::mutex mMutex;
  std::condition_variable mWake;
  bool mDone = false;
  bool mShown = false;
  std::thread mThread;
};

}  // namespace kxp

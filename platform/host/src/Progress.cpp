#include <host/Progress.h>

#include <mfc/Utf16.h>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace kxp {
namespace {

constexpr std::chrono::milliseconds kDefaultDelay{500};
constexpr std::chrono::milliseconds kInterval{250};

std::atomic<int> gFd{-1};
std::atomic<long long> gDelayMs{kDefaultDelay.count()};

void WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) return;  // a progress line is not worth a retry
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void ProgressLine::setOutput(int fd, std::chrono::milliseconds delay) {
  gFd.store(fd);
  gDelayMs.store(delay.count());
}

ProgressLine::ProgressLine(std::wstring what) : mWhat(WideToUtf8(what)) {
  const int fd = gFd.load();
  if (fd >= 0) {
    mFd = fd;
  } else if (::isatty(STDERR_FILENO) == 1) {
    mFd = STDERR_FILENO;
  } else {
    return;  // not a terminal: nothing to show
  }
  mDelay = std::chrono::milliseconds(gDelayMs.load());
  mStart = std::chrono::steady_clock::now();
  try {
    mThread = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    mFd = -1;  // no thread, no progress: the work itself goes on
  }
}

ProgressLine::~ProgressLine() {
  if (!mThread.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    mDone = true;
  }
  mWake.notify_all();
  mThread.join();
}

void ProgressLine::run() {
  std::unique_lock<std::mutex> lock(mMutex);
  if (mWake.wait_for(lock, mDelay, [this] { return mDone; })) return;  // done before anything showed
  do {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - mStart).count();
    // \r and "erase to the end of the line": the line is rewritten in place.
    WriteAll(mFd, "\rkxhost: " + mWhat + " ... " + std::to_string(seconds) + " s\x1b[K");
    mShown = true;
  } while (!mWake.wait_for(lock, kInterval, [this] { return mDone; }));
  if (mShown) WriteAll(mFd, "\r\x1b[K");
}

}  // namespace kxp

// The memory and processor time of one save, for the save benchmarks. Free
// heap pages are given back (malloc_trim) and the high-water mark of the
// resident set (VmHWM) is reset (5 written to /proc/self/clear_refs) when
// the measure starts; at its end "save MB" is the mark less the resident
// set at the start (what the save took beyond what the process held),
// "peak MB" the mark itself, and "CPU s" the processor time of every thread
// of the process in between (a save that packs on a thread of its own
// shows it there, not in the benchmark's own CPU column).
#pragma once

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <string>

namespace kxbench {

// A field of /proc/self/status in kB (0 when it is missing).
inline long ProcessStatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(status, line))
    if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':') return std::stol(line.substr(n + 1));
  return 0;
}

// Processor seconds of the whole process so far (user and system).
inline double ProcessCpuSeconds() {
  struct rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

class SaveMeasure {
public:
  // Starts a measure (outside the timed part).
  void start() {
    malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    mBeforeKb = ProcessStatusKb("VmRSS");
    mCpu = ProcessCpuSeconds();
  }
  // Ends it (outside the timed part too).
  void stop() {
    mCpu = ProcessCpuSeconds() - mCpu;
    mPeakKb = ProcessStatusKb("VmHWM");
  }
  double saveMb() const { return static_cast<double>(mPeakKb - mBeforeKb) / 1024.0; }
  double peakMb() const { return static_cast<double>(mPeakKb) / 1024.0; }
  double cpuSeconds() const { return mCpu; }
  // The counters "save MB", "peak MB" and "CPU s" of the last measure.
  void report(benchmark::State& state) const {
    state.counters["save MB"] = saveMb();
    state.counters["peak MB"] = peakMb();
    state.counters["CPU s"] = cpuSeconds();
  }

private:
  long mBeforeKb = 0, mPeakKb = 0;
  double mCpu = 0;
};

}  // namespace kxbench

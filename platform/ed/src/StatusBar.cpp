// The status bar's progress meter, kept as a record of calls.
#include <ed/StatusBar.h>

#include <algorithm>

namespace {

// Only position records are held to this bound; set and restore records are added however long the
// list is.
constexpr std::size_t kMaxStatusBarCalls = 1u << 16;

struct StatusBarState {
  std::vector<kxp::StatusBarCall> calls;
  bool shown = false;
  int minPos = 0;
  int maxPos = 0;
};

StatusBarState& statusBar() {
  static StatusBarState state;
  return state;
}

}  // namespace

int zcedSetStatusBarProgressMeter(const wchar_t* label, int minPos, int maxPos) {
  // Equal ends are accepted. A reversed range changes nothing and leaves no record.
  if (maxPos < minPos) return -1;
  StatusBarState& s = statusBar();
  kxp::StatusBarCall call;
  call.kind = kxp::StatusBarCall::kSet;
  call.label = label != nullptr ? label : L"";
  call.minPos = minPos;
  call.maxPos = maxPos;
  s.calls.push_back(call);
  s.shown = true;
  s.minPos = minPos;
  s.maxPos = maxPos;
  return 0;
}

int zcedSetStatusBarProgressMeterPos(int pos) {
  StatusBarState& s = statusBar();
  // Positions need a meter that is set and not yet restored.
  if (!s.shown) return -1;
  kxp::StatusBarCall call;
  call.kind = kxp::StatusBarCall::kPos;
  // With a range of 0 to 100, a position of 130 is recorded as 100. The clamp needs minPos <=
  // maxPos, which the set call has checked.
  call.pos = std::clamp(pos, s.minPos, s.maxPos);
  // A long run's positions are not kept past the bound; the meter still moves.
  if (s.calls.size() < kMaxStatusBarCalls) s.calls.push_back(call);
  return 0;
}

void zcedRestoreStatusBar() {
  StatusBarState& s = statusBar();
  kxp::StatusBarCall call;
  call.kind = kxp::StatusBarCall::kRestore;
  // Recorded even when no meter is shown.
  s.calls.push_back(call);
  s.shown = false;
}

namespace kxp {

const std::vector<StatusBarCall>& StatusBarRecord() { return statusBar().calls; }
// Empties the record only: a shown meter stays shown and keeps its range.
void ClearStatusBarRecord() { statusBar().calls.clear(); }
bool StatusBarMeterShown() { return statusBar().shown; }

}  // namespace kxp

// The status bar's progress meter: a label with a bar from a lowest to a
// highest position, moved by long work and restored when it ends. The
// stand-in host has no status bar to paint: every call is kept in a record
// that tests and the host's own progress report read.
#pragma once

#include <string>
#include <vector>

// Shows the meter with its label; positions run from minPos to maxPos
// (maxPos below minPos is refused). 0, or -1 when refused.
int zcedSetStatusBarProgressMeter(const wchar_t* label, int minPos, int maxPos);
// Moves the meter; a position outside the range is held at its nearest end.
// 0, or -1 when no meter is shown.
int zcedSetStatusBarProgressMeterPos(int pos);
// Takes the meter away and gives the status bar back its texts.
void zcedRestoreStatusBar();

namespace kxp {

struct StatusBarCall {
  enum Kind { kSet, kPos, kRestore };
  Kind kind = kSet;
  std::wstring label;  // kSet
  int minPos = 0;      // kSet
  int maxPos = 0;      // kSet
  int pos = 0;         // kPos: the position after holding it in range
};

// The calls since the last clear, in order (positions past 65,536 calls are
// not kept); whether a meter is shown now.
const std::vector<StatusBarCall>& StatusBarRecord();
void ClearStatusBarRecord();
bool StatusBarMeterShown();

}  // namespace kxp

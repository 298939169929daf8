// Codes shared by the plan geometry of an alignment: element kinds, the ways
// an element is sampled, the kinds of PI, and the no-value markers.
#pragma once

#include <appearance/KxStNoValue.h>

#include <cstdint>

namespace KxSt {

// Kind of a plan element; also the byte the plan files in front of each one.
enum PlanEntityType : int {
  kPlanEntityNone = -1,
  kPlanEntityTangent = 0,
  kPlanEntityCurve = 1,
  kPlanEntitySpiral = 2,
  kPlanEntityBreak = 4,
  kPlanEntitySwitch = 5
};

// How an element is sampled: -1 its two ends, 0 a count derived from a step,
// 1 a given count, 2 a point at every whole-unit advance of a step.
enum FixingType : int { kFixingEnds = -1, kFixingStep = 0, kFixingCount = 1, kFixingWholeStep = 2 };

// Kind of PI derived from a plan.
enum PIType : int {
  kPINone = -1,
  kPITangents = 0,
  kPICurve = 1,
  kPISpiralSpiral = 2,
  kPISpiralCurveSpiral = 3,
  kPIGroup = 4,
  kPIEnd = 5,
  kPIBreak = 6,
  kPICurveJunction = 7
};

// Kind of a turnout and its transfer kind, as the turnout primitive knows
// them; a switch element keeps and files each as one byte.
enum SwitchType : std::uint8_t { kSwitchUnknown = 0, kSwitchOrdinary = 1, kSwitchDouble = 4 };
enum SwitchTransferType : std::uint8_t { kSwitchTransferNone = 0 };

}  // namespace KxSt

// KxRsNetTrenchSegment: one straight stretch of a trench dug for one or more
// parallel pipes.
//
// This first form holds the width rule of the trench bottom by pipe laying
// method and joint kind, from which the work zone beside each pipe follows;
// the segment's pipes, parameters, sections and volumes come with the
// trench entity.
#pragma once

class KxRsNetTrenchSegment {
public:
  // Pipe laying methods 0 to 4; 5 when none was chosen.
  enum PipePillingType : int { kPilling0 = 0, kPilling1, kPilling2, kPilling3, kPilling4, kPillingNone = 5 };
  // Pipe joint kinds 0 to 2; 3 when none was chosen.
  enum JointConnectionType : int { kJoint0 = 0, kJoint1, kJoint2, kJointNone = 3 };

  // The least bottom width for a pipe of outside diameter D (metres).
  static double minBottomWidthByParams(double diameter, int laying, int joint);
  // The work zone on each side of the pipe: half of what the bottom width
  // exceeds the diameter by.
  static double workZoneByParams(double diameter, int laying, int joint) {
    return (minBottomWidthByParams(diameter, laying, joint) - diameter) / 2.0;
  }
};

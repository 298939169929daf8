// The codes of the utility-network module shared by all its areas: the
// missing-value mark, the elevation kinds a segment record converts to and
// the kinds of network objects the object manager knows.
#pragma once

#include <appearance/KxStNoValue.h>

namespace KxNt {

// Marks a value that does not exist (elevations, stations, diameters, grades,
// parameters off the net). Compared exactly.
using KxSt::kNoValue;

// What an elevation of a pipe stands for. The stored value of a segment end
// is the outer bottom; the others are derived from it (KxDbSegmentInfo).
enum ElevationType : int {
  kElevationByNet = 0,     // the tray of a self-flowing net, else the outer bottom
  kElevationOuterTop = 1,  // top of the pipe wall
  kElevationInnerTop = 2,  // inner top
  kElevationAxis = 3,      // pipe axis
  kElevationTray = 4,      // inner bottom (tray)
  kElevationOuterBottom = 5  // outer bottom, as stored
};

// Network objects of a drawing.
enum ObjectType : int {
  kObjectNone = -1,
  kObjectNet = 10,           // KxDbNet
  kObjectNetworkLabel = 20,  // KxDbNetworkLabel
};

// The kinds of the module's styles and style-tree folders.
enum StyleType : int {
  kStyleNone = 0,
  kStyleModuleRoot = 1,
  kStyleNetworkRoot = 10,
  kStyleNetworkObject = 20,
  kStyleNetworkLabelFolder = 30,
  kStyleLabelVertex = 31,
  kStyleLabelSegment = 32,
  kStyleLabelPointOn = 33,
  kStyleLabelCase = 34,
  kStyleLabelIntersection = 35,
  kStyleTrenchRoot = 300,
  kStyleTrenchTableFolder = 320,
  kStyleTrenchTableSegment = 321,
  kStyleTrenchTableDitch = 322,
  kStyleTrenchTableSummary = 323,
};

// The kinds of label the outside modules add to nets (0 to 10), which pick
// a layer name and a default label style of the settings.
using AddLabelNetworkOperationType = int;

}  // namespace KxNt

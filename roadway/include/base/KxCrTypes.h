// The codes of the corridors module that cross its interface as plain
// integers: object kinds of the object manager, style kinds of the style
// manager, scale types of the settings, element kinds and subassembly kinds.
#pragma once

// Message kinds of the event sink of the user-interface modules.
namespace KxSt {
enum EventType : int;
}

namespace KxCr {

enum ObjectType : int {
  kObjectSubassembly = 0,
  kObjectAssembly = 1,
  kObjectRedSection = 2,
  kObjectVolumeSection = 4,
};

enum StyleType : int {
  kStyleUnknown = 0,
  kStyleRoot = 1,
  kStyleCommon = 10,
  kStyleSet = 15,
  kStyleObjects = 20,
  kStyleObjectPoint = 21,
  kStyleObjectLink = 22,
  kStyleObjectShape = 23,
  kStyleLabels = 30,
  kStyleLabelPoint = 31,
  kStyleLabelLink = 32,
  kStyleLabelShape = 33,
  kStyleSurfaceDesc = 40,
  kStyleObjectSlope = 41,
  kStyleObjectSurfaceDesc = 42,
  kStyleAssembly = 50,
  kStyleObjectAssembly = 51,
};

// How a line, hatch or label scale follows a section view: 1 its
// horizontal scale, 2 its vertical scale, anything else not at all.
enum ScaleType : int { kScaleNone = 0, kScaleHorizontal = 1, kScaleVertical = 2 };

enum SubassemblyType : int { kSubassemblyDefault = 0 };

// Where a subassembly is evaluated: 0 in the layout of its assembly, 1 at a
// station of a corridor. The evaluation state names it CalculateMode.
enum CalculateMode : int { kCalculateModeLayout = 0, kCalculateModeStation = 1 };

enum SubassemblyElementType : int { kElementPoint = 0, kElementLink = 1, kElementShape = 2 };

enum SlopeLinesLengthType : int {};
enum SlopeDirectionType : int {};
enum CorridorBorderShowType : int {};

}  // namespace KxCr

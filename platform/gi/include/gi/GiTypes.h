// Vocabulary of the drawing interfaces: the integer types of their
// signatures, the regeneration kinds, deviation kinds, arc and fill kinds,
// edge visibility, transparency and the plot-style name kinds.
#pragma once

#include <cstdint>

#include <db/CmTransparency.h>
#include <db/EntityEnums.h>

namespace Adesk {
using Int8 = std::int8_t;
using Int16 = std::int16_t;
using Int32 = std::int32_t;
using UInt8 = std::uint8_t;
using UInt16 = std::uint16_t;
using UInt32 = std::uint32_t;
using LongPtr = std::intptr_t;
using ULongPtr = std::uintptr_t;
using IntPtr = std::intptr_t;
using UIntPtr = std::uintptr_t;
}  // namespace Adesk

// Why a drawable is being drawn.
enum ZcGiRegenType {
  eZcGiRegenTypeInvalid = 0,
  kZcGiStandardDisplay = 2,
  kZcGiHideOrShadeCommand = 3,
  kZcGiShadedDisplay = 4,
  kZcGiRenderCommand = kZcGiShadedDisplay,
  kZcGiForExplode = 5,
  kZcGiSaveWorldDrawForProxy = 6,
  kZcGiForExtents = 7
};

// The kinds of curve approximation a drawable may ask the deviation of.
enum ZcGiDeviationType {
  kZcGiMaxDevForCircle = 0,
  kZcGiMaxDevForCurve = 1,
  kZcGiMaxDevForBoundary = 2,
  kZcGiMaxDevForIsoline = 3,
  kZcGiMaxDevForFacet = 4
};

// How an arc primitive is closed: not at all, through the centre (a pie
// slice) or by its chord.
enum ZcGiArcType { kZcGiArcSimple = 0, kZcGiArcSector = 1, kZcGiArcChord = 2 };

// Whether closed primitives (polygons, sectors, chords, circles) are filled.
enum ZcGiFillType { kZcGiFillAlways = 1, kZcGiFillNever = 2 };

// Visibility of mesh and shell edges.
enum ZcGiVisibility { kZcGiInvisible = 0, kZcGiVisible = 1, kZcGiSilhouette = 2 };

// Winding of shell faces.
enum ZcGiOrientationType { kZcGiCounterClockwise = -1, kZcGiNoOrientation = 0, kZcGiClockwise = 1 };

namespace ZcDb {
// How a plot-style name is given.
enum PlotStyleNameType {
  kPlotStyleNameByLayer = 0,
  kPlotStyleNameByBlock = 1,
  kPlotStyleNameIsDictDefault = 2,
  kPlotStyleNameById = 3
};
}  // namespace ZcDb

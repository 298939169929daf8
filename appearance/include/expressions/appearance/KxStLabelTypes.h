// Enumerations shared by labels, placements, layouts and feature data.
#pragma once

#include <cstdint>

namespace KxSt {

// The coordinate system in which coordinate values of a label or table are
// reported. Held in 8 bits.
enum CoordinateReferenceType : std::uint8_t {
  kCoordinateReferenceWorld = 0,
  kCoordinateReferenceUCS = 1,       // the current UCS of the working drawing
  kCoordinateReferenceNamedUCS = 2,  // a UCS record named by the owner
};

// What a label's anchor (KxStPlacement) is expressed in.
enum PlacementType : int {
  kPlacementNone = -1,
  kPlacementDistance = 0,          // distance along a curve
  kPlacementParam = 1,             // curve parameter
  kPlacementVertexIndex = 2,       // vertex of a curve
  kPlacementElement = 3,           // element of an alignment (index, parameter)
  kPlacementCoordinate = 4,        // fixed 2D point
  kPlacementStationOffset = 5,     // station and offset of an alignment
  kPlacementStationElevation = 6,  // station and elevation of a profile
  kPlacementOffsetElevation = 7,   // offset and elevation of a section
  kPlacementPIIndex = 8,           // PI of an alignment
  kPlacementGradeSE = 9,           // between two station/elevation points
  kPlacementGradeOE = 10,          // between two offset/elevation points
  kPlacementGeologySE = 11,        // geology station and elevation
  kPlacementPoint = 12,            // 3D point
  kPlacementTwoPoints = 13,        // between two 3D points
  kPlacementCurveSO = 14,          // station and offset on any curve
  kPlacementNetworkCase = 15,      // element of a network
};

}  // namespace KxSt

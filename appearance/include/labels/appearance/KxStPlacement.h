// KxStPlacement: the anchor of a label on the object it labels, kept in the
// object's own terms (a distance or parameter along a curve, a vertex, a
// station and offset, a station and elevation, a point between two points,
// ...) so that the label follows its object. Every draw converts it into a
// plan location and direction on the labelled entity.
//
// Kinds the curve protocol answers (distance, parameter, vertex) and kinds
// that carry their own points are converted here; every kind whose meaning
// belongs to an object module is converted by a function that module
// registers at start-up (appendPlacementConvertLocationFunc). The reverse
// conversion (a dragged grip moves the anchor) goes through the same
// functions.
//
// A converter takes the labelled entity (never null, open for read), a
// temporary copy of the placement, a point and toLocation: with 1 it writes
// the plan location into the point (which arrives as the no-location point
// and is the result whatever it returns); with 0 it reads the point and
// writes its type's fields into the copy, returning non-zero on success. It
// refuses (0, nothing written) entities and types it does not handle.
//
// The no-location point is (-1e20, -1e20).
//
// Filed inline by its owner: UInt32 version (1), Int16 type, then the
// type's own fields.
#pragma once

#include <appearance/KxStLabelTypes.h>

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>
#include <map>

class ZcDbDwgFiler;
class ZcDbEntity;
class ZcDbObject;

class KxStPlacement : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // Which point of a between-points placement a grip moves.
  enum LocationPoint : int {
    kLocationPoint = 0,   // the placement point itself (its parameter)
    kLocationStart = 1,   // the start point
    kLocationEnd = 2,     // the end point
    kLocationMiddle = 3,  // both points, moved so the middle lands on the point
  };

  using ConvertLocationFunc = int (*)(ZcDbEntity* entity, KxStPlacement& placement, ZcGePoint2d& point,
                                      int toLocation);

  explicit KxStPlacement(ZcDbObject* owner);
  // Copies take every field and the owner.
  KxStPlacement(const KxStPlacement& other) = default;
  KxStPlacement& operator=(const KxStPlacement& other) = default;
  ~KxStPlacement() override;

  // --- setting the type and its fields (other fields keep their values) ---
  void initDistance(double distance);
  void initParam(double param);
  void initVertexIndex(int index);
  void initElement(int index, double param);
  void initCoordinate(const ZcGePoint2d& point);
  void initStationOffset(double station, double offset);
  void initStationElevation(double station, double elevation);
  void initOffsetElevation(double offset, double elevation);
  void initPIIndex(int index);
  void initGradeSE(const ZcGePoint2d& start, const ZcGePoint2d& end, double param);
  void initGradeOE(const ZcGePoint2d& start, const ZcGePoint2d& end, double param);
  void initGeologySE(double station, double elevation);
  void initPoint(const ZcGePoint3d& point);
  void initTwoPoints(const ZcGePoint3d& start, const ZcGePoint3d& end, double param);
  void initCurveSO(double station, double offset, const ZcGePoint2d& reference);
  void initNetworkCase(int index, double param);

  static KxStPlacement newDistance(double distance, ZcDbObject* owner);
  static KxStPlacement newParam(double param, ZcDbObject* owner);
  static KxStPlacement newVertexIndex(int index, ZcDbObject* owner);
  static KxStPlacement newElement(int index, double param, ZcDbObject* owner);
  static KxStPlacement newCoordinate(const ZcGePoint2d& point, ZcDbObject* owner);
  static KxStPlacement newStationOffset(double station, double offset, ZcDbObject* owner);
  static KxStPlacement newStationElevation(double station, double elevation, ZcDbObject* owner);
  static KxStPlacement newOffsetElevation(double offset, double elevation, ZcDbObject* owner);
  static KxStPlacement newPIIndex(int index, ZcDbObject* owner);
  static KxStPlacement newGradeSE(const ZcGePoint2d& start, const ZcGePoint2d& end, double param, ZcDbObject* owner);
  static KxStPlacement newGradeOE(const ZcGePoint2d& start, const ZcGePoint2d& end, double param, ZcDbObject* owner);
  static KxStPlacement newGeologySE(double station, double elevation, ZcDbObject* owner);
  static KxStPlacement newPoint(const ZcGePoint3d& point, ZcDbObject* owner);
  static KxStPlacement newTwoPoints(const ZcGePoint3d& start, const ZcGePoint3d& end, double param,
                                    ZcDbObject* owner);
  static KxStPlacement newCurveSO(double station, double offset, const ZcGePoint2d& reference, ZcDbObject* owner);
  static KxStPlacement newNetworkCase(int index, double param, ZcDbObject* owner);

  // Every field back to its default, type -1 included.
  void reset();

  // --- fields (setters never change the type) ---
  int placementType() const;
  double distance() const;
  void setDistance(double value);
  double param() const;
  void setParam(double value);
  int vertexIndex() const;
  void setVertexIndex(int value);
  ZcGePoint2d coordinate() const;
  void setCoordinate(const ZcGePoint2d& value);
  double station() const;
  void setStation(double value);
  double offset() const;
  void setOffset(double value);
  double elevation() const;
  void setElevation(double value);
  int elementIndex() const;
  void setElementIndex(int value);
  double elementParam() const;
  void setElementParam(double value);
  ZcGePoint2d startPoint() const;
  void setStartPoint(const ZcGePoint2d& value);
  ZcGePoint2d endPoint() const;
  void setEndPoint(const ZcGePoint2d& value);
  double startElevation() const;
  void setStartElevation(double value);
  double endElevation() const;
  void setEndElevation(double value);

  // Type groups: on an entity (0, 1, 3, 15), on a coordinate (4, 12),
  // between points (9, 10, 13).
  int isPlacementOnEntity() const;
  int isPlacementOnCoordinate() const;
  int isPlacementBetweenPoints() const;

  // --- conversions ---
  ZcGePoint2d locationFromPlacement(ZcDbEntity* entity) const;
  // Opens the entity for read; an entity that does not open stops the host.
  ZcGePoint2d locationFromPlacement(const ZcDbObjectId& entityId) const;
  // Unit direction at the placement (the X axis when there is none).
  ZcGeVector2d directionFromPlacement(ZcDbEntity* entity) const;
  ZcGeVector2d directionFromPlacement(const ZcDbObjectId& entityId) const;
  // The two points of a between-points placement.
  ZcGePoint2d startLocationFromPlacement(ZcDbEntity* entity) const;
  ZcGePoint2d startLocationFromPlacement(const ZcDbObjectId& entityId) const;
  ZcGePoint2d endLocationFromPlacement(ZcDbEntity* entity) const;
  ZcGePoint2d endLocationFromPlacement(const ZcDbObjectId& entityId) const;
  ZcGePoint3d locationFromPlacement3d(const ZcDbObjectId& entityId) const;
  // Moves the anchor to a plan point (a grip drag); 1 on success.
  int updatePlacementFromLocation(const ZcGePoint3d& point, const ZcDbObjectId& entityId, LocationPoint which);

  bool operator==(const KxStPlacement& other) const;
  bool operator!=(const KxStPlacement& other) const { return !(*this == other); }

  // --- converter registry (class-wide) ---
  // 0 and the first function kept when the type has one already.
  static int appendPlacementConvertLocationFunc(KxSt::PlacementType type, ConvertLocationFunc func);
  static ConvertLocationFunc placementConvertLocationFunc(int type);

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  // The location cache: while isCaсhed is non-zero every placement answers
  // locationFromPlacement(entity) and directionFromPlacement(id) with these.
  // The label entity sets and clears it around its drawing. (The fifth
  // letter of the flag's name is the Cyrillic "с".)
  static int isCaсhed;
  static ZcGePoint2d location;
  static ZcGeVector2d direction;
  static std::map<int, ConvertLocationFunc> m_mapPlacementConvertLocationFunc;

private:
  ZcGePoint2d between(double t) const;
  ZcGePoint2d convertedEnd(ZcDbEntity* entity, const ZcGePoint2d& end) const;
  void applyBetween(const ZcGePoint2d& q, LocationPoint which);

  std::int16_t m_type;
  double m_distance;
  double m_param;
  int m_vertexIndex;
  ZcGePoint2d m_coordinate;
  double m_station;
  double m_offset;
  double m_elevation;
  int m_elementIndex;
  double m_elementParam;
  ZcGePoint2d m_startPoint;
  ZcGePoint2d m_endPoint;
  double m_startElevation;
  double m_endElevation;
};

// The converter of placement type 14 (station and offset on any curve,
// through the plan built from the curve). The styles module registers it at
// start-up:
//   KxStPlacement::appendPlacementConvertLocationFunc(KxSt::kPlacementCurveSO,
//                                                     kxstPlacementConvertCurveSO);
int kxstPlacementConvertCurveSO(ZcDbEntity* entity, KxStPlacement& placement, ZcGePoint2d& point, int toLocation);

// KxDbBreak: a railway break, the angle point of a track without a curve,
// where the line turns from a start direction to an end direction. It is
// drawn as a small filled disc of the display radius (times the linetype
// scale) about its position.
//
// Angles are radians measured in the plane of the break (the plane through
// the position with the normal). The setters reduce an angle by the
// remainder of a division by 2 pi, keeping its sign; the value constructor
// stores everything unchanged.
//
// DWG fields after the entity's: UInt32 version (1), Point3d position,
// Vector3d normal, Double start angle, Double end angle, Double display
// radius. A stored version 0 carries no fields. No DXF fields of its own.
#pragma once

#include <cstdint>

#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <primitives/KxDbEntity.h>

class KxDbBreak : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbBreak);

  static const std::uint32_t kCurrentVersionNumber;

  // Position at the origin, normal +Z, both angles 0, display radius 0.2.
  KxDbBreak();
  // Stores the values unchanged (no reduction, no normalising).
  KxDbBreak(const ZcGePoint3d& position, double startAngle, double endAngle, double displayRadius,
            const ZcGeVector3d& normal);
  ~KxDbBreak() override;

  // The normal through setNormal, the angles reduced, |displayRadius|.
  void set(const ZcGePoint3d& position, double startAngle, double endAngle, double displayRadius,
           const ZcGeVector3d& normal);

  ZcGePoint3d position() const;
  void setPosition(const ZcGePoint3d& position);
  ZcGeVector3d normal() const;
  // Stored normalised (global tolerance).
  void setNormal(const ZcGeVector3d& normal);
  double startAngle() const;
  // fmod(angle, 2 pi): -1 stays -1, 7 becomes 7 - 2 pi.
  void setStartAngle(double angle);
  double endAngle() const;
  void setEndAngle(double angle);
  void setAngles(double startAngle, double endAngle);
  // fmod(startAngle - endAngle, pi): the turn of the line, sign kept.
  double turnAngle() const;
  // endAngle = fmod(startAngle - angle, 2 pi).
  void setTurnAngle(double angle);
  double displayRadius() const;
  // Stores |radius|.
  void setDisplayRadius(double radius);

  // --- added protocol: a host point at the position ---
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;

  // --- host protocol ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  // A closed two-vertex lightweight polyline (bulges 1, start and end width r k) at
  // elevation 0: a filled disc.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const override;
  // The plane through the position with the normal; reported non-planar.
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  // Node snap only: the position.
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;

private:
  ZcGePoint3d m_position;
  ZcGeVector3d m_normal;
  double m_startAngle;
  double m_endAngle;
  double m_displayRadius;
};

// Base of every 3D geometry entity.
#pragma once

#include <ge/GeGbl.h>
#include <ge/GeTol.h>
#include <ge/Matrix3d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

// Lets callers copy, transform, compare and test any 3D entity through a base reference, with the
// geometry supplied by subclass overrides. Public isOn() forwards to the protected isOnImpl(), so
// subclasses override only the latter.
class ZcGePlane;

// Subclasses override type(), isKindOf() (id == own kind || Base::isKindOf(id)),
// copy() and transformBy(); isOnImpl() and isEqualTo() as fits.
class ZcGeEntity3d {
public:
  virtual ~ZcGeEntity3d() = default;

  virtual ZcGe::EntityId type() const = 0;
  // Ends the chain of base calls: an elliptical arc matches its own kind, then kConic3d, then asks
  // its bases.
  virtual bool isKindOf(ZcGe::EntityId entType) const { return entType == ZcGe::kEntity3d; }

  // Overrides return a new heap object, which the caller must delete.
  virtual ZcGeEntity3d* copy() const = 0;

  virtual ZcGeEntity3d& transformBy(const ZcGeMatrix3d& xfm) = 0;
  ZcGeEntity3d& translateBy(const ZcGeVector3d& translateVec);
  ZcGeEntity3d& rotateBy(double angle, const ZcGeVector3d& vec,
                         const ZcGePoint3d& wrtPoint = ZcGePoint3d::kOrigin);
  ZcGeEntity3d& mirror(const ZcGePlane& plane);
  ZcGeEntity3d& scaleBy(double scaleFactor, const ZcGePoint3d& wrtPoint = ZcGePoint3d::kOrigin);

  bool isOn(const ZcGePoint3d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const { return isOnImpl(pnt, tol); }

  virtual bool isEqualTo(const ZcGeEntity3d& ent, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Uses the current gTol, so changing that process-wide default can change the result.
  bool operator==(const ZcGeEntity3d& ent) const { return isEqualTo(ent); }
  bool operator!=(const ZcGeEntity3d& ent) const { return !isEqualTo(ent); }

protected:
  ZcGeEntity3d() = default;
  // Protected, so outside code cannot slice an entity by copying it through the base.
  ZcGeEntity3d(const ZcGeEntity3d&) = default;
  ZcGeEntity3d& operator=(const ZcGeEntity3d&) = default;

  virtual bool isOnImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const = 0;
};

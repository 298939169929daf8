// Base of every 2D geometry entity.
#pragma once

#include <ge/GeGbl.h>
#include <ge/GeTol.h>
#include <ge/Matrix2d.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>

class ZcGeLine2d;

// Subclasses override type(), isKindOf() (id == own kind || Base::isKindOf(id)),
// copy() and transformBy(); isOn() and isEqualTo() as fits.
class ZcGeEntity2d {
public:
  virtual ~ZcGeEntity2d() = default;

  virtual ZcGe::EntityId type() const = 0;
  virtual bool isKindOf(ZcGe::EntityId entType) const { return entType == ZcGe::kEntity2d; }

  // A new heap copy of the same dynamic type; the caller owns it.
  virtual ZcGeEntity2d* copy() const = 0;

  virtual ZcGeEntity2d& transformBy(const ZcGeMatrix2d& xfm) = 0;
  ZcGeEntity2d& translateBy(const ZcGeVector2d& translateVec);
  ZcGeEntity2d& rotateBy(double angle, const ZcGePoint2d& wrtPoint = ZcGePoint2d::kOrigin);
  ZcGeEntity2d& mirror(const ZcGeLine2d& line);
  ZcGeEntity2d& scaleBy(double scaleFactor, const ZcGePoint2d& wrtPoint = ZcGePoint2d::kOrigin);

  // Point on the entity within tol.equalPoint(); the default asks isOnImpl.
  bool isOn(const ZcGePoint2d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const { return isOnImpl(pnt, tol); }

  // Same kind and same geometry within tol. The default compares kinds only;
  // curves compare their geometry.
  virtual bool isEqualTo(const ZcGeEntity2d& ent, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool operator==(const ZcGeEntity2d& ent) const { return isEqualTo(ent); }
  bool operator!=(const ZcGeEntity2d& ent) const { return !isEqualTo(ent); }

protected:
  ZcGeEntity2d() = default;
  ZcGeEntity2d(const ZcGeEntity2d&) = default;
  ZcGeEntity2d& operator=(const ZcGeEntity2d&) = default;

  virtual bool isOnImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const = 0;
};

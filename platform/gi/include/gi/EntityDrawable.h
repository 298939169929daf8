// Database entities as drawables, and the hook through which the lightweight
// polyline is drawn.
//
// The database layer sits below the drawing interfaces, so a ZcDbEntity is
// not itself a ZcGiDrawable. EntityDrawable wraps an entity: setAttributes,
// worldDraw and viewportDraw go to the entity, id() and isPersistent() answer
// the entity's, and clone() answers a clone of the entity (so code that
// clones the drawable it was handed gets an entity back).
// ZcGiGeometry::draw(ZcDbEntity*) wraps the entity for the duration of the
// call; drawableEntity() finds the entity behind a drawable.
#pragma once

#include <gi/Drawable.h>
#include <gi/GiTypes.h>

class ZcDbEntity;
class ZcDbPolyline;
class ZcGiGeometry;

namespace kxp {

class EntityDrawable : public ZcGiDrawable {
public:
  explicit EntityDrawable(ZcDbEntity* entity) : mpEntity(entity) {}

  ZcDbEntity* entity() const { return mpEntity; }

  Adesk::UInt32 setAttributes(ZcGiDrawableTraits* traits) override;
  bool worldDraw(ZcGiWorldDraw* wd) override;
  void viewportDraw(ZcGiViewportDraw* vd) override;
  bool isPersistent() const override;
  ZcDbObjectId id() const override;
  // A clone of the entity (the caller owns it); null for no entity.
  ZcRxObject* clone() const override;

private:
  ZcDbEntity* mpEntity;
};

// The entity behind a drawable made by EntityDrawable; null otherwise.
ZcDbEntity* drawableEntity(const ZcGiDrawable* drawable);

// Draws a lightweight polyline's segments through a geometry (its lines as
// polylines, its arcs as circular arcs). Installed by the polyline entity;
// without it ZcGiGeometry::pline draws nothing and answers false.
using PlineDrawHook = bool (*)(const ZcDbPolyline& pline, Adesk::UInt32 fromIndex, Adesk::UInt32 numSegs,
                               const ZcGiGeometry& geometry);
// Returns the previous hook.
PlineDrawHook SetPlineDrawHook(PlineDrawHook hook);
// Calls the hook; false when none is installed.
bool DrawPline(const ZcDbPolyline& pline, Adesk::UInt32 fromIndex, Adesk::UInt32 numSegs, const ZcGiGeometry& geometry);

}  // namespace kxp

// Entities as drawables, and the lightweight polyline drawing hook.
#include <gi/EntityDrawable.h>

#include <db/Entity.h>

namespace kxp {

// Lets an entity be drawn as a drawable by forwarding calls to it, with neutral answers when the
// wrapper holds none. It also keeps a single global hook that polyline drawing goes through, so
// the code that draws polylines can be installed at run time.
Adesk::UInt32 EntityDrawable::setAttributes(ZcGiDrawableTraits* traits) {
  return mpEntity != nullptr ? mpEntity->setAttributes(traits) : kDrawableNone;
}

// Without an entity the answer is true, meaning finished, so the engine does not go on to
// viewportDraw.
bool EntityDrawable::worldDraw(ZcGiWorldDraw* wd) { return mpEntity != nullptr ? mpEntity->worldDraw(wd) : true; }

void EntityDrawable::viewportDraw(ZcGiViewportDraw* vd) {
  if (mpEntity != nullptr) mpEntity->viewportDraw(vd);
}

bool EntityDrawable::isPersistent() const { return mpEntity != nullptr && !mpEntity->objectId().isNull(); }

ZcDbObjectId EntityDrawable::id() const { return mpEntity != nullptr ? mpEntity->objectId() : ZcDbObjectId::kNull; }

// Gives a copy of the entity, not another wrapper around it.
ZcRxObject* EntityDrawable::clone() const { return mpEntity != nullptr ? mpEntity->clone() : nullptr; }

ZcDbEntity* drawableEntity(const ZcGiDrawable* drawable) {
  // Null for a null pointer and for any drawable that is not this wrapper.
  const auto* wrapper = dynamic_cast<const EntityDrawable*>(drawable);
  return wrapper != nullptr ? wrapper->entity() : nullptr;
}

namespace {
PlineDrawHook gPlineHook = nullptr;
}

PlineDrawHook SetPlineDrawHook(PlineDrawHook hook) {
  const PlineDrawHook previous = gPlineHook;
  gPlineHook = hook;
  // Handing back the old hook lets a caller restore it later.
  return previous;
}

bool DrawPline(const ZcDbPolyline& pline, Adesk::UInt32 fromIndex, Adesk::UInt32 numSegs,
               const ZcGiGeometry& geometry) {
  // False, with nothing drawn, when no hook is installed; otherwise the hook's own answer.
  return gPlineHook != nullptr && gPlineHook(pline, fromIndex, numSegs, geometry);
}

}  // namespace kxp

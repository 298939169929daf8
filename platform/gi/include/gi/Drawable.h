// Anything that can draw itself through the drawing interfaces. The graphics
// system first asks setAttributes (the drawable puts its colour, layer, line
// type ... into the traits), then worldDraw; when worldDraw answers false it
// asks viewportDraw once for each viewport.
//
// Database entities draw through their own worldDraw/viewportDraw; where an
// interface wants a ZcGiDrawable for an entity, kxp::EntityDrawable wraps it
// (gi/EntityDrawable.h).
#pragma once

#include <db/ObjectId.h>
#include <gi/GiTypes.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

class ZcGiDrawableTraits;
class ZcGiWorldDraw;
class ZcGiViewportDraw;
class ZcGsNode;

class ZcGiDrawable : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcGiDrawable);

  // Flags that setAttributes returns.
  enum SetAttributesFlags : Adesk::UInt32 {
    kDrawableNone = 0,
    kDrawableIsAnEntity = 1,
    kDrawableUsesNesting = 2,
    kDrawableIsCompoundObject = 4,
    kDrawableViewIndependentViewportDraw = 8,
    kDrawableIsInvisible = 16,
    kDrawableHasAttributes = 32,
    kDrawableRegenTypeDependantGeometry = 64,
    kDrawableIsDimension = 128 | kDrawableIsCompoundObject,
    kDrawableRegenDraw = 256,
    kDrawableStandardDisplaySingleLOD = 512,
    kDrawableShadedDisplaySingleLOD = 1024,
    kDrawableViewDependentViewportDraw = 2048,
    kDrawableBlockDependentViewportDraw = 4096,
    kDrawableIsExternalReference = 8192,
    kDrawableNotPlottable = 16384
  };

  enum DrawableType {
    kGeometry = 0,
    kDistantLight,
    kPointLight,
    kSpotLight,
    kAmbientLight,
    kSolidBackground,
    kGradientBackground,
    kImageBackground,
    kGroundPlaneBackground,
    kViewport,
    kWebLight,
    kSkyBackground,
    kImageBasedLightingBackground
  };

  ZcGiDrawable() = default;
  ~ZcGiDrawable() override;

  virtual Adesk::UInt32 setAttributes(ZcGiDrawableTraits* traits) = 0;
  // True when the drawing is complete (no viewportDraw needed).
  virtual bool worldDraw(ZcGiWorldDraw* wd) = 0;
  virtual void viewportDraw(ZcGiViewportDraw* vd) = 0;
  // Which viewport properties the viewport drawing depends on; 0 here.
  virtual Adesk::UInt32 viewportDrawLogicalFlags(ZcGiViewportDraw* vd);
  // True for a drawable that lives in a database (it then has an id).
  virtual bool isPersistent() const = 0;
  virtual ZcDbObjectId id() const = 0;
  virtual DrawableType drawableType() const;
  // The graphics system's node of the drawable: a drawable that keeps one
  // stores it here and hands it back; by default none is kept.
  virtual void setGsNode(ZcGsNode* node);
  virtual ZcGsNode* gsNode() const;
};

// The properties with which the following primitives are drawn: colour
// (index or true colour), layer, line type and its scale, line weight, fill
// type, selection marker, thickness, transparency, plot style. A drawable
// changes them between primitives; every primitive takes the values current
// at its call.
//
// ZcGiDrawableTraits is the form setAttributes receives.
#pragma once

#include <db/CmEntityColor.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <gi/GiTypes.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

class ZcDbEntity;

class ZcGiSubEntityTraits : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcGiSubEntityTraits);

  enum DrawFlags : Adesk::UInt32 {
    kNoDrawFlags = 0,
    kDrawBackfaces = 1,
    kDrawHatchGroup = 2,
    kDrawFrontfacesOnly = 4,
    kDrawGradientFill = 8,
    kDrawSolidFill = 16,
    kDrawNoLineWeight = 32,
    kDrawNoPlotstyle = 128
  };
  enum ShadowFlags : Adesk::UInt8 {
    kShadowsCastAndReceive = 0,
    kShadowsDoesNotCast = 1,
    kShadowsDoesNotReceive = 2,
    kShadowsIgnore = kShadowsDoesNotCast | kShadowsDoesNotReceive
  };

  ZcGiSubEntityTraits() = default;
  ~ZcGiSubEntityTraits() override;

  // --- setters, in the host's order ---
  // An ACI index: 0 by block, 256 by layer, 1..255 a colour.
  virtual void setColor(const Adesk::UInt16 color) = 0;
  virtual void setTrueColor(const ZcCmEntityColor& color) = 0;
  virtual void setLayer(const ZcDbObjectId layerId) = 0;
  virtual void setLineType(const ZcDbObjectId linetypeId) = 0;
  virtual void setSelectionMarker(const Adesk::LongPtr markerId) = 0;
  virtual void setFillType(const ZcGiFillType fillType) = 0;
  virtual void setLineWeight(const ZcDb::LineWeight lw) = 0;
  virtual void setLineTypeScale(double dScale = 1.0);
  virtual void setThickness(double dThickness);
  virtual void setVisualStyle(const ZcDbObjectId visualStyleId);
  virtual void setPlotStyleName(ZcDb::PlotStyleNameType type, const ZcDbObjectId& id = ZcDbObjectId::kNull);
  virtual void setMaterial(const ZcDbObjectId materialId);
  virtual void setSectionable(bool bSectionableFlag);
  virtual void setDrawFlags(Adesk::UInt32 flags);
  virtual void setShadowFlags(ShadowFlags flags);
  virtual void setSelectionGeom(bool bSelectionFlag);
  virtual void setTransparency(const ZcCmTransparency& transparency);

  // --- getters ---
  virtual Adesk::UInt16 color() const = 0;
  virtual ZcCmEntityColor trueColor() const = 0;
  virtual ZcDbObjectId layerId() const = 0;
  virtual ZcDbObjectId lineTypeId() const = 0;
  virtual ZcGiFillType fillType() const = 0;
  virtual ZcDb::LineWeight lineWeight() const = 0;
  virtual double lineTypeScale() const;
  virtual double thickness() const;
  virtual ZcDbObjectId visualStyle() const;
  virtual ZcDb::PlotStyleNameType getPlotStyleNameId(ZcDbObjectId& id) const;
  virtual ZcDbObjectId materialId() const;
  virtual bool sectionable() const;
  virtual Adesk::UInt32 drawFlags() const;
  virtual ShadowFlags shadowFlags() const;
  virtual bool selectionGeom() const;
  virtual ZcCmTransparency transparency() const;
};

class ZcGiDrawableTraits : public ZcGiSubEntityTraits {
public:
  ZCRX_DECLARE_MEMBERS(ZcGiDrawableTraits);

  ZcGiDrawableTraits() = default;
  ~ZcGiDrawableTraits() override;

  // Called before setAttributes of an entity; nothing here.
  virtual void setupForEntity(ZcDbEntity* pEntity);
};

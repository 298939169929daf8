// KxGiSubEntityTraits: the traits a capture gives the entities it makes:
// colour, layer, linetype, lineweight, linetype scale (and fill type and
// thickness, which only choose forms and are never written onto entities).
// Made from the working database's current settings (CECOLOR, CLAYER,
// CELTYPE, CELWEIGHT, THICKNESS and the global LTSCALE), fill never.
#pragma once

#include <gi/SubEntityTraits.h>

class KxGiSubEntityTraits : public ZcGiSubEntityTraits {
public:
  ZCRX_DECLARE_MEMBERS(KxGiSubEntityTraits);
  KxGiSubEntityTraits();
  ~KxGiSubEntityTraits() override;

  void setColor(const Adesk::UInt16 color) override;
  void setTrueColor(const ZcCmEntityColor& color) override { m_color = color; }
  void setLayer(const ZcDbObjectId layerId) override { m_layerId = layerId; }
  void setLineType(const ZcDbObjectId linetypeId) override { m_linetypeId = linetypeId; }
  void setSelectionMarker(const Adesk::LongPtr) override {}
  void setFillType(const ZcGiFillType fillType) override { m_fillType = fillType; }
  void setLineWeight(const ZcDb::LineWeight lw) override { m_lineWeight = lw; }
  void setLineTypeScale(double dScale = 1.0) override { m_linetypeScale = dScale; }
  void setThickness(double dThickness) override { m_thickness = dThickness; }

  Adesk::UInt16 color() const override;
  ZcCmEntityColor trueColor() const override { return m_color; }
  ZcDbObjectId layerId() const override { return m_layerId; }
  ZcDbObjectId lineTypeId() const override { return m_linetypeId; }
  ZcGiFillType fillType() const override { return m_fillType; }
  ZcDb::LineWeight lineWeight() const override { return m_lineWeight; }
  double lineTypeScale() const override { return m_linetypeScale; }
  double thickness() const override { return m_thickness; }

private:
  ZcCmEntityColor m_color;
  ZcDbObjectId m_layerId;
  ZcDbObjectId m_linetypeId;
  ZcDb::LineWeight m_lineWeight;
  ZcGiFillType m_fillType = kZcGiFillNever;
  double m_thickness = 0.0;
  double m_linetypeScale = 1.0;
};

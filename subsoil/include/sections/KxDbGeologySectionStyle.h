// The geological section style: which parts of a section are drawn and how
// (22 display components in parallel plan and model lists), the hatch of
// each soil consistency (8 hatch styles per list), column widths, sample
// sign placement, borehole label styles, end extrapolation and grip kinds.
//
// Record: the object style's fields, UInt32 version (3), six label style
// ids, Boolean element colours, six Doubles (column widths, sign offsets
// and size), two Booleans and two Doubles (extrapolation), from version 2
// three grip Booleans, from version 3 the right column label style id.
#pragma once

#include "KxGoTypes.h"

#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>
#include <db/ObjectId.h>

#include <cstdint>

class ZcGiWorldDraw;

#define KXGO_SECTION_STYLE_COMPONENTS(X)      \
  X(SectionTopBorder)                         \
  X(SectionBottomBorder)                      \
  X(SectionLeftBorder)                        \
  X(SectionRightBorder)                       \
  X(ElementBorder)                            \
  X(ElementHatch)                             \
  X(AquiferBorder)                            \
  X(BoreholeRightElementColumn)               \
  X(BoreholeLeftElementColumn)                \
  X(BoreholeConsistencyElementColumn)         \
  X(BoreholeLabel)                            \
  X(BoreholeUpperBoundaryLabel)               \
  X(BoreholeBottomBoundaryLabel)              \
  X(BoreholeLeftElementLabel)                 \
  X(BoreholeRightElementLabel)                \
  X(BoreholeProbeSign)                        \
  X(BoreholeProbeLabel)                       \
  X(BoreholeAquiferLabel)

#define KXGO_SECTION_STYLE_DRAW_COMPONENTS(X) \
  X(BoreholeElementBorder)                    \
  X(BoreholeConsistencyHatch)                 \
  X(BoreholeLeftElementHatch)                 \
  X(BoreholeRightElementHatch)

#define KXGO_SECTION_STYLE_HATCHES(X) \
  X(Unknown)                          \
  X(Solid)                            \
  X(Halfsolid)                        \
  X(Hardplastic)                      \
  X(Plastic)                          \
  X(Softplastic)                      \
  X(Runplastic)                       \
  X(Run)

class KxDbGeologySectionStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologySectionStyle);
  static constexpr std::uint32_t kCurrentVersionNumber = 3;
  static constexpr int kComponentCount = 22;
  static constexpr int kHatchCount = 8;

  KxDbGeologySectionStyle();
  KxDbGeologySectionStyle(const KxDbGeologySectionStyle& other);
  KxDbGeologySectionStyle& operator=(const KxDbGeologySectionStyle& other);
  ~KxDbGeologySectionStyle() override;
  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  // The component of the list that applies to the drawing request, and its
  // plan and model items.
#define KXGO_SSC_DECLARE(Name)                                \
  KxRsDisplayStyle* display##Name(ZcGiWorldDraw* draw) const; \
  KxRsDisplayStyle* display2d##Name() const;                  \
  KxRsDisplayStyle* display3d##Name() const;
  KXGO_SECTION_STYLE_COMPONENTS(KXGO_SSC_DECLARE)
#undef KXGO_SSC_DECLARE
#define KXGO_SSC_DECLARE(Name)                                  \
  KxRsDisplayStyle* display##Name(ZcGiWorldDraw* draw) const;   \
  KxRsDisplayStyle* display2d##Name(ZcGiWorldDraw* draw) const; \
  KxRsDisplayStyle* display3d##Name(ZcGiWorldDraw* draw) const;
  KXGO_SECTION_STYLE_DRAW_COMPONENTS(KXGO_SSC_DECLARE)
#undef KXGO_SSC_DECLARE
#define KXGO_SSC_DECLARE(Name) KxRsDisplayHatchStyle* displayHatchConsistency##Name(ZcGiWorldDraw* draw) const;
  KXGO_SECTION_STYLE_HATCHES(KXGO_SSC_DECLARE)
#undef KXGO_SSC_DECLARE
  // The hatch of a consistency grade (-1 unknown, 0 solid to 6 fluid); null
  // for any other value.
  KxRsDisplayHatchStyle* displayHatchConsistency(KxGo::ConsistencyType type, ZcGiWorldDraw* draw) const;

  ZcDbObjectId boreholeLabelStyle() const;
  void setBoreholeLabelStyle(const ZcDbObjectId& id);
  ZcDbObjectId upperBoundaryLabelStyle() const;
  void setUpperBoundaryLabelStyle(const ZcDbObjectId& id);
  ZcDbObjectId bottomBoundaryLabelStyle() const;
  void setBottomBoundaryLabelStyle(const ZcDbObjectId& id);
  ZcDbObjectId leftElementLabelStyle() const;
  void setLeftElementLabelStyle(const ZcDbObjectId& id);
  ZcDbObjectId rightElementLabelStyle() const;
  void setRightElementLabelStyle(const ZcDbObjectId& id);
  ZcDbObjectId probeLabelStyle() const;
  void setProbeLabelStyle(const ZcDbObjectId& id);
  ZcDbObjectId aquiferLabelStyle() const;
  void setAquiferLabelStyle(const ZcDbObjectId& id);
  int useElementColor() const;
  void setUseElementColor(int value);
  double leftElementColumnWidth() const;
  void setLeftElementColumnWidth(double value);
  double rightElementColumnWidth() const;
  void setRightElementColumnWidth(double value);
  double consistencyColumnWidth() const;
  void setConsistencyColumnWidth(double value);
  double probeSignOffsetX() const;
  void setProbeSignOffsetX(double value);
  double probeSignOffsetY() const;
  void setProbeSignOffsetY(double value);
  double probeSignSize() const;
  void setProbeSignSize(double value);
  int extrapolateLeftSide() const;
  void setExtrapolateLeftSide(int value);
  int extrapolateRightSide() const;
  void setExtrapolateRightSide(int value);
  double sectionLeftSideWidth() const;
  void setSectionLeftSideWidth(double value);
  double sectionRightSideWidth() const;
  void setSectionRightSideWidth(double value);
  int showGripBoreholeElement() const;
  void setShowGripBoreholeElement(int value);
  int showGripThinning() const;
  void setShowGripThinning(int value);
  int showGripThinningLens() const;
  void setShowGripThinningLens(int value);

  // A referenced style re-extrapolates and re-partitions the sections that
  // use it and redraws them.
  void referenceUpdate() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // A plan list of the older 21 components gets the right column label; a
  // failed read keeps what was read before it (301 for a later version).
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  KxRsDisplayStyle* component(int index, bool plan) const;
  KxRsDisplayHatchStyle* hatch(int index, ZcGiWorldDraw* draw) const;
  void upgradeComponents();

  ZcDbObjectId m_boreholeLabelStyle, m_upperBoundaryLabelStyle, m_bottomBoundaryLabelStyle;
  ZcDbObjectId m_leftElementLabelStyle, m_probeLabelStyle, m_aquiferLabelStyle;
  int m_useElementColor = 1;
  double m_leftElementColumnWidth = 3.0;
  double m_rightElementColumnWidth = 3.0;
  double m_consistencyColumnWidth = 1.0;
  double m_probeSignOffsetX = 0.5;
  double m_probeSignOffsetY = 0.5;
  double m_probeSignSize = 1.0;
  int m_extrapolateLeftSide = 0;
  int m_extrapolateRightSide = 0;
  double m_sectionLeftSideWidth = 0.5;
  double m_sectionRightSideWidth = 0.5;
  int m_showGripBoreholeElement = 0;
  int m_showGripThinning = 1;
  int m_showGripThinningLens = 1;
  ZcDbObjectId m_rightElementLabelStyle;
};

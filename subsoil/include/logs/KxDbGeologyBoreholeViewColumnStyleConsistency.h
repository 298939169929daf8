// The styles of a log's consistency and groundwater columns. The first
// merges neighbouring element intervals of equal consistency into runs and
// hatches and frames each run with the hatch style of its grade; the second
// draws every groundwater observation as a marked line at its level, the
// groundwater sign (a triangle on its apex) and a label.
#pragma once

#include "KxDbGeologyBoreholeViewColumnStyle.h"

#include <appearance/KxRsLabelLayout.h>

class KxDbGeologyBorehole;
class KxRsDisplayHatchStyle;
class KxRsGeologyBoreholeAquifer;
class KxRsLabelEntity;

class KxDbGeologyBoreholeViewColumnStyleConsistency : public KxDbGeologyBoreholeViewColumnStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyBoreholeViewColumnStyleConsistency);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyBoreholeViewColumnStyleConsistency();
  KxDbGeologyBoreholeViewColumnStyleConsistency(const KxDbGeologyBoreholeViewColumnStyleConsistency& other);
  KxDbGeologyBoreholeViewColumnStyleConsistency& operator=(const KxDbGeologyBoreholeViewColumnStyleConsistency& other);
  ~KxDbGeologyBoreholeViewColumnStyleConsistency() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  void createDefault() override;

  KxRsDisplayStyle* displayBorder() const { return displayStyle2dAt(3); }
  KxRsDisplayStyle* displayHatch() const { return displayStyle2dAt(4); }
  // The hatch style of each consistency grade 0 to 6.
  KxRsDisplayHatchStyle* displayHatchSolid() const { return displayHatchStyle2dAt(0); }
  KxRsDisplayHatchStyle* displayHatchHalfsolid() const { return displayHatchStyle2dAt(1); }
  KxRsDisplayHatchStyle* displayHatchHardplastic() const { return displayHatchStyle2dAt(2); }
  KxRsDisplayHatchStyle* displayHatchPlastic() const { return displayHatchStyle2dAt(3); }
  KxRsDisplayHatchStyle* displayHatchSoftplastic() const { return displayHatchStyle2dAt(4); }
  KxRsDisplayHatchStyle* displayHatchRunplastic() const { return displayHatchStyle2dAt(5); }
  KxRsDisplayHatchStyle* displayHatchRun() const { return displayHatchStyle2dAt(6); }

  // Runs of equal consistency from the first interval whose element opens;
  // intervals whose element does not open are left out.
  int drawColumn(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log, KxDbGeologyBorehole* borehole,
                 KxRsGeologyBoreholeViewColumn* column, int& marker, ZcArray<ZcGePoint2d>& starts,
                 ZcArray<ZcGePoint2d>& ends);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};

class KxDbGeologyBoreholeViewColumnStyleAquifer : public KxDbGeologyBoreholeViewColumnStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyBoreholeViewColumnStyleAquifer);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyBoreholeViewColumnStyleAquifer();
  KxDbGeologyBoreholeViewColumnStyleAquifer(const KxDbGeologyBoreholeViewColumnStyleAquifer& other);
  KxDbGeologyBoreholeViewColumnStyleAquifer& operator=(const KxDbGeologyBoreholeViewColumnStyleAquifer& other);
  ~KxDbGeologyBoreholeViewColumnStyleAquifer() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  // One elevation text.
  void createDefault() override;

  KxRsDisplayStyle* displayLine() const { return displayStyle2dAt(3); }
  KxRsDisplayStyle* displaySign() const { return displayStyle2dAt(4); }
  KxRsDisplayStyle* displayLabel() const { return displayStyle2dAt(5); }
  KxRsLabelLayout* layoutLabel() { return &m_layout; }
  double signSize() const;
  void setSignSize(double size);
  double signOffsetX() const;
  void setSignOffsetX(double offset);
  double signOffsetY() const;
  void setSignOffsetY(double offset);

  int drawColumn(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log, KxDbGeologyBorehole* borehole,
                 KxRsGeologyBoreholeViewColumn* column, int& marker, ZcArray<ZcGePoint2d>& starts,
                 ZcArray<ZcGePoint2d>& ends);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  struct LayoutData {
    const KxRsGeologyBoreholeAquifer* record = nullptr;
    double left = 0.0, centre = 0.0, right = 0.0, y = 0.0;
  };
  static LayoutData layout_data;

protected:
  // Registers a layout with the base and binds its feature data.
  void connectToLayout(KxRsLabelLayout* layout, const CString& name);
  // The aquifer's name and description (0 when it does not open) and the
  // level's elevations.
  static int layout_FeatureGetValue(const CString& name, COleVariant& result, const KxStValue* value);
  static int layout_FeatureGetLocation(unsigned long tag, ZcGePoint2d& point, const KxRsLabelEntity* entity);

private:
  // Binds a label layout's values and locations to the getters below.
  void bindLayout(KxRsLabelLayout* layout);

  KxRsLabelLayout m_layout;
  double m_signSize = 1.0;
  double m_signOffsetX = 1.5;
  double m_signOffsetY = 0.5;
};

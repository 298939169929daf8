// The style of a log's sounding column: the static penetration readings of
// the borehole as the frontal and lateral resistance graphs, each segment
// under its own marker, with value labels at the readings, over a grid of
// vertical lines at multiples of a resistance step and horizontal lines at
// multiples of a depth step (one marker for the whole grid).
#pragma once

#include "KxDbGeologyBoreholeViewColumnStyle.h"

#include <appearance/KxRsLabelLayout.h>

class KxDbGeologyBorehole;
class KxRsLabelEntity;

class KxDbGeologyBoreholeViewColumnStyleGraph : public KxDbGeologyBoreholeViewColumnStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyBoreholeViewColumnStyleGraph);
  static constexpr std::uint32_t kCurrentVersionNumber = 0;

  KxDbGeologyBoreholeViewColumnStyleGraph();
  KxDbGeologyBoreholeViewColumnStyleGraph(const KxDbGeologyBoreholeViewColumnStyleGraph& other);
  KxDbGeologyBoreholeViewColumnStyleGraph& operator=(const KxDbGeologyBoreholeViewColumnStyleGraph& other);
  ~KxDbGeologyBoreholeViewColumnStyleGraph() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  // Steps of 1, grid texts on, the two value texts.
  void createDefault() override;

  double gridResistanceStep() const;
  void setGridResistanceStep(double step);
  double gridElevationStep() const;
  void setGridElevationStep(double step);
  int showGridText() const;
  void setShowGridText(int show);
  KxRsLabelLayout* layoutLabel() { return &m_layout; }
  KxRsDisplayStyle* displayFrontal() const { return displayStyle2dAt(3); }
  KxRsDisplayStyle* displayLateral() const { return displayStyle2dAt(4); }
  KxRsDisplayStyle* displayGrid() const { return displayStyle2dAt(5); }
  KxRsDisplayStyle* displayLabel() const { return displayStyle2dAt(6); }

  // The distance from the column's left edge of a resistance: width / (b -
  // a) * value, a and b the borehole's resistance range widened by 1 and
  // truncated (a not below 0; (0, 10) without readings).
  double transResistanceToAcad(double value, KxDbGeologyBorehole* borehole) const;

  int drawColumn(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log, KxDbGeologyBorehole* borehole,
                 KxRsGeologyBoreholeViewColumn* column, int& marker, ZcArray<ZcGePoint2d>& starts,
                 ZcArray<ZcGePoint2d>& ends);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  struct LayoutData {
    double lateralX = 0.0, frontalX = 0.0, y = 0.0;
    double lateral = 0.0, frontal = 0.0;
  };
  static LayoutData layout_data;

protected:
  // Registers a layout with the base and binds its feature data.
  void connectToLayout(KxRsLabelLayout* layout, const CString& name);
  static int layout_FeatureGetValue(const CString& name, COleVariant& result, const KxStValue* value);
  static int layout_FeatureGetLocation(unsigned long tag, ZcGePoint2d& point, const KxRsLabelEntity* entity);

private:
  // Binds a label layout's values and locations to the getters below.
  void bindLayout(KxRsLabelLayout* layout);

  double m_gridResistanceStep = 1.0;
  double m_gridElevationStep = 1.0;
  int m_showGridText = 1;
  KxRsLabelLayout m_layout;
};

// The style of a log's samples column: for every probe of the borehole a
// marked line at its level and, by its type, a filled sign (triangle for a
// disturbed soil sample, square for an undisturbed one, circle for water)
// with a label from the layout of that type.
#pragma once

#include "KxDbGeologyBoreholeViewColumnStyle.h"

#include <appearance/KxRsLabelLayout.h>

class KxDbGeologyBorehole;
class KxRsGeologyBoreholeProbe;
class KxRsLabelEntity;

class KxDbGeologyBoreholeViewColumnStyleProbe : public KxDbGeologyBoreholeViewColumnStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyBoreholeViewColumnStyleProbe);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyBoreholeViewColumnStyleProbe();
  KxDbGeologyBoreholeViewColumnStyleProbe(const KxDbGeologyBoreholeViewColumnStyleProbe& other);
  KxDbGeologyBoreholeViewColumnStyleProbe& operator=(const KxDbGeologyBoreholeViewColumnStyleProbe& other);
  ~KxDbGeologyBoreholeViewColumnStyleProbe() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  // Signs in colour 1 and one elevation text per layout.
  void createDefault() override;

  KxRsLabelLayout* layoutGroundBroken() { return &m_layouts[0]; }
  KxRsLabelLayout* layoutGroundNormal() { return &m_layouts[1]; }
  KxRsLabelLayout* layoutWater() { return &m_layouts[2]; }

  // Per kind (0 disturbed, 1 undisturbed, 2 water): size, offset x, offset y.
  double signGroundBrokenSize() const { return sign(0, 0); }
  void setSignGroundBrokenSize(double value) { setSign(0, 0, value); }
  double signGroundBrokenOffsetX() const { return sign(0, 1); }
  void setSignGroundBrokenOffsetX(double value) { setSign(0, 1, value); }
  double signGroundBrokenOffsetY() const { return sign(0, 2); }
  void setSignGroundBrokenOffsetY(double value) { setSign(0, 2, value); }
  double signGroundNormalSize() const { return sign(1, 0); }
  void setSignGroundNormalSize(double value) { setSign(1, 0, value); }
  double signGroundNormalOffsetX() const { return sign(1, 1); }
  void setSignGroundNormalOffsetX(double value) { setSign(1, 1, value); }
  double signGroundNormalOffsetY() const { return sign(1, 2); }
  void setSignGroundNormalOffsetY(double value) { setSign(1, 2, value); }
  double signWaterSize() const { return sign(2, 0); }
  void setSignWaterSize(double value) { setSign(2, 0, value); }
  double signWaterOffsetX() const { return sign(2, 1); }
  void setSignWaterOffsetX(double value) { setSign(2, 1, value); }
  double signWaterOffsetY() const { return sign(2, 2); }
  void setSignWaterOffsetY(double value) { setSign(2, 2, value); }

  KxRsDisplayStyle* displayLine() const { return displayStyle2dAt(3); }
  KxRsDisplayStyle* displaySignGroundBroken() const { return displayStyle2dAt(4); }
  KxRsDisplayStyle* displayLabelGroundBroken() const { return displayStyle2dAt(5); }
  KxRsDisplayStyle* displaySignGroundNormal() const { return displayStyle2dAt(6); }
  KxRsDisplayStyle* displayLabelGroundNormal() const { return displayStyle2dAt(7); }
  KxRsDisplayStyle* displaySignWater() const { return displayStyle2dAt(8); }
  KxRsDisplayStyle* displayLabelWater() const { return displayStyle2dAt(9); }

  int drawColumn(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log, KxDbGeologyBorehole* borehole,
                 KxRsGeologyBoreholeViewColumn* column, int& marker, ZcArray<ZcGePoint2d>& starts,
                 ZcArray<ZcGePoint2d>& ends);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  struct LayoutData {
    const KxRsGeologyBoreholeProbe* record = nullptr;
    double left = 0.0, centre = 0.0, right = 0.0, y = 0.0;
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
  double sign(int kind, int field) const {
    assertReadEnabled();
    return m_signs[kind][field];
  }
  void setSign(int kind, int field, double value) {
    assertWriteEnabled();
    m_signs[kind][field] = value;
  }
  void connectLayouts();

  KxRsLabelLayout m_layouts[3];
  double m_signs[3][3] = {{1.0, 1.5, 0.5}, {1.0, 1.5, 0.5}, {1.0, 1.5, 0.5}};
};

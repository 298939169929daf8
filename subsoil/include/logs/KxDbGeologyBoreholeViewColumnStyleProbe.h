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

  KxRsLabelLayout* layoutGroundBroken() { return &m_layoutGroundBroken; }
  KxRsLabelLayout* layoutGroundNormal() { return &m_layoutGroundNormal; }
  KxRsLabelLayout* layoutWater() { return &m_layoutWater; }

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
  // The layout and the sign fields of a kind (0 disturbed, 1 undisturbed,
  // 2 water); field 0 size, 1 offset x, 2 offset y.
  KxRsLabelLayout& layoutOf(int kind) {
    return kind == 0 ? m_layoutGroundBroken : kind == 1 ? m_layoutGroundNormal : m_layoutWater;
  }
  const KxRsLabelLayout& layoutOf(int kind) const {
    return const_cast<KxDbGeologyBoreholeViewColumnStyleProbe*>(this)->layoutOf(kind);
  }
  double& signOf(int kind, int field) {
    double* const fields[3][3] = {
        {&m_signGroundBrokenSize, &m_signGroundBrokenOffsetX, &m_signGroundBrokenOffsetY},
        {&m_signGroundNormalSize, &m_signGroundNormalOffsetX, &m_signGroundNormalOffsetY},
        {&m_signWaterSize, &m_signWaterOffsetX, &m_signWaterOffsetY}};
    return *fields[kind][field];
  }
  double sign(int kind, int field) const {
    assertReadEnabled();
    return const_cast<KxDbGeologyBoreholeViewColumnStyleProbe*>(this)->signOf(kind, field);
  }
  void setSign(int kind, int field, double value) {
    assertWriteEnabled();
    signOf(kind, field) = value;
  }
  void connectLayouts();

  KxRsLabelLayout m_layoutGroundBroken;
  KxRsLabelLayout m_layoutGroundNormal;
  KxRsLabelLayout m_layoutWater;
  double m_signGroundBrokenSize = 1.0;
  double m_signGroundBrokenOffsetX = 1.5;
  double m_signGroundBrokenOffsetY = 0.5;
  double m_signGroundNormalSize = 1.0;
  double m_signGroundNormalOffsetX = 1.5;
  double m_signGroundNormalOffsetY = 0.5;
  double m_signWaterSize = 1.0;
  double m_signWaterOffsetX = 1.5;
  double m_signWaterOffsetY = 0.5;
};

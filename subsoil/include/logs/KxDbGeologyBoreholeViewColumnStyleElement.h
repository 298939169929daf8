// The style of a log's lithology column: for every element interval of the
// borehole a background fill, the hatches of the element's main and
// included ground classes, a marked frame and a label whose texts come from
// the interval, its element, the element's ground classes and geoindex.
#pragma once

#include "KxDbGeologyBoreholeViewColumnStyle.h"

#include <appearance/KxRsLabelLayout.h>

class KxDbGeologyBorehole;
class KxRsGeologyBoreholeElement;
class KxRsLabelEntity;

class KxDbGeologyBoreholeViewColumnStyleElement : public KxDbGeologyBoreholeViewColumnStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyBoreholeViewColumnStyleElement);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyBoreholeViewColumnStyleElement();
  KxDbGeologyBoreholeViewColumnStyleElement(const KxDbGeologyBoreholeViewColumnStyleElement& other);
  KxDbGeologyBoreholeViewColumnStyleElement& operator=(const KxDbGeologyBoreholeViewColumnStyleElement& other);
  ~KxDbGeologyBoreholeViewColumnStyleElement() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  // One text: element name, main ground name and thickness.
  void createDefault() override;

  // Hatch and background colours from the element's style instead of the
  // components.
  int useClassGroundColor() const;
  void setUseClassGroundColor(int use);
  KxRsDisplayStyle* displayBorder() const;
  KxRsDisplayStyle* displayLabel() const;
  KxRsDisplayStyle* displayHatch() const;
  KxRsDisplayStyle* displayBackground() const;
  KxRsLabelLayout* layoutLabel() { return &m_layout; }

  // The contents of `column`: 0 outside a plan view, else 1.
  int drawColumn(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log, KxDbGeologyBorehole* borehole,
                 KxRsGeologyBoreholeViewColumn* column, int& marker, ZcArray<ZcGePoint2d>& starts,
                 ZcArray<ZcGePoint2d>& ends);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // The interval being labelled and the column's x and the interval's y.
  struct LayoutData {
    const KxRsGeologyBoreholeElement* record = nullptr;
    double left = 0.0, centre = 0.0, right = 0.0;
    double top = 0.0, middle = 0.0, bottom = 0.0;
  };
  static LayoutData layout_data;

protected:
  // Registers a layout with the base and binds its feature data.
  void connectToLayout(KxRsLabelLayout* layout, const CString& name);
  // The label's getters: the values fail (0) as a whole when the element,
  // its main ground class, an included ground class it names or its
  // geoindex does not open.
  static int layout_FeatureGetValue(const CString& name, COleVariant& result, const KxStValue* value);
  static int layout_FeatureGetLocation(unsigned long tag, ZcGePoint2d& point, const KxRsLabelEntity* entity);

private:
  // Binds a label layout's values and locations to the getters below.
  void bindLayout(KxRsLabelLayout* layout);

  KxRsLabelLayout m_layout;
  int m_useClassGroundColor = 1;
};

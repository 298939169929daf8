// The band styles of a geology section view. The base band style holds what
// every band has: its height, a title box left of the band with a title
// from a template, the text style of the band's labels, and draws the
// band's border and title box. The section band style adds the band's
// contents: a label layout drawn at every borehole of the section
// ("Выработка") and one drawn between neighbouring boreholes
// ("Расстояния").
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxRsLabelLayout.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbGeologyBorehole;
class KxDbGeologyExtendedData;
class KxDbGeologySectionView;
class KxRsDisplayStyle;
class KxRsGeologySectionViewBand;
class KxRsLabelEntity;
class KxStFeatureData;
class KxStValue;
class ZcGiWorldDraw;

class KxDbGeologySectionViewBandStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologySectionViewBandStyle);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kComponentCount = 3;

  KxDbGeologySectionViewBandStyle();
  // Copies the object style part and the fields; the layout registry is
  // emptied (a derived style registers its own layouts again).
  KxDbGeologySectionViewBandStyle(const KxDbGeologySectionViewBandStyle& other);
  KxDbGeologySectionViewBandStyle& operator=(const KxDbGeologySectionViewBandStyle& other);
  ~KxDbGeologySectionViewBandStyle() override;

  // The style's default contents; nothing here.
  virtual void createDefault();

  double height() const;
  void setHeight(double height);
  ZcDbObjectId textStyle() const;
  // Also the text style of every registered layout.
  void setTextStyle(const ZcDbObjectId& id);
  double titleWidth() const;
  void setTitleWidth(double width);
  double titleOffset() const;
  void setTitleOffset(double offset);
  double titleTextHeight() const;
  void setTitleTextHeight(double height);
  ZcDbObjectId titleTextStyle() const;
  void setTitleTextStyle(const ZcDbObjectId& id);
  CString titleTextContent() const;
  void setTitleTextContent(const CString& text);

  KxRsDisplayStyle* displayBandBorder() const;
  KxRsDisplayStyle* displayTitleBorder() const;
  KxRsDisplayStyle* displayTitleText() const;

  // The registered layouts (owned by the derived style) and their names;
  // null and empty for an index out of range (read past the list, it would
  // stop the host).
  int layoutCount() const;
  KxRsLabelLayout* layoutObjectAt(int index) const;
  CString layoutNameAt(int index) const;

  // "Тип полоски", "Описание полоски", "Стиль полоски".
  void connectToTitleData(KxStFeatureData& data);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  // The band's border (four marked segments) and its title box with the
  // title text, lower and upper being the corners of the band.
  void drawBandBorder(ZcGiWorldDraw* draw, KxDbGeologySectionView* view, KxRsGeologySectionViewBand* band,
                      const ZcGePoint2d& lower, const ZcGePoint2d& upper, int& marker,
                      ZcArray<ZcGePoint2d>& startPoints, ZcArray<ZcGePoint2d>& endPoints);

  // Redraws the drawing's section views when the style is referenced.
  void referenceUpdate() override;

  struct LayoutData {
    const KxRsGeologySectionViewBand* band = nullptr;
    const KxDbGeologySectionViewBandStyle* style = nullptr;
  };
  static LayoutData layout_data;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  void layoutAppend(KxRsLabelLayout* layout, const CString& name);
  void layoutRemoveAll();
  // Completes stored component lists shorter than the style's own.
  void padComponents();
  // The component names and plan visibility of the style's own list.
  virtual int defaultComponentCount() const { return kComponentCount; }
  virtual const wchar_t* defaultComponentName(int index) const;
  virtual int defaultComponentVisible(int index) const;

private:
  KxRsDisplayStyle* component(int index) const;

  double m_height = 8.0;
  ZcDbObjectId m_textStyle;
  double m_titleWidth = 80.0;
  double m_titleOffset = 5.0;
  double m_titleTextHeight = 2.0;
  ZcDbObjectId m_titleTextStyle;
  CString m_titleTextContent;
  ZcArray<KxRsLabelLayout*> m_layouts = ZcArray<KxRsLabelLayout*>(0, 8);
  ZcArray<CString> m_layoutNames = ZcArray<CString>(0, 8);
};

class KxDbGeologySectionViewBandStyleSection : public KxDbGeologySectionViewBandStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologySectionViewBandStyleSection);
  static constexpr std::uint32_t kCurrentVersionNumber = 2;
  static constexpr int kComponentCount = 5;

  KxDbGeologySectionViewBandStyleSection();
  KxDbGeologySectionViewBandStyleSection(const KxDbGeologySectionViewBandStyleSection& other);
  // Copies the base and both layouts and registers the layouts again.
  KxDbGeologySectionViewBandStyleSection& operator=(const KxDbGeologySectionViewBandStyleSection& other);
  ~KxDbGeologySectionViewBandStyleSection() override;

  ZcRxObject* clone() const override;
  // eNotThatKindOfClass for an object of another class.
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  // Both layouts emptied and given their default components: the mouth
  // elevation at each borehole, the distance between neighbours with a
  // stroke at each end.
  void createDefault() override;
  void createDefaultElevation();
  // createDefault, then the borehole component hidden and the distance
  // component shown.
  void createDefaultDistance();

  KxRsLabelLayout& layoutBorehole() { return m_layoutBorehole; }
  KxRsLabelLayout& layoutDistance() { return m_layoutDistance; }
  KxRsDisplayStyle* displayBorehole() const;
  KxRsDisplayStyle* displayDistance() const;

  // The band's contents for a band whose lower edge is at `bottom`: the
  // borehole layout at each borehole of the view's geology section line
  // and the distance layout between neighbours. 0 when nothing was
  // processed (not a plan view, no section line or source data, a source
  // data whose base is not a geology section line).
  int drawBand(ZcGiWorldDraw* draw, double bottom, KxDbGeologySectionView* view);

  struct LayoutData {
    double xLeft = 0.0;
    double xRight = 0.0;
    double yTop = 0.0;
    double yBottom = 0.0;
    const KxDbGeologyBorehole* borehole = nullptr;
    const KxDbGeologyExtendedData* sourceData = nullptr;
    std::int32_t startIndex = -1;
    std::int32_t endIndex = -1;
  };
  static LayoutData layout_data;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  void connectToLayoutBorehole(KxRsLabelLayout* layout, const CString& name);
  void connectToLayoutDistance(KxRsLabelLayout* layout, const CString& name);
  static int layout_FeatureGetLocation(unsigned long id, ZcGePoint2d& point, const KxRsLabelEntity* entity);
  static int layout_FeatureGetValueBorehole(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetValueDistance(const CString& name, COleVariant& value, const KxStValue* format);
  int defaultComponentCount() const override { return kComponentCount; }
  const wchar_t* defaultComponentName(int index) const override;
  int defaultComponentVisible(int index) const override;

private:
  void registerLayouts();

  KxRsLabelLayout m_layoutBorehole;
  KxRsLabelLayout m_layoutDistance;
};

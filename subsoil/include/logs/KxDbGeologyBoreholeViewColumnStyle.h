// The base of the borehole log's column styles: the column width, the text
// style of its labels, the header (height, text, text style, direction),
// the frame and header components, and a registry of the label layouts a
// derived style owns. It draws a column's frame, header frame and header
// text; the contents are drawn by the style of the column's kind.
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbGeologyBoreholeView;
class KxRsDisplayStyle;
class KxRsGeologyBoreholeViewColumn;
class KxRsLabelLayout;
class KxStFeatureData;
class KxStValue;
class ZcGiWorldDraw;

class KxDbGeologyBoreholeViewColumnStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyBoreholeViewColumnStyle);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyBoreholeViewColumnStyle();
  KxDbGeologyBoreholeViewColumnStyle(const KxDbGeologyBoreholeViewColumnStyle& other);
  // Copies the object style part and every field; empties the layout
  // registry (a derived style registers its own layouts again).
  KxDbGeologyBoreholeViewColumnStyle& operator=(const KxDbGeologyBoreholeViewColumnStyle& other);
  ~KxDbGeologyBoreholeViewColumnStyle() override;

  double width() const;
  void setWidth(double width);
  ZcDbObjectId textStyle() const;
  // Also the text style of every registered layout.
  void setTextStyle(const ZcDbObjectId& id);
  double titleHeight() const;
  void setTitleHeight(double height);
  double titleTextHeight() const;
  void setTitleTextHeight(double height);
  ZcDbObjectId titleTextStyle() const;
  void setTitleTextStyle(const ZcDbObjectId& id);
  CString titleTextContent() const;
  void setTitleTextContent(const CString& text);
  ZcGeVector3d titleTextDirection() const;
  void setTitleTextDirection(const ZcGeVector3d& direction);

  // The layouts a derived style owns, with their names (not owned here).
  int layoutCount() const;
  KxRsLabelLayout* layoutObjectAt(int index) const;
  CString layoutNameAt(int index) const;

  KxRsDisplayStyle* displayColumnBorder() const;
  KxRsDisplayStyle* displayTitleBorder() const;
  KxRsDisplayStyle* displayTitleText() const;

  // "Тип колонки", "Описание колонки", "Стиль колонки".
  void connectToTitleData(KxStFeatureData& data);
  static int layout_FeatureGetValue(const CString& name, COleVariant& result, const KxStValue* value);

  // The frame of the box lower-upper and the header box above it, each as
  // four marked segments appended to the lists, and the header text.
  void drawColumnBorder(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log, KxRsGeologyBoreholeViewColumn* column,
                        const ZcGePoint2d& lower, const ZcGePoint2d& upper, int& marker,
                        ZcArray<ZcGePoint2d>& starts, ZcArray<ZcGePoint2d>& ends);

  // Builds the default content of a derived style.
  virtual void createDefault();
  // Redraws every log of the drawing once the style is referenced at all.
  void referenceUpdate() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // The column and style whose header is being filled.
  struct LayoutData {
    const KxRsGeologyBoreholeViewColumn* column = nullptr;
    const KxDbGeologyBoreholeViewColumnStyle* style = nullptr;
  };
  static LayoutData layout_data;

protected:
  // Registers a layout the derived style owns under `name` and gives it the
  // label text style.
  void layoutAppend(KxRsLabelLayout* layout, const CString& name);

private:
  double m_width = 20.0;
  ZcDbObjectId m_textStyle;
  double m_titleHeight = 30.0;
  double m_titleTextHeight = 2.0;
  ZcDbObjectId m_titleTextStyle;
  CString m_titleTextContent;
  ZcGeVector3d m_titleTextDirection = ZcGeVector3d(0.0, 1.0, 0.0);
  ZcArray<CString> m_layoutNames = ZcArray<CString>(0, 8);
  ZcArray<KxRsLabelLayout*> m_layouts = ZcArray<KxRsLabelLayout*>(0, 8);
};

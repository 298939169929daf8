// KxDbSectionViewBandStyle: what every band style of section views shares:
// the band height, the text styles, the title block left of the band, three
// components (band border, title border, title text) and the list of label
// layouts a derived style registers (named, not owned, not filed).
//
// Record after the object style's part: UInt32 version (2), height,
// textStyle, titleWidth, titleOffset, titleTextHeight, titleTextStyle,
// titleTextContent, and since version 2 titleTextAttachmentType [UInt8] and
// titleTextOffset. A newer version fails with eMakeMeProxy (301).
#pragma once

#include "KxScViewFrame.h"

#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxRsLabelEntity.h>
#include <appearance/KxRsLabelLayout.h>
#include <db/ObjectId.h>
#include <ge/GeArrays.h>
#include <mfc/CString.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

class COleVariant;
class KxStFeatureData;
class KxStValue;

class KxDbSectionView;
class KxRsSectionViewBand;

class KxDbSectionViewBandStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionViewBandStyle);

  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  KxDbSectionViewBandStyle();
  KxDbSectionViewBandStyle(const KxDbSectionViewBandStyle& other);
  KxDbSectionViewBandStyle& operator=(const KxDbSectionViewBandStyle& other);
  ~KxDbSectionViewBandStyle() override;

  double height() const;
  void setHeight(double value);
  ZcDbObjectId textStyle() const;
  // Also the text style of every registered layout.
  void setTextStyle(const ZcDbObjectId& id);
  double titleWidth() const;
  void setTitleWidth(double value);
  double titleOffset() const;
  void setTitleOffset(double value);
  double titleTextHeight() const;
  void setTitleTextHeight(double value);
  ZcDbObjectId titleTextStyle() const;
  void setTitleTextStyle(const ZcDbObjectId& id);
  CString titleTextContent() const;
  void setTitleTextContent(const CString& text);
  KxSt::TextAttachmentType titleTextAttachmentType() const;
  void setTitleTextAttachmentType(KxSt::TextAttachmentType value);
  double titleTextOffset() const;
  void setTitleTextOffset(double value);

  int layoutCount() const;
  KxRsLabelLayout* layoutObjectAt(int index) const;
  CString layoutNameAt(int index) const;
  KxRsDisplayStyle* displayBandBorder() const;
  KxRsDisplayStyle* displayTitleBorder() const;
  KxRsDisplayStyle* displayTitleText() const;

  // Rebuilds the derived style's label layouts with default components.
  virtual void createDefault();
  // Asks the alignment module to update the views when the style is used.
  void referenceUpdate() override;

  // The band's border (four selectable edges: left, top, right, bottom,
  // each taking the counter's marker and adding its ends to the lists) and
  // its title block left of the band; `min` and `max` are the band's corners.
  // The view decides what is visible; the title reads the band's type and
  // description (none without a band).
  void drawBandBorder(ZcGiWorldDraw* draw, KxDbSectionView* view, KxRsSectionViewBand* band, const ZcGePoint2d& min,
                      const ZcGePoint2d& max, int& counter, ZcGePoint2dArray& starts, ZcGePoint2dArray& ends) const;
  static void connectToTitleData(KxStFeatureData& data);
  // The band title's values from the drawing context; 1 for every name.
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);

  // The band and the style whose title is being filled.
  struct LayoutData {
    const KxRsSectionViewBand* band = nullptr;
    const KxDbSectionViewBandStyle* style = nullptr;
  };
  static LayoutData layout_data;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  KxRsDisplayStyle* display(int position) const;
  // A cell position of an anchor code 50..58 (left, centre, right by
  // column; top, middle, bottom by row); false for other codes.
  static bool cellPosition(unsigned long code, double left, double right, double top, double bottom,
                           ZcGePoint2d& point);
  // Appends the nine cell anchors, or those listed, to feature data.
  static void appendCellLocations(KxStFeatureData& data, std::initializer_list<int> codes);
  // Lists the layout under its name, with use-scale 0, this style as owner
  // and this style's text style; the derived style fills its feature data.
  void registerLayout(const wchar_t* name, KxRsLabelLayout* layout);
  void clearLayouts();
  // Appends a component with the style as owner; colour index 256 keeps
  // BYLAYER.
  void appendDisplay(const wchar_t* name, int visible, int colorIndex);
  Zcad::ErrorStatus readBase(ZcDbDwgFiler* filer);

private:
  double m_height = 8.0;
  ZcDbObjectId m_textStyle;
  double m_titleWidth = 80.0;
  double m_titleOffset = 5.0;
  double m_titleTextHeight = 2.0;
  ZcDbObjectId m_titleTextStyle;
  CString m_titleTextContent = CString(L"Заголовок");
  std::vector<CString> m_layoutNames;
  std::vector<KxRsLabelLayout*> m_layouts;
  std::uint8_t m_titleTextAttachmentType = 4;
  double m_titleTextOffset = 1.0;
};

// KxDbSectionViewBandStyle: what every band style of section views shares:
// the band height, the text styles, the title block left of the band, three
// components (band border, title border, title text) and the list of label
// layouts a derived style registers (named, not owned, not filed).
//
// Record after the object style's part: UInt32 version (2), height,
// textStyle, titleWidth, titleOffset, titleTextHeight, titleTextStyle,
// titleTextContent, and since version 2 titleTextAttachmentType [UInt8] and
// titleTextOffset. A newer version fails with eMakeMeProxy.
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxRsLabelLayout.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <cstdint>
#include <vector>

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
  double titleTextHeight() const;
  CString titleTextContent() const;
  void setTitleTextContent(const CString& text);
  int titleTextAttachmentType() const;
  double titleTextOffset() const;

  int layoutCount() const;
  KxRsLabelLayout* layoutObjectAt(int index) const;
  CString layoutNameAt(int index) const;
  KxRsDisplayStyle* displayBandBorder() const;
  KxRsDisplayStyle* displayTitleBorder() const;
  KxRsDisplayStyle* displayTitleText() const;
  KxRsDisplayStyle* display(int position) const;

  // Rebuilds the derived style's label layouts with default components.
  virtual void createDefault();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  void registerLayout(const wchar_t* name, KxRsLabelLayout* layout);
  void clearLayouts();
  // Appends a component with the style as owner; colour index 256 keeps
  // BYLAYER.
  void appendDisplay(const wchar_t* name, int visible, int colorIndex);
  Zcad::ErrorStatus readBase(ZcDbDwgFiler* filer);

private:
  struct Fields {
    double height = 8.0;
    ZcDbObjectId textStyle;
    double titleWidth = 80.0;
    double titleOffset = 5.0;
    double titleTextHeight = 2.0;
    ZcDbObjectId titleTextStyle;
    CString titleTextContent = CString(L"Заголовок");
    int titleTextAttachmentType = 4;
    double titleTextOffset = 1.0;
  } m;
  std::vector<CString> m_layoutNames;
  std::vector<KxRsLabelLayout*> m_layouts;
};

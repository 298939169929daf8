// KxDbProfileViewBandStyle: the base of the band styles of profile views.
// It holds what every band shares: its height, the title block drawn to the
// left of the band (width, gap, text style, height, template, anchor,
// inset), the text style of the band's labels, the label draw mode and a
// registry of the label layouts each derived style owns. It draws the
// border and the title block of any band; each derived style draws the
// band's content.
//
// Record (version 3), after the object style's: UInt32 version, Double
// height, HardPointerId text style, Doubles title width, title offset,
// title text height, HardPointerId title text style, String title, UInt8
// title anchor, Double title inset, Int32 draw label mode. Version 1 ends
// after the title, version 2 after the inset; both read with draw label
// mode 1. A newer version is refused with eMakeMeProxy (301). The layout
// registry is not filed.
#pragma once

#include "KxPfTypes.h"

#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxRsLabelEntity.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbProfileView;
class KxRsDisplayStyle;
class KxRsLabelLayout;
class KxRsProfileViewBand;
class KxStFeatureData;
class KxStValue;
class ZcGiWorldDraw;

class KxDbProfileViewBandStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewBandStyle);

  static constexpr std::uint32_t kCurrentVersionNumber = 3;

  KxDbProfileViewBandStyle();
  KxDbProfileViewBandStyle(const KxDbProfileViewBandStyle& other);
  // Copies the object style part and every own field; empties the layout
  // registry (a derived style registers its layouts again).
  KxDbProfileViewBandStyle& operator=(const KxDbProfileViewBandStyle& other);
  ~KxDbProfileViewBandStyle() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  // While the style is referenced, every profile view of its drawing is
  // redrawn (the views draw the bands), not the style's own user list.
  void referenceUpdate() override;

  // Band height in drawing units (8 by default).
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
  // 0..8 row by row: 0 top left, 4 middle centre, 8 bottom right.
  KxSt::TextAttachmentType titleTextAttachmentType() const;
  void setTitleTextAttachmentType(KxSt::TextAttachmentType attachment);
  double titleTextOffset() const;
  void setTitleTextOffset(double offset);
  // 0 simple, 1 extended.
  KxPf::ViewBandDrawLabelMode drawLabelMode() const;
  void setDrawLabelMode(KxPf::ViewBandDrawLabelMode mode);
  virtual void createDefault();
  virtual void updateDisplayStyleForDrawLabelMode() {}

  KxRsDisplayStyle* displayBandBorder() const;
  KxRsDisplayStyle* displayTitleBorder() const;
  KxRsDisplayStyle* displayTitleText() const;

  // The layout registry: mode 0 simple, 1 extended, 2 both.
  void layoutAppend(KxRsLabelLayout* layout, const CString& name, KxPf::ViewBandDrawLabelMode mode);
  int layoutCount(KxPf::ViewBandDrawLabelMode mode) const;
  KxRsLabelLayout* layoutObjectAt(int index, KxPf::ViewBandDrawLabelMode mode) const;
  CString layoutNameAt(int index, KxPf::ViewBandDrawLabelMode mode) const;

  static void connectToTitleData(KxStFeatureData& data);
  static int layout_FeatureGetValue(const CString& name, COleVariant& result, const KxStValue* value);
  // low <= value <= high, the bounds within tolerance.
  static int inRange(double value, double low, double high);
  // The station within the band's range (its own or the view's).
  static int inRange(double station, const KxRsProfileViewBand* band);

  // The band's frame from `lowerLeft` to `upperRight` (four selectable
  // lines, each taking the next marker, their ends appended to the
  // arrays), then the title block to its left with the title text.
  void drawBandBorder(ZcGiWorldDraw* draw, KxDbProfileView* view, KxRsProfileViewBand* band,
                      const ZcGePoint2d& lowerLeft, const ZcGePoint2d& upperRight, int& markerCounter,
                      ZcArray<ZcGePoint2d>& starts, ZcArray<ZcGePoint2d>& ends);

  // The band and style whose title is being filled (set by the last
  // drawBandBorder that filled a title; null before any).
  static const KxRsProfileViewBand* s_titleBand;
  static const KxDbProfileViewBandStyle* s_titleStyle;

private:
  int layoutEntry(int index, KxPf::ViewBandDrawLabelMode mode) const;

  double m_height = 8.0;
  ZcDbObjectId m_textStyle;
  double m_titleWidth = 80.0;
  double m_titleOffset = 5.0;
  double m_titleTextHeight = 2.0;
  ZcDbObjectId m_titleTextStyle;
  CString m_titleTextContent;
  KxPf::ViewBandDrawLabelMode m_drawLabelMode = KxPf::kDrawLabelSimple;
  ZcArray<CString> m_layoutNames = ZcArray<CString>(0, 8);
  ZcArray<KxRsLabelLayout*> m_layouts = ZcArray<KxRsLabelLayout*>(0, 8);
  ZcArray<KxPf::ViewBandDrawLabelMode> m_layoutModes = ZcArray<KxPf::ViewBandDrawLabelMode>(0, 8);
  std::uint8_t m_titleTextAttachmentType = 4;
  double m_titleTextOffset = 1.0;
};

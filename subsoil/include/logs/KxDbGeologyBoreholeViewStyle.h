// The window style of a borehole log: its title, one text placed at an
// anchor of the log's extents with an optional border, filled from the
// log's and its borehole's values.
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxRsLabelEntity.h>
#include <appearance/KxStViewTypes.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <cstdint>

class COleVariant;
class KxDbGeologyBorehole;
class KxDbGeologyBoreholeView;
class KxRsDisplayStyle;
class KxStFeatureData;
class KxStValue;
class ZcGiWorldDraw;

class KxDbGeologyBoreholeViewStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyBoreholeViewStyle);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyBoreholeViewStyle();
  KxDbGeologyBoreholeViewStyle(const KxDbGeologyBoreholeViewStyle& other);
  KxDbGeologyBoreholeViewStyle& operator=(const KxDbGeologyBoreholeViewStyle& other);
  ~KxDbGeologyBoreholeViewStyle() override;

  ZcDbObjectId titleTextStyle() const;
  void setTitleTextStyle(const ZcDbObjectId& id);
  double titleTextHeight() const;
  void setTitleTextHeight(double height);
  CString titleContent() const;
  void setTitleContent(const CString& text);
  // The anchor of the log's extents the title is placed at.
  KxSt::AnchorLocationType titleLocation() const;
  void setTitleLocation(KxSt::AnchorLocationType location);
  // The title's attachment (the host's attachment less 1).
  KxSt::TextAttachmentType titleAttachment() const;
  void setTitleAttachment(KxSt::TextAttachmentType attachment);
  double titleOffsetX() const;
  void setTitleOffsetX(double offset);
  double titleOffsetY() const;
  void setTitleOffsetY(double offset);
  double titleBorderGap() const;
  void setTitleBorderGap(double gap);

  KxRsDisplayStyle* displayTitleText() const;
  KxRsDisplayStyle* displayTitleBorder() const;

  // The eight title values of the log and its borehole.
  void connectToTitleData(KxStFeatureData& data);
  static int layout_FeatureGetValue(const CString& name, COleVariant& result, const KxStValue* value);
  // The title text at its anchor of the log's extents, with its border.
  // Without its borehole the borehole's values stay as the caller set them.
  void drawTitle(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log);

  // The log and its open borehole while a title is filled.
  struct LayoutData {
    const KxDbGeologyBoreholeView* log = nullptr;
    const KxDbGeologyBorehole* borehole = nullptr;
  };
  static LayoutData layout_data;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObjectId m_titleTextStyle;
  double m_titleTextHeight = 2.0;
  CString m_titleContent;
  std::uint8_t m_titleLocation = 4;
  std::uint8_t m_titleAttachment = 7;
  double m_titleOffsetX = 0.0;
  double m_titleOffsetY = 5.0;
  double m_titleBorderGap = 1.75;
};

// KxDbProfileViewStyle: how the frame of a profile view is dressed: the
// view title (template, text style, height, anchor, attachment, offsets,
// border gap), the four axis records (left and right elevation axes, top
// and bottom station axes), the grid clipping switches, the graph direction
// and 38 display with 3 hatch components in the plan lists.
//
// Record (version 3), after the object style's: UInt8 graph direction,
// Boolean negate offset, HardPointerId title text style, Double title
// height, String title, UInt8 location, UInt8 attachment, Doubles offset X,
// offset Y, border gap, Booleans clip horizontal, clip vertical, reserved,
// Doubles reserved 1 and 2, then the axes left, right, top, bottom (see
// Axe). Versions 1 and 2 lack the first two fields, version 1 the axes'
// skipStartTick. A newer version is refused with eMakeMeProxy (301).
#pragma once

#include "KxPfTypes.h"

#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxRsLabelEntity.h>
#include <appearance/KxStViewTypes.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbProfileView;
class KxRsDisplayStyle;
class KxRsDisplayHatchStyle;
class KxStFeatureData;
class KxStValue;
class ZcGePolyline2d;
class ZcGiWorldDraw;
struct ZcGiClipBoundary;

class KxDbProfileViewStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewStyle);

  static constexpr std::uint32_t kCurrentVersionNumber = 3;

  // One axis of the frame.
  struct Axe {
    std::uint8_t side = 0;  // 0 left, 1 right, 2 top, 3 bottom
    ZcDbObjectId textStyle;
    CString title;
    double titleTextHeight = 5.0;
    std::uint8_t titlePosition = 1;  // 0 start, 1 middle, 2 end
    double titleOffsetX = 0.0;
    double titleOffsetY = 0.0;
    double majorStep = 0.0;
    double majorTickSize = 2.5;
    double majorTextHeight = 2.5;
    double majorReserved = 0.0;
    CString majorTextFormat;
    int skipStartTick = 0;
    double minorStep = 0.0;
    double minorTickSize = 1.6;
    double minorTextHeight = 1.6;
    double minorReserved = 0.0;
    CString minorTextFormat;
  };

  // What the feature callback speaks of while a title or tick text is
  // filled: the view being drawn and the current tick's value and its
  // distance from the first tick of its sequence.
  struct LayoutData {
    KxDbProfileView* view = nullptr;
    double value = 0.0;
    double axisValue = 0.0;
  };
  static LayoutData layout_data;

  KxDbProfileViewStyle();
  KxDbProfileViewStyle(const KxDbProfileViewStyle& other);
  // Everything but the reserved fields.
  KxDbProfileViewStyle& operator=(const KxDbProfileViewStyle& other);
  ~KxDbProfileViewStyle() override;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;

  KxPf::GraphDirectionType graphDirection() const;
  void setGraphDirection(KxPf::GraphDirectionType direction);
  // True exactly for direction 1.
  int isGraphReversed() const;
  int useNegateOffset() const;
  void setUseNegateOffset(int use);
  ZcDbObjectId titleTextStyle() const;
  void setTitleTextStyle(const ZcDbObjectId& id);
  double titleTextHeight() const;
  void setTitleTextHeight(double height);
  CString titleContent() const;
  void setTitleContent(const CString& text);
  KxSt::AnchorLocationType titleLocation() const;
  void setTitleLocation(KxSt::AnchorLocationType location);
  KxSt::TextAttachmentType titleAttachment() const;
  void setTitleAttachment(KxSt::TextAttachmentType attachment);
  double titleOffsetX() const;
  void setTitleOffsetX(double offset);
  double titleOffsetY() const;
  void setTitleOffsetY(double offset);
  double titleBorderGap() const;
  void setTitleBorderGap(double gap);
  int clipHorizontalGrid() const;
  void setClipHorizontalGrid(int clip);
  int clipVerticalGrid() const;
  void setClipVerticalGrid(int clip);
  Axe& axeLeft();
  Axe& axeRight();
  Axe& axeTop();
  Axe& axeBottom();

  KxRsDisplayStyle* displayTitleText() const { return displayComponent(0); }
  KxRsDisplayStyle* displayTitleBorder() const { return displayComponent(1); }
  KxRsDisplayStyle* displayLeftAxeLine() const { return displayComponent(2); }
  KxRsDisplayStyle* displayLeftAxeTitle() const { return displayComponent(3); }
  KxRsDisplayStyle* displayLeftAxeMajorText() const { return displayComponent(4); }
  KxRsDisplayStyle* displayLeftAxeMinorText() const { return displayComponent(5); }
  KxRsDisplayStyle* displayLeftAxeMajorTick() const { return displayComponent(6); }
  KxRsDisplayStyle* displayLeftAxeMinorTick() const { return displayComponent(7); }
  KxRsDisplayStyle* displayLeftAxeMajorGrid() const { return displayComponent(8); }
  KxRsDisplayStyle* displayLeftAxeMinorGrid() const { return displayComponent(9); }
  KxRsDisplayStyle* displayRightAxeLine() const { return displayComponent(10); }
  KxRsDisplayStyle* displayRightAxeTitle() const { return displayComponent(11); }
  KxRsDisplayStyle* displayRightAxeMajorText() const { return displayComponent(12); }
  KxRsDisplayStyle* displayRightAxeMinorText() const { return displayComponent(13); }
  KxRsDisplayStyle* displayRightAxeMajorTick() const { return displayComponent(14); }
  KxRsDisplayStyle* displayRightAxeMinorTick() const { return displayComponent(15); }
  KxRsDisplayStyle* displayRightAxeMajorGrid() const { return displayComponent(16); }
  KxRsDisplayStyle* displayRightAxeMinorGrid() const { return displayComponent(17); }
  KxRsDisplayStyle* displayTopAxeLine() const { return displayComponent(18); }
  KxRsDisplayStyle* displayTopAxeTitle() const { return displayComponent(19); }
  KxRsDisplayStyle* displayTopAxeMajorText() const { return displayComponent(20); }
  KxRsDisplayStyle* displayTopAxeMinorText() const { return displayComponent(21); }
  KxRsDisplayStyle* displayTopAxeMajorTick() const { return displayComponent(22); }
  KxRsDisplayStyle* displayTopAxeMinorTick() const { return displayComponent(23); }
  KxRsDisplayStyle* displayTopAxeMajorGrid() const { return displayComponent(24); }
  KxRsDisplayStyle* displayTopAxeMinorGrid() const { return displayComponent(25); }
  KxRsDisplayStyle* displayBottomAxeLine() const { return displayComponent(26); }
  KxRsDisplayStyle* displayBottomAxeTitle() const { return displayComponent(27); }
  KxRsDisplayStyle* displayBottomAxeMajorText() const { return displayComponent(28); }
  KxRsDisplayStyle* displayBottomAxeMinorText() const { return displayComponent(29); }
  KxRsDisplayStyle* displayBottomAxeMajorTick() const { return displayComponent(30); }
  KxRsDisplayStyle* displayBottomAxeMinorTick() const { return displayComponent(31); }
  KxRsDisplayStyle* displayBottomAxeMajorGrid() const { return displayComponent(32); }
  KxRsDisplayStyle* displayBottomAxeMinorGrid() const { return displayComponent(33); }
  KxRsDisplayStyle* displayHGPGrid() const { return displayComponent(34); }
  KxRsDisplayStyle* displayRegionTangent() const { return displayComponent(35); }
  KxRsDisplayStyle* displayRegionCurve() const { return displayComponent(36); }
  KxRsDisplayStyle* displayRegionSpiral() const { return displayComponent(37); }
  KxRsDisplayHatchStyle* displayHatchRegionTangent() const { return displayHatchComponent(0); }
  KxRsDisplayHatchStyle* displayHatchRegionCurve() const { return displayHatchComponent(1); }
  KxRsDisplayHatchStyle* displayHatchRegionSpiral() const { return displayHatchComponent(2); }

  // --- drawing ---
  // The view title and its border box; `marker` is not used.
  void drawViewTitle(ZcGiWorldDraw* draw, KxDbProfileView* view, int& marker);
  // Plan regions, the four axes with ticks, texts and grids, and the lines
  // at the alignment's geometry points. Every selectable line takes the
  // counter's value as its marker (then the counter moves on) and its ends
  // are appended to the arrays. With `clipLine` the grids are clipped to it
  // as the clip switches say.
  void drawView(ZcGiWorldDraw* draw, KxDbProfileView* view, int& marker, ZcArray<ZcGePoint2d>& startPoints,
                ZcArray<ZcGePoint2d>& endPoints, ZcGePolyline2d* clipLine);
  void drawAxeLeft(ZcGiWorldDraw* draw, KxDbProfileView* view, int& marker, ZcArray<ZcGePoint2d>& startPoints,
                   ZcArray<ZcGePoint2d>& endPoints, ZcGiClipBoundary* gridClip);
  void drawAxeRight(ZcGiWorldDraw* draw, KxDbProfileView* view, int& marker, ZcArray<ZcGePoint2d>& startPoints,
                    ZcArray<ZcGePoint2d>& endPoints, ZcGiClipBoundary* gridClip);
  void drawAxeTop(ZcGiWorldDraw* draw, KxDbProfileView* view, int& marker, ZcArray<ZcGePoint2d>& startPoints,
                  ZcArray<ZcGePoint2d>& endPoints, ZcGiClipBoundary* gridClip);
  void drawAxeBottom(ZcGiWorldDraw* draw, KxDbProfileView* view, int& marker, ZcArray<ZcGePoint2d>& startPoints,
                     ZcArray<ZcGePoint2d>& endPoints, ZcGiClipBoundary* gridClip);

  // --- feature values of the title and axis texts ---
  static int layout_FeatureGetValue(const CString& name, COleVariant& result, const KxStValue* value);
  static void connectToTitleData(KxStFeatureData& data);
  static void connectToAxeTitleData(KxStFeatureData& data);
  static void connectToTickHorizontalData(KxStFeatureData& data);
  static void connectToTickVerticalData(KxStFeatureData& data);

private:
  // The plan component at a fixed index (0..37), null outside the list.
  KxRsDisplayStyle* displayComponent(int index) const;
  KxRsDisplayHatchStyle* displayHatchComponent(int index) const;
  // The outline the grid lines are clipped to: the fit points of
  // `clipLine` in order, in the XY plane, its boundary not drawn. False (and
  // `boundary` untouched) when neither clip switch is set or no line is given.
  bool gridClip(const ZcGePolyline2d* clipLine, ZcGiClipBoundary& boundary) const;
  void drawAxe(int side, ZcGiWorldDraw* draw, KxDbProfileView* view, int& marker, ZcArray<ZcGePoint2d>& startPoints,
               ZcArray<ZcGePoint2d>& endPoints, ZcGiClipBoundary* gridClip);
  void drawRegions(ZcGiWorldDraw* draw, KxDbProfileView* view);
  // Brings an older drawing's plan list to the current 38 components.
  void upgradeComponents();

  ZcDbObjectId m_titleTextStyle;
  double m_titleTextHeight = 5.0;
  CString m_titleContent;
  std::uint8_t m_titleLocation = 4;
  std::uint8_t m_titleAttachment = 7;
  double m_titleOffsetX = 0.0;
  double m_titleOffsetY = 25.0;
  double m_titleBorderGap = 3.75;
  int m_clipHorizontalGrid = 0;
  int m_clipVerticalGrid = 0;
  int m_reservedFlag = 0;
  double m_reservedValue1 = 0.0;
  double m_reservedValue2 = 0.0;
  Axe m_axeTop;
  Axe m_axeBottom;
  Axe m_axeLeft;
  Axe m_axeRight;
  std::uint8_t m_graphDirection = 0;
  int m_useNegateOffset = 1;
};

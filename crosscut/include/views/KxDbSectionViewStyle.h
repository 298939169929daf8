// KxDbSectionViewStyle: the style of a section view's frame: the title with
// its border, the four axes (left and right in elevation, top and bottom in
// offset) with their lines, titles, major and minor ticks, tick texts and
// grid lines, the centreline, and whether grid lines are clipped to a cross
// section's outline. 36 components: 0 title text, 1 title border, eight per
// axis from 2 (left), 10 (right), 18 (top), 26 (bottom) in the order line,
// title, major text, minor text, major tick, minor tick, major grid, minor
// grid; 34 the centreline; 35 horizontal geometry points (filed only).
//
// Record after the object style's part: UInt32 version (2), titleTextStyle
// [HardPointerId], titleTextHeight [Double], titleContent [String],
// titleLocation, titleAttachment [UInt8], titleOffsetX, titleOffsetY,
// titleBorderGap [Double], clipHorizontalGrid, clipVerticalGrid [Boolean],
// then the axes left, right, top, bottom (see Axe). Version 1 has no
// skipEdgeTick; version 0 nothing after the version. A list of 35 components
// gets the 36th on every read. A newer version fails with eMakeMeProxy (301)
// after the object style's part, the own fields untouched; fields are read
// in place, so a record cut short keeps what was read before the cut.
#pragma once

#include "KxScViewFrame.h"

#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxRsLabelEntity.h>
#include <appearance/KxStViewTypes.h>
#include <db/ObjectId.h>
#include <ge/GeArrays.h>
#include <mfc/CString.h>

#include <cstdint>

class COleVariant;
class KxDbSectionView;
class KxStFeatureData;
class KxStValue;
class ZcGePolyline2d;
class ZcGiWorldDraw;
struct ZcGiClipBoundary;

class KxDbSectionViewStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionViewStyle);

  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  // One axis, filed inline: position [UInt8], textStyle [HardPointerId],
  // titleContent [String], titleTextHeight [Double], titleLocation [UInt8],
  // titleOffsetX, titleOffsetY, majorInterval, majorTickSize,
  // majorTextHeight, majorReserved [Double], majorContent [String],
  // skipEdgeTick [Boolean] (version 2), minorInterval, minorTickSize,
  // minorTextHeight, minorReserved [Double], minorContent [String].
  struct Axe {
    unsigned char position = 0;
    ZcDbObjectId textStyle;
    CString titleContent;
    double titleTextHeight = 0.0;
    unsigned char titleLocation = 0;
    double titleOffsetX = 0.0;
    double titleOffsetY = 0.0;
    double majorInterval = 0.0;
    double majorTickSize = 0.0;
    double majorTextHeight = 0.0;
    double majorReserved = 0.0;
    CString majorContent;
    int skipEdgeTick = 0;
    double minorInterval = 0.0;
    double minorTickSize = 0.0;
    double minorTextHeight = 0.0;
    double minorReserved = 0.0;
    CString minorContent;
  };

  // The view drawn (the `entity` of the frame value being drawn; null for a
  // frame without one) and the tick being labelled, read by the feature
  // values. Set by each axis routine and kept after the drawing.
  struct LayoutData {
    KxDbSectionView* view = nullptr;
    double tickValue = 0.0;
    double axisValue = 0.0;
  };
  static LayoutData layout_data;

  KxDbSectionViewStyle();
  KxDbSectionViewStyle(const KxDbSectionViewStyle& other);
  KxDbSectionViewStyle& operator=(const KxDbSectionViewStyle& other);
  ~KxDbSectionViewStyle() override;

  ZcDbObjectId titleTextStyle() const;
  void setTitleTextStyle(const ZcDbObjectId& id);
  double titleTextHeight() const;
  void setTitleTextHeight(double value);
  CString titleContent() const;
  void setTitleContent(const CString& text);
  KxSt::AnchorLocationType titleLocation() const;
  void setTitleLocation(KxSt::AnchorLocationType value);
  KxSt::TextAttachmentType titleAttachment() const;
  void setTitleAttachment(KxSt::TextAttachmentType value);
  double titleOffsetX() const;
  void setTitleOffsetX(double value);
  double titleOffsetY() const;
  void setTitleOffsetY(double value);
  double titleBorderGap() const;
  void setTitleBorderGap(double value);
  int clipHorizontalGrid() const;
  void setClipHorizontalGrid(int value);
  int clipVerticalGrid() const;
  void setClipVerticalGrid(int value);

  Axe& axeLeft() const;
  Axe& axeRight() const;
  Axe& axeTop() const;
  Axe& axeBottom() const;

  KxRsDisplayStyle* displayTitleText() const { return display(0); }
  KxRsDisplayStyle* displayTitleBorder() const { return display(1); }
  KxRsDisplayStyle* displayLeftAxeLine() const { return display(2); }
  KxRsDisplayStyle* displayLeftAxeTitle() const { return display(3); }
  KxRsDisplayStyle* displayLeftAxeMajorText() const { return display(4); }
  KxRsDisplayStyle* displayLeftAxeMinorText() const { return display(5); }
  KxRsDisplayStyle* displayLeftAxeMajorTick() const { return display(6); }
  KxRsDisplayStyle* displayLeftAxeMinorTick() const { return display(7); }
  KxRsDisplayStyle* displayLeftAxeMajorGrid() const { return display(8); }
  KxRsDisplayStyle* displayLeftAxeMinorGrid() const { return display(9); }
  KxRsDisplayStyle* displayRightAxeLine() const { return display(10); }
  KxRsDisplayStyle* displayRightAxeTitle() const { return display(11); }
  KxRsDisplayStyle* displayRightAxeMajorText() const { return display(12); }
  KxRsDisplayStyle* displayRightAxeMinorText() const { return display(13); }
  KxRsDisplayStyle* displayRightAxeMajorTick() const { return display(14); }
  KxRsDisplayStyle* displayRightAxeMinorTick() const { return display(15); }
  KxRsDisplayStyle* displayRightAxeMajorGrid() const { return display(16); }
  KxRsDisplayStyle* displayRightAxeMinorGrid() const { return display(17); }
  KxRsDisplayStyle* displayTopAxeLine() const { return display(18); }
  KxRsDisplayStyle* displayTopAxeTitle() const { return display(19); }
  KxRsDisplayStyle* displayTopAxeMajorText() const { return display(20); }
  KxRsDisplayStyle* displayTopAxeMinorText() const { return display(21); }
  KxRsDisplayStyle* displayTopAxeMajorTick() const { return display(22); }
  KxRsDisplayStyle* displayTopAxeMinorTick() const { return display(23); }
  KxRsDisplayStyle* displayTopAxeMajorGrid() const { return display(24); }
  KxRsDisplayStyle* displayTopAxeMinorGrid() const { return display(25); }
  KxRsDisplayStyle* displayBottomAxeLine() const { return display(26); }
  KxRsDisplayStyle* displayBottomAxeTitle() const { return display(27); }
  KxRsDisplayStyle* displayBottomAxeMajorText() const { return display(28); }
  KxRsDisplayStyle* displayBottomAxeMinorText() const { return display(29); }
  KxRsDisplayStyle* displayBottomAxeMajorTick() const { return display(30); }
  KxRsDisplayStyle* displayBottomAxeMinorTick() const { return display(31); }
  KxRsDisplayStyle* displayBottomAxeMajorGrid() const { return display(32); }
  KxRsDisplayStyle* displayBottomAxeMinorGrid() const { return display(33); }
  KxRsDisplayStyle* displayCenterline() const { return display(34); }

  // The values a title, an axis title and a tick text can show.
  static void connectToTitleData(KxStFeatureData& data);
  static void connectToAxeTitleData(KxStFeatureData& data);
  static void connectToTickHorizontalData(KxStFeatureData& data);
  static void connectToTickVerticalData(KxStFeatureData& data);

  // The frame of a section view open for read: the four axes, the title with
  // its border and the centreline. Every segment takes the marker counter's
  // value (then incremented) and appends its ends to the two lists; grid
  // lines are clipped to `clipOutline` when a clip flag is set and one is
  // given.
  void drawView(ZcGiWorldDraw* draw, KxDbSectionView* view, int& marker, ZcGePoint2dArray& segmentStarts,
                ZcGePoint2dArray& segmentEnds, ZcGePolyline2d* clipOutline) const;
  void drawAxeLeft(ZcGiWorldDraw* draw, KxDbSectionView* view, int& marker, ZcGePoint2dArray& segmentStarts,
                   ZcGePoint2dArray& segmentEnds, ZcGiClipBoundary* clipBoundary) const;
  void drawAxeRight(ZcGiWorldDraw* draw, KxDbSectionView* view, int& marker, ZcGePoint2dArray& segmentStarts,
                    ZcGePoint2dArray& segmentEnds, ZcGiClipBoundary* clipBoundary) const;
  void drawAxeTop(ZcGiWorldDraw* draw, KxDbSectionView* view, int& marker, ZcGePoint2dArray& segmentStarts,
                  ZcGePoint2dArray& segmentEnds, ZcGiClipBoundary* clipBoundary) const;
  void drawAxeBottom(ZcGiWorldDraw* draw, KxDbSectionView* view, int& marker, ZcGePoint2dArray& segmentStarts,
                     ZcGePoint2dArray& segmentEnds, ZcGiClipBoundary* clipBoundary) const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  // 1, or 0 when a sample-line value cannot be given (or no view is being
  // drawn); an unknown name answers 1 and leaves the value as it was.
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);

private:
  // The frame of one view value: the four axes, the title with its border and the
  // centreline. Every segment takes the marker counter's value (then
  // incremented) and appends its ends to the two lists; grid lines are
  // clipped to `clipOutline` when a clip flag is set and one is given.
  void drawFrame(ZcGiWorldDraw* draw, const KxScViewFrame& view, int& marker, ZcGePoint2dArray& segmentStarts,
                ZcGePoint2dArray& segmentEnds, const ZcGePolyline2d* clipOutline) const;
  void drawFrameAxeLeft(ZcGiWorldDraw* draw, const KxScViewFrame& view, int& marker, ZcGePoint2dArray& starts,
                   ZcGePoint2dArray& ends, ZcGiClipBoundary* clipBoundary) const;
  void drawFrameAxeRight(ZcGiWorldDraw* draw, const KxScViewFrame& view, int& marker, ZcGePoint2dArray& starts,
                    ZcGePoint2dArray& ends, ZcGiClipBoundary* clipBoundary) const;
  void drawFrameAxeTop(ZcGiWorldDraw* draw, const KxScViewFrame& view, int& marker, ZcGePoint2dArray& starts,
                  ZcGePoint2dArray& ends, ZcGiClipBoundary* clipBoundary) const;
  void drawFrameAxeBottom(ZcGiWorldDraw* draw, const KxScViewFrame& view, int& marker, ZcGePoint2dArray& starts,
                     ZcGePoint2dArray& ends, ZcGiClipBoundary* clipBoundary) const;
  void drawVerticalAxe(ZcGiWorldDraw* draw, const KxScViewFrame& view, int side, int& marker, ZcGePoint2dArray& starts,
                       ZcGePoint2dArray& ends, ZcGiClipBoundary* clip) const;
  void drawHorizontalAxe(ZcGiWorldDraw* draw, const KxScViewFrame& view, int side, int& marker,
                         ZcGePoint2dArray& starts, ZcGePoint2dArray& ends, ZcGiClipBoundary* clip) const;

  // The component at a fixed index; null past the stored list.
  KxRsDisplayStyle* display(int index) const;
  // The axis record of a side: 0 left, 1 right, 2 top, 3 bottom.
  Axe& axeAt(int side) const;

  ZcDbObjectId m_titleTextStyle;
  double m_titleTextHeight = 5.0;
  CString m_titleContent;
  unsigned char m_titleLocation = 4;
  unsigned char m_titleAttachment = 7;
  double m_titleOffsetX = 0.0;
  double m_titleOffsetY = 25.0;
  double m_titleBorderGap = 3.75;
  int m_clipHorizontalGrid = 1;
  int m_clipVerticalGrid = 1;
  mutable Axe m_axeLeft;
  mutable Axe m_axeRight;
  mutable Axe m_axeTop;
  mutable Axe m_axeBottom;
};

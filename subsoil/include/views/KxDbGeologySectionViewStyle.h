// The style of a geology section view: the view title (a text from a
// template at an anchor of the frame, with an optional border) and the four
// axes along the frame's edges (left and right: elevations; top and
// bottom: stations), each with its line, title, major and minor ticks and
// tick texts, and the lines at the view's faults. The view owns the
// geometry; the style only says how its frame looks.
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxRsLabelEntity.h>
#include <appearance/KxStViewTypes.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbGeologySectionView;
class ZcGePolyline2d;
class ZcGiClipBoundary;
class ZcGiWorldDraw;
class KxRsDisplayStyle;
class KxStFeatureData;
class KxStValue;

class KxDbGeologySectionViewStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologySectionViewStyle);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kComponentCount = 27;

  // One axis of the frame; filed in the order of its fields.
  struct Axe {
    std::uint8_t side = 0;  // 0 left, 1 right, 2 top, 3 bottom
    ZcDbObjectId textStyle;
    CString title;
    double titleTextHeight = 5.0;
    std::uint8_t titlePosition = 1;  // 0 start, 1 middle, 2 end of the edge
    double titleOffsetX = 0.0;
    double titleOffsetY = 0.0;
    double majorInterval = 10.0;
    double majorTickSize = 2.5;
    double majorTextHeight = 2.5;
    double majorReserved = 0.0;
    CString majorTextFormat;
    double minorInterval = 2.5;
    double minorTickSize = 1.6;
    double minorTextHeight = 1.6;
    double minorReserved = 0.0;
    CString minorTextFormat;
  };

  KxDbGeologySectionViewStyle();
  KxDbGeologySectionViewStyle(const KxDbGeologySectionViewStyle& other);
  KxDbGeologySectionViewStyle& operator=(const KxDbGeologySectionViewStyle& other);
  ~KxDbGeologySectionViewStyle() override;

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

  Axe& axeLeft();
  Axe& axeRight();
  Axe& axeTop();
  Axe& axeBottom();

#define KXGO_SECTION_VIEW_STYLE_COMPONENTS(X)                                                              \
  X(TitleText) X(TitleBorder) X(LeftAxeLine) X(LeftAxeTitle) X(LeftAxeMajorText) X(LeftAxeMinorText)       \
  X(LeftAxeMajorTick) X(LeftAxeMinorTick) X(RightAxeLine) X(RightAxeTitle) X(RightAxeMajorText)            \
  X(RightAxeMinorText) X(RightAxeMajorTick) X(RightAxeMinorTick) X(TopAxeLine) X(TopAxeTitle)              \
  X(TopAxeMajorText) X(TopAxeMinorText) X(TopAxeMajorTick) X(TopAxeMinorTick) X(BottomAxeLine)             \
  X(BottomAxeTitle) X(BottomAxeMajorText) X(BottomAxeMinorText) X(BottomAxeMajorTick)                      \
  X(BottomAxeMinorTick) X(FaultGrid)
#define KXGO_SVS_DECLARE(Name) KxRsDisplayStyle* display##Name() const;
  KXGO_SECTION_VIEW_STYLE_COMPONENTS(KXGO_SVS_DECLARE)
#undef KXGO_SVS_DECLARE

  // The value fields of the view title, the axis titles and the station and
  // elevation tick texts; each fills its feature data anew.
  void connectToTitleData(KxStFeatureData& data);
  void connectToAxeTitleData(KxStFeatureData& data);
  void connectToTickHorizontalData(KxStFeatureData& data);
  void connectToTickVerticalData(KxStFeatureData& data);
  // Supplies a named value from layout_data; always 1.
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);

  // The view whose texts are being built, with the tick being labelled.
  struct LayoutData {
    KxDbGeologySectionView* view = nullptr;
    double tickValue = 0.0;
    double tickOffset = 0.0;
  };
  static LayoutData layout_data;

  // The whole frame of a view: the four axes (left, right, top, bottom),
  // then, unless dragging, the title with its border and the lines at the
  // view's faults whose station is valid for it. The ranges are the view's
  // start and end stations and elevations. Every marked segment (axis
  // lines, ticks) takes the running marker, which is incremented, and
  // appends its ends to startPoints and endPoints. Nothing for a world draw
  // that is not a plan view. The polyline is not read.
  void drawView(ZcGiWorldDraw* draw, KxDbGeologySectionView* view, int& marker, ZcArray<ZcGePoint2d>& startPoints,
                ZcArray<ZcGePoint2d>& endPoints, ZcGePolyline2d* unused = nullptr);
  void drawAxeLeft(ZcGiWorldDraw* draw, KxDbGeologySectionView* view, int& marker, ZcArray<ZcGePoint2d>& startPoints,
                   ZcArray<ZcGePoint2d>& endPoints, ZcGiClipBoundary* unused = nullptr);
  void drawAxeRight(ZcGiWorldDraw* draw, KxDbGeologySectionView* view, int& marker, ZcArray<ZcGePoint2d>& startPoints,
                    ZcArray<ZcGePoint2d>& endPoints, ZcGiClipBoundary* unused = nullptr);
  void drawAxeTop(ZcGiWorldDraw* draw, KxDbGeologySectionView* view, int& marker, ZcArray<ZcGePoint2d>& startPoints,
                  ZcArray<ZcGePoint2d>& endPoints, ZcGiClipBoundary* unused = nullptr);
  void drawAxeBottom(ZcGiWorldDraw* draw, KxDbGeologySectionView* view, int& marker, ZcArray<ZcGePoint2d>& startPoints,
                     ZcArray<ZcGePoint2d>& endPoints, ZcGiClipBoundary* unused = nullptr);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  // Tests read the tick and scale helpers through it.
  friend struct KxDbGeologySectionViewStyleTesting;

  // Tick loops stop after this many ticks of one kind on one axis: an
  // interval tiny against the range would otherwise hang the drawing or
  // exhaust memory.
  static constexpr int kMaxTicks = 10000;
  // The values of one axis's ticks: r0, r0 + interval, ... (by repeated
  // addition) while not above r1; none for a range end below its start.
  // The loop would never end for an interval that is not positive or a
  // range that is not finite (such loops give no ticks) or an interval too
  // small to move the value (it stops at the value it cannot leave); at
  // most kMaxTicks are made.
  static ZcArray<double> tickValues(double r0, double r1, double interval);
  // The scale text of a view scale: 1000 / scale truncated toward zero.
  // A quotient outside the int range (a scale of 0 among them) is clamped
  // to it and a NaN gives 0, since converting them is undefined.
  static int scaleNumber(double scale);

  void drawAxe(int side, ZcGiWorldDraw* draw, KxDbGeologySectionView* view, int& marker,
               ZcArray<ZcGePoint2d>& startPoints, ZcArray<ZcGePoint2d>& endPoints);
  KxRsDisplayStyle* component(int index) const;
  void padComponents();

  ZcDbObjectId m_titleTextStyle;
  double m_titleTextHeight = 5.0;
  CString m_titleContent;
  std::uint8_t m_titleLocation = 4;
  std::uint8_t m_titleAttachment = 7;
  double m_titleOffsetX = 0.0;
  double m_titleOffsetY = 25.0;
  double m_titleBorderGap = 3.75;
  int m_reservedFlag = 0;
  double m_reserved1 = 0.0;
  double m_reserved2 = 0.0;
  // Held top, bottom, left, right; filed left, right, top, bottom.
  Axe m_axeTop;
  Axe m_axeBottom;
  Axe m_axeLeft;
  Axe m_axeRight;
};

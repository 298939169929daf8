// The marker styles of the corridors module.
//
// - KxDbCorridorAssemblyStyle: how an assembly shows in plan: its insertion
//   point with a marker and a vertical base line, its offset points with
//   markers and vertical lines, and its title (an MText filled from the
//   assembly's name, description and number of offsets). Components, in
//   both lists: "Точка вставки", "Базовая линия", "Точка смещения",
//   "Смещение", "Заголовок".
// - KxDbCorridorPointStyle: the marker of a coded corridor point; one
//   component "Точка". The code style set draws points with it.
//
// A marker is a host point, a drawn figure (a dot, a cross, a turned cross
// or a tick, with a rectangle and/or a circle around it) or a block
// reference. Its size is absolute, relative to the drawing's output scale,
// a per cent of the view height ("VIEWSIZE") or scaled per axis; the
// figures' half size comes from that (a cross of size 1 spans 2).
//
// Filing after the object style's record: UInt32 version (assembly 2,
// point 0), UInt8 type, UInt8 additional type, UInt8 rotation type, Double
// rotation, Boolean individual rotation, UInt8 size type, Double size,
// Scale3d scale, UInt8 form, HardPointerId block; the assembly style then,
// from version 1, String title content, UInt8 location, UInt8 attachment,
// Double offset X, Double offset Y, Boolean use for design sections, and
// from version 2 HardPointerId title text style and Double title height
// (older records take the defaults). A later version fails with
// eMakeMeProxy (301); a record that breaks off keeps what was read before the
// break. A list of four components read from an old record gains "Заголовок".
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Scale.h>
#include <mfc/CString.h>

#include <cstdint>

class COleVariant;
class KxDbAssembly;
class KxDbCorridorCodeStyleSet;
class KxDbRedSection;
class KxDbSectionView;
class KxStFeatureData;
class KxStValue;
class ZcDbEntity;
class ZcGiWorldDraw;

namespace KxCr {
enum MarkerType : int { kMarkerNone = 0, kMarkerDot = 1, kMarkerCross = 2, kMarkerDiagonalCross = 3, kMarkerTick = 4 };
enum MarkerRotationType : int { kRotationWorld = 0, kRotationUcs = 1 };
enum MarkerSizeType : int { kSizeOutputScale = 0, kSizeAbsolute = 1, kSizeViewPercent = 2, kSizeScaled = 3 };
enum MarkerFormType : int { kFormPoint = 0, kFormDrawn = 1, kFormBlock = 2 };
}  // namespace KxCr

// The marker fields of both styles, in their order (defaults of the point
// style; the assembly style sets its own).
struct KxCrMarkerFields {
  KxCr::MarkerType type = KxCr::kMarkerDot;
  std::uint8_t additional = 2;
  KxCr::MarkerRotationType rotationType = KxCr::kRotationWorld;
  double rotation = 0.0;
  int useIndividual = 0;
  KxCr::MarkerSizeType sizeType = KxCr::kSizeOutputScale;
  double size = 0.02;
  ZcGeScale3d scale{1.0, 1.0, 1.0};
  KxCr::MarkerFormType form = KxCr::kFormDrawn;
  ZcDbObjectId block;
};

// The marker accessors both styles declare.
#define KXCR_MARKER_ACCESSORS                         \
  KxCr::MarkerType markerType() const;                \
  void setMarkerType(KxCr::MarkerType type);          \
  unsigned char additionalMarkerType() const;         \
  void setAdditionalMarkerType(unsigned char flags);  \
  KxCr::MarkerRotationType markerRotationType() const; \
  bool setMarkerRotationType(KxCr::MarkerRotationType type); \
  double markerRotation() const;                      \
  void setMarkerRotation(double rotation);            \
  int useIndividualMarkerRotation() const;            \
  void setUseIndividualMarkerRotation(int value);     \
  KxCr::MarkerSizeType markerSizeType() const;        \
  void setMarkerSizeType(KxCr::MarkerSizeType type);  \
  double markerSize() const;                          \
  /* A negative size is refused (0). */               \
  int setMarkerSize(double size);                     \
  ZcGeScale3d markerScale() const;                    \
  void setMarkerScale(double x, double y, double z);  \
  KxCr::MarkerFormType markerForm() const;            \
  void setMarkerForm(KxCr::MarkerFormType form);      \
  ZcDbObjectId markerBlock() const;                   \
  /* 0 without a working drawing or when its block table lacks the id. */ \
  int setMarkerBlock(const ZcDbObjectId& id);

class KxDbCorridorAssemblyStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorAssemblyStyle);
  // The record does not hold the title's text style and height: a style
  // read from a drawing file (native or DXF) has the constructor's defaults
  // for both, the text style being the "Standard" one of the drawing read.
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KXCR_MARKER_ACCESSORS

  // The assembly whose title is being formatted.
  struct LayoutData {
    const KxDbAssembly* assembly = nullptr;
  };
  static LayoutData layout_data;

  KxDbCorridorAssemblyStyle();
  KxDbCorridorAssemblyStyle(const KxDbCorridorAssemblyStyle& other);
  KxDbCorridorAssemblyStyle& operator=(const KxDbCorridorAssemblyStyle& other);
  ~KxDbCorridorAssemblyStyle() override;

  ZcRxObject* clone() const override;
  // 15 for null, 46 for another class; the style itself changes nothing.
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  ZcDbObjectId titleTextStyle() const;
  void setTitleTextStyle(const ZcDbObjectId& id);
  double titleTextHeight() const;
  void setTitleTextHeight(double height);
  CString titleContent() const;
  void setTitleContent(const CString& content);
  int titleLocation() const;
  void setTitleLocation(int location);
  int titleAttachment() const;
  void setTitleAttachment(int attachment);
  double titleOffsetX() const;
  void setTitleOffsetX(double value);
  double titleOffsetY() const;
  void setTitleOffsetY(double value);
  int titleUseForRedSection() const;
  void setTitleUseForRedSection(int value);

  KxRsDisplayStyle* displayMarker(ZcGiWorldDraw* draw, int index) const;
  KxRsDisplayStyle* displayView3d(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayTitleText(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dMarker(int index) const;
  KxRsDisplayStyle* display3dMarker(int index) const;
  KxRsDisplayStyle* display2dView3d() const;
  KxRsDisplayStyle* display3dView3d() const;

  // The insertion point's marker, its base line and the title.
  void drawBasePoint(ZcGiWorldDraw* draw, KxDbAssembly* assembly, const ZcGePoint2d& point) const;
  // An offset point's marker and its vertical line.
  void drawOffsetPoint(ZcGiWorldDraw* draw, KxDbAssembly* assembly, const ZcGePoint2d& point) const;
  // The title beside a design section, at the section's anchor point for
  // titleLocation() and scaled by the view's scales (1 without a view);
  // only with the design-section flag set.
  void drawTitleInRedSetion(ZcGiWorldDraw* draw, KxDbAssembly* assembly, KxDbRedSection* section,
                            KxDbSectionView* view) const;
  // Binds the three title values to the assembly in layout_data.
  void connectToTitleData(KxStFeatureData& featureData) const;

protected:
  // 1 when drawn or nothing to draw; 0 when the host asked to stop or the
  // size could not be had.
  virtual int drawBaseMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) const;
  virtual int drawAdditionalMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) const;
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);

private:
  // Half height and half width in drawing units; 0 when "VIEWSIZE" cannot
  // be read.
  int getMarkerSize(double& height, double& width) const;
  // Always 1: the marker of the style's form at the point, at elevation 0.
  int drawMarker(const ZcGePoint2d& point, double rotation, ZcGiWorldDraw* draw) const;
  void drawTitle(ZcGiWorldDraw* draw, const ZcDbEntity* entity, const ZcGePoint2d& anchor, double hScale,
                 double vScale) const;
  // A vertical line 4 half heights each way from the point; false when the
  // marker size cannot be had.
  bool drawVerticalLine(ZcGiWorldDraw* draw, const ZcGePoint2d& point) const;
  // A style read from a drawing file takes the "Standard" text style of its
  // drawing on first use (see dwgInFields).
  void resolveTitleTextStyle() const;

  KxCrMarkerFields m_marker;
  // Set by a read from a drawing file until the drawing's "Standard" text
  // style is found; the text style is then taken, not a change of the style.
  mutable bool m_titleTextStyleOfDrawing = false;
  mutable ZcDbObjectId m_titleTextStyle;
  static constexpr double kDefaultTitleTextHeight = 0.3;
  double m_titleTextHeight = kDefaultTitleTextHeight;
  CString m_titleContent;
  std::uint8_t m_titleLocation = 0;    // KxSt::AnchorLocationType
  std::uint8_t m_titleAttachment = 7;  // KxSt::TextAttachmentType
  double m_titleOffsetX = 0.0;
  double m_titleOffsetY = 1.5;
  int m_titleUseForRedSection = 0;
};

class KxDbCorridorPointStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorPointStyle);
  static constexpr std::uint32_t kCurrentVersionNumber = 0;

  KXCR_MARKER_ACCESSORS

  KxDbCorridorPointStyle();
  KxDbCorridorPointStyle(const KxDbCorridorPointStyle& other);
  KxDbCorridorPointStyle& operator=(const KxDbCorridorPointStyle& other);
  ~KxDbCorridorPointStyle() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  KxRsDisplayStyle* displayMarker(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayView3d(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* display2dMarker() const;
  KxRsDisplayStyle* display2dView3d() const;
  KxRsDisplayStyle* display3dMarker() const;
  KxRsDisplayStyle* display3dView3d() const;

  // The marker at the point with the style's rotation.
  void drawPoint(ZcGiWorldDraw* draw, const ZcGePoint3d& point) const;

protected:
  // As the assembly style's.
  virtual int drawBaseMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) const;
  virtual int drawAdditionalMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) const;

private:
  friend class KxDbCorridorCodeStyleSet;
  int getMarkerSize(double& height, double& width) const;
  // Always 1: the marker of the style's form at the point.
  int drawMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) const;

  KxCrMarkerFields m_marker;
};

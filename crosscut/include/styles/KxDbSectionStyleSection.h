// KxDbSectionStyleSection: the style of cross sections in section views
// (style code 31). Ten plan (2D) components by position: 0 the points, 1 the
// section line, 2 lines down to the view's lower edge, 3..9 the design
// comparison with another section (elevation-difference labels of fill and
// cut, the line between the sections, fill and cut areas and their labels);
// two hatch styles (fill, cut); the text settings of the elevation-difference
// and area labels. The model (3D) lists stay empty.
//
// Record after the object style's part: UInt32 version (2), then the nine own
// fields; versions 0 and 1 have no own fields (the style keeps its values).
// A stored plan list of exactly three components (a style saved before the
// design components) gets components 3 to 9 and the two hatch styles; any
// other count stays; a position the list lacks reads as null. The 3D display
// list is emptied at every load. A newer version fails with eMakeMeProxy
// (301) after the object style's part has been read.
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <cstdint>

class KxDbSectionStyleSurface;
class ZcGiWorldDraw;

class KxDbSectionStyleSection : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionStyleSection);

  static constexpr std::uint32_t kCurrentVersionNumber = 2;
  static constexpr int kComponentCount = 10;
  static constexpr int kHatchCount = 2;

  KxDbSectionStyleSection();
  KxDbSectionStyleSection(const KxDbSectionStyleSection& other);
  KxDbSectionStyleSection& operator=(const KxDbSectionStyleSection& other);
  ~KxDbSectionStyleSection() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  // The plan components in every kind of view; owned by the style.
  KxRsDisplayStyle* displayPoint(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displaySegment(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayLineDown(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayElevationFillLabel(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayElevationCutLabel(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayElevationLine(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayVolumeFillArea(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayVolumeCutArea(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayVolumeFillLabel(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayVolumeCutLabel(ZcGiWorldDraw* draw) const;
  KxRsDisplayHatchStyle* displayHatchAreaFill(ZcGiWorldDraw* draw) const;
  KxRsDisplayHatchStyle* displayHatchAreaCut(ZcGiWorldDraw* draw) const;

  ZcDbObjectId workTextStyle() const;
  void setWorkTextStyle(const ZcDbObjectId& id);
  double workTextHeight() const;
  void setWorkTextHeight(double value);
  double workTextOffset() const;
  void setWorkTextOffset(double value);
  CString workTextFormat() const;
  void setWorkTextFormat(const CString& value);
  int useCurrentSurfacePoints() const;
  void setUseCurrentSurfacePoints(int value);
  int useOtherSurfacePoints() const;
  void setUseOtherSurfacePoints(int value);
  ZcDbObjectId volumeTextStyle() const;
  void setVolumeTextStyle(const ZcDbObjectId& id);
  double volumeTextHeight() const;
  void setVolumeTextHeight(double value);
  CString volumeTextFormat() const;
  void setVolumeTextFormat(const CString& value);

  // Takes over the plan components of an old surface style, position by
  // position, renamed to the section style's names; the later components,
  // the hatch styles and the text settings stay as they are.
  void converFromOldStyle(KxDbSectionStyleSurface* old);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  KxRsDisplayStyle* component(int position) const;
  void completeComponents();

  struct Fields {
    ZcDbObjectId workTextStyle;
    double workTextHeight = 2.5;
    double workTextOffset = 0.5;
    CString workTextFormat;
    int useCurrentSurfacePoints = 1;
    int useOtherSurfacePoints = 1;
    ZcDbObjectId volumeTextStyle;
    double volumeTextHeight = 2.5;
    CString volumeTextFormat;
  } m;
};

// Model-space viewport configurations. "*Active" names the viewports shown:
// a new drawing has one "*Active" record covering the whole screen. Several
// records may share the name "*Active" (tiled viewports); the other names
// are unique.
#pragma once

#include <db/AbstractViewTableRecord.h>
#include <db/CmColor.h>
#include <db/SymbolTable.h>
#include <ge/Vector2d.h>

class ZcDbViewportTableRecord : public ZcDbAbstractViewTableRecord {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbViewportTableRecord);

  ZcDbViewportTableRecord();
  ~ZcDbViewportTableRecord() override;

  // Screen area of the viewport, in 0..1 screen coordinates.
  ZcGePoint2d lowerLeftCorner() const;
  void setLowerLeftCorner(const ZcGePoint2d& pt);
  ZcGePoint2d upperRightCorner() const;
  void setUpperRightCorner(const ZcGePoint2d& pt);
  std::int16_t circleSides() const;
  void setCircleSides(std::int16_t circleSides);
  bool snapEnabled() const;
  void setSnapEnabled(bool enabled);
  ZcGePoint2d snapBase() const;
  void setSnapBase(const ZcGePoint2d& base);
  ZcGeVector2d snapIncrements() const;
  void setSnapIncrements(const ZcGeVector2d& increments);
  double snapAngle() const;
  void setSnapAngle(double angle);
  bool gridEnabled() const;
  void setGridEnabled(bool enabled);
  ZcGeVector2d gridIncrements() const;
  void setGridIncrements(const ZcGeVector2d& increments);
  bool iconEnabled() const;
  void setIconEnabled(bool enabled);
  bool iconAtOrigin() const;
  void setIconAtOrigin(bool atOrigin);
  bool ucsFollowMode() const;
  void setUcsFollowMode(bool follow);
  // Each viewport keeps its own UCS.
  bool isUcsSavedWithViewport() const;
  void setUcsPerViewport(bool ucsvp);
  // Isometric snap (DXF 77) and its plane (78: 0 left, 1 top, 2 right).
  bool isometricSnapEnabled() const;
  void setIsometricSnapEnabled(bool enabled);
  std::int16_t snapPair() const;
  void setSnapPair(std::int16_t pair);

  // Display settings of later releases: the grid's flags (DXF 60: 1 beyond
  // the limits, 2 adaptive, 4 subdivided, 8 following the dynamic UCS) and
  // the count of minor lines per major one (61); the render mode (281, 0..6);
  // the default lighting (292 on, 282 type: 0 one distant light, 1 two),
  // brightness (141), contrast (142) and ambient colour (63, 421, 431); the
  // visual style (348) and the sun (361). Links name objects of the
  // drawing; one whose object is missing or erased is filed null.
  std::int16_t gridFlags() const;
  void setGridFlags(std::int16_t flags);
  std::int16_t gridMajor() const;
  void setGridMajor(std::int16_t count);
  std::int16_t renderMode() const;
  void setRenderMode(std::int16_t mode);
  bool isDefaultLightingOn() const;
  void setDefaultLightingOn(bool on);
  std::int16_t defaultLightingType() const;
  void setDefaultLightingType(std::int16_t type);
  double brightness() const;
  void setBrightness(double brightness);
  double contrast() const;
  void setContrast(double contrast);
  ZcCmColor ambientLightColor() const;
  void setAmbientLightColor(const ZcCmColor& color);
  ZcDbObjectId visualStyle() const;
  void setVisualStyle(ZcDbObjectId id);
  ZcDbObjectId sunId() const;
  void setSun(ZcDbObjectId id);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  ZcDbObjectId tableIdIn(const ZcDbDatabase* db) const override;

  static constexpr const wchar_t* kActive = L"*Active";

protected:
  // Viewports take "*Active" besides the usual names.
  Zcad::ErrorStatus validateName(const wchar_t* name) const override;
  bool allowsSharedName(const wchar_t* name) const override;

private:
  ZcGePoint2d mLowerLeft{0.0, 0.0};
  ZcGePoint2d mUpperRight{1.0, 1.0};
  ZcGePoint2d mSnapBase{0.0, 0.0};
  ZcGeVector2d mSnapIncrements{10.0, 10.0};
  ZcGeVector2d mGridIncrements{10.0, 10.0};
  double mSnapAngle = 0.0;
  std::int16_t mCircleSides = 1000;
  bool mSnap = false;
  bool mGrid = false;
  bool mIcon = true;
  bool mIconAtOrigin = true;
  bool mUcsFollow = false;
  bool mUcsPerViewport = true;
  bool mIsoSnap = false;
  std::int16_t mSnapPair = 0;
  // The display settings of a new drawing; a record that keeps them all
  // files as it did before they were kept.
  std::int16_t mGridFlags = 7;
  std::int16_t mGridMajor = 5;
  std::int16_t mRenderMode = 0;
  bool mLightingOn = true;
  std::int16_t mLightingType = 1;
  double mBrightness = 0.0;
  double mContrast = 0.0;
  ZcCmColor mAmbient = defaultAmbient();
  ZcDbObjectId mVisualStyle;
  ZcDbObjectId mSun;

  static ZcCmColor defaultAmbient();
  bool displayDefaults(ZcDbDwgFiler* filer) const;
};

class ZcDbViewportTableIterator : public kxp::SymbolTableIteratorOf<ZcDbViewportTableRecord> {};

class ZcDbViewportTable : public kxp::SymbolTableOf<ZcDbViewportTableRecord, ZcDbViewportTableIterator> {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbViewportTable);
  ZcDbViewportTable();
  ~ZcDbViewportTable() override;
};

class ZcDbDatabase;

namespace kxp {

// The view shown in the drawing's current model viewport: the first
// "*Active" viewport record. The editor keeps its view state (VIEWCTR,
// VIEWSIZE, VIEWDIR, TARGET, VIEWTWIST) there, so it travels with the
// drawing file.
struct ActiveView {
  ZcGePoint2d center{0.0, 0.0};               // in the display coordinate system
  double height = 1.0;
  ZcGePoint3d target{0.0, 0.0, 0.0};
  ZcGeVector3d direction{0.0, 0.0, 1.0};  // from the target towards the viewer
  double twist = 0.0;
};

// false when the drawing has no "*Active" record.
bool GetActiveView(const ZcDbDatabase* db, ActiveView& view);
// Sets the record's view (making the record when there is none). A display
// change: it takes no document lock and records no undo. false for a view
// that is not finite, a zero direction or a height that is not positive.
bool SetActiveView(ZcDbDatabase* db, const ActiveView& view);

}  // namespace kxp

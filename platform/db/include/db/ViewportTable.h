// Model-space viewport configurations. "*Active" names the viewports shown:
// a new drawing has one "*Active" record covering the whole screen. Several
// records may share the name "*Active" (tiled viewports); the other names
// are unique.
#pragma once

#include <db/AbstractViewTableRecord.h>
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

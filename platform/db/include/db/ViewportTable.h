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

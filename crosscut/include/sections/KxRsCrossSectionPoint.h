// KxRsCrossSectionPoint: one (offset, elevation) point of a cross section,
// with a code, a description and a flag telling whether the point is used.
// Owned and filed inline by its section.
//
// Record: version [UInt32, 1], code, description [String], offset,
// elevation [Double], visibility [Boolean]. A newer version is refused
// (eMakeMeProxy); version 0 reads nothing more.
#pragma once

#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class KxDbCrossSection;
class KxDbSectionStylePoint;
class KxDbSectionView;
class ZcDbDwgFiler;
class ZcGiWorldDraw;

class KxRsCrossSectionPoint : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxRsCrossSectionPoint(double offset = 0.0, double elevation = 0.0, ZcDbObject* owner = nullptr);
  KxRsCrossSectionPoint(const KxRsCrossSectionPoint& other);
  KxRsCrossSectionPoint& operator=(const KxRsCrossSectionPoint& other);
  ~KxRsCrossSectionPoint() override;

  CString code() const;
  // 0 for an empty code, the present code, or a code another point of the
  // section has (letter case aside).
  int setCode(const CString& code);
  CString description() const;
  void setDescription(const CString& text);
  ZcGePoint2d position() const;
  // Setting the offset re-sorts the owner's points; the elevation does not.
  int setPosition(const ZcGePoint2d& point);
  double offset() const;
  int setOffset(double value);
  double elevation() const;
  int setElevation(double value);
  int visibility() const;
  void setVisibility(int value);
  KxDbCrossSection* ownerSection() const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  // Draws the point in a section view with a point style: a circle of
  // radius 1 at its drawing position and the line down to the view's datum
  // elevation, each when its component shows for the owning section. A point
  // without a position, (-1e20, -1e20), draws nothing.
  void drawObject(ZcGiWorldDraw* draw, KxDbSectionStylePoint* pointStyle, KxDbSectionView* view) const;

private:
  friend class KxDbCrossSection;  // grip moves place points before one re-sort
  // The write check of the setters, through the owning section: a change of
  // the point files an undo record of this point alone.
  void assertPointWriteEnabled();
  CString m_code;
  CString m_description;
  double m_offset;
  double m_elevation;
  int m_visibility = 1;
};

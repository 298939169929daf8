// KxDbVolumeMaterialSection: the areas one material of one material set
// occupies at one sample line, as closed rings of (offset, elevation)
// points, drawn inside the sample line's section views with the material's
// corridor shape style and measured by getArea.
//
// DWG filing after the style-entity fields: Int32 version 1, HardPointerId
// sample line, HardPointerId compute-materials object, the first and the
// second polygon list (Int32 polygon count, then per polygon Int32 point
// count and Point2d points), String material name, String material set name,
// UInt32 criteria type. A later version is refused (eMakeMeProxy); version 0
// reads nothing of the section's own. The three coefficients are a cache of
// the last calculation: neither filed nor copied.
#pragma once

#include "KxVlSurfaceLines.h"
#include "KxVlTypes.h"

#include <appearance/KxDbStyleEntity.h>

class KxRsVolumeMaterial;
class KxRsVolumeMaterialCriteria;
class ZcGePolyline2d;

class KxDbVolumeMaterialSection : public KxDbStyleEntity {
  friend class KxDbVolumeComputeMaterials;

public:
  ZCRX_DECLARE_MEMBERS(KxDbVolumeMaterialSection);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbVolumeMaterialSection();
  KxDbVolumeMaterialSection(const KxDbVolumeMaterialSection& other);
  KxDbVolumeMaterialSection& operator=(const KxDbVolumeMaterialSection& other);
  ~KxDbVolumeMaterialSection() override;

  ZcDbObjectId sampleLineId() const;
  ZcDbObjectId materialDataId() const;
  void setMaterialDataId(const ZcDbObjectId& id);
  CString materialName() const;
  CString materialSetName() const;
  KxVl::CriteriaType typeCriteria() const;

  // Recalculates from the material found by the set and material names in
  // the compute-materials object; nothing when either is gone.
  void update();
  // Rebuilds names, type, both polygon lists and the coefficients.
  void calculate(KxRsVolumeMaterial* material);
  // The sums of the absolute areas of the two lists, weighted by the
  // material's coefficients when useCoefficients is non-zero.
  void getArea(double& first, double& second, int useCoefficients) const;

  bool worldDraw(ZcGiWorldDraw* draw) override;
  void viewportDraw(ZcGiViewportDraw* draw) override;
  Zcad::ErrorStatus subErase(bool erasing) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  void setSampleLineId(const ZcDbObjectId& id);
  void calculateSurfaces(KxRsVolumeMaterialCriteria* criteria, ZcGePolyline2d* planLine, double leftWidth,
                         double rightWidth);
  void calculateRedSectionShapes(KxRsVolumeMaterialCriteria* criteria);
  static void createSurfacePolyline(const kxvl::LineList& lines, kxvl::LineList& envelopes, int upper);
  // The line geometry under the calculation (the geometry area's functions).
  static int joinSurfacePolyline(const ZcGePoint2dArray& first, const ZcGePoint2dArray& second,
                                 kxvl::LineList& result, int upper, kxvl::LineList* below, kxvl::LineList* above);
  static void trimPolyAt(ZcDbPolyline* polyline, double x, ZcDbPolyline*& left, ZcDbPolyline*& right);
  static double elevationAt(ZcDbPolyline* polyline, double x);

private:
  ZcDbObjectId m_sampleLineId;
  ZcDbObjectId m_materialDataId;
  kxvl::LineList m_first;
  kxvl::LineList m_second;
  CString m_materialName;
  CString m_materialSetName;
  KxVl::CriteriaType m_typeCriteria = KxVl::kCriteriaCut;
  double m_coeffCut = 1.0;
  double m_coeffSlope = 1.0;
  double m_coeffAdditionalSlope = 1.0;
};

// KxDbSection: the section of older drawings: all sections of one sample
// line in one entity, a list of coded points, the surfaces that say which
// points belong to which surface and how each was obtained, volume records
// and a style set. Kept readable and writable so that such drawings load
// and convert; nothing creates, draws or edits it.
//
// Record (version 1) after the styled entity: points, surfaces, volumes
// [Int32 count, each inline], the style set inline, flag [Boolean], object
// id [HardPointerId]. Points file version 2 (1 lacks the surface name and
// colour), surfaces version 6 (each version adds fields), volumes version 2.
// A newer version of any of them fails with eMakeMeProxy; the lists are
// emptied and filled as the records are read, so a failed read keeps the
// records read before the failure.
#pragma once

#include <appearance/KxDbStyleEntity.h>
#include <db/CmColor.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <memory>
#include <vector>

class KxDbSectionStyleSet;

class KxRsSectionPoint : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 2;
  KxRsSectionPoint(double offset = 0.0, double elevation = 0.0, ZcDbObject* owner = nullptr);

  double offset = 0.0;
  double elevation = 0.0;
  CString code;
  CString description;
  int visibility = 1;
  CString surfaceName;
  ZcCmColor color;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
};

class KxRsSectionSurface : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 6;
  explicit KxRsSectionSurface(ZcDbObject* owner = nullptr);

  CString name;
  CString secondText;
  CStringArray codes;
  int flag = 1;
  ZcCmColor color;
  int autoUpdate = 0;
  int updateOnlyInterpolation = 1;
  CString reliefSurfaceName;
  ZcDbObjectId objectId;
  int createdObject = 0;
  CStringArray linkCodes;
  int integer = 0;
  int addThisAlignPoint = 1;
  int markPointType = 1;
  int outBorderMode = 0;
  double outBorderElevation = 0.0;
  int roundElevation = 0;
  int precisionElevation = 2;

  int createdObjectType() const { return createdObject; }
  // 1 when one of the codes equals `code`, letter case aside.
  int contains(const CString& code) const;
  // Appends the positions of the owning section's points that belong to
  // the surface: by code, else by the point's surface name.
  void getPointIndexArray(ZcArray<int>& indices) const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
};

class KxRsSectionVolume : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 2;
  explicit KxRsSectionVolume(ZcDbObject* owner = nullptr);

  CString texts[4];
  int flag = 1;
  ZcCmColor color;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
};

class KxDbSection : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSection);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbSection();
  KxDbSection(const KxDbSection& other);
  KxDbSection& operator=(const KxDbSection& other);
  ~KxDbSection() override;

  void pointRemoveAll();
  void surfaceRemoveAll();
  void volumeRemoveAll();

  // The switch the conversion of old drawings sets to 1 while it erases a
  // converted section (0 otherwise); kept for outside modules.
  static int isEraseEnable;
  static int eraseEnable();
  static void setEraseEnable(int value);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // The fields: the conversion of old drawings reads the lists and the
  // style set directly. Every record is owned by the section.
  std::vector<std::unique_ptr<KxRsSectionPoint>> m_points;
  std::vector<std::unique_ptr<KxRsSectionSurface>> m_surfaces;
  std::unique_ptr<KxDbSectionStyleSet> m_styleSet;
  std::vector<std::unique_ptr<KxRsSectionVolume>> m_volumes;
  int m_flag = 1;
  ZcDbObjectId m_objectId;
};

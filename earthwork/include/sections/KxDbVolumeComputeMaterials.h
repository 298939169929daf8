// KxDbVolumeComputeMaterials: a material quantity takeoff attached to one
// alignment. It holds copies of the material sets to measure, names the
// sample group whose sample lines are measured and builds one material
// section per material set, material and sample line.
//
// DWG filing after the style-object fields: Int32 version 3, HardPointerId
// alignment, Int32 calculation mode, UInt32 set count and each set's whole
// record, (2+) HardPointerId sample group, (3) UInt32 section count and
// HardPointerId per section. Versions 0 to 3 are read (the fields an older
// version lacks keep their values); a later one is refused (eMakeMeProxy).
#pragma once

#include "KxVlTypes.h"

#include <appearance/KxDbStyleObject.h>
#include <db/ObjectId.h>

#include <vector>

class KxDbVolumeMaterialSet;

class KxDbVolumeComputeMaterials : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbVolumeComputeMaterials);
  static constexpr std::uint32_t kCurrentVersionNumber = 3;

  KxDbVolumeComputeMaterials();
  KxDbVolumeComputeMaterials(const KxDbVolumeComputeMaterials& other);
  KxDbVolumeComputeMaterials& operator=(const KxDbVolumeComputeMaterials& other);
  ~KxDbVolumeComputeMaterials() override;

  ZcDbObjectId alignmentId() const;
  void setAlignmentId(const ZcDbObjectId& id);
  KxVl::CalculationModeType calculationMode() const;
  void setCalculationMode(KxVl::CalculationModeType mode);

  int volumeSectionCount() const;
  void volumeSectionAppend(const ZcDbObjectId& id);
  void volumeSectionRemove(const ZcDbObjectId& id);
  void getVolumeSections(ZcDbObjectIdArray& ids) const;

  int materialSetCount() const;
  KxDbVolumeMaterialSet* materialSetAt(int index) const;
  KxDbVolumeMaterialSet* materialSetAt(const CString& name) const;
  // Takes ownership; a name another set bears (case-sensitive) gets the
  // suffix " (n)". Returns the index.
  int materialSetAppend(KxDbVolumeMaterialSet* set);
  void materialSetRemoveAt(int index);
  void materialSetRemoveAt(const CString& name);

  // The sample-line ids of a sample group in its order (ids untouched when
  // the group does not open).
  void getSampleLines(const ZcDbObjectId& sampleGroupId, ZcDbObjectIdArray& ids);
  // Stores the sample group and rebuilds every material section.
  void create(const ZcDbObjectId& sampleGroupId);

  // The volume between two sections of the given areas, length apart:
  // mode 0 average of the end areas, 1 the frustum formula, else 0.
  static double calculateVolume(double area1, double area2, double length, int mode);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;
  void update();
  void clearMaterials(const ZcDbObjectIdArray& sampleLineIds);

private:
  void eraseListed();

  ZcDbObjectId m_alignmentId;
  ZcDbObjectIdArray m_sectionIds;
  std::vector<KxDbVolumeMaterialSet*> m_sets;
  KxVl::CalculationModeType m_mode = KxVl::kCalculationAverageEndArea;
  ZcDbObjectId m_sampleGroupId;
};

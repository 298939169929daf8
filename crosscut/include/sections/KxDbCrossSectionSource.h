// KxDbCrossSectionSource: how the sections of one name are obtained along
// one alignment (entered by hand, from a relief surface, from a corridor's
// design sections by link codes), the parameters with which relief and
// design sections are built, and what every new section of the source
// takes: style, label set, layer and tooltip flag. The name is the styled
// entity's name ("Сечение" for a new source). It draws nothing; erasing it
// erases its sections.
//
// Record (version 4) after the styled entity: sectionsId [HardPointerId],
// sourceNumber [Int32], name [String], sourceType [Int32], autoUpdate
// [Boolean], reliefSurfaceName [String], updateOnlyInterpolation,
// isAddThisAlignPoint, isMarkPointType [Boolean], outBorderMode [Char],
// outBorderElevation [Double], isRoundElevation [Boolean],
// precitionElevation [Char], link codes [Int32 count, String each],
// corridorSurfaceAdditionalCondition [Int32], sectionStyle,
// sectionLabelSet [HardPointerId], sectionLayer [String]; since 2 the
// clean-up flags [Boolean] and thresholds [Double]; since 3 blackSourceName
// [String]; since 4 sectionShowTooltip [Boolean]. A newer version is refused
// (eMakeMeProxy); a record that breaks off keeps what was read before.
#pragma once

#include "KxScTypes.h"

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxStValueTypes.h>
#include <mfc/CArray.h>

class KxDbSections;
class KxRsSectionSurface;

class KxDbCrossSectionSource : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCrossSectionSource);

  static constexpr std::uint32_t kCurrentVersionNumber = 4;

  KxDbCrossSectionSource();
  KxDbCrossSectionSource(const KxDbCrossSectionSource& other);
  KxDbCrossSectionSource& operator=(const KxDbCrossSectionSource& other);
  ~KxDbCrossSectionSource() override;

  int sourceNumber() const;
  void setSourceNumber(int number);
  KxSc::SectionSourceType sourceType() const;
  void setSourceType(KxSc::SectionSourceType type);
  int autoUpdate() const;
  void setAutoUpdate(int value);
  int updateOnlyInterpolation() const;
  void setUpdateOnlyInterpolation(int value);
  CString reliefSurfaceName() const;
  void setReliefSurfaceName(const CString& name);
  int isAddThisAlignPoint() const;
  void setIsAddThisAlignPoint(int value);
  int isMarkPointType() const;
  void setIsMarkPointType(int value);
  int isRoundElevation() const;
  // The precision is kept in 8 bits.
  KxSt::PrecisionType precitionElevation() const;
  void setRoundElevation(int round, KxSt::PrecisionType precision);
  // The mode is kept in 8 bits: 300 reads back as 44.
  int outBorderMode() const;
  double outBorderElevation() const;
  void setOutBorderMode(int mode, double elevation);
  CStringArray& linkCodes();
  void getLinkCodeArray(CStringArray& codes) const;
  void setLinkCodeArray(const CStringArray& codes);
  int corridorSurfaceAdditionalCondition() const;
  void setCorridorSurfaceAdditionalCondition(int value);
  CString blackSourceName() const;
  void setBlackSourceName(const CString& name);
  int isCleanupByGrade() const;
  void setIsCleanupByGrade(int value);
  int isCleanupByOffset() const;
  void setIsCleanupByOffset(int value);
  double cleanupGradeValue() const;
  void setCleanupGradeValue(double value);
  double cleanupOffsetValue() const;
  void setCleanupOffsetValue(double value);
  ZcDbObjectId sectionStyle() const;
  void setSectionStyle(const ZcDbObjectId& id);
  ZcDbObjectId sectionLabelSet() const;
  void setSectionLabelSet(const ZcDbObjectId& id);
  CString sectionLayer() const;
  void setSectionLayer(const CString& layer);
  int sectionShowTooltip() const;
  void setSectionShowTooltip(int value);
  ZcDbObjectId sectionsId() const;
  void setSectionsId(const ZcDbObjectId& id);
  // The owning container open in `mode` (the caller closes it); null when
  // it does not open.
  KxDbSections* sections(ZcDb::OpenMode mode) const;

  // The kind, and the parameters the drawing's section settings give new
  // sources of that kind; without the settings only the kind changes.
  void createDefault(KxSc::SectionSourceType type);
  // The name, kind and building parameters of a surface of a legacy
  // section; style, label set, layer, clean-up, black source and tooltip
  // stay.
  void setFromOldSurface(const KxRsSectionSurface* surface);
  // The ids of this source's sections, one per line of the container that
  // has one (in station order when asked); 1 when any.
  int getSectionObjectIdArray(ZcDbObjectIdArray& ids, int sortByStation) const;
  // The container lists this source; 1.
  int updateReferences(KxDbSections* sections);

  void setErasedFromProject(int erased, int withChildren = 0) override;
  int isChildObjectsOnLockedLayer() const override;
  int isDrawingOnlyObject() const override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  // In filing order (the name is the base's object name).
  ZcDbObjectId m_sectionsId;
  int m_sourceNumber = -1;
  KxSc::SectionSourceType m_sourceType = KxSc::kSourceManual;
  int m_autoUpdate = 0;
  CString m_reliefSurfaceName;
  int m_updateOnlyInterpolation = 0;
  int m_isAddThisAlignPoint = 1;
  int m_isMarkPointType = 1;
  signed char m_outBorderMode = 0;
  double m_outBorderElevation = 0.0;
  int m_isRoundElevation = 0;
  signed char m_precitionElevation = 2;
  CStringArray m_linkCodes;
  int m_corridorSurfaceAdditionalCondition = 0;
  ZcDbObjectId m_sectionStyle;
  ZcDbObjectId m_sectionLabelSet;
  CString m_sectionLayer;
  int m_isCleanupByGrade = 0;
  int m_isCleanupByOffset = 0;
  double m_cleanupGradeValue = 0.1;
  double m_cleanupOffsetValue = 0.5;
  CString m_blackSourceName;
  int m_sectionShowTooltip = 0;
};

// KxDbGeologyExtendedData: the source data of one geological section: the
// base it is cut along (a geology section line, an alignment or a
// cross-section sample line), the site and the boreholes projected onto it
// in order, the ground line on top (a surface name or the alignment's
// profile) and the section built from it. Every conversion of a borehole or
// plan point into section coordinates goes through it. It draws nothing.
#pragma once

#include <appearance/KxDbStyleEntity.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>

class KxDbSampleLine;

class KxDbGeologyExtendedData : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyExtendedData);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyExtendedData();
  KxDbGeologyExtendedData(const ZcDbObjectId& siteId, const ZcDbObjectId& sampleObjectId);
  KxDbGeologyExtendedData(const KxDbGeologyExtendedData& other);
  KxDbGeologyExtendedData& operator=(const KxDbGeologyExtendedData& other);
  ~KxDbGeologyExtendedData() override;
  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  // Enters the object into its site and its base object.
  void updateReferences();
  ZcDbObjectId geologySiteId() const;
  ZcDbObjectId sectionId() const;
  void setSecionId(const ZcDbObjectId& id);
  int sampleObjectType() const;
  ZcDbObjectId sampleObjectId() const;
  // The base object opened for read (the caller closes it); null when it
  // does not open.
  ZcDbEntity* sampleObject() const;
  CString surfaceName() const;
  void setSurfaceName(const CString& name);
  ZcDbObjectId alignmentProfileId() const;
  void setAlignmentProfileId(const ZcDbObjectId& id);
  int isNeedRecalculateSection() const;
  void setIsNeedRecalculateSection(int value);

  int boreholeCount() const;
  void boreholeAppend(const ZcDbObjectId& id);
  void boreholeAppend(const ZcDbObjectIdArray& ids);
  void boreholeSetAt(int index, const ZcDbObjectId& id);
  int boreholeFind(const ZcDbObjectId& id) const;
  bool boreholeContains(const ZcDbObjectId& id) const;
  ZcDbObjectId boreholeId(int index) const;
  void boreholeRemoveAt(int index);
  void boreholeRemoveAll();
  // The mouth point; with useBoreholeElevation 0 its z is the ground line's
  // elevation at the borehole's station where there is one.
  ZcGePoint3d boreholePosition(int index, int useBoreholeElevation) const;
  double boreholeElevation(int index, int useBoreholeElevation) const;
  double boreholeStation(int index) const;

  // (station, offset) along the base; (-1e20, -1e20) when it cannot be
  // opened.
  ZcGePoint2d stationOffset(const ZcGePoint2d& planPoint) const;
  void stationOffset(const ZcGePoint2d& planPoint, double& station, double& offset) const;
  ZcGePoint2d pointLocation(double station, double offset) const;
  ZcGePoint2d pointLocation(const ZcGePoint2d& stationOffset) const;
  // Appends the ground line as (station, elevation) points; 1 on success.
  int getSectionProfile(ZcArray<ZcGePoint2d>& points) const;
  CString sampleObjectName() const;
  CString sampleObjectDescription() const;
  // The views of the base object, replacing `views`; an unknown kind or a
  // base that cannot be opened leaves it as it is. 1 when it is not empty.
  int sampleObjectViewArray(ZcDbObjectIdArray& views) const;
  // Kept for callers of the old interface: always 0.
  double elevationAt() const { return 0.0; }

  Zcad::ErrorStatus subErase(bool erasing) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  int m_sampleType = -1;
  ZcDbObjectId m_siteId;
  ZcDbObjectIdArray m_boreholes;
  ZcDbObjectId m_sectionId;
  ZcDbObjectId m_sampleObjectId;
  CString m_surfaceName;
  ZcDbObjectId m_profileId;
  int m_recalculate = 0;
};


// KxRsCorridorInterval: a station range of an alignment's corridor data with
// the assembly applied there, that assembly's targets and the sampling data
// (KxRsCorridorIntervalSampleData) that chooses the stations of the
// in-memory design sections between sample lines. Both are plain records
// owned by the corridor data and filed inline in its record.
#pragma once

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class KxDbCorridorData;
class KxRsCorridorInterval;
class KxRsTarget;
class ZcDbDwgFiler;
class ZcDbObject;

class KxRsCorridorIntervalSampleData : public KxRsObject {
public:
  static const unsigned long kCurrentVersionNumber;

  explicit KxRsCorridorIntervalSampleData(KxRsCorridorInterval* parent = nullptr, ZcDbObject* owner = nullptr);
  // A copy has no owner and no parent interval.
  KxRsCorridorIntervalSampleData(const KxRsCorridorIntervalSampleData& other);
  // Copies the owner, the steps, the flags and the additional stations;
  // keeps the own parent interval.
  KxRsCorridorIntervalSampleData& operator=(const KxRsCorridorIntervalSampleData& other);

  // Steps along the alignment, stored as given. 0 switches stepping off; the
  // station walks take no step that is not above 0.
  double curveStep() const;
  void setCurveStep(double step);
  double tangentStep() const;
  void setTangentStep(double step);
  double spiralStep() const;
  void setSpiralStep(double step);
  double vericalCurveStep() const;
  void setVerticalCurveStep(double step);

  int usePlanGeomPoints() const;
  void setUsePlanGeomPoints(int use);
  int useProfileGeomPoints() const;
  void setUseProfileGeomPoints(int use);
  int usePVIPoints() const;
  void setUsePVIPoints(int use);
  int useHorisontalTargetGeomPoints() const;
  void setUseHorisontalTargetGeomPoints(int use);
  int useVerticalTargetGeomPoints() const;
  void setUseVerticalTargetGeomPoints(int use);
  int interpolate() const;
  void setInterpolate(int use);

  // Additional stations, ascending and distinct, each with a description.
  // Adding answers the new index, or -1 for a station outside the parent
  // interval (its ends accepted) or one already listed.
  int addAdditionalStaion(double station, const CString& description);
  int additionalStaionCount() const;
  double additionalStation(int index) const;
  CString additionalStationDesctription(int index) const;
  CString additionalStationDesctription(double station) const;
  void setAdditionalStationSedDescription(int index, const CString& description);
  void removeAdditionalStationAt(int index);
  void removeAdditionalStationAt(double station);
  // Keeps only the stations strictly inside the parent interval: its ends,
  // which adding accepts, go too.
  void removeOutsideAdditionalStations();
  void clearAdditionalStations();
  void setParentInterval(KxRsCorridorInterval* parent) { m_parent = parent; }

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // One layout: the stored version is not compared. Answers 0; a damaged
  // record keeps what was read and leaves the failure in the filer.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  friend class KxRsCorridorInterval;
  void copyValues(const KxRsCorridorIntervalSampleData& other);

  double m_curveStep = 25.0;
  double m_tangentStep = 25.0;
  double m_spiralStep = 25.0;
  double m_verticalCurveStep = 25.0;
  int m_usePlanGeomPoints = 1;
  int m_useProfileGeomPoints = 1;
  int m_usePVIPoints = 0;
  int m_useHorisontalTargetGeomPoints = 0;
  int m_useVerticalTargetGeomPoints = 0;
  int m_interpolate = 1;
  ZcArray<double> m_stations;
  ZcArray<CString> m_descriptions;
  KxRsCorridorInterval* m_parent = nullptr;
};

class KxRsCorridorInterval : public KxRsObject {
public:
  static const unsigned long kCurrentVersionNumber;

  KxRsCorridorInterval(double stationStart = 0.0, double stationEnd = 0.0, ZcDbObject* owner = nullptr);
  KxRsCorridorInterval(const KxRsCorridorInterval& other);
  // Copies everything but the targets' owner: copies of the source's targets
  // get this interval's owner.
  KxRsCorridorInterval& operator=(const KxRsCorridorInterval& other);
  ~KxRsCorridorInterval() override;

  // Also the owner of the sampling data and of every target.
  void setOwnerDbObject(ZcDbObject* owner) override;

  unsigned long number() const;
  CString name() const;
  // Made unique among the intervals of the owning corridor data by " (n)".
  void setName(const CString& name);
  double stationStart() const;
  void setStationStart(double station);
  double stationEnd() const;
  void setStationEnd(double station);
  const KxRsCorridorIntervalSampleData& intervalSampleData() const;
  KxRsCorridorIntervalSampleData& intervalSampleData();
  ZcDbObjectId assemblyId() const;
  // Replaces the targets by the new assembly's (none when it does not open).
  void setAssemblyId(const ZcDbObjectId& id);
  const ZcArray<KxRsTarget*>& targets() const;
  ZcArray<KxRsTarget*>& targets();
  // Appends a copy of every target with `owner`; the caller owns them.
  void getTargetClones(ZcArray<KxRsTarget*>& clones, ZcDbObject* owner) const;
  int isTransition() const;
  void setIsTransition(int transition);

  // The stations of in-memory design sections that one source gives; each
  // appends to `stations` without sorting or clearing it.
  void getStationsForImaginaryRedSectionsByAligPlan(ZcArray<double>& stations) const;
  void getStationsForImaginaryRedSectionsByAligProfile(ZcArray<double>& stations) const;
  void getStationsForImaginaryRedSectionsByTarget(ZcArray<double>& stations) const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // One layout: the stored version is not compared. A damaged record keeps
  // what was read before the damage.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  friend class KxDbCorridorData;
  void setNumber(unsigned long number);
  // Keeps the targets the assembly still declares, drops the others and
  // appends the new ones.
  void updateTargetData();

private:
  KxDbCorridorData* corridorData() const;
  void deleteTargets();

  unsigned long m_number = 0;
  CString m_name;
  double m_stationStart = 0.0;
  double m_stationEnd = 0.0;
  KxRsCorridorIntervalSampleData m_sampleData;
  ZcDbObjectId m_assemblyId;
  ZcArray<KxRsTarget*> m_targets;
  int m_isTransition = 0;
};

// KxRsProfileGenerator: one entry of a profile's label set. It says which
// kind of point or element of the profile is labelled (stations, PVIs,
// tangents, curves, geometry points, station data, work elevations, ends),
// with which label style and over which station range, and carries what
// some kinds need: a second profile, a station data record name, the
// sources and styles of work elevations, the dimension offset. A
// major-station generator owns its minor-station generators.
//
// Record after the KxRsLabelGenerator part: UInt32 version (5), UInt8 kind,
// Double reserved, SoftPointerId profile, String station data name, UInt8
// dimension type, Double dimension value, Int32 minor count and the minors;
// from version 2: 11 Booleans of work point sources (intersections before
// station data), from version 3 the two extremum switches, from version 2
// Boolean use work elevation styles and 3 HardPointerId styles, from
// version 4 Boolean PVI labels in curves, from version 5 Int32 count of
// dragged labels, each UInt32 number and the KxRsLabel record. A newer
// version is refused with 301; a failed read changes nothing.
#pragma once

#include <appearance/KxRsLabelGenerator.h>
#include <ge/Point3d.h>

#include <map>
#include <vector>

class KxDbProfile;
class KxDbProfileView;
class KxRsLabel;
class KxRsProfileLabel;
class ZcGeVector2d;

class KxRsProfileGenerator : public KxRsLabelGenerator {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 5;

  enum GeneratorType : int {
    kStationMajor = 0,
    kStationMinor = 1,
    kPVI = 2,
    kTangent = 3,
    kCurveCrest = 4,
    kCurveSag = 5,
    kHGP = 6,
    kVGPPositive = 7,
    kVGPNegative = 8,
    kStationData = 9,
    kWorkElevation = 10,
    kStartEnd = 11
  };
  enum DimensionType : int { kDimensionUp = 0, kDimensionElevation = 1, kDimensionDown = 2 };

  explicit KxRsProfileGenerator(ZcDbObject* owner = nullptr);
  KxRsProfileGenerator(const KxRsProfileGenerator& other);
  KxRsProfileGenerator& operator=(const KxRsProfileGenerator& other);
  ~KxRsProfileGenerator() override;

  void setOwnerDbObject(ZcDbObject* owner) override;

  GeneratorType generatorType() const;
  void setGeneratorType(GeneratorType type);
  DimensionType dimensionType() const;
  void setDimensionType(DimensionType type);
  double dimensionValue() const;
  void setDimensionValue(double value);
  // The second profile; null when its id no longer opens as a profile.
  ZcDbObjectId profile() const;
  void setProfile(const ZcDbObjectId& id);
  ZcDbObjectId storedProfile() const;
  CString stationDataName() const;
  void setStationDataName(const CString& name);

  int workPointStart() const;
  void setWorkPointStart(int value);
  int workPointEnd() const;
  void setWorkPointEnd(int value);
  int workPointKilometre() const;
  void setWorkPointKilometre(int value);
  int workPointStationMajor() const;
  void setWorkPointStationMajor(int value);
  int workPointStationMinor() const;
  void setWorkPointStationMinor(int value);
  int workPointPVIProfile1() const;
  void setWorkPointPVIProfile1(int value);
  int workPointPVIProfile2() const;
  void setWorkPointPVIProfile2(int value);
  int workPointVGProfile1() const;
  void setWorkPointVGProfile1(int value);
  int workPointVGProfile2() const;
  void setWorkPointVGProfile2(int value);
  int workPointStationData() const;
  void setWorkPointStationData(int value);
  int workPointIntersect() const;
  void setWorkPointIntersect(int value);
  int workPointExtremumProfile1() const;
  void setWorkPointExtremumProfile1(int value);
  int workPointExtremumProfile2() const;
  void setWorkPointExtremumProfile2(int value);

  int useWorkElevationStyles() const;
  void setUseWorkElevationStyles(int value);
  ZcDbObjectId stylePositive() const;
  void setStylePositive(const ZcDbObjectId& id);
  ZcDbObjectId styleNegative() const;
  void setStyleNegative(const ZcDbObjectId& id);
  ZcDbObjectId styleZero() const;
  void setStyleZero(const ZcDbObjectId& id);
  int showPVILabelInCurve() const;
  void setShowPVILabelInCurve(int value);

  CString generatorName() const;

  // Minor-station generators of a major-station generator; indexes are
  // checked (minorAt gives null, minorRemoveAt does nothing when invalid).
  int minorCount() const;
  KxRsProfileGenerator* minorAt(int index) const;
  void minorAppend(KxRsProfileGenerator* generator);
  void minorRemoveAt(int index);
  KxRsProfileGenerator* majorGenerator() const { return m_pMajor; }

  // Dragged label items by label number (the PVI number for PVI and
  // tangent labels).
  void setOverrideLabel(unsigned long number, const KxRsProfileLabel& label);
  const KxRsLabel* overrideLabel(unsigned long number) const;
  int overrideLabelCount() const { return static_cast<int>(m_overrideLabels.size()); }
  void removeAll();
  void cleanUp();
  ZcGePoint3d gripPoint(int number, double, const KxDbProfile* profile, const KxDbProfileView* view) const;
  int moveGripPoint(int number, double, const ZcGeVector2d& drag, const KxDbProfile* profile,
                    const KxDbProfileView* view);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void copyOwnFields(const KxRsProfileGenerator& other);
  ZcGePoint3d gripAnchor(int number, const KxDbProfile* profile, const KxDbProfileView* view) const;

  std::map<unsigned long, KxRsLabel> m_overrideLabels;
  int m_type = kPVI;
  int m_dimensionType = kDimensionUp;
  double m_dimensionValue = 0.0;
  KxRsProfileGenerator* m_pMajor = nullptr;
  std::vector<KxRsProfileGenerator*> m_minors;
  double m_reservedDouble = 100.0;
  ZcDbObjectId m_profile;
  CString m_stationDataName;
  // start, end, kilometre, major, minor, PVI 1, PVI 2, VG 1, VG 2, station
  // data, intersections, extremum 1, extremum 2
  int m_workPoints[13] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  int m_useWorkElevationStyles = 0;
  ZcDbObjectId m_stylePositive;
  ZcDbObjectId m_styleNegative;
  ZcDbObjectId m_styleZero;
  int m_showPVILabelInCurve = 0;
};

// KxRsProfileGenerator: one entry of a profile's label set. It says which
// kind of point or element of the profile is labelled (stations, PVIs,
// tangents, curves, geometry points, station data, work elevations, ends),
// with which label style and over which station range, and carries what
// some kinds need: a second profile, a station data record name, the
// sources and styles of work elevations, the dimension offset. A
// major-station generator owns its minor-station generators.
//
// Record after the KxRsLabelGenerator part: UInt32 version (4), UInt8 kind,
// Double reserved, SoftPointerId profile, String station data name, UInt8
// dimension type, Double dimension value, Int32 minor count and the minors;
// from version 2: 11 Booleans of work point sources (intersections before
// station data), from version 3 the two extremum switches, from version 2
// Boolean use work elevation styles and 3 HardPointerId styles, from
// version 4 Boolean PVI labels in curves. A newer version is refused with
// 301 and leaves what was read before it. The labels dragged by grips are
// neither filed nor copied.
//
// Drawing: generateLabels draws one label item per pick of the kind into a
// view with the generator's label style. The style's layout reads the values
// and anchor points of the pick back through the static feature callbacks,
// which find the pick in one class-wide generation context (layout_data).
// Generation runs on the host's thread, one generator at a time.
#pragma once

#include "KxPfTypes.h"

#include <appearance/KxRsLabel.h>
#include <appearance/KxRsLabelGenerator.h>
#include <appearance/KxStValueTypes.h>
#include <ge/Point3d.h>
#include <mfc/CMap.h>

#include <climits>
#include <cstdint>
#include <vector>

class COleVariant;
class KxDbLabelStyle;
class KxDbProfile;
class KxDbProfileView;
class KxRsLabelEntity;
class KxRsProfileLabel;
class KxRsProfilePVI;
class KxRsProfileStationDataValue;
class KxStFeatureData;
class KxStValue;
class ZcDbDatabase;
class ZcGePoint2d;
class ZcGeVector2d;
class ZcGiWorldDraw;

class KxRsProfileGenerator : public KxRsLabelGenerator {
public:
  using GeneratorType = KxPf::GeneratorType;
  using enum KxPf::GeneratorType;
  enum DimensionType : int { kDimensionUp = 0, kDimensionElevation = 1, kDimensionDown = 2 };

  // The generation context: what the label being drawn shows.
  struct LayoutData {
    KxDbProfileView* view = nullptr;
    KxDbProfile* drawnProfile = nullptr;
    KxRsProfileGenerator* generator = nullptr;
    int pviIndex = -1;
    double station = 0.0;
    KxDbProfile* otherProfile = nullptr;
    KxRsProfileStationDataValue* stationDataValue = nullptr;
  };
  static LayoutData layout_data;
  static void clearLayout();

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

  // Minor-station generators of a major-station generator (valid indexes).
  int minorCount() const;
  KxRsProfileGenerator* minorAt(int index) const;
  void minorAppend(KxRsProfileGenerator* generator);
  void minorRemoveAt(int index);

  // Dragged label items by label number (the PVI number for PVI and
  // tangent labels).
  void setOverrideLabel(unsigned long number, const KxRsProfileLabel& label);
  void removeAll();
  void cleanUp();
  ZcGePoint3d gripPoint(int number, double, const KxDbProfile* profile, const KxDbProfileView* view) const;
  int moveGripPoint(int number, double, const ZcGeVector2d& drag, const KxDbProfile* profile,
                    const KxDbProfileView* view);

  // --- drawing ---
  // Draws every label of the generator for the profile in the view. The
  // profile's alignment is expected in KxMtProfile's profile slot (major
  // stations and plan geometry points read it).
  void generateLabels(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView* view);
  // Fills the style's feature data for the generator's kind.
  void connectToLabelStyle(KxDbLabelStyle* style) const;
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);
  static void connectToLabelStyleDataStation(KxStFeatureData& data);
  static void connectToLabelStyleDataPVI(KxStFeatureData& data);
  // In table mode only the values and the expression storage are added.
  static void connectToLabelStyleDataTangent(KxStFeatureData& data, int tableMode);
  static void connectToLabelStyleDataCurve(KxStFeatureData& data, int tableMode);
  static void connectToLabelStyleDataHGP(KxStFeatureData& data);
  static void connectToLabelStyleDataVGP(KxStFeatureData& data);
  static void connectToLabelStyleDataStationData(KxStFeatureData& data, KxDbLabelStyle* style);

  // Feature callbacks: nonzero when the name was answered (a name not known
  // is answered with an empty value), 0 for no value at this point.
  static int layout_FeatureGetValueStation(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetValuePVI(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetValueTangent(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetValueCurve(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetValueHGP(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetValueVGP(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetValueStationData(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* part);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);
  static int layout_FeatureGetStationData(const CString& caption, KxSt::ValueType type, COleVariant& value);
  static int layout_FeatureGetIsGraphReversed(int& reversed);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  // The tangent and curve answers for a given PVI (the element table's rows).
  static int layout_FeatureGetValueTangent(KxRsProfilePVI* pvi, const CString& name, COleVariant& value,
                                           const KxStValue* format);
  static int layout_FeatureGetValueCurve(KxRsProfilePVI* pvi, const CString& name, COleVariant& value,
                                         const KxStValue* format);

private:
  static constexpr std::uint32_t kCurrentVersionNumber = 4;

  // The label set links a minor-station generator that stands in its list
  // to the major-station generator before it; the element table asks the
  // tangent and curve values of its rows' PVIs.
  friend class KxDbProfileLabelSet;
  friend class KxDbTableDataProfileEntity;

  void generateLabelStation(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView* view);
  void generateLabelPVI(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView* view);
  void generateLabelTangent(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView* view);
  void generateLabelCurve(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView* view);
  void generateLabelHGP(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView* view);
  void generateLabelVGP(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView* view);
  void generateLabelStartEnd(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView* view);
  void generateLabelStationData(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView* view);
  void generateLabelWorkElevation(ZcGiWorldDraw* draw, KxDbProfile* profile, KxDbProfileView* view);
  // The range rule: 0 for a station below an own start or above an own end.
  int inRange(double station) const;

  void copyOwnFields(const KxRsProfileGenerator& other);
  ZcGePoint3d gripAnchor(int number, const KxDbProfile* profile, const KxDbProfileView* view) const;

  CMap<unsigned long, unsigned long, KxRsLabel, const KxRsLabel&> m_overrideLabels;
  std::uint8_t m_type = kPVI;
  std::uint8_t m_dimensionType = kDimensionUp;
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

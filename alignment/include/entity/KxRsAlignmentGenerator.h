// KxRsAlignmentGenerator: one rule of an alignment's label set. Each time the
// alignment is drawn it labels the alignment along its length with label
// styles: its start and end, major stations (and the minor stations of the
// minor generators it holds), the junctions of plan elements, the PIs with
// their curve elements, station equations, and the vertical geometry
// points, PVIs and curve extremes of profiles drawn along it.
//
// The generator keeps no labels: a label style's feature data is connected
// to the generator's value, location and direction callbacks for the
// duration of a draw; the callbacks answer from one module-wide label state
// (layout_data), written before each label. Labels are drawn one at a time
// on the host's thread.
//
// Filed inline by its owner after the base generator's record: UInt32
// version (5), UInt8 type, Int32 minor count and the minors (nested records
// of this class), SoftPointerId profile 1, Boolean use alias 1, String alias
// 1, the same for profile 2, Boolean flip direction for HGP, Boolean use
// style case HGP, Int32 count and the HGP style ids (HardPointerId), Boolean
// use style case PVI, Int32 count and the PVI style ids, Boolean use
// kilometre style, HardPointerId kilometre style, Int32 kilometre ratio,
// HardPointerId marker style. A newer version fails with eMakeMeProxy (301).
#pragma once

#include <appearance/KxRsLabel.h>
#include <appearance/KxRsLabelGenerator.h>
#include <appearance/KxStLabelMarker.h>
#include <appearance/KxStNoValue.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CMap.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbAlignment;
class KxDbAlignmentLabelSet;
class KxDbLabelStyle;
class KxDbStyleEntity;
class KxRsLabelEntity;
class KxRsPlanEntity;
class KxStFeatureData;
class KxStValue;
class COleVariant;
class ZcGeVector2d;
class ZcGiWorldDraw;

class KxRsAlignmentGenerator : public KxRsLabelGenerator {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 5;

  enum GeneratorType : std::uint8_t {
    kStartEnd = 0,
    kMajorStations = 1,
    kMinorStations = 2,
    kGeometryPoints = 3,
    kPIs = 4,
    kStationEquations = 5,
    kProfileGeometryPoints = 6,
    kProfilePVIs = 7,
    kProfileExtremes = 8,
  };

  // The module-wide label state: what the label being drawn shows.
  struct LayoutData {
    KxDbAlignment* alignment = nullptr;
    KxDbStyleEntity* profile1 = nullptr;
    KxDbStyleEntity* profile2 = nullptr;
    KxRsAlignmentGenerator* generator = nullptr;
    double station = 0.0;
    double labelDirection = 0.0;
    int kilometreNumber = 0;
    int equationStartBlock = -1;
    double equationStart = 0.0;
    int equationEndBlock = -1;
    double equationEnd = 0.0;
    int piNumber = 0;
    ZcGePoint2d piPoint;
    double piStation = 0.0;
    double piDirectionIn = 0.0;
    double piDirectionOut = 0.0;
    double piDeflection = 0.0;
    double piRadius = KxSt::kNoValue;
    double piLength = KxSt::kNoValue;
    double piCurvature = KxSt::kNoValue;
    double piTangent = KxSt::kNoValue;
    double piTangentIn = KxSt::kNoValue;
    double piTangentOut = KxSt::kNoValue;
    double piChord = KxSt::kNoValue;
    double piMiddleOrdinate = KxSt::kNoValue;
    double piBisectrix = KxSt::kNoValue;
    double piShift = KxSt::kNoValue;
    ZcArray<double> piRadii = ZcArray<double>(0, 8);
    const KxRsPlanEntity* piSpiralIn = nullptr;
    const KxRsPlanEntity* piCurve = nullptr;
    const KxRsPlanEntity* piSpiralOut = nullptr;
    int piTurnSide = 0;
    CString piDescription;
    double pviValues[17] = {KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue,
                            KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue};

    // Every field but the radii list back to the values above.
    void reset();
  };

  explicit KxRsAlignmentGenerator(ZcDbObject* owner = nullptr);
  // A copy has no owner; its minors are deep copies.
  KxRsAlignmentGenerator(const KxRsAlignmentGenerator& other);
  KxRsAlignmentGenerator& operator=(const KxRsAlignmentGenerator& other);
  ~KxRsAlignmentGenerator() override;

  GeneratorType generatorType() const;
  void setGeneratorType(GeneratorType type);
  // The caption of the type; empty for an unknown code.
  CString generatorName() const;

  // The stored profile ids; the null id when the object is gone or is not a
  // styled entity.
  ZcDbObjectId profile1() const;
  void setProfile1(const ZcDbObjectId& id);
  ZcDbObjectId profile2() const;
  void setProfile2(const ZcDbObjectId& id);
  int useAliasProfile1() const;
  void setUseAliasProfile1(int use);
  CString aliasProfile1() const;
  void setAliasProfile1(const CString& name);
  int useAliasProfile2() const;
  void setUseAliasProfile2(int use);
  CString aliasProfile2() const;
  void setAliasProfile2(const CString& name);
  // The profile used for labelling: through the owner label set's alias
  // when the alias flag is on, else the stored id.
  ZcDbObjectId profile1Work() const;
  ZcDbObjectId profile2Work() const;

  int useStyleCaseHGP() const;
  void setUseStyleCaseHGP(int use);
  // Index 3 x (kind before) + (kind after), kinds 0 tangent, 1 curve, 2
  // spiral.
  const ZcArray<ZcDbObjectId>& styleIdArrayHGP() const;
  ZcDbObjectId styleIdHGPTangentTangent() const { return styleIdHGP(0); }
  void setStyleIdHGPTangentTangent(const ZcDbObjectId& id) { setStyleIdHGP(0, id); }
  ZcDbObjectId styleIdHGPTangentCurve() const { return styleIdHGP(1); }
  void setStyleIdHGPTangentCurve(const ZcDbObjectId& id) { setStyleIdHGP(1, id); }
  ZcDbObjectId styleIdHGPTangentSpiral() const { return styleIdHGP(2); }
  void setStyleIdHGPTangentSpiral(const ZcDbObjectId& id) { setStyleIdHGP(2, id); }
  ZcDbObjectId styleIdHGPCurveTangent() const { return styleIdHGP(3); }
  void setStyleIdHGPCurveTangent(const ZcDbObjectId& id) { setStyleIdHGP(3, id); }
  ZcDbObjectId styleIdHGPCurveCurve() const { return styleIdHGP(4); }
  void setStyleIdHGPCurveCurve(const ZcDbObjectId& id) { setStyleIdHGP(4, id); }
  ZcDbObjectId styleIdHGPCurveSpiral() const { return styleIdHGP(5); }
  void setStyleIdHGPCurveSpiral(const ZcDbObjectId& id) { setStyleIdHGP(5, id); }
  ZcDbObjectId styleIdHGPSpiralTangent() const { return styleIdHGP(6); }
  void setStyleIdHGPSpiralTangent(const ZcDbObjectId& id) { setStyleIdHGP(6, id); }
  ZcDbObjectId styleIdHGPSpiralCurve() const { return styleIdHGP(7); }
  void setStyleIdHGPSpiralCurve(const ZcDbObjectId& id) { setStyleIdHGP(7, id); }
  ZcDbObjectId styleIdHGPSpiralSpiral() const { return styleIdHGP(8); }
  void setStyleIdHGPSpiralSpiral(const ZcDbObjectId& id) { setStyleIdHGP(8, id); }

  int useStyleCasePVI() const;
  void setUseStyleCasePVI(int use);
  // Index 3 x (grade kind in) + (grade kind out), kinds 0 horizontal, 1
  // uphill, 2 downhill.
  const ZcArray<ZcDbObjectId>& styleIdArrayPVI() const;
  ZcDbObjectId styleIdPVIHorizontalHorizontal() const { return styleIdPVI(0); }
  void setStyleIdPVIHorizontalHorizontal(const ZcDbObjectId& id) { setStyleIdPVI(0, id); }
  ZcDbObjectId styleIdPVIHorizontalUphill() const { return styleIdPVI(1); }
  void setStyleIdPVIHorizontalUphill(const ZcDbObjectId& id) { setStyleIdPVI(1, id); }
  ZcDbObjectId styleIdPVIHorizontalDownhill() const { return styleIdPVI(2); }
  void setStyleIdPVIHorizontalDownhill(const ZcDbObjectId& id) { setStyleIdPVI(2, id); }
  ZcDbObjectId styleIdPVIUphillHorizontal() const { return styleIdPVI(3); }
  void setStyleIdPVIUphillHorizontal(const ZcDbObjectId& id) { setStyleIdPVI(3, id); }
  ZcDbObjectId styleIdPVIUphillUphill() const { return styleIdPVI(4); }
  void setStyleIdPVIUphillUphill(const ZcDbObjectId& id) { setStyleIdPVI(4, id); }
  ZcDbObjectId styleIdPVIUphillDownhill() const { return styleIdPVI(5); }
  void setStyleIdPVIUphillDownhill(const ZcDbObjectId& id) { setStyleIdPVI(5, id); }
  ZcDbObjectId styleIdPVIDownhillHorizontal() const { return styleIdPVI(6); }
  void setStyleIdPVIDownhillHorizontal(const ZcDbObjectId& id) { setStyleIdPVI(6, id); }
  ZcDbObjectId styleIdPVIDownhillUphill() const { return styleIdPVI(7); }
  void setStyleIdPVIDownhillUphill(const ZcDbObjectId& id) { setStyleIdPVI(7, id); }
  ZcDbObjectId styleIdPVIDownhillDownhill() const { return styleIdPVI(8); }
  void setStyleIdPVIDownhillDownhill(const ZcDbObjectId& id) { setStyleIdPVI(8, id); }

  int flipDirectionForHGP() const;
  void setFlipDirectionForHGP(int flip);
  int useKilometreStyle() const;
  void setUseKilometreStyle(int use);
  ZcDbObjectId kilometreStyle() const;
  void setKilometreStyle(const ZcDbObjectId& id);
  long kilometreRatio() const;
  void setKilometreRatio(long ratio);
  ZcDbObjectId markerStyleId() const;
  void setMarkerStyleId(const ZcDbObjectId& id);

  // --- minor-station generators of a major-station generator (owned) ---
  int minorCount() const;
  // The index must lie below minorCount(): it is not checked.
  KxRsAlignmentGenerator* minorAt(int index) const;
  // Takes ownership; the minor gets this generator's owner and this
  // generator as its parent.
  void minorAppend(KxRsAlignmentGenerator* minor);
  // Deletes the minor at a valid index (not checked) and closes the gap.
  void minorRemoveAt(int index);

  void setOwnerDbObject(ZcDbObject* owner) override;
  // The label set that holds the generator (set by the set), or null.
  KxDbAlignmentLabelSet* ownerLabelSet() const;

  // Label items kept by number for outside modules (not filed, not copied,
  // not drawn).
  void setOverrideLabel(unsigned long number, const KxRsLabel& label);
  void removeAll();
  void cleanUp();
  // Generators offer no grips.
  ZcGePoint3d gripPoint(int index, double scale, const KxDbAlignment* alignment) const;
  int moveGripPoint(int index, double scale, const ZcGeVector2d& offset, const KxDbAlignment* alignment);

  // --- drawing ---
  // Draws every label of the generator for the alignment.
  void generateLabels(ZcGiWorldDraw* draw, KxDbAlignment* alignment);
  // Prepares the style's feature data for the generator's type.
  void connectToLabelStyle(KxDbLabelStyle* style) const;
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);
  static void connectToLabelStyleDataStation(KxStFeatureData& data);
  static void connectToLabelStyleDataHGP(KxStFeatureData& data);
  static void connectToLabelStyleDataPI(KxStFeatureData& data);
  static void connectToLabelStyleDataEquation(KxStFeatureData& data);
  static void connectToLabelStyleDataProfileVGP(KxStFeatureData& data);
  static void connectToLabelStyleDataProfilePVI(KxStFeatureData& data);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetValuePI(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

private:
  // The label set records itself as the owner label set and a minor's
  // parent; the module's labelling helpers reach the shared label state.
  friend class KxDbAlignmentLabelSet;
  friend class KxAgGeneratorPass;

  // Style ids per junction kind and per grade change.
  static constexpr int kStyleCaseCount = 9;
  // The style id at an index of the HGP or PVI list (0..8).
  ZcDbObjectId styleIdHGP(int index) const;
  void setStyleIdHGP(int index, const ZcDbObjectId& id);
  ZcDbObjectId styleIdPVI(int index) const;
  void setStyleIdPVI(int index, const ZcDbObjectId& id);

  void generateLabelStation(ZcGiWorldDraw* draw);
  void generateLabelHGP(ZcGiWorldDraw* draw);
  void generateLabelEquation(ZcGiWorldDraw* draw);
  void generateLabelPI(ZcGiWorldDraw* draw);
  void generateLabelProfileVGP(ZcGiWorldDraw* draw);
  void generateLabelProfilePVI(ZcGiWorldDraw* draw);
  void generateLabelProfileExtremum(ZcGiWorldDraw* draw);
  void deleteMinors();
  // Every field after the minor list (profiles to marker style).
  void copyOwnFieldsFrom(const KxRsAlignmentGenerator& other);
  // The 9-entry invariant of a style-id list read from a record.
  static void fitStyleCases(ZcArray<ZcDbObjectId>& ids);
  // Reads a filed style-id list (count, then the ids); with `cutThirteen` a
  // list of exactly 13 ids keeps its first 9.
  static Zcad::ErrorStatus readStyleCases(ZcDbDwgFiler* filer, ZcArray<ZcDbObjectId>& ids, bool cutThirteen);

  static LayoutData layout_data;

  CMap<unsigned long, unsigned long, KxRsLabel, const KxRsLabel&> m_overrideLabels =
      CMap<unsigned long, unsigned long, KxRsLabel, const KxRsLabel&>(10);
  GeneratorType m_type = kMajorStations;
  KxRsAlignmentGenerator* m_pParent = nullptr;
  ZcArray<KxRsAlignmentGenerator*> m_minors = ZcArray<KxRsAlignmentGenerator*>(0, 8);
  ZcDbObjectId m_idProfile1;
  int m_bUseAliasProfile1 = 0;
  CString m_strAliasProfile1;
  ZcDbObjectId m_idProfile2;
  int m_bUseAliasProfile2 = 0;
  CString m_strAliasProfile2;
  int m_bUseStyleCaseHGP = 0;
  ZcArray<ZcDbObjectId> m_styleIdsHGP;
  int m_bUseStyleCasePVI = 0;
  ZcArray<ZcDbObjectId> m_styleIdsPVI;
  int m_bFlipDirectionForHGP = 1;
  int m_bUseKilometreStyle = 0;
  ZcDbObjectId m_idKilometreStyle;
  long m_kilometreRatio = 10;
  ZcDbObjectId m_idMarkerStyle;
  KxDbAlignmentLabelSet* m_pOwnerLabelSet = nullptr;
};

// KxRsCrossSectionGenerator: one kind of labels along a cross section inside
// a section view: main offset labels at a regular step (with the minor
// offset generators nested in them), labels at the section's break points,
// or labels on its straight segments. Held by a cross-section label set.
//
// Filed inline after the label-generator base: UInt32 version (1),
// generatorType [UInt8], section [SoftPointerId], stationDataName [String],
// dimensionType [UInt8], dimensionValue [Double], minors [Int32 count, each
// inline in this format]. A newer version is refused (eMakeMeProxy); other
// versions read nothing more; a record that breaks off keeps what was read.
// An offset step that is not positive gives no offsets (they would never end).
//
// While one generator draws, a static labelling context (the generator, the
// section, its line and view, the current point, offset or segment) answers
// the values and locations of its label style; outside a drawing it answers
// nothing.
#pragma once

#include <appearance/KxRsLabel.h>
#include <appearance/KxRsLabelGenerator.h>
#include <db/DbEnums.h>
#include <ge/Point2d.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class KxDbCrossSection;
class KxDbLabelStyle;
class KxDbSampleLine;
class KxDbSectionView;
class KxRsProfileLabel;
class KxRsCrossSectionPoint;
class KxStFeatureData;
class ZcGiWorldDraw;

class KxRsCrossSectionGenerator : public KxRsLabelGenerator {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // Both kinds are 8 bits and stored as read, whatever the value.
  enum GeneratorType : std::uint8_t { kOffsetMain = 0, kOffsetMinor = 1, kBreakPoint = 2, kSegment = 3 };
  enum DimensionType : std::uint8_t { kDimensionAbove = 0, kDimensionAtElevation = 1, kDimensionBelow = 2 };

  // The labelling context of the generator that is drawing; it holds no
  // section outside generateLabels.
  struct LayoutData {
    const KxRsCrossSectionGenerator* generator = nullptr;
    KxDbCrossSection* section = nullptr;
    KxDbSampleLine* line = nullptr;
    KxDbSectionView* view = nullptr;
    const KxRsCrossSectionPoint* point = nullptr;
    double offset = 0.0, elevation = 0.0;
    ZcGePoint2d segmentStart, segmentEnd;
    double bottom = 0.0, top = 0.0;
  };
  static LayoutData layout_data;

  explicit KxRsCrossSectionGenerator(ZcDbObject* owner = nullptr);
  KxRsCrossSectionGenerator(const KxRsCrossSectionGenerator& other);
  KxRsCrossSectionGenerator& operator=(const KxRsCrossSectionGenerator& other);
  ~KxRsCrossSectionGenerator() override;

  void setOwnerDbObject(ZcDbObject* owner) override;

  GeneratorType generatorType() const;
  void setGeneratorType(GeneratorType type);
  DimensionType dimensionType() const;
  void setDimensionType(DimensionType type);
  double dimensionValue() const;
  void setDimensionValue(double value);
  CString stationDataName() const;
  void setStationDataName(const CString& name);
  // The linked section while it opens as a cross section (the caller
  // closes it), else null.
  KxDbCrossSection* section(ZcDb::OpenMode mode = ZcDb::kForRead) const;
  ZcDbObjectId sectionId() const;
  void setSection(const ZcDbObjectId& id);
  KxRsCrossSectionGenerator* mainGenerator() const { return m_main; }
  void setMainGenerator(KxRsCrossSectionGenerator* main) { m_main = main; }

  int minorCount() const;
  KxRsCrossSectionGenerator* minorAt(int index) const;
  void minorAppend(KxRsCrossSectionGenerator* minor);
  void minorRemoveAt(int index);

  CString generatorName() const;

  void setOverrideLabel(unsigned long marker, const KxRsProfileLabel& label);
  const KxRsLabel* overrideLabel(unsigned long marker) const;
  void removeAll();
  void cleanUp();

  // The main offsets of a section from `first` to `last` at `step`: the
  // multiples of the step inside the range, and an end that lies within
  // tolerance of the next multiple. Empty for a step that is not positive.
  static std::vector<double> mainOffsets(double first, double last, double step);
  // The minor offsets between the main offsets at `step`, each stepped away
  // from zero, leaving out every value in `taken` (within tolerance).
  static std::vector<double> minorOffsets(const std::vector<double>& mains, double mainStep, double step,
                                          const std::vector<double>& taken);

  void generateLabels(ZcGiWorldDraw* draw, KxDbCrossSection* section, KxDbSampleLine* line, KxDbSectionView* view);
  void connectToLabelStyle(KxDbLabelStyle* style) const;
  static void connectToLabelStyleDataOffset(KxStFeatureData& data);
  static void connectToLabelStyleDataPoint(KxStFeatureData& data);
  static void connectToLabelStyleDataTangent(KxStFeatureData& data);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer, int depth);
  void copyOwnFields(const KxRsCrossSectionGenerator& other);

  GeneratorType m_type = kBreakPoint;
  DimensionType m_dimensionType = kDimensionAbove;
  double m_dimensionValue = 0.0;
  KxRsCrossSectionGenerator* m_main = nullptr;
  std::vector<std::unique_ptr<KxRsCrossSectionGenerator>> m_minors;
  ZcDbObjectId m_sectionId;
  CString m_stationDataName;
  std::unordered_map<unsigned long, KxRsLabel> m_overrides;
};

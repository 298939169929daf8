// The labels a geological section generates for the boreholes of its
// source data in every plan view: the mouth, each sample, each aquifer
// observation, and each element interval at its top, at its bottom or in
// the middle of the left or right lithology column. A generator of one kind
// draws all labels of that kind with one label style; the style's layout
// reads the values of the label being drawn through the static callbacks,
// which answer from one module-wide record (drawing is not re-entrant).
//
// Record (for an owner that files it): UInt32 version (1), UInt8 kind,
// hard pointer id of the label style.
#pragma once

#include <primitives/KxRsObject.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class COleVariant;
class KxDbBaseView;
class KxDbGeologySection;
class KxDbLabelStyle;
class KxRsLabelEntity;
class KxStValue;
class ZcDbDwgFiler;
class ZcGeVector2d;
class ZcGiWorldDraw;

class KxRsGeologySectionGenerator : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  enum GeneratorType : std::uint8_t {
    kBorehole = 0,
    kProbe = 1,
    kAquifer = 2,
    kElementLeft = 3,
    kElementUpper = 4,
    kElementBottom = 5,
    kElementRight = 6
  };

  // The values of the label being drawn, shared by every generator.
  struct LabelValues {
    const KxDbGeologySection* section = nullptr;  // set once a generation began
    CString boreholeName;
    ZcGePoint2d boreholePoint;
    double boreholeX = 0, boreholeY = 0, boreholeTop = 0, boreholeDepth = 0;
    CString startDate, endDate;
    ZcGePoint2d probePoint;
    double probeAbsolute = 0, probeRelative = 0;
    std::int32_t probeNumber = 0;
    ZcGePoint2d aquiferPoint;
    double aquiferAbsolute = 0, aquiferRelative = 0, aquiferDepth = 0;
    CString aquiferDate;
    CString elementName, elementDescription;
    ZcGePoint2d elementPoint;
    double elementTopAbsolute = 0, elementBottomAbsolute = 0, elementTopRelative = 0, elementBottomRelative = 0;
    double elementThickness = 0;
  };
  static LabelValues& labelValues();

  explicit KxRsGeologySectionGenerator(ZcDbObject* owner = nullptr);
  KxRsGeologySectionGenerator(const KxRsGeologySectionGenerator& other);
  KxRsGeologySectionGenerator& operator=(const KxRsGeologySectionGenerator& other);
  ~KxRsGeologySectionGenerator() override;

  GeneratorType generatorType() const;
  void setGeneratorType(GeneratorType type, const ZcDbObjectId& labelStyle);
  ZcDbObjectId labelStyle() const;
  void setLabelStyle(const ZcDbObjectId& id);

  // Draws every label of the kind for the section in the view (both open
  // for read); a kind above 6, a style that does not open or is hidden, or
  // missing source data draw nothing.
  void generateLabels(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view);

  void connectToLabelStyle(KxDbLabelStyle* style);
  static void connectToLabelStyleBorehole(KxDbLabelStyle* style);
  static void connectToLabelStyleProbe(KxDbLabelStyle* style);
  static void connectToLabelStyleAquifer(KxDbLabelStyle* style);
  static void connectToLabelStyleElement(KxDbLabelStyle* style);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

  // The date text of the labels: the user's short date; a date that is no
  // calendar date from 1900 on shows as day.month.year.
  static CString dateText(int year, int month, int day);

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // 301 for a newer version; a version other than 1 reads nothing.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  // The labels of one kind for every borehole of the section's source data,
  // drawn with the label style that generateLabels has opened; kinds 3 and
  // 6 share generateLabelElement.
  void generateLabelBorehole(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view);
  void generateLabelProbe(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view);
  void generateLabelAquifer(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view);
  void generateLabelElement(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view);
  void generateLabelElementUpper(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view);
  void generateLabelElementBottom(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view);

  GeneratorType m_type = kBorehole;
  ZcDbObjectId m_labelStyle;
};

// KxRsCorridorGenerator: the label generator of corridor points, links and
// shapes. Its record is a label generator with a type (0 points, 1 links,
// 2 shapes; UInt8 after UInt32 version 0). Its static side binds a label
// style's feature data to one class-wide record of values (layout_data),
// which the code style set fills just before each label is drawn; the label
// layout then asks the callbacks for named values, locations and the text
// direction. The captions are the stored names, misspellings included.
#pragma once

#include <appearance/KxRsLabelGenerator.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>

#include <cstdint>

class COleVariant;
class KxDbLabelStyle;
class KxRsLabelEntity;
class KxStValue;

class KxRsCorridorGenerator : public KxRsLabelGenerator {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 0;
  enum GeneratorType : std::uint8_t { kGeneratorPoint = 0, kGeneratorLink = 1, kGeneratorShape = 2 };

  struct LayoutData {
    CString currentCode;
    CString allCodes;
    CString currentDescription;
    double offset = 0.0;
    CString side;
    double relativeElevation = 0.0;
    double elevationShift = 0.0;
    ZcGePoint2d startLocation{0.0, 0.0};
    ZcGePoint2d endLocation{0.0, 0.0};
    ZcGeVector2d direction{1.0, 0.0};
    ZcGePoint2d linkStart{0.0, 0.0};
    ZcGePoint2d linkEnd{0.0, 0.0};
    int inSectionView = 0;
    double bottomElevation = 0.0;
    double topElevation = 0.0;
    double area = 0.0;
    int edgeLocationUsed = 0;
  };

  explicit KxRsCorridorGenerator(ZcDbObject* owner);
  KxRsCorridorGenerator(const KxRsCorridorGenerator& other);
  KxRsCorridorGenerator& operator=(const KxRsCorridorGenerator& other);
  ~KxRsCorridorGenerator() override;

  GeneratorType generatorType() const;
  void setGeneratorType(GeneratorType type, const ZcDbObjectId& labelStyleId);

  // Binds the style for the generator's type; another type binds nothing.
  void connectToLabelStyle(KxDbLabelStyle* style) const;
  // Each empties the style's feature data, installs the callbacks and
  // declares the values and locations of its element kind. The layout
  // data's flags are not touched.
  static void connectToLabelStylePoint(KxDbLabelStyle* style);
  static void connectToLabelStyleLink(KxDbLabelStyle* style);
  static void connectToLabelStyleShape(KxDbLabelStyle* style);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  // The code style set writes the layout data before each label it draws.
  friend class KxDbCorridorCodeStyleSet;

  // The callbacks the connect operations install; each answers 1.
  static int layout_FeatureGetLocation(unsigned long id, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

  // Written by the drawing of coded elements, read by the callbacks.
  static LayoutData layout_data;

  GeneratorType m_type = kGeneratorPoint;
};

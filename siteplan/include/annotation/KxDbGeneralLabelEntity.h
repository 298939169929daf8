// KxDbGeneralLabelEntity: the label of one curve of the drawing at one place
// on it, a general label of the topographic-plan module. Three kinds:
// - segment (0): at a curve parameter, the values of the straight or arc
//   segment there, drawn with the tangent or the curve label style by the
//   kind of that segment;
// - station-offset (1): at a station and offset from the curve, or at a
//   fixed X/Y point, its station, offset, coordinates and elevations;
// - point-on (2): at a curve parameter, its station, coordinates,
//   elevations and the break elevations of a 3D polyline.
// The labelled object lists the label in its extended data ("GENERAL_LABEL");
// the general label reactor erases the label with it and lets it choose its
// style again when it changes.
//
// While one label draws (or one table row is evaluated) the values come
// from the module-wide record `layout_data`.
//
// Filed after the label's fields: UInt32 version (1), UInt8 kind, two hard
// pointers (tangent and curve style), Double red and black elevation, String
// red and black surface name, Boolean x2 auto-update flags.
#pragma once

#include <appearance/KxDbCurveDecorator.h>
#include <appearance/KxDbLabel.h>
#include <appearance/KxStNoValue.h>

#include <ge/Point2d.h>
#include <ge/Vector2d.h>

#include <cstdint>

class COleVariant;
class KxRsLabelEntity;
class KxStFeatureData;
class KxStValue;
class ZcDbCurve;
class ZcGeCircArc2d;
class ZcGeLineSeg2d;

class KxDbGeneralLabelEntity : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeneralLabelEntity);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  enum LabelEntityType : std::uint8_t {
    kSegment = 0,
    kStationOffset = 1,
    kPointOn = 2,
    kNotSet = 255,
  };

  // The record every value of a drawing label (or of a table row) comes from.
  struct LayoutData {
    KxDbGeneralLabelEntity* label = nullptr;
    ZcDbCurve* curve = nullptr;
    KxDbCurveDecorator decorator;
    ZcGePoint2d stationOffset{KxSt::kNoValue, KxSt::kNoValue};
    ZcGePoint2d point{KxSt::kNoValue, KxSt::kNoValue};
    double elevation = KxSt::kNoValue;
    double distance = KxSt::kNoValue;
    ZcGeVector2d direction{1, 0};
    double breakTop = KxSt::kNoValue;
    double breakBottom = KxSt::kNoValue;
    double breakDifference = KxSt::kNoValue;
    // Every member but the decorator back to its reset value.
    void reset();
  };
  static LayoutData layout_data;

  KxDbGeneralLabelEntity();
  // A segment label at a curve parameter.
  KxDbGeneralLabelEntity(const ZcDbObjectId& styleTangentId, const ZcDbObjectId& styleCurveId, double param,
                         const ZcDbObjectId& labeledObjectId);
  // A point-on label at a curve parameter (the last id is not used).
  KxDbGeneralLabelEntity(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId, double param,
                         const ZcDbObjectId& labeledObjectId, const ZcDbObjectId& unused);
  // A station-offset label fixed at an X/Y point.
  KxDbGeneralLabelEntity(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId, const ZcGePoint2d& point,
                         const ZcDbObjectId& labeledObjectId);
  // A station-offset label at a station and offset from the curve.
  KxDbGeneralLabelEntity(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId, double station,
                         double offset, const ZcGePoint2d& point, const ZcDbObjectId& labeledObjectId);
  KxDbGeneralLabelEntity(const KxDbGeneralLabelEntity& other);
  KxDbGeneralLabelEntity& operator=(const KxDbGeneralLabelEntity& other);
  ~KxDbGeneralLabelEntity() override;

  LabelEntityType type() const;
  ZcDbObjectId styleTangentId() const;
  // When the label draws with the old stored style it switches to the new one.
  void setStyleTangentId(const ZcDbObjectId& id);
  ZcDbObjectId styleCurveId() const;
  void setStyleCurveId(const ZcDbObjectId& id);
  double elevationRed() const;
  void setElevationRed(const double& value);
  double elevationBlack() const;
  void setElevationBlack(const double& value);
  // Red minus black; setting it moves the red elevation.
  double elevationWork() const;
  void setElevationWork(const double& work);
  CString surfaceNameRed() const;
  void setSurfaceNameRed(const CString& name);
  CString surfaceNameBlack() const;
  void setSurfaceNameBlack(const CString& name);
  int isAutoUpdateElevationRed() const;
  void setAutoUpdateElevationRed(const int& value);
  int isAutoUpdateElevationBlack() const;
  void setAutoUpdateElevationBlack(const int& value);

  // 1 when the label sits at a fixed X/Y point (coordinate placement), else 0.
  int fixCoordinateXY() const;
  // Non-zero fixes the label at the current point of its placement; 0 puts
  // it back at the station and offset of that point on the labelled curve.
  // Nothing changes when the value is already set, and the placement stays
  // when the point has no station on the curve; with 0, a labelled object
  // that cannot be opened as a curve stops the host.
  void setFixCoordinateXY(int fix);

  ZcGePoint3d markerPosition() const override;
  void initLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;
  void endLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;
  // A segment label takes the tangent or the curve style by the segment
  // now under it; other kinds keep their style.
  void setupCurrentLabelStyle() override;
  CString labelTypeString() const override;
  CString labeledObjectString() const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // --- the vocabulary (also used by the curve schedules) ---
  static void connectToLabelStyleDataTangent(KxStFeatureData& data, int append);
  static void connectToLabelStyleDataCurve(KxStFeatureData& data, int append);
  static void connectToLabelStyleDataSO(KxStFeatureData& data);
  static void connectToLabelStyleDataPointOn(KxStFeatureData& data, int append);

  static int layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDataObjectInfo(ZcDbObjectId& id);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);
  static int layout_FeatureGetValueTangent(const CString& name, COleVariant& value, const ZcGeLineSeg2d& line,
                                           double startDistance, double endDistance, double startElevation,
                                           double endElevation);
  static int layout_FeatureGetValueCurve(const CString& name, COleVariant& value, const ZcGeCircArc2d& arc,
                                         double startDistance, double endDistance, double startElevation,
                                         double endElevation);
  static int layout_FeatureGetValueSO(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetValuePointOn(const CString& name, COleVariant& value, const KxStValue* format);

protected:
  // The point-on schedule fills the record row by row, without a label.
  friend class KxDbTableDataCurveEntityPointOn;
  // Fills layout_data for the point at `param` of `curve` (label may be null).
  static int layout_MakeFeatureDataPointOn(ZcDbCurve* curve, double param, KxDbGeneralLabelEntity* label);
  Zcad::ErrorStatus subErase(bool erasing) override;
  void connectToLabelStyle(KxDbLabelStyle* style) override;

private:
  std::uint8_t m_type = kNotSet;
  ZcDbObjectId m_styleTangentId;
  ZcDbObjectId m_styleCurveId;
  double m_elevationRed = 0.0;
  double m_elevationBlack = 0.0;
  CString m_surfaceNameRed;
  CString m_surfaceNameBlack;
  int m_autoUpdateElevationRed = 1;
  int m_autoUpdateElevationBlack = 1;
};

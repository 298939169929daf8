// KxDbTableDataCurveEntityPointOn: the table of points along one curve
// ("Ведомость точек на объекте"): the curve's vertices, stations at a
// regular step, stations along its straight segments, sample points at a
// chord height and typed stations, limited by the table's data range,
// merged when equal and thinned to a minimum distance. Each row shows the
// point-on values of the general label at its point.
// Rows exist only while a table is built; the record holds the settings
// after the base table's (version 1; a newer one: 301, nothing changed).
#pragma once

#include <appearance/KxDbTableData.h>
#include <appearance/KxStNoValue.h>
#include <db/ObjectId.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbTableStyle;
class KxStFeatureData;
class KxStValue;
class ZcDbCurve;

class KxDbTableDataCurveEntityPointOn : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataCurveEntityPointOn);

  struct TableItem {
    int rowNumber = -1;
    double param = KxSt::kNoValue;
  };

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbTableDataCurveEntityPointOn();
  KxDbTableDataCurveEntityPointOn(const KxDbTableDataCurveEntityPointOn& other);
  KxDbTableDataCurveEntityPointOn& operator=(const KxDbTableDataCurveEntityPointOn& other);
  ~KxDbTableDataCurveEntityPointOn() override;

  KxSt::DocumentType documentType() const override;
  int approximateItemCount() const override;
  int isDataUsingRange() const override;
  double rangeEndValue() const override;
  int itemCount() const override;
  void connectToTableStyle(KxDbTableStyle* style) const override;
  int startCreateTable(KxDbTableStyle* style) const override;
  void finishCreateTable(KxDbTableStyle* style) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // The curve's id; null when it does not open as a curve.
  ZcDbObjectId curveEntityId() const;
  void setCurveEntityId(const ZcDbObjectId& id);
  int useVertexStation() const;
  void setUseVertexStation(int use);
  int useAdditionalStation() const;
  void setUseAdditionalStation(int use);
  // The setters store what they are given and mark the table for update
  // when it differs from what was stored.
  double additionalStationStep() const;
  void setAdditionalStationStep(double step);
  int additionalStationFromRange() const;
  void setAdditionalStationFromRange(int use);
  int useTangentStation() const;
  void setUseTangentStation(int use);
  double tangentPointStep() const;
  void setTangentPointStep(double step);
  int useCurveStation() const;
  void setUseCurveStation(int use);
  double curveChordHeight() const;
  void setCurveChordHeight(double height);
  int useManualStation() const;
  void setUseManualStation(int use);
  const ZcArray<double>& arrayManualStation() const;
  // Copies the stations and always marks the table for update.
  void setArrayManualStation(const ZcArray<double>& stations);
  int useMinDistance() const;
  void setUseMinDistance(int use);
  double minDistanceBetweenPoint() const;
  void setMinDistanceBetweenPoint(double distance);

  // The curve parameters of the table's points; `params` unchanged when the
  // curve does not open.
  void getParamArray(ZcArray<double>& params) const;

  static void makeDefaultTableStyle(KxDbTableStyle* style);
  static void connectToTableStyleData(KxStFeatureData& data);

  // The curve of the table being built, open for read while it is built
  // (one table is built at a time).
  static ZcDbCurve* feature_current_curve_entity;

protected:
  void makeParamList(ZcDbCurve* curve, ZcArray<double>& params) const;
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDataObjectInfo(ZcDbObjectId& id);

private:
  // The rows of the table being built (one table is built at a time).
  static ZcArray<TableItem> feature_table_data;
  ZcDbObjectId m_curveEntityId;
  int m_useVertexStation = 1;
  int m_useAdditionalStation = 1;
  double m_additionalStationStep = 20.0;
  int m_additionalStationFromRange = 0;
  int m_useTangentStation = 0;
  double m_tangentPointStep = 20.0;
  int m_useCurveStation = 0;
  double m_curveChordHeight = 0.5;
  int m_useManualStation = 0;
  ZcArray<double> m_arrayManualStation;
  int m_useMinDistance = 1;
  double m_minDistanceBetweenPoint = 0.05;
};

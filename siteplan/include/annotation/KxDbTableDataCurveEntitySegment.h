// KxDbTableDataCurveEntitySegment: the table of the segments of one curve
// ("Ведомость сегментов объекта"): one row per straight or arc segment in
// order along the curve, straights and arcs each switchable, limited by the
// data range. A row shows the tangent or curve values of the general label;
// the style has one content variant for straights and one for arcs.
// Rows exist only while a table is built; the record holds the settings
// after the base table's (version 1; a newer one: 301, nothing changed).
#pragma once

#include <appearance/KxDbTableData.h>
#include <appearance/KxStNoValue.h>
#include <db/ObjectId.h>
#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbTableStyle;
class KxStFeatureData;
class KxStValue;
class ZcDbCurve;

class KxDbTableDataCurveEntitySegment : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataCurveEntitySegment);

  struct TableItem {
    int rowNumber = -1;
    CString typeName;
    int segmentKind = 4;
    ZcGeLineSeg2d line;
    ZcGeCircArc2d arc;
    double startDistance = KxSt::kNoValue;
    double endDistance = KxSt::kNoValue;
    double startElevation = KxSt::kNoValue;
    double endElevation = KxSt::kNoValue;
  };

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbTableDataCurveEntitySegment();
  KxDbTableDataCurveEntitySegment(const KxDbTableDataCurveEntitySegment& other);
  KxDbTableDataCurveEntitySegment& operator=(const KxDbTableDataCurveEntitySegment& other);
  ~KxDbTableDataCurveEntitySegment() override;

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
  int useTangent() const;
  void setUseTangent(int use);
  int useCurve() const;
  void setUseCurve(int use);

  // Turns a table style into the default style of this table.
  static void makeDefaultTableStyle(KxDbTableStyle* style);
  static void connectToTableStyleData(KxStFeatureData& data);

  // The curve of the table being built, open for read while it is built
  // (one table is built at a time).
  static ZcDbCurve* feature_current_curve_entity;

protected:
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDataObjectInfo(ZcDbObjectId& id);
  static int layout_FeatureGetMultiTypeFeatureIndex(int& index);

private:
  // The rows of the table being built (one table is built at a time).
  static ZcArray<TableItem> feature_table_data;
  ZcDbObjectId m_curveEntityId;
  int m_useTangent = 1;
  int m_useCurve = 1;
};

// KxDbTableData: the persistent entity behind every schedule table. It draws
// nothing itself: it keeps the settings of one schedule (which objects it
// lists, the data range, how rows are split over several host tables, where
// the tables stand) and the ids of the host tables (ZcDbTable) it produced.
// Its style is a KxDbTableStyle holding the columns.
//
// The schedule kinds of the object modules derive from it and supply the
// rows through the virtual operations (documentType, startCreateTable,
// itemCount, connectToTableStyle, finishCreateTable). The base builds the
// host tables, the list view and the spreadsheet from them, one row at a
// time: currentItem() tells the kind's value callback which row is asked.
//
// Filing: the style-entity fields, then version 1 and the fields in the
// order of dwgOutFields; a stored version above 1 gives eMakeMeProxy (301),
// version 0 reads nothing further.
#pragma once

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxStTableTypes.h>

#include <db/ObjectId.h>
#include <ge/Point3d.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <primitives/KxStEntityType.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <vector>

class CKxUiListCtrlEx;
class COleVariant;
class KxDbTableStyle;
class KxStFeatureData;
class KxStValue;
class KxUtExcelDocument;
class ZcDbExtents;

class KxDbTableData : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableData);

  static constexpr std::uint32_t kCurrentVersion = 1;

  // The schedule and the style whose title is being filled.
  struct FeatureData {
    const KxDbTableData* table = nullptr;
    const KxDbTableStyle* style = nullptr;
  };
  static FeatureData feature_data;

  KxDbTableData();
  KxDbTableData(const KxDbTableData& other);
  KxDbTableData& operator=(const KxDbTableData& other);
  ~KxDbTableData() override;

  // --- the kind's operations (base behaviour noted) ---
  // -1.
  virtual KxSt::DocumentType documentType() const;
  // 0.
  virtual int approximateItemCount() const;
  // Null.
  virtual ZcDbObjectId baseCurveObjectId() const;
  // Stores nothing; 0.
  virtual int setBaseCurveObjectId(const ZcDbObjectId& id);
  // 0.
  virtual int isDataUsingRange() const;
  // The stored end, whatever the auto flag.
  virtual double rangeEndValue() const;
  // 0.
  virtual int itemCount() const;
  // Gathers the source objects into featureEntityIdArray().
  virtual void updateFeatureEntityIdArrayBeforeStartCreate() const;
  // Nothing.
  virtual void connectToTableStyle(KxDbTableStyle* style) const;
  // 0: nothing to build.
  virtual int startCreateTable(KxDbTableStyle* style) const;
  // Nothing.
  virtual void finishCreateTable(KxDbTableStyle* style) const;
  // The extents of the host tables that open; always eOk.
  virtual Zcad::ErrorStatus subGetGeomExtents(ZcDbExtents& extents) const;

  // --- settings ---
  ZcGePoint3d position() const;
  void setPosition(const ZcGePoint3d& position);
  ZcDbObjectId layoutId() const;
  void setLayoutId(const ZcDbObjectId& id);
  ZcDbObjectIdArray acadTableIdArray() const;
  int isNeedUpdate() const;
  void setNeedUpdate(int need);
  KxSt::TableDataSourceType sourceType() const;
  void setSourceType(KxSt::TableDataSourceType type);
  ZcArray<KxSt::EntityType> sourceObjectTypeArray() const;
  void setSourceObjectTypeArray(const ZcArray<KxSt::EntityType>& types);
  ZcArray<CString> sourceObjectLayerArray() const;
  void setSourceObjectLayerArray(const ZcArray<CString>& layers);
  ZcDbObjectIdArray sourceObjectIdArray() const;
  void setSourceObjectIdArray(const ZcDbObjectIdArray& ids);
  void sourceObjectIdArrayAppend(const ZcDbObjectIdArray& ids);
  void sourceObjectIdArrayRemove(const ZcDbObjectIdArray& ids);
  int useRangeAutoStart() const;
  void setUseRangeAutoStart(int use);
  // 0.0 while the range starts automatically, else the stored start.
  double rangeStartValue() const;
  void setRangeStartValue(double value);
  int useRangeAutoEnd() const;
  void setUseRangeAutoEnd(int use);
  void setRangeEndValue(double value);
  int useSplit() const;
  void setUseSplit(int use);
  int maxRowsInTable() const;
  void setMaxRowsInTable(int rows);
  int maxTablesInBlock() const;
  void setMaxTablesInBlock(int tables);
  double splitShiftDistance() const;
  void setSplitShiftDistance(double distance);
  KxSt::TableSplitDirectionType splitDirection() const;
  void setSplitDirection(KxSt::TableSplitDirectionType direction);
  int showListView() const;
  // Does not mark the schedule for an update.
  void setShowListView(int show);

  // Both bounds inclusive, from the stored values.
  int isInsideRange(double value) const;
  int isInsideRange(double start, double end) const;
  // The caption of the module group of documentType().
  CString moduleName() const;

  // --- output ---
  // Builds the host tables; 1 when built.
  int createAcadTable(const int& flag = 0);
  // Fills a report list; 1 when rows were listed.
  int createTableList(CKxUiListCtrlEx& list, const int& keepColumns);
  // Writes the schedule into the document's current sheet; 1 when written.
  int createExcelSheet(KxUtExcelDocument document);

  // --- title data ---
  static void connectToTitleData(KxStFeatureData& featureData);

  // The id at currentItem() of featureEntityIdArray(), null out of range.
  static ZcDbObjectId currentObjectId();

  // --- host protocol ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  using KxDbStyleEntity::setLayer;
  Zcad::ErrorStatus setLayer(ZcDbObjectId layerId, bool doSubents = true, bool allowHiddenLayer = false) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  void setName(const CString& name) override;
  void setStyleId(const ZcDbObjectId& id) override;

protected:
  // --- row state shared by all schedules ---
  // The index of the row being produced (-1 initially) and the objects the
  // rows are built from; read through currentItem() and
  // featureEntityIdArray().
  static int g_nCurrentItem;
  static ZcDbObjectIdArray g_feature_entity_id_array;
  static int currentItem();
  static ZcDbObjectIdArray& featureEntityIdArray();

  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static void disconnectFromTableStyle(KxDbTableStyle* style);
  static void setCurrentItem(int item) { g_nCurrentItem = item; }

  // One cell text per style column, per row.
  using Rows = std::vector<std::vector<CString>>;
  // Builds one host table from a slice of rows.
  int createAcadTable(const Rows& rows, KxDbTableStyle* style, std::vector<double>& widths, int tableIndex,
                      const int& flag);

  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  friend class KxDbTableStyle;
  // A style already open by the caller (set while the style rebuilds its
  // users), used instead of opening the style again.
  static KxDbTableStyle* s_pOpenStyle;
  // The schedule's style open for read, or the caller's open style; null
  // when it cannot be opened. releaseStyle closes only what openStyle opened.
  KxDbTableStyle* openStyle() const;
  static void releaseStyle(KxDbTableStyle* style);

  void copyFields(const KxDbTableData& other);
  // The rows of all items (shared by the host table and the list).
  // The cell texts of item `item`, as the host table shows them.
  static std::vector<CString> produceRow(KxDbTableStyle* style, int item, int itemCount);
  void finishAcadTables(KxDbTableStyle* style, const std::vector<double>& widths);

  ZcGePoint3d m_position;
  ZcDbObjectId m_idLayout;
  ZcDbObjectIdArray m_arrAcadTableIds;
  int m_bNeedUpdate;
  KxSt::TableDataSourceType m_eSourceType;
  ZcArray<KxSt::EntityType> m_arrSourceObjectTypes;
  ZcArray<CString> m_arrSourceObjectLayers;
  ZcDbObjectIdArray m_arrSourceObjectIds;
  int m_bUseRangeAutoStart;
  double m_dRangeStartValue;
  int m_bUseRangeAutoEnd;
  double m_dRangeEndValue;
  int m_bUseSplit;
  int m_nMaxRowsInTable;
  int m_nMaxTablesInBlock;
  double m_dSplitShiftDistance;
  KxSt::TableSplitDirectionType m_eSplitDirection;
  int m_bShowListView;
};

// KxDbNetTrenchTableStyle: the table style of the trench schedules: segment
// tables (0), pit tables (1) and summary tables (2).
//
// Record after the KxDbTableStyle fields: UInt32 version (1); Int32 table
// type; String empty-item text; Double row height; String host table style
// name; String separator; Boolean totals enabled, single row, group by net
// type; Int32 column count n, then the n column records. A later version
// fails with eMakeMeProxy (301) after the base record; a column record that
// fails ends the reading, the columns read before it stay.
#pragma once

#include "KxRsNetTrenchDitch.h"
#include "KxRsNetTrenchSegment.h"
#include "KxRsNetTrenchTableColumn.h"

#include <appearance/KxDbTableStyle.h>
#include <mfc/CString.h>

#include <cstdint>
#include <memory>
#include <vector>

class KxDbNetTrenchTableStyle : public KxDbTableStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbNetTrenchTableStyle);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  enum TableType : int { kTableUnknown = -1, kTableSegment = 0, kTableDitch = 1, kTableSummary = 2 };

  KxDbNetTrenchTableStyle();
  explicit KxDbNetTrenchTableStyle(TableType type);
  ~KxDbNetTrenchTableStyle() override;

  // Replaces the columns by the defaults of the table type: every segment
  // property for a segment table, every pit property for a pit table, none
  // for a summary table.
  virtual void createDefault();

  int tableType() const { return m_tableType; }
  void setTableType(TableType type) { m_tableType = type; }
  CString emptyItemText() const { return m_emptyItemText; }
  void setEmptyItemText(const CString& text) { m_emptyItemText = text; }
  double rowHeight() const { return m_rowHeight; }
  void setRowHeight(double height) { m_rowHeight = height; }
  CString cadTableStyle() const { return m_cadTableStyle; }
  void setCadTableStyle(const CString& name) { m_cadTableStyle = name; }
  CString separator() const { return m_separator; }
  void setSeparator(const CString& separator) { m_separator = separator; }
  int totalValuesEnabled() const { return m_totalValuesEnabled; }
  void setTotalValuesEnabled(int enabled) { m_totalValuesEnabled = enabled; }
  int singleRow() const { return m_singleRow; }
  void setSingleRow(int single) { m_singleRow = single; }
  int groupByTypeNet() const { return m_groupByTypeNet; }
  void setGroupByTypeNet(int group) { m_groupByTypeNet = group; }
  int count() const { return static_cast<int>(m_columns.size()); }
  // The column at an index (the index must be in 0 to count - 1).
  KxRsNetTrenchTableColumn* at(int index) const;
  // The first column of a property type; null when there is none.
  KxRsNetTrenchTableColumn* columnByType(int propertyType) const;
  // Takes ownership of the column.
  void append(KxRsNetTrenchTableColumn* column);
  // Inserts before `index` and takes ownership; an index below 0 or above
  // count() inserts nothing and the caller keeps the column.
  void insertAt(int index, KxRsNetTrenchTableColumn* column);
  // A new column of a segment table (type 0) or a pit table (type 1) for
  // the property, owned by the caller; not added to the style.
  // The style is the new column's owner object.
  KxRsNetTrenchTableColumn* createNewSegmentColumn(KxRsNetTrenchSegment::PropertyType propertyType);
  KxRsNetTrenchTableColumn* createNewDitchColumn(KxRsNetTrenchDitch::PropertyType propertyType);
  void removeAt(int index);
  void removeAll() { m_columns.clear(); }
  int moveColumnUp(int index);
  int moveColumnDown(int index);
  int isInited() const { return m_columns.empty() ? 0 : 1; }
  // The host table style named by cadTableStyle in the working drawing's
  // table style dictionary; the drawing's current table style when the name
  // is not there or the dictionary cannot be opened.
  ZcDbObjectId cadTableStyleId() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:

  int m_tableType = kTableUnknown;
  CString m_emptyItemText;
  double m_rowHeight = 5.0;
  CString m_cadTableStyle;
  CString m_separator = CString(L"; ");
  int m_totalValuesEnabled = 1;
  int m_singleRow = 0;
  int m_groupByTypeNet = 1;
  std::vector<std::unique_ptr<KxRsNetTrenchTableColumn>> m_columns;
};

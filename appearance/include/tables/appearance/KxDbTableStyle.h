// KxDbTableStyle: the named style of a schedule table (KxDbTableData): its
// columns (owned KxRsTableStyleColumn records, in display order), the title
// template, the header rows and their heights, sorting, half-row shifting of
// columns, repetition of the title and headers in split tables, the
// spreadsheet offsets, the coordinate system of coordinate values and the
// host table style the host tables are drawn with.
//
// The feature data is connected by the schedule table while it builds; the
// column templates are filled from it.
//
// Filing: the style-object fields, then version 2 and the fields in the
// order of dwgOutFields, the columns last; a stored version above 2 gives
// eMakeMeProxy (301), versions 0 and 1 read nothing further.
#pragma once

#include <appearance/KxDbStyleObject.h>
#include <appearance/KxRsTableStyleColumn.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStLabelTypes.h>

#include <db/ObjectId.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbTableData;

class KxDbTableStyle : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableStyle);

  static constexpr std::uint32_t kCurrentVersion = 2;

  KxDbTableStyle();
  KxDbTableStyle(const KxDbTableStyle& other);
  KxDbTableStyle& operator=(const KxDbTableStyle& other);
  ~KxDbTableStyle() override;

  // --- rows and look ---
  int isTitleVisible() const;
  void setTitleVisible(int visible);
  int isHeaderVisible() const;
  void setHeaderVisible(int visible);
  int isHeaderNumberVisible() const;
  void setHeaderNumberVisible(int visible);
  ZcDbObjectId acadTableStyleId() const;
  void setAcadTableStyle(const ZcDbObjectId& id);
  // The host table style's name; empty when it cannot be opened.
  CString acadTableStyleName() const;
  CString titleTextContent() const;
  void setTitleTextContent(const CString& text);
  CString emptyCellText() const;
  void setEmptyCellText(const CString& text);
  int useDrawingScale() const;
  void setUseDrawingScale(int use);
  int canBeShifted() const;
  // A non-zero value turns sorting off.
  void setCanBeShifted(const int& can);
  int canBeSorted() const;
  // A non-zero value turns shifting off.
  void setCanBeSorted(const int& can);
  int canBeSortedExtra() const;
  void setCanBeSortedExtra(int can);
  double titleRowHeight() const;
  void setTitleRowHeight(double height);
  double upperHeaderRowHeight() const;
  void setUpperHeaderRowHeight(double height);
  double headerRowHeight() const;
  void setHeaderRowHeight(double height);
  double headerNumberRowHeight() const;
  void setHeaderNumberRowHeight(double height);
  double dataRowHeight() const;
  void setDataRowHeight(double height);

  // --- sorting ---
  int sortData() const;
  void setSortData(int sort);
  int sortColumnIndex() const;
  void setSortColumnIndex(int index);
  int isSortAscending() const;
  void setSortAscending(int ascending);
  int sortDataExtra() const;
  void setSortDataExtra(int sort);
  int sortColumnIndexExtra() const;
  void setSortColumnIndexExtra(int index);
  int isSortAscendingExtra() const;
  void setSortAscendingExtra(int ascending);

  // --- spreadsheet ---
  int excelStartRowShift() const;
  void setExcelStartRowShift(int shift);
  int excelStartColumnShift() const;
  void setExcelStartColumnShift(int shift);
  double excelRowHeightScale() const;
  void setExcelRowHeightScale(double scale);

  // --- columns ---
  int count() const;
  // Null for an index out of range.
  KxRsTableStyleColumn* at(int index) const;
  // Takes ownership; returns the column's index (-1 for null).
  int append(KxRsTableStyleColumn* column);
  int moveColumnUp(int index);
  int moveColumnDown(int index);
  void removeAt(int index);
  void removeAll();
  int isContainUpperHeader() const;
  int isContainShifted() const;

  // --- multi-content ---
  int isMultiContent() const;
  void setMultiContent(const int& multi);
  CStringArray& arrayMultiContentName() { return m_arrMultiContentName; }
  const CStringArray& arrayMultiContentName() const { return m_arrMultiContentName; }

  // --- split tables ---
  int isSplitRepeatTitle() const;
  void setSplitRepeatTitle(int repeat);
  int isSplitRepeatHeader() const;
  void setSplitRepeatHeader(int repeat);
  int isSplitRepeatHeaderNumber() const;
  void setSplitRepeatHeaderNumber(int repeat);

  // --- coordinates ---
  KxSt::CoordinateReferenceType coordinateReference() const;
  void setCoordinateReference(KxSt::CoordinateReferenceType reference);
  CString coordinateUCSName() const;
  void setCoordinateUCSName(const CString& name);

  // The values the templates may use, connected by the schedule table.
  KxStFeatureData& featureData() { return m_featureData; }
  const KxStFeatureData& featureData() const { return m_featureData; }

  // The title of a schedule: the title template filled with the names and
  // descriptions of the schedule and of this style.
  CString titleTextValue(const KxDbTableData* table) const;

  // Back to the constructor's values, with the host table style "Standard"
  // and a title showing the schedule's name; no columns, no type names.
  virtual void makeDefault();
  // Rebuilds the host tables of every schedule using this style.
  void referenceUpdate() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void copyFields(const KxDbTableStyle& other, bool withFeatureData = true);
  void resetFields();

  int m_bTitleVisible;
  int m_bHeaderVisible;
  int m_bHeaderNumberVisible;
  ZcDbObjectId m_idAcadTableStyle;
  CString m_strTitleTextContent;
  CString m_strEmptyCellText;
  int m_bUseDrawingScale;
  int m_bCanBeShifted;
  int m_bCanBeSorted;
  int m_bCanBeSortedExtra;
  double m_dTitleRowHeight;
  double m_dUpperHeaderRowHeight;
  double m_dHeaderRowHeight;
  double m_dHeaderNumberRowHeight;
  double m_dDataRowHeight;
  int m_bSortData;
  int m_nSortColumnIndex;
  int m_bSortAscending;
  int m_bSortDataExtra;
  int m_nSortColumnIndexExtra;
  int m_bSortAscendingExtra;
  int m_nExcelStartRowShift;
  int m_nExcelStartColumnShift;
  double m_dExcelRowHeightScale;
  ZcArray<KxRsTableStyleColumn*> m_arrColumns;
  int m_bMultiContent;
  CStringArray m_arrMultiContentName;
  int m_bSplitRepeatTitle;
  int m_bSplitRepeatHeader;
  int m_bSplitRepeatHeaderNumber;
  KxSt::CoordinateReferenceType m_eCoordinateReference;
  CString m_strCoordinateUCSName;
  KxStFeatureData m_featureData;
};

// KxRsTableStyleColumn: one column of a schedule table style: its header
// texts, its cell template (a text with value fields "<[name(...)]>" filled
// for every row from the style's feature data), the templates per object
// type of a multi-content style, and how the cell looks and what a missing
// value gives. The owning KxDbTableStyle files it inline.
#pragma once

#include <appearance/KxStTableTypes.h>

#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class KxDbTableData;
class KxDbTableStyle;
class ZcDbDwgFiler;

class KxRsTableStyleColumn : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersion = 1;

  explicit KxRsTableStyleColumn(ZcDbObject* owner = nullptr);
  KxRsTableStyleColumn(const CString& headerText, const CString& contentValue, int isShifted, double width,
                       ZcDbObject* owner = nullptr);
  // Copies every field; the copy has no owner.
  KxRsTableStyleColumn(const KxRsTableStyleColumn& other);
  KxRsTableStyleColumn& operator=(const KxRsTableStyleColumn& other);
  ~KxRsTableStyleColumn() override;

  KxDbTableStyle* ownerStyle() const;

  CString upperHeaderText() const;
  void setUpperHeaderText(const CString& text);
  CString headerText() const;
  void setHeaderText(const CString& text);
  CString contentValue() const;
  void setContentValue(const CString& text);
  CStringArray& arrayMultiContentValue() { return m_arrMultiContentValue; }
  const CStringArray& arrayMultiContentValue() const { return m_arrMultiContentValue; }
  int isVerticalHeaderText() const;
  void setVerticalHeaderText(int vertical);
  KxSt::TextJustificationType textJustificationMode() const;
  void setTextJustificationMode(KxSt::TextJustificationType mode);
  double width() const;
  void setWidth(double width);
  // The stored flag while the owning style allows shifted columns, else 0.
  int isShifted() const;
  void setIsShifted(const int& shifted);
  KxSt::TableUnknownValueMode emptyValueMode() const;
  void setEmptyValueMode(KxSt::TableUnknownValueMode mode);

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Reads the fields in place: a record that ends early keeps what was read
  // before the failure.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  friend class KxDbTableData;
  // The cell text of the row KxDbTableData::currentItem() (see the source).
  CString acadTextContents() const;
  // The fields of a template: names and whole "<[...]>" pieces, in order.
  void getValueList(const CString& content, CStringArray& names, CStringArray& formats) const;

private:
  CString m_strUpperHeaderText;
  CString m_strHeaderText;
  CString m_strContentValue;
  CStringArray m_arrMultiContentValue;
  int m_bVerticalHeaderText;
  KxSt::TextJustificationType m_eTextJustification;
  double m_dWidth;
  int m_bShifted;
  KxSt::TableUnknownValueMode m_eEmptyValueMode;
};

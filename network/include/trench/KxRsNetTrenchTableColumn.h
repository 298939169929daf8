// KxRsNetTrenchTableColumn: one column of a trench table style, naming one
// property of a trench segment (segment tables) or of a trench pit (pit
// tables), with its caption, width, visibility, editability, formatting and
// total switch.
//
// Record: UInt32 version (1); Int32 property type; String caption; Boolean
// caption set; Boolean visible; Boolean editable; Double width; String
// prefix; String suffix; String format string; Int32 value type; Boolean
// total. The table type is the owning style's and is not filed. A later
// version fails with eMakeMeProxy (301) and leaves the column as it was; a
// record cut short keeps the fields read before the failure.
//
// Columns are made by their table style (createNewSegmentColumn,
// createNewDitchColumn, createDefault, reading), which is their owner
// object. A new column is invisible until its visibility is set.
#pragma once

#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class ZcDbDwgFiler;
class KxDbNetTrenchTableStyle;

class KxRsNetTrenchTableColumn : public KxRsObject {
  friend class KxDbNetTrenchTableStyle;

public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // The property name of a table type's property; empty for a summary
  // table or an unknown property.
  static CString name(int tableType, int propertyType);

  int typeAsInt() const { return m_propertyType; }
  int typeAsTrenchSegment() const { return m_tableType == 0 ? m_propertyType : -1; }
  int typeAsTrenchDitch() const { return m_tableType == 1 ? m_propertyType : -1; }
  CString name() const { return name(m_tableType, m_propertyType); }
  // The caption chosen, or the property name while none was chosen.
  CString caption() const { return m_captionSet != 0 ? m_caption : name(); }
  void setCaption(const CString& caption) {
    m_caption = caption;
    m_captionSet = 1;
  }
  int visibility() const { return m_visibility; }
  void setVisibility(int visible) { m_visibility = visible; }
  int editable() const { return m_editable; }
  void setEditable(int editable) { m_editable = editable; }
  double width() const { return m_width; }
  void setWidth(double width) { m_width = width; }
  int totalValueEnabled() const { return m_totalValueEnabled; }
  void setTotalValueEnabled(int enabled) { m_totalValueEnabled = enabled; }
  CString prefix() const { return m_prefix; }
  void setPrefix(const CString& prefix) { m_prefix = prefix; }
  CString suffix() const { return m_suffix; }
  void setSuffix(const CString& suffix) { m_suffix = suffix; }
  CString formatString() const { return m_formatString; }
  void setFormatString(const CString& format) { m_formatString = format; }
  int valueType() const { return m_valueType; }
  void setValueType(int type) { m_valueType = type; }

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  KxRsNetTrenchTableColumn(int tableType, int propertyType);
  explicit KxRsNetTrenchTableColumn(int tableType);

private:
  int m_tableType;
  int m_propertyType;
  CString m_caption;
  int m_captionSet = 0;
  int m_visibility = 0;
  int m_editable = 0;
  double m_width = 50.0;
  int m_totalValueEnabled = 0;
  CString m_prefix;
  CString m_suffix;
  CString m_formatString;
  int m_valueType = -1;
};

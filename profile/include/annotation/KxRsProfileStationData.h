// KxRsProfileStationData: one named station data record of a profile, a
// small table of typed columns whose rows (KxRsProfileStationDataValue)
// are placed along the profile at points or over ranges.
//
// Record: UInt32 version (4), name, description, Boolean isValueRange,
// Boolean useElevation, elevationDefault, Boolean useStartElevation,
// startElevationDefault, Boolean useEndElevation, endElevationDefault, Int32
// column count n, n times (caption, UInt8 value type, format, Int32 default
// integer, double default real, default text), Int32 value count m and the
// m values. Versions 1 to 3 still read (version 1 has one column
// "Значение"); a newer one is refused with 301 and nothing more is read; a
// row that fails to read stops the record, the rows before it staying.
#pragma once

#include <appearance/KxStValueTypes.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <mfc/CString.h>

#include <cstdint>
#include <vector>

class KxRsProfileStationDataValue;
class ZcDbDwgFiler;

class KxRsProfileStationData : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 4;

  explicit KxRsProfileStationData(ZcDbObject* owner = nullptr);
  KxRsProfileStationData(const KxRsProfileStationData& other);
  KxRsProfileStationData& operator=(const KxRsProfileStationData& other);
  ~KxRsProfileStationData() override;

  void setOwnerDbObject(ZcDbObject* owner) override;

  // Values (rows); indexes must be valid.
  KxRsProfileStationDataValue* newValue();
  int append(KxRsProfileStationDataValue* value);
  int insertAt(int index, KxRsProfileStationDataValue* value);
  KxRsProfileStationDataValue* at(int index) const;
  int count() const;
  void removeAt(int index);
  void removeAll();

  CString name() const;
  void setName(const CString& name);
  CString description() const;
  void setDescription(const CString& description);
  int isValueRange() const;
  void setIsValueRange(int value);

  // Columns.
  int columnCount() const;
  int columnAppend(const CString& caption, KxSt::ValueType valueType, const CString& format);
  void columnRemoveAt(int index);
  int columnIndex(const CString& caption) const;
  CString valueCaption(int index) const;
  int setValueCaption(int index, const CString& caption);
  int valueType(int index) const;
  int valueType(const CString& caption) const;
  void setValueType(int index, int type);
  CString valueFormat(int index) const;
  void setValueFormat(int index, const CString& format);
  int getDefaultValue(int index, int& value) const;
  int getDefaultValue(int index, double& value) const;
  int getDefaultValue(int index, CString& value) const;
  int setDefaultValue(int index, int value);
  int setDefaultValue(int index, double value);
  int setDefaultValue(int index, const CString& value);
  int defaultValueInteger(int index) const;
  double defaultValueDouble(int index) const;
  CString defaultValueString(int index) const;

  int useElevation() const;
  void setUseElevation(int value);
  double elevationDefault() const;
  void setElevationDefault(double value);
  int useStartElevation() const;
  void setUseStartElevation(int value);
  double startElevationDefault() const;
  void setStartElevationDefault(double value);
  int useEndElevation() const;
  void setUseEndElevation(int value);
  double endElevationDefault() const;
  void setEndElevationDefault(double value);

  // Every field but the values at once (the arrays copied); the caller
  // keeps the values in step with the columns.
  void setData(const CString& name, const CString& description, int isValueRange, int useElevation,
               double elevationDefault, int useStartElevation, double startElevationDefault, int useEndElevation,
               double endElevationDefault, int columnCount, const std::vector<CString>& captions,
               const std::vector<int>& valueTypes, const std::vector<CString>& valueFormats,
               const std::vector<int>& defaultIntegers, const std::vector<double>& defaultReals,
               const std::vector<CString>& defaultTexts);
  void getData(CString& name, CString& description, int& isValueRange, int& useElevation, double& elevationDefault,
               int& useStartElevation, double& startElevationDefault, int& useEndElevation,
               double& endElevationDefault, int& columnCount, std::vector<CString>& captions,
               std::vector<int>& valueTypes, std::vector<CString>& valueFormats,
               std::vector<int>& defaultIntegers, std::vector<double>& defaultReals,
               std::vector<CString>& defaultTexts) const;

protected:
  // Filed inline by the record or set that holds it.
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  friend class KxDbProfileStationDataSet;
  void copyFieldsFrom(const KxRsProfileStationData& other);
  void takeValue(KxRsProfileStationDataValue* value);

  CString m_name;
  CString m_description;
  int m_isValueRange = 0;
  int m_useElevation = 1;
  double m_elevationDefault = 0.0;
  int m_useStartElevation = 0;
  double m_startElevationDefault = 0.0;
  int m_useEndElevation = 0;
  double m_endElevationDefault = 0.0;
  int m_columnCount = 0;
  std::vector<CString> m_captions;
  std::vector<int> m_valueTypes;
  std::vector<CString> m_valueFormats;
  std::vector<int> m_defaultIntegers;
  std::vector<double> m_defaultReals;
  std::vector<CString> m_defaultTexts;
  std::vector<KxRsProfileStationDataValue*> m_values;
};

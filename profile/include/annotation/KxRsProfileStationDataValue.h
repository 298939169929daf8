// KxRsProfileStationDataValue: one row of a profile's station data record.
// A row sits at one station (point records) or covers a station range
// (range records); each station is a free station or the index of a PVI,
// so that rows tied to PVIs follow the profile when it is edited. The row
// holds an integer, a real and a text per column of its record; the
// column's value type says which of the three is meant.
//
// Record: UInt32 version (5), station, Int32 stationPVI, elevation,
// startStation, Int32 startStationPVI, endStation, Int32 endStationPVI,
// startElevation, endElevation (doubles), Boolean visibility, Int32 column
// count n, n times (Int32, double, string). Versions 1 to 4 still read; a
// newer one is refused with 301; a failed read keeps what it read.
#pragma once

#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <mfc/CString.h>
#include <appearance/KxStNoValue.h>

#include <cstdint>
#include <vector>

class COleVariant;
class KxDbProfile;
class KxRsProfileStationData;
class ZcDbDwgFiler;

class KxRsProfileStationDataValue : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 5;
  // A free station closer than this to the profile's start or end snaps to it.
  static double realStationTolerance;

  explicit KxRsProfileStationDataValue(ZcDbObject* owner = nullptr);
  KxRsProfileStationDataValue(const KxRsProfileStationDataValue& other);
  KxRsProfileStationDataValue& operator=(const KxRsProfileStationDataValue& other);
  ~KxRsProfileStationDataValue() override;

  // Resolved stations; -1e20 when a station cannot be resolved.
  double realStation(const KxDbProfile* profile) const;
  double realStartStation(const KxDbProfile* profile) const;
  double realEndStation(const KxDbProfile* profile) const;
  double realMiddleStation(const KxDbProfile* profile) const;

  double station() const;
  void setStation(double station);
  int stationPVI() const;
  void setStationPVI(int index);
  double startStation() const;
  void setStartStation(double station);
  int startStationPVI() const;
  void setStartStationPVI(int index);
  double endStation() const;
  void setEndStation(double station);
  int endStationPVI() const;
  void setEndStationPVI(int index);
  double elevation() const;
  void setElevation(double value);
  double startElevation() const;
  void setStartElevation(double value);
  double endElevation() const;
  void setEndElevation(double value);
  int visibility() const;
  void setVisibility(int value);

  // Column content; the index must name a column.
  int valueInteger(int index) const;
  double valueDouble(int index) const;
  CString valueString(int index) const;
  void getValue(int index, int& value) const;
  void getValue(int index, double& value) const;
  void getValue(int index, CString& value) const;
  void getValue(int index, COleVariant& value) const;
  void setValue(int index, int value);
  void setValue(int index, double value);
  void setValue(int index, const CString& value);
  // Sets the three arrays to n entries of 0, 0.0 and "".
  void setColumnCount(int n);

  // The column's text as its record's value type formats it.
  CString valueDisplay(int index) const;
  // The column as a number for expressions.
  double valueForExpression(int index) const;

  KxRsProfileStationData* parentData() const;
  int valueType(int index) const;
  int isValueRange() const;

  void setData(double station, int stationPVI, double startStation, int startStationPVI, double endStation,
               int endStationPVI, double elevation, double startElevation, double endElevation,
               const std::vector<int>& integers, const std::vector<double>& reals,
               const std::vector<CString>& texts, int visibility);
  void getData(double& station, int& stationPVI, double& startStation, int& startStationPVI, double& endStation,
               int& endStationPVI, double& elevation, double& startElevation, double& endElevation,
               std::vector<int>& integers, std::vector<double>& reals, std::vector<CString>& texts,
               int& visibility) const;

protected:
  // Filed inline by the record or set that holds it.
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  friend class KxRsProfileStationData;

  KxRsProfileStationData* m_pParent = nullptr;
  double m_station = KxSt::kNoValue;
  int m_stationPVI = -1;
  double m_elevation = 0.0;
  double m_startStation = KxSt::kNoValue;
  int m_startStationPVI = -1;
  double m_endStation = KxSt::kNoValue;
  int m_endStationPVI = -1;
  double m_startElevation = 0.0;
  double m_endElevation = 0.0;
  std::vector<int> m_integers;
  std::vector<double> m_reals;
  std::vector<CString> m_texts;
  int m_visibility = 1;
};

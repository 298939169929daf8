// KxRsSamplePoint: a named point of a sample line, given by its offset along
// the crossing direction (kind 0) or by a plan point (kind 1); the line's
// update fills in the other value. Owned and filed inline by its line.
//
// Record: version [UInt32, 1], number [Int32], isValid [Boolean], type
// [UInt8], name, station name, description [String], reserved flag
// [Boolean], code [String], additional codes [Int32 count, String each],
// coordinate [Point2d], offset, elevation [Double]. A newer version is
// refused (eMakeMeProxy); version 0 reads nothing more.
#pragma once

#include "KxScTypes.h"

#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>
#include <vector>

class KxDbSampleLine;
class ZcDbDwgFiler;
class ZcGiWorldDraw;

class KxRsSamplePoint : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsSamplePoint(ZcDbObject* owner = nullptr);
  KxRsSamplePoint(const KxRsSamplePoint& other);
  KxRsSamplePoint& operator=(const KxRsSamplePoint& other);
  ~KxRsSamplePoint() override;

  int number() const;
  void setNumber(int number);
  int isValid() const;
  KxSc::SamplePointType type() const;
  CString name() const;
  // 0 when a point of the line in the same station name (letter case
  // aside) already has the name; this point included.
  int setName(const CString& name);
  CString stationName() const;
  int setStationName(const CString& name);
  CString description() const;
  void setDescription(const CString& text);
  CString code() const;
  int setCode(const CString& code);
  int isCodeExist(const CString& code) const;
  void getAdditionalCodes(std::vector<CString>& codes) const;
  void setAdditionalCodes(const std::vector<CString>& codes);
  ZcGePoint2d coordinate() const;
  void setCoordinate(const ZcGePoint2d& point);
  double offset() const;
  void setOffset(double value);
  double elevation() const;
  void setElevation(double value);
  ZcGePoint3d position() const;
  KxDbSampleLine* ownerSampleLine() const;
  void draw(ZcGiWorldDraw* draw) const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  friend class KxDbSampleLine;

  void copyFields(const KxRsSamplePoint& other);

  int m_number = -1;
  int m_isValid = 0;
  KxSc::SamplePointType m_type = KxSc::kSamplePointByOffset;
  CString m_name;
  CString m_stationName;
  CString m_description;
  int m_reserved = 0;
  CString m_code;
  std::vector<CString> m_additionalCodes;
  ZcGePoint2d m_coordinate;
  double m_offset = 0.0;
  double m_elevation = 0.0;
};

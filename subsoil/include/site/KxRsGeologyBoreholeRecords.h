// The records a borehole keeps inline: its element intervals (element and
// thickness), aquifer observations (aquifer, depth and date) and probes
// (depth, type and number). Each knows its borehole as owner; read and write
// checks go to it, and the elevations are computed from its mouth and the
// order of its interval list.
#pragma once

#include "KxGoTypes.h"

#include <db/Date.h>
#include <mfc/CString.h>
#include <db/ObjectId.h>
#include <primitives/KxRsObject.h>

#include <cstdint>

class KxDbGeologyBorehole;
class ZcDbDwgFiler;
class ZcDbObject;

class KxRsGeologyBoreholeElement : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  explicit KxRsGeologyBoreholeElement(ZcDbObject* owner);
  KxRsGeologyBoreholeElement(const KxRsGeologyBoreholeElement& other) = default;
  KxRsGeologyBoreholeElement& operator=(const KxRsGeologyBoreholeElement& other) = default;
  ~KxRsGeologyBoreholeElement() override;

  KxDbGeologyBorehole* ownerBorehole() const;
  ZcDbObjectId elementId() const;
  void setElementId(const ZcDbObjectId& id);
  double power() const;
  void setPower(double power);
  // Top and bottom of the interval, absolute and from the mouth.
  double elevationUpperAbsolute() const;
  double elevationBottomAbsolute() const;
  double elevationUpperRelative() const;
  double elevationBottomRelative() const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  ZcDbObjectId m_elementId;
  double m_power = 0.0;
};

class KxRsGeologyBoreholeAquifer : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 2;
  explicit KxRsGeologyBoreholeAquifer(ZcDbObject* owner);
  KxRsGeologyBoreholeAquifer(const KxRsGeologyBoreholeAquifer& other) = default;
  KxRsGeologyBoreholeAquifer& operator=(const KxRsGeologyBoreholeAquifer& other) = default;
  ~KxRsGeologyBoreholeAquifer() override;

  KxDbGeologyBorehole* ownerBorehole() const;
  ZcDbObjectId aquiferId() const;
  void setAquiferId(const ZcDbObjectId& id);
  double depth() const;
  void setDepth(double depth);
  ZcDbDate detectionDate() const;
  void setDetectionDate(const ZcDbDate& date);
  double elevationRelative() const;
  // The water level: the owner's mouth elevation less the depth.
  double elevationAbsolute() const;
  CString detectionDateString() const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  ZcDbObjectId m_aquiferId;
  double m_depth = 0.0;
  ZcDbDate m_date;
};

class KxRsGeologyBoreholeProbe : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  explicit KxRsGeologyBoreholeProbe(ZcDbObject* owner);
  KxRsGeologyBoreholeProbe(const KxRsGeologyBoreholeProbe& other) = default;
  KxRsGeologyBoreholeProbe& operator=(const KxRsGeologyBoreholeProbe& other) = default;
  ~KxRsGeologyBoreholeProbe() override;

  KxDbGeologyBorehole* ownerBorehole() const;
  double depth() const;
  void setDepth(double depth);
  KxGo::ProbeType probeType() const;
  void setProbeType(KxGo::ProbeType type);
  long number() const;
  void setNumber(long number);
  double elevationRelative() const;
  double elevationAbsolute() const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  double m_depth = 0.0;
  std::uint8_t m_type = 1;
  long m_number = -1;
};

// "%02d.%02d.%d": day, month, year.
CString kxgoDateString(const ZcDbDate& date);

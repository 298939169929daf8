// KxRsDisplayHatchStyle: the look of one filled area of a drawn object:
// pattern type, pattern name, angle and scale. A plain record filed inline
// by its owner.
#pragma once

#include <dbent/Hatch.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

class ZcDbDwgFiler;

class KxRsDisplayHatchStyle : public KxRsObject {
public:
  // For reading: empty name and pattern, the other fields as below.
  explicit KxRsDisplayHatchStyle(ZcDbObject* owner);
  // Predefined "SOLID", angle 0, scale 1.
  KxRsDisplayHatchStyle(const CString& name, ZcDbObject* owner);
  KxRsDisplayHatchStyle(const KxRsDisplayHatchStyle& other);
  KxRsDisplayHatchStyle& operator=(const KxRsDisplayHatchStyle& other);
  ~KxRsDisplayHatchStyle() override;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  CString name() const;
  void setName(const CString& name);
  // The host hatch pattern type (0 user defined, 1 predefined, 2 custom);
  // the setter keeps its historical name.
  ZcDbHatch::HatchPatternType type() const;
  void setVisible(ZcDbHatch::HatchPatternType patternType);
  CString hatchName() const;
  void setHatchName(const CString& name);
  double angle() const;
  void setAngle(double angle);
  double scale() const;
  // Stores the absolute value.
  void setScale(double scale);
  // Four decimals.
  CString angleString() const;
  CString scaleString() const;

private:
  CString m_strName;
  ZcDbHatch::HatchPatternType m_nType;
  CString m_strHatchName;
  double m_dAngle;
  double m_dScale;
};

// KxDbGeologyClassGround: a ground class of the classifier: the hatch pattern
// (name, angle in radians, scale, colour) of the main ground and of the
// included ground. Filed after the style-object fields as UInt32 version 1,
// then per ground its name, angle, scale and colour; a later version is
// refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbStyleObject.h>
#include <db/CmColor.h>

class KxDbGeologyClassGround : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyClassGround);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyClassGround();
  KxDbGeologyClassGround(const KxDbGeologyClassGround& other);
  KxDbGeologyClassGround& operator=(const KxDbGeologyClassGround& other);
  ~KxDbGeologyClassGround() override;

  CString hatchMainName() const;
  void setHatchMainName(const CString& name);
  double hatchMainAngle() const;
  void setHatchMainAngle(double angle);
  double hatchMainScale() const;
  void setHatchMainScale(double scale);
  ZcCmColor colorMain() const;
  void setColorMain(const ZcCmColor& color);
  CString hatchIncludeName() const;
  void setHatchIncludeName(const CString& name);
  double hatchIncludeAngle() const;
  void setHatchIncludeAngle(double angle);
  double hatchIncludeScale() const;
  void setHatchIncludeScale(double scale);
  ZcCmColor colorInclude() const;
  void setColorInclude(const ZcCmColor& color);

  // Redraws the borehole logs, then the sections, when anything uses it.
  void referenceUpdate() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  CString m_mainName;
  double m_mainAngle = 0.0;
  double m_mainScale = 1.0;
  ZcCmColor m_mainColor;
  CString m_includeName;
  double m_includeAngle = 0.0;
  double m_includeScale = 1.0;
  ZcCmColor m_includeColor;
};

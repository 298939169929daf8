// KxDbNetworkStyle: the named display style of a network. A net refers to it
// by its style id, which enters the net into the style's list of users.
// Besides the base's components (two plan components, switched off: the
// design elevation at a vertex and the design grade of a span) it keeps the
// settings of those two labels for outside modules: text style, height,
// offset and value format of each. Nothing in this module draws with them.
//
// Record after the KxDbObjectStyle fields: UInt32 version (1); elevation
// text style [HardPointerId], height, offset [Double], format [String]; the
// same four for the grade. Version 0 holds nothing more; a later version
// fails with eMakeMeProxy. The DXF record is the base's.
#pragma once

#include <appearance/KxDbObjectStyle.h>

#include <db/ObjectId.h>
#include <mfc/CString.h>

class ZcGiWorldDraw;

class KxDbNetworkStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbNetworkStyle);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbNetworkStyle();
  KxDbNetworkStyle(const KxDbNetworkStyle& other);
  KxDbNetworkStyle& operator=(const KxDbNetworkStyle& other);
  ~KxDbNetworkStyle() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // The plan components of the two labels (the draw is not used).
  KxRsDisplayStyle* displayProjectElevationLabel(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayProjectGradeLabel(ZcGiWorldDraw* draw) const;

  ZcDbObjectId projectElevationTextStyle() const;
  void setProjectElevationTextStyle(const ZcDbObjectId& id);
  double projectElevationTextHeight() const;
  void setProjectElevationTextHeight(double h);
  double projectElevationTextOffset() const;
  void setProjectElevationTextOffset(double o);
  CString projectElevationTextFormat() const;
  void setProjectElevationTextFormat(const CString& f);
  ZcDbObjectId projectGradeTextStyle() const;
  void setProjectGradeTextStyle(const ZcDbObjectId& id);
  double projectGradeTextHeight() const;
  void setProjectGradeTextHeight(double h);
  double projectGradeTextOffset() const;
  void setProjectGradeTextOffset(double o);
  CString projectGradeTextFormat() const;
  void setProjectGradeTextFormat(const CString& f);

private:
  ZcDbObjectId m_elevationTextStyle;
  double m_dElevationTextHeight = 2.5;
  double m_dElevationTextOffset = 0.5;
  CString m_strElevationTextFormat;
  ZcDbObjectId m_gradeTextStyle;
  double m_dGradeTextHeight = 2.5;
  double m_dGradeTextOffset = 0.5;
  CString m_strGradeTextFormat;
};

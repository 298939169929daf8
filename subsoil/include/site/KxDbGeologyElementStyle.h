// KxDbGeologyElementStyle: the object style of geology elements: where the
// two plan hatch colours, the plan background colour and the 3D colour of an
// element come from. Filed after the object-style fields as UInt32 version
// 1 and the three sources (Int32); sources out of range read as hatch 5,
// background 7 and 3D 1; a later version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbObjectStyle.h>

class KxDbGeologyElementStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyElementStyle);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // 1 the element's colour, 2 its geoindex's, 3 the main colour of its main
  // ground class, 4 the included colour of its included ground class, 5 both
  // ground colours (hatch), 6 colour index 7 (hatch), 7 the background.
  using ColorSourceType = int;

  KxDbGeologyElementStyle();
  KxDbGeologyElementStyle(const KxDbGeologyElementStyle& other);
  KxDbGeologyElementStyle& operator=(const KxDbGeologyElementStyle& other);
  ~KxDbGeologyElementStyle() override;

  ColorSourceType color2dHatch() const;
  void setColor2dHatch(const ColorSourceType& source);
  ColorSourceType color2dBackground() const;
  void setColor2dBackground(const ColorSourceType& source);
  ColorSourceType color3d() const;
  void setColor3d(const ColorSourceType& source);

  ZcRxObject* clone() const override;
  // 15 for a null source, 46 for another class, 0 otherwise.
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  // Redraws the elements, the sections and the borehole logs when anything
  // uses it.
  void referenceUpdate() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ColorSourceType m_hatch = 5;
  ColorSourceType m_background = 7;
  ColorSourceType m_3d = 3;
};

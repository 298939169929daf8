// KxDbSectionStyleVolume: the components of material (volume) sections:
// plan components 0 volume border, 1 volume area, 2 and 3 fill and cut
// borders, 4 and 5 fill and cut areas; hatch styles 0 volume, 1 fill, 2 cut;
// each with a hidden model copy. Reached through the object style's
// position accessors.
//
// Record after the object style's part: UInt32 version (1). A stored style
// of the earlier form (two components) gets the fill and cut components and
// hatch styles; a newer version fails with eMakeMeProxy.
#pragma once

#include <appearance/KxDbObjectStyle.h>

#include <cstdint>

class KxDbSectionStyleVolume : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionStyleVolume);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbSectionStyleVolume();
  KxDbSectionStyleVolume(const KxDbSectionStyleVolume& other);
  KxDbSectionStyleVolume& operator=(const KxDbSectionStyleVolume& other);
  ~KxDbSectionStyleVolume() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void appendDisplay(const wchar_t* name, int visible, const wchar_t* color);
  void appendHatch(const wchar_t* name);
};

// KxDbGeologyAquifer: one groundwater horizon of a site, owned by it. Filed
// after the style-object fields as UInt32 version 1 and the site id; a later
// version is refused (eMakeMeProxy).
#pragma once

#include <appearance/KxDbStyleObject.h>
#include <db/ObjectId.h>

class KxDbGeologyAquifer : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyAquifer);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyAquifer();
  KxDbGeologyAquifer(const KxDbGeologyAquifer& other);
  KxDbGeologyAquifer& operator=(const KxDbGeologyAquifer& other);
  ~KxDbGeologyAquifer() override;

  ZcDbObjectId geologySiteId() const;
  void setGeologySiteId(const ZcDbObjectId& id);

  // Enters the aquifer into its site's list (nothing when the site cannot
  // be opened).
  void updateReferences();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  // Erased: leaves its site's list (unless the site erases it) and takes its
  // observations out of the site's boreholes. Unerased on its own: back into
  // the site's list.
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  ZcDbObjectId m_siteId;
};

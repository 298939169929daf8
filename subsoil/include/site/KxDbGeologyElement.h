// KxDbGeologyElement: an engineering-geological element, one stratum kind of
// a site: its main and included ground classes, geoindex, consistency (-1
// none) and own colour; its style is an element style. Filed after the
// styled-entity fields as UInt32 version 1, the site, ground and geoindex
// ids, the style id once more (read and dropped), the consistency (Int8) and
// the colour; a later version is refused (eMakeMeProxy).
#pragma once

#include "KxGoTypes.h"

#include <appearance/KxDbStyleEntity.h>
#include <db/CmColor.h>

class KxDbGeologyElement : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyElement);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyElement();
  KxDbGeologyElement(const KxDbGeologyElement& other);
  KxDbGeologyElement& operator=(const KxDbGeologyElement& other);
  ~KxDbGeologyElement() override;

  ZcDbObjectId geologySiteId() const;
  void setGeologySiteId(const ZcDbObjectId& id);
  ZcDbObjectId groundMain() const;
  void setGroundMain(const ZcDbObjectId& id);
  ZcDbObjectId groundInclude() const;
  void setGroundInclude(const ZcDbObjectId& id);
  ZcDbObjectId geoindex() const;
  void setGeoindex(const ZcDbObjectId& id);
  KxGo::ConsistencyType consistency() const;
  void setConsistency(KxGo::ConsistencyType consistency);
  ZcCmColor color() const;
  void setColor(const ZcCmColor& color);

  // Enters the element into its site's list (nothing when the site cannot be
  // opened).
  void updateReferences();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  // Erased: leaves its site's list (unless the site erases it) and takes its
  // intervals out of the site's boreholes. Unerased on its own: back into
  // the site's list.
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  ZcDbObjectId m_siteId;
  ZcDbObjectId m_groundMain;
  ZcDbObjectId m_groundInclude;
  ZcDbObjectId m_geoindex;
  KxGo::ConsistencyType m_consistency = -1;
  ZcCmColor m_color;
};

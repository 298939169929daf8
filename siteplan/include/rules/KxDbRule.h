// KxDbRule: a line rule in the drawing (entries of the dictionary "Rule" of
// "Topo" in the named-objects dictionary): the rule and the line type that
// stands for it.
//
// DWG: the object's fields, UInt16 version (5), the owner id as a hard
// pointer when the filer is a wblock-clone filer, the rule, the linked line
// type (hard pointer, versions 4 and 5). Versions 1 to 4 have lines without
// colour; version 0 and versions above 5 are refused with eMakeMeProxy. A
// record that fails part way keeps the views read before the failure.
// DXF: the object's own fields only; the rule and its line type are not
// carried by DXF.
#pragma once

#include "CTpDataRule.h"

#include <db/Object.h>

#include <cstdint>

class KxDbRule : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbRule);

  static constexpr std::uint16_t kCurrentVersionNumber = 5;
  // The version of the rule object being read, for the nested line reader;
  // 0xFFFFFFFF outside a read.
  static std::uint32_t kFilerVersionNumber;

  KxDbRule();
  // A copy of the rule (none: the default rule); no line type.
  explicit KxDbRule(const CTpDataRule* rule);
  ~KxDbRule() override;

  const CTpDataRule& rule() const;
  void setRule(const CTpDataRule& rule);
  ZcDbObjectId linetypeId() const;
  void setLinetypeId(const ZcDbObjectId& id);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

private:
  CTpDataRule m_rule;
  ZcDbObjectId m_linetypeId;
};

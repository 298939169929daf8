// KxDbLabelSet: the persistent base of the label sets of the object modules
// (alignment, profile, network and section label sets, view band sets, ...).
// It adds nothing to the style object but its class identity and version;
// each module's set adds its generators and label records.
//
// Filed after the style object's fields: UInt32 version (1).
#pragma once

#include <appearance/KxDbStyleObject.h>

#include <cstdint>

class KxDbLabelSet : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbLabelSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbLabelSet();
  KxDbLabelSet(const KxDbLabelSet& other);
  KxDbLabelSet& operator=(const KxDbLabelSet& other);
  ~KxDbLabelSet() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};

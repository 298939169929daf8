// KxDbStyleCopyHelper: a list of object ids held by hard pointers. Cloning
// the helper into another drawing takes the listed objects (styles) along.
// The list is a public member used directly.
#pragma once

#include <db/Object.h>

#include <cstdint>

class KxDbStyleCopyHelper : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStyleCopyHelper);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbStyleCopyHelper();
  ~KxDbStyleCopyHelper() override;

  // A record that cannot be read is a load error of this object (its
  // status is returned, the list keeps what it had).
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  ZcDbObjectIdArray m_ids;
};

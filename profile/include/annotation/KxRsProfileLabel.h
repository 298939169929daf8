// KxRsProfileLabel: a label item drawn along a profile by a label
// generator. Adds no data to KxRsLabel; its own record is only its
// version: UInt32 (1); a newer one is refused with 301.
#pragma once

#include <appearance/KxRsLabel.h>

class KxRsProfileLabel : public KxRsLabel {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsProfileLabel(ZcDbObject* owner = nullptr) : KxRsLabel(owner) {}
  // Copies take only the owner; the label's own settings stay as made.
  KxRsProfileLabel(const KxRsProfileLabel& other) : KxRsLabel(other.ownerDbObject()) {}
  KxRsProfileLabel& operator=(const KxRsProfileLabel& other) {
    KxRsObject::setOwnerDbObject(other.ownerDbObject());
    return *this;
  }
  ~KxRsProfileLabel() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};

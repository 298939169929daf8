// KxRsSuperElevation: the superelevation design embedded in every alignment,
// the ordered list of its banked curves. This first form keeps the record's
// identity and filing (version, identifier counter, curve count) with an
// empty curve list; the design itself comes with the superelevation work.
//
// Record: UInt32 version (1), UInt32 identifier counter, UInt32 curve count,
// then the curves. A version above 1 fails with eMakeMeProxy (301); version
// 0 leaves the list empty. A stored curve cannot be read by this form: the
// read fails with eNotImplementedYet and marks the filer failed, so the
// owner's read fails as a whole instead of reading the curves' bytes as its
// own fields.
#pragma once

#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class ZcDbDwgFiler;

class KxRsSuperElevation : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsSuperElevation(ZcDbObject* owner = nullptr);
  KxRsSuperElevation(const KxRsSuperElevation& other) = default;
  KxRsSuperElevation& operator=(const KxRsSuperElevation& other);
  ~KxRsSuperElevation() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  // The alignment the design belongs to (set by the alignment after reading).
  ZcDbObject* alignment() const { return m_pAlignment; }
  void setAlignment(ZcDbObject* alignment) { m_pAlignment = alignment; }

  std::uint32_t identifierCounter() const;
  int curveCount() const { return 0; }

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  ZcDbObject* m_pAlignment = nullptr;
  std::uint32_t m_identifierCounter = 0;
};

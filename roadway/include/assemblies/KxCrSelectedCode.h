// KxCrSelectedCode: one entry of the code lists of surface descriptions, a
// point or link code with two flags the product's other modules set and
// read. Filed inline by its owner after the owner's count of codes, as four
// values without a version of its own.
#pragma once

#include <mfc/CString.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class ZcDbDwgFiler;

class KxCrSelectedCode {
public:
  // The side filter of sorted-point queries.
  enum SideType { kBothSides = 0, kLeftSide = 1, kRightSide = 2 };
  // What `code` names.
  enum CodeType { kPointCode = 0, kLinkCode = 1 };

  CString code;
  std::int32_t firstFlag = 0;
  std::int32_t secondFlag = 0;
  std::int32_t codeType = kPointCode;
  // Copied with the entry, never filed; 0 after a read.
  std::int32_t reservedValue = 0;

  // Both answer 0 whatever the filer's status (the owner reads that status
  // after its codes); a read fills the fields in order, so a failed read
  // keeps what was read before it.
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
};

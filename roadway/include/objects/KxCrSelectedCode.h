// KxCrSelectedCode: a point or link code chosen for a surface description,
// with two flags the product's other modules keep on it. The side filter of
// the design section's sorted-point queries is declared here too.
#pragma once

#include <mfc/CString.h>
#include <rx/ErrorStatus.h>

class ZcDbDwgFiler;

class KxCrSelectedCode {
public:
  enum SideType : int { kSideBoth = 0, kSideLeft = 1, kSideRight = 2 };
  enum CodeType : int { kPointCode = 0, kLinkCode = 1 };

  CString code;
  int firstFlag = 0;
  int secondFlag = 0;
  int codeType = kPointCode;
  // Copied, never filed.
  int reservedValue = 0;

  // Code, the two flags (Booleans) and the type (Int32); no version of its
  // own. Both answer 0; the owner reads the filer's status. A failed read
  // leaves the code as it was.
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
};

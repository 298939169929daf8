// A check run before an object of a database is opened (or upgraded) for
// write. The documents library installs one that refuses the open with
// eLockViolation when the database belongs to a document that holds no
// write lock; databases of no document are not affected.
#pragma once

#include <rx/ErrorStatus.h>

class ZcDbDatabase;

namespace kxp {

using WriteOpenGuard = Zcad::ErrorStatus (*)(const ZcDbDatabase* db);

// Installs the guard (null removes it); returns the previous one.
WriteOpenGuard SetWriteOpenGuard(WriteOpenGuard guard);
// eOk when no guard is installed or the guard allows the open.
Zcad::ErrorStatus CheckWriteOpen(const ZcDbDatabase* db);

}  // namespace kxp

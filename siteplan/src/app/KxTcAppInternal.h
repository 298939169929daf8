// What the parts of the application area share inside the module.
#pragma once

#include <db/ObjectId.h>

class KxTcObjectManager;
class KxTcStyleManager;
class ZcDbDatabase;

namespace kxtc {

// The managers of the application object; stateless stand-ins while the
// module is not started (tests that link the library directly).
KxTcStyleManager& styles();
KxTcObjectManager& objects();
// The host's working database.
ZcDbDatabase* workingDatabase();

}  // namespace kxtc

// What the parts of the application area share inside the module.
#pragma once

#include <db/ObjectId.h>

class CString;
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

// Makes one built-in default object of a style type under a name in its
// node when the name is free; its id, null when nothing was made. The trees
// and KxTcStyleManager::createDefault go through the maker set here, which
// is makeDefaultObject unless a test sets another (null puts it back).
using DefaultObjectFunc = ZcDbObjectId (*)(int type, const CString& name, ZcDbDatabase* db);
void setDefaultObjectFunc(DefaultObjectFunc func);
DefaultObjectFunc defaultObjectFunc();
// The module's own maker: the default-styles routines, chosen by type.
ZcDbObjectId makeDefaultObject(int type, const CString& name, ZcDbDatabase* db);

}  // namespace kxtc

// Private helpers shared by the sources of KxFoundation20.
#pragma once

#include <mfc/CString.h>
#include <mfc/WinTypes.h>

#include <string>

class KxBsBaseApp;

// The base module's application object (null once the library is detached).
__attribute__((visibility("hidden"))) KxBsBaseApp* kxModuleApp();

// The base module's message box (not exported): inside the modal state of the
// registered frame windows, over the active window, captioned with the short
// product name; the message box's result.
__attribute__((visibility("hidden"))) int kxbsMessageBox(const wchar_t* text, UINT type);

namespace kxbs {

// The base module's library handle, also when its application object is gone.
HINSTANCE FoundationInstance();

// Switches the host's current resource handle to the base module for the
// lifetime of the object (through the document manager) and back on every
// way out.
class ResourceSwitch {
public:
  ResourceSwitch();
  ~ResourceSwitch();
  ResourceSwitch(const ResourceSwitch&) = delete;
  ResourceSwitch& operator=(const ResourceSwitch&) = delete;
};

// Product folders exported by the outside project module KxWorkspace20.zrx;
// empty when the module is not loaded or lacks the export.
CString ProjectModuleFolder(const char* exportName);


// The database file path as the value of "Data Source" in a connection
// string: the path as it is, or quoted (with its '"' doubled) when the path
// holds a ';' or begins with a quote or begins or ends with a blank. Pasted
// bare, such a path is cut at the ';' (the rest refused or read as further
// keys, a second "Data Source" among them), or loses its blanks or quotes,
// and the connection opens another file or none.
CString ConnectionStringPath(const CString& path);

}  // namespace kxbs

// Ids of the base module's string resources. The control library's strings
// are 1001 to 1038 (the colour button, numeric fields, layer combo box,
// rich-text control and lists use them by number); the framework's own
// strings follow them, and the two texts they share keep the library's ids.
enum KxFoundationStringId : int {
  IDS_KXBS_BYLAYER = 1001,             // "ПоСлою"
  IDS_KXBS_BYBLOCK = 1002,             // "ПоБлоку"
  IDS_KXBS_LAYER_SOURCE = 1040,        // "Источник слоев:"
  IDS_KXBS_CREATE_LAYER = 1041,        // "Создать..."
  IDS_KXBS_NEW_LAYER = 1042,           // "Слой"
  IDS_KXBS_LOAD_LINETYPES = 1043,      // "Загрузка типов линий"
  IDS_KXBS_LINEWEIGHT_DEFAULT = 1044,  // "По умолчанию"
  IDS_KXBS_LINEWEIGHT_MM = 1045,       // "%.2f мм"
};

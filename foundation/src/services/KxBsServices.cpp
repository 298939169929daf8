// The kxbs base services: resources, product names, help, files, window
// services, modal state, the command record and small helpers.
#include <foundation/KxBsServices.h>

#include "FoundationInternal.h"

#include <ap/DocManager.h>
#include <ap/DrawingView.h>
#include <ap/Document.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/HostApplicationServices.h>
#include <db/Object.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>
#include <gdi/ComboBoxEx.h>
#include <gdi/DC.h>
#include <gdi/Icon.h>
#include <ge/GeTol.h>
#include <mfc/StringTable.h>
#include <rx/CommandStack.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>
#include <mfc/ControlBar.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/Wnd.h>
#include <win/FileSystem.h>
#include <win/MessageBox.h>
#include <win/Module.h>
#include <win/Path.h>
#include <win/Process.h>
#include <win/Security.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <string>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

// Ties the base module to its host: it supplies localized strings, product names, help, window
// services, modal state and the record of the last command. Global objects register the string
// table when the library loads and withdraw it at unload, and text lookups switch the host to this
// module's resources for the length of one call. Folder queries go to a separate project module by
// symbol name and give an empty string when the symbol is not found. Registered frames and one
// nesting counter are shared by the modal functions, so each begin needs its matching end. The
// command record lives in the working drawing and is only read or overwritten here, never created.
constexpr const wchar_t* kManufacturer = L"АРДЕНТА";
constexpr const wchar_t* kProductName = L"LORVANE ZIVEV 2020";
constexpr const wchar_t* kProductNameShort = L"LORVANE ZIVEV";
constexpr const wchar_t* kRelease = L"20.0";
constexpr const wchar_t* kHelpBook = L"LORVANE.ebk";
constexpr const wchar_t* kHelpViewer = L"ebk.exe";
constexpr const wchar_t* kProjectModule = L"KxWorkspace20.zrx";
// The two names form a path in the drawing: the first is a dictionary inside the named-objects
// dictionary, the second the xrecord inside it.
constexpr const wchar_t* kKxBsServicesProductDictionary = L"ARDENTA";
constexpr const wchar_t* kKxBsServicesCommandRecord = L"Command";
// This command is never written to the command record, so the record keeps the command that was
// there before.
constexpr const wchar_t* kOpenProjectCommand = L"Открытие проекта";

// Its body does not matter, only its address: the function lies inside this library, so the
// address leads to the library's handle.
void Anchor() {}

// The base module's strings, registered under its library handle while the
// library is mapped: the control library's (1001 to 1038) and the
// framework's own.
const kxp::StringTableEntry kStrings[] = {
    {IDS_KXBS_BYLAYER, L"ПоСлою"},
    {IDS_KXBS_BYBLOCK, L"ПоБлоку"},
    {1003, L"ПоПрим"},
    {1004, L"Цвет %d"},
    {1005, L"Значение для %s должно быть в диапазоне\nот %s до %s."},
    {1006, L"Значение для %s имеет неправильный формат."},
    {1007, L"Значение для %s должно быть в диапазоне\nот %d до %d."},
    {1008, L"ВНИМАНИЕ! При изменении параметров уже вставленные в чертеж элементы\nоформления (блоки, тексты...) могут "
           L"отличаться от элементов с новыми параметрами. \n"
           L"                                                  Продолжить?"},  // 50 blanks before the question
    {1009, L"Недопустимое имя слоя."},
    {1010, L"Недопустимые символы в имени слоя."},
    {1011, L"Имя слоя должно быть уникальным в данном сеансе редактирования."},
    {1028, L"Неправильный символ в имени слоя.\n\nСледующие символы являются недопустимыми:\n <>/\\\":?*|=`"},
    {1029, L"Символы, не разрешенные для имени слоя:"},
    {1030, L"                  <>/\\\":?*|,=`"},  // 18 blanks, then the refused characters but ';'
    {1031, L"Слой \"%s\" уже существует. Вы верены, что его нужно заменить?"},
    {1033, L"Внутренняя ошибка при генерации контекста"},
    {1034, L"Внутренняя ошибка при анализе контекста"},
    {1035, L"Значение должно быть в диапазоне\nот %s до %s."},
    {1036, L"Значение имеет неправильный формат."},
    {1037, L"Значение должно быть в диапазоне\nот %d до %d."},
    {1038, L"*Различные*"},
    {IDS_KXBS_LAYER_SOURCE, L"Источник слоев:"},
    {IDS_KXBS_CREATE_LAYER, L"Создать..."},
    {IDS_KXBS_NEW_LAYER, L"Слой"},
    {IDS_KXBS_LOAD_LINETYPES, L"Загрузка типов линий"},
    {IDS_KXBS_LINEWEIGHT_DEFAULT, L"По умолчанию"},
    {IDS_KXBS_LINEWEIGHT_MM, L"%.2f мм"},
};

struct StringTableRegistration {
  StringTableRegistration() {
    // The row count is computed from the array, so a string can be added to the table without
    // changing anything here.
    kxp::RegisterStringTable(kxbs::FoundationInstance(), kStrings, sizeof kStrings / sizeof kStrings[0]);
  }
  ~StringTableRegistration() { kxp::UnregisterStringTable(kxbs::FoundationInstance()); }
};
const StringTableRegistration gStrings;

// The frame-window registry and the modal nesting counter.
std::vector<CFrameWnd*>& Frames() {
  // A function-local static is built on first use, so the list is ready even when the first call
  // comes from another global object's constructor. It holds plain pointers and owns none of the
  // frames.
  static std::vector<CFrameWnd*> frames;
  return frames;
}
// Counts the begin calls not yet ended; the frames are switched only when it leaves zero or comes
// back to it.
int gModalCount = 0;

}  // namespace

namespace kxbs {

HINSTANCE FoundationInstance() {
  // Resolved once and then reused. The first call makes the value, so global constructors, such as
  // the string table registration, may call this in whatever order they run.
  static const HINSTANCE handle = kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(&Anchor));
  return handle;
}

// Push and pop must balance, because the host keeps the resource handles as a stack; tying them to
// a scope keeps the pair whole on early returns as well.
ResourceSwitch::ResourceSwitch() { zcDocManager->pushResourceHandle(FoundationInstance()); }
ResourceSwitch::~ResourceSwitch() { zcDocManager->popResourceHandle(); }

CString ProjectModuleFolder(const char* exportName) {
  // Exported under its plain name, or under its C++ name (no arguments).
  void* symbol = zcrxDynamicLinker->getSymbolAddress(kProjectModule, exportName);
  // Builds the C++ name of a function without parameters: prefix, name length, name, and "v" for
  // no arguments. "kxprGetProductFolder" has 20 characters, so the second lookup asks for
  // "_Z20kxprGetProductFolderv".
  if (symbol == nullptr) {
    const std::string decorated = "_Z" + std::to_string(std::strlen(exportName)) + exportName + "v";
    symbol = zcrxDynamicLinker->getSymbolAddress(kProjectModule, decorated.c_str());
  }
  if (symbol == nullptr) return CString();
  // The cast fixes the contract with the project module: the export must take no arguments and
  // return a CString by value. Nothing checks this at run time, so a changed signature there must
  // be matched here.
  auto* fn = reinterpret_cast<CString (*)()>(symbol);
  return fn();
}

}  // namespace kxbs

// --- resources ---

HICON kxbsGetProductIcon() { return LoadIcon(kxbs::FoundationInstance(), MAKEINTRESOURCEW(3022)); }

CString kxbsLoadString(int id) {
  kxbs::ResourceSwitch resources;
  CString text;
  text.LoadString(static_cast<UINT>(id));
  return text;
}

// The arguments are matched to the placeholders of the loaded string at run time only, so their
// types and order must fit that string: 1004 takes one int, 1007 a string and then two ints.
CString kxbsFormatString(int id, ...) {
  kxbs::ResourceSwitch resources;
  CString format;
  format.LoadString(static_cast<UINT>(id));
  CString text;
  va_list args;
  va_start(args, id);
  text.FormatV(format, args);
  va_end(args);
  return text;
}


// --- window services ---

void kxbsSetMaxDroppedWidth(CComboBox* pBox) {
  if (pBox == nullptr || pBox->GetSafeHwnd() == nullptr) return;
  CClientDC dc(pBox);
  // A fresh DC carries the system font; without the box's own font selected the widths measured
  // below would not match the drawn items.
  HGDIOBJ oldFont = dc.SelectObject(HGDIOBJ(pBox->GetFontHandle()));
  TEXTMETRIC metrics{};
  dc.GetTextMetrics(&metrics);
  int width = 0;
  for (int i = 0, n = pBox->GetCount(); i < n; ++i) {
    CString text;
    pBox->GetLBText(i, text);
    // One average character is added to each item as a margin, and the widest sum wins. An empty
    // list leaves 0, so only the additions below count.
    width = std::max(width, int(dc.GetTextExtent(text).cx + metrics.tmAveCharWidth));
  }
  // The old font goes back before the DC is released, since a DC should not be given up with a
  // foreign font still selected.
  dc.SelectObject(oldFont);
  // Room for both borders and the scroll bar: with an edge of 2 and a scroll bar of 17 pixels this
  // adds 2 * 2 + 17 = 21.
  width += 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL);
  // Only an extended box answers with its image list.
  if (pBox->SendMessage(CBEM_GETIMAGELIST) != 0) {
    CImageList* images = static_cast<CComboBoxEx*>(pBox)->GetImageList();
    int cx = 0, cy = 0;
    // The images of one list share a size, so the icon width is added once, not per item.
    if (images != nullptr && images->GetImageCount() > 0 && images->GetIconSize(&cx, &cy)) width += cx;
  }
  pBox->SetDroppedWidth(UINT(width));
}

// The frame comes from a checked cast of the main window; when there is no main window, or it is
// not a frame, the call quietly does nothing.
void kxbsShowPaletteSet(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (pBar == nullptr) return;
  if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) frame->ShowControlBar(pBar, bShow, bDelay);
}

void kxbsFloatPaletteSet(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (pBar == nullptr) return;
  if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) frame->FloatControlBar(pBar, point, dwStyle);
}

BOOL kxbsRedrawDwgWindow() {
  CWnd* view = zcedGetZcadDwgView();
  if (view == nullptr) return FALSE;
  // RDW_UPDATENOW makes the repaint happen before the call returns instead of waiting for the next
  // paint message.
  return view->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

// --- host files and folders ---

CString kxbsGetLinetypesFileName() { return CString(L"ziviso.lin"); }
CString kxbsGetHatchesFileName() { return CString(L"ziviso.pat"); }
CString kxbsGetDefaultPathHatchPattern() { return kxbs::ProjectModuleFolder("kxprGetProductFolder"); }

void kxbsHelp(HWND owner, const wchar_t* topic) {
  // The viewer is "ebk.exe" in the product's help folder (which ends with a
  // separator); without the project module the folder is empty and the
  // viewer is looked up on the search path.
  const CString folder = kxbs::ProjectModuleFolder("kxprGetProductHelpFolder");
  const CString program = folder + kHelpViewer;

  // "book.chm::/page" opens page of book.ebk; a bare topic opens it in the product's book.
  const CString text = topic != nullptr ? CString(topic) : CString();
  CString parameters;
  // "book.chm::/page" becomes "book.ebk page", while a topic "page" becomes the product's book
  // name, a blank and "page". A null topic gives the book name with nothing behind it.
  if (text.Find(L".chm") >= 0) {
    parameters = text;
    parameters.Replace(L".chm::/", L".ebk ");
  } else {
    parameters = CString(kHelpBook) + L" " + text;
  }
  // Started as a program with its parameters, never through a command shell;
  // the result is not examined.
  ShellExecuteW(owner, L"open", program, parameters, folder, SW_SHOWNORMAL);
}

// --- product ---

int kxbsPlatformVersion() { return 11; }

// The key ends in a backslash, so a subkey name can be appended directly.
CString kxbsRegistryProductKey() {
  CString key;
  key.Format(L"Software\\%s\\%s\\%s\\", kManufacturer, kProductNameShort, kRelease);
  return key;
}

CString kxbsGetManufacturerName() { return CString(kManufacturer); }
CString kxbsGetProductName() { return CString(kProductName); }
CString kxbsGetProductNameShort() { return CString(kProductNameShort); }

// The bound is inclusive and absolute, not relative to the size of the numbers: with a tolerance
// of 0.5, 1.0 and 1.5 are equal. A NaN on either side gives false.
bool isEqual(double a, double b, const ZcGeTol& tolerance) { return std::fabs(a - b) <= tolerance.equalPoint(); }

void kxbsEmptyException() {}

bool kxbsIsUserAdmin() {
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  // The two subauthorities, the built-in domain and the administrators alias, together name the
  // local Administrators group. If the SID cannot be built the answer is false.
  if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                0, &administrators))
    return false;
  BOOL member = FALSE;
  // The null token means the caller's own token. A failed check counts as "not a member", and the
  // SID is released on both outcomes.
  if (!CheckTokenMembership(nullptr, administrators, &member)) member = FALSE;
  FreeSid(administrators);
  return member != FALSE;
}

// --- command record ---

namespace {

// Opens the command record of the working drawing; null when any step fails
// (everything opened on the way is closed again).
ZcDbXrecord* OpenCommandRecord(ZcDb::OpenMode mode) {
  // The way down is named-objects dictionary, product dictionary, record, and each container is
  // closed as soon as its entry is open. Only the record uses the caller's mode; the dictionaries
  // are just read. The caller must close the record it gets.
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return nullptr;
  ZcDbDictionary* root = nullptr;
  if (db->getNamedObjectsDictionary(root, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  ZcDbObject* entry = nullptr;
  const Zcad::ErrorStatus es = root->getAt(kKxBsServicesProductDictionary, entry, ZcDb::kForRead);
  root->close();
  if (es != Zcad::eOk) return nullptr;
  ZcDbDictionary* product = ZcDbDictionary::cast(entry);
  // An entry of another class was still opened by getAt, so it has to be closed through the base
  // pointer before giving up.
  if (product == nullptr) {
    entry->close();
    return nullptr;
  }
  ZcDbObject* recordObject = nullptr;
  const Zcad::ErrorStatus es2 = product->getAt(kKxBsServicesCommandRecord, recordObject, mode);
  product->close();
  if (es2 != Zcad::eOk) return nullptr;
  ZcDbXrecord* record = ZcDbXrecord::cast(recordObject);
  if (record == nullptr) recordObject->close();
  return record;
}

}  // namespace

void kxbsSetCurrentCommand(const CString& command) {
  if (command.CompareNoCase(kOpenProjectCommand) == 0) return;
  ZcDbXrecord* record = OpenCommandRecord(ZcDb::kForWrite);
  if (record == nullptr) return;
  // The 0 ends the argument list. The result is a single string element, the form
  // kxbsGetCurrentCommand looks for at the head of the chain.
  resbuf* data = zcutBuildList(1000, command.GetString(), 0);
  if (data != nullptr) {
    record->setFromRbChain(data);
    zcutRelRb(data);
  }
  record->close();
}

// Two separate answers: `command` receives the recorded text, while the return value describes the
// command running now, -1 for undo, 1 for redo and 0 otherwise. Without a record it returns 0
// before the running command is even looked at, and `command` stays unchanged.
int kxbsGetCurrentCommand(CString& command) {
  ZcDbXrecord* record = OpenCommandRecord(ZcDb::kForRead);
  if (record == nullptr) return 0;
  resbuf* data = nullptr;
  if (record->rbChain(&data) == Zcad::eOk && data != nullptr &&
      kxp::resbufKind(data->restype) == kxp::ResbufKind::kString && data->resval.rstring != nullptr) {
    command = data->resval.rstring;
  }
  // The text was assigned to `command` above, so the chain can go; the release also covers a chain
  // whose first element was not a string.
  zcutRelRb(data);
  record->close();

  const std::wstring running = kxp::CurrentCommandName();
  if (running.empty()) return 0;
  const CString name(running);
  // Whole names are compared, ignoring case: "u" counts as undo, but "UCS" does not.
  for (const wchar_t* undo : {L"UNDO", L"U", L"EDITUNDO"}) {
    if (name.CompareNoCase(undo) == 0) return -1;
  }
  for (const wchar_t* redo : {L"MREDO", L"EDITREDO"}) {
    if (name.CompareNoCase(redo) == 0) return 1;
  }
  return 0;
}

// --- modal state ---

void kxbsRegisterFrameWnd(CFrameWnd* pFrame) {
  if (pFrame == nullptr) return;
  // A frame is listed once however often it is registered, so it gets one begin and one end call
  // per modal period.
  if (std::find(Frames().begin(), Frames().end(), pFrame) == Frames().end()) Frames().push_back(pFrame);
}

void kxbsUnregisterFrameWnd(CFrameWnd* pFrame) {
  // Null or an unknown frame is simply not found. A frame must be taken out before it is
  // destroyed, because the modal functions call through the stored pointers.
  auto it = std::find(Frames().begin(), Frames().end(), pFrame);
  if (it != Frames().end()) Frames().erase(it);
}

void kxbsBeginModalState() {
  // Only the outermost call reaches the frames. A message box shown inside a modal dialog takes
  // the counter from 1 to 2 and back to 1, and the frames stay disabled throughout.
  if (gModalCount == 0) {
    for (CFrameWnd* frame : Frames()) frame->BeginModalState();
  }
  ++gModalCount;
}

void kxbsEndModalState() {
  --gModalCount;
  if (gModalCount == 0) {
    for (CFrameWnd* frame : Frames()) frame->EndModalState();
  }
}

int kxbsMessageBox(const wchar_t* text, UINT type) {
  kxbsBeginModalState();
  const CString caption = kxbsGetProductNameShort();
  CWnd* active = CWnd::GetActiveWindow();
  const int result = ::MessageBoxW(active != nullptr ? active->GetSafeHwnd() : nullptr, text, caption, type);
  kxbsEndModalState();
  return result;
}

ZcRxClass* kxbsGetClass(const ZcDbObjectId& id) {
  if (id.isNull()) return nullptr;
  ZcDbObject* object = nullptr;
  // The last argument lets erased objects be opened too, so an erased id still yields its class.
  if (zcdbOpenObject(object, id, ZcDb::kForRead, true) != Zcad::eOk || object == nullptr) return nullptr;
  ZcRxClass* cls = object->isA();
  object->close();
  // The class descriptor belongs to the class and not to the object, so it may be returned after
  // the object is closed.
  return cls;
}

// The base services of KxFoundation20: the kxbs family and isEqual.
//
// Resource strings of the base module, product and maker names and the
// product's registry key, help, the host's line-type and hatch-pattern file
// names, the pick-dialog launchers (line type, line weight, layer, hatch
// pattern), small window services, the modal state of registered frame
// windows, the platform version, an administrator test and the record of the
// current command kept in the drawing.
#pragma once

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <mfc/Geometry.h>
#include <mfc/WinTypes.h>

class CWnd;
class CFrameWnd;
class CControlBar;
class CComboBox;
class ZcApDocument;
class ZcRxClass;
class ZcGeTol;

// Functions of this header are exported under their plain (C) names, except
// those marked "typed", which keep their C++ names.
extern "C" {

// --- resources of the base module ---
HICON kxbsGetProductIcon();
HINSTANCE kxbsGetInstance();
// String resource `id` of the base module (the host's resource handle is
// switched to the base module for the call).
CString kxbsLoadString(int id);
// Loads string resource `id` as a format and formats the arguments into it.
CString kxbsFormatString(int id, ...);
// Drive and directory of the base module's file, ending with a separator.
CString kxbsGetAppPath();

// --- pick dialogs ---
// Line type: *lineType in/out; bByBlockByLayer offers "ПоБлоку" and "ПоСлою";
// *pLoaded (may be null) tells whether the type was loaded from a line-type
// file. 1 when a type was chosen and found in the drawing.
BOOL kxbsGetLineType(ZcDbObjectId* lineType, int bByBlockByLayer, CWnd* pParent, int* pLoaded = nullptr);
// Line weight (host line-weight value, in/out); 1 on OK.
BOOL kxbsGetLineWeight(int* lineWeight, int bByLayerByBlock, CWnd* pParent);
// Layer, single choice. 1 when a layer was chosen or the by-block button was used
// (then *layer is null).
BOOL kxbsGetLayer(ZcDbObjectId* layer, int bByBlock, int bChooseSource, int bCreate, ZcDbObjectIdArray* pCreated,
                  ZcApDocument* pDoc, CWnd* pParent);
// Layers, multiple choice: `layers` receives the chosen ids. 1 when at least
// one layer was chosen or the by-block button was used.
BOOL kxbsGetLayerMulti(ZcDbObjectIdArray& layers, int bByBlock, int bChooseSource, int bCreate,
                       ZcDbObjectIdArray* pCreated, ZcApDocument* pDoc, CWnd* pParent);
// Hatch pattern: on OK *type becomes 1 (predefined) and *name the chosen pattern.
BOOL kxbsGetHatchPattern(int* type, CString* name, CString* folder, CWnd* pParent);

// 1 while a preview viewer of the base module is drawing.
BOOL kxbsIsDrawPreview();

// --- window services ---
void kxbsSetMaxDroppedWidth(CComboBox* pBox);
void kxbsShowPaletteSet(CControlBar* pBar, BOOL bShow, BOOL bDelay);
void kxbsFloatPaletteSet(CControlBar* pBar, CPoint point, DWORD dwStyle);
BOOL kxbsRedrawDwgWindow();

// --- host files and folders ---
CString kxbsGetLinetypesFileName();  // "ziviso.lin"
CString kxbsGetHatchesFileName();    // "ziviso.pat"
// The product folder of the loaded project module (KxWorkspace20.zrx); empty
// when that module or its export is missing.
CString kxbsGetDefaultPathHatchPattern();
// Opens a help topic in the product's help viewer ("ebk.exe" in the product's
// help folder, or from the search path when the project module gives no folder).
void kxbsHelp(HWND owner, const wchar_t* topic);

// --- product ---
int kxbsPlatformVersion();
CString kxbsRegistryProductKey();  // "Software\<maker>\<short product name>\<release>\"
CString kxbsGetManufacturerName();
CString kxbsGetProductName();
CString kxbsGetProductNameShort();

void kxbsEmptyException();
bool kxbsIsUserAdmin();

// --- command record ("Command" in the product dictionary "ARDENTA") ---
void kxbsSetCurrentCommand(const CString& command);
// Reads the record into `command`; -1 while an undo runs, 1 while a redo
// runs, else 0 (also when the record cannot be read).
int kxbsGetCurrentCommand(CString& command);

}  // extern "C"

// typed: |a - b| <= tolerance.equalPoint().
bool isEqual(double a, double b, const ZcGeTol& tolerance);

// --- modal state of registered frame windows (typed) ---
void kxbsRegisterFrameWnd(CFrameWnd* pFrame);
void kxbsUnregisterFrameWnd(CFrameWnd* pFrame);
void kxbsBeginModalState();
void kxbsEndModalState();

// typed: the run-time class of an object (erased objects included); null when it cannot be opened.
ZcRxClass* kxbsGetClass(const ZcDbObjectId& id);

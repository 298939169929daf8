// CKxUiPropManager: data, creation, layout, painting, selection, editing and
// notifications of the property grid. Mouse, keyboard, scrolling, columns,
// tooltips and the copy menu are in CKxUiPropManagerInput.cpp.
#include "CKxUiInternal.h"
#include "CKxUiPropInternal.h"

#include <foundation/CKxUiPropColor.h>
#include <foundation/CKxUiPropFile.h>
#include <foundation/CKxUiPropInplaceEdit.h>
#include <foundation/CKxUiPropManager.h>

#include <db/Object.h>
#include <gdi/Cursor.h>
#include <gdi/SystemColors.h>

#include <algorithm>
#include <vector>

using kxbs::ui::Palette;

namespace kxbs::ui {
// The palette is built at the first call and lives until the module ends, so grids can come and go
// without owning its brushes or cursors.
PropPalette& Palette() {
  static PropPalette palette;
  return palette;
}
}  // namespace kxbs::ui

namespace {

constexpr int kDefaultColumnWidth = 70;
constexpr UINT kCKxUiPropManagerVariesStringId = 1038;

// One text serves all grids. It stays empty until GetVariesItemText loads it or SetVariesItemText
// replaces it.
CString& VariesText() {
  static CString text;
  return text;
}

// The system's menu font description (of the non-client metrics, asked for
// with the host's 500-byte size of that structure).
LOGFONT MenuFont() {
  // The structure is zeroed, so a failing call yields an all-zero font description and not random
  // memory.
  NONCLIENTMETRICS metrics{};
  metrics.cbSize = 500;
  ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 500, &metrics, 0);
  return metrics.lfMenuFont;
}

}  // namespace

IMPLEMENT_DYNCREATE(CKxUiPropManager, CWnd)

BEGIN_MESSAGE_MAP(CKxUiPropManager, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEWHEEL()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_GETDLGCODE()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_CANCELMODE()
  ON_WM_CONTEXTMENU()
  ON_MESSAGE(WM_SETFONT, &CKxUiPropManager::OnSetFontMsg)
  ON_MESSAGE(WM_SETTINGCHANGE, &CKxUiPropManager::OnSettingChange)
  ON_MESSAGE(WM_STYLECHANGED, &CKxUiPropManager::OnSettingChange)
END_MESSAGE_MAP()

CKxUiPropManager::CKxUiPropManager() : m_strByBlock(L"ПоБлоку"), m_strTrue(L"Да"), m_strFalse(L"Нет") {
  // Column 0 is the name column. Init adds one width for each value column, so a grid with one
  // value column ends up with the two widths 70 and 70.
  m_ColumnWidths.Add(kDefaultColumnWidth);
}

CKxUiPropManager::~CKxUiPropManager() {
  // The items are deleted by WM_DESTROY, not here; the cells DeleteRow took
  // out of the rows belong to the grid.
  m_Items.RemoveAll();
  m_Terminal.RemoveAll();
  while (!m_Detached.IsEmpty()) delete m_Detached.RemoveTail();
}

BOOL CKxUiPropManager::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, int valueColumns) {
  // The count is stored before CreateEx, because WM_CREATE arrives while that call is still
  // running and Init sizes the widths and header columns from it.
  m_nValueColumns = valueColumns;
  if (m_nValueColumns == 1) m_nScrollMode = 0;
  if (GetSafeHwnd() != nullptr) return FALSE;
  return CreateEx(WS_EX_NOPARENTNOTIFY, nullptr, L"", style, rect, parent, id);
}

int CKxUiPropManager::OnCreate(LPCREATESTRUCT) {
  // The default handling comes first, and its -1 is passed on so that the creation is abandoned
  // before Init makes any child window.
  if (Default() == -1) return -1;
  Init();
  return 0;
}

// Serves a grid attached to an existing window, which gets no WM_CREATE. Init must run by one
// route only: a second run would append the column widths and header columns again.
void CKxUiPropManager::PreSubclassWindow() {
  // A window being created is initialised by its WM_CREATE.
  if (!kxp::InWindowCreation(this)) Init();
}

// Sets up everything that needs a window. The order matters: the palette is filled before
// UpdateColors reads it, and the header, its columns and the scroll bars exist before AdjustLayout
// sizes them.
void CKxUiPropManager::Init() {
  UpdateSysColors();
  auto& pal = Palette();
  // The cursors sit in the shared palette, so the first grid loads them and later grids find them
  // set.
  if (pal.splitH == nullptr)
    pal.splitH = LoadCursor(kxp::FrameworkResourceInstance(), MAKEINTRESOURCE(AFX_IDC_HSPLITBAR));
  if (pal.splitV == nullptr)
    pal.splitV = LoadCursor(kxp::FrameworkResourceInstance(), MAKEINTRESOURCE(AFX_IDC_VSPLITBAR));
  InitHeader();
  for (int i = 0; i < m_nValueColumns; ++i) m_ColumnWidths.Add(kDefaultColumnWidth);
  if (m_PointBitmap.GetSafeHandle() == nullptr) {
    if (HBITMAP point = kxbs::ui::LoadModuleBitmap(5002)) m_PointBitmap.Attach(point);
  }
  // The loop includes m_nValueColumns because the name column takes index 0: two value columns
  // give the header items 0, 1 and 2.
  for (int i = 0; i <= m_nValueColumns; ++i) {
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.fmt = HDF_LEFT | HDF_STRING;
    item.pszText = const_cast<LPWSTR>(L"Property");
    m_Header.InsertItem(i, &item);
  }
  // Both bars start with an empty rectangle; AdjustLayout gives them their place once it knows
  // whether they are needed.
  m_VScroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), this, kxbs::ui::kVScrollId);
  m_HScroll.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 0, 0), this, kxbs::ui::kHScrollId);
  if (m_ToolTip.Create(this, TTS_ALWAYSTIP)) m_ToolTip.Activate(TRUE);
  AdjustLayout();
  CreateBoldFont();
  UpdateColors();
}

void CKxUiPropManager::InitHeader() {
  m_Header.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kxbs::ui::kHeaderId);
}

// ---------------------------------------------------------------------------
// Items

CList<CKxUiProp*, CKxUiProp*>& CKxUiPropManager::DrawnList() { return m_bAlphabetic ? m_Terminal : m_Items; }

// In alphabetic mode the grid works on m_Terminal, a flat list in display order that
// ReposProperties rebuilds. It borrows its pointers from the tree under m_Items, so nothing may be
// deleted through it.
const CList<CKxUiProp*, CKxUiProp*>& CKxUiPropManager::DrawnList() const {
  return m_bAlphabetic ? m_Terminal : m_Items;
}

// Takes ownership of prop, which CleanMemory later deletes, and returns its index: the third
// top-level item gives 2. On -1 the item has not been added and stays with the caller.
int CKxUiPropManager::AddProperty(CKxUiProp* prop, BOOL redraw) {
  if (prop == nullptr) return -1;  // a null item would be dereferenced below (a crash)
  // An open editor is committed before the rows move under it.
  EndEditItem(TRUE);
  for (POSITION pos = m_Items.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* top = m_Items.GetNext(pos);
    // An item already in the tree is refused, since a second entry would lead to a second delete.
    if (top == prop || top->IsSubItem(prop)) return -1;
  }
  prop->SetOwnerList(this);
  m_Items.AddTail(prop);
  for (int i = 0; i < m_nValueColumns; ++i) {
    // The value cells of a top-level row: folder texts with a "..." button.
    auto* cell = new CKxUiPropFile(L"1", CString(), 0, nullptr);
    // SetOwnerList ran before these cells were in the row, so each cell gets its grid and parent
    // here.
    cell->m_pGrid = this;
    cell->m_pParent = prop;
    prop->m_SubValues.AddTail(cell);
  }
  // Items may be added before the window exists; Init then lays them out.
  if (GetSafeHwnd() != nullptr) {
    AdjustLayout();
    if (redraw) prop->Invalidate();
  }
  return int(m_Items.GetCount()) - 1;
}

void CKxUiPropManager::CleanMemory() {
  while (!m_Items.IsEmpty()) delete m_Items.RemoveTail();
  // m_Terminal, m_pSel and m_pFocusCell only borrow items, so they are cleared along with the
  // deletion and cannot point at freed memory.
  m_Terminal.RemoveAll();
  m_pSel = nullptr;
  m_pFocusCell = nullptr;
}

void CKxUiPropManager::RemoveAll() {
  CleanMemory();
  if (m_ToolTip.GetSafeHwnd() != nullptr) {
    // Tool ids run from 1 to m_nToolCount, so the count must still hold its old value here and is
    // reset afterwards.
    for (int i = 1; i <= m_nToolCount; ++i) m_ToolTip.DelTool(this, UINT_PTR(i));
  }
  m_nToolCount = 0;
  if (GetSafeHwnd() != nullptr) {
    AdjustLayout();
    Invalidate();
  }
}

// Drops the selection, focus cell and drawn-list entries that refer to prop or to anything below
// it. It neither deletes prop nor takes it out of m_Items.
void CKxUiPropManager::ForgetItem(CKxUiProp* prop) {
  if (prop == nullptr) return;
  auto within = [prop](CKxUiProp* p) { return p != nullptr && (p == prop || prop->IsSubItem(p)); };
  if (within(m_pSel)) {
    // The editor is closed without OnUpdateValue, so text typed but not committed is not stored by
    // this call.
    if (m_pSel->m_bInPlaceEditing) m_pSel->OnEndEdit();
    m_pSel = nullptr;
  }
  if (within(m_pFocusCell)) m_pFocusCell = nullptr;
  for (POSITION pos = m_Terminal.GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos on before the test, so the position of the current entry is kept for
    // RemoveAt and the walk continues from an entry that still exists.
    POSITION at = pos;
    if (within(m_Terminal.GetNext(pos))) m_Terminal.RemoveAt(at);
  }
}

CKxUiProp* CKxUiPropManager::GetProperty(int index) const {
  // Negative indexes are stopped here, and FindIndex answers null for one past the end, so both
  // give a null item.
  POSITION pos = index >= 0 ? m_Items.FindIndex(index) : nullptr;
  return pos != nullptr ? m_Items.GetAt(pos) : nullptr;
}

// Top-level items are searched in list order and the first hit ends the search, so with duplicate
// data values the earlier branch wins.
CKxUiProp* CKxUiPropManager::FindItemByData(DWORD data) const {
  for (POSITION pos = m_Items.GetHeadPosition(); pos != nullptr;) {
    if (CKxUiProp* hit = m_Items.GetNext(pos)->FindSubItemByData(data)) return hit;
  }
  return nullptr;
}

CKxUiProp* CKxUiPropManager::FindItemByData(const CString& key) const {
  for (POSITION pos = m_Items.GetHeadPosition(); pos != nullptr;) {
    if (CKxUiProp* hit = m_Items.GetNext(pos)->FindSubItemByData(key)) return hit;
  }
  return nullptr;
}

CKxUiProp* CKxUiPropManager::HitTest(CPoint point, CKxUiProp::ClickArea* area) const {
  const auto& list = DrawnList();
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* p = list.GetNext(pos);
    if (!p->IsVisible()) continue;
    if (CKxUiProp* hit = p->HitTest(point, area)) return hit;
  }
  return nullptr;
}

CKxUiProp* CKxUiPropManager::GetCurSel() const {
  // The selection can be a row or a single value cell. A row is answered by its first cell, which
  // requires a selected row to have at least one.
  if (m_pSel != nullptr && !m_pSel->IsValue()) return m_pSel->m_SubValues.GetHead();
  return m_pSel;
}

// ---------------------------------------------------------------------------
// Settings

void CKxUiPropManager::SetBoolLabels(LPCWSTR trueText, LPCWSTR falseText) {
  m_strTrue = trueText != nullptr ? trueText : L"";
  m_strFalse = falseText != nullptr ? falseText : L"";
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CKxUiPropManager::SetByBlockLabel(const CString& text, bool apply) {
  m_strByBlock = text;
  // With apply the text is also pushed to the layer items among the rows directly below the
  // top-level items and among the cells of those rows. Otherwise it is only stored and the grid
  // repainted.
  if (apply) {
    for (POSITION pos = m_Items.GetHeadPosition(); pos != nullptr;) {
      CKxUiProp* top = m_Items.GetNext(pos);
      for (POSITION sp = top->m_SubItems.GetHeadPosition(); sp != nullptr;) {
        CKxUiProp* row = top->m_SubItems.GetNext(sp);
        if (row->m_bLayerItem) row->GiveByBlockText(text);
        for (POSITION cp = row->m_SubValues.GetHeadPosition(); cp != nullptr;) {
          CKxUiProp* cell = row->m_SubValues.GetNext(cp);
          if (cell->m_bLayerItem) cell->GiveByBlockText(text);
        }
      }
    }
  }
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CKxUiPropManager::SetListStyle(int on) {
  if (m_bListStyle == on) return;
  m_bListStyle = on;
  // SetCurSel closes an open editor without committing it, so callers that want the typed text
  // must end the edit first.
  SetCurSel(nullptr, FALSE, FALSE);
  if (GetSafeHwnd() == nullptr) return;
  if (on) ReposProperties();
  AdjustLayout();
}

void CKxUiPropManager::SetAlphabeticMode(int on) {
  if (m_bAlphabetic == on) return;
  m_bAlphabetic = on;
  // The two modes list different rows, so an old scroll offset would have no meaning in the new
  // list.
  m_nVertPos = 0;
  SetCurSel(nullptr, FALSE, FALSE);
  if (GetSafeHwnd() == nullptr) return;
  if (on) ReposProperties();
  else m_bListStyle = FALSE;
  AdjustLayout();
}

// The Acad style builds on this look: switching the look off drops the style too, and
// SetAcadStyle(1) switches the look on.
void CKxUiPropManager::SetVSDotNetLook(int on) {
  m_bVSDotNet = on;
  if (!on) {
    m_bAcadStyle = FALSE;
    if (GetSafeHwnd() != nullptr) AdjustLayout();
  }
  UpdateSysColors();
}

void CKxUiPropManager::SetAcadStyle(int on) {
  m_bAcadStyle = on;
  if (on == 1) m_bVSDotNet = TRUE;
  // The flag is set before this call because the palette's background depends on it.
  UpdateSysColors();
  if (GetSafeHwnd() != nullptr) AdjustLayout();
}

void CKxUiPropManager::SetConstPrecision(bool constant, bool relayout) {
  m_bConstPrecision = constant;
  if (relayout && GetSafeHwnd() != nullptr) AdjustLayout();
}

int CKxUiPropManager::ColumnWidth(int index) const {
  if (index < 0 || index >= int(m_ColumnWidths.GetSize())) return 0;
  return int(m_ColumnWidths[index]);
}

void CKxUiPropManager::SetColumnWidthAt(int index, int width) {
  if (index < 0 || index >= int(m_ColumnWidths.GetSize())) return;
  // Widths are stored unsigned, yet a negative one survives the round trip. A list 60 wide with a
  // name column of 70 gives 60 - 70 - 1 = -11 in AdjustLayout, and ColumnWidth casts it back to
  // -11.
  m_ColumnWidths[index] = UINT(width);
}

// Reports a column that does not exist as -1, while ColumnWidth answers 0 for it. Before Init only
// the name column has a width, hence the extra test against the array size.
int CKxUiPropManager::GetPropertyColumnWidth(int index) const {
  if (index < 0 || index > m_nValueColumns || index >= int(m_ColumnWidths.GetSize())) return -1;
  return int(m_ColumnWidths[index]);
}

CString CKxUiPropManager::GetVariesItemText() {
  // The resource text is loaded on first use. Setting an empty text therefore makes the next call
  // load the resource again.
  if (VariesText().IsEmpty()) VariesText() = kxbs::ui::LoadUiString(kCKxUiPropManagerVariesStringId);
  return VariesText();
}

void CKxUiPropManager::SetVariesItemText(const CString& text) { VariesText() = text; }

COLORREF CKxUiPropManager::GetBackColor() const { return Palette().background; }

void CKxUiPropManager::UpdateSysColors() {
  auto& pal = Palette();
  pal.face = GetSysColor(COLOR_BTNFACE);
  pal.highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  pal.buttonHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  pal.buttonText = GetSysColor(COLOR_BTNTEXT);
  pal.frame = GetSysColor(COLOR_WINDOWFRAME);
  pal.darkShadow = GetSysColor(COLOR_3DDKSHADOW);
  pal.greyText = GetSysColor(COLOR_GRAYTEXT);
  pal.highlight = GetSysColor(COLOR_HIGHLIGHT);
  pal.highlightText2 = GetSysColor(COLOR_HIGHLIGHTTEXT);
  // A brush object must be empty before it can take a new handle, so each brush is deleted before
  // it is created again.
  pal.faceBrush.DeleteObject();
  pal.faceBrush.CreateSysColorBrush(COLOR_BTNFACE);
  pal.highlightBrush.DeleteObject();
  pal.highlightBrush.CreateSysColorBrush(COLOR_HIGHLIGHT);
  pal.solidFaceBrush.DeleteObject();
  pal.solidFaceBrush.CreateSolidBrush(pal.face);
  // The null window gives the DC of the screen, so the colour depth can be read before the grid
  // has a window.
  if (HDC dc = ::GetDC(nullptr)) {
    pal.bitsPerPixel = ::GetDeviceCaps(dc, BITSPIXEL);
    ::ReleaseDC(nullptr, dc);
  }
  pal.background = m_bAcadStyle ? GetSysColor(COLOR_BTNFACE) : RGB(237, 236, 234);
}

void CKxUiPropManager::UpdateColors() {
  const auto& pal = Palette();
  if (pal.bitsPerPixel > 8) {
    // Darkens a channel to 87 percent and adds 7. The background 237, 236, 234 becomes 213, 212,
    // 210, while black is lifted to 7. Integer division cuts off the fraction.
    auto part = [](int c) { return std::min(255, c * 87 / 100 + 7); };
    const COLORREF b = pal.background;
    m_clrGridLine = RGB(part(GetRValue(b)), part(GetGValue(b)), part(GetBValue(b)));
  } else {
    m_clrGridLine = pal.highlightText;
  }
}

// Rebuilds the regular font from the system's menu font and returns the font it displaced in pDC.
// The caller must select that one back before the next call, because GDI does not delete a font
// that is still selected.
CFont* CKxUiPropManager::SetFont(CDC* pDC) {
  const LOGFONT lf = MenuFont();
  m_RegularFont.DeleteObject();
  m_RegularFont.CreateFontIndirect(&lf);
  m_hCurrentFont = m_RegularFont;
  return pDC != nullptr ? pDC->SelectObject(&m_RegularFont) : nullptr;
}

void CKxUiPropManager::CreateBoldFont() {
  LOGFONT lf = MenuFont();
  lf.lfWeight = FW_BOLD;
  m_BoldFont.DeleteObject();
  m_BoldFont.CreateFontIndirect(&lf);
}

// A window keeps only the handle sent with WM_SETFONT, so font must live as long as wnd uses it.
// AdjustLayout passes a member for that reason.
void CKxUiPropManager::SetWndFont(CWnd* wnd, CFont& font) {
  if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) return;
  const LOGFONT lf = MenuFont();
  font.DeleteObject();
  font.CreateFontIndirect(&lf);
  wnd->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(HFONT(font)), TRUE);
}

LRESULT CKxUiPropManager::OnSetFontMsg(WPARAM wParam, LPARAM) {
  m_hCurrentFont = reinterpret_cast<HFONT>(wParam);
  CreateBoldFont();
  AdjustLayout();
  return 0;
}

// Menu font and scroll bar sizes may have changed with the settings, and AdjustLayout asks for
// both anew.
LRESULT CKxUiPropManager::OnSettingChange(WPARAM, LPARAM) {
  Default();
  AdjustLayout();
  return 0;
}

void CKxUiPropManager::OnSysColorChange() {
  Default();
  for (int pass = 0; pass < 2; ++pass) {
    UpdateSysColors();
    CreateBoldFont();
    UpdateColors();
    if (pass == 0) Invalidate();
  }
}

HBRUSH CKxUiPropManager::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor) {
  HBRUSH brush = reinterpret_cast<HBRUSH>(Default());
  // Only the open editor of the selected item may choose its own brush. EditOpen is tested before
  // m_pEdit is used, and a null brush from the item falls back to the default one.
  if (m_pSel != nullptr && pWnd != nullptr && m_pSel->EditOpen() &&
      pWnd->GetSafeHwnd() == m_pSel->m_pEdit->GetSafeHwnd()) {
    if (HBRUSH own = m_pSel->OnCtlColor(pDC, ctlColor)) return own;
  }
  return brush;
}

void CKxUiPropManager::UpdateColor(DWORD rgb) {
  // The cast gives null both for no selection and for an item of another kind, so one test covers
  // both.
  auto* item = DYNAMIC_DOWNCAST(CKxUiPropColor, m_pSel);
  if (item == nullptr) return;
  const DWORD current = item->GetColor();
  item->SetColor(rgb);
  if (current != rgb) OnPropertyChanged(item);
  item->OnUpdateValue();
}

// ---------------------------------------------------------------------------
// Host data

void CKxUiPropManager::ResetCreated(bool layers, bool lineTypes, bool erase) {
  // Without erase the ids are merely forgotten and the objects stay in the database. The lists
  // asked for are emptied in both cases.
  if (erase) {
    if (layers) {
      for (int i = 0; i < m_CreatedLayers.length(); ++i) EraseObject(m_CreatedLayers[i]);
    }
    if (lineTypes) {
      for (int i = 0; i < m_LoadedLineTypes.length(); ++i) EraseObject(m_LoadedLineTypes[i]);
    }
  }
  if (layers) m_CreatedLayers.setLogicalLength(0);
  if (lineTypes) m_LoadedLineTypes.setLogicalLength(0);
}

BOOL CKxUiPropManager::EraseObject(ZcDbObjectId id) {
  ZcDbObject* object = nullptr;
  if (id.isNull() || zcdbOpenObject(object, id, ZcDb::kForWrite) != Zcad::eOk || object == nullptr) return FALSE;
  object->erase();
  // An object opened for write has to be closed, or later attempts to open it would fail.
  object->close();
  return TRUE;
}

BOOL CKxUiPropManager::IsLayerNameValid(const CString& name) {
  static const wchar_t kForbidden[] = L"<>/\\\":;?*|,=`";
  // FindOneOf gives -1 when no forbidden character occurs. "A|B" is refused, while an empty name
  // passes because only characters are tested.
  return name.FindOneOf(kForbidden) < 0 ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Layout

void CKxUiPropManager::AdjustLayout() {
  if (GetSafeHwnd() == nullptr) return;
  {
    CClientDC dc(this);
    CFont* old = SetFont(&dc);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // The row height follows the menu font: a text height of 15 gives rows of 19, and a header
    // strip of 21 where one is shown.
    m_nRowHeight = tm.tmHeight + 4;
    if (old != nullptr) dc.SelectObject(old);
  }
  m_nHeaderHeight = 0;
  CRect client;
  GetClientRect(&client);
  m_ListRect = client;
  if (m_bHeader) m_ListRect.top += m_nRowHeight + 2;
  m_ListRect.bottom -= m_nDescriptionHeight;
  RecalcScrollSizes();
  if (m_Header.GetSafeHwnd() != nullptr) {
    if (m_bHeader) {
      m_nHeaderHeight = m_nRowHeight + 2;
      SetWndFont(&m_Header, m_HeaderFont);
      for (int i = 0; i <= m_nValueColumns && i < m_Header.GetItemCount(); ++i) {
        HDITEM item{};
        item.mask = HDI_WIDTH;
        item.cxy = ColumnWidth(i) + (i == 0 ? 2 : 0);
        // A single value column runs 200 pixels past the client width, so no bare header area
        // shows at its right. A client width of 300 and a name column of 70 give 430.
        if (i == 1 && IsSingleColumn()) item.cxy = client.Width() - ColumnWidth(0) + 200;
        m_Header.SetItem(i, &item);
      }
      // The header slides left with the horizontal scroll position and grows by the same amount.
      // At position 30 and client width 300 it starts at -29 and is 329 wide, so its right edge
      // stays at 300.
      m_Header.MoveWindow(1 - m_nHorzPos, client.top + 1, client.Width() + m_nHorzPos - 1, m_nHeaderHeight - 2, FALSE);
      m_Header.ShowWindow(SW_SHOWNA);
    } else {
      m_Header.ShowWindow(SW_HIDE);
    }
  }
  const int cx = GetSystemMetrics(SM_CXHSCROLL);
  const int cy = GetSystemMetrics(SM_CYHSCROLL);
  if (m_VScroll.GetSafeHwnd() != nullptr) {
    if (m_nRowTotal > 0) {
      // Each visible bar is cut out of m_ListRect, so the columns and rows have to be placed after
      // both bars. A bar that is not needed shrinks to an empty rectangle.
      m_ListRect.right -= cx;
      m_VScroll.MoveWindow(m_ListRect.right, m_ListRect.top - 1, cx, m_ListRect.Height() + 1, FALSE);
    } else {
      m_VScroll.MoveWindow(0, 0, 0, 0, FALSE);
    }
  }
  if (m_HScroll.GetSafeHwnd() != nullptr) {
    if (m_nHorzRange > 0) {
      m_ListRect.bottom -= cy;
      m_HScroll.MoveWindow(m_ListRect.left, m_ListRect.bottom, m_ListRect.Width(), cy, FALSE);
    } else {
      m_HScroll.MoveWindow(0, 0, 0, 0, FALSE);
    }
  }
  // The only value column takes what the name column leaves. A list 283 wide with a name column of
  // 70 gives 212, one pixel being kept back.
  if (IsSingleColumn()) SetColumnWidthAt(1, m_ListRect.Width() - ColumnWidth(0) - 1);
  ReposProperties();
  // The button is derived from the cell rectangle and so must follow ReposProperties.
  if (m_pSel != nullptr && m_pSel->HasButton()) SetButtonRectFor(m_pSel);
  Invalidate();
}

void CKxUiPropManager::SetButtonRectFor(CKxUiProp* prop) {
  if (prop == nullptr) return;
  // In a single-column grid a row's button belongs to its first value cell; otherwise the item
  // passed in holds it.
  CKxUiProp* holder = (IsSingleColumn() && !prop->IsValue()) ? prop->m_SubValues.GetHead() : prop;
  CRect r = holder->m_Rect;
  if (r.IsRectEmpty()) {
    holder->m_ButtonRect.SetRectEmpty();
    return;
  }
  r.top += 1;
  // The button is a square at the right end of the cell. A cell with top 40, bottom 58 and right
  // 200 gives a top of 41, a height of 17 and a left edge of 183.
  r.left = r.right - r.Height();
  // Range mode widens the area to two squares and a one-pixel gap: with a height of 17 the left
  // edge moves from 183 to 165.
  if (holder->m_bRangeMode) r.left -= r.Width() + 1;
  holder->m_ButtonRect = r;
}

void CKxUiPropManager::ReposProperties() {
  m_Terminal.RemoveAll();
  if (m_ToolTip.GetSafeHwnd() != nullptr) {
    for (int i = 1; i <= m_nToolCount; ++i) m_ToolTip.DelTool(this, UINT_PTR(i));
  }
  m_nToolCount = 0;
  // Scrolling is counted in whole rows. With the list top at 23, position 3 and a row height of
  // 19, the first row starts at 23 - 57 - 1 = -35, above the visible list.
  int y = m_ListRect.top - m_nVertPos * m_nRowHeight - 1;
  if (m_bAlphabetic) {
    if (m_bListStyle) {
      for (POSITION pos = m_Items.GetHeadPosition(); pos != nullptr;) {
        CKxUiProp* top = m_Items.GetNext(pos);
        if (!top->IsVisible()) continue;
        // The headers are not part of the flat list. An empty rectangle keeps an old position from
        // being taken for a visible row.
        top->m_Rect.SetRectEmpty();
        for (POSITION sp = top->m_SubItems.GetHeadPosition(); sp != nullptr;) {
          CKxUiProp* sub = top->m_SubItems.GetNext(sp);
          if (sub->IsVisible()) m_Terminal.AddTail(sub);
        }
      }
    } else {
      for (POSITION pos = m_Items.GetHeadPosition(); pos != nullptr;) m_Items.GetNext(pos)->AddTerminalProp(m_Terminal);
      // Expanded points bring their coordinate rows right after them.
      std::vector<CKxUiProp*> points;
      // The points are collected before anything is inserted, so that the walk does not run over
      // the coordinate rows being added.
      for (POSITION pos = m_Terminal.GetHeadPosition(); pos != nullptr;) {
        CKxUiProp* p = m_Terminal.GetNext(pos);
        if (p->m_bPoint && p->m_bExpanded && p->m_bCoord) points.push_back(p);
      }
      for (CKxUiProp* p : points) {
        POSITION after = m_Terminal.Find(p);
        for (int i = 0; i < (p->PointThird() ? 3 : 2); ++i) {
          // InsertAfter returns the position of the new row, so the next coordinate lands behind
          // it and the rows keep the order 0, 1, 2.
          if (CKxUiProp* coord = p->PointCoordRow(i)) after = m_Terminal.InsertAfter(after, coord);
        }
      }
    }
    for (POSITION pos = m_Terminal.GetHeadPosition(); pos != nullptr;) m_Terminal.GetNext(pos)->Repos(y);
    return;
  }
  for (POSITION pos = m_Items.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* top = m_Items.GetNext(pos);
    if (top->IsVisible()) top->Repos(y);
  }
}

// ---------------------------------------------------------------------------
// Painting

void CKxUiPropManager::OnPaint() {
  CPaintDC dc(this);
  CRect clip;
  dc.GetClipBox(&clip);
  CRect client;
  GetClientRect(&client);
  CDC mem;
  CBitmap bitmap;
  CDC* pDC = &dc;
  CBitmap* oldBitmap = nullptr;
  // The grid is drawn into a bitmap and copied in one step to avoid flicker. If the bitmap cannot
  // be made, drawing goes straight to the window. The minimum size of 1 covers an empty client
  // area.
  if (mem.CreateCompatibleDC(&dc) &&
      bitmap.CreateCompatibleBitmap(&dc, std::max(1, client.Width()), std::max(1, client.Height()))) {
    oldBitmap = mem.SelectObject(&bitmap);
    pDC = &mem;
  }
  pDC->FillSolidRect(&client, Palette().background);
  CFont* oldFont = SetFont(pDC);
  pDC->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  pDC->SetBkMode(TRANSPARENT);
  OnDrawList(pDC);
  if (m_bDescription) {
    CRect d = client;
    d.top = m_ListRect.bottom + (m_nHorzRange > 0 ? GetSystemMetrics(SM_CXHSCROLL) : 0);
    d.DeflateRect(1, 1);
    OnDrawDescription(pDC, d);
  }
  if (oldFont != nullptr) pDC->SelectObject(oldFont);
  if (pDC == &mem) {
    dc.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &mem, clip.left, clip.top, SRCCOPY);
    // The bitmap is selected out again before its destructor runs, since GDI does not delete a
    // bitmap that a DC still holds.
    mem.SelectObject(oldBitmap);
  }
}

void CKxUiPropManager::OnDrawList(CDC* pDC) {
  CPen pen(PS_SOLID, 1, m_clrGridLine);
  CPen* old = pDC->SelectObject(&pen);
  const auto& list = DrawnList();
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    // FALSE means that a row lies below the list; the rows are in top-down order, so the rest need
    // no drawing.
    if (!OnDrawProperty(pDC, list.GetNext(pos))) break;
  }
  pDC->SelectObject(old);
}

// Draws one row and then its sub-items. TRUE tells the caller to go on, FALSE to stop the whole
// walk; a hidden item counts as drawn.
BOOL CKxUiPropManager::OnDrawProperty(CDC* pDC, CKxUiProp* prop) const {
  if (prop == nullptr || !prop->IsVisible()) return TRUE;
  auto drawSubItems = [&]() -> BOOL {
    if (!(prop->m_bExpanded || m_bAlphabetic)) return TRUE;
    for (POSITION pos = prop->m_SubItems.GetHeadPosition(); pos != nullptr;) {
      if (!OnDrawProperty(pDC, prop->m_SubItems.GetNext(pos))) return FALSE;
    }
    return TRUE;
  };
  const CRect list = m_ListRect;
  const CRect r = prop->m_Rect;
  // A row scrolled off above, or one without a place, is skipped, but rows below it in the tree
  // may still be in view.
  if (r.IsRectEmpty() || r.bottom < list.top) return drawSubItems();
  if (r.top >= list.bottom) return FALSE;
  auto& pal = Palette();
  auto* self = const_cast<CKxUiPropManager*>(this);
  const int rowH = m_nRowHeight;
  const bool group = prop->m_bGroup != FALSE;
  const bool styled = m_bAcadStyle != FALSE;
  const bool single = m_nScrollMode == 0;
  const bool selected = prop->IsSelected() != FALSE;
  // The right edge of the name column in client coordinates: list left 0, scroll position 20 and
  // width 70 give 50.
  const int xName = list.left - m_nHorzPos + ColumnWidth(0);
  const int bottom = std::min(r.bottom, list.bottom);

  if (m_bVSDotNet && group) {
    CRect band(r.left, r.top, list.right, bottom);
    if (styled) {
      CRect back = band;
      back.bottom += 1;
      pDC->FillSolidRect(&back, pal.background);
      CRect top(band.left, band.top + m_nGroupGap, band.right, band.bottom - 1);
      if (selected) pDC->FillRect(&top, &pal.highlightBrush);
      else pDC->FillSolidRect(&top, m_clrGridLine);
    } else {
      pDC->FillSolidRect(&band, m_clrGridLine);
    }
  }
  const COLORREF oldText = pDC->GetTextColor();
  // The old text colour is kept above and put back at the end, so a greyed row does not colour the
  // next one.
  if (!prop->m_bEnabled && !styled) pDC->SetTextColor(pal.greyText);

  CRect nameRect(r.left, r.top, xName + 1, bottom);
  if (group) {
    CRect box;
    if (styled) {
      box.SetRect(list.right - 4 - rowH, r.top + m_nGroupGap, list.right - 4, r.bottom);
      nameRect.left = r.left + 5;
      nameRect.right = xName + 1 - (rowH + 5);
    } else {
      box.SetRect(r.left, r.top, r.left + rowH - 1, r.bottom);
      nameRect.left = box.right;
    }
    // Each part of the row clips inside its own SaveDC and RestoreDC pair. Without that the clip
    // areas would intersect and later parts would vanish.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(box.left, box.top, box.right, std::min(box.bottom, list.bottom));
    prop->OnDrawExpandBox(pDC, box);
    pDC->RestoreDC(saved);
  }
  {
    const int saved = pDC->SaveDC();
    CFont* oldFont = nullptr;
    if (group) {
      oldFont = pDC->SelectObject(&self->m_BoldFont);
      if (styled) nameRect.top += m_nGroupGap;
    }
    pDC->IntersectClipRect(nameRect.left, nameRect.top, nameRect.right + 2, std::min(nameRect.bottom + 1, list.bottom));
    prop->OnDrawName(pDC, nameRect);
    if (oldFont != nullptr) pDC->SelectObject(oldFont);
    pDC->RestoreDC(saved);
  }
  {
    const int saved = pDC->SaveDC();
    // Clipping starts right of the name column, so cells shifted by horizontal scrolling cannot
    // paint over the names.
    pDC->IntersectClipRect(xName + 1, r.top, r.right + 1, list.bottom);
    for (POSITION pos = prop->m_SubValues.GetHeadPosition(); pos != nullptr;) {
      CKxUiProp* cell = prop->m_SubValues.GetNext(pos);
      const CRect& c = cell->m_Rect;
      if (c.right <= list.left || c.left >= list.right) continue;
      // In the VSDotNet look a group header is one continuous band, so the texts of its cells are
      // left out.
      if (!group || !m_bVSDotNet) cell->OnDrawValue(pDC, c);
      if (!cell->m_ButtonRect.IsRectEmpty() && (cell == m_pSel || prop == m_pSel) &&
          (cell->m_bEnabled || cell->m_bPoint))
        cell->OnDrawButton(pDC, cell->m_ButtonRect);
    }
    pDC->RestoreDC(saved);
  }
  const CRect iconRect(r.left - rowH, r.top + 2, r.left, r.bottom + 2);
  if (!group) prop->OnDrawIcon(pDC, iconRect);
  m_bSelectionMark = false;
  if (styled) {
    if (!group && selected && single) {
      m_bSelectionMark = true;
      prop->OnDrawIcon(pDC, iconRect);
    } else if (group) {
      prop->OnDrawTrapecia(pDC, CRect(list.right - m_nStyledMargin, r.top + m_nGroupGap, list.right, r.bottom), false);
      prop->OnDrawTrapecia(pDC, CRect(r.left, r.top + m_nGroupGap, r.left + m_nStyledMargin, r.bottom), true);
    }
  } else if (!prop->m_SubValues.IsEmpty()) {
    const CRect last = prop->m_SubValues.GetTail()->m_Rect;
    pDC->MoveTo(last.right + 1, last.top);
    pDC->LineTo(last.right + 1, last.bottom + 1);
  }
  // The line under a row normally starts after a strip one row height wide. The negative offset
  // cancels that strip, so with no scrolling and a row height of 19 the line starts at 0 instead
  // of 19.
  const int offset = (m_bVSDotNet && !(styled && !group)) ? -rowH : 0;
  if (!group && selected && styled && single) {
    CPen pen(PS_SOLID, 1, pal.highlight);
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(rowH - m_nHorzPos + offset, r.bottom);
    pDC->LineTo(list.right, r.bottom);
    pDC->SelectObject(old);
  } else {
    pDC->MoveTo(rowH - m_nHorzPos + offset, r.bottom);
    pDC->LineTo(list.right, r.bottom);
  }
  pDC->SetTextColor(oldText);
  return drawSubItems();
}

void CKxUiPropManager::OnDrawDescription(CDC* pDC, CRect rect) {
  pDC->FillSolidRect(&rect, Palette().background);
  rect.top += 4;
  pDC->Draw3dRect(&rect, m_clrGridLine, m_clrGridLine);
  if (m_pSel == nullptr) return;
  rect.DeflateRect(4, 4);
  CFont* old = pDC->SelectObject(&m_BoldFont);
  const CString name = m_pSel->GetName();
  CRect nameRect = rect;
  pDC->DrawText(name, &nameRect, DT_SINGLELINE | DT_NOPREFIX);
  // The height is measured while the bold font is still selected, because the description is
  // placed below the name by this amount.
  const int h = pDC->GetTextExtent(name).cy;
  if (old != nullptr) pDC->SelectObject(old);
  rect.top += h + 2;
  pDC->DrawText(m_pSel->GetDescription(), &rect, DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// ---------------------------------------------------------------------------
// Selection and editing

void CKxUiPropManager::SetCurSel(CKxUiProp* prop, BOOL redraw, BOOL edit) {
  // Selecting the current item again does nothing, except for a point, which goes through the
  // steps below once more.
  if (prop == m_pSel && !(prop != nullptr && prop->m_bPoint)) return;
  // The edit is dropped without a commit; EditItem calls EndEditItem(TRUE) beforehand to keep
  // typed text.
  if (m_pSel != nullptr && m_pSel->m_bInPlaceEditing) EndEditItem(FALSE);
  CKxUiProp* old = m_pSel;
  m_pSel = prop;
  // The owner is told about rows only, not about single value cells or a cleared selection. m_pSel
  // already holds the new item at that moment.
  if (prop != nullptr && !prop->IsValue()) OnChangeSelection(prop, old);
  const bool window = GetSafeHwnd() != nullptr;
  if (old != nullptr) {
    CKxUiProp* holder = (IsSingleColumn() && !old->IsValue()) ? old->m_SubValues.GetHead() : old;
    const CRect oldButton = holder->m_ButtonRect;
    holder->m_ButtonRect.SetRectEmpty();
    old->m_ButtonRect.SetRectEmpty();
    if (redraw && window) {
      CRect name(old->m_Rect.left, old->m_Rect.top, old->m_Rect.left + ColumnWidth(0), old->m_Rect.bottom);
      InvalidateRect(&name);
      InvalidateRect(&oldButton);
    }
  }
  if (prop != nullptr && prop->HasButton()) {
    SetButtonRectFor(prop);
    if (!prop->IsValue()) {
      CKxUiProp* first = prop->m_SubValues.GetHead();
      // With several value columns SetButtonRectFor has filled the row's own rectangle, so the
      // first cell of a point gets its square button here.
      if ((first->m_bPoint || prop->m_bCoord) && first->m_ButtonRect.IsRectEmpty() && !first->m_Rect.IsRectEmpty()) {
        CRect b = first->m_Rect;
        b.top += 1;
        b.left = b.right - b.Height();
        first->m_ButtonRect = b;
      }
    }
    if (redraw && window) {
      CRect name(prop->m_Rect.left, prop->m_Rect.top, prop->m_Rect.left + ColumnWidth(0), prop->m_Rect.bottom);
      InvalidateRect(&name);
      Invalidate();
    }
  }
  if (redraw && window) {
    CRect client;
    GetClientRect(&client);
    CRect descr(client.left, m_ListRect.bottom, client.right, client.bottom);
    descr.DeflateRect(4, 4);
    InvalidateRect(&descr);
    UpdateWindow();
  }
  // The editor opens last, when selection and button areas are already in place.
  if (edit && prop != nullptr) {
    prop->OnEdit(nullptr);
    if (window) Invalidate();
  }
}

BOOL CKxUiPropManager::EditItem(CKxUiProp* prop, LPPOINT point) {
  // FALSE is returned when the open editor refuses to close, or when there is nothing to edit, as
  // for null or a group header.
  if (!EndEditItem(TRUE) || prop == nullptr || prop->m_bGroup) return FALSE;
  // An item directly below a group header only becomes the focus cell; no editor is opened for it.
  if (prop->m_pParent != nullptr && prop->m_pParent->m_bGroup) {
    m_pFocusCell = prop;
    if (GetSafeHwnd() != nullptr) Invalidate();
    return TRUE;
  }
  if (prop->OnEdit(point)) {
    prop->Invalidate();
    SetCurSel(prop, FALSE, FALSE);
  }
  return TRUE;
}

BOOL CKxUiPropManager::EndEditItem(BOOL commit) {
  // With no edit in progress the call counts as a success. Closing an editor can bring a nested
  // call through its OnKillFocus, which also ends here once the item has cleared its flag.
  if (m_pSel == nullptr || !m_pSel->m_bInPlaceEditing) return TRUE;
  CKxUiProp* sel = m_pSel;
  if (commit) sel->OnUpdateValue();
  // The owner, told of the change, may have removed and deleted the item:
  // it is not touched again.
  if (m_pSel != sel) return TRUE;
  // The item may refuse to close its editor; callers then see FALSE and must leave the selection
  // as it is.
  if (!sel->OnEndEdit()) return FALSE;
  if (GetSafeHwnd() != nullptr && CWnd::GetCapture() == this) ::ReleaseCapture();
  sel->Invalidate();
  return TRUE;
}

void CKxUiPropManager::OnClickButton(CPoint point) {
  if (m_pSel == nullptr) return;
  // Typed text is stored before the button acts, because handlers such as
  // CKxUiPropFile::OnClickButton start their dialog from m_Value.
  m_pSel->OnUpdateValue();
  m_pSel->FormatProperty();
  m_pSel->OnClickButton(point);
}

void CKxUiPropManager::SendToOwner(UINT message, CKxUiProp* prop) const {
  if (GetSafeHwnd() == nullptr) return;
  CWnd* owner = GetOwner();
  if (owner == nullptr || owner->GetSafeHwnd() == nullptr) return;
  // SendMessage returns only after the owner has handled the notice, so the owner may change or
  // delete items before the caller continues. The item pointer travels in LPARAM and the grid's
  // control id in WPARAM.
  owner->SendMessage(message, WPARAM(GetDlgCtrlID()), reinterpret_cast<LPARAM>(prop));
}

void CKxUiPropManager::OnPropertyChanged(CKxUiProp* prop) const { SendToOwner(KXUI_PROP_CHANGED, prop); }

void CKxUiPropManager::OnChangeSelection(CKxUiProp* newSel, CKxUiProp*) { SendToOwner(KXUI_PROP_SELECTION, newSel); }

void CKxUiPropManager::OnDestroy() {
  // A parent gets WM_DESTROY before its children, so the editor window still exists and its text
  // can be read. It is stored only if it differs from the formatted value.
  if (m_pSel != nullptr && m_pSel->m_bInPlaceEditing && m_pSel->EditOpen()) {
    CString text;
    m_pSel->m_pEdit->GetWindowText(text);
    if (text != m_pSel->FormatProperty()) m_pSel->OnUpdateValue();
  }
  // The items are deleted after the last edit has been stored, since that step still uses the
  // selected item.
  CleanMemory();
  if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.DestroyWindow();
  m_nToolCount = 0;
  Default();
}

// CWnd's scroll functions ask this method for the bar to use, so calls with SB_VERT act on the
// child control. The other direction gets null.
CScrollBar* CKxUiPropManager::GetScrollBarCtrl(int bar) const {
  if (bar == SB_VERT && m_VScroll.GetSafeHwnd() != nullptr) return const_cast<CScrollBar*>(&m_VScroll);
  return nullptr;
}

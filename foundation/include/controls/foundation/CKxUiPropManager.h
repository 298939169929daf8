// CKxUiPropManager: the property grid. A child window listing groups of
// properties, one row per property, with a name column and one or more value
// columns, a header, an optional description area, scroll bars, tooltips for
// truncated texts and a context menu that copies a name or a value. Rows are
// edited in place; every change the user makes reaches the owner window as
// message 1129 (see CKxUiProp.h for the message numbers).
//
// With exactly one value column the grid runs in single-column mode (scroll
// mode 0): the value column fills the width and the name column keeps a
// share of it. With several, widths are fixed and the list scrolls sideways.
#pragma once

#include <foundation/CKxUiProp.h>

#include <db/ObjectId.h>
#include <gdi/HeaderCtrl.h>
#include <gdi/ToolTipCtrl.h>
#include <mfc/CArray.h>
#include <mfc/Controls.h>
#include <rx/ZcArray.h>

class CKxUiPropManager : public CWnd {
  DECLARE_DYNCREATE(CKxUiPropManager)
  friend class CKxUiProp;

public:
  CKxUiPropManager();
  ~CKxUiPropManager() override;

  // ---- Virtual operations, in their slot order ----
  virtual CHeaderCtrl* GetHeaderCtrl() { return &m_Header; }
  virtual BOOL EndEditItem(BOOL commit = TRUE);
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, int valueColumns = 1);
  virtual void OnChangeSelection(CKxUiProp* newSel, CKxUiProp* oldSel);
  virtual BOOL EditItem(CKxUiProp* prop, LPPOINT point = nullptr);
  virtual void OnClickButton(CPoint point);

protected:
  virtual BOOL OnDrawProperty(CDC* pDC, CKxUiProp* prop) const;

public:
  virtual void OnPropertyChanged(CKxUiProp* prop) const;
  virtual void InitHeader();
  virtual void Init();
  // Lays the rows, header and scroll bars out again and repaints.
  virtual void AdjustLayout();

protected:
  virtual void OnDrawBorder(CDC*) {}
  virtual void OnDrawList(CDC* pDC);
  virtual void OnDrawDescription(CDC* pDC, CRect rect);

public:
  CToolTipCtrl* GetToolTipCtrl() { return &m_ToolTip; }

  // ---- Items ----
  int AddProperty(CKxUiProp* prop, BOOL redraw = TRUE);
  void RemoveAll();
  CKxUiProp* GetProperty(int index) const;
  int GetPropertyCount() const { return int(m_Items.GetCount()); }
  CKxUiProp* FindItemByData(DWORD data) const;
  CKxUiProp* FindItemByData(const CString& key) const;
  CKxUiProp* HitTest(CPoint point, CKxUiProp::ClickArea* area = nullptr) const;
  CKxUiProp* GetCurSel() const;
  void SetCurSel(CKxUiProp* prop, BOOL redraw = TRUE, BOOL edit = FALSE);
  void EnsureVisible(CKxUiProp* prop);

  // Sends a grid message (1129, 1130, 1132, 1135) to the owner window.
  void SendToOwner(UINT message, CKxUiProp* prop) const;

  // ---- Appearance and settings ----
  void SetBoolLabels(LPCWSTR trueText, LPCWSTR falseText);
  const CString& GetTrueText() const { return m_strTrue; }
  const CString& GetFalseText() const { return m_strFalse; }
  void SetByBlockLabel(const CString& text, bool apply);
  const CString& GetByBlockLabel() const { return m_strByBlock; }
  void SetListStyle(int on);
  void SetAlphabeticMode(int on);
  void SetVSDotNetLook(int on);
  void SetAcadStyle(int on);
  BOOL IsHeaderCtrl() const { return m_bHeader; }
  BOOL IsDescriptionArea() const { return m_bDescription; }
  int GetDescriptionHeight() const { return m_nDescriptionHeight; }
  BOOL IsAlphabeticMode() const { return m_bAlphabetic; }
  BOOL IsVSDotNetLook() const { return m_bVSDotNet; }
  BOOL IsAcadStyle() const { return m_bAcadStyle; }
  CRect GetListRect() const { return m_ListRect; }
  int GetHeaderHeight() const { return m_nHeaderHeight; }
  int GetRowHeight() const { return m_nRowHeight; }
  int GetPrecision() const { return m_nPrecision; }
  bool IsConstPrecision() const { return m_bConstPrecision; }
  void SetPrecision(int precision) { m_nPrecision = precision; }
  void SetScrollMode(int mode) { m_nScrollMode = mode; }
  int GetScrollMode() const { return m_nScrollMode; }
  void SetConstPrecision(bool constant, bool relayout);
  int GetPropertyColumnWidth(int index) const;
  int GetValueColumns() const { return m_nValueColumns; }
  int GetTopRow() const { return m_nVertPos; }
  int GetRowTotal() const { return m_nRowTotal; }
  int GetRowsPerPage() const { return m_nRowsPerPage; }
  int GetHorzPos() const { return m_nHorzPos; }
  int GetHorzRange() const { return m_nHorzRange; }
  CKxUiProp* GetFocusCell() const { return m_pFocusCell; }
  // Drawing state: the row drawn last was the selected one.
  bool GetSelectionMark() const { return m_bSelectionMark; }
  BOOL IsFocused() const { return m_bFocused; }
  const CString& GetCopyText() const { return m_strCopy; }
  static CString GetVariesItemText();
  static void SetVariesItemText(const CString& text);
  void UpdateSysColors();
  void UpdateColors();
  // Sets the selected colour item to an RGB value (a colour picked outside
  // the grid); reports a change to the owner.
  void UpdateColor(DWORD rgb);
  void SetWndFont(CWnd* wnd, CFont& font);
  COLORREF GetGridLineColor() const { return m_clrGridLine; }
  COLORREF GetBackColor() const;

  // ---- Columns (Part of the input layer) ----
  void SetRows(int count);
  void SetRowName(int index, LPCWSTR caption);
  void InsertRowAt(int index, int width, LPCWSTR caption);
  void DeleteRow(int index);
  void SetColumnWidth(int index, int width);
  void EnableHeaderCtrl(BOOL on, LPCWSTR nameCaption, LPCWSTR valueCaption);
  void EnableDescriptionArea(BOOL on);
  void SetDescriptionHeight(int height);

  // ---- Host data kept for the layer and line-type items ----
  void AppendLayer(const ZcDbObjectId& id) { m_CreatedLayers.append(id); }
  void AppendLineType(ZcDbObjectId id) { m_LoadedLineTypes.append(id); }
  ZcArray<ZcDbObjectId> GetCreatedLayers() { return m_CreatedLayers; }
  ZcArray<ZcDbObjectId> GetLoadedLineTypes() { return m_LoadedLineTypes; }
  void ResetCreated(bool layers, bool lineTypes, bool erase);
  BOOL EraseObject(ZcDbObjectId id);
  static BOOL IsLayerNameValid(const CString& name);

  // ---- CWnd overrides ----
  CScrollBar* GetScrollBarCtrl(int bar) const override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  void PreSubclassWindow() override;

  void ReposProperties();
  void RecalcScrollSizes();
  void CreateBoldFont();
  // Selects the regular (menu) font for drawing; answers the one before.
  CFont* SetFont(CDC* pDC);
  void CleanMemory();
  void SetButtonRectFor(CKxUiProp* prop);
  // The entries the list draws: terminal items in alphabetical mode, else
  // the top-level items.
  CList<CKxUiProp*, CKxUiProp*>& DrawnList();
  const CList<CKxUiProp*, CKxUiProp*>& DrawnList() const;
  int ColumnWidth(int index) const;
  void SetColumnWidthAt(int index, int width);
  void VScrollTo(int pos);
  void HScrollTo(int pos);
  bool IsSingleColumn() const { return m_nScrollMode == 0; }
  BOOL IsOwnDescrZone(CPoint point) const;
  int ColumnEdgeAt(CPoint point) const;
  void TrackHeader(int x);
  void TrackDescr(int y);
  // Drops every reference the grid keeps to an item taken out of it.
  void ForgetItem(CKxUiProp* prop);
  void SelectRowAt(CPoint point);
  void HandleCellClick(CKxUiProp* hit, CPoint point, BOOL selectionChanged);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnSysColorChange();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnCancelMode();
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  afx_msg LRESULT OnSetFontMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  CToolTipCtrl m_ToolTip;
  CString m_strByBlock;
  mutable bool m_bSelectionMark = false;
  CFont m_HeaderFont;
  ZcArray<ZcDbObjectId> m_CreatedLayers;  // growth 8
  ZcArray<ZcDbObjectId> m_LoadedLineTypes;  // growth 8
  CHeaderCtrl m_Header;
  BOOL m_bHeader = FALSE;
  BOOL m_bDescription = FALSE;
  int m_nDescriptionHeight = 0;
  int m_nToolCount = 0;
  BOOL m_bAlphabetic = FALSE;
  BOOL m_bVSDotNet = TRUE;
  CString m_strTrue;
  CString m_strFalse;
  CScrollBar m_VScroll;
  CScrollBar m_HScroll;
  HFONT m_hCurrentFont = nullptr;
  CFont m_BoldFont;
  CFont m_RegularFont;
  int m_nHeaderHeight = 0;
  CRect m_ListRect;
  int m_nRowHeight = 0;
  int m_nStyledMargin = 5;
  int m_nGroupGap = 5;
  int m_nPrecision = 8;
  bool m_bConstPrecision = false;
  BOOL m_bAcadStyle = TRUE;
  BOOL m_bListStyle = TRUE;
  CBitmap m_PointBitmap;  // drawn on the buttons of point rows
  double m_dDescriptionRatio = 0.0;
  double m_dNameRatio = 0.5;
  int m_nScrollMode = 1;
  CString m_strCopy;
  CUIntArray m_ColumnWidths;
  int m_nValueColumns = 0;
  int m_nTrackedColumn = 0;
  int m_nVertPos = 0;
  int m_nRowTotal = 0;
  int m_nRowsPerPage = 0;
  int m_nHorzRange = 0;
  int m_nHorzPos = 0;
  CRect m_HeaderTrackLine;
  CRect m_DescrTrackLine;
  BOOL m_bTrackingHeader = FALSE;
  BOOL m_bTrackingDescr = FALSE;
  CList<CKxUiProp*, CKxUiProp*> m_Items;
  CList<CKxUiProp*, CKxUiProp*> m_Terminal;
  CKxUiProp* m_pSel = nullptr;
  CKxUiProp* m_pFocusCell = nullptr;
  BOOL m_bFocused = FALSE;
  COLORREF m_clrGridLine = 0;
  CList<CKxUiProp*, CKxUiProp*> m_Detached;  // cells taken out by DeleteRow; freed with the grid
};

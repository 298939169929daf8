// CKxUiProp: one entry of the property grid CKxUiPropManager. An entry is a
// group (a category with an expand box) or a property with a name, a
// variant value, a description, an option list and an optional button.
//
// The same class is also the value cell of a property row: the grid shows
// one row per property and one cell per value column, and every cell is a
// CKxUiProp too. A property the caller adds to a group becomes the first
// cell of a row that the grid makes with GetCopy; the caller keeps pointers
// to its own objects, which are the cells of column 0. Many accessors
// therefore forward between a row and its cells.
//
// The variant kinds formatted, parsed and edited as text are VT_I2, VT_I4,
// VT_R4, VT_R8, VT_BSTR and VT_BOOL; the type is fixed by the first value
// given. Typed items (colour, line type, file, ...) derive from this class
// and override its virtual operations.
#pragma once

#include <gdi/DC.h>
#include <gdi/GdiObject.h>
#include <mfc/CList.h>
#include <mfc/CString.h>
#include <mfc/Geometry.h>
#include <mfc/Variant.h>
#include <mfc/Wnd.h>

class CKxUiPropManager;
class CKxUiPropInplaceComboBox;

class CKxUiProp : public CObject {
  DECLARE_DYNAMIC(CKxUiProp)
  friend class CKxUiPropManager;
  friend class CKxUiPropPoint;

public:
  enum KxUiPropType {
    kPlain = 0,
    kBitmap = 1,
    kColor = 2,
    kFile = 3,
    kFont = 4,
    kLayer = 5,
    kLineType = 6,
    kLineWeight = 7,
    kPoint = 8,
    kCoordinate = 9,
    kTextStyle = 10,
    kGroup = 11,
  };
  enum ClickArea {
    ClickExpandBox = 0,
    ClickName = 1,
    ClickValue = 2,
    ClickIcon = 3,
    ClickPointPick = 4,
  };

  // A property; a null description becomes "". A VT_BOOL value gets the
  // option flag and no text editing.
  CKxUiProp(const CString& name, const _variant_t& value, LPCWSTR description, DWORD data);
  // A group of the grid.
  CKxUiProp(const CString& name, CKxUiPropManager* grid, DWORD data);
  ~CKxUiProp() override;

  // ---- Drawing and interaction (overridden by typed items) ----
  virtual void OnDrawName(CDC* pDC, CRect rect);
  virtual void OnDrawValue(CDC* pDC, CRect rect);
  virtual void OnDrawButton(CDC* pDC, CRect rect);
  virtual void OnDrawExpandBox(CDC* pDC, CRect rect);
  virtual void OnDrawExpandBoxCKxUi(CDC* pDC, CRect rect);
  virtual void OnDrawTrapecia(CDC* pDC, CRect rect, bool left);
  virtual void OnDrawIcon(CDC* pDC, CRect rect);
  virtual CString FormatProperty();
  virtual BOOL OnUpdateValue();
  virtual BOOL OnEdit(LPPOINT point);
  virtual BOOL OnEndEdit();
  virtual void OnClickButton(CPoint point);
  virtual BOOL OnDblClick(CPoint point);
  virtual void OnSelectCombo();
  virtual void OnCloseCombo();
  virtual BOOL OnSetCursor() const;
  virtual BOOL PushChar(UINT ch);
  virtual CString GetNameTooltip();
  virtual CString GetValueTooltip();
  virtual void OnClickName(CPoint point);
  virtual void OnClickPointEx();
  virtual void Remove();
  virtual BOOL HasButton() const;
  virtual KxUiPropType GetType() const;

protected:
  virtual void SetCopy(CKxUiProp* copy);
  virtual CKxUiProp* GetCopy();
  virtual HBRUSH OnCtlColor(CDC* pDC, UINT ctlColor);
  virtual void OnDestroyWindow();
  virtual BOOL OnKillFocus(CWnd* newFocus);
  virtual BOOL IsProcessFirstClick() const;

public:
  // ---- Names, descriptions, data ----
  CString GetName();
  void SetName(const CString& name);
  CString GetDescription();
  void SetDescription(const CString& description);
  DWORD GetData() const { return m_dwData; }
  void SetData(DWORD data);
  CString GetStrKey() const { return m_strKey; }
  void SetStrKey(const CString& key);

  // ---- Value ----
  _variant_t GetValue(int column);
  void SetValue(const _variant_t& value, int column);

  BOOL IsGroup() const { return m_bGroup; }
  BOOL IsPoint() const { return m_bPoint; }
  BOOL IsExpanded() const { return m_bExpanded; }
  BOOL IsEnabled() const { return m_bEnabled; }
  BOOL IsBitmap() const { return m_bBitmapKind != 0; }
  BOOL IsAllowEdit() const { return m_bAllowEdit; }
  BOOL IsInPlaceEditing() const { return m_bInPlaceEditing; }
  BOOL IsVaries() const { return m_bVaries; }
  int GetPrecision() const { return m_nPrecision; }
  int GetRangeMode() const { return m_bRangeMode; }
  CRect GetRect() const { return m_Rect; }
  CKxUiProp* GetParent() const { return m_pParent; }
  bool IsValue() const { return m_SubValues.IsEmpty() != FALSE; }

  void Enable(BOOL enable);
  void EnableButton();
  void AllowEdit(BOOL allow);
  void SetPrecision(int precision) { m_nPrecision = precision; }
  void SetVaries(BOOL varies) { m_bVaries = varies; }
  void SetRange(double minimum, double maximum, BOOL list);
  void ResetRange();
  void SetRangeMode(BOOL rangeMode);
  bool IsVisible();
  void SetVisible(bool visible, bool relayout);

  // ---- Options ----
  int GetOptionsCount();
  BOOL AddOption(LPCWSTR text);
  void RemoveAllOptions();
  void SetCurOption(int index);
  int GetCurOption();

  // ---- Tree ----
  int GetSubPropsCount() const { return int(m_SubItems.GetCount()); }
  CKxUiProp* GetSubProp(int index) const;
  CKxUiProp* GetSubValue(int index) const;
  CKxUiProp* GetFirstVal(int index) const;
  BOOL AddSubItem(CKxUiProp* prop, BOOL redraw);
  void AddSubValue(CKxUiProp* cell, BOOL redraw);
  void SetSubValue(int column, CKxUiProp* cell, BOOL redraw);
  BOOL IsSelected() const;
  BOOL IsParentExpanded() const;
  int GetHierarchyLevel() const;
  int GetExpandedSubItems() const;
  void Expand(BOOL expand);
  void Redraw();
  void Invalidate();
  CKxUiProp* HitTest(CPoint point, ClickArea* area);
  CKxUiProp* FindSubItemByData(DWORD data) const;
  CKxUiProp* FindSubValByData(DWORD data);

  // Row and button images, as icons or bitmaps. The row image is the row's
  // (a cell passes the call up), the button image the first cell's; an image
  // that loads clears the other kind of the same place. Bitmap files are
  // uncompressed .bmp; a bare file name is looked up in the folder of the
  // host program. By resource number, a null instance means the module that
  // holds the resource: bitmaps are the base module's 5002, 5005 and 5006, icons
  // have no resources here and show a stand-in, as do icon files. TRUE when
  // an image was loaded; the row calls redraw the row when asked.
  BOOL SetIcon(UINT id, HINSTANCE instance, BOOL redraw);
  BOOL SetIcon(CString path, BOOL redraw);
  BOOL SetIconBmp(UINT id, HINSTANCE instance, BOOL redraw);
  BOOL SetIconBmp(CString path, BOOL redraw);
  BOOL SetButtonIcon(UINT id, HINSTANCE instance);
  BOOL SetButtonIcon(CString path);
  BOOL SetButtonIconBmp(UINT id, HINSTANCE instance);
  BOOL SetButtonIconBmp(CString path);

  // Text of x with a precision; -20 stands for the item's (above 0) or the
  // grid's precision. Trailing zeros go unless the grid keeps them.
  CString kxuiDblToStrPrecision(double x, int precision);

  static const wchar_t* m_strFormatShort;
  static const wchar_t* m_strFormatLong;
  static const wchar_t* m_strFormatFloat;
  static const wchar_t* m_strFormatDouble;

protected:
  void Init();
  void SetFlags();
  int SetNumValues(int count);
  CKxUiProp* FindSubItemByData(const CString& key) const;
  CKxUiProp* FindSubValByData(const CString& key);
  BOOL IsSubItem(CKxUiProp* prop) const;
  bool IsSubPoint() const;
  void SetOwnerList(CKxUiPropManager* grid);
  void AddTerminalProp(CList<CKxUiProp*, CKxUiProp*>& list);
  void Repos(int& y);
  CList<CKxUiProp*, CKxUiProp*> m_SubItems{10};
  CList<CKxUiProp*, CKxUiProp*> m_SubValues{10};
  CKxUiProp* m_pPointRow = nullptr;
  int m_bBitmapKind = 0;
  int m_bLayerItem = 0;
  CFont m_EditFont;
  CFont m_ComboFont;
  CString m_strName;
  _variant_t m_Value;
  CKxUiPropManager* m_pGrid = nullptr;
  DWORD m_dwData = 0;
  CString m_strKey;
  CString m_strDescription;
  CString m_strValueText;
  CStringList m_Options{10};
  BOOL m_bInPlaceEditing = FALSE;
  CWnd* m_pEdit = nullptr;
  CKxUiPropInplaceComboBox* m_pCombo = nullptr;
  CRect m_Rect;
  CRect m_ButtonRect;
  BOOL m_bButtonPressed = FALSE;
  BOOL m_bGroup = FALSE;
  BOOL m_bExpanded = FALSE;
  BOOL m_bEnabled = TRUE;
  BOOL m_bAllowEdit = TRUE;
  DWORD m_dwFlags = 0;
  BOOL m_bPoint = FALSE;
  bool m_bCoord = false;
  HBITMAP m_hRowBmp = nullptr;
  HICON m_hRowIcon = nullptr;
  CBitmap m_RowBmp;
  HBITMAP m_hButtonBmp = nullptr;
  CBitmap m_ButtonBmp;
  HICON m_hButtonIcon = nullptr;
  int m_nPrecision = -1;
  int m_bPointRefresh = 0;
  BOOL m_bRangeMode = FALSE;
  BOOL m_bRightHalf = FALSE;
  double m_dRangeMax = -1.0;
  double m_dRangeMin = -1.0;
  BOOL m_bVaries = FALSE;
  bool m_bVisible = true;
  CKxUiProp* m_pParent = nullptr;
  BOOL m_bNameTruncated = FALSE;
  BOOL m_bValueTruncated = FALSE;

private:
  // Internals shared with the grid and the point kind (friends above).
  bool EditOpen() const;
  bool ComboOpen() const;
  BOOL HasRange() const { return m_dRangeMin != m_dRangeMax; }
  int GetSubValuesCount() const { return int(m_SubValues.GetCount()); }
  // The item whose options and value text drive a row (its first cell).
  CKxUiProp* FirstCell();
  const CKxUiProp* FirstCell() const;
  // The row whose image the row-image calls set: up from a cell.
  CKxUiProp* ImageRow();
  // Sets the row image of the row (up from a cell) to an icon, clearing its
  // bitmap; a null icon clears both.
  BOOL SetRowIcon(HICON icon, BOOL redraw);
  BOOL SetButtonIconHandle(HICON icon);
  // Current text: the open edit's text, else FormatProperty.
  CString CurrentText();
  // Steps an integer through the range (wrapping), for spin and double click.
  long StepInRange(long n, bool up) const;
  // Finds a text among the options; -1 when absent.
  int FindOption(const CString& text) const;
  CString OptionAt(int index) const;
  CKxUiPropInplaceComboBox* CreateCombo(CWnd* parent, CRect rect);
  // Writes a text into the open edit, if any.
  void SetEditText(const CString& text);

  // What the point and layer kinds add, asked through their marks (the
  // point flag, the layer-item mark). Coordinate row i (0 x, 1 y, 2 z) of a
  // point row; null for other items.
  CKxUiProp* PointCoordRow(int index) const;
  // Whether a point shows its third coordinate row.
  BOOL PointThird() const;
  // Whether a layer item has its dialog open (the grid then ignores clicks).
  BOOL LayerDialogOpen() const;
  // Gives a layer item the grid's by-block text.
  void GiveByBlockText(const CString& text);
  // A new value cell for an added value column (a point row makes points).
  CKxUiProp* NewCell();
  // Links the coordinate rows of this point row (a copy) into the grid,
  // taking names, keys, images and values from the added point's rows.
  void AttachPointRows(CKxUiProp* const models[3], const double values[3]);
};

// Messages the grid sends to its owner (WPARAM the grid's control id,
// LPARAM the CKxUiProp concerned).
enum : UINT {
  KXUI_PROP_CHANGED = 1129,        // the user changed a value
  KXUI_PROP_ICON_CLICKED = 1130,   // a click in the icon margin of a row
  KXUI_PROP_BUTTON_CLICKED = 1132, // a "..." button asks the owner for its dialog
  KXUI_PROP_SELECTION = 1135,      // the selection moved to a row
};

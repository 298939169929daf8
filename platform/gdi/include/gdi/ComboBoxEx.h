// The extended combo box: a combo box whose entries carry an image, a
// selected image, an indent and item data, drawn with the image list set on
// it. The window ("ComboBoxEx32") owns an inner "ComboBox" child with the
// same id, which holds the list and takes the focus; an editable style
// (CBS_DROPDOWN, CBS_SIMPLE) adds an inner "Edit" child of that combo box.
// CB_ messages sent to the extended box go on to the inner combo box, whose
// notifications (CBN_*) come back to the parent under the extended box's id
// and handle; CBEM_GETCOMBOCONTROL and CBEM_GETEDITCONTROL give the inner
// windows. The CBEM_ messages add the extended entries.
#pragma once

#include <gdi/CommCtrl.h>
#include <mfc/Controls.h>

#define WC_COMBOBOXEX L"ComboBoxEx32"

#define CBEIF_TEXT 0x00000001
#define CBEIF_IMAGE 0x00000002
#define CBEIF_SELECTEDIMAGE 0x00000004
#define CBEIF_OVERLAY 0x00000008
#define CBEIF_INDENT 0x00000010
#define CBEIF_LPARAM 0x00000020

#define CBEM_SETIMAGELIST (WM_USER + 2)
#define CBEM_GETIMAGELIST (WM_USER + 3)
#define CBEM_DELETEITEM CB_DELETESTRING
#define CBEM_GETCOMBOCONTROL (WM_USER + 6)
#define CBEM_GETEDITCONTROL (WM_USER + 7)
#define CBEM_SETEXSTYLE (WM_USER + 8)
#define CBEM_GETEXSTYLE (WM_USER + 9)
#define CBEM_GETEXTENDEDSTYLE CBEM_GETEXSTYLE
#define CBEM_INSERTITEMW (WM_USER + 11)
#define CBEM_SETITEMW (WM_USER + 12)
#define CBEM_GETITEMW (WM_USER + 13)
#define CBEM_SETEXTENDEDSTYLE (WM_USER + 14)
#define CBEM_INSERTITEM CBEM_INSERTITEMW
#define CBEM_SETITEM CBEM_SETITEMW
#define CBEM_GETITEM CBEM_GETITEMW

typedef struct tagCOMBOBOXEXITEMW {
  UINT mask;
  INT_PTR iItem;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int iOverlay;
  int iIndent;
  LPARAM lParam;
} COMBOBOXEXITEM, COMBOBOXEXITEMW, *PCOMBOBOXEXITEM;

class CComboBoxEx : public CComboBox {
public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int InsertItem(const COMBOBOXEXITEM* pCBItem);
  int DeleteItem(int iIndex);
  BOOL GetItem(COMBOBOXEXITEM* pCBItem);
  BOOL SetItem(const COMBOBOXEXITEM* pCBItem);
  CImageList* SetImageList(CImageList* pImageList);
  CImageList* GetImageList() const;
  // The inner combo box; the inner edit field, null for a drop-down list.
  CComboBox* GetComboBoxCtrl();
  CEdit* GetEditCtrl();
  DWORD GetExtendedStyle() const;
  DWORD SetExtendedStyle(DWORD dwExMask, DWORD dwExStyles);
};

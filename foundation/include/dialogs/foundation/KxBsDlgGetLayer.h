// KxBsDlgGetLayer: the modal create-layer dialog (resource 108, "Создание
// слоя"). The user defines a new layer in a property grid; on OK the dialog
// checks the name, creates the layer record in the target drawing and
// returns its id.
//
// The caller sets the target database, the suggested layer name and the two
// appearance flags, calls DoModal() and on IDOK reads m_idNewLayer and
// m_strLayerName. Line types loaded while the user picked one are in
// Grid().GetLoadedLineTypes() afterwards.
#pragma once

#include <foundation/CKxUiDialog.h>
#include <foundation/CKxUiPropManager.h>

#include <db/CmColor.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

class ZcDbDatabase;

class KxBsDlgGetLayer : public CKxUiDialog {
public:
  enum { IDD = 108 };
  static constexpr int kIdGrid = 6004;
  // Positions of the items in the grid's "General" group.
  enum ItemPos {
    kName = 0,
    kColor = 1,
    kLineType = 2,
    kLineWeight = 3,
    kLocked = 4,
    kOn = 5,
    kFrozen = 6,
    kPlotStyle = 7,
    kPlottable = 8,
    kItemCount = 9
  };

  KxBsDlgGetLayer();
  ~KxBsDlgGetLayer() override;

  CKxUiPropManager& Grid() { return m_grid; }
  // The sub-item at a position of the group; null before initialisation.
  CKxUiProp* Item(int pos) const;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The characters a layer name may not contain.
  static const wchar_t* InvalidNameChars() { return L"<>/\\\":;?*|,=`"; }

  CKxUiPropManager m_grid;
  unsigned char m_bFrozen = 0;
  unsigned char m_bLocked = 0;
  unsigned char m_bOff = 0;
  unsigned char m_bFrozenAtStart = 0;
  unsigned char m_bPlottable = 1;
  // Out: the new layer (null when none was made).
  ZcDbObjectId m_idNewLayer;
  // In: the suggested name; out: the name used.
  CString m_strLayerName = L"Слой";
  // Out: the plot style name.
  CString m_strPlotStyleName;
  ZcCmColor m_color;
  int m_nLineWeight = -3;
  // The drawing that receives the layer (set by the caller).
  ZcDbDatabase* m_pDb = nullptr;
  // Grid look: the host-style look and the two-tone look.
  int m_bAcadStyle = 1;
  int m_bVSDotNetLook = 1;
  // Found by name in the target drawing on OK.
  ZcDbObjectId m_idLineType;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnOkClicked();
  DECLARE_MESSAGE_MAP()

private:
  CKxUiProp* m_pGroup = nullptr;
};

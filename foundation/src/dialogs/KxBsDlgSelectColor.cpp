// The colour pick dialog: three palettes of colour swatches, the logical
// colours, a number field and a preview swatch.
#include <foundation/KxBsDlgSelectColor.h>

#include <ed/ColorSettings.h>
#include <gdi/DC.h>
#include <gdi/SystemColors.h>
#include <mfc/DataExchange.h>
#include <mfc/DialogTemplate.h>

#include <climits>
#include <cwchar>

namespace {

// Dialog template 100 in dialog units.
struct KxBsDlgSelectColorTemplateRegistration {
  // Only the group boxes of the palettes are in the template. The swatches are created in
  // OnInitDialog and placed relative to these boxes, so moving a box moves its swatches.
  KxBsDlgSelectColorTemplateRegistration() {
    using D = KxBsDlgSelectColor;
    kxp::DialogTemplate t(D::IDD, L"Выберите цвет", CRect(0, 0, 259, 212));
    t.WithFont(L"MS Shell Dlg", 8);
    t.AddGroupBox(D::kIdStandard, L"Стандартные цвета", CRect(5, 5, 147, 34))
        .AddGroupBox(D::kIdGrey, L"Палитра серого", CRect(156, 5, 254, 34))
        .AddGroupBox(D::kIdFull, L"Полноцветная палитра", CRect(5, 40, 254, 151))
        .AddGroupBox(0, L"Логические цвета", CRect(5, 157, 148, 187))
        .AddButton(D::kIdByLayer, L"ПоСлою", CRect(10, 168, 50, 182), BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP)
        .AddButton(D::kIdByBlock, L"ПоБлоку", CRect(52, 168, 92, 182), BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP)
        .AddButton(D::kIdByEntity, L"ПоПримитиву", CRect(94, 168, 144, 182), BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP)
        .AddStatic(0, L"Цвет:", CRect(153, 166, 181, 180))
        .AddEdit(D::kIdNumber, CRect(184, 166, 228, 180), ES_LEFT | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP)
        .AddButton(D::kIdPreview, L"", CRect(230, 163, 250, 183), BS_OWNERDRAW)
        .AddButton(IDOK, L"Да", CRect(50, 193, 100, 207), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Отмена", CRect(105, 193, 155, 207))
        .AddButton(9, L"Помощь", CRect(160, 193, 210, 207));
    kxp::RegisterDialogTemplate(t);
  }
};
const KxBsDlgSelectColorTemplateRegistration gKxBsDlgSelectColorTemplate;

// The runtime's reading of a number (_wtoi): leading blanks, a sign and
// digits; a value beyond the int range saturates.
int KxBsDlgSelectColorWtoi(const wchar_t* text) {
  // Reading into a wider type first allows the clamp to int: "99999999999" gives INT_MAX, "12ab"
  // gives 12, and text without leading digits gives 0.
  long long v = std::wcstoll(text, nullptr, 10);
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return int(v);
}

}  // namespace

// --- swatch ---

BEGIN_MESSAGE_MAP(KxBsCtlColorButton, CButton)
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

KxBsCtlColorButton::KxBsCtlColorButton() { ReadSysColors(); }

void KxBsCtlColorButton::ReadSysColors() {
  // The colours are cached for DrawFrame and read again when the system reports a colour change.
  m_crHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  m_crLight = ::GetSysColor(COLOR_3DLIGHT);
  m_crDarkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
  m_crShadow = ::GetSysColor(COLOR_BTNSHADOW);
  m_crFace = ::GetSysColor(COLOR_BTNFACE);
}

void KxBsCtlColorButton::OnSysColorChange() {
  CButton::OnSysColorChange();
  ReadSysColors();
}

// Works from the inside outwards on the window rectangle in client coordinates. Without extended
// edge styles a 22 x 22 swatch gets its inner line on (1,1,21,21) and, after InflateRect, its
// outer line on (0,0,22,22). The argument has no influence on the drawing.
void KxBsCtlColorButton::DrawFrame(bool) {
  CWindowDC dc(this);
  CRect rc;
  GetWindowRect(&rc);
  ScreenToClient(&rc);
  const DWORD ex = GetExStyle();
  const bool modal = (ex & WS_EX_DLGMODALFRAME) != 0;
  const bool edge = (ex & WS_EX_STATICEDGE) != 0;
  if (!modal && !edge) {
    rc.DeflateRect(1, 1);
  } else {
    // Each extended style present moves the top left corner one pixel further in: 2 for one style,
    // 3 for both.
    const int in = 1 + (modal ? 1 : 0) + (edge ? 1 : 0);
    rc.left += in;
    rc.top += in;
  }
  dc.Draw3dRect(&rc, m_crDarkShadow, m_crLight);
  rc.InflateRect(1, 1);
  dc.Draw3dRect(&rc, m_crShadow, m_crHighlight);
  if (modal) {
    dc.Draw3dRect(&rc, m_crShadow, m_crFace);
    rc.left -= 1;
    rc.top -= 1;
    const int d = edge ? 2 : 1;
    rc.right -= d;
    rc.bottom -= d;
    dc.Draw3dRect(&rc, m_crDarkShadow, m_crDarkShadow);
  }
  if (edge) {
    if (modal) {
      rc.InflateRect(1, 1);
    } else {
      rc.left -= 1;
      rc.top -= 1;
    }
    dc.Draw3dRect(&rc, m_crShadow, m_crHighlight);
  }
}

void KxBsCtlColorButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr) return;
  DrawFrame(false);
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (dc == nullptr) return;
  CRect client;
  GetClientRect(&client);
  CRect inner = client;
  // Two pixels are left on every side so that the fill does not cover the two frame lines just
  // drawn.
  inner.DeflateRect(2, 2);
  dc->FillSolidRect(&inner, ::GetSysColor(COLOR_BTNFACE));
  // A disabled swatch shows only the plain button face inside its frame.
  if (!IsWindowEnabled()) return;
  dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  const int i = m_nColorIndex;
  // The three logical colours have no fixed RGB value and are shown as letters: 256, 0 and 257.
  // Numbers 1 to 255 are filled with their colour, and the rest, such as the -1 from
  // OnChangeNumber, get a diagonal cross.
  const wchar_t* letters = i == 256 ? L"BL" : i == 0 ? L"BB" : i == 257 ? L"BE" : nullptr;
  if (letters != nullptr) {
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(letters, -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else if (i >= 1 && i <= 255) {
    dc->FillSolidRect(&inner, COLORREF(zcedGetRGB(i)));
  } else {
    dc->MoveTo(inner.left, inner.top);
    dc->LineTo(inner.right, inner.bottom);
    dc->MoveTo(inner.right, inner.top);
    dc->LineTo(inner.left, inner.bottom);
  }
}

// --- dialog ---

BEGIN_MESSAGE_MAP(KxBsDlgSelectColor, CKxUiDialog)
  ON_EN_CHANGE(KxBsDlgSelectColor::kIdNumber, &KxBsDlgSelectColor::OnChangeNumber)
  ON_EN_SETFOCUS(KxBsDlgSelectColor::kIdNumber, &KxBsDlgSelectColor::OnSetFocusNumber)
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(KxBsDlgSelectColor::kIdByLayer, &KxBsDlgSelectColor::OnByLayer)
  ON_BN_CLICKED(KxBsDlgSelectColor::kIdByBlock, &KxBsDlgSelectColor::OnByBlock)
  ON_BN_CLICKED(KxBsDlgSelectColor::kIdByEntity, &KxBsDlgSelectColor::OnByEntity)
  ON_BN_DOUBLECLICKED(KxBsDlgSelectColor::kIdByLayer, &KxBsDlgSelectColor::OnByLayerDbl)
  ON_BN_DOUBLECLICKED(KxBsDlgSelectColor::kIdByBlock, &KxBsDlgSelectColor::OnByBlockDbl)
  ON_BN_DOUBLECLICKED(KxBsDlgSelectColor::kIdByEntity, &KxBsDlgSelectColor::OnByEntityDbl)
  ON_CONTROL_RANGE(BN_CLICKED, KxBsDlgSelectColor::kIdFirstSwatch, KxBsDlgSelectColor::kIdFirstSwatch + 257,
                   &KxBsDlgSelectColor::OnSwatch)
  ON_CONTROL_RANGE(BN_DOUBLECLICKED, KxBsDlgSelectColor::kIdFirstSwatch, KxBsDlgSelectColor::kIdFirstSwatch + 257,
                   &KxBsDlgSelectColor::OnSwatchDbl)
END_MESSAGE_MAP()

KxBsDlgSelectColor::KxBsDlgSelectColor(CWnd* parent) : CKxUiDialog(IDD, parent) {
  SetDialogName(L"KxFoundation-KxBsDlgSelectColor");
  SetHelpTheme(L"new_relief0903.htm");
}

KxBsDlgSelectColor::~KxBsDlgSelectColor() = default;

void KxBsDlgSelectColor::DoDataExchange(CDataExchange* pDX) {
  CKxUiDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kIdNumber, m_number);
  DDX_Control(pDX, kIdPreview, m_preview);
  DDX_Control(pDX, kIdGrey, m_groupGrey);
  DDX_Control(pDX, kIdStandard, m_groupStandard);
  DDX_Control(pDX, kIdFull, m_groupFull);
  DDX_Text(pDX, kIdNumber, m_nColorIndex);
  // The limits apply when the field is read back. OnInitDialog sets them after its own transfers
  // to the controls, according to which logical colours are allowed.
  DDV_MinMaxInt(pDX, m_nColorIndex, m_nMin, m_nMax);
}

void KxBsDlgSelectColor::AddSwatch(int index, const CRect& rc) {
  auto swatch = std::make_unique<KxBsCtlColorButton>();
  // The control id carries the colour number, which OnSwatch recovers by subtraction. Owner-drawn
  // buttons report double clicks without BS_NOTIFY. A swatch whose window cannot be created is
  // dropped.
  if (!swatch->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rc, this, UINT(kIdFirstSwatch + index))) return;
  swatch->SetColorIndex(index);
  // Held by pointer because the window stays bound to the address of its object, which must not
  // change when the vector grows.
  m_swatches.push_back(std::move(swatch));
}

BOOL KxBsDlgSelectColor::OnInitDialog() {
  CenterWindow();
  CKxUiDialog::OnInitDialog();
  UpdateData(FALSE);
  m_preview.SetColorIndex(m_nColorIndex);

  // Gives the first swatch position inside a group box, in client pixels, leaving room for the
  // border and the caption.
  auto origin = [this](CWnd& group) {
    CRect rc;
    group.GetWindowRect(&rc);
    ScreenToClient(&rc);
    return CPoint(rc.left + 7, rc.top + 17);
  };
  // Full palette: two blocks of 5 x 24 swatches of 15 pixels.
  const CPoint full = origin(m_groupFull);
  // The upper block takes the even numbers and the lower one the odd: column 0 runs 18, 16 down to
  // 10 above and 11, 13 up to 19 below, and each further column adds 10. Together they cover 10 to
  // 249 once each. The lower block starts at 81, five rows of 15 plus a gap of 6.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 24; ++c) {
      const int x = full.x + 15 * c;
      AddSwatch(18 - 2 * r + 10 * c, CRect(x, full.y + 15 * r, x + 15, full.y + 15 * r + 15));
      const int y = full.y + 81 + 15 * r;
      AddSwatch(11 + 2 * r + 10 * c, CRect(x, y, x + 15, y + 15));
    }
  const CPoint standard = origin(m_groupStandard);
  // Numbers 1 to 9 stand side by side at 22 pixels, so number 9 starts 176 pixels to the right of
  // number 1.
  for (int i = 1; i <= 9; ++i) {
    const int x = standard.x + 22 * (i - 1);
    AddSwatch(i, CRect(x, standard.y, x + 22, standard.y + 22));
  }
  const CPoint grey = origin(m_groupGrey);
  for (int i = 250; i <= 255; ++i) {
    const int x = grey.x + 22 * (i - 250);
    AddSwatch(i, CRect(x, grey.y, x + 22, grey.y + 22));
  }

  // The accepted range follows the logical colours on offer: 0 to 257 with all three, 0 to 256
  // without the one by entity, 1 to 255 with none. m_bByEntity has no effect unless m_bLogical is
  // set.
  if (m_bLogical && m_bByEntity) {
    m_nMin = 0;
    m_nMax = 257;
  } else if (m_bLogical) {
    m_nMin = 0;
    m_nMax = 256;
    GetDlgItem(kIdByEntity)->EnableWindow(FALSE);
  } else {
    m_nMin = 1;
    m_nMax = 255;
    GetDlgItem(kIdByBlock)->EnableWindow(FALSE);
    GetDlgItem(kIdByLayer)->EnableWindow(FALSE);
    GetDlgItem(kIdByEntity)->EnableWindow(FALSE);
  }
  return TRUE;
}

void KxBsDlgSelectColor::OnChangeNumber() {
  // Change notices that arrive before DoDataExchange has attached the field are ignored.
  if (m_number.GetSafeHwnd() == nullptr) return;
  CString text;
  m_number.GetWindowText(text);
  // -1 stands for no valid colour and makes the preview draw its cross. Empty text and logical
  // numbers not on offer end there. Only the preview is updated; m_nColorIndex keeps its value
  // until the field is read back.
  int value = -1;
  if (!text.IsEmpty()) {
    value = KxBsDlgSelectColorWtoi(text.GetString());
    if (m_bLogical && !m_bByEntity && value == 257) value = -1;
    if (!m_bLogical && (value == 0 || value == 256 || value == 257)) value = -1;
  }
  m_preview.SetColorIndex(value);
}

void KxBsDlgSelectColor::OnSetFocusNumber() {
  // Selects the whole number, so that typing replaces it.
  m_number.SendMessage(EM_SETSEL, 0, -1);
  m_number.SendMessage(EM_SCROLLCARET);
}

void KxBsDlgSelectColor::OnShowWindow(BOOL show, UINT status) {
  CKxUiDialog::OnShowWindow(show, status);
  if (show) m_number.SetFocus();
}

void KxBsDlgSelectColor::Choose(int index) {
  m_nColorIndex = index;
  m_preview.SetColorIndex(index);
  // Writes the number into the edit field. If the text changes, this leads to OnChangeNumber,
  // which sets the preview from the same number again.
  UpdateData(FALSE);
}

void KxBsDlgSelectColor::OnByLayer() { Choose(256); }
void KxBsDlgSelectColor::OnByBlock() { Choose(0); }
void KxBsDlgSelectColor::OnByEntity() { Choose(257); }
// The first click of a double click has already chosen the colour; choosing again is harmless, and
// the dialog then closes with it.
void KxBsDlgSelectColor::OnByLayerDbl() { Choose(256); CZcUiDialog::OnOK(); }
void KxBsDlgSelectColor::OnByBlockDbl() { Choose(0); CZcUiDialog::OnOK(); }
void KxBsDlgSelectColor::OnByEntityDbl() { Choose(257); CZcUiDialog::OnOK(); }
// Reverses the id built in AddSwatch: kIdFirstSwatch + 18 gives colour 18.
void KxBsDlgSelectColor::OnSwatch(UINT id) { Choose(int(id) - kIdFirstSwatch); }
void KxBsDlgSelectColor::OnSwatchDbl(UINT id) {
  Choose(int(id) - kIdFirstSwatch);
  CZcUiDialog::OnOK();
}

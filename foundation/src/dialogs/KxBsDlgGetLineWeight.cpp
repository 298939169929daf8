// The line-weight pick dialog: a list of the host's line weights, each drawn
// as a bar of proportional thickness beside its text.
#include <foundation/KxBsDlgGetLineWeight.h>

#include <gdi/DC.h>
#include <gdi/SystemColors.h>
#include <mfc/DataExchange.h>
#include <mfc/DialogTemplate.h>

namespace {

// Dialog template 110 in dialog units.
struct KxBsDlgGetLineWeightTemplateRegistration {
  KxBsDlgGetLineWeightTemplateRegistration() {
    kxp::DialogTemplate t(KxBsDlgGetLineWeight::IDD, L"Веса линий", CRect(0, 0, 180, 197));
    t.WithFont(L"MS Shell Dlg", 8);
    t.AddStatic(0, L"Веса линий:", CRect(9, 5, 64, 15))
        .AddListBox(KxBsDlgGetLineWeight::kIdList, CRect(8, 17, 170, 129),
                    LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                        WS_BORDER | WS_TABSTOP)
        .AddGroupBox(0, L"", CRect(8, 135, 170, 172))
        .AddStatic(KxBsDlgGetLineWeight::kIdCurrent, L"Original:", CRect(13, 143, 157, 154))
        .AddStatic(KxBsDlgGetLineWeight::kIdNew, L"New:", CRect(14, 155, 160, 166))
        .AddButton(IDOK, L"Да", CRect(38, 180, 88, 194), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Отмена", CRect(92, 180, 141, 194));
    kxp::RegisterDialogTemplate(t);
  }
};
// Constructing this object registers the template during static initialization, ahead of code that
// later creates the dialog by its id.
const KxBsDlgGetLineWeightTemplateRegistration gKxBsDlgGetLineWeightTemplate;

}  // namespace

// Negative codes have names of their own; other weights are hundredths of a millimetre. Padding to
// three digits ensures a digit in front of the point: 5 becomes "005" and then "0.05 мм", 25
// becomes "0.25 мм" and 211 becomes "2.11 мм".
CString LineWeightText(int weight) {
  if (weight == -3) return CString(L"Обычный");
  if (weight == -2) return CString(L"ПоБлоку");
  if (weight == -1) return CString(L"ПоСлою");
  CString digits;
  digits.Format(L"%i", weight);
  while (digits.GetLength() < 3) digits.Insert(0, L'0');
  digits.Insert(1, L'.');
  digits += L" мм";
  return digits;
}

// --- list ---

BEGIN_MESSAGE_MAP(KxBsCtlWeightList, CListBox)
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

int KxBsCtlWeightList::SampleThickness(int weight) {
  // The thickness is in pixels and rises in steps: 30 and 35 share 3, 60 gives 6, and the listed
  // weights from 140 to 211 share 14. Weights not listed, among them the negative codes and those
  // below 30, get a single pixel.
  switch (weight) {
    case 30: case 35: return 3;
    case 40: return 4;
    case 50: case 53: return 5;
    case 60: return 6;
    case 70: return 7;
    case 80: return 8;
    case 90: return 9;
    case 100: case 106: return 10;
    case 120: return 12;
    case 140: case 158: case 200: case 211: return 14;
    default: return 1;
  }
}

void KxBsCtlWeightList::DrawItem(LPDRAWITEMSTRUCT dis) {
  // An item id of -1 is sent for an empty list box, where there is no weight to draw.
  if (dis == nullptr || dis->itemID == UINT(-1)) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (dc == nullptr) return;
  // The device context is not owned here, so its colours are remembered and put back at the end.
  const COLORREF oldText = dc->GetTextColor();
  const COLORREF oldBack = dc->GetBkColor();
  CRect rc(dis->rcItem);
  COLORREF sample;
  if (dis->itemState & ODS_SELECTED) {
    dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    dc->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
    dc->FillSolidRect(&rc, ::GetSysColor(COLOR_HIGHLIGHT));
    sample = RGB(255, 255, 255);
  } else {
    dc->FillSolidRect(&rc, dc->GetBkColor());
    sample = RGB(0, 0, 0);
  }
  // The weight travels in the item data, as the item strings are empty. The cast back to int
  // restores negative codes such as -3.
  const int weight = int(dis->itemData);
  // For an item from 0 to 160 the text starts at 80 + 7 = 87 and the bar below runs from 1 to 80,
  // which leaves a gap between them.
  CRect text(rc.left + rc.Width() / 2 + 7, rc.top, rc.right, rc.bottom);
  dc->DrawText(LineWeightText(weight), &text, DT_VCENTER | DT_SINGLELINE);

  // The bar: left half of the item, centred vertically.
  const int t = SampleThickness(weight);
  CRect bar(1, rc.top, (rc.right - 1) / 2 + 1, rc.bottom);
  // Shrinks the bar from both sides by one pixel at a time until it is no higher than t. With rows
  // 0 to 16 and t = 3 it stops at 7 to 9, a height of 2.
  while (bar.bottom - bar.top >= t + 1) {
    ++bar.top;
    --bar.bottom;
  }
  // The loop can end one pixel short, so the top is set again from the bottom: in that example the
  // bar becomes 6 to 9, exactly 3 high.
  bar.top = bar.bottom - t;
  dc->FillSolidRect(&bar, sample);

  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
}

void KxBsCtlWeightList::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  // Paging moves the list by four items, one at a time, and going up stops at the first item. The
  // early return keeps the base class from scrolling a page on top of that.
  if (code == SB_PAGEDOWN || code == SB_PAGEUP) {
    for (int i = 0; i < 4; ++i) {
      const int top = GetTopIndex();
      SetTopIndex(code == SB_PAGEDOWN ? top + 1 : (top > 0 ? top - 1 : 0));
    }
    return;
  }
  CListBox::OnVScroll(code, pos, bar);
}

// --- dialog ---

BEGIN_MESSAGE_MAP(KxBsDlgGetLineWeight, CKxUiDialog)
  ON_BN_CLICKED(IDOK, &KxBsDlgGetLineWeight::OnOK)
  ON_LBN_SELCHANGE(KxBsDlgGetLineWeight::kIdList, &KxBsDlgGetLineWeight::OnSelChange)
  ON_LBN_DBLCLK(KxBsDlgGetLineWeight::kIdList, &KxBsDlgGetLineWeight::OnDblClk)
END_MESSAGE_MAP()

KxBsDlgGetLineWeight::KxBsDlgGetLineWeight(CWnd* pParent) : CKxUiDialog(IDD, pParent) {
  SetDialogName(L"KxFoundation-KxBsDlgGetLineWeight");
}

// The vector is built on the first call and shared afterwards. By-layer and by-block are not in
// it; OnInitDialog puts them in front when m_bByLayerByBlock asks for them.
const std::vector<int>& KxBsDlgGetLineWeight::StandardWeights() {
  static const std::vector<int> weights = {-3, 0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40, 50,
                                           53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  return weights;
}

void KxBsDlgGetLineWeight::DoDataExchange(CDataExchange* pDX) {
  CKxUiDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kIdList, m_list);
}

BOOL KxBsDlgGetLineWeight::OnInitDialog() {
  CKxUiDialog::OnInitDialog();
  // The list gets the dialog's font at a height of 13.
  if (m_pFont != nullptr) {
    LOGFONT lf{};
    m_pFont->GetLogFont(&lf);
    lf.lfHeight = 13;
    // The font object must be free of an earlier handle before a new one is created in it. It is a
    // member because the list box uses the font without owning it, so it has to outlive this
    // method.
    m_listFont.DeleteObject();
    m_listFont.CreateFontIndirect(&lf);
    m_list.SendMessage(WM_SETFONT, WPARAM(HFONT(m_listFont)), TRUE);
  }
  m_strCurrent = LineWeightText(m_nLineWeight);
  m_strNew = m_strCurrent;
  CString line;
  line.Format(L"Текущий:\t%s", m_strCurrent.GetString());
  SetDlgItemText(kIdCurrent, line);
  line.Format(L"Новый:\t\t%s", m_strNew.GetString());
  SetDlgItemText(kIdNew, line);

  m_list.ResetContent();
  std::vector<int> values;
  if (m_bByLayerByBlock) {
    values.push_back(-1);
    values.push_back(-2);
  }
  values.insert(values.end(), StandardWeights().begin(), StandardWeights().end());
  int selected = -1;
  for (int w : values) {
    const int at = m_list.AddString(L"");
    m_list.SetItemData(at, DWORD_PTR(w));
    // The first item equal to the incoming weight is selected. A weight not on offer, such as -1
    // without m_bByLayerByBlock, leaves the list unselected.
    if (selected < 0 && w == m_nLineWeight) selected = at;
  }
  if (selected >= 0) m_list.SetCurSel(selected);
  return FALSE;
}

// The font message reaches a dialog before its initialization, so m_pFont is already set when
// OnInitDialog derives the list font from it.
void KxBsDlgGetLineWeight::OnSetFont(CFont* pFont) {
  m_pFont = pFont;
  CKxUiDialog::OnSetFont(pFont);
}

void KxBsDlgGetLineWeight::OnOK() {
  const int sel = m_list.GetCurSel();
  // With nothing selected the incoming weight is kept, and the dialog still ends with OK.
  if (sel >= 0) m_nLineWeight = int(m_list.GetItemData(sel));
  CKxUiDialog::OnOK();
}

void KxBsDlgGetLineWeight::OnSelChange() {
  const int sel = m_list.GetCurSel();
  if (sel < 0) return;
  // Only the preview text follows the selection; m_nLineWeight changes in OnOK, so cancelling
  // leaves it untouched.
  m_strNew = LineWeightText(int(m_list.GetItemData(sel)));
  CString line;
  line.Format(L"Новый:\t\t%s", m_strNew.GetString());
  SetDlgItemText(kIdNew, line);
}

// The first click of the pair has already selected the row, so OnOK finds it as the current
// selection.
void KxBsDlgGetLineWeight::OnDblClk() { OnOK(); }

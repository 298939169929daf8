// The drawing settings dialog and the test dialog's template.
#include <foundation/KxBsDlgDwgSettings.h>

#include <gdi/CommCtrl.h>
#include <mfc/DataExchange.h>
#include <mfc/DialogTemplate.h>
#include <win/MessageBox.h>

#include "CKxUiInternal.h"
#include "FoundationInternal.h"


namespace {

// Registers the templates of two dialogs during static initialization and runs the drawing
// settings dialog. The scale is kept as a radio index, 0 to 3 for the fixed scales, with other
// values meaning the custom denominator, and ScaleOf turns it into a factor. Radio clicks switch
// the custom field on or off, and AfterChangeValue moves a typed standard scale over to its radio
// button. OnOK collects the values and asks for confirmation when the scale or the height mode
// differs from the previous one.
struct TemplateRegistration {
  TemplateRegistration() {
    using D = KxBsDlgDwgSettings;
    kxp::DialogTemplate t(D::IDD, L"Установки чертежа", CRect(0, 0, 126, 134));
    t.WithFont(L"MS Shell Dlg", 8);
    // DDX_Radio counts from kIdScale5000, so the order of the buttons fixes m_nScale: 1 : 5 000 is
    // 0, 1 : 500 is 3 and the custom button is 4. ScaleOf and AfterChangeValue rely on that order.
    // The hidden height controls must stay in the template because DoDataExchange binds
    // m_nHeightMode to them.
    t.AddGroupBox(UINT(-1), L"Масштаб готового чертежа", CRect(7, 7, 119, 87))
        .AddRadioButton(D::kIdScale5000, L"1 : 5 000", CRect(24, 19, 74, 31), true, BS_AUTORADIOBUTTON | WS_TABSTOP)
        .AddRadioButton(D::kIdScale2000, L"1 : 2 000", CRect(24, 31, 74, 43), false)
        .AddRadioButton(D::kIdScale1000, L"1 : 1 000", CRect(24, 43, 74, 55), false)
        .AddRadioButton(D::kIdScale500, L"1 : 500", CRect(24, 55, 74, 67), false)
        .AddRadioButton(D::kIdScaleCustom, L"1:", CRect(24, 67, 42, 79), false)
        .AddEdit(D::kIdCustomField, CRect(43, 67, 93, 79), ES_LEFT | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP)
        .AddGroupBox(UINT(-1), L"Запрашивать высоты текста", CRect(7, 38, 119, 79))
        .Hidden()
        .AddRadioButton(D::kIdHeightUnits, L"в единицах платформы", CRect(17, 49, 108, 61), true,
                        BS_AUTORADIOBUTTON | WS_TABSTOP)
        .Hidden()
        .AddRadioButton(D::kIdHeightPaper, L"в мм твердой копии", CRect(17, 61, 108, 73), false)
        .Hidden()
        .AddCheckBox(D::kIdShowAtOpen, L"Показывать при создании или открытии чертежа", CRect(7, 90, 119, 109),
                     BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP | WS_GROUP)
        .AddButton(IDOK, L"Да", CRect(11, 113, 61, 127), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP)
        .AddButton(IDCANCEL, L"Отмена", CRect(63, 113, 113, 127));
    kxp::RegisterDialogTemplate(t);

    kxp::DialogTemplate test(KxBsDlgTest::IDD, L"Dialog", CRect(0, 0, 502, 404));
    test.AddButton(IDOK, L"OK", CRect(445, 160, 495, 174), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Cancel", CRect(445, 219, 495, 233))
        .AddControl(2021, L"SysListView32", L"List1", CRect(173, 47, 313, 95), LVS_REPORT | WS_BORDER | WS_TABSTOP)
        .AddComboBox(2022, CRect(337, 65, 385, 95), CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP)
        .WithEntries({L"pt1", L"pt2", L"pt3", L"pt4"})
        .AddEdit(2024, CRect(312, 141, 387, 153))
        .AddStatic(2025, L"", CRect(494, 7, 495, 15), SS_BLACKFRAME);
    kxp::RegisterDialogTemplate(test);
  }
};
const TemplateRegistration gTemplates;

}  // namespace

KxBsDlgDwgSettings::KxBsDlgDwgSettings(CWnd* parent) : CKxUiDialog(IDD, parent) {
  m_editCustom.SetStyleMask(4);
  SetDialogName(L"KxFoundation-KxBsDlgDwgSettings");
  SetHelpTheme(L"new_relief0102.htm");
}

// The factor is the denominator divided by 1000: choice 0 stands for 1 : 5000 and gives 5.0, and a
// custom denominator of 2500 gives 2.5. A choice outside 0 to 3, including -1 for no checked
// button, takes the custom value.
double KxBsDlgDwgSettings::ScaleOf(int choice, int customDenominator) {
  switch (choice) {
    case 0: return 5.0;
    case 1: return 2.0;
    case 2: return 1.0;
    case 3: return 0.5;
    default: return customDenominator / 1000.0;
  }
}

CString KxBsDlgDwgSettings::WarningText() { return kxbs::ui::LoadUiString(1008); }

void KxBsDlgDwgSettings::DoDataExchange(CDataExchange* pDX) {
  CKxUiDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kIdCustomField, m_editCustom);
  DDX_Radio(pDX, kIdScale5000, m_nScale);
  DDX_Radio(pDX, kIdHeightUnits, m_nHeightMode);
  DDX_Check(pDX, kIdShowAtOpen, m_bShowAtOpen);
}

BOOL KxBsDlgDwgSettings::OnInitDialog() {
  CenterWindow();
  CKxUiDialog::OnInitDialog();
  UpdateData(FALSE);
  // Both -1 and 4 count as custom here, in agreement with the default branch of ScaleOf.
  m_editCustom.EnableWindow(m_nScale < 0 || m_nScale > 3);
  m_editCustom.Set(m_nCustomScale, L"\"Пользовательский масштаб\"", 1, 1000000000);
  AddEditControl(&m_editCustom);
  return 1;
}

BOOL KxBsDlgDwgSettings::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    const UINT id = LOWORD(wParam);
    // The ids are tested as a range, so the four fixed-scale ids must stay together, with
    // kIdScale5000 the lowest and kIdScale500 the highest.
    if (id >= kIdScale5000 && id <= kIdScale500) m_editCustom.EnableWindow(FALSE);
    else if (id == kIdScaleCustom) m_editCustom.EnableWindow(TRUE);
  }
  return CKxUiDialog::OnCommand(wParam, lParam);
}

void KxBsDlgDwgSettings::AfterChangeValue(CKxUiNumericEdit* edit) {
  if (edit != &m_editCustom) return;
  // Fetches the other controls into their members first, because the UpdateData(FALSE) at the end
  // writes them all back and would otherwise undo what the user has set.
  UpdateData(TRUE);
  const int value = m_editCustom.GetValue();
  if (value == 500 || value == 1000 || value == 2000) {
    m_editCustom.EnableWindow(FALSE);
    // Translates the denominator to the button order: 500 becomes 3, 1000 becomes 2 and 2000
    // becomes 1.
    m_nScale = value == 500 ? 3 : value == 1000 ? 2 : 1;
    const double low = m_editCustom.GetMinValue(), high = m_editCustom.GetMaxValue();
    // The radio button now carries the scale, so the field goes back to 100, provided its range
    // admits that value. Equal bounds are treated as no range at all.
    if (low == high || (low <= 100.0 && 100.0 <= high)) m_editCustom.SetValue(100);
  } else if (value == 5000) {
    m_editCustom.EnableWindow(FALSE);
    m_nScale = 0;
    m_editCustom.SetValue(100);
  } else {
    m_editCustom.SetValue(value);
  }
  UpdateData(FALSE);
}

void KxBsDlgDwgSettings::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_nCustomScale = m_editCustom.GetValue();
  const double scale = ScaleOf(m_nScale, m_nCustomScale);
  // The factor is compared and not the radio index, so a custom denominator of 1000 and the 1 : 1
  // 000 button both give 1.0 and switching between them is no change.
  const bool changed = scale != m_dPrevScale || m_nHeightMode != m_nPrevHeightMode;
  if (changed && !m_bWarningSuppressed) {
    // Answering No returns before the base OnOK, so the dialog stays open and the values can still
    // be altered.
    if (kxbsMessageBox(WarningText(), MB_ICONWARNING | MB_YESNO) == IDNO) return;
  }
  CKxUiDialog::OnOK();
}

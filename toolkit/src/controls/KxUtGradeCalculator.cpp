// The grade calculator: the direct solution and its dialog.
#include <toolkit/KxUtGradeCalculator.h>

#include "ToolkitStrings.h"

#include <ap/DocManager.h>
#include <db/AdsDefs.h>
#include <ed/SysVars.h>
#include <mfc/DataExchange.h>
#include <mfc/DialogTemplate.h>
#include <numerics/KxMtRedirect.h>

#include <cmath>
#include <numbers>

namespace {

// The three condition ids must stay consecutive and in this order: a condition number is the
// checked id minus kIdCondElevation, so 307 gives 1. The message map repeats some of these ids as
// literals and has to change with them.
constexpr int kIdBase = 300, kIdLength = 301, kIdGrade = 302, kIdCalculated = 303, kIdUnits = 304,
              kIdSlope = 305, kIdCondElevation = 306, kIdCondGrade = 307, kIdCondLength = 308;

// Units last accepted in the dialog, shared by all calls in the process. Cancelling does not
// change them.
int gGradeUnits = 0;

double DegToRad(double d) { return d * std::numbers::pi / 180.0; }
double RadToDeg(double r) { return r * 180.0 / std::numbers::pi; }

struct KxUtGradeCalculatorTemplateRegistration {
  KxUtGradeCalculatorTemplateRegistration() {
    kxp::DialogTemplate t(KxUtDlgGradeCalculate::IDD, L"Калькулятор отметок и уклонов", CRect(0, 0, 168, 167));
    t.WithFont(L"MS Shell Dlg", 8);
    t.AddButton(IDOK, L"Да", CRect(5, 148, 55, 162), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Отмена", CRect(59, 148, 109, 162))
        .AddButton(9, L"Помощь", CRect(113, 148, 163, 162))
        .AddStatic(0xFFFF, L"Базовая отметка:", CRect(5, 5, 77, 17))
        .AddEdit(kIdBase, CRect(85, 5, 163, 17))
        .AddGroupBox(0xFFFF, L"Условие расчета", CRect(5, 21, 163, 51))
        .AddRadioButton(kIdCondElevation, L"Отметка", CRect(15, 34, 59, 44), true)
        .AddRadioButton(kIdCondGrade, L"Уклон", CRect(64, 34, 104, 44), false)
        .AddRadioButton(kIdCondLength, L"Длина", CRect(107, 34, 151, 44), false)
        .AddStatic(0xFFFF, L"Длина проекции:", CRect(5, 58, 77, 70))
        .AddEdit(kIdLength, CRect(85, 58, 163, 70))
        .AddStatic(0xFFFF, L"Длина по уклону:", CRect(5, 74, 77, 86))
        .AddEdit(kIdSlope, CRect(85, 74, 163, 86), ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP)
        .AddStatic(0xFFFF, L"Единицы уклона:", CRect(5, 93, 77, 105))
        .AddComboBox(kIdUnits, CRect(85, 93, 163, 191))
        .AddStatic(0xFFFF, L"Значение уклона:", CRect(5, 109, 77, 121))
        .AddEdit(kIdGrade, CRect(85, 109, 163, 121))
        .AddStatic(0xFFFF, L"Расчетная отметка:", CRect(5, 130, 77, 142))
        .AddEdit(kIdCalculated, CRect(85, 130, 163, 142));
    kxp::RegisterDialogTemplate(t);
  }
};
const KxUtGradeCalculatorTemplateRegistration gKxUtGradeCalculatorTemplate;

// The order of the names is the unit numbering, because the selected combo index is stored
// directly as the unit.
const wchar_t* const kUnitNames[] = {L"Градусы", L"Проценты", L"Промилле", L"Отношение (1:x)"};

// Number of decimals for the length and elevation fields, taken from the host's LUPREC. It falls
// back to 2 when the variable cannot be read or is not a short.
int Luprec() {
  resbuf rb{};
  if (zcedGetVar(L"LUPREC", &rb) != RTNORM || rb.restype != RTSHORT) return 2;
  return rb.resval.rint;
}

// Pushes the module's resource handle for the lifetime of the object and pops it in the
// destructor, so every return path restores the host's handle. Copying is disabled because a copy
// would pop twice.
struct ModuleResources {
  ModuleResources() {
    if (zcDocManager != nullptr) zcDocManager->pushResourceHandle(kxut::ModuleInstance());
  }
  ~ModuleResources() {
    if (zcDocManager != nullptr) zcDocManager->popResourceHandle();
  }
  ModuleResources(const ModuleResources&) = delete;
  ModuleResources& operator=(const ModuleResources&) = delete;
};

}  // namespace

// Converts a plain ratio, drop over horizontal length, to the given unit. A ratio of 0.05 becomes
// 5 percent, 50 per mille, 20 as 1:x, or about 2.86 degrees. An unknown unit returns the ratio
// itself.
double kxutGradeFromRatio(double ratio, int units) {
  switch (units) {
    case kGradeDegrees: {
      double rad = std::atan(ratio);
      return KxMtRedirect::FM_RDGR(&rad);
    }
    case kGradePercent: return ratio * 100.0;
    case kGradePerMille: return ratio * 1000.0;
    // A level grade has no finite x, so 0 stands for it here and is read back as 0 by the reverse
    // conversion.
    case kGradeRatio1X: return ratio == 0.0 ? 0.0 : 1.0 / ratio;
    default: return ratio;
  }
}

// The inverse of kxutGradeFromRatio, with the same treatment of zero and of unknown units: 20 as
// 1:x gives 1 / 20 = 0.05.
double kxutGradeToRatio(double value, int units) {
  switch (units) {
    case kGradeDegrees: {
      double deg = value;
      return std::tan(KxMtRedirect::FM_GRRD(&deg));
    }
    case kGradePercent: return value / 100.0;
    case kGradePerMille: return value / 1000.0;
    case kGradeRatio1X: return value == 0.0 ? 0.0 : 1.0 / value;
    default: return value;
  }
}

namespace kxut {
int RememberedGradeUnits() { return gGradeUnits; }
void SetRememberedGradeUnits(int units) { gGradeUnits = units; }
}  // namespace kxut

int kxutGradeCalculator(int condition, double* base, double* length, double* grade, double* calculated,
                        int editable, int flag2, BOOL showDialog, CWnd* parent) {
  // A missing value would be written through a null pointer and stop the host.
  if (base == nullptr || length == nullptr || grade == nullptr || calculated == nullptr) return FALSE;
  // Declared before the branch so that the module's resources are in place for the whole dialog
  // and released on each return below.
  ModuleResources resources;
  if (!showDialog) {
    // The condition names the unknown: 0 the elevation, 1 the grade, 2 the length. A positive
    // grade descends from the base: base 100, grade 0.05 and length 40 give 100 - 0.05 * 40 = 98.
    // Backwards, (100 - 98) / 40 = 0.05 and |100 - 98| / 0.05 = 40. A zero divisor sets the
    // unknown to 0 and returns FALSE; any other condition changes nothing and returns TRUE.
    switch (condition) {
      case 0:
        *calculated = *base - *grade * *length;
        return TRUE;
      case 1:
        if (*length == 0.0) {
          *grade = 0.0;
          return FALSE;
        }
        *grade = (*base - *calculated) / *length;
        return TRUE;
      case 2:
        if (*grade == 0.0) {
          *length = 0.0;
          return FALSE;
        }
        *length = std::fabs((*base - *calculated) / *grade);
        return TRUE;
      default:
        return TRUE;
    }
  }
  KxUtDlgGradeCalculate dlg(parent);
  dlg.m_bEditable = editable;
  dlg.m_bFlag2 = flag2;
  dlg.m_nCondition = condition;
  dlg.m_dBase = *base;
  dlg.m_dLength = *length;
  dlg.m_dCalculated = *calculated;
  // The caller passes the grade as a ratio, while the dialog calculates with an angle in degrees
  // and shows a value in the remembered units, so both forms are prepared.
  dlg.m_dAngle = RadToDeg(std::atan(*grade));
  dlg.m_nUnits = gGradeUnits;
  dlg.m_dGradeValue = kxutGradeFromRatio(*grade, gGradeUnits);
  // On Cancel nothing is copied back, so the caller's four values stay as they were.
  if (dlg.DoModal() != IDOK) return FALSE;
  *base = dlg.m_dBase;
  *length = dlg.m_dLength;
  *grade = dlg.m_dGradeValue;
  *calculated = dlg.m_dCalculated;
  gGradeUnits = dlg.m_nUnits;
  return TRUE;
}

BEGIN_MESSAGE_MAP(KxUtDlgGradeCalculate, CKxUiDialog)
  ON_BN_CLICKED(306, &KxUtDlgGradeCalculate::OnCondition)
  ON_BN_CLICKED(307, &KxUtDlgGradeCalculate::OnCondition)
  ON_BN_CLICKED(308, &KxUtDlgGradeCalculate::OnCondition)
  ON_CBN_SELCHANGE(304, &KxUtDlgGradeCalculate::OnUnitsChanged)
END_MESSAGE_MAP()

KxUtDlgGradeCalculate::KxUtDlgGradeCalculate(CWnd* parent) : CKxUiDialog(IDD, parent, kxut::ModuleInstance()) {
  SetDialogName(L"KxToolkit-KxUtDlgGradeCalculate");
}

void KxUtDlgGradeCalculate::DoDataExchange(CDataExchange* pDX) {
  CKxUiDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kIdBase, m_editBase);
  DDX_Control(pDX, kIdLength, m_editLength);
  DDX_Control(pDX, kIdSlope, m_editSlope);
  DDX_Control(pDX, kIdGrade, m_editGrade);
  DDX_Control(pDX, kIdCalculated, m_editCalculated);
  DDX_Control(pDX, kIdUnits, m_comboUnits);
  DDX_Radio(pDX, kIdCondElevation, m_nCondition);
}

int KxUtDlgGradeCalculate::Precision() const { return Luprec(); }

// The field being solved for is disabled, so the user can type only into the inputs. The slope
// length field follows the same switch as the projected length.
void KxUtDlgGradeCalculate::EnableByCondition(int condition) {
  auto enable = [this](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
  };
  enable(kIdCalculated, condition != 0);
  enable(kIdGrade, condition != 1);
  enable(kIdLength, condition != 2);
  enable(kIdSlope, condition != 2);
}

// Solves for the field chosen by m_nCondition from the other members and writes it to its control.
// The window checks let the members be updated even where a control has no window yet.
void KxUtDlgGradeCalculate::Recompute() {
  switch (m_nCondition) {
    case 0:
      m_dCalculated = m_dBase - std::tan(DegToRad(m_dAngle)) * m_dLength;
      if (m_editCalculated.GetSafeHwnd() != nullptr) m_editCalculated.SetValue(m_dCalculated);
      break;
    case 1:
      m_dAngle = RadToDeg(std::atan((m_dBase - m_dCalculated) / m_dLength));
      m_dGradeValue = kxutGradeFromRatio(std::tan(DegToRad(m_dAngle)), m_nUnits);
      // In degrees the angle itself is shown, in place of the value that went through tangent and
      // arctangent.
      if (m_nUnits == kGradeDegrees) m_dGradeValue = m_dAngle;
      if (m_editGrade.GetSafeHwnd() != nullptr) m_editGrade.SetValue(m_dGradeValue);
      break;
    case 2:
      m_dLength = std::fabs((m_dBase - m_dCalculated) / std::tan(DegToRad(m_dAngle)));
      if (m_editLength.GetSafeHwnd() != nullptr) m_editLength.SetValue(m_dLength);
      break;
    default:
      break;
  }
  // The slope length is derived last because any of the cases above may have changed the length or
  // the angle. A length of 100 at 45 degrees gives 100 / cos 45 = about 141.42.
  m_dSlopeLength = m_dLength / std::cos(DegToRad(m_dAngle));
  if (m_editSlope.GetSafeHwnd() != nullptr) m_editSlope.SetValue(m_dSlopeLength);
}

void KxUtDlgGradeCalculate::SetupGradeField() {
  struct Range {
    int precision;
    double limit;
  };
  // One row per unit, in combo order, with decimals and a symmetric limit. Degrees stop at 89.99
  // because the tangent has no finite value at 90. A unit outside 0 to 3 uses the first row.
  static const Range ranges[] = {{2, 89.99}, {2, 10000.0}, {2, 100000.0}, {4, 1000000.0}};
  const Range& r = ranges[m_nUnits >= 0 && m_nUnits < 4 ? m_nUnits : 0];
  m_editGrade.Set(m_dGradeValue, L"Значение уклона", r.precision, -r.limit, r.limit);
}

BOOL KxUtDlgGradeCalculate::OnInitDialog() {
  CenterWindow();
  CKxUiDialog::OnInitDialog();
  for (const wchar_t* name : kUnitNames) m_comboUnits.AddString(name);
  EnableByCondition(m_nCondition);
  // Runs before the fields are set up, so the solved value and the slope length already exist when
  // they are passed to Set.
  Recompute();
  const int prec = Precision();
  m_editBase.Set(m_dBase, L"Базовая отметка", prec, 0.0, 0.0, 0, 2);
  m_editLength.Set(m_dLength, L"Длина проекции", prec, 1e-10, 1e10);
  m_editSlope.Set(m_dSlopeLength, L"Длина по уклону", prec, 1e-10, 1e10);
  SetupGradeField();
  m_editCalculated.Set(m_dCalculated, L"Расчетная отметка", prec, 0.0, 0.0);
  AddEditControl(&m_editBase);
  AddEditControl(&m_editLength);
  AddEditControl(&m_editSlope);
  AddEditControl(&m_editGrade);
  AddEditControl(&m_editCalculated);
  m_comboUnits.SetCurSel(m_nUnits);
  // A non-editable call locks the choice of condition and the base elevation; the other fields
  // keep the state given by EnableByCondition.
  for (int id : {kIdCondElevation, kIdCondGrade, kIdCondLength, kIdBase}) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_bEditable ? TRUE : FALSE);
  }
  return TRUE;
}

// Only the enabled fields change here. The stored condition follows at the next value change, unit
// change or OK, each of which reads the radio buttons itself.
void KxUtDlgGradeCalculate::OnCondition() {
  const int checked = GetCheckedRadioButton(kIdCondElevation, kIdCondLength);
  if (checked >= kIdCondElevation) EnableByCondition(checked - kIdCondElevation);
}

// Reads the condition first, then copies the edited field into its member, and recomputes last so
// that the result uses both.
void KxUtDlgGradeCalculate::AfterChangeValue(CKxUiNumericEdit* edit) {
  const int checked = GetCheckedRadioButton(kIdCondElevation, kIdCondLength);
  if (checked >= kIdCondElevation) m_nCondition = checked - kIdCondElevation;
  if (edit == &m_editBase) m_dBase = m_editBase.GetValue();
  else if (edit == &m_editLength) m_dLength = m_editLength.GetValue();
  else if (edit == &m_editCalculated) m_dCalculated = m_editCalculated.GetValue();
  else if (edit == &m_editGrade) {
    m_dGradeValue = m_editGrade.GetValue();
    // Degrees are taken over directly; other units go through the ratio, so 100 percent becomes
    // 1.0 and then 45 degrees.
    m_dAngle = m_nUnits == kGradeDegrees ? m_dGradeValue
                                         : RadToDeg(std::atan(kxutGradeToRatio(m_dGradeValue, m_nUnits)));
  }
  Recompute();
}

void KxUtDlgGradeCalculate::OnUnitsChanged() {
  const int checked = GetCheckedRadioButton(kIdCondElevation, kIdCondLength);
  if (checked >= kIdCondElevation) m_nCondition = checked - kIdCondElevation;
  const int sel = m_comboUnits.GetCurSel();
  // Without a valid selection only the unit is stored; the grade value and its field stay
  // unchanged.
  if (sel < 0 || sel > 3) {
    m_nUnits = sel;
    return;
  }
  // Converts through the ratio, using the old unit for reading and the new one for writing: 5
  // percent becomes 0.05 and then 50 per mille. m_nUnits must therefore be replaced after this
  // line. The angle stays the same, since only its notation changes.
  m_dGradeValue = kxutGradeFromRatio(kxutGradeToRatio(m_dGradeValue, m_nUnits), sel);
  m_nUnits = sel;
  SetupGradeField();
}

void KxUtDlgGradeCalculate::OnOK() {
  const int checked = GetCheckedRadioButton(kIdCondElevation, kIdCondLength);
  if (checked >= kIdCondElevation) m_nCondition = checked - kIdCondElevation;
  m_dBase = m_editBase.GetValue();
  m_dLength = m_editLength.GetValue();
  m_dCalculated = m_editCalculated.GetValue();
  // From here m_dGradeValue holds a ratio and no longer the displayed value, which is what
  // kxutGradeCalculator hands to its caller. An entry of 5 percent leaves as 0.05.
  m_dGradeValue = kxutGradeToRatio(m_editGrade.GetValue(), m_nUnits);
  CKxUiDialog::OnOK();
}

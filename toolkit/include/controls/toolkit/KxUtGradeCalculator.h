// The grade calculator: calculated elevation = base elevation - grade x
// horizontal length (grade a ratio, positive downhill), solved for the
// elevation (condition 0), the grade (1) or the length (2), directly or in
// the dialog "Калькулятор отметок и уклонов", which shows the grade in
// degrees, percent, per mille or as 1:x.
#pragma once

#include <foundation/CKxUiDialog.h>
#include <foundation/CKxUiNumericEdit.h>
#include <mfc/Controls.h>
#include <mfc/WinTypes.h>

// Grade units of the dialog (combo box order).
enum KxGradeUnits { kGradeDegrees = 0, kGradePercent = 1, kGradePerMille = 2, kGradeRatio1X = 3 };

// A grade ratio in the units and back (1:x of a level grade is 0 both ways).
double kxutGradeFromRatio(double ratio, int units);
double kxutGradeToRatio(double value, int units);

// Without the dialog: solves for the value the condition names; FALSE (that
// value 0) on a zero divisor. With the dialog: TRUE on OK with all four
// values copied back (grade as a ratio); FALSE on Cancel. flag2 has no
// effect.
int kxutGradeCalculator(int condition, double* base, double* length, double* grade, double* calculated,
                        int editable, int flag2, BOOL showDialog, CWnd* parent);

namespace kxut {
// The units the dialog opens with: the last ones confirmed with OK.
int RememberedGradeUnits();
void SetRememberedGradeUnits(int units);
}  // namespace kxut

class KxUtDlgGradeCalculate : public CKxUiDialog {
public:
  enum { IDD = 200 };
  explicit KxUtDlgGradeCalculate(CWnd* parent = nullptr);

  double m_dAngle = 0.0;  // θ in degrees (grade = tan θ)
  int m_bEditable = 1;
  int m_bFlag2 = 1;
  double m_dBase = 0.0;
  double m_dLength = 0.0;
  double m_dSlopeLength = 0.0;
  int m_nUnits = 0;
  double m_dGradeValue = 0.0;  // in m_nUnits; a ratio once OK was pressed
  double m_dCalculated = 0.0;
  int m_nCondition = 0;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void AfterChangeValue(CKxUiNumericEdit* edit) override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnCondition();
  afx_msg void OnUnitsChanged();
  DECLARE_MESSAGE_MAP()

private:
  void EnableByCondition(int condition);
  void Recompute();
  void SetupGradeField();
  int Precision() const;

  CKxUiNumericDblEdit m_editBase, m_editLength, m_editSlope, m_editGrade, m_editCalculated;
  CComboBox m_comboUnits;
};

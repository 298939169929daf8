// KxBsDlgDwgSettings: the drawing settings dialog (template 103, "Установки
// чертежа"): the scale of the finished drawing (1:5000, 1:2000, 1:1000,
// 1:500 or a custom 1:N), whether the dialog shows when a drawing is created
// or opened, and a hidden pair of radio buttons for the units of text
// heights. Changing the scale or the height mode of a drawing asks a
// Yes/No question unless the warning is suppressed.
//
// KxBsDlgTest: a plain dialog on template 107 that only creates its window.
#pragma once

#include <foundation/CKxUiDialog.h>
#include <foundation/CKxUiNumericEdit.h>
#include <mfc/Dialog.h>

class KxBsDlgDwgSettings : public CKxUiDialog {
public:
  enum { IDD = 103 };
  enum : UINT {
    kIdScale5000 = 2000,
    kIdScale2000 = 2001,
    kIdScale1000 = 2002,
    kIdScale500 = 2003,
    kIdScaleCustom = 2004,
    kIdCustomField = 2005,
    kIdHeightUnits = 2006,
    kIdHeightPaper = 2007,
    kIdShowAtOpen = 2023,
  };

  explicit KxBsDlgDwgSettings(CWnd* parent = nullptr);

  int m_bWarningSuppressed = 0;
  double m_dPrevScale = 1.0;  // in thousands: 1:5000 is 5
  int m_nPrevHeightMode = 0;
  int m_nCustomScale = 0;
  CKxUiNumericIntEdit m_editCustom;
  int m_nScale = -1;
  int m_nHeightMode = -1;
  int m_bShowAtOpen = 1;

  // The scale in thousands that a choice and a custom denominator give.
  static double ScaleOf(int choice, int customDenominator);
  // The text of the warning asked on a change.
  static CString WarningText();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void AfterChangeValue(CKxUiNumericEdit* edit) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class KxBsDlgTest : public CDialog {
public:
  enum { IDD = 107 };
  explicit KxBsDlgTest(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
};

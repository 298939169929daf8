// Dialog data exchange: DDX_ moves a value between a control and a member
// (both ways), DDV_ checks it on the way in. A failed conversion or check
// puts the focus on the control, reports the message (the text the user
// would see) and ends the exchange with Fail(), so UpdateData answers FALSE.
#pragma once

#include <mfc/CString.h>
#include <mfc/Wnd.h>

#include <functional>

class CDataExchange {
public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;  // TRUE: controls -> members
  CWnd* m_pDlgWnd;
  HWND m_idLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;

  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Ends the exchange: throws CUserException (caught by UpdateData).
  [[noreturn]] void Fail();
};

namespace kxp {
// Where validation messages go ("Please enter an integer." ...). The default
// keeps the last one only (LastDataExchangeMessage); a host installs a sink
// that shows a message box.
using DataExchangeMessageSink = std::function<void(const CString&)>;
DataExchangeMessageSink SetDataExchangeMessageSink(DataExchangeMessageSink sink);
CString LastDataExchangeMessage();
void ReportDataExchangeMessage(const CString& message);
}  // namespace kxp

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked button in the radio group that starts at nIDC
// (-1 when none).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
// Attaches the control object to the dialog's control (once).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);

// CZcUiEdit: the host's validating edit. Its style mask says what the text
// is (a string, a symbol name, a number, an angle) and how it is checked:
//
//   ZC_ES_STRING   any text                 ZC_ES_NOZERO      0 is refused
//   ZC_ES_SYMBOL   a symbol-table name      ZC_ES_NOBLANK     empty text is refused
//   ZC_ES_NUMERIC  a real number            ZC_ES_NONEGATIVE  negative numbers are refused
//   ZC_ES_ANGLE    an angle in degrees      ZC_ES_ANGLERANGE  angles are held to the range
//
// Typing is filtered by the kind: a number takes digits, sign, point and
// exponent; an angle also the degree, minute and second marks and the
// radian/grad suffixes; a symbol refuses the characters names may not hold.
//
// ValidateData checks a text against the style and the range and answers a
// code: ZC_ES_VALID (0) accepted; ZC_ES_NOT_A_NUMBER (1) no number at all;
// ZC_ES_BLANK (2) empty where NOBLANK; ZC_ES_EXTRA_CHARS (3) a number
// followed by other characters; ZC_ES_BAD_ANGLE (4) not an angle;
// ZC_ES_ZERO (5); ZC_ES_NEGATIVE (6); ZC_ES_OUT_OF_RANGE (7);
// ZC_ES_BAD_SYMBOL (8). A range whose minimum equals its maximum is no
// range. Numbers are held to the range always; angles only with
// ZC_ES_ANGLERANGE (angles wrap around, so a range is a choice).
//
// ConvertData turns an angle text in any accepted notation ("45.5",
// "45d30'", "45°30'15\"", "1.2r" radians, "50g" grads, with a sign) into
// decimal degrees in place ("45.5"); other kinds only lose surrounding
// blanks. Numbers are read and written with the point as decimal separator.
//
// The changed flag is set when the text changes other than by
// SetWindowText (that is, by the user), and cleared by SetWindowText.
#pragma once

#include <mfc/Controls.h>

#define ZC_ES_STRING 0x0001
#define ZC_ES_SYMBOL 0x0002
#define ZC_ES_NUMERIC 0x0004
#define ZC_ES_ANGLE 0x0008
#define ZC_ES_TYPEMASK 0x00FF
#define ZC_ES_NOZERO 0x0100
#define ZC_ES_NOBLANK 0x0200
#define ZC_ES_NONEGATIVE 0x0400
#define ZC_ES_ANGLERANGE 0x0800

#define ZC_ES_VALID 0
#define ZC_ES_NOT_A_NUMBER 1
#define ZC_ES_BLANK 2
#define ZC_ES_EXTRA_CHARS 3
#define ZC_ES_BAD_ANGLE 4
#define ZC_ES_ZERO 5
#define ZC_ES_NEGATIVE 6
#define ZC_ES_OUT_OF_RANGE 7
#define ZC_ES_BAD_SYMBOL 8

class CZcUiEdit : public CEdit {
  DECLARE_DYNAMIC(CZcUiEdit)
public:
  CZcUiEdit();
  ~CZcUiEdit() override;

  void SetStyleMask(DWORD mask) { m_dwStyleMask = mask; }
  DWORD GetStyleMask() const { return m_dwStyleMask; }
  BOOL IsStyleMaskSet(DWORD mask) const { return (m_dwStyleMask & mask) == mask; }

  void SetRange(double vMin, double vMax);
  double GetMinValue() const { return m_dMinValue; }
  double GetMaxValue() const { return m_dMaxValue; }
  BOOL HasRange() const { return m_dMinValue != m_dMaxValue; }

  // The code for a text (see above); the second form checks the window text.
  virtual int ValidateData(CString& x);
  int ValidateData();
  // Converts a text in place (see above); FALSE when an angle text is not
  // an angle (the text is then unchanged). The second form converts the
  // window text.
  virtual BOOL ConvertData(CString& x);
  BOOL ConvertData();

  BOOL HasChanged() const { return m_bChanged; }
  void SetChanged(BOOL bChanged) { m_bChanged = bChanged; }

  // The characters of `text` that typing would let through, in a field of
  // this style.
  BOOL IsAllowedChar(wchar_t ch) const;

  // Reads an angle text as decimal degrees; false when it is not one.
  static bool ParseAngle(const wchar_t* text, double& degrees);
  // Reads a whole text as a real number (blanks around allowed); 0 when it
  // is one, else ZC_ES_NOT_A_NUMBER or ZC_ES_EXTRA_CHARS.
  static int ParseNumber(const wchar_t* text, double& value);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
  afx_msg BOOL OnChangeReflect();
  DECLARE_MESSAGE_MAP()

  DWORD m_dwStyleMask = ZC_ES_STRING;
  double m_dMinValue = 0.0;
  double m_dMaxValue = 0.0;
  BOOL m_bChanged = FALSE;

private:
  int m_settingText = 0;
};

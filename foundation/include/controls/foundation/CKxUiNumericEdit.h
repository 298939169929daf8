// Numeric edit fields: single-line edits that keep a number apart from the
// text they show.
//
// CKxUiNumericEdit is the common base over the host's validating edit
// (CZcUiEdit, which filters keystrokes by its style and checks a text against
// the style and a range). The three concrete fields hold a real number
// (CKxUiNumericDblEdit), an angle in degrees (CKxUiNumericAngEdit) and an
// integer (CKxUiNumericIntEdit). A field handles no messages of its own: its
// owner (CKxUiDialog and the other window bases) calls ValidateValue when the
// field loses the focus and GetToolTip when its tooltip is asked for.
//
// The varies state marks a value that differs between several selected
// objects: the marker value (-1e20 for reals and angles, INT_MIN for
// integers) is held and the varies text ("*VAR*") is shown. It is entered
// only while SetVarEnabled(TRUE) is in force.
#pragma once

#include <foundation/KxBsNoValue.h>
#include <mfc/CString.h>
#include <ui/ZcUiEdit.h>

class CKxUiNumericEdit : public CZcUiEdit {
  DECLARE_DYNAMIC(CKxUiNumericEdit)
public:
  CKxUiNumericEdit();
  ~CKxUiNumericEdit() override;

  // Shows a validation error (a warning box of the base module).
  virtual void DisplayError(CString& message);
  // The field's tooltip text; empty in the base.
  virtual CString GetToolTip();
  // Checks the text after the user left the field; non-zero when accepted.
  virtual int ValidateValue();
  // Puts the value's text into the window; clears the changed flag.
  virtual void DisplayText();

  void SetVarEnabled(int enable);
  int GetVarEnabled() const { return m_bVarEnabled; }
  void SetVariesText(const CString& text) { m_strVaries = text; }
  const CString& GetVariesText() const { return m_strVaries; }
  const CString& GetValueName() const { return m_strValueName; }

protected:
  void SetValueName(const CString& name);
  bool IsVariesText(const CString& text) const;
  // The common end of a failed validation: message, old text back, the
  // focus in the field with its text selected.
  int FailValidation(CString& message);

  CString m_strValueName;
  CString m_strVaries;
  int m_bVarEnabled;

  DECLARE_MESSAGE_MAP()
};

class CKxUiNumericDblEdit : public CKxUiNumericEdit {
  DECLARE_DYNAMIC(CKxUiNumericDblEdit)
public:
  static constexpr double kVaries = kxbs::kNoValue;

  CKxUiNumericDblEdit();
  ~CKxUiNumericDblEdit() override;

  void Set(double value, CString name, int precision, double min, double max, int rounding = 0,
           int roundingPrecision = 2);
  void SetValue(double value);
  double GetValue() const { return m_dValue; }
  void SetShowPlus(int show);
  void SetShowAbs(int show);
  int GetPrecision() const { return m_nPrecision; }

  CString GetToolTip() override;
  int ValidateValue() override;
  void DisplayText() override;
  // Whether the text is acceptable, without messages, redisplay or focus
  // changes; an accepted changed text is taken as the value.
  virtual int IsValueValid();

private:
  bool IsVaries() const { return m_bVarEnabled && m_dValue == kVaries; }
  double Adjust(double v) const;
  CString DoubleToStr(double x, int decimals) const;
  CString SignificantDoubleToStr(double x) const;

  double m_dValue;
  int m_nPrecision;
  int m_bShowPlus;
  int m_bShowAbs;
  int m_bRounding;
  int m_nRoundingPrecision;
};

class CKxUiNumericAngEdit : public CKxUiNumericEdit {
  DECLARE_DYNAMIC(CKxUiNumericAngEdit)
public:
  static constexpr double kVaries = kxbs::kNoValue;

  CKxUiNumericAngEdit();
  ~CKxUiNumericAngEdit() override;

  void Set(double value, CString name, int precision, double min, double max);
  void SetValue(double value);
  double GetValue() const { return m_dValue; }

  CString GetToolTip() override;
  int ValidateValue() override;
  void DisplayText() override;

private:
  bool IsVaries() const { return m_bVarEnabled && m_dValue == kVaries; }
  CString DoubleToStr(double x, int decimals) const;

  double m_dValue;
  int m_nPrecision;
};

class CKxUiNumericIntEdit : public CKxUiNumericEdit {
  DECLARE_DYNAMIC(CKxUiNumericIntEdit)
public:
  static constexpr int kVaries = -2147483647 - 1;

  CKxUiNumericIntEdit();
  ~CKxUiNumericIntEdit() override;

  void Set(int value, CString name, int min, int max);
  void SetValue(int value);
  int GetValue() const { return m_nValue; }
  void SetShowAbs(int show) { m_bShowAbs = show; }
  int IsValueValid();

  CString GetToolTip() override;
  int ValidateValue() override;
  void DisplayText() override;

private:
  bool IsVaries() const { return m_bVarEnabled && m_nValue == kVaries; }

  int m_bShowAbs;
  int m_nValue;
};

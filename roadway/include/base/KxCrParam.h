// KxCrParam: one parameter of a subassembly type: its name, description,
// key, value type with its range rule, list of choices and format, and its
// current value (an embedded KxRsParamValue). valueToPrompt and
// promptToValue show and parse the value in the corridor settings' formats.
#pragma once

#include "KxRsParamValue.h"

#include <mfc/CString.h>
#include <rx/ZcArray.h>

namespace KxCr {
// No setter changes a parameter's type: it comes from the constructor or from assigning a whole
// KxCrParam, and stays kParamNone unless the constructor taking a type was used.
enum ParamType : int { kParamNone = -1, kParamInteger = 0, kParamString = 1, kParamDouble = 2, kParamBoolean = 3 };
// This enum and the two below name no values here, but their fixed int base lets them hold any
// int, so a code can be cast in and kept as it is.
enum ParamDoubleType : int {};
enum ParamIntegerType : int {};
enum ParamRangeType : int {};
}  // namespace KxCr

class KxCrParam {
public:
  KxCrParam() = default;
  explicit KxCrParam(KxCr::ParamType type) : m_type(type) {}
  // The key is set in the body because it lives inside m_value, not in a member of its own. Name
  // and type keep their defaults.
  KxCrParam(const CString& key, const CString& description) : m_description(description) { setKey(key); }

  CString name() const { return m_name; }
  void setName(const CString& name) { m_name = name; }
  CString description() const { return m_description; }
  void setDescription(const CString& description) { m_description = description; }
  int isReadOnly() const { return m_readOnly; }
  // The flag is stored inverted: 0 makes the parameter read-only, any other number makes it
  // editable.
  void setEditable(int editable) { m_readOnly = editable == 0 ? 1 : 0; }
  KxCr::ParamType type() const { return m_type; }
  int order() const { return m_order; }
  // The sign is dropped, so -3 and 3 both give order 3.
  void setOrder(int order) { m_order = order < 0 ? -order : order; }
  KxCr::ParamDoubleType getDoubleType() const { return m_doubleType; }
  void setDoubleType(KxCr::ParamDoubleType type) { m_doubleType = type; }
  KxCr::ParamRangeType getRangeType() const { return m_rangeType; }
  void setRangeType(KxCr::ParamRangeType type) { m_rangeType = type; }
  KxCr::ParamIntegerType getIntegerType() const { return m_integerType; }
  void setIntegerType(KxCr::ParamIntegerType type) { m_integerType = type; }
  CString formatString() const { return m_format; }
  void setFormatString(const CString& format) { m_format = format; }

  // An index outside the list gives an empty text.
  CString listValueAt(int index) const { return m_list.isValid(index) ? m_list[index] : CString(); }
  int addListValue(const CString& text) { return m_list.append(text); }
  int numListValues() const { return m_list.length(); }
  void clearListValues() { m_list.removeAll(); }
  void setTrueFalseStrings(const CString& trueText, const CString& falseText);
  CString trueValueString() const;
  CString falseValueString() const;

  // Returns a copy: changes made to it reach the parameter only when handed back through
  // setParamValue.
  KxRsParamValue paramValue() const { return m_value; }
  int setParamValue(const KxRsParamValue& value);
  CString key() const { return m_value.key(); }
  void setKey(const CString& key) { m_value.setKey(key); }
  int isRedifined() const { return m_value.isRedifined(); }
  void setRedifined(int redefined) { m_value.setRedifined(redefined); }
  // Each getter reads its own slot of m_value without looking at m_type or converting, so the
  // caller must pick the one that fits type().
  double valueDouble() const { return m_value.valueDouble(); }
  int valueBoolean() const { return m_value.valueBoolean(); }
  int valueInteger() const { return m_value.valueInteger(); }
  CString valueString() const { return m_value.valueString(); }
  // Boolean and string values go straight into their slots, with no range rule applied.
  void setValueBoolean(int value) { m_value.setValueBoolean(value); }
  void setValueString(const CString& value) { m_value.setValueString(value); }
  // Refused numbers (outside the range rule) leave the value.
  void setValueDouble(double value);
  void setValueInteger(int value);

  CString valueToPrompt() const;
  // 1 when the text was accepted and stored; 0 leaves the value.
  int promptToValue(const CString& text);

protected:
  CString formatStringDouble() const;
  CString formatStringInteger() const;
  CString formatStringBoolean() const;
  int setValueDoubleFromString(const CString& text);
  int setValueIntegerFromString(const CString& text);
  int setValueBooleanFromString(const CString& text);
  int isDoubleValueCorrect(double value) const;
  int isIntegerValueCorrect(int value) const;

private:
  CString m_name;
  CString m_description;
  // A new parameter is read-only until setEditable gets a nonzero argument.
  int m_readOnly = 1;
  KxCr::ParamType m_type = KxCr::kParamNone;
  int m_order = 0;
  // The empty braces start these three at 0, as the enums have no named value to use.
  KxCr::ParamDoubleType m_doubleType{};
  KxCr::ParamRangeType m_rangeType{};
  KxCr::ParamIntegerType m_integerType{};
  ZcArray<CString> m_list;
  // Also carries the key and the redefined flag, so both travel with paramValue().
  KxRsParamValue m_value;
  CString m_format;
};

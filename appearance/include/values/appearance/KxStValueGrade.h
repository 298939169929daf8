// Grade values: a slope given as a ratio (rise over run), written as the
// ratio (gr_d), per cent (gr_pc, gr_pc_s with "%"), per mille (gr_pm, gr_pm_s
// with "‰"), or as 1:n (gr_rise) or n:1 (gr_run), with the words
// "Горизонтальный" and "Вертикальный" where the ratio form has no number.
#pragma once

#include <appearance/KxStValueNumeric.h>

class KxStValueGrade : public KxStValueDouble {
public:
  KxStValueGrade();
  explicit KxStValueGrade(const CString& format);
  KxStValueGrade(const KxStValueGrade& other) = default;
  KxStValueGrade& operator=(const KxStValueGrade& other) = default;
  ~KxStValueGrade() override;

  using KxStValueDouble::valueString;
  CString valueString(double value) override;
  CString valueString(const COleVariant& value) override;
  KxSt::ValueType valueType() const override { return KxSt::kValueGrade; }
  int isFormatStringValid(const CString& format) const override;
  CString formatString() override;
  int setFormatString(const CString& format) override;
  KxStValue* clone() const override { return new KxStValueGrade(*this); }
  CString valueToPrompt(double value) override;
  int promptToValue(const CString& text, double& value) const override;

  static CString formatStringDefault();

  KxSt::GradeFormatType format() const { return m_format; }
  void setFormat(KxSt::GradeFormatType value) { m_format = value; }

private:
  using KxStValueDouble::setFormat;
  KxSt::GradeFormatType m_format = KxSt::kGradePerMille;
};

// CTpDataRuleLine: one line of a rule's view, parallel to the polyline at a
// signed offset (left of the direction of travel when not negative), with a
// width, a colour and the pattern of elements it repeats after an indent.
#pragma once

#include "CTpDataBase.h"
#include "CTpDataRuleSign.h"

#include <mfc/CArray.h>

class CTpDataRuleLine : public CTpDataBase {
public:
  CTpDataRuleLine() = default;
  CTpDataRuleLine(const CTpDataRuleLine& other);
  CTpDataRuleLine& operator=(const CTpDataRuleLine& other);
  ~CTpDataRuleLine() override;

  void SetOffset(const double& offset) { m_offset = offset; }
  double GetOffset() const { return m_offset; }
  // A negative width is ignored.
  void SetWidth(const double& width);
  double GetWidth() const { return m_width; }
  void SetIndent(const double& indent) { m_indent = indent; }
  double GetIndent() const { return m_indent; }
  void SetColorIndex(int color) { m_color = color; }
  int GetColorIndex() const { return m_color; }

  // Takes the element when it is valid (1); 0 for null or invalid.
  int AddSubObject(CTpDataRuleSign*& element);
  int GetCountSubObject() const { return static_cast<int>(m_elements.GetSize()); }
  // Null outside 0..count-1.
  CTpDataRuleSign* GetSubObject(const int& index) const;

  void Dump() const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

private:
  void deleteElements();

  double m_indent = 0.0;
  double m_width = 0.0;
  double m_offset = 0.0;
  int m_color = 0;
  CTypedPtrArray<CPtrArray, CTpDataRuleSign*> m_elements;  // owned
};

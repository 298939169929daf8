// CTpDataRuleView: the lines a rule draws for one view number. A new view
// holds one line with every value zero.
#pragma once

#include "CTpDataBase.h"
#include "CTpDataRuleLine.h"

#include <mfc/CArray.h>

class CTpDataRuleView : public CTpDataBase {
public:
  CTpDataRuleView();
  CTpDataRuleView(const CTpDataRuleView& other);
  CTpDataRuleView& operator=(const CTpDataRuleView& other);
  ~CTpDataRuleView() override;

  void SetVertexBorder(const double& border) { m_vertexBorder = border; }
  double GetVertexBorder() const { return m_vertexBorder; }
  // Each stores whether the argument equals 1.
  void SetPlinegen(int value) { m_plinegen = value == 1 ? 1 : 0; }
  int GetPlinegen() const { return m_plinegen; }
  void SetOffsetRequest(int value) { m_offsetRequest = value == 1 ? 1 : 0; }
  int GetOffsetRequest() const { return m_offsetRequest; }
  // Sets the number only; a rule's map keeps its key.
  int SetView(const int& number) {
    m_view = number;
    return 1;
  }
  int GetView() const { return m_view; }

  int GetCountLine() const { return static_cast<int>(m_lines.GetSize()); }
  // Null outside 0..count-1.
  CTpDataRuleLine* GetLine(const int& index) const;
  // Appends zero lines up to n lines; never removes any.
  void SetLineCount(const int& n);
  // Kept for the records' protocol: does nothing.
  void SetLine(const int& index, CTpDataRuleLine*& line);

  // The largest non-negative offset (left) and the magnitude of the most
  // negative one (right); false and 0 with fewer than two lines.
  bool getWidthLeft(double& width) const;
  bool getWidthRight(double& width) const;
  // Left plus right width, for any number of lines.
  double width() const;

  void Dump() const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

private:
  void copyLines(const CTpDataRuleView& other);
  void deleteLines();

  int m_offsetRequest = 0;
  int m_view = 0;
  int m_plinegen = 1;
  double m_vertexBorder = 0.1;
  CTypedPtrArray<CPtrArray, CTpDataRuleLine*> m_lines;  // owned
};

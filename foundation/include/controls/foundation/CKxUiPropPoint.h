// CKxUiPropPoint: a property grid item holding a point of two or three
// coordinates, shown as one line ("x, y, z") that expands into one grid row
// per coordinate. Its button asks the grid's owner (message 1132) to let the
// user pick a point; the owner then calls SetPoint.
//
// The point owns its X, Y and Z coordinate rows; while the point row is
// expanded they also stand in its group's list of rows, right after it.
#pragma once

#include <foundation/CKxUiProp.h>

class CKxUiPropPoint : public CKxUiProp {
  DECLARE_DYNAMIC(CKxUiPropPoint)
public:
  explicit CKxUiPropPoint(double x = 0.0, double y = 0.0, double z = 0.0, const CString& name = L"Point1",
                          const wchar_t* description = nullptr, const CString& xName = L"X",
                          const CString& yName = L"Y", const CString& zName = L"Z", DWORD data = 0,
                          const CString& xDescription = CString(), const CString& yDescription = CString(),
                          const CString& zDescription = CString());
  ~CKxUiPropPoint() override;

  void GetPoint(double& x, double& y, double& z);
  void SetPoint(double x, double y, double z);
  // The X, Y or Z coordinate row (for the caller's point: the first cell of
  // its row's coordinate row); null for another index.
  CKxUiProp* GetSubPoint(int index);
  int GetThird() const { return m_bThird; }
  void SetThird(int third);
  void EnableAutomation(int on) { m_bPointRefresh = on; }
  int IsPointExpanded() const { return m_bPointExpanded; }

  void OnDrawName(CDC* pDC, CRect rect) override;
  CString FormatProperty() override;
  BOOL OnUpdateValue() override;
  BOOL OnEdit(LPPOINT point) override;
  void OnClickButton(CPoint point) override;
  void OnClickPointEx() override;
  KxUiPropType GetType() const override { return kPoint; }

protected:
  CKxUiProp* GetCopy() override;
  // The X, Y or Z coordinate row of this point; null for another index.
  CKxUiProp* GetPointCoordRow(int index) const;
  // The point whose coordinate rows serve this item: itself when it has
  // cells (a point row), else its parent point row.
  CKxUiPropPoint* RowPoint();
  // Takes the coordinate rows out of the group's list.
  void HideRows();

  CKxUiProp* m_pX = nullptr;
  CKxUiProp* m_pY = nullptr;
  CKxUiProp* m_pZ = nullptr;
  int m_bPointExpanded = 0;
  int m_bThird = 1;
  double m_x = 0.0;
  double m_y = 0.0;
  double m_z = 0.0;
};

// CTpDataRule: a line rule: a name and, per view number, the parallel lines
// a topographic polyline draws with their patterns of segments, fillers and
// conventional signs.
//
// DWG: String name, Int16 view count, the views. DXF: 1 name, 280 view
// count, the views. The nested line record reads its colour only while a
// rule object of version 5 is being read (KxDbRule::kFilerVersionNumber).
#pragma once

#include "CTpDataBase.h"
#include "CTpDataRuleView.h"

#include <mfc/CMap.h>
#include <mfc/CString.h>

class CTpDataRule : public CTpDataBase {
public:
  CTpDataRule() = default;
  CTpDataRule(const CTpDataRule& other);
  CTpDataRule& operator=(const CTpDataRule& other);
  ~CTpDataRule() override;

  // 0 for an empty name or one that is not a valid symbol name.
  int SetName(const CString& name);
  CString GetName() const { return m_name; }

  // Keeps the view under the number (the rule takes it and deletes a view
  // kept there before) and gives the view that number; 0 for a null view or
  // a number outside 1..8 (the caller keeps the view then).
  int SetView(const int& number, CTpDataRuleView*& view);
  CTpDataRuleView* GetView(const int& number) const;
  // In the map's order; null outside 0..count-1.
  CTpDataRuleView* GetViewByIndex(const int& index) const;
  int GetCountView() const { return static_cast<int>(m_views.GetCount()); }

  void Dump() const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

private:
  // View numbers a rule keeps.
  static constexpr int kFirstView = 1;
  static constexpr int kLastView = 8;

  void deleteViews();
  void keepReadView(CTpDataRuleView* view);

  CString m_name;
  CTypedPtrMap<CMapWordToPtr, WORD, CTpDataRuleView*> m_views{10};  // owned views by number
};

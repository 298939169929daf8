// What the corridor label generator answers, asked the way a label layout
// asks it: through the feature data of a label style bound to it. The
// callbacks answer every caption whatever kind the style was bound for.
#pragma once

#include "KxRsCorridorGenerator.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStFeatureData.h>
#include <mfc/Variant.h>

#include <limits>

class CorridorLabelAnswers {
public:
  CorridorLabelAnswers() { KxRsCorridorGenerator::connectToLabelStyleLink(&m_style); }

  KxStFeatureData& data() { return m_style.layout().featureData(); }
  int value(const CString& name, COleVariant& value) { return data().getValue(name, value, nullptr); }
  // A number answer; NaN when the answer is not a number.
  double number(const wchar_t* caption) {
    COleVariant v;
    value(CString(caption), v);
    return v.vt == VT_R8 ? v.dblVal : std::numeric_limits<double>::quiet_NaN();
  }
  // A text answer; "<none>" when there is none.
  CString text(const wchar_t* caption) {
    COleVariant v;
    value(CString(caption), v);
    return v.vt == VT_BSTR ? CString(v.bstrVal) : CString(L"<none>");
  }
  int location(unsigned long id, ZcGePoint2d& point) { return data().getLocation(id, point, nullptr); }
  // The point answered for an id, or the probe (-1e9, -1e9) when unanswered.
  ZcGePoint2d at(unsigned long id) {
    ZcGePoint2d p(-1e9, -1e9);
    location(id, p);
    return p;
  }
  int direction(ZcGeVector2d& direction) { return data().getFeatureDirection(direction, 0); }

private:
  KxDbLabelStyle m_style;
};

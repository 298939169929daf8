// The numeric values of a two-point view label between p1 and p2 (station
// and elevation each), shared by the view label entity and the old label
// records: elevations, grade, lengths and elevation differences. The grade
// of a vertical segment is the quotient as it falls (infinite or undefined).
#pragma once

#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <mfc/Variant.h>

// 1 with the value set; 0 for any other name.
inline int kxpfTwoPointValue(const CString& name, const ZcGePoint2d& p1, const ZcGePoint2d& p2, COleVariant& value) {
  if (name == L"Отметка Точки 1") {
    value = p1.y;
  } else if (name == L"Отметка Точки 2") {
    value = p2.y;
  } else if (name == L"Уклон между Точкой 1 и Точкой 2") {
    value = (p2.y - p1.y) / (p2.x - p1.x);
  } else if (name == L"Длина горизонтальной проекции") {
    value = p2.x - p1.x;
  } else if (name == L"Длина уклона") {
    value = p1.distanceTo(p2);
  } else if (name == L"Разность отметок Точка 1 - Точка 2") {
    value = p1.y - p2.y;
  } else if (name == L"Разность отметок Точка 2 - Точка 1") {
    value = p2.y - p1.y;
  } else {
    return 0;
  }
  return 1;
}

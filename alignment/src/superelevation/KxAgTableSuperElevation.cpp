// The norm table: its built-in contents, the row sorting and the lookups.
#include "KxAgTableSuperElevation.h"

#include <appearance/KxStNoValue.h>

namespace {

// Exchange sort by radius: each position takes the smallest radius of the
// rows after it (rows with equal radii keep no particular order).
template <class Row>
void SortRows(ZcArray<Row>& rows) {
  const int n = rows.length();
  for (int i = 0; i + 1 < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (rows[j].curveRadius < rows[i].curveRadius) rows.swap(i, j);
}

template <class Row>
int FindRadius(const ZcArray<Row>& rows, double radius) {
  for (int i = 0; i < rows.length(); ++i)
    if (rows[i].curveRadius == radius) return i;
  return -1;
}

// The rows as the polyline of (radius, value) in array order.
template <class Row, class Value>
double Lookup(const ZcArray<Row>& rows, Value value, double x, int extrapolate) {
  const int n = rows.length();
  if (n == 0) return KxSt::kNoValue;
  const double first = rows[0].curveRadius;
  const double last = rows[n - 1].curveRadius;
  if (extrapolate == 0 && (x < first || x > last)) return KxSt::kNoValue;
  if (x <= first) return value(rows[0]);
  if (x >= last) return value(rows[n - 1]);
  for (int i = 0; i + 1 < n; ++i) {
    const double r1 = rows[i].curveRadius;
    const double r2 = rows[i + 1].curveRadius;
    // A step (two rows of one radius) has no inside; its first row was
    // reached by the segment before it.
    if (!(r1 <= x && x <= r2) || !(r2 > r1)) continue;
    const double v1 = value(rows[i]);
    const double v2 = value(rows[i + 1]);
    if (x == r1) return v1;
    if (x == r2) return v2;
    return v1 + (v2 - v1) * (x - r1) / (r2 - r1);
  }
  // Rows out of order: the last row that lies below x.
  for (int i = n - 1; i >= 0; --i)
    if (rows[i].curveRadius <= x) return value(rows[i]);
  return value(rows[0]);
}

}  // namespace

KxAgTableSuperElevation::KxAgTableSuperElevation(const CString& name) : m_name(name) {
  const double grades[][2] = {{400, 0.06}, {450, 0.06}, {500, 0.06}, {650, 0.05},
                              {700, 0.04}, {800, 0.03}, {1000, 0.03}, {3000, 0.02}};
  for (const auto& row : grades) m_grades.append(SuperElevationGrade(row[0], row[1]));
  const double widths[][2] = {{60, 1.4},  {70, 1.3},  {80, 1.2},  {90, 1.1},  {100, 1.0}, {150, 0.9},
                              {200, 0.8}, {300, 0.6}, {400, 0.5}, {500, 0.5}, {600, 0.4}, {610, 0.0}};
  for (const auto& row : widths) m_widths.append(SuperElevationWidth(row[0], row[1]));
}

KxAgTableSuperElevation::~KxAgTableSuperElevation() = default;

void KxAgTableSuperElevation::sortSuperElevationGradeArray() { SortRows(m_grades); }
void KxAgTableSuperElevation::sortSuperElevationWidthArray() { SortRows(m_widths); }

int KxAgTableSuperElevation::findRadiusForGrade(double radius) const { return FindRadius(m_grades, radius); }
int KxAgTableSuperElevation::findRadiusForWidth(double radius) const { return FindRadius(m_widths, radius); }

double KxAgTableSuperElevation::maxRadius() const {
  return m_grades.isEmpty() ? KxSt::kNoValue : m_grades.last().curveRadius;
}

void KxAgTableSuperElevation::getSuperElevationGrade(double radius, double& grade, int extrapolate) const {
  grade = Lookup(m_grades, [](const SuperElevationGrade& row) { return row.fullGrade; }, radius, extrapolate);
}

void KxAgTableSuperElevation::getSuperElevationWidth(double radius, double& width, int extrapolate) const {
  width = Lookup(m_widths, [](const SuperElevationWidth& row) { return row.additionalWidth; }, radius, extrapolate);
}

// Value grouping.
#include <appearance/KxStGrouping.h>

#include <algorithm>
#include <cmath>
#include <vector>

void kxstСreateGroups(const ZcArray<double>& values, ZcArray<double>& bounds, int method, int groups) {
  bounds.setLogicalLength(0);
  if (values.length() == 0) return;

  std::vector<double> sorted(values.asArrayPtr(), values.asArrayPtr() + values.length());
  // NaN sorts last, so the comparison stays a strict weak order.
  std::sort(sorted.begin(), sorted.end(), [](double a, double b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
  });
  const int count = static_cast<int>(sorted.size());
  const double minValue = sorted.front();
  const double maxValue = sorted.back();
  if (method < 0 || method > 2) return;
  // No group to divide into: every method would divide by zero (or find
  // no boundary at all); the range collapses to its start.
  if (groups < 1) {
    bounds.append(minValue);
    return;
  }
  bounds.setPhysicalLength(groups + 1);

  switch (method) {
    case 0: {
      const double step = (maxValue - minValue) / groups;
      for (int i = 0; i <= groups; ++i) bounds.append(i == groups ? maxValue : minValue + i * step);
      break;
    }
    case 1: {
      const int k = std::max(1, count / groups);
      bounds.append(minValue);
      for (int j = k; j < count; j += k) {
        const int index = (j + k >= count) ? count - 1 : j;
        bounds.append(sorted[index]);
      }
      break;
    }
    case 2: {
      double sum = 0.0;
      for (double v : sorted) sum += v;
      const double mean = sum / count;
      const double spread = std::max((minValue - mean) * (minValue - mean), (maxValue - mean) * (maxValue - mean));
      const int half = (groups + 1) / 2;
      std::vector<double> b;
      for (int i = 1; i <= half; ++i) {
        const double m = std::sqrt(spread / half * i);
        b.push_back(mean - m);
        b.push_back(mean + m);
      }
      std::sort(b.begin(), b.end());
      while (b.size() >= 2 && b[1] < minValue) b.erase(b.begin());
      while (b.size() >= 2 && b[b.size() - 2] > maxValue) b.pop_back();
      if (b.empty()) b.push_back(minValue);
      b.front() = minValue;
      b.back() = maxValue;
      for (double v : b) bounds.append(v);
      break;
    }
    default: break;
  }
}

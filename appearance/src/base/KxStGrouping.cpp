// Value grouping.
#include <appearance/KxStGrouping.h>

#include <algorithm>
#include <cmath>
#include <vector>

void kxstСreateGroups(const ZcArray<double>& values, ZcArray<double>& bounds, int method, int groups) {
  bounds.setLogicalLength(0);
  if (values.length() == 0) return;

  std::vector<double> sorted(values.asArrayPtr(), values.asArrayPtr() + values.length());
  // NaN sorts last, so the comparison stays a strict weak order (a sort over
  // an inconsistent order is undefined and may run past the values).
  std::sort(sorted.begin(), sorted.end(), [](double a, double b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
  });
  const int count = static_cast<int>(sorted.size());
  const double minValue = sorted.front();
  const double maxValue = sorted.back();
  if (groups >= 0) bounds.setPhysicalLength(groups + 1);

  switch (method) {
    case 0: {
      // min, min + step, ..., n + 1 boundaries (none for a negative n). The
      // first is the smallest value itself, so n = 0 gives it alone rather
      // than 0 times an infinite step. The last is the largest value itself:
      // min + n * step can fall a rounding error short of it and leave the
      // largest value outside every group.
      const double step = groups != 0 ? (maxValue - minValue) / groups : 0.0;
      for (int i = 0; i <= groups; ++i)
        bounds.append(i == 0 ? minValue : (i == groups ? maxValue : minValue + i * step));
      break;
    }
    case 1: {
      // No group at all gives the smallest value alone: the integer division
      // by zero would stop the program.
      if (groups == 0) {
        bounds.append(minValue);
        break;
      }
      const int k = std::max(1, count / groups);
      bounds.append(minValue);
      for (int j = k; j < count; j += k) {
        const int index = (j + k >= count) ? count - 1 : j;
        bounds.append(sorted[index]);
      }
      break;
    }
    case 2: {
      const int half = (groups + 1) / 2;
      // Fewer than one pair (n below 1) gives the smallest value alone:
      // pinning the first and the last of an empty list would write outside
      // it.
      if (half < 1) {
        bounds.append(minValue);
        break;
      }
      double sum = 0.0;
      for (double v : sorted) sum += v;
      const double mean = sum / count;
      const double spread = std::max((minValue - mean) * (minValue - mean), (maxValue - mean) * (maxValue - mean));
      std::vector<double> b;
      for (int i = 1; i <= half; ++i) {
        const double m = std::sqrt(spread / half * i);
        b.push_back(mean - m);
        b.push_back(mean + m);
      }
      std::sort(b.begin(), b.end());
      while (b.size() >= 2 && b[1] < minValue) b.erase(b.begin());
      while (b.size() >= 2 && b[b.size() - 2] > maxValue) b.pop_back();
      b.front() = minValue;
      b.back() = maxValue;
      for (double v : b) bounds.append(v);
      break;
    }
    default: break;
  }
}

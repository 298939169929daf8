// Station equations of one block unit: insertion with its ordering checks,
// gap filling, the length <-> station conversions and the boundary list.
#include <appearance/KxStStationEquation.h>
#include <appearance/KxStStationEquations.h>

#include <db/DwgFiler.h>
#include <ge/GeTol.h>
#include <mfc/Archive.h>
#include <mfc/CString.h>
#include <mfc/Exceptions.h>
#include <toolkit/KxUtConversion.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>

namespace {

// A whole double as a 64-bit integer, clamped (stored values are not
// trusted to lie in range).
long long wholeLL(double v) {
  if (!(v > -9.0e18)) return v != v ? 0 : -9'000'000'000'000'000'000LL;
  if (!(v < 9.0e18)) return 9'000'000'000'000'000'000LL;
  return static_cast<long long>(v);
}

// Whole-number quotient of a truncated value by the unit, as the integer
// arithmetic of the station texts does it (toward zero).
long long truncQuotient(double value, int unit) { return wholeLL(std::trunc(value)) / unit; }

int clampToInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Upper bound of the entries a boundary list may hold: a corrupt plan length
// or entry, or a tiny step, would otherwise fill memory until the host dies;
// such a list is refused instead.
constexpr long long kMaxBoundaryEntries = 10'000'000;
// Upper bound of the blocks tried when a station text is read back: a corrupt
// stretch or start would otherwise keep the host busy for hours.
constexpr int kMaxBlocksTried = 1'000'000;

}  // namespace

// --- Value ---

namespace {

// Sets an entry's note, cut to 255 characters.
void setNote(KxStStationEquation::Value& value, const wchar_t* text) {
  std::memset(value.note, 0, sizeof(value.note));
  if (!text) return;
  std::wcsncpy(value.note, text, 255);
  value.note[255] = 0;
}

}  // namespace

// --- Stationing of the owner ---

struct KxStStationEquation::Stationing {
  double start = 0.0;  // S
  double length = 0.0;  // L
  int d = 1;            // +1 increasing, -1 decreasing
  int use = 0;          // equations switched on
  int unit = -1;        // U
  long long n0 = 0;     // first block
  double b0 = 0.0;      // its boundary

  double toStation(double len) const { return start + d * len; }
  double toLength(double station) const { return d > 0 ? station - start : start - station; }
  double end() const { return start + d * length; }
};

KxStStationEquation::Stationing KxStStationEquation::stationing() const {
  Stationing st;
  if (m_parent) {
    st.start = m_parent->startStation();
    st.length = m_parent->length();
    st.d = m_parent->stationOrder() == KxSt::kStationDecreasing ? -1 : 1;
    st.use = m_parent->useEquations();
  }
  st.unit = getIntDelimiterDigit();
  {
    long long q = truncQuotient(st.start, st.unit);
    if (st.start - double(st.unit) * double(q) < 0) --q;
    st.n0 = q;
    st.b0 = double(st.unit) * double(q);
  }
  return st;
}

// --- Construction ---

KxStStationEquation::KxStStationEquation() { m_equations.setGrowLength(8); }

KxStStationEquation::KxStStationEquation(const KxStStationEquation& other)
    : m_digit(other.m_digit), m_equations(other.m_equations), m_parent(nullptr) {}

KxStStationEquation& KxStStationEquation::operator=(const KxStStationEquation& other) {
  if (this != &other) {
    m_digit = other.m_digit;
    m_equations = other.m_equations;
  }
  return *this;
}

KxStStationEquation::~KxStStationEquation() = default;

// --- Plain queries ---

double KxStStationEquation::startStation() const { return m_parent ? m_parent->startStation() : 0.0; }

double KxStStationEquation::endStation() const { return stationing().end(); }

KxSt::StationOrderType KxStStationEquation::stationOrder() const {
  return m_parent ? m_parent->stationOrder() : KxSt::kStationIncreasing;
}

int KxStStationEquation::getIntDelimiterDigit() const {
  static const int units[5] = {10, 100, 1000, 10000, 100000};
  const int digit = static_cast<int>(m_digit);
  return digit >= 0 && digit <= 4 ? units[digit] : -1;
}

int KxStStationEquation::getIntOrger() const { return stationOrder() == KxSt::kStationDecreasing ? -1 : 1; }

double KxStStationEquation::getIntStaByLength(double length) const { return stationing().toStation(length); }

double KxStStationEquation::getLengthByIntSta(double station) const { return stationing().toLength(station); }

void KxStStationEquation::convertIntStaToLength(Value& value) const {
  const Stationing st = stationing();
  value.lengthBack = st.toLength(value.lengthBack);
  value.lengthAhead = st.toLength(value.lengthAhead);
}

void KxStStationEquation::convertLengthToIntSta(Value& value) const {
  const Stationing st = stationing();
  value.lengthBack = st.toStation(value.lengthBack);
  value.lengthAhead = st.toStation(value.lengthAhead);
}

void KxStStationEquation::fixStationTolerance(int& number, double& remainder, const ZcGeTol& tol) const {
  const int unit = getIntDelimiterDigit();
  const double gap = unit - std::fabs(remainder);
  if (!(gap > 0 && gap < tol.equalPoint())) return;
  const bool negativeRemainder = remainder < 0;
  remainder = 0.0;
  if (number > 0)
    ++number;
  else if (number < 0)
    --number;
  else
    number = negativeRemainder ? -1 : 1;
}

// --- Editing ---

int KxStStationEquation::append(const Value& value) {
  const Stationing st = stationing();
  const int d = st.d;
  Value v = value;
  convertLengthToIntSta(v);
  const double xb = v.lengthBack, xa = v.lengthAhead;
  // An entry at no position (NaN or infinite) passes every comparison below
  // and would be stored, corrupting the order every conversion relies on.
  if (!std::isfinite(xb) || !std::isfinite(xa)) return 0;
  if ((xa - xb) * d < 0) return 0;
  if ((static_cast<long long>(v.numberAhead) - v.numberBack) * d < 0) return 0;
  if (d > 0) {
    if (xb < st.b0 || xa > st.start + st.length || v.numberBack < st.n0) return 0;
  } else {
    if (xb < st.start - st.length || xa > st.b0 || v.numberBack > st.n0) return 0;
  }
  if (v.numberBack == st.n0 && xb != st.b0) return 0;

  // The neighbours as internal stations; only their positions and numbers
  // are needed, not their notes.
  const int n = count();
  auto asStations = [&st](const Value& e) {
    Value q{st.toStation(e.lengthBack), e.numberBack, st.toStation(e.lengthAhead), e.numberAhead, e.isImplicit};
    return q;
  };
  const double mid = d * (xb + xa) / 2;
  int i = n;
  for (int k = 0; k < n; ++k) {
    const Value& e = m_equations[k];
    if (d * (st.toStation(e.lengthBack) + st.toStation(e.lengthAhead)) / 2 >= mid) {
      i = k;
      break;
    }
  }
  Value before, after;
  if (i > 0) before = asStations(m_equations[i - 1]);
  if (i < n) after = asStations(m_equations[i]);
  const Value* p = i > 0 ? &before : nullptr;
  const Value* f = i < n ? &after : nullptr;

  // Positions: an overlap is accepted only where the two touch with the
  // same number on both sides.
  if ((p && d * xb <= d * p->lengthAhead) || (f && d * xa >= d * f->lengthBack)) {
    if (p && xb == p->lengthAhead) {
      if (v.numberBack != p->numberAhead) return 0;
    } else if (!(f && xa == f->lengthBack && v.numberAhead == f->numberBack)) {
      return 0;
    }
  }
  // Numbers: the same rule for the block numbers.
  if ((p && d * p->numberAhead >= d * v.numberBack) || (f && d * v.numberAhead >= d * f->numberBack)) {
    if (p && v.numberBack == p->numberAhead) {
      if (xb != p->lengthAhead) return 0;
    } else if (!(f && v.numberAhead == f->numberBack && xa == f->lengthBack)) {
      return 0;
    }
  }

  convertIntStaToLength(v);
  v.note[255] = 0;
  m_equations.insertAt(i, v);
  return 1;
}

int KxStStationEquation::setAt(int index, const Value& value) {
  const ZcArray<Value> saved(m_equations);
  removeAt(index);
  removeImplicitlyEquations();
  if (append(value) && appendImplicitlyEquations()) return 1;
  m_equations = saved;
  return 0;
}

void KxStStationEquation::removeAt(int index) {
  if (index < 0 || index >= count()) return;
  m_equations.removeAt(index);
}

void KxStStationEquation::removeAll() {
  m_equations.removeAll();
}

void KxStStationEquation::removeImplicitlyEquations() {
  for (int k = count() - 1; k >= 0; --k)
    if (m_equations[k].isImplicit) m_equations.removeAt(k);
}

void KxStStationEquation::removeIncorrectValues() {
  const double length = stationing().length;
  for (int k = count() - 1; k >= 0; --k)
    if (m_equations[k].lengthAhead > length || m_equations[k].lengthBack < 0) m_equations.removeAt(k);
}

int KxStStationEquation::appendImplicitlyEquations() {
  const int n = count();
  if (n == 0) return 1;
  const Stationing st = stationing();
  const int d = st.d;
  const double unit = st.unit;

  ZcArray<Value> work;
  for (int k = 0; k < n; ++k) {
    Value v = m_equations[k];
    convertLengthToIntSta(v);
    work.append(v);
  }
  if (work[0].lengthBack != st.b0) {
    Value lead;
    lead.lengthBack = st.b0;
    lead.lengthAhead = st.b0;
    lead.numberBack = lead.numberAhead = clampToInt(st.n0);
    work.insertAt(0, lead);
  }

  for (int k = 0; k + 1 < work.length(); ++k) {
    const Value& p = work[k];
    const Value& q = work[k + 1];
    const double nominal = d * (double(q.numberBack) - double(p.numberAhead)) * unit;
    const double g = q.lengthBack - p.lengthAhead;
    Value implicit;
    implicit.isImplicit = 1;
    if (nominal > d * g) {
      // Too many blocks for the distance: the whole blocks that fit run on,
      // the last one is shortened up to the next entry.
      const double tg = std::trunc(g);
      long long m = std::llabs(truncQuotient(g, st.unit));
      if (tg == double(m) * d * unit) --m;
      const long long whole = d * m;
      implicit.lengthBack = p.lengthAhead + double(whole) * unit;
      implicit.numberBack = clampToInt(p.numberAhead + whole);
    } else if (nominal < d * g) {
      // Fewer blocks than the distance: the last block before the next entry
      // is stretched; it begins d x (numberBack(Q) - d - numberAhead(P)) x U
      // after the previous entry. With decreasing stations that offset points
      // back over the previous entry, and the entry stored there would overlap
      // it (corrupting the stationing): the whole blocks before the stretched
      // one are counted instead and laid in the stationing direction.
      const long long blocks = d * (static_cast<long long>(q.numberBack) - d - p.numberAhead);
      implicit.lengthBack = p.lengthAhead + double(d * blocks) * unit;
      implicit.numberBack = clampToInt(static_cast<long long>(q.numberBack) - d);
    } else {
      continue;
    }
    implicit.lengthAhead = q.lengthBack;
    implicit.numberAhead = q.numberBack;
    convertIntStaToLength(implicit);
    if (!append(implicit)) return 0;
  }
  return 1;
}

// --- Conversions ---

// The gap-filled entries as internal stations, running toward increasing
// stations, with the base block below the first of them.
struct KxStStationEquation::Walk {
  struct Entry {
    double low, high;
    int lowNumber, highNumber;
  };
  Stationing st;
  ZcArray<Entry> entries;
  long long baseNumber = 0;
  double baseStation = 0.0;
  // Whether the upper ends, and the upper numbers, never decrease along the
  // list: then the entry a conversion stops at is found by a binary search.
  // Entries read from a file are not checked by insertion and may not be.
  bool highsOrdered = true;
  bool numbersOrdered = true;
  // The longest stretch between the two sides of an entry.
  double longest = 0.0;
};

int KxStStationEquation::makeWalk(Walk& walk) const {
  walk.st = stationing();
  const Stationing& st = walk.st;
  KxStStationEquation copy(*this);
  copy.m_parent = m_parent;
  copy.removeImplicitlyEquations();
  if (!copy.appendImplicitlyEquations()) return 0;

  const int n = copy.count();
  if (st.d > 0) {
    walk.baseNumber = st.n0;
    walk.baseStation = st.b0;
  } else if (n > 0) {
    const Value& last = copy.m_equations[n - 1];
    const double xa = st.toStation(last.lengthAhead);
    const double e = st.start - st.length;
    walk.baseNumber = last.numberAhead - wholeLL(std::ceil((xa - e) / st.unit));
    walk.baseStation = xa - double(st.unit) * double(last.numberAhead - walk.baseNumber);
  } else {
    // Only implicit entries were stored: one regular run from the block
    // that holds the plan's end.
    const double e = st.start - st.length;
    walk.baseNumber = wholeLL(std::floor(e / st.unit));
    walk.baseStation = double(st.unit) * double(walk.baseNumber);
  }

  walk.entries.removeAll();
  for (int k = 0; k < n; ++k) {
    const Value& v = copy.m_equations[k];
    const double xb = st.toStation(v.lengthBack), xa = st.toStation(v.lengthAhead);
    if (st.d > 0)
      walk.entries.append({xb, xa, v.numberBack, v.numberAhead});
    else
      walk.entries.append({xa, xb, v.numberAhead, v.numberBack});
  }
  if (st.d < 0) walk.entries.reverse();
  walk.highsOrdered = walk.numbersOrdered = true;
  walk.longest = 0.0;
  for (const Walk::Entry& e : walk.entries) walk.longest = std::max(walk.longest, e.high - e.low);
  for (int k = 1; k < walk.entries.length(); ++k) {
    if (!(walk.entries[k - 1].high <= walk.entries[k].high)) walk.highsOrdered = false;
    if (walk.entries[k - 1].highNumber > walk.entries[k].highNumber) walk.numbersOrdered = false;
  }
  return 1;
}

int KxStStationEquation::externalStation(double length, int& number, double& remainder, const ZcGeTol& tol) const {
  const Stationing st = stationing();
  const double unit = st.unit;
  const double x = st.toStation(length);
  // A station whose block number does not fit the 32-bit result (or no
  // station at all) would be answered with a wrong number as a success.
  if (!(std::fabs(x / unit) < 2147483647.0)) return 0;
  if (count() == 0 || !st.use || st.d * st.start > st.d * x) {
    number = clampToInt(wholeLL(std::trunc(x / unit)));
    remainder = x - unit * number;
    if (number < 0) remainder = std::fabs(remainder);
    fixStationTolerance(number, remainder, tol);
    return 1;
  }

  Walk walk;
  if (!makeWalk(walk)) return 0;
  const double eps = tol.equalPoint();

  // The regular run from a boundary (b, n) up to x.
  auto regular = [&](double b, long long n, double l, double low, bool rounded) {
    if (rounded) l = kxutTrimDouble(l, 10);
    const double tl = std::trunc(l);
    long long num = n + wholeLL(tl) / st.unit;
    double rem;
    const double whole = std::trunc(l / unit);
    if (num < 0 && l - unit * whole > eps) {
      ++num;
      if (rounded) {
        rem = b + unit * (whole + 1) - x;
      } else {
        const double l2 = std::fabs(low - x);
        const double t2 = std::trunc(l2);
        rem = std::fmod(t2, unit) + (l2 - t2);
      }
    } else {
      rem = std::fmod(tl, unit) + (l - tl);
    }
    number = clampToInt(num);
    remainder = rem;
    fixStationTolerance(number, remainder, tol);
  };

  const int n = walk.entries.length();
  // The entries that end below x are passed over.
  int first = 0;
  if (walk.highsOrdered)
    first = static_cast<int>(std::partition_point(walk.entries.begin(), walk.entries.end(),
                                                  [x](const Walk::Entry& e) { return e.high < x; }) -
                             walk.entries.begin());
  for (int k = first; k < n; ++k) {
    const Walk::Entry& e = walk.entries[k];
    if (e.high < x) continue;
    if (e.high - x >= 0 && e.high - x < eps) {
      number = e.highNumber;
      remainder = 0.0;
    } else if (x >= e.low) {
      number = e.lowNumber;
      remainder = std::fabs(x - e.low);
      if (number < 0 && remainder != 0) {
        number = e.highNumber;
        remainder = std::fabs(e.high - x);
        if (e.highNumber > 0) {
          number = 0;
          remainder = -remainder;
        } else if (e.highNumber == 0) {
          remainder = -remainder;
        }
      }
    } else {
      const double b = k > 0 ? walk.entries[k - 1].high : walk.baseStation;
      const long long nb = k > 0 ? walk.entries[k - 1].highNumber : walk.baseNumber;
      regular(b, nb, std::fabs(x - b), e.low, false);
    }
    return 1;
  }
  const double b = n > 0 ? walk.entries[n - 1].high : walk.baseStation;
  const long long nb = n > 0 ? walk.entries[n - 1].highNumber : walk.baseNumber;
  regular(b, nb, std::fabs(x - b), b, true);
  return 1;
}

int KxStStationEquation::internalStation(int number, double remainder, double& length) const {
  const Stationing st = stationing();
  const double unit = st.unit;
  const double s = number < 0 ? -1.0 : 1.0;
  if (remainder < 0 && number != 0) return 0;
  if (count() == 0 || !st.use) {
    const double x = unit * number + s * remainder;
    length = st.toLength(x);
    return length >= 0 && length <= st.length ? 1 : 0;
  }

  Walk walk;
  if (!makeWalk(walk)) return 0;
  const int n = walk.entries.length();
  long long num = number;
  // The entries whose upper number lies below the block (at or below it for
  // a positive block) are passed over.
  int first = 0;
  if (walk.numbersOrdered)
    first = static_cast<int>(std::partition_point(walk.entries.begin(), walk.entries.end(),
                                                  [num](const Walk::Entry& e) {
                                                    return num >= 0 ? e.highNumber <= num : e.highNumber < num;
                                                  }) -
                             walk.entries.begin());
  for (int k = first; k < n; ++k) {
    const Walk::Entry& e = walk.entries[k];
    const double bp = k > 0 ? walk.entries[k - 1].high : walk.baseStation;
    const long long np = k > 0 ? walk.entries[k - 1].highNumber : walk.baseNumber;
    double x;
    if (num >= 0) {
      if (e.highNumber <= num) continue;
      if (e.lowNumber >= num) {
        if (num == e.lowNumber) {
          if (remainder >= e.high - e.low) return 0;
          x = e.low + remainder;
        } else {
          x = bp + unit * double(num - np) + remainder;
          if (x >= e.low) return 0;
        }
      } else {
        // A number the equation skips; block 0 reads as the block ahead.
        if (num != 0) return 0;
        num = e.highNumber;
        continue;
      }
    } else {
      if (e.highNumber < num) continue;
      if (e.lowNumber >= num) {
        x = e.low + unit * double(num - e.lowNumber) - remainder;
        if (x <= bp) return 0;
      } else {
        x = e.high - remainder;
        if (x < e.low) return 0;
      }
    }
    length = st.toLength(x);
    return 1;
  }
  const double bp = n > 0 ? walk.entries[n - 1].high : walk.baseStation;
  const long long np = n > 0 ? walk.entries[n - 1].highNumber : walk.baseNumber;
  const double x = bp + unit * double(num - np) + s * remainder;
  if (st.d * x > st.d * st.end()) return 0;
  length = st.toLength(x);
  return 1;
}

int KxStStationEquation::internalStation(double station, ZcArray<double>& lengths) const {
  const Stationing st = stationing();
  if (count() == 0 || !st.use) {
    lengths.append(std::fabs(station - st.start));
    return (station - st.start) * st.d >= 0 ? 1 : 0;
  }
  lengths.removeAll();
  const double unit = st.unit;
  long long i = truncQuotient(station, st.unit);
  double r = station - unit * double(i);

  Walk walk;
  if (!makeWalk(walk)) return 0;
  const double longest = walk.longest;

  for (int tries = 0; i >= walk.baseNumber && tries < kMaxBlocksTried; --i, r += unit, ++tries) {
    // Past the longest stretch no lower block can read this station (the
    // remainder only grows from here).
    if (unit > 0 && r >= unit && r >= longest) break;
    // A block number beyond 32 bits cannot be read back: converting it
    // would wrap into another block and report a wrong length.
    if (i > INT_MAX) continue;
    bool valid = r < unit;
    if (!valid)
      for (const Walk::Entry& e : walk.entries)
        if (e.lowNumber == i && e.high - e.low > r) valid = true;
    if (!(double(i) * r >= 0) || !valid) continue;
    double len = 0.0;
    if (internalStation(static_cast<int>(i), i == 0 ? r : std::fabs(r), len)) lengths.append(len);
  }
  return 1;
}

int KxStStationEquation::getStationLength(ZcArray<double>& out, int withInnerBoundaries, int withSteps, double step) {
  const Stationing st = stationing();
  const double unit = st.unit;
  const double length = st.length;
  auto fail = [&]() {
    removeImplicitlyEquations();
    return 0;
  };
  if (!appendImplicitlyEquations()) return fail();
  // A unit that is no length (a digit read from a file outside 0 to 4) or a
  // step that is not positive would lay boundaries for ever: refused.
  if (st.unit <= 0 || (withSteps && !(step > 0))) return fail();
  if (length / unit > kMaxBoundaryEntries || (withSteps && length / step > kMaxBoundaryEntries)) return fail();
  out.removeAll();

  // Block boundaries first, the intermediate points are laid between them.
  // Entries read from a file are not checked against the plan: a list that
  // would grow past the cap is refused.
  ZcArray<double> bounds;
  auto add = [&](double v) {
    if (bounds.length() >= kMaxBoundaryEntries) return false;
    bounds.append(v);
    return true;
  };
  double next = 0.0;
  const double whole = unit * double(std::llabs(truncQuotient(st.start, st.unit)));
  if (std::fabs(st.start) - whole > 0) {
    bounds.append(0.0);
    const double frac = std::fmod(std::fabs(st.start), unit);
    const bool up = (st.start >= 0) == (st.d > 0);
    next = up ? unit - frac : frac;
  }

  const int n = count();
  if (n > 0 && st.use) {
    for (int k = 0; k < n; ++k) {
      const Value& v = m_equations[k];
      for (; next < v.lengthBack; next += unit)
        if (!add(next)) return fail();
      if ((bounds.isEmpty() || bounds.last() != v.lengthBack) && !add(v.lengthBack)) return fail();
      // Whole units inside the stretch.
      if (withInnerBoundaries)
        for (double b = v.lengthBack + unit; b < v.lengthAhead; b += unit)
          if (!add(b)) return fail();
      if (!add(v.lengthAhead)) return fail();
      next = v.lengthAhead + unit;
    }
  }
  for (; next < length; next += unit)
    if (!add(next)) return fail();

  for (int k = 0; k < bounds.length(); ++k) {
    const double b = bounds[k];
    out.append(b);
    if (!withSteps) continue;
    const double limit = k + 1 < bounds.length() ? bounds[k + 1] : length;
    for (long long j = 1;; ++j) {
      const double p = b + double(j) * step;
      if (!(p < limit)) break;
      if (out.length() >= 2 * kMaxBoundaryEntries) {
        out.removeAll();
        return fail();
      }
      out.append(-p);
    }
  }
  out.append(length);
  removeImplicitlyEquations();
  return 1;
}

double KxStStationEquation::lengthDifference(int index) const {
  if (index < 0 || index >= count()) return 0.0;
  const Value& v = m_equations[index];
  return (v.lengthAhead - v.lengthBack) -
         getIntDelimiterDigit() * std::fabs(double(v.numberAhead) - double(v.numberBack));
}

double KxStStationEquation::lengthDifference() const {
  KxStStationEquation copy(*this);
  copy.m_parent = m_parent;
  copy.removeImplicitlyEquations();
  if (!copy.appendImplicitlyEquations()) return 0.0;
  double sum = 0.0;
  for (int k = 0; k < copy.count(); ++k) sum += copy.lengthDifference(k);
  return sum;
}

// --- Filing ---

Zcad::ErrorStatus KxStStationEquation::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeUInt8(static_cast<std::uint8_t>(m_digit));
  filer->writeInt32(count());
  for (int k = 0; k < count(); ++k) {
    const Value& v = m_equations[k];
    filer->writeDouble(v.lengthBack);
    filer->writeInt32(v.numberBack);
    filer->writeDouble(v.lengthAhead);
    filer->writeInt32(v.numberAhead);
    filer->writeBoolean(v.isImplicit);
    filer->writeString(v.note);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxStStationEquation::dwgInFields(ZcDbDwgFiler* filer) {
  removeAll();
  std::uint8_t digit = 0;
  std::int32_t n = 0;
  filer->readUInt8(&digit);
  m_digit = static_cast<KxSt::StationDelimiterDigitType>(digit);
  filer->readInt32(&n);
  for (std::int32_t k = 0; k < n; ++k) {
    Value v;
    CString note;
    filer->readDouble(&v.lengthBack);
    filer->readInt32(&v.numberBack);
    filer->readDouble(&v.lengthAhead);
    filer->readInt32(&v.numberAhead);
    filer->readBoolean(&v.isImplicit);
    filer->readString(note);
    // Once the filer fails nothing more can be read: a corrupt count would
    // otherwise append empty entries until memory runs out. The entries read
    // before stay.
    if (filer->filerStatus() != Zcad::eOk) break;
    setNote(v, note.GetString());
    m_equations.append(v);
  }
  return filer->filerStatus();
}

int KxStStationEquation::serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    archive << static_cast<int>(m_digit);
    archive << count();
    for (int k = 0; k < count(); ++k) {
      const Value& v = m_equations[k];
      archive << v.lengthBack << static_cast<int>(v.numberBack) << v.lengthAhead << static_cast<int>(v.numberAhead)
              << static_cast<int>(v.isImplicit ? 1 : 0);
      archive.WriteArchiveString(CString(v.note));
    }
    return 1;
  }
  removeAll();
  int digit = 0, n = 0;
  archive >> digit;
  m_digit = static_cast<KxSt::StationDelimiterDigitType>(digit);
  archive >> n;
  for (int k = 0; k < n; ++k) {
    Value v;
    int nb = 0, na = 0, implicit = 0;
    archive >> v.lengthBack >> nb >> v.lengthAhead >> na >> implicit;
    const CString note = archive.ReadArchiveString();
    v.numberBack = nb;
    v.numberAhead = na;
    v.isImplicit = implicit;
    setNote(v, note.GetString());
    m_equations.append(v);
  }
  return 1;
}

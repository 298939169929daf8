// Number sets and range lists.
#include <toolkit/KxUtNumberFactory.h>

#include <foundation/KxBsProgress.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

// Keeps a list of integers in ascending order, writes it as ranges such as 1-3,5 and picks out the
// numbers that fall within a range text. Lookups are binary searches that do not sort first, so
// the order must hold before they run. Changes that can break the order reset m_bSorted and then
// call sort(), which does nothing while the flag is set. Resizing through init(int) leaves the
// sorting to a later call. Range texts are parsed in full before any number is selected.
const int KxUtNumberFactory::FIRST_NUMBER = 1;
// removeDuplicates uses the value just above this one as its marker, so numbers in the list must
// not exceed this limit.
const int KxUtNumberFactory::LAST_NUMBER = 2000000;

namespace {

constexpr int kGrowth = 8;

// Reads an integer the way the runtime's text-to-int does: leading blanks,
// a sign, decimal digits up to the first other character; saturates.
int TextToInt(const wchar_t* s) {
  if (s == nullptr) return 0;
  while (*s == L' ' || *s == L'\t' || *s == L'\n' || *s == L'\r' || *s == L'\v' || *s == L'\f') ++s;
  bool negative = false;
  if (*s == L'+' || *s == L'-') {
    negative = *s == L'-';
    ++s;
  }
  long long v = 0;
  while (*s >= L'0' && *s <= L'9') {
    // Digits stop counting once the value has passed INT_MAX + 1, which keeps it well within long
    // long. That bound still lets -2147483648 be read exactly before the clamp.
    if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (*s - L'0');
    ++s;
  }
  if (negative) v = -v;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The range list of a text; false when malformed.
bool ParseRanges(const CString& text, std::vector<KxUtDomen>& out) {
  out.clear();
  std::wstring s;
  for (int i = 0; i < text.GetLength(); ++i) {
    const wchar_t c = text[i];
    // Blanks are dropped before splitting, so "1 2" reads as the single number 12.
    if (c == L' ') continue;
    if (!((c >= L'0' && c <= L'9') || c == L',' || c == L'-')) return false;
    s.push_back(c);
  }
  // Pieces between commas; empty pieces are the ignored commas.
  std::vector<std::wstring> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = s.find(L',', start);
    const std::wstring piece = s.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
    if (!piece.empty()) pieces.push_back(piece);
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  // Text with nothing but commas and blanks, or no text at all, is malformed. "1,,3-5," is
  // accepted as 1 and 3-5.
  if (pieces.empty()) return false;
  for (const std::wstring& piece : pieces) {
    const std::size_t dash = piece.find(L'-');
    if (dash == std::wstring::npos) {
      const int n = TextToInt(piece.c_str());
      out.emplace_back(n, n);
      continue;
    }
    // Refuses a second dash, as in "1-2-3", and the next test refuses an open end, as in "-5" or
    // "5-". A reversed range such as "5-3" is kept as written.
    if (piece.find(L'-', dash + 1) != std::wstring::npos) return false;
    if (dash == 0 || dash + 1 == piece.size()) return false;
    out.emplace_back(TextToInt(piece.substr(0, dash).c_str()), TextToInt(piece.substr(dash + 1).c_str()));
  }
  return true;
}

// An empty array has no first element to take the address of; the null result gives sort() an
// empty range.
int* Begin(ZcArray<int>& a) { return a.isEmpty() ? nullptr : &a[0]; }

}  // namespace

KxUtNumberFactory::KxUtNumberFactory() : m_numbers(0, kGrowth) {}
KxUtNumberFactory::KxUtNumberFactory(ZcArray<int>& numbers) : m_numbers(0, kGrowth) { init(numbers); }
KxUtNumberFactory::KxUtNumberFactory(ZcArray<CString>& texts) : m_numbers(0, kGrowth) { init(texts); }
KxUtNumberFactory::KxUtNumberFactory(int count) : m_numbers(0, kGrowth) { init(count); }
KxUtNumberFactory::KxUtNumberFactory(const KxUtNumberFactory& other)
    : m_numbers(other.m_numbers), m_bSorted(other.m_bSorted) {}
KxUtNumberFactory& KxUtNumberFactory::operator=(const KxUtNumberFactory& other) {
  if (this != &other) {
    m_numbers = other.m_numbers;
    m_bSorted = other.m_bSorted;
  }
  return *this;
}
KxUtNumberFactory::~KxUtNumberFactory() = default;

int KxUtNumberFactory::init(ZcArray<int>& numbers) {
  m_numbers = numbers;
  m_bSorted = false;
  sort();
  return 1;
}

int KxUtNumberFactory::init(ZcArray<CString>& texts) {
  m_numbers.setLogicalLength(0);
  // Texts are read leniently: one that does not begin with a number adds 0. Duplicates stay in the
  // list.
  for (int i = 0; i < texts.length(); ++i) m_numbers.append(TextToInt(texts[i].GetString()));
  m_bSorted = false;
  sort();
  return 1;
}

int KxUtNumberFactory::init(int count) {
  const int old = m_numbers.length();
  const int n = count < 0 ? 0 : count;
  m_numbers.setLogicalLength(n);
  // Numbers already held stay as they are, and only slots past the old length are set to 0. A
  // negative count empties the list.
  for (int i = old; i < n; ++i) m_numbers[i] = 0;
  m_bSorted = false;
  return 1;
}

void KxUtNumberFactory::sort() {
  if (m_bSorted) return;
  std::sort(Begin(m_numbers), Begin(m_numbers) + m_numbers.length());
  m_bSorted = m_numbers.length() > 0;
}

int KxUtNumberFactory::find(int number) const {
  int lo = 0;
  int hi = m_numbers.length() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (m_numbers[mid] == number) return mid;
    if (m_numbers[mid] < number) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1;
}

void KxUtNumberFactory::append(int number) {
  // A number already present is not added again; find needs the list in order at this point.
  if (find(number) >= 0) return;
  m_numbers.append(number);
  m_bSorted = false;
  sort();
}

void KxUtNumberFactory::append(ZcArray<int>& numbers) {
  const int before = m_numbers.length();
  ZcArray<int> added;
  for (int i = 0; i < numbers.length(); ++i) {
    // Checked against the entries as they were before the call.
    int lo = 0, hi = before - 1;
    bool found = false;
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      if (m_numbers[mid] == numbers[i]) {
        found = true;
        break;
      }
      if (m_numbers[mid] < numbers[i]) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    // New numbers wait in a separate array so that the searched part stays unchanged and sorted.
    // They are not checked against each other: adding 2, 2 and 3 to 1 and 3 gives 1, 2, 2, 3.
    if (!found) added.append(numbers[i]);
  }
  for (int i = 0; i < added.length(); ++i) m_numbers.append(added[i]);
  m_bSorted = false;
  sort();
}

void KxUtNumberFactory::remove(int number) {
  const int at = find(number);
  // Takes out one occurrence only. Closing the gap keeps the order, so the flag can stay.
  if (at >= 0) m_numbers.removeAt(at);
}

void KxUtNumberFactory::clear() {
  m_numbers.setLogicalLength(0);
  m_bSorted = false;
}

int KxUtNumberFactory::removeDuplicates() {
  if (m_numbers.isEmpty()) return 0;
  sort();
  // Each repeat is overwritten with a marker larger than any allowed number, sorting moves the
  // markers to the end, and the list is cut at the first one. From 1, 1, 3 come 1, mark, 3, then
  // 1, 3, mark, and finally 1, 3.
  const int mark = LAST_NUMBER + 1;
  int kept = m_numbers[0];
  for (int i = 1; i < m_numbers.length(); ++i) {
    if (m_numbers[i] == kept) {
      m_numbers[i] = mark;
    } else {
      kept = m_numbers[i];
    }
  }
  // Without this reset sort() would return at once and leave the markers between the numbers.
  m_bSorted = false;
  sort();
  int cut = -1;
  for (int i = 0; i < m_numbers.length(); ++i) {
    if (m_numbers[i] == mark) {
      cut = i;
      break;
    }
  }
  if (cut < 0) return 0;
  m_numbers.setLogicalLength(cut);
  // Answers 1 only when something was removed.
  return 1;
}

CString KxUtNumberFactory::stringOfUsedNumbers() {
  if (m_numbers.isEmpty()) return CString();
  // Writing the text changes the object itself, as its duplicates are removed for good.
  removeDuplicates();
  sort();
  std::wstring out = std::to_wstring(m_numbers[0]);
  int runStart = m_numbers[0];
  int runLast = m_numbers[0];
  auto closeRun = [&]() {
    // A run of one number gets no dash. For 1, 2, 3, 5, 7, 8 the text is "1-3,5,7-8".
    if (runLast != runStart) out += L"-" + std::to_wstring(runLast);
  };
  for (int i = 1; i < m_numbers.length(); ++i) {
    // The difference is taken in long long because two distant ints can differ by more than an int
    // holds.
    const long long gap = static_cast<long long>(m_numbers[i]) - runLast;
    if (gap == 1) {
      runLast = m_numbers[i];
      continue;
    }
    closeRun();
    out += L"," + std::to_wstring(m_numbers[i]);
    runStart = runLast = m_numbers[i];
  }
  closeRun();
  return CString(out.c_str());
}

int KxUtNumberFactory::isHasError(const CString& text) {
  std::vector<KxUtDomen> ranges;
  return ParseRanges(text, ranges) ? 0 : 1;
}

int KxUtNumberFactory::getFactoryFromString(const CString& text, KxUtNumberFactory& result, KxBsProgress* progress,
                                            int withProgress) {
  // The result is emptied first, so it must not be the object being searched. A return of 0 means
  // malformed text or a cancelled run; 1 can still come with an empty result when nothing matches.
  result.clear();
  std::vector<KxUtDomen> ranges;
  if (!ParseRanges(text, ranges)) return 0;
  if (m_numbers.isEmpty()) return 1;
  sort();
  ZcArray<int> collected(0, kGrowth);
  const int n = m_numbers.length();
  if (withProgress == 0) {
    for (const KxUtDomen& r : ranges) {
      if (r.m_nFrom > r.m_nTo) {
        for (int i = n - 1; i >= 0; --i)
          if (r.contains(m_numbers[i])) collected.append(m_numbers[i]);
      } else {
        for (int i = 0; i < n; ++i)
          if (r.contains(m_numbers[i])) collected.append(m_numbers[i]);
      }
    }
  } else {
    if (progress != nullptr) progress->StartOperation(0, n);
    // Here the numbers form the outer loop, unlike above, so that progress and cancelling can be
    // handled after each number.
    for (int i = 0; i < n; ++i) {
      for (const KxUtDomen& r : ranges)
        if (r.contains(m_numbers[i])) collected.append(m_numbers[i]);
      if (progress != nullptr) {
        if (progress->IsCanceled()) {
          result.clear();
          return 0;
        }
        progress->SetOperationProgress(i);
      }
    }
    if (progress != nullptr) progress->CompleteOperation();
  }
  result.m_numbers = collected;
  // Numbers arrive in range order, and one lying in two ranges is collected twice. The flag is
  // reset so that sort() really runs; the repeats remain.
  result.m_bSorted = false;
  result.sort();
  return 1;
}

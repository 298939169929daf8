// KxUtNumberFactory: a sorted set of item numbers (stations, sections,
// points) with two text forms: the compact range list of the numbers it
// holds ("1-3,5,7-8"), and the selection of its numbers that a user-typed
// range list names.
//
// A range list is a comma-separated list of single numbers and ranges "a-b"
// (either order). Blanks are ignored everywhere; leading, trailing and
// repeated commas are ignored; any character other than digits, "," and "-"
// makes the text malformed, as do a piece with two dashes or a dash at a
// piece's end, and a text with nothing left. Negative numbers cannot be
// written.
#pragma once

#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxBsProgress;

// One element of a range list: a number (from = to) or a range.
class KxUtDomen {
public:
  KxUtDomen() = default;
  KxUtDomen(int from, int to) : m_nFrom(from), m_nTo(to) {}
  virtual ~KxUtDomen() = default;
  // Whether n lies between from and to inclusive, in either order.
  bool contains(int n) const { return m_nFrom <= m_nTo ? (n >= m_nFrom && n <= m_nTo) : (n >= m_nTo && n <= m_nFrom); }

  int m_nFrom = 0;
  int m_nTo = 0;
};

class KxUtNumberFactory {
public:
  static const int FIRST_NUMBER;
  static const int LAST_NUMBER;

  KxUtNumberFactory();
  explicit KxUtNumberFactory(ZcArray<int>& numbers);
  explicit KxUtNumberFactory(ZcArray<CString>& texts);
  // count entries (negative: none), values left to the implementation
  // (zero here); the order is unknown afterwards.
  explicit KxUtNumberFactory(int count);
  KxUtNumberFactory(const KxUtNumberFactory& other);
  KxUtNumberFactory& operator=(const KxUtNumberFactory& other);
  virtual ~KxUtNumberFactory();

  int init(ZcArray<int>& numbers);
  // Texts read as integers: leading blanks and a sign, then digits up to the
  // first other character (0 when there are none).
  int init(ZcArray<CString>& texts);
  int init(int count);

  int count() const { return m_numbers.length(); }
  // No bounds check: index within 0..count()-1.
  int operator[](int index) const { return m_numbers[index]; }

  void append(int number);
  void append(ZcArray<int>& numbers);
  void remove(int number);
  void clear();
  void sort();
  // Index of the number (binary search of the sorted entries), or -1.
  int find(int number) const;
  // 1 when duplicates were removed. Entries above LAST_NUMBER are cut off
  // too whenever a duplicate existed.
  int removeDuplicates();
  // The range list of the entries ("" when none); removes duplicates.
  CString stringOfUsedNumbers();
  // Selects into result the entries that the range list names (an entry once
  // per range naming it), sorted. 0 on a malformed text or a cancel (result
  // empty), 1 otherwise. With withProgress non-zero the entries are walked
  // in order and the progress object (when given) is moved and asked for
  // a cancel after each entry.
  int getFactoryFromString(const CString& text, KxUtNumberFactory& result, KxBsProgress* progress = nullptr,
                           int withProgress = 0);
  // 1 when the text is not a valid range list.
  static int isHasError(const CString& text);

private:
  ZcArray<int> m_numbers;
  bool m_bSorted = false;
};

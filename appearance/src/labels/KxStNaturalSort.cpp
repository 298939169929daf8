// Natural comparison, sorting and numbered names.
#include <appearance/KxStNaturalSort.h>

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>

#include <db/Object.h>
#include <foundation/KxBsUniqueName.h>
#include <toolkit/KxUtConversion.h>

#include "KxStInternal.h"

#include <vector>

namespace {

const wchar_t* const kRoman[] = {L"I", L"II", L"III", L"IV", L"V", L"VI", L"VII", L"VIII", L"IX", L"X"};

int RomanIndex(const CString& text) {
  for (int i = 0; i < 10; ++i)
    if (text == kRoman[i]) return i;
  return -1;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool HasDigit(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (IsDigit(text[i])) return true;
  return false;
}

// 1 when a sorts first, -1 when b does, 0 on a tie.
int Before(int a, int b) { return a < b ? 1 : (a > b ? -1 : 0); }
int OrdinalBefore(const CString& a, const CString& b) {
  const int c = a.Compare(b);
  return c < 0 ? 1 : (c > 0 ? -1 : 0);
}

int ParseRun(const CString& run) {
  int value = 0;
  kxutStrToInt(run, value);
  return value;
}

// The leading number of a text that begins with a digit, and what follows.
void LeadingNumber(const CString& text, int& number, CString& rest) {
  if (kxutStrToInt(text, number)) {
    rest = L" ";
    return;
  }
  int end = 0;
  while (end < text.GetLength() && IsDigit(text[end])) ++end;
  number = ParseRun(text.Left(end));
  rest = text.Mid(end);
}

// Every run of digits as an integer, left to right. A run that ends the
// text counts too, so "Item 2" sorts before "Item 10".
std::vector<int> Integers(const CString& text) {
  std::vector<int> list;
  CString buffer;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (IsDigit(text[i])) {
      buffer += text[i];
    } else if (!buffer.IsEmpty()) {
      list.push_back(ParseRun(buffer));
      buffer.Empty();
    }
  }
  if (!buffer.IsEmpty()) list.push_back(ParseRun(buffer));
  return list;
}

int TextClass(const CString& text) {
  if (RomanIndex(text) >= 0) return 0;
  return IsDigit(text[0]) ? 1 : 2;
}

// The exchange sort shared by every sorting function: `after(i, k)` says
// whether the items at i and k must change places, `exchange` does it.
template <class After, class Exchange>
void ExchangeSort(int count, After after, Exchange exchange) {
  for (int i = 0; i + 1 < count; ++i)
    for (int k = i + 1; k < count; ++k)
      if (after(i, k)) exchange(i, k);
}

// A parallel array shorter than the names is left alone past its end rather
// than indexed out of bounds: an exchange there writes past the array's end
// and brings a stale value from its spare storage into a kept element.
template <class T>
void SwapIfPresent(ZcArray<T>* array, int i, int k) {
  if (array != nullptr && i < array->length() && k < array->length()) array->swap(i, k);
}

// Whether the open container holds the name.
int ContainerHasName(ZcDbObject* container, const CString& name) {
  if (KxDbTreeNode* node = KxDbTreeNode::cast(container); node != nullptr) return node->isKeyExist(name);
  // A label style holds the names of its child styles.
  if (KxDbLabelStyle* style = KxDbLabelStyle::cast(container); style != nullptr) return style->isNameExist(name);
  return 0;
}

class OpenContainer {
public:
  // The container must exist: a failed open stops the host.
  explicit OpenContainer(const ZcDbObjectId& id) {
    const Zcad::ErrorStatus es = zcdbOpenObject(m_object, id, ZcDb::kForRead);
    if (es != Zcad::eOk) KXST_FAIL(es);
  }
  ~OpenContainer() { m_object->close(); }
  OpenContainer(const OpenContainer&) = delete;
  OpenContainer& operator=(const OpenContainer&) = delete;
  ZcDbObject* get() const { return m_object; }

private:
  ZcDbObject* m_object = nullptr;
};

template <class Numbers>
void SortNameNumber(Numbers& numbers, ZcArray<CString>& names, ZcArray<CString>* second) {
  ExchangeSort(
      names.length(), [&](int i, int k) { return names[i].CollateNoCase(names[k]) > 0; },
      [&](int i, int k) {
        names.swap(i, k);
        SwapIfPresent(&numbers, i, k);
        SwapIfPresent(second, i, k);
      });
}

}  // namespace

int kxstSmartCompare(CString first, CString second) {
  first.Trim();
  second.Trim();
  first.MakeUpper();
  second.MakeUpper();
  if (first.IsEmpty() || second.IsEmpty()) return 0;

  const int classA = TextClass(first);
  const int classB = TextClass(second);
  if (classA != classB) return Before(classA, classB);

  if (classA == 0) return Before(RomanIndex(first), RomanIndex(second));

  if (classA == 1) {
    int numberA = 0, numberB = 0;
    CString restA, restB;
    LeadingNumber(first, numberA, restA);
    LeadingNumber(second, numberB, restB);
    if (numberA != numberB) return Before(numberA, numberB);
    return OrdinalBefore(restA, restB);
  }

  const bool digitsA = HasDigit(first);
  const bool digitsB = HasDigit(second);
  if (!digitsA && !digitsB) return OrdinalBefore(first, second);
  if (digitsA != digitsB) return digitsA ? 1 : -1;
  const std::vector<int> listA = Integers(first);
  const std::vector<int> listB = Integers(second);
  if (listA.size() != listB.size()) return listA.size() < listB.size() ? 1 : -1;
  for (std::size_t i = 0; i < listA.size(); ++i)
    if (listA[i] != listB[i]) return Before(listA[i], listB[i]);
  return 0;
}

void kxstSmartSort(ZcArray<CString>& names, ZcDbObjectIdArray* ids) {
  ExchangeSort(
      names.length(), [&](int i, int k) { return kxstSmartCompare(names[i], names[k]) == -1; },
      [&](int i, int k) {
        names.swap(i, k);
        SwapIfPresent(ids, i, k);
      });
}

void kxstSortNameNumber(ZcArray<std::int64_t>& numbers, ZcArray<CString>& names, ZcArray<CString>* second) {
  SortNameNumber(numbers, names, second);
}

void kxstSortNameNumber(ZcArray<int>& numbers, ZcArray<CString>& names, ZcArray<CString>* second) {
  SortNameNumber(numbers, names, second);
}

void kxstSortNameObjectId(ZcArray<CString>& names, ZcDbObjectIdArray& ids) {
  ZcArray<CString>* none = nullptr;
  SortNameNumber(ids, names, none);
}

int kxstIsNameExist(const ZcDbObjectId& containerId, const CString& name) {
  OpenContainer container(containerId);
  return ContainerHasName(container.get(), name);
}

CString kxstGetNextName(const ZcDbObjectId& containerId, const CString& baseName) {
  OpenContainer container(containerId);
  return kxbs::uniqueName(
      baseName, [&](const CString& name) { return ContainerHasName(container.get(), name) != 0; }, 99999);
}

CString kxstTrimNameNumber(const CString& name) {
  CString trimmed = name;
  trimmed.Trim();
  if (trimmed.IsEmpty() || trimmed.Right(1) != L")") return trimmed;
  const int open = trimmed.Find(L" (");
  if (open < 0) return trimmed;
  const int from = open + 2;
  const CString inside = trimmed.Mid(from, trimmed.GetLength() - 1 - from);
  int number = 0;
  if (inside == L"." || kxutStrToInt(inside, number)) return trimmed.Left(open);
  return trimmed;
}

// The five kinds of typed user properties.
#include <appearance/KxRsDataProperty.h>

#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <memory>

namespace {

// Implements the boolean, integer, string, real and hyperlink properties on top of
// KxRsDataProperty. Values travel as COleVariant: valueToDisplayString turns one into text,
// displayStringToValue parses text back, and a wrong type or unparsable text gives a "." or an
// error variant. The list domains of three kinds are pairs of parallel arrays, values and
// captions, handled by shared templates that keep their indexes aligned. Filing runs in layers:
// common fields, the kind's version, then its own fields and lists. Each reader must follow its
// writer field by field.
constexpr const wchar_t* kKxRsDataPropertyKindsNoValue = L".";
constexpr std::uint32_t kKindVersion = 1;

// Marks text that could not be converted. Callers must look at vt for VT_ERROR before they read a
// value out of the result.
COleVariant ErrorVariant() {
  COleVariant v;
  v.vt = VT_ERROR;
  v.scode = 0;
  return v;
}

COleVariant TextVariant(const CString& text) { return COleVariant(text); }

// Expects a VT_BSTR variant, since bstrVal shares its memory with the other value members. The
// length comes from the BSTR itself, so text with embedded zero characters is kept whole; a null
// BSTR gives an empty string.
CString VariantText(const COleVariant& v) {
  return v.bstrVal != nullptr ? CString(v.bstrVal, static_cast<int>(SysStringLen(v.bstrVal))) : CString();
}

// Reads a kind's version: 301 for 0 and for anything newer.
Zcad::ErrorStatus ReadKindVersion(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  return kxob::dwgInVersion(filer, kKindVersion, version, kxob::NewerVersion::kProxy, 1);
}

// Reads "count, then count items" one item at a time, so a damaged count
// ends at the filer's end instead of reserving memory up front.
template <class T, class ReadOne>
Zcad::ErrorStatus KxRsDataPropertyKindsReadList(ZcDbDwgFiler* filer, ZcArray<T>& list, ReadOne readOne) {
  // Items are appended to what the list already holds, so the dwgInFields methods empty their
  // lists first. A zero or negative count reads nothing and succeeds.
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  for (std::int32_t i = 0; i < count; ++i) {
    T item{};
    readOne(item);
    // The status is checked before the append, so an item whose read failed is not stored. With a
    // count of 5 and a failure on the third item, the list ends with two items and the error is
    // returned.
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    list.append(item);
  }
  return Zcad::eOk;
}

// The counterpart of WriteStrings: a count, then that many strings.
Zcad::ErrorStatus ReadStrings(ZcDbDwgFiler* filer, ZcArray<CString>& list) {
  return KxRsDataPropertyKindsReadList(filer, list, [filer](CString& s) { filer->readString(s); });
}

// Reads the captions of a domain of `valueCount` values. A record with fewer
// captions than values gets empty captions for the rest: the captions are
// read and written at the values' indexes, and a shorter list from a damaged
// record would be read and written past its end.
Zcad::ErrorStatus ReadCaptions(ZcDbDwgFiler* filer, ZcArray<CString>& captions, int valueCount) {
  const Zcad::ErrorStatus es = ReadStrings(filer, captions);
  while (captions.length() < valueCount) captions.append(CString());
  // The padding is done even after a failed read, so the captions reach the length of the values
  // in either case, and the error is still passed on.
  return es;
}

void WriteStrings(ZcDbDwgFiler* filer, const ZcArray<CString>& list) {
  filer->writeInt32(list.length());
  for (const CString& s : list) filer->writeString(s);
}

// Parses a number typed in, falling back to the "number - caption" form:
// each domain caption that is not at the very start of the text is removed
// together with every " - ", and the rest parsed.
template <class Parse>
bool ParseWithCaptions(const CString& text, const ZcArray<CString>& captions, Parse parse) {
  // The plain parse comes first, so a text that is just a number does not depend on the captions.
  // The parsers passed in write their result to a variable of the caller, which should be used
  // only when this returns true.
  if (parse(text)) return true;
  for (const CString& caption : captions) {
    // Replace removes every occurrence, so a caption at the start could take the number with it:
    // with the caption "5", the text "5 - 5" would be left with no digits at all.
    if (text.Find(caption.GetString()) == 0) continue;
    CString rest = text;
    rest.Replace(caption.GetString(), L"");
    // For "12 - Steel" and the caption "Steel", the first replacement leaves "12 - " and this one
    // leaves "12", which is then parsed.
    rest.Replace(L" - ", L"");
    if (parse(rest)) return true;
  }
  return false;
}

// The drawing formatter of a value type: the working drawing's settings
// value; a plain real-number formatter for types the settings lack.
class DrawingFormatter {
public:
  // The cast gives null both when the settings have no value for the type and when that value is
  // not a KxStValueDouble; like a missing working database, this leads to the fallback below.
  // After construction m_value is not null, so operator-> needs no check.
  explicit DrawingFormatter(KxSt::ValueType type) {
    if (ZcDbDatabase* db = kxdbGetDb(); db != nullptr)
      m_value = dynamic_cast<KxStValueDouble*>(kxstSettingsValue(type, db, nullptr));
    if (m_value == nullptr) {
      m_own = std::make_unique<KxStValueDouble>();
      m_value = m_own.get();
    }
  }
  KxStValueDouble* operator->() const { return m_value; }

private:
  // Points either to the value obtained from the settings, which is not owned here, or to m_own.
  // The formatter is made as a local for one conversion and is not kept.
  KxStValueDouble* m_value = nullptr;
  std::unique_ptr<KxStValueDouble> m_own;
};

// Returns the first index that holds the value, or -1. The comparison is plain ==, so strings
// match case-sensitively and real numbers must be exactly equal: 0.1 + 0.2 does not find an entry
// of 0.3.
template <class T>
int IndexOf(const ZcArray<T>& list, const T& value) {
  for (int i = 0; i < list.length(); ++i)
    if (list[i] == value) return i;
  return -1;
}

// The list domain of the integer, the real and the hyperlink property:
// distinct values, each with a caption at the same index. Indexes are taken
// on trust: callers keep them within the list.
template <class T>
void DomainAt(const ZcArray<T>& values, const ZcArray<CString>& captions, int index, T& value, CString& caption) {
  value = values[index];
  caption = captions[index];
}

template <class T>
T DomainValueAt(const ZcArray<T>& values, int index) {
  return values[index];
}

inline CString DomainCaptionAt(const ZcArray<CString>& captions, int index) { return captions[index]; }

// An empty result means either that the value is not in the list or that its caption is empty. The
// display methods treat both alike and show the value alone.
template <class T>
CString DomainCaption(const ZcArray<T>& values, const ZcArray<CString>& captions, const T& value) {
  const int index = IndexOf(values, value);
  return index >= 0 ? captions[index] : CString();
}

// 0 when the value is in the list already.
template <class T>
int DomainAppend(ZcArray<T>& values, ZcArray<CString>& captions, const T& value, const CString& caption) {
  if (IndexOf(values, value) >= 0) return 0;
  // Both appends belong together: the new value and its caption have to land at the same index.
  values.append(value);
  captions.append(caption);
  return 1;
}

// 0 when the value is in the list already, the entry at the index included.
template <class T>
int DomainSetValueAt(ZcArray<T>& values, int index, const T& value) {
  // Uniqueness matters because captions are looked up by value, and a second equal entry would
  // never be found. The index itself is not checked here.
  if (IndexOf(values, value) >= 0) return 0;
  values[index] = value;
  return 1;
}

inline int DomainSetCaptionAt(ZcArray<CString>& captions, int index, const CString& caption) {
  captions[index] = caption;
  return 1;
}

template <class T>
int DomainSetAt(ZcArray<T>& values, ZcArray<CString>& captions, int index, const T& value, const CString& caption) {
  // The caption is written only after the value was accepted. With values 10, 20 and captions "A",
  // "B", setting index 0 to 10 with "C" returns 0 and leaves "A"; to change a caption alone use
  // DomainSetCaptionAt.
  if (!DomainSetValueAt(values, index, value)) return 0;
  captions[index] = caption;
  return 1;
}

template <class T>
void DomainRemoveAt(ZcArray<T>& values, ZcArray<CString>& captions, int index) {
  values.removeAt(index);
  // The caption is removed only if there is one at the index, so a caption list shorter than the
  // values is tolerated.
  if (captions.isValid(index)) captions.removeAt(index);
}

// Ascending values; captions move with their values. (Hyperlinks sort by
// caption instead.)
template <class T>
void DomainSort(ZcArray<T>& values, ZcArray<CString>& captions) {
  // A simple exchange sort: 3, 1, 2 becomes 1, 3, 2 in the first pass and 1, 2, 3 in the second.
  // The time grows with the square of the length. Writing the bound as i + 1 < length lets empty
  // and one-item lists fall through.
  for (int i = 0; i + 1 < values.length(); ++i)
    for (int j = i + 1; j < values.length(); ++j)
      if (values[j] < values[i]) {
        values.swap(i, j);
        // Must follow each swap of values, otherwise the captions would end up beside other
        // values.
        captions.swap(i, j);
      }
}

}  // namespace

// ---------------------------------------------------------------- Boolean

KxRsDataPropertyBoolean::KxRsDataPropertyBoolean(const CString& name, ZcDbObject* owner)
    : KxRsDataProperty(name, owner), m_nDefault(0), m_strYes(L"Да"), m_strNo(L"Нет") {
  // A boolean is shown through its captions, so it takes the default format of strings. The
  // captions start as the Russian words for yes and no.
  initValueFormat(kxstDefaultValueFormatString(KxSt::kValueString, nullptr, nullptr));
}
KxRsDataPropertyBoolean::KxRsDataPropertyBoolean(const KxRsDataPropertyBoolean& other) = default;
KxRsDataPropertyBoolean& KxRsDataPropertyBoolean::operator=(const KxRsDataPropertyBoolean& other) = default;

int KxRsDataPropertyBoolean::defaultValue() const {
  assertReadEnabled();
  return m_nDefault;
}
void KxRsDataPropertyBoolean::setDefaultValue(int value) {
  assertWriteEnabled();
  m_nDefault = value;
}
CString KxRsDataPropertyBoolean::captionYes() const {
  assertReadEnabled();
  return m_strYes;
}
void KxRsDataPropertyBoolean::setCaptionYes(const CString& caption) {
  assertWriteEnabled();
  m_strYes = caption;
}
CString KxRsDataPropertyBoolean::captionNo() const {
  assertReadEnabled();
  return m_strNo;
}
void KxRsDataPropertyBoolean::setCaptionNo(const CString& caption) {
  assertWriteEnabled();
  m_strNo = caption;
}
// Any nonzero flag selects the yes caption; the read assertion is made in the getter that is
// called.
CString KxRsDataPropertyBoolean::captionValue(int flag) const { return flag != 0 ? captionYes() : captionNo(); }
CString KxRsDataPropertyBoolean::propertyTypeString() const { return CString(L"Логический"); }

COleVariant KxRsDataPropertyBoolean::defaultValueVariant() const {
  // The default goes out as a VT_I2 number, the same form that displayStringToValue produces and
  // valueToDisplayString accepts.
  return COleVariant(static_cast<short>(defaultValue()), VT_I2);
}

void KxRsDataPropertyBoolean::setDefaultValueVariant(const COleVariant& value) {
  if (value.vt != VT_BOOL) return;
  // VARIANT_TRUE is -1, so -1 is stored as 1 and any other boolVal as 0.
  setDefaultValue(value.boolVal == -1 ? 1 : 0);
}

// The copy is made with new and handed out as a raw pointer, so the caller has to take care of it.
// It carries the same GUID as the source.
KxRsDataProperty* KxRsDataPropertyBoolean::clone() const { return new KxRsDataPropertyBoolean(*this); }

void KxRsDataPropertyBoolean::copyFrom(const KxRsDataProperty& other) {
  KxRsDataProperty::copyFrom(other);
  // The common fields have been copied by now whatever the kind of the source; the fields below
  // follow only from another boolean property. The write assertion was already made in the base
  // copyFrom. The other kinds follow the same pattern.
  if (const auto* same = dynamic_cast<const KxRsDataPropertyBoolean*>(&other); same != nullptr && same != this) {
    m_nDefault = same->m_nDefault;
    m_strYes = same->m_strYes;
    m_strNo = same->m_strNo;
  }
}

CString KxRsDataPropertyBoolean::valueToDisplayString(const COleVariant& value) const {
  // Just 1 counts as yes in a VT_I2 value, so 2 is shown with the no caption, although
  // captionValue itself would take any nonzero flag.
  if (value.vt == VT_I2) return captionValue(value.iVal == 1 ? 1 : 0);
  if (value.vt == VT_BOOL) return captionValue(value.boolVal == -1 ? 1 : 0);
  return CString(kKxRsDataPropertyKindsNoValue);
}

COleVariant KxRsDataPropertyBoolean::displayStringToValue(const CString& text) const {
  // The text has to equal a caption exactly, case included. The yes caption is tested first, so if
  // both captions are the same the result is 1.
  if (text == captionYes()) return COleVariant(static_cast<short>(1), VT_I2);
  if (text == captionNo()) return COleVariant(static_cast<short>(0), VT_I2);
  return ErrorVariant();
}

Zcad::ErrorStatus KxRsDataPropertyBoolean::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxRsDataProperty::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The kind has a version of its own after the common fields, so its layout can change without
  // touching theirs.
  filer->writeUInt32(kKindVersion);
  filer->writeBoolean(m_nDefault);
  filer->writeString(m_strYes);
  filer->writeString(m_strNo);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsDataPropertyBoolean::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxRsDataProperty::dwgInFields(filer); es != Zcad::eOk) return es;
  // The version stands between the common fields and those of the kind; on an error the kind's
  // fields are left as they were.
  if (const Zcad::ErrorStatus es = ReadKindVersion(filer); es != Zcad::eOk) return es;
  filer->readBoolean(&m_nDefault);
  filer->readString(m_strYes);
  filer->readString(m_strNo);
  return filer->filerStatus();
}

// ---------------------------------------------------------------- Integer

KxRsDataPropertyInteger::KxRsDataPropertyInteger(const CString& name, ZcDbObject* owner)
    : KxRsDataProperty(name, owner), m_nDefault(0), m_bUseRange(0), m_nMinimum(0), m_nMaximum(0) {
  // The arrays grow by 8 items at a time, which saves reallocations while a list is being filled.
  m_arrValues.setGrowLength(8);
  m_arrCaptions.setGrowLength(8);
  initValueFormat(kxstDefaultValueFormatString(KxSt::kValueInteger, nullptr, nullptr));
}
KxRsDataPropertyInteger::KxRsDataPropertyInteger(const KxRsDataPropertyInteger& other) = default;
KxRsDataPropertyInteger& KxRsDataPropertyInteger::operator=(const KxRsDataPropertyInteger& other) = default;

int KxRsDataPropertyInteger::defaultValue() const {
  assertReadEnabled();
  return m_nDefault;
}
void KxRsDataPropertyInteger::setDefaultValue(int value) {
  assertWriteEnabled();
  m_nDefault = value;
}
int KxRsDataPropertyInteger::useRange() const {
  assertReadEnabled();
  return m_bUseRange;
}
void KxRsDataPropertyInteger::setUseRange(int use) {
  assertWriteEnabled();
  m_bUseRange = use;
}
long KxRsDataPropertyInteger::rangeMinimum() const {
  assertReadEnabled();
  return m_nMinimum;
}
void KxRsDataPropertyInteger::setRangeMinimum(long value) {
  assertWriteEnabled();
  // The interface takes long while the member is an int. On Windows both have 32 bits, so nothing
  // is cut off.
  m_nMinimum = static_cast<int>(value);
}
long KxRsDataPropertyInteger::rangeMaximum() const {
  assertReadEnabled();
  return m_nMaximum;
}
void KxRsDataPropertyInteger::setRangeMaximum(long value) {
  assertWriteEnabled();
  m_nMaximum = static_cast<int>(value);
}

void KxRsDataPropertyInteger::domenAt(int index, int& value, CString& caption) const {
  assertReadEnabled();
  DomainAt(m_arrValues, m_arrCaptions, index, value, caption);
}
int KxRsDataPropertyInteger::domenValueAt(int index) const {
  assertReadEnabled();
  return DomainValueAt(m_arrValues, index);
}
CString KxRsDataPropertyInteger::domenCaptionAt(int index) const {
  assertReadEnabled();
  return DomainCaptionAt(m_arrCaptions, index);
}
CString KxRsDataPropertyInteger::domenCaption(int value) const {
  assertReadEnabled();
  return DomainCaption(m_arrValues, m_arrCaptions, value);
}
// Returns 1 when the entry was added and 0 when the value is already listed; in that case its old
// caption stays.
int KxRsDataPropertyInteger::domenAppend(int value, const CString& caption) {
  assertWriteEnabled();
  return DomainAppend(m_arrValues, m_arrCaptions, value, caption);
}
int KxRsDataPropertyInteger::domenSetAt(int index, int value, const CString& caption) {
  assertWriteEnabled();
  return DomainSetAt(m_arrValues, m_arrCaptions, index, value, caption);
}
int KxRsDataPropertyInteger::domenSetValueAt(int index, int value) {
  assertWriteEnabled();
  return DomainSetValueAt(m_arrValues, index, value);
}
int KxRsDataPropertyInteger::domenSetCaptionAt(int index, const CString& caption) {
  assertWriteEnabled();
  return DomainSetCaptionAt(m_arrCaptions, index, caption);
}
void KxRsDataPropertyInteger::domenRemoveAll() {
  assertWriteEnabled();
  // Both lists are emptied together, since a leftover caption would attach itself to the next
  // value appended.
  m_arrValues.removeAll();
  m_arrCaptions.removeAll();
}
CString KxRsDataPropertyInteger::propertyTypeString() const { return CString(L"Целый"); }
int KxRsDataPropertyInteger::domenCount() const {
  assertReadEnabled();
  return m_arrValues.length();
}
void KxRsDataPropertyInteger::domenRemoveAt(int index) {
  // An index outside the list is ignored before the write assertion, so such a call does not need
  // the object open for write.
  if (!m_arrValues.isValid(index)) return;
  assertWriteEnabled();
  DomainRemoveAt(m_arrValues, m_arrCaptions, index);
}
void KxRsDataPropertyInteger::domenSort() {
  assertWriteEnabled();
  DomainSort(m_arrValues, m_arrCaptions);
}

COleVariant KxRsDataPropertyInteger::defaultValueVariant() const {
  assertReadEnabled();
  int value = m_nDefault;
  if (domenType() == KxSt::kDomenList && !m_arrValues.isEmpty())
    value = IndexOf(m_arrValues, m_nDefault) >= 0 ? m_nDefault : m_arrValues[0];
  return COleVariant(value, VT_I4);
}
void KxRsDataPropertyInteger::setDefaultValueVariant(const COleVariant& value) {
  // The type must be exactly VT_I4; a variant of another type, VT_I2 included, is ignored without
  // notice.
  if (value.vt != VT_I4) return;
  setDefaultValue(value.lVal);
}
int KxRsDataPropertyInteger::checkValueByRange(const COleVariant& value) const {
  assertReadEnabled();
  if (!m_bUseRange) return 1;
  // The type of the variant is not tested, so the caller must pass a VT_I4 value once the range is
  // in use.
  const int v = value.lVal;
  // Both limits belong to the range: 1 to 10 accepts 1 and 10. With a minimum above the maximum no
  // value passes.
  return m_nMinimum <= v && v <= m_nMaximum ? 1 : 0;
}
KxRsDataProperty* KxRsDataPropertyInteger::clone() const { return new KxRsDataPropertyInteger(*this); }
void KxRsDataPropertyInteger::copyFrom(const KxRsDataProperty& other) {
  KxRsDataProperty::copyFrom(other);
  if (const auto* same = dynamic_cast<const KxRsDataPropertyInteger*>(&other); same != nullptr && same != this) {
    m_nDefault = same->m_nDefault;
    m_bUseRange = same->m_bUseRange;
    m_nMinimum = same->m_nMinimum;
    m_nMaximum = same->m_nMaximum;
    m_arrValues = same->m_arrValues;
    m_arrCaptions = same->m_arrCaptions;
  }
}

// Gives "12 - Steel" for a listed value with a caption and "12" for one without. This is the form
// that ParseWithCaptions takes apart again, so the " - " separator must stay the same in both
// places.
CString KxRsDataPropertyInteger::valueToDisplayString(const COleVariant& value) const {
  if (value.vt != VT_I4) return CString(kKxRsDataPropertyKindsNoValue);
  CString text;
  text.Format(L"%d", static_cast<int>(value.lVal));
  const CString caption = domenCaption(value.lVal);
  if (caption.IsEmpty()) return text;
  CString both;
  both.Format(L"%s - %s", text.GetString(), caption.GetString());
  return both;
}

// The inverse of valueToDisplayString. The number found is not checked against the range or the
// list; checkValueByRange does the former.
COleVariant KxRsDataPropertyInteger::displayStringToValue(const CString& text) const {
  int value = 0;
  const bool ok = ParseWithCaptions(text, m_arrCaptions, [&value](const CString& t) { return kxutStrToInt(t, value) != 0; });
  return ok ? COleVariant(value, VT_I4) : ErrorVariant();
}

Zcad::ErrorStatus KxRsDataPropertyInteger::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxRsDataProperty::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kKindVersion);
  filer->writeInt32(m_nDefault);
  filer->writeBoolean(m_bUseRange);
  filer->writeInt32(m_nMinimum);
  filer->writeInt32(m_nMaximum);
  // The values and the captions are each filed with a count of their own; the reader expects the
  // values first.
  filer->writeInt32(m_arrValues.length());
  for (int v : m_arrValues) filer->writeInt32(v);
  WriteStrings(filer, m_arrCaptions);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsDataPropertyInteger::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxRsDataProperty::dwgInFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = ReadKindVersion(filer); es != Zcad::eOk) return es;
  // The lists are emptied before the first read because the list readers append. Without this,
  // reading into a property already filled would double its entries.
  m_arrValues.removeAll();
  m_arrCaptions.removeAll();
  filer->readInt32(&m_nDefault);
  filer->readBoolean(&m_bUseRange);
  filer->readInt32(&m_nMinimum);
  filer->readInt32(&m_nMaximum);
  // Stops before the list counts if any of the reads above failed; the readers report through the
  // filer, so one test covers all four.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (const Zcad::ErrorStatus es =
          KxRsDataPropertyKindsReadList(filer, m_arrValues, [filer](int& v) { filer->readInt32(&v); });
      es != Zcad::eOk)
    return es;
  // The length of the values just read tells ReadCaptions how far to fill up a short caption list,
  // so the values have to be read first.
  return ReadCaptions(filer, m_arrCaptions, m_arrValues.length());
}

// ---------------------------------------------------------------- String

KxRsDataPropertyString::KxRsDataPropertyString(const CString& name, ZcDbObject* owner) : KxRsDataProperty(name, owner) {
  m_arrValues.setGrowLength(8);
  initValueFormat(kxstDefaultValueFormatString(KxSt::kValueString, nullptr, nullptr));
}
KxRsDataPropertyString::KxRsDataPropertyString(const KxRsDataPropertyString& other) = default;
KxRsDataPropertyString& KxRsDataPropertyString::operator=(const KxRsDataPropertyString& other) = default;

CString KxRsDataPropertyString::defaultValue() const {
  assertReadEnabled();
  return m_strDefault;
}
void KxRsDataPropertyString::setDefaultValue(const CString& value) {
  assertWriteEnabled();
  m_strDefault = value;
}
CString KxRsDataPropertyString::domenAt(int index) const {
  assertReadEnabled();
  return m_arrValues[index];
}
int KxRsDataPropertyString::domenAppend(const CString& value) {
  assertWriteEnabled();
  // An empty string is refused just like a repeated one. Strings differing only in case count as
  // different entries.
  if (value.IsEmpty() || IndexOf(m_arrValues, value) >= 0) return 0;
  m_arrValues.append(value);
  return 1;
}
int KxRsDataPropertyString::domenSetAt(int index, const CString& value) {
  assertWriteEnabled();
  // The entry at the index takes part in the duplicate test, so setting it to the text it already
  // has also returns 0. The index is not checked.
  if (value.IsEmpty() || IndexOf(m_arrValues, value) >= 0) return 0;
  m_arrValues[index] = value;
  return 1;
}
void KxRsDataPropertyString::domenSwap(int first, int second) {
  // Both indexes must be valid, or the list stays as it is.
  if (!m_arrValues.isValid(first) || !m_arrValues.isValid(second)) return;
  assertWriteEnabled();
  m_arrValues.swap(first, second);
}
void KxRsDataPropertyString::domenRemoveAll() {
  assertWriteEnabled();
  m_arrValues.removeAll();
}
CString KxRsDataPropertyString::propertyTypeString() const { return CString(L"Текстовый"); }
int KxRsDataPropertyString::domenCount() const {
  assertReadEnabled();
  return m_arrValues.length();
}
void KxRsDataPropertyString::domenRemoveAt(int index) {
  if (!m_arrValues.isValid(index)) return;
  assertWriteEnabled();
  m_arrValues.removeAt(index);
}
void KxRsDataPropertyString::domenSort() {
  assertWriteEnabled();
  // Sorts with Compare, which goes by character code and minds the case, so "Zinc" comes before
  // "alloy". There are no captions to move along in this kind.
  for (int i = 0; i + 1 < m_arrValues.length(); ++i)
    for (int j = i + 1; j < m_arrValues.length(); ++j)
      if (m_arrValues[j].Compare(m_arrValues[i].GetString()) < 0) m_arrValues.swap(i, j);
}
COleVariant KxRsDataPropertyString::defaultValueVariant() const {
  assertReadEnabled();
  CString value = m_strDefault;
  if (domenType() == KxSt::kDomenList && !m_arrValues.isEmpty())
    value = IndexOf(m_arrValues, m_strDefault) >= 0 ? m_strDefault : m_arrValues[0];
  return TextVariant(value);
}
void KxRsDataPropertyString::setDefaultValueVariant(const COleVariant& value) {
  if (value.vt != VT_BSTR) return;
  setDefaultValue(VariantText(value));
}
KxRsDataProperty* KxRsDataPropertyString::clone() const { return new KxRsDataPropertyString(*this); }
void KxRsDataPropertyString::copyFrom(const KxRsDataProperty& other) {
  KxRsDataProperty::copyFrom(other);
  if (const auto* same = dynamic_cast<const KxRsDataPropertyString*>(&other); same != nullptr && same != this) {
    m_strDefault = same->m_strDefault;
    m_arrValues = same->m_arrValues;
  }
}
CString KxRsDataPropertyString::valueToDisplayString(const COleVariant& value) const {
  // The text is shown as it is, without captions, and displayStringToValue below takes it back
  // unchanged.
  return value.vt == VT_BSTR ? VariantText(value) : CString(kKxRsDataPropertyKindsNoValue);
}
// Any text is a valid string value, so this conversion does not fail, and the list domain is not
// consulted.
COleVariant KxRsDataPropertyString::displayStringToValue(const CString& text) const { return TextVariant(text); }

Zcad::ErrorStatus KxRsDataPropertyString::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxRsDataProperty::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kKindVersion);
  filer->writeString(m_strDefault);
  WriteStrings(filer, m_arrValues);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsDataPropertyString::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxRsDataProperty::dwgInFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = ReadKindVersion(filer); es != Zcad::eOk) return es;
  m_arrValues.removeAll();
  // Without the default string the position in the record is lost, so the list is not attempted;
  // it stays empty.
  if (filer->readString(m_strDefault) != Zcad::eOk) return filer->filerStatus();
  return ReadStrings(filer, m_arrValues);
}

// ---------------------------------------------------------------- Double

KxRsDataPropertyDouble::KxRsDataPropertyDouble(const CString& name, ZcDbObject* owner)
    : KxRsDataProperty(name, owner),
      m_nValueType(KxSt::kValueDouble),
      m_dDefault(0),
      m_bUseRange(0),
      m_dMinimum(0),
      m_dMaximum(0) {
  m_arrValues.setGrowLength(8);
  m_arrCaptions.setGrowLength(8);
  initValueFormat(kxstDefaultValueFormatString(KxSt::kValueDouble, nullptr, nullptr));
}
KxRsDataPropertyDouble::KxRsDataPropertyDouble(const KxRsDataPropertyDouble& other) = default;
KxRsDataPropertyDouble& KxRsDataPropertyDouble::operator=(const KxRsDataPropertyDouble& other) = default;

void KxRsDataPropertyDouble::setValueType(KxSt::ValueType type) {
  // Integer and string types have kinds of their own. A call with one of them is ignored, and both
  // the type and the format stay as they were.
  if (type == KxSt::kValueInteger || type == KxSt::kValueString) return;
  assertWriteEnabled();
  m_nValueType = type;
  // Changing the type resets the format to the default of the new type, even if the type is the
  // one already set. A caller that wants its own format must call setValueFormat after this.
  setValueFormat(kxstDefaultValueFormatString(type, nullptr, nullptr));
}
KxSt::ValueType KxRsDataPropertyDouble::valueType() const {
  assertReadEnabled();
  return static_cast<KxSt::ValueType>(m_nValueType);
}
double KxRsDataPropertyDouble::defaultValue() const {
  assertReadEnabled();
  return m_dDefault;
}
void KxRsDataPropertyDouble::setDefaultValue(double value) {
  assertWriteEnabled();
  m_dDefault = value;
}
int KxRsDataPropertyDouble::useRange() const {
  assertReadEnabled();
  return m_bUseRange;
}
void KxRsDataPropertyDouble::setUseRange(int use) {
  assertWriteEnabled();
  m_bUseRange = use;
}
double KxRsDataPropertyDouble::rangeMinimum() const {
  assertReadEnabled();
  return m_dMinimum;
}
void KxRsDataPropertyDouble::setRangeMinimum(double value) {
  assertWriteEnabled();
  m_dMinimum = value;
}
double KxRsDataPropertyDouble::rangeMaximum() const {
  assertReadEnabled();
  return m_dMaximum;
}
void KxRsDataPropertyDouble::setRangeMaximum(double value) {
  assertWriteEnabled();
  m_dMaximum = value;
}
void KxRsDataPropertyDouble::domenAt(int index, double& value, CString& caption) const {
  assertReadEnabled();
  DomainAt(m_arrValues, m_arrCaptions, index, value, caption);
}
double KxRsDataPropertyDouble::domenValueAt(int index) const {
  assertReadEnabled();
  return DomainValueAt(m_arrValues, index);
}
CString KxRsDataPropertyDouble::domenCaptionAt(int index) const {
  assertReadEnabled();
  return DomainCaptionAt(m_arrCaptions, index);
}
// The lookup needs exact equality. A value that went through text or arithmetic may miss its entry
// by a last digit, and then the caption comes back empty.
CString KxRsDataPropertyDouble::domenCaption(double value) const {
  assertReadEnabled();
  return DomainCaption(m_arrValues, m_arrCaptions, value);
}
int KxRsDataPropertyDouble::domenAppend(double value, const CString& caption) {
  assertWriteEnabled();
  return DomainAppend(m_arrValues, m_arrCaptions, value, caption);
}
int KxRsDataPropertyDouble::domenSetAt(int index, double value, const CString& caption) {
  assertWriteEnabled();
  return DomainSetAt(m_arrValues, m_arrCaptions, index, value, caption);
}
// The duplicate test is exact too, so two values that differ only in the last bits can both be
// listed.
int KxRsDataPropertyDouble::domenSetValueAt(int index, double value) {
  assertWriteEnabled();
  return DomainSetValueAt(m_arrValues, index, value);
}
int KxRsDataPropertyDouble::domenSetCaptionAt(int index, const CString& caption) {
  assertWriteEnabled();
  return DomainSetCaptionAt(m_arrCaptions, index, caption);
}
void KxRsDataPropertyDouble::domenRemoveAll() {
  assertWriteEnabled();
  m_arrValues.removeAll();
  m_arrCaptions.removeAll();
}
CString KxRsDataPropertyDouble::propertyTypeString() const { return CString(L"Вещественный"); }
int KxRsDataPropertyDouble::domenCount() const {
  assertReadEnabled();
  return m_arrValues.length();
}
void KxRsDataPropertyDouble::domenRemoveAt(int index) {
  if (!m_arrValues.isValid(index)) return;
  assertWriteEnabled();
  DomainRemoveAt(m_arrValues, m_arrCaptions, index);
}
void KxRsDataPropertyDouble::domenSort() {
  assertWriteEnabled();
  DomainSort(m_arrValues, m_arrCaptions);
}
COleVariant KxRsDataPropertyDouble::defaultValueVariant() const {
  assertReadEnabled();
  double value = m_dDefault;
  if (domenType() == KxSt::kDomenList && !m_arrValues.isEmpty()) {
    // The first entry is the fallback, kept when no entry in the loop lies near the default.
    value = m_arrValues[0];
    for (double entry : m_arrValues)
      if (std::fabs(entry - m_dDefault) < 1e-10) {
        value = entry;
        break;
      }
  }
  return COleVariant(value);
}
void KxRsDataPropertyDouble::setDefaultValueVariant(const COleVariant& value) {
  // Only VT_R8 is taken; an integer variant is ignored, not converted.
  if (value.vt != VT_R8) return;
  setDefaultValue(value.dblVal);
}
int KxRsDataPropertyDouble::checkValueByRange(const COleVariant& value) const {
  assertReadEnabled();
  if (!m_bUseRange) return 1;
  // As with integers, the variant is read without a test of its type and has to be VT_R8.
  const double v = value.dblVal;
  // The limits are included and compared without a tolerance. A NaN fails both comparisons and is
  // refused.
  return m_dMinimum <= v && v <= m_dMaximum ? 1 : 0;
}
KxRsDataProperty* KxRsDataPropertyDouble::clone() const { return new KxRsDataPropertyDouble(*this); }
void KxRsDataPropertyDouble::copyFrom(const KxRsDataProperty& other) {
  KxRsDataProperty::copyFrom(other);
  if (const auto* same = dynamic_cast<const KxRsDataPropertyDouble*>(&other); same != nullptr && same != this) {
    m_nValueType = same->m_nValueType;
    m_dDefault = same->m_dDefault;
    m_bUseRange = same->m_bUseRange;
    m_dMinimum = same->m_dMinimum;
    m_dMaximum = same->m_dMaximum;
    m_arrValues = same->m_arrValues;
    m_arrCaptions = same->m_arrCaptions;
  }
}

CString KxRsDataPropertyDouble::valueToDisplayString(const COleVariant& value) const {
  if (value.vt != VT_R8) return CString(kKxRsDataPropertyKindsNoValue);
  // The formatter follows the value type, so the text uses the settings of the working drawing
  // where they have a value for that type. The same number may therefore look different in another
  // drawing.
  DrawingFormatter formatter(valueType());
  const CString text = formatter->valueToPrompt(value.dblVal);
  // The caption is looked up by the number itself, not by its formatted text, so rounding in the
  // display does not affect it.
  const CString caption = domenCaption(value.dblVal);
  if (caption.IsEmpty()) return text;
  CString both;
  both.Format(L"%s - %s", text.GetString(), caption.GetString());
  return both;
}

COleVariant KxRsDataPropertyDouble::displayStringToValue(const CString& text) const {
  // The same choice of formatter as in valueToDisplayString, so text is parsed under the settings
  // it was written with, provided the working drawing and its settings have not changed in
  // between.
  DrawingFormatter formatter(valueType());
  double value = 0;
  const bool ok = ParseWithCaptions(text, m_arrCaptions,
                                    [&](const CString& t) { return formatter->promptToValue(t, value) != 0; });
  return ok ? COleVariant(value) : ErrorVariant();
}

Zcad::ErrorStatus KxRsDataPropertyDouble::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxRsDataProperty::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kKindVersion);
  // The value type is filed as one byte ahead of the numbers, and the reader takes it from the
  // same place.
  filer->writeUInt8(static_cast<std::uint8_t>(m_nValueType));
  filer->writeDouble(m_dDefault);
  filer->writeBoolean(m_bUseRange);
  filer->writeDouble(m_dMinimum);
  filer->writeDouble(m_dMaximum);
  filer->writeInt32(m_arrValues.length());
  for (double v : m_arrValues) filer->writeDouble(v);
  WriteStrings(filer, m_arrCaptions);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsDataPropertyDouble::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxRsDataProperty::dwgInFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = ReadKindVersion(filer); es != Zcad::eOk) return es;
  m_arrValues.removeAll();
  m_arrCaptions.removeAll();
  std::uint8_t type = 0;
  // The byte is taken over only if its read succeeded, otherwise the old type stays. The member is
  // set directly, so the value format read with the common fields is not replaced by a default as
  // in setValueType.
  if (filer->readUInt8(&type) == Zcad::eOk) m_nValueType = type;
  filer->readDouble(&m_dDefault);
  filer->readBoolean(&m_bUseRange);
  filer->readDouble(&m_dMinimum);
  filer->readDouble(&m_dMaximum);
  // The numbers above are read without separate tests; a failure in any of them shows here, before
  // a list count is read.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (const Zcad::ErrorStatus es =
          KxRsDataPropertyKindsReadList(filer, m_arrValues, [filer](double& v) { filer->readDouble(&v); });
      es != Zcad::eOk)
    return es;
  return ReadCaptions(filer, m_arrCaptions, m_arrValues.length());
}

// ---------------------------------------------------------------- Hyperlink

KxRsDataPropertyHyperlink::KxRsDataPropertyHyperlink(const CString& name, ZcDbObject* owner)
    : KxRsDataProperty(name, owner) {
  m_arrValues.setGrowLength(8);
  m_arrCaptions.setGrowLength(8);
  // Links are text, so the default format of strings is used.
  initValueFormat(kxstDefaultValueFormatString(KxSt::kValueString, nullptr, nullptr));
}
KxRsDataPropertyHyperlink::KxRsDataPropertyHyperlink(const KxRsDataPropertyHyperlink& other) = default;
KxRsDataPropertyHyperlink& KxRsDataPropertyHyperlink::operator=(const KxRsDataPropertyHyperlink& other) = default;

CString KxRsDataPropertyHyperlink::defaultValue() const {
  assertReadEnabled();
  return m_strDefault;
}
void KxRsDataPropertyHyperlink::setDefaultValue(const CString& value) {
  assertWriteEnabled();
  m_strDefault = value;
}
void KxRsDataPropertyHyperlink::domenAt(int index, CString& value, CString& caption) const {
  assertReadEnabled();
  DomainAt(m_arrValues, m_arrCaptions, index, value, caption);
}
CString KxRsDataPropertyHyperlink::domenValueAt(int index) const {
  assertReadEnabled();
  return DomainValueAt(m_arrValues, index);
}
CString KxRsDataPropertyHyperlink::domenCaptionAt(int index) const {
  assertReadEnabled();
  return DomainCaptionAt(m_arrCaptions, index);
}
// Captions are found by the complete stored value, so a link that differs in case or in any other
// character has none.
CString KxRsDataPropertyHyperlink::domenCaption(const CString& value) const {
  assertReadEnabled();
  return DomainCaption(m_arrValues, m_arrCaptions, value);
}
// Only the value has to be unique; several links may share one caption.
int KxRsDataPropertyHyperlink::domenAppend(const CString& value, const CString& caption) {
  assertWriteEnabled();
  return DomainAppend(m_arrValues, m_arrCaptions, value, caption);
}
int KxRsDataPropertyHyperlink::domenSetAt(int index, const CString& value, const CString& caption) {
  assertWriteEnabled();
  return DomainSetAt(m_arrValues, m_arrCaptions, index, value, caption);
}
int KxRsDataPropertyHyperlink::domenSetValueAt(int index, const CString& value) {
  assertWriteEnabled();
  return DomainSetValueAt(m_arrValues, index, value);
}
int KxRsDataPropertyHyperlink::domenSetCaptionAt(int index, const CString& caption) {
  assertWriteEnabled();
  return DomainSetCaptionAt(m_arrCaptions, index, caption);
}
void KxRsDataPropertyHyperlink::domenRemoveAll() {
  assertWriteEnabled();
  m_arrValues.removeAll();
  m_arrCaptions.removeAll();
}
CString KxRsDataPropertyHyperlink::propertyTypeString() const { return CString(L"Гиперссылка"); }
int KxRsDataPropertyHyperlink::domenCount() const {
  assertReadEnabled();
  return m_arrValues.length();
}
void KxRsDataPropertyHyperlink::domenRemoveAt(int index) {
  if (!m_arrValues.isValid(index)) return;
  assertWriteEnabled();
  DomainRemoveAt(m_arrValues, m_arrCaptions, index);
}
void KxRsDataPropertyHyperlink::domenSort() {
  assertWriteEnabled();
  // The order goes by caption, so the loops run over the shorter of the two lists; values beyond
  // the last caption keep their places.
  const int n = m_arrValues.length() < m_arrCaptions.length() ? m_arrValues.length() : m_arrCaptions.length();
  for (int i = 0; i + 1 < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (m_arrCaptions[j].Compare(m_arrCaptions[i].GetString()) < 0) {
        // The value moves with its caption, so that each pair stays at one index.
        m_arrCaptions.swap(i, j);
        m_arrValues.swap(i, j);
      }
}
// Unlike the integer, string and real kinds, the stored default is returned as it is, without a
// look at the list domain.
COleVariant KxRsDataPropertyHyperlink::defaultValueVariant() const { return TextVariant(defaultValue()); }
void KxRsDataPropertyHyperlink::setDefaultValueVariant(const COleVariant& value) {
  if (value.vt != VT_BSTR) return;
  setDefaultValue(VariantText(value));
}
KxRsDataProperty* KxRsDataPropertyHyperlink::clone() const { return new KxRsDataPropertyHyperlink(*this); }
void KxRsDataPropertyHyperlink::copyFrom(const KxRsDataProperty& other) {
  KxRsDataProperty::copyFrom(other);
  if (const auto* same = dynamic_cast<const KxRsDataPropertyHyperlink*>(&other); same != nullptr && same != this) {
    m_strDefault = same->m_strDefault;
    m_arrValues = same->m_arrValues;
    m_arrCaptions = same->m_arrCaptions;
  }
}
CString KxRsDataPropertyHyperlink::valueToDisplayString(const COleVariant& value) const {
  if (value.vt != VT_BSTR) return CString(kKxRsDataPropertyKindsNoValue);
  const CString text = VariantText(value);
  // A value may hold two parts divided by the first bar, and the part before it is shown.
  // "Catalogue|page" gives "Catalogue", "|page" gives "page" as there is nothing before the bar,
  // and a value without a bar is shown whole.
  const int bar = text.Find(L'|');
  if (bar < 0) return text;
  if (bar == 0) return text.Mid(1);
  return text.Left(bar);
}
// The display text can lack the part after the bar, so the full value cannot be rebuilt from it;
// every text gives an error variant.
COleVariant KxRsDataPropertyHyperlink::displayStringToValue(const CString&) const { return ErrorVariant(); }

Zcad::ErrorStatus KxRsDataPropertyHyperlink::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxRsDataProperty::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kKindVersion);
  filer->writeString(m_strDefault);
  // The values go first, then the captions, each list with its own count; dwgInFields needs the
  // number of values before it can complete the captions.
  WriteStrings(filer, m_arrValues);
  WriteStrings(filer, m_arrCaptions);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsDataPropertyHyperlink::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxRsDataProperty::dwgInFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = ReadKindVersion(filer); es != Zcad::eOk) return es;
  m_arrValues.removeAll();
  m_arrCaptions.removeAll();
  if (filer->readString(m_strDefault) != Zcad::eOk) return filer->filerStatus();
  // A failure here ends the reading at once. The values read so far stay in the list, and the
  // captions stay empty.
  if (const Zcad::ErrorStatus es = ReadStrings(filer, m_arrValues); es != Zcad::eOk) return es;
  return ReadCaptions(filer, m_arrCaptions, m_arrValues.length());
}

/*
 * Stores one parameter value in drawings and archives, and applies a parameter definition's range
 * rules before a new number is accepted. A value holds its key, a redefined flag and a slot for
 * each kind of data, and all of them are copied, compared and filed together. The drawing record
 * and the archive use the same field order, each led by a version number. The definition holds
 * such a value and passes accepted numbers on to its setters.
 */
#include "KxCrParam.h"
#include "KxRsParamValue.h"
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <mfc/Archive.h>

const unsigned long KxRsParamValue::kCurrentVersionNumber = 0;

// The base starts fresh with no data of the other object; the fields then come from the
// assignment.
KxRsParamValue::KxRsParamValue(const KxRsParamValue& other) : KxRsObject(nullptr) { *this = other; }

KxRsParamValue& KxRsParamValue::operator=(const KxRsParamValue& other) {
  if (this == &other) return *this;
  // Only the six fields below are assigned; the base class's state stays as it was.
  assertWriteEnabled();
  m_key = other.m_key;
  m_redefined = other.m_redefined;
  m_double = other.m_double;
  m_boolean = other.m_boolean;
  m_integer = other.m_integer;
  m_string = other.m_string;
  return *this;
}

// Doubles are compared exactly, without a tolerance, and values that differ only in the redefined
// flag are unequal.
int KxRsParamValue::operator==(const KxRsParamValue& other) const {
  return m_key == other.m_key && m_redefined == other.m_redefined && m_double == other.m_double &&
                 m_boolean == other.m_boolean && m_integer == other.m_integer && m_string == other.m_string
             ? 1
             : 0;
}

KxRsParamValue::~KxRsParamValue() = default;

CString KxRsParamValue::key() const { assertReadEnabled(); return m_key; }
void KxRsParamValue::setKey(const CString& key) { assertWriteEnabled(); m_key = key; }
int KxRsParamValue::isRedifined() const { assertReadEnabled(); return m_redefined; }
void KxRsParamValue::setRedifined(int redefined) { assertWriteEnabled(); m_redefined = redefined; }
double KxRsParamValue::valueDouble() const { assertReadEnabled(); return m_double; }
void KxRsParamValue::setValueDouble(double value) { assertWriteEnabled(); m_double = value; }
int KxRsParamValue::valueBoolean() const { assertReadEnabled(); return m_boolean; }
void KxRsParamValue::setValueBoolean(int value) { assertWriteEnabled(); m_boolean = value; }
int KxRsParamValue::valueInteger() const { assertReadEnabled(); return m_integer; }
void KxRsParamValue::setValueInteger(int value) { assertWriteEnabled(); m_integer = value; }
CString KxRsParamValue::valueString() const { assertReadEnabled(); return m_string; }
void KxRsParamValue::setValueString(const CString& value) { assertWriteEnabled(); m_string = value; }

Zcad::ErrorStatus KxRsParamValue::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  if (es != Zcad::eOk) return es;
  // Results of the single writes are not looked at here; the filer's status at the end answers for
  // them. The order must match dwgInFields.
  filer->writeString(m_key);
  filer->writeBoolean(m_redefined);
  filer->writeDouble(m_double);
  filer->writeBoolean(m_boolean);
  filer->writeInt32(m_integer);
  filer->writeString(m_string);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsParamValue::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version);
  if (es != Zcad::eOk) return es;
  // Read straight into the fields: a record that breaks off keeps what was
  // read before the break. The first failed read is answered: reporting a
  // damaged record as read would let its owner keep it as good.
  std::int32_t integer = 0;
  // The chain stops at the first failure, so later fields keep their old values. The integer goes
  // through a local and is stored only once this whole chain has succeeded.
  if ((es = filer->readString(m_key)) != Zcad::eOk || (es = filer->readBoolean(&m_redefined)) != Zcad::eOk ||
      (es = filer->readDouble(&m_double)) != Zcad::eOk || (es = filer->readBoolean(&m_boolean)) != Zcad::eOk ||
      (es = filer->readInt32(&integer)) != Zcad::eOk)
    return es;
  m_integer = integer;
  return filer->readString(m_string);
}

int KxRsParamValue::serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    assertReadEnabled();
    ar << static_cast<int>(kCurrentVersionNumber) << m_key << m_redefined << m_double << m_boolean << m_integer
       << m_string;
    return 1;
  }
  assertWriteEnabled();
  int version = 0;
  ar >> version;  // one layout: the version is not compared
  // Read straight into the fields: a short archive throws and keeps what
  // was read before.
  ar >> m_key >> m_redefined >> m_double >> m_boolean >> m_integer >> m_string;
  // The flag is read only to keep the stream in step: a value loaded from an archive counts as not
  // redefined, while dwgInFields keeps the stored flag.
  m_redefined = 0;
  return 1;
}

// --- the definition, without its texts (the app area formats and parses) ---

void KxCrParam::setTrueFalseStrings(const CString& trueText, const CString& falseText) {
  // The order matters: the readers below take index 0 as the true text and index 1 as the false
  // text.
  m_list.removeAll();
  m_list.append(trueText);
  m_list.append(falseText);
}

// With fewer than two texts in the list both readers fall back to the built-in words, so the pair
// is never mixed.
CString KxCrParam::trueValueString() const { return m_list.length() >= 2 ? m_list[0] : CString(L"Да"); }
CString KxCrParam::falseValueString() const { return m_list.length() >= 2 ? m_list[1] : CString(L"Нет"); }

// Takes the value whole, without the range check that the two setters below make.
int KxCrParam::setParamValue(const KxRsParamValue& value) {
  m_value = value;
  return 1;
}

// A value out of range is dropped silently and the old one stays.
void KxCrParam::setValueDouble(double value) {
  if (isDoubleValueCorrect(value)) m_value.setValueDouble(value);
}

void KxCrParam::setValueInteger(int value) {
  // The range binds only integer type 0. With range type 3, a 0 is refused for that type but
  // stored for any other.
  if (static_cast<int>(m_integerType) != 0 || isIntegerValueCorrect(value)) m_value.setValueInteger(value);
}

namespace {
// Range type 2 accepts 0 and 3 refuses it; a type outside 1 to 5 accepts everything.
template <class T>
int kxcrParamInRange(int rangeType, T value) {
  switch (rangeType) {
    case 1: return value != 0 ? 1 : 0;
    case 2: return value >= 0 ? 1 : 0;
    case 3: return value > 0 ? 1 : 0;
    case 4: return value <= 0 ? 1 : 0;
    case 5: return value < 0 ? 1 : 0;
    default: return 1;
  }
}
}  // namespace

int KxCrParam::isDoubleValueCorrect(double value) const { return kxcrParamInRange(m_rangeType, value); }
int KxCrParam::isIntegerValueCorrect(int value) const { return kxcrParamInRange(m_rangeType, value); }

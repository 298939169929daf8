// Template fill and typed default values.
#include <appearance/KxStTemplateFill.h>

#include <appearance/KxStDrawing.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStSettingsDrawing.h>

#include <mfc/Variant.h>

#include <memory>
#include <vector>

namespace {

// Fills label templates with feature values and creates typed values with a default name and
// format. A template is scanned once for its bracketed fields; each declared field is then fetched
// from the feature data, formatted with the format written in the field, and put into the text.
// Created values belong to the caller, and a type with no matching class gives null, which the
// other functions pass on or turn into an empty string.
KxStValue* NewValue(KxSt::ValueType type) {
  switch (type) {
    case KxSt::kValueInteger: return new KxStValueInteger();
    case KxSt::kValueString: return new KxStValueString();
    case KxSt::kValueDouble: return new KxStValueDouble();
    case KxSt::kValueDistance: return new KxStValueDistance();
    case KxSt::kValueCoordinate: return new KxStValueCoordinate();
    case KxSt::kValueElevation: return new KxStValueElevation();
    case KxSt::kValueAngle: return new KxStValueAngle();
    case KxSt::kValueDirection: return new KxStValueDirection();
    case KxSt::kValueArea: return new KxStValueArea();
    case KxSt::kValueVolume: return new KxStValueVolume();
    case KxSt::kValueGrade: return new KxStValueGrade();
    case KxSt::kValueStation: return new KxStValueStation();
    default: return nullptr;
  }
}

// One field of a template: text keeps the brackets, since it is also used as the format string,
// and name is what the feature data is asked for.
struct Field {
  CString name;
  CString text;
};

// The well-formed fields of a template, in order. An opening "<[" without
// a closing "]>" ends the search.
std::vector<Field> CollectFields(const CString& text) {
  std::vector<Field> fields;
  int from = 0;
  for (;;) {
    const int start = text.Find(L"<[", from);
    if (start < 0) break;
    const int end = text.Find(L"]>", start);
    if (end < 0) break;
    Field field;
    // The length includes both brackets. In "A <[N]> B" start is 2 and end is 5, so five
    // characters from index 2 give "<[N]>".
    field.text = text.Mid(start, end + 2 - start);
    if (KxStValue::getNameValue(field.text, field.name)) fields.push_back(field);
    // Continuing at the closing bracket always moves forward, because end lies at least two
    // characters after start.
    from = end;
  }
  return fields;
}

}  // namespace

// A null name or format leaves what the constructor set.
KxStValue* kxstDefaultValue(KxSt::ValueType type, const wchar_t* name, const wchar_t* format) {
  KxStValue* value = NewValue(type);
  if (value == nullptr) return nullptr;
  if (format != nullptr) value->setFormatString(CString(format));
  if (name != nullptr) value->setName(CString(name));
  return value;
}

CString kxstDefaultValueFormatString(KxSt::ValueType type, const wchar_t* name, const wchar_t* format) {
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, format));
  return value ? value->formatString() : CString();
}

KxStSettingsDrawing* kxstSettingsDrawing(ZcDbDatabase* db) { return KxStSettingsDrawing::ofDatabase(db); }

KxStValue* kxstSettingsValue(KxSt::ValueType type, ZcDbDatabase* db, const wchar_t* name) {
  KxStSettingsDrawing* settings = kxstSettingsDrawing(db);
  return settings != nullptr ? settings->settingsValue(type, name) : nullptr;
}

CString kxstContentToDisplay(const CString& content, KxStFeatureData* featureData) {
  CString text = content;
  // Returns before the symbol replacement at the end, so without feature data the content comes
  // back exactly as given.
  if (featureData == nullptr) return text;

  // The fields are collected before anything is replaced, so brackets inside an inserted value are
  // not expanded in turn.
  for (const Field& field : CollectFields(text)) {
    const KxStValue* declared = featureData->valueAt(field.name);
    // A field that the feature does not declare stays in the text as written.
    if (declared == nullptr) continue;
    // The format of this one field goes into a clone; set on the declared definition, it would
    // carry over to other fields and labels.
    std::unique_ptr<KxStValue> format(declared->clone());
    format->setFormatString(field.text);
    const bool station = format->valueType() == KxSt::kValueStation;
    COleVariant value;
    const int fetched = featureData->getValue(format->name(), value, station ? format.get() : nullptr);
    CString replacement;
    if (fetched != 0) {
      // A value of a number kind fetched as text goes in as that text: its
      // variant formatter would read the text's pointer as a number and print
      // a meaningless figure.
      if (format->valueType() != KxSt::kValueString && value.vt == VT_BSTR)
        replacement = CString(value.bstrVal != nullptr ? value.bstrVal : L"");
      else
        replacement = format->valueString(value);
    }
    // Runs for a failed fetch as well, with an empty replacement.
    format->insertValue(text, replacement);
  }
  // Applies to the whole text, including the values just inserted.
  text.Replace(L"$", L"Ø");
  return text;
}

// Splits at the first bar: "A|B|C" has the name "A" and, in the function below, the description
// "B|C". Without a bar both return the whole text.
CString kxstStringGetPropertyName(const CString& text) {
  const int bar = text.Find(L'|');
  return bar < 0 ? text : text.Left(bar);
}

CString kxstStringGetPropertyDescription(const CString& text) {
  const int bar = text.Find(L'|');
  return bar < 0 ? text : text.Mid(bar + 1);
}

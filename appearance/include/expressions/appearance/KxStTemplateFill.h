// Typed value objects by value type, the value objects that carry a
// drawing's formats, and the filling of text templates with the values of
// a labelled object.
//
// A template field is "<[" name "(" attributes separated by "|" ")" "]>" or
// "<[" name "]>". Filling replaces each field whose name the feature data
// declares by the current value formatted by the field's attributes (by
// nothing when the value cannot be fetched); undeclared and malformed
// fields stay. Every "$" of the filled text becomes "Ø".
#pragma once

#include <appearance/KxStValue.h>

#include <mfc/CString.h>

class KxStFeatureData;
class KxStSettingsDrawing;
class ZcDbDatabase;

// A new value of the type (0..11) with its default format, then the format
// string applied and then the name set, when given; owned by the caller.
// Null for paper, mass, time and unknown types.
KxStValue* kxstDefaultValue(KxSt::ValueType type, const wchar_t* name, const wchar_t* format);
// The format string such a value has; empty for a type without a value.
CString kxstDefaultValueFormatString(KxSt::ValueType type, const wchar_t* name,
                                     const wchar_t* format);
// The drawing settings' own value of the type (0..12), renamed when a name
// is given. It belongs to the settings: never delete it.
KxStValue* kxstSettingsValue(KxSt::ValueType type, ZcDbDatabase* db, const wchar_t* name);
// The drawing settings of the document of `db` (the current document when
// no document shows it); null before the module starts.
KxStSettingsDrawing* kxstSettingsDrawing(ZcDbDatabase* db);

// The filled template; without feature data the template unchanged.
CString kxstContentToDisplay(const CString& content, KxStFeatureData* featureData);

// The parts of "name|description" before and after the first "|"; a text
// without "|" gives itself for both.
CString kxstStringGetPropertyName(const CString& text);
CString kxstStringGetPropertyDescription(const CString& text);

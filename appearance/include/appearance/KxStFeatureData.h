// KxStFeatureData: the binding through which an object offers its data to
// label and table templates: a list of named value definitions (owned typed
// values) and a value callback through which the current object answers a
// value by name. Nested feature data serve objects of several kinds.
//
// This holds the value side of the binding (definitions, value callback,
// nested kinds); locations, directions, expression storages and the
// semantic and object data are added with the labels.
#pragma once

#include <mfc/CString.h>
#include <rx/ZcArray.h>

class COleVariant;
class KxStValue;

class KxStFeatureData {
public:
  using GetValueFunc = int (*)(const CString& name, COleVariant& value, const KxStValue* format);
  using GetMultiTypeIndexFunc = int (*)(int& index);

  KxStFeatureData();
  KxStFeatureData(const KxStFeatureData& other);
  KxStFeatureData& operator=(const KxStFeatureData& other);
  virtual ~KxStFeatureData();

  // Deletes the values and the nested feature data; keeps the callbacks.
  void removeAll();
  // removeAll, and the callbacks are cleared too.
  void clearData();

  void setFeatureGetValueFunc(GetValueFunc func) { m_getValue = func; }
  void setFeatureGetMultiTypeFeatureIndexFunc(GetMultiTypeIndexFunc func) { m_getMultiTypeIndex = func; }

  // Takes ownership of the value. The expression kind is 0 for a plain
  // value, 1 for an expression, 2 for one with a Boolean result.
  void valueAppend(KxStValue* value, int useInEditor, int isExpression, int isBoolean);
  int valueCount() const { return m_values.length(); }
  KxStValue* valueAt(int index) const;
  // The first value with exactly this name (case-sensitive), or null.
  KxStValue* valueAt(const CString& name) const;
  int valueUseInEditor(int index) const;
  int valueIsExpression(int index) const;

  // Takes ownership.
  void multiTypeAppend(KxStFeatureData* nested);
  int isMultiType() const { return m_multiTypes.length() > 0 ? 1 : 0; }
  int multiTypeCount() const { return m_multiTypes.length(); }
  KxStFeatureData* multiTypeAt(int index) const;

  // The current value of a name for the connected object: 0 at once
  // without a value callback; else the callback's answer, and when it has
  // none, the answer of the nested feature data of the current kind.
  int getValue(const CString& name, COleVariant& value, const KxStValue* format);

private:
  ZcArray<KxStValue*> m_values;
  ZcArray<int> m_expressionKinds;
  ZcArray<int> m_useInEditor;
  ZcArray<KxStFeatureData*> m_multiTypes;
  GetValueFunc m_getValue;
  GetMultiTypeIndexFunc m_getMultiTypeIndex;
};

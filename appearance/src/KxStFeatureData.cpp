// The value side of the feature data binding.
#include <appearance/KxStFeatureData.h>

#include <appearance/KxStValue.h>

#include <mfc/Variant.h>

// Keeps an owned list of values with an expression kind and an editor flag for each, plus owned
// nested feature data for alternative types. The three value arrays grow and shrink together, so
// one index addresses the same entry in all of them. A lookup by name goes to the bound value
// callback first, and falls through to one nested object, chosen by the index callback, when the
// first gives nothing. Both callbacks start unset, and without the value callback no lookup
// succeeds.
KxStFeatureData::KxStFeatureData() : m_getValue(nullptr), m_getMultiTypeIndex(nullptr) {}

KxStFeatureData::KxStFeatureData(const KxStFeatureData& other) : KxStFeatureData() { *this = other; }

// Makes a deep copy: values are cloned and nested data is copied recursively, so each side deletes
// its own objects. The callbacks are shared as they are.
KxStFeatureData& KxStFeatureData::operator=(const KxStFeatureData& other) {
  // Without this check, clearData would delete the very values about to be cloned.
  if (this == &other) return *this;
  clearData();
  m_getValue = other.m_getValue;
  m_getMultiTypeIndex = other.m_getMultiTypeIndex;
  for (int i = 0; i < other.m_values.length(); ++i) {
    m_values.append(other.m_values[i]->clone());
    m_expressionKinds.append(other.m_expressionKinds[i]);
    m_useInEditor.append(other.m_useInEditor[i]);
  }
  for (int i = 0; i < other.m_multiTypes.length(); ++i)
    m_multiTypes.append(new KxStFeatureData(*other.m_multiTypes[i]));
  return *this;
}

KxStFeatureData::~KxStFeatureData() { clearData(); }

// Deletes the owned objects but leaves both callbacks bound; clearData drops those as well.
void KxStFeatureData::removeAll() {
  for (int i = 0; i < m_values.length(); ++i) delete m_values[i];
  m_values.setLogicalLength(0);
  m_expressionKinds.setLogicalLength(0);
  m_useInEditor.setLogicalLength(0);
  for (int i = 0; i < m_multiTypes.length(); ++i) delete m_multiTypes[i];
  m_multiTypes.setLogicalLength(0);
}

void KxStFeatureData::clearData() {
  removeAll();
  m_getValue = nullptr;
  m_getMultiTypeIndex = nullptr;
}

// Takes ownership of the value, which removeAll later deletes.
void KxStFeatureData::valueAppend(KxStValue* value, int useInEditor, int isExpression, int isBoolean) {
  if (value == nullptr) return;
  m_values.append(value);
  // The kind is 0 for a plain value, 1 for an expression and 2 for a boolean expression; isBoolean
  // is ignored when isExpression is 0.
  m_expressionKinds.append(isExpression == 0 ? 0 : (isBoolean != 0 ? 2 : 1));
  m_useInEditor.append(useInEditor);
}

KxStValue* KxStFeatureData::valueAt(int index) const {
  return index >= 0 && index < m_values.length() ? m_values[index] : nullptr;
}

KxStValue* KxStFeatureData::valueAt(const CString& name) const {
  for (int i = 0; i < m_values.length(); ++i)
    if (m_values[i]->name() == name) return m_values[i];
  return nullptr;
}

int KxStFeatureData::valueUseInEditor(int index) const {
  return index >= 0 && index < m_useInEditor.length() ? m_useInEditor[index] : 0;
}

int KxStFeatureData::valueIsExpression(int index) const {
  return index >= 0 && index < m_expressionKinds.length() && m_expressionKinds[index] != 0 ? 1 : 0;
}

void KxStFeatureData::multiTypeAppend(KxStFeatureData* nested) {
  if (nested != nullptr) m_multiTypes.append(nested);
}

KxStFeatureData* KxStFeatureData::multiTypeAt(int index) const {
  return index >= 0 && index < m_multiTypes.length() ? m_multiTypes[index] : nullptr;
}

int KxStFeatureData::getValue(const CString& name, COleVariant& value, const KxStValue* format) {
  if (m_getValue == nullptr) return 0;
  const int result = m_getValue(name, value, format);
  if (result != 0) return result;
  if (m_multiTypes.length() == 0 || m_getMultiTypeIndex == nullptr) return 0;
  int index = 0;
  // Only a result of exactly 1 with an index inside the list selects a nested object, which then
  // repeats this same search.
  if (m_getMultiTypeIndex(index) != 1 || index < 0 || index >= m_multiTypes.length()) return 0;
  return m_multiTypes[index]->getValue(name, value, format);
}

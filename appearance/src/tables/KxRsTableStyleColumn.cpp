// One column of a schedule table style and the filling of its cell template.
#include <appearance/KxRsTableStyleColumn.h>

#include <appearance/KxDbTableStyle.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStObjectDataManager.h>
#include <appearance/KxStSemanticDataManager.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <mfc/Variant.h>

#include <memory>

#include "KxStFieldList.h"

namespace {

// Returns null when the host services are not available or report no working database, so the
// caller tests the result before asking for drawing settings.
ZcDbDatabase* KxRsTableStyleColumnWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

}  // namespace

// By default an unresolved value blanks only its own field and leaves the rest of the cell text
// standing.
KxRsTableStyleColumn::KxRsTableStyleColumn(ZcDbObject* owner)
    : KxRsObject(owner),
      m_bVerticalHeaderText(0),
      m_eTextJustification(KxSt::kTextJustifyCenter),
      m_dWidth(0.0),
      m_bShifted(0),
      m_eEmptyValueMode(KxSt::kUnknownValueEmptyField) {}

// Delegates first, so the fields that are not passed here, such as the justification and the empty
// value mode, start with the same defaults as in a plain column.
KxRsTableStyleColumn::KxRsTableStyleColumn(const CString& headerText, const CString& contentValue, int isShifted,
                                           double width, ZcDbObject* owner)
    : KxRsTableStyleColumn(owner) {
  m_strHeaderText = headerText;
  m_strContentValue = contentValue;
  m_bShifted = isShifted;
  m_dWidth = width;
}

// The copying is left to operator=, so a field added there reaches copy construction as well.
KxRsTableStyleColumn::KxRsTableStyleColumn(const KxRsTableStyleColumn& other) : KxRsObject(nullptr) {
  *this = other;
  // The copy belongs to no style yet: until an owner is set, isShifted() answers 0 and
  // acadTextContents() gives an empty string.
  setOwnerDbObject(nullptr);
}

// Copies the settings but not the owner, so a column assigned from one in another style stays with
// its present style. A new field has to be added to this list by hand.
KxRsTableStyleColumn& KxRsTableStyleColumn::operator=(const KxRsTableStyleColumn& other) {
  if (this == &other) return *this;
  m_strUpperHeaderText = other.m_strUpperHeaderText;
  m_strHeaderText = other.m_strHeaderText;
  m_strContentValue = other.m_strContentValue;
  // CStringArray cannot be assigned with =, so its elements are copied explicitly.
  m_arrMultiContentValue.Copy(other.m_arrMultiContentValue);
  m_bVerticalHeaderText = other.m_bVerticalHeaderText;
  m_eTextJustification = other.m_eTextJustification;
  m_dWidth = other.m_dWidth;
  m_bShifted = other.m_bShifted;
  m_eEmptyValueMode = other.m_eEmptyValueMode;
  return *this;
}

KxRsTableStyleColumn::~KxRsTableStyleColumn() = default;

// The result is null when the owner is not a table style; both callers in this class test for
// that.
KxDbTableStyle* KxRsTableStyleColumn::ownerStyle() const { return KxDbTableStyle::cast(ownerDbObject()); }

CString KxRsTableStyleColumn::upperHeaderText() const {
  assertReadEnabled();
  return m_strUpperHeaderText;
}
void KxRsTableStyleColumn::setUpperHeaderText(const CString& text) {
  assertWriteEnabled();
  m_strUpperHeaderText = text;
}
CString KxRsTableStyleColumn::headerText() const {
  assertReadEnabled();
  return m_strHeaderText;
}
void KxRsTableStyleColumn::setHeaderText(const CString& text) {
  assertWriteEnabled();
  m_strHeaderText = text;
}
CString KxRsTableStyleColumn::contentValue() const {
  assertReadEnabled();
  return m_strContentValue;
}
void KxRsTableStyleColumn::setContentValue(const CString& text) {
  assertWriteEnabled();
  m_strContentValue = text;
}
int KxRsTableStyleColumn::isVerticalHeaderText() const {
  assertReadEnabled();
  return m_bVerticalHeaderText;
}
void KxRsTableStyleColumn::setVerticalHeaderText(int vertical) {
  assertWriteEnabled();
  m_bVerticalHeaderText = vertical;
}
KxSt::TextJustificationType KxRsTableStyleColumn::textJustificationMode() const {
  assertReadEnabled();
  return m_eTextJustification;
}
void KxRsTableStyleColumn::setTextJustificationMode(KxSt::TextJustificationType mode) {
  assertWriteEnabled();
  m_eTextJustification = mode;
}
double KxRsTableStyleColumn::width() const {
  assertReadEnabled();
  return m_dWidth;
}
void KxRsTableStyleColumn::setWidth(double width) {
  assertWriteEnabled();
  m_dWidth = width;
}
int KxRsTableStyleColumn::isShifted() const {
  assertReadEnabled();
  const KxDbTableStyle* style = ownerStyle();
  // The style has the last word: a stored flag of 1 still reads as 0 while the column has no style
  // or its style cannot be shifted. The stored flag is not changed, so it takes effect again once
  // the style allows it.
  if (style == nullptr || !style->canBeShifted()) return 0;
  return m_bShifted;
}
void KxRsTableStyleColumn::setIsShifted(const int& shifted) {
  assertWriteEnabled();
  m_bShifted = shifted;
}
KxSt::TableUnknownValueMode KxRsTableStyleColumn::emptyValueMode() const {
  assertReadEnabled();
  return m_eEmptyValueMode;
}
void KxRsTableStyleColumn::setEmptyValueMode(KxSt::TableUnknownValueMode mode) {
  assertWriteEnabled();
  m_eEmptyValueMode = mode;
}

// The values carry no tags, so dwgInFields() must read them in exactly this order. The raw
// m_bShifted is written, not the result of isShifted(), so the setting survives in a style that
// currently ignores it.
Zcad::ErrorStatus KxRsTableStyleColumn::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersion);
  filer->writeString(m_strUpperHeaderText);
  filer->writeString(m_strHeaderText);
  filer->writeString(m_strContentValue);
  // The count goes before the strings because the reader needs it to know where the list ends.
  filer->writeInt32(static_cast<std::int32_t>(m_arrMultiContentValue.GetSize()));
  for (INT_PTR i = 0; i < m_arrMultiContentValue.GetSize(); ++i) filer->writeString(m_arrMultiContentValue[i]);
  filer->writeBoolean(m_bVerticalHeaderText);
  // Both enumerations are stored in one byte, so their values must stay within 0 to 255.
  filer->writeUInt8(static_cast<std::uint8_t>(m_eTextJustification));
  filer->writeDouble(m_dWidth);
  filer->writeBoolean(m_bShifted);
  filer->writeUInt8(static_cast<std::uint8_t>(m_eEmptyValueMode));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsTableStyleColumn::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersion, version); es != Zcad::eOk) return es;
  // With version 0 no field is read and the column keeps its present values.
  if (version == 0) return filer->filerStatus();
  // The fields are read in place: a record that ends early keeps what was
  // read before the failure.
  filer->readString(m_strUpperHeaderText);
  filer->readString(m_strHeaderText);
  filer->readString(m_strContentValue);
  std::int32_t count = 0;
  // The old templates are removed only after the count has been read, so a failure here keeps
  // them. A count of zero or less leaves the list empty.
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  m_arrMultiContentValue.RemoveAll();
  // The count is not trusted: the loop ends at the first failed read.
  for (std::int32_t i = 0; i < count; ++i) {
    CString text;
    if (filer->readString(text) != Zcad::eOk) return filer->filerStatus();
    m_arrMultiContentValue.Add(text);
  }
  filer->readBoolean(&m_bVerticalHeaderText);
  // The byte goes through a local variable so that a failed read leaves the present justification
  // alone; the mode below is handled the same way.
  std::uint8_t justification = 0;
  if (filer->readUInt8(&justification) == Zcad::eOk)
    m_eTextJustification = static_cast<KxSt::TextJustificationType>(justification);
  filer->readDouble(&m_dWidth);
  filer->readBoolean(&m_bShifted);
  std::uint8_t mode = 0;
  if (filer->readUInt8(&mode) == Zcad::eOk) m_eEmptyValueMode = static_cast<KxSt::TableUnknownValueMode>(mode);
  return filer->filerStatus();
}

void KxRsTableStyleColumn::getValueList(const CString& content, CStringArray& names, CStringArray& formats) const {
  kxst::CollectValueFields(content, names, formats);
}

// Picks the template and the feature data that belongs to it, splits the template into fields,
// then replaces the fields one by one in a working copy of the text. The stored template is never
// changed, so the same column can be filled again for the next object.
CString KxRsTableStyleColumn::acadTextContents() const {
  assertReadEnabled();
  KxDbTableStyle* style = ownerStyle();
  if (style == nullptr) return CString();

  CString text;
  KxStFeatureData* data = &style->featureData();
  if (style->isMultiContent()) {
    // In a multi-content style the index selects the template and the nested data together: index
    // 2 takes the third template and the third nested feature data.
    const int index = data->multiTypeCurrentTypeIndex();
    // An index past the nested feature data or the templates (a callback
    // answering for a kind the style has no template for) would be read out
    // of bounds: it gives an empty cell like -1.
    if (index >= 0 && index < data->multiTypeCount() && index < m_arrMultiContentValue.GetSize()) {
      text = m_arrMultiContentValue[index];
      data = data->multiTypeAt(index);
    } else {
      data = nullptr;
    }
  } else {
    text = m_strContentValue;
  }
  if (data == nullptr) return CString();

  ZcDbDatabase* db = KxRsTableStyleColumnWorkingDatabase();
  const KxStSettingsDrawing* settings = db != nullptr ? kxstSettingsDrawing(db) : nullptr;

  // The two arrays run in parallel: formats[f] is the piece of the template text that stands for
  // names[f].
  CStringArray names, formats;
  getValueList(text, names, formats);
  for (INT_PTR f = 0; f < names.GetSize(); ++f) {
    const CString& name = names[f];
    const CString& piece = formats[f];
    std::unique_ptr<KxStValue> value;
    // The prefix decides the source, and SD: is tested before OD:. A prefixed name that its
    // manager cannot resolve does not fall back to the feature data; it is treated as undefined
    // below.
    if (name.Find(L"SD:") >= 0) {
      KxStValue* made = nullptr;
      // On success the unique_ptr takes over the new value and deletes it at the end of this pass.
      if (kxstSemanticDataManager()->getPropertyKxStValue(name, made, db) != 0) value.reset(made);
    } else if (name.Find(L"OD:") >= 0) {
      KxStValue* made = nullptr;
      if (kxstObjectDataManager()->getPropertyKxStValue(name, made) != 0) value.reset(made);
    } else if (const KxStValue* declared = data->valueAt(name); declared != nullptr) {
      // A clone is used because the format string set below belongs to this column's template and
      // must not end up in the shared declaration.
      value.reset(declared->clone());
    }
    if (value == nullptr) {
      // An undefined name: shown bare in brackets, or dropped.
      const bool show = settings != nullptr && settings->showBrokenPropertyName();
      // Replace() changes every occurrence of the piece, so a repeated broken field disappears or
      // is bracketed everywhere at once.
      text.Replace(piece, show ? CString(L"<[") + name + L"]>" : CString());
      continue;
    }
    value->setFormatString(piece);
    COleVariant result;
    if (data->getValue(value->name(), result, value.get())) {
      // A station value delivered as text goes in as that text.
      if (value->valueType() == KxSt::kValueStation && result.vt == VT_BSTR)
        value->insertValue(text, CString(result.bstrVal != nullptr ? result.bstrVal : L""));
      else
        value->insertValue(text, result);
      continue;
    }
    // Reached when the name is known but has no value for this object. The first two modes give up
    // the whole cell, including fields already filled; the others fill just this field and go on
    // with the next.
    switch (m_eEmptyValueMode) {
      case KxSt::kUnknownValueEmptyCell:
        return CString();
      case KxSt::kUnknownValueCellText:
        return style->emptyCellText();
      case KxSt::kUnknownValueDrawingText:
        value->insertValue(text, settings != nullptr ? settings->emptyValueString() : CString());
        break;
      default:
        value->insertValue(text, CString());
        break;
    }
  }
  // Runs after the fields are filled, so a dollar sign that came in with a value is replaced too.
  // The early returns above skip this step.
  text.Replace(L"$", L"Ø");
  return text;
}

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

// The value formats of "SD:" and "OD:" fields, from the data managers.
KxStValue* SemanticFieldValue(ZcDbDatabase* db, const CString& name) {
  KxStValue* value = nullptr;
  return kxstSemanticDataManager()->getPropertyKxStValue(name, value, db) != 0 ? value : nullptr;
}
KxStValue* ObjectDataFieldValue(ZcDbDatabase*, const CString& name) {
  KxStValue* value = nullptr;
  return kxstObjectDataManager()->getPropertyKxStValue(name, value) != 0 ? value : nullptr;
}

KxStTableValueSources& Sources() {
  static KxStTableValueSources sources{&SemanticFieldValue, &ObjectDataFieldValue};
  return sources;
}

ZcDbDatabase* KxRsTableStyleColumnWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

}  // namespace

void kxstSetTableValueSources(const KxStTableValueSources* sources) {
  Sources() = sources != nullptr ? *sources : KxStTableValueSources{};
}

const KxStTableValueSources& kxstTableValueSources() { return Sources(); }

KxRsTableStyleColumn::KxRsTableStyleColumn(KxDbTableStyle* owner)
    : KxRsObject(owner),
      m_bVerticalHeaderText(0),
      m_eTextJustification(KxSt::kTextJustifyCenter),
      m_dWidth(0.0),
      m_bShifted(0),
      m_eEmptyValueMode(KxSt::kUnknownValueEmptyField) {}

KxRsTableStyleColumn::KxRsTableStyleColumn(const CString& headerText, const CString& contentValue, int isShifted,
                                           double width, KxDbTableStyle* owner)
    : KxRsTableStyleColumn(owner) {
  m_strHeaderText = headerText;
  m_strContentValue = contentValue;
  m_bShifted = isShifted;
  m_dWidth = width;
}

KxRsTableStyleColumn::KxRsTableStyleColumn(const KxRsTableStyleColumn& other) : KxRsObject(nullptr) {
  *this = other;
  setOwnerDbObject(nullptr);
}

KxRsTableStyleColumn& KxRsTableStyleColumn::operator=(const KxRsTableStyleColumn& other) {
  if (this == &other) return *this;
  m_strUpperHeaderText = other.m_strUpperHeaderText;
  m_strHeaderText = other.m_strHeaderText;
  m_strContentValue = other.m_strContentValue;
  m_arrMultiContentValue.Copy(other.m_arrMultiContentValue);
  m_bVerticalHeaderText = other.m_bVerticalHeaderText;
  m_eTextJustification = other.m_eTextJustification;
  m_dWidth = other.m_dWidth;
  m_bShifted = other.m_bShifted;
  m_eEmptyValueMode = other.m_eEmptyValueMode;
  return *this;
}

KxRsTableStyleColumn::~KxRsTableStyleColumn() = default;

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
  if (style == nullptr || !style->canBeShifted()) return 0;
  return m_bShifted;
}
void KxRsTableStyleColumn::setIsShifted(int shifted) {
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

Zcad::ErrorStatus KxRsTableStyleColumn::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersion);
  filer->writeString(m_strUpperHeaderText);
  filer->writeString(m_strHeaderText);
  filer->writeString(m_strContentValue);
  filer->writeInt32(static_cast<std::int32_t>(m_arrMultiContentValue.GetSize()));
  for (INT_PTR i = 0; i < m_arrMultiContentValue.GetSize(); ++i) filer->writeString(m_arrMultiContentValue[i]);
  filer->writeBoolean(m_bVerticalHeaderText);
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
  if (version == 0) return filer->filerStatus();
  CString upper, header, content;
  std::int32_t count = 0;
  filer->readString(upper);
  filer->readString(header);
  filer->readString(content);
  filer->readInt32(&count);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (count < 0) return Zcad::eDwgObjectImproperlyRead;
  // The count is not trusted: the loop ends at the first failed read.
  CStringArray templates;
  for (std::int32_t i = 0; i < count; ++i) {
    CString text;
    if (filer->readString(text) != Zcad::eOk) return filer->filerStatus();
    templates.Add(text);
  }
  int vertical = 0, shifted = 0;
  std::uint8_t justification = 0, mode = 0;
  double width = 0.0;
  filer->readBoolean(&vertical);
  filer->readUInt8(&justification);
  filer->readDouble(&width);
  filer->readBoolean(&shifted);
  filer->readUInt8(&mode);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  m_strUpperHeaderText = upper;
  m_strHeaderText = header;
  m_strContentValue = content;
  m_arrMultiContentValue.Copy(templates);
  m_bVerticalHeaderText = vertical;
  m_eTextJustification = static_cast<KxSt::TextJustificationType>(justification);
  m_dWidth = width;
  m_bShifted = shifted;
  m_eEmptyValueMode = static_cast<KxSt::TableUnknownValueMode>(mode);
  return Zcad::eOk;
}

void KxRsTableStyleColumn::getValueList(const CString& content, CStringArray& names, CStringArray& formats) const {
  kxst::CollectValueFields(content, names, formats);
}

CString KxRsTableStyleColumn::acadTextContents() const {
  assertReadEnabled();
  KxDbTableStyle* style = ownerStyle();
  if (style == nullptr) return CString();

  CString text;
  KxStFeatureData* data = &style->featureData();
  if (style->isMultiContent()) {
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
  const KxStTableValueSources& sources = kxstTableValueSources();

  CStringArray names, formats;
  getValueList(text, names, formats);
  for (INT_PTR f = 0; f < names.GetSize(); ++f) {
    const CString& name = names[f];
    const CString& piece = formats[f];
    std::unique_ptr<KxStValue> value;
    if (name.Find(L"SD:") >= 0) {
      if (sources.semanticValue != nullptr) value.reset(sources.semanticValue(db, name));
    } else if (name.Find(L"OD:") >= 0) {
      if (sources.objectDataValue != nullptr) value.reset(sources.objectDataValue(db, name));
    } else if (const KxStValue* declared = data->valueAt(name); declared != nullptr) {
      value.reset(declared->clone());
    }
    if (value == nullptr) {
      // An undefined name: shown bare in brackets, or dropped.
      const bool show = settings != nullptr && settings->showBrokenPropertyName();
      text.Replace(piece, show ? CString(L"<[") + name + L"]>" : CString());
      continue;
    }
    value->setFormatString(piece);
    COleVariant result;
    if (data->getValue(value->name(), result, value.get())) {
      // A number-kind value delivered as text (a station, the radii of a
      // compound curve) goes in as that text: formatted as a number it would
      // show 0 instead of the value.
      if (value->valueType() != KxSt::kValueString && result.vt == VT_BSTR)
        value->insertValue(text, CString(result.bstrVal != nullptr ? result.bstrVal : L""));
      else
        value->insertValue(text, result);
      continue;
    }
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
  text.Replace(L"$", L"Ø");
  return text;
}

// The corridor settings' tooltips of subassembly and design-section
// elements. They belong to the settings class but read the entities, so
// they live with them, above the settings.
#include "KxDbSettingsCorridor.h"

#include "KxCrSubassembly.h"
#include "KxDbAssembly.h"
#include "KxDbCorridorCodeStyleSet.h"
#include "KxDbRedSection.h"
#include "KxDbSubassembly.h"

#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <db/Resbuf.h>

namespace {

// The codes of a point or link joined by ", "; empty without an element.
template <class Element>
CString TtJoinCodes(const Element* element) {
  CString codes;
  if (element == nullptr) return codes;
  for (int i = 0; i < element->codesCount(); ++i) {
    if (i > 0) codes += L", ";
    codes += element->codeAt(i);
  }
  return codes;
}

// The layer of the assembly and the name of its code style set; both empty
// when the assembly does not open.
void TtAssemblyData(const ZcDbObjectId& assemblyId, KxDbSettingsCorridor::LayoutData& d) {
  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, assemblyId, ZcDb::kForRead) != Zcad::eOk) return;
  // The string that layer() returns belongs to the caller, so it is copied into d and then freed.
  if (wchar_t* layer = assembly->layer(); layer != nullptr) {
    d.layer = layer;
    zcutDelString(layer);
  }
  // The id is taken while the assembly is open, so that the assembly can be closed before the
  // style set is opened.
  const ZcDbObjectId styleSetId = assembly->corridorStyleSet();
  assembly->close();
  KxDbCorridorCodeStyleSet* styleSet = nullptr;
  // If the style set does not open, the layer stored above stays and codeStyleSet is not touched;
  // both callers empty it beforehand.
  if (zcdbOpenObject(styleSet, styleSetId, ZcDb::kForRead) != Zcad::eOk) return;
  d.codeStyleSet = styleSet->name();
  styleSet->close();
}

// Copies the names into d, so they outlast the closing of the subassembly. Without a base class
// the type name is emptied, so no name from an earlier tooltip stays behind.
void TtSubassemblyNames(const KxDbSubassembly* subassembly, KxDbSettingsCorridor::LayoutData& d) {
  d.elementName = subassembly->name();
  d.libraryElementName = subassembly->libraryItemName();
  KxCrSubassembly* type = subassembly->subassemblyBaseClass();
  d.typeName = type != nullptr ? type->name() : CString();
}

// Kind and codes of a point or link; false for any other kind.
bool TtElement(int kind, const CString& codes, KxDbSettingsCorridor::LayoutData& d) {
  if (kind != KxCr::kElementPoint && kind != KxCr::kElementLink) return false;
  d.elementObjectType = kind == KxCr::kElementPoint ? CString(L"Точка") : CString(L"Звено");
  d.elementCodes = codes;
  // An element without codes still gets a tooltip, with this text in place of the codes.
  if (d.elementCodes.IsEmpty()) d.elementCodes = L"<Без кода>";
  return true;
}

}  // namespace

// Fills the shared layout_data from an open subassembly, then lets the stored template fetch the
// values by name. The marker gives a kind and an index into the applied points or links. The
// result is empty for an unknown marker and for a kind other than point or link. The subassembly
// must not be null.
CString KxDbSettingsCorridor::formatSubassemblyTooltip(const KxDbSubassembly* subassembly, int marker) const {
  assertReadEnabled();
  KxStFeatureData data;
  connectToSubassemblyTooltipData(data);
  LayoutData& d = layout_data;
  TtSubassemblyNames(subassembly, d);
  d.description = subassembly->description();
  // layout_data is static and keeps what the last call left. TtAssemblyData writes nothing when
  // the assembly does not open, so both fields are emptied first.
  d.layer.Empty();
  d.codeStyleSet.Empty();
  TtAssemblyData(subassembly->idAssembly(), d);
  KxDbSubassembly::GsMarkerData entry;
  if (subassembly->getMarkerData(marker, entry) == 0) return CString();
  d.elementObjectType.Empty();
  const KxRsAppliedSubassembly* applied = subassembly->appliedSubassembly();
  CString codes;
  // The index is checked against the list before use. With 5 points, index 5 reads nothing and the
  // codes stay empty, so the tooltip shows <Без кода>.
  if (entry.kind == KxCr::kElementPoint && entry.index >= 0 && entry.index < applied->points().length())
    codes = TtJoinCodes(applied->points()[entry.index]);
  if (entry.kind == KxCr::kElementLink && entry.index >= 0 && entry.index < applied->links().length())
    codes = TtJoinCodes(applied->links()[entry.index]);
  if (!TtElement(entry.kind, codes, d)) return CString();
  return kxstContentToDisplay(m_subassemblyTooltipContent, &data);
}

// Same path as for a subassembly, but the marker leads to an element number and a subassembly id,
// and the names depend on whether that id is null.
CString KxDbSettingsCorridor::formatRedSectionTooltip(const KxDbRedSection* section, int marker) const {
  assertReadEnabled();
  KxStFeatureData data;
  connectToSubassemblyTooltipData(data);
  LayoutData& d = layout_data;
  d.elementName.Empty();
  d.libraryElementName.Empty();
  d.typeName.Empty();
  d.description = section->description();
  d.layer.Empty();
  d.codeStyleSet.Empty();
  TtAssemblyData(section->assemblyId(), d);
  d.elementCodes.Empty();
  KxDbRedSection::GsMarkerData entry;
  if (section->getMarkerData(marker, entry) == 0) return CString();
  // Finds the codes by element number. Without an applied subassembly or a matching element they
  // are empty, which TtElement turns into its placeholder.
  auto find = [&](const KxRsAppliedSubassembly* applied) -> CString {
    if (applied == nullptr) return CString();
    if (entry.elementType == KxCr::kElementPoint) {
      // pointByNumber falls back to a point numbered 10000: only the
      // number asked for counts here.
      const KxRsCorridorPoint* point = applied->pointByNumber(entry.elementNumber);
      return TtJoinCodes(point != nullptr && point->number() == entry.elementNumber ? point : nullptr);
    }
    return TtJoinCodes(applied->linkByNumber(entry.elementNumber));
  };
  // Checked before the subassembly is opened, so the results of TtElement below can be ignored.
  if (entry.elementType != KxCr::kElementPoint && entry.elementType != KxCr::kElementLink) return CString();
  CString codes;
  if (!entry.subassemblyId.isNull()) {
    KxDbSubassembly* subassembly = nullptr;
    if (zcdbOpenObject(subassembly, entry.subassemblyId, ZcDb::kForRead) != Zcad::eOk) return CString();
    TtSubassemblyNames(subassembly, d);
    codes = find(subassembly->appliedSubassembly());
    TtElement(entry.elementType, codes, d);
    // Names and codes are already copied into d, so the template can be filled after the close.
    subassembly->close();
  } else {
    // Without a subassembly id the names read <Нет>, and the codes come from what the applied
    // assembly returns for the null id.
    d.elementName = d.libraryElementName = d.typeName = L"<Нет>";
    codes = find(section->appliedAssembly().appliedSubassembly(ZcDbObjectId::kNull));
    TtElement(entry.elementType, codes, d);
  }
  return kxstContentToDisplay(m_redSectionTooltipContent, &data);
}

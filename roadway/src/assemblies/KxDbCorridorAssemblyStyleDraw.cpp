// The assembly style's drawing of an assembly: its insertion point, offset
// points and title, whose values (name, description, number of offsets)
// come from the assembly being drawn.
#include "KxDbAssembly.h"
#include "KxDbCorridorAssemblyStyle.h"

#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <dbent/MText.h>
#include <ge/Vector3d.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtConversion.h>

namespace {

// Each caption does two jobs: connectToTitleData registers a value under it, and
// layout_FeatureGetValue compares the requested name with it. Both must use the same constant, or
// the value is never filled in.
const wchar_t* const kAsdName = L"Название констуркции";
const wchar_t* const kAsdDescription = L"Описание констуркции";
const wchar_t* const kAsdOffsets = L"Количество смещений";

// Applies a component to the draw's traits; false when it is missing.
bool AsdApply(KxRsDisplayStyle* component, ZcGiWorldDraw* draw, const ZcDbEntity* entity) {
  if (component == nullptr) return false;
  component->setSubEntityTraits(draw->subEntityTraits(), entity);
  return true;
}

}  // namespace

void KxDbCorridorAssemblyStyle::drawBasePoint(ZcGiWorldDraw* draw, KxDbAssembly* assembly,
                                              const ZcGePoint2d& point) const {
  if (draw == nullptr) return;
  // The value callback receives only a name, so it finds the assembly through layout_data. This
  // must be set before drawTitle expands the content.
  layout_data.assembly = assembly;
  if (AsdApply(displayMarker(draw, 0), draw, assembly)) drawMarker(point, markerRotation(), draw);
  // A missing line component is simply skipped, but a vertical line that reports failure ends the
  // drawing, and the title is left out too.
  if (AsdApply(displayMarker(draw, 1), draw, assembly) && !drawVerticalLine(draw, point)) return;
  KxRsDisplayStyle* title = displayTitleText(draw);
  // The marker and the line can be drawn without an assembly. The title cannot, because its anchor
  // is read from the assembly.
  if (assembly == nullptr || title == nullptr || !title->visibleForDraw(assembly)) return;
  drawTitle(draw, assembly, assembly->acadLocationPoint(titleLocation()), 1.0, 1.0);
}

// Offset points use components 2 and 3, where the base point uses 0 and 1, and they get no title.
void KxDbCorridorAssemblyStyle::drawOffsetPoint(ZcGiWorldDraw* draw, KxDbAssembly* assembly,
                                                const ZcGePoint2d& point) const {
  if (draw == nullptr) return;
  if (AsdApply(displayMarker(draw, 2), draw, assembly)) drawMarker(point, markerRotation(), draw);
  if (AsdApply(displayMarker(draw, 3), draw, assembly)) drawVerticalLine(draw, point);
}

void KxDbCorridorAssemblyStyle::drawTitle(ZcGiWorldDraw* draw, const ZcDbEntity* entity, const ZcGePoint2d& anchor,
                                          double hScale, double vScale) const {
  KxStFeatureData data;
  connectToTitleData(data);
  resolveTitleTextStyle();
  ZcDbMText text;
  text.setTextStyle(m_titleTextStyle);
  text.setTextHeight(m_titleTextHeight * vScale);
  text.setDirection(ZcGeVector3d::kXAxis);
  // The offsets are scaled, the anchor is not: anchor (10, 5) with offsets (1, 2) and scales 2 and
  // 3 gives (12, 11).
  text.setLocation(ZcGePoint3d(anchor.x + m_titleOffsetX * hScale, anchor.y + m_titleOffsetY * vScale, 0.0));
  // The stored attachment counts from 0 while the MText enumeration starts at 1, so a stored 0
  // becomes top left.
  text.setAttachment(static_cast<ZcDbMText::AttachmentPoint>(m_titleAttachment + 1));
  text.setContents(kxstContentToDisplay(m_titleContent, &data));
  AsdApply(displayTitleText(draw), draw, entity);
  kxstDrawMText(draw, &text);
}

void KxDbCorridorAssemblyStyle::connectToTitleData(KxStFeatureData& featureData) const {
  // Emptied first, so that connecting the same data twice does not register the values twice.
  featureData.removeAll();
  featureData.setFeatureGetValueFunc(&KxDbCorridorAssemblyStyle::layout_FeatureGetValue);
  featureData.valueAppend(kxstDefaultValue(KxSt::kValueString, kAsdName, nullptr), 1, 0, 0);
  featureData.valueAppend(kxstDefaultValue(KxSt::kValueString, kAsdDescription, nullptr), 1, 0, 0);
  featureData.valueAppend(kxstDefaultValue(KxSt::kValueInteger, kAsdOffsets, nullptr), 1, 0, 0);
}

// An unknown name leaves the value untouched and still returns 1, so the return value does not
// tell whether a value was found.
int KxDbCorridorAssemblyStyle::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const KxDbAssembly* assembly = layout_data.assembly;
  // Without an assembly there is nothing to read the values from.
  if (assembly == nullptr) return 1;
  if (name == kAsdName) value = COleVariant(assembly->name());
  else if (name == kAsdDescription) value = COleVariant(assembly->description());
  else if (name == kAsdOffsets) value = COleVariant(kxutIntToStr(assembly->offsetsCount(), 0));
  return 1;
}

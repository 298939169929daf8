// Module-internal helpers shared by the label components: the dragged and
// composed test, the rotation rule, filing of property lists and the layer
// steps of component drawing.
#pragma once

#include <appearance/KxRsLabelEntity.h>
#include <appearance/KxStProperty.h>

#include <db/CmColor.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <ge/Vector2d.h>
#include <rx/ErrorStatus.h>

#include <cstdint>
#include <initializer_list>

class KxRsLabelLayout;
class KxStFeatureData;
class ZcDbDatabase;
class ZcDbDwgFiler;
class ZcDbEntity;
class ZcDbLayerTableRecord;
class ZcGiWorldDraw;

namespace kxst::label {

// The host's working database (may be null).
ZcDbDatabase* workingDatabase();
// The by-layer colour (index 256), the default colour of a component.
ZcCmColor byLayerColor();
// The by-block linetype of the working drawing (null id without one).
ZcDbObjectId byBlockLinetype();

// The feature data is dragged and the layout's style draws dragged text as
// composed.
bool isDraggedComposed(const KxRsLabelLayout* layout);
// Whether the feature data's rotation turns directions: it is set, and the
// label is not dragged in the non-composed form.
bool rotationApplies(const KxRsLabelLayout* layout);
// The feature data's graph-reversed flag (0 without feature data).
int isGraphReversed(const KxRsLabelLayout* layout);

// Writes / reads properties in order; stops at the first failure.
Zcad::ErrorStatus writeProperties(ZcDbDwgFiler* filer, std::initializer_list<const KxStProperty*> properties);
Zcad::ErrorStatus readProperties(ZcDbDwgFiler* filer, std::initializer_list<KxStProperty*> properties);
// The record of a component kind after the base record: its version, then
// its properties; the filer's status.
Zcad::ErrorStatus writeVersionedProperties(ZcDbDwgFiler* filer, std::uint32_t version,
                                           std::initializer_list<const KxStProperty*> properties);

// The open layer record of a component's drawing, chosen and opened by the
// common steps: the sub-entity traits get the layer (and `drawn`, when
// given, too); without setTraitsLayer the layout's layer record is opened
// and the traits keep their layer. A record that does not open stops the
// host with
// "!<source>@<line>: <status>". Closed by the destructor.
class ComponentLayer {
public:
  ComponentLayer(ZcGiWorldDraw* worldDraw, const KxRsLabelLayout* layout, ZcDbEntity* labelEntity, ZcDbEntity* drawn,
                 const wchar_t* source, int line, bool setTraitsLayer = true);
  ~ComponentLayer();
  ComponentLayer(const ComponentLayer&) = delete;
  ComponentLayer& operator=(const ComponentLayer&) = delete;
  ZcDbLayerTableRecord* record() const { return m_record; }
  // The layer is off or frozen.
  bool hidden() const;

private:
  ZcDbLayerTableRecord* m_record = nullptr;
};

// Visibility and plot checks of a component.
bool componentShown(const KxRsLabelEntity& component, ZcGiWorldDraw* worldDraw);

// Sets the sub-entity traits' colour (true colour), linetype and
// lineweight, resolved against the layer and the label entity.
void setResolvedTraits(ZcGiWorldDraw* worldDraw, ZcDbLayerTableRecord* layer, ZcDbEntity* labelEntity,
                       const ZcCmColor& color, const ZcDbObjectId* linetype, ZcDb::LineWeight lineweight);

ZcGeVector2d turned(const ZcGeVector2d& v, double angle);

}  // namespace kxst::label

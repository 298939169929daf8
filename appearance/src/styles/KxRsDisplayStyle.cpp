// Component display and hatch styles.
#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>

#include <appearance/KxStConversion.h>
#include <appearance/KxStNoValue.h>

#include <cstdint>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTableRecord.h>
#include <foundation/KxBsServices.h>
#include <gi/SubEntityTraits.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxDbFiling.h>
#include <toolkit/KxUtColor.h>

namespace {

// Written first in each record and checked first on reading. The hidden flag is read only from
// version 2 on, so a further field needs a higher number here and its own version test in
// dwgInFields; otherwise older records would be read out of step.
constexpr std::uint32_t kDisplayStyleVersion = 2;
constexpr std::uint32_t kHatchStyleVersion = 1;

ZcDbDatabase* WorkingDb() { return zcdbHostApplicationServices()->workingDatabase(); }

// Gives the null id when no database is current, so callers that compare a layer id with this
// result also match a null layer id in that state.
ZcDbObjectId WorkingLayerZero() {
  ZcDbDatabase* db = WorkingDb();
  return db != nullptr ? db->layerZero() : ZcDbObjectId::kNull;
}

// While this holds, color(), linetypeId() and lineWeight() give the stored values even with an
// entity attached, so by-block and by-layer settings pass through unresolved.
bool Transferring() { return KxGiWorldDraw::g_transferInProgress != 0; }

// Sets `entity` as the attached entity for the span of a resolving call.
class Attach {
public:
  // Holds a reference to the style's own pointer, so the getters called during the span see the
  // entity. The destructor resets the pointer to null, not to its earlier value, so a second
  // Attach on the same style would end the outer span early.
  Attach(const ZcDbEntity*& slot, const ZcDbEntity* entity) : m_slot(slot) { m_slot = entity; }
  ~Attach() { m_slot = nullptr; }
  Attach(const Attach&) = delete;
  Attach& operator=(const Attach&) = delete;

private:
  const ZcDbEntity*& m_slot;
};

}  // namespace

// --- KxRsDisplayStyle ---

KxRsDisplayStyle::KxRsDisplayStyle(ZcDbObject* owner)
    : KxRsObject(owner),
      m_pEntity(nullptr),
      m_bVisible(0),
      m_dLinetypeScale(KxSt::kNoValue),
      m_nLineWeight(ZcDb::kLnWtByLayer),
      m_bHidden(0) {}

KxRsDisplayStyle::KxRsDisplayStyle(const CString& name, ZcDbObject* owner, int visible, int hidden)
    : KxRsObject(owner),
      m_pEntity(nullptr),
      m_strName(name),
      m_bVisible(visible),
      m_color(kxedStringToColor(CString(L"BYLAYER"))),
      m_dLinetypeScale(KxSt::kNoValue),
      m_nLineWeight(ZcDb::kLnWtByLayer),
      m_bHidden(hidden) {
  // Layer and linetype ids belong to a database; without a current one both stay as default
  // constructed.
  if (ZcDbDatabase* db = WorkingDb(); db != nullptr) {
    m_idLayer = db->layerZero();
    m_idLinetype = db->byBlockLinetype();
  }
}

KxRsDisplayStyle::KxRsDisplayStyle(const KxRsDisplayStyle& other) = default;

KxRsDisplayStyle& KxRsDisplayStyle::operator=(const KxRsDisplayStyle& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  // The attached entity belongs to a call in progress on the other style, so it is not taken over.
  // The self-assignment test above also keeps this line from dropping an entity attached to this
  // style.
  m_pEntity = nullptr;
  m_strName = other.m_strName;
  m_bVisible = other.m_bVisible;
  m_idLayer = other.m_idLayer;
  m_color = other.m_color;
  m_idLinetype = other.m_idLinetype;
  m_dLinetypeScale = other.m_dLinetypeScale;
  m_nLineWeight = other.m_nLineWeight;
  m_bHidden = other.m_bHidden;
  return *this;
}

KxRsDisplayStyle::~KxRsDisplayStyle() = default;

// Files the members themselves and not the resolving getters, so a by-block colour is saved as
// by-block whatever entity is attached. The order of the writes must match the reads in
// dwgInFields.
Zcad::ErrorStatus KxRsDisplayStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kDisplayStyleVersion);
  filer->writeString(m_strName);
  filer->writeBoolean(m_bVisible);
  filer->writeHardPointerId(m_idLayer);
  m_color.dwgOut(filer);
  filer->writeHardPointerId(m_idLinetype);
  filer->writeDouble(m_dLinetypeScale);
  filer->writeInt32(m_nLineWeight);
  filer->writeBoolean(m_bHidden);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsDisplayStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kDisplayStyleVersion, version); es != Zcad::eOk) return es;
  // Version 0 ends the reading here with all fields left as they were.
  if (version == 0) return filer->filerStatus();
  ZcDbHardPointerId layer, linetype;
  // Starts from the current weight and is copied back only after a successful read, so a failed
  // read leaves the member unchanged.
  std::int32_t weight = m_nLineWeight;
  filer->readString(m_strName);
  filer->readBoolean(&m_bVisible);
  filer->readHardPointerId(&layer);
  // A null layer is replaced by layer zero of the working database, and stays null only if there
  // is no such database. The linetype below gets no such replacement: linetypeString() has a text
  // of its own for a null id.
  m_idLayer = layer.isNull() ? WorkingLayerZero() : ZcDbObjectId(layer);
  m_color.dwgIn(filer);
  filer->readHardPointerId(&linetype);
  m_idLinetype = linetype;
  filer->readDouble(&m_dLinetypeScale);
  if (filer->readInt32(&weight) == Zcad::eOk) m_nLineWeight = static_cast<ZcDb::LineWeight>(weight);
  // Version 1 records have no hidden flag; the member then keeps the value it had before reading.
  if (version >= 2) filer->readBoolean(&m_bHidden);
  return filer->filerStatus();
}

// Finds the layer that governs the component: its own, or the attached entity's when its own is
// null or layer zero. For example, a style on layer zero with an entity on layer "A" opens "A".
// The layer comes back open for read and the caller must close it; null means there was no id to
// use or the open failed.
ZcDbLayerTableRecord* KxRsDisplayStyle::realLayer() const {
  ZcDbObjectId id = m_idLayer;
  if (id.isNull() || id == WorkingLayerZero()) id = m_pEntity != nullptr ? m_pEntity->layerId() : ZcDbObjectId::kNull;
  if (id.isNull()) return nullptr;
  ZcDbLayerTableRecord* layer = nullptr;
  if (zcdbOpenObject(layer, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return layer;
}

// The style's own flag is tested first, so a switched-off component opens no layer. The entity
// must be attached before realLayer() is called, or a style on layer zero would find no layer.
int KxRsDisplayStyle::visibleForDraw(const ZcDbEntity* entity) {
  assertReadEnabled();
  if (!m_bVisible) return 0;
  Attach attach(m_pEntity, entity);
  ZcDbLayerTableRecord* layer = realLayer();
  // A layer that cannot be found or opened does not hide the component.
  if (layer == nullptr) return 1;
  const bool hidden = layer->isOff() || layer->isFrozen();
  layer->close();
  return hidden ? 0 : 1;
}

void KxRsDisplayStyle::setSubEntityTraits(ZcGiSubEntityTraits& traits, const ZcDbEntity* entity) {
  // Must come before the getters below, which resolve by-block and by-layer values only while an
  // entity is attached. With a null entity they hand over the stored values.
  Attach attach(m_pEntity, entity);
  if (!kxbsIsDrawPreview()) {
    // Without an entity there is no layer to follow: a component on layer "0"
    // keeps its own layer instead of crashing on a read through a null entity.
    const bool followEntity = m_idLayer == WorkingLayerZero() && entity != nullptr;
    traits.setLayer(followEntity ? entity->layerId() : m_idLayer);
  }
  traits.setTrueColor(color().entityColor());
  traits.setLineType(linetypeId());
  traits.setLineTypeScale(linetypeScale());
  traits.setLineWeight(lineWeight());
}

void KxRsDisplayStyle::setEntityProperties(ZcDbEntity* target, const ZcDbEntity* source) {
  // A null target has nothing to receive the values: returning avoids the
  // crash of a write through a null entity.
  if (target == nullptr) return;
  // The source is attached, not the target, so the target receives values already resolved against
  // the source. A by-block colour with a red source makes the target red; during a transfer the
  // target gets by-block itself.
  Attach attach(m_pEntity, source);
  if (!kxbsIsDrawPreview()) {
    // Without a source there is no layer to follow: a component on layer "0"
    // keeps its own layer instead of crashing on a read through a null entity.
    const bool followEntity = m_idLayer == WorkingLayerZero() && source != nullptr;
    target->setLayer(followEntity ? source->layerId() : m_idLayer, true, false);
  }
  target->setColor(color(), true);
  target->setLinetype(linetypeId(), true);
  target->setLinetypeScale(linetypeScale(), true);
  target->setLineWeight(lineWeight(), true);
}

CString KxRsDisplayStyle::name() const {
  assertReadEnabled();
  return m_strName;
}
void KxRsDisplayStyle::setName(const CString& name) {
  assertWriteEnabled();
  m_strName = name;
}
int KxRsDisplayStyle::visible() const {
  assertReadEnabled();
  return m_bVisible;
}
void KxRsDisplayStyle::setVisible(int visible) {
  assertWriteEnabled();
  m_bVisible = visible;
}
ZcDbObjectId KxRsDisplayStyle::layerId() const {
  assertReadEnabled();
  return m_idLayer;
}
void KxRsDisplayStyle::setLayerId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idLayer = id;
}

ZcCmColor KxRsDisplayStyle::color() const {
  assertReadEnabled();
  if (m_pEntity == nullptr || Transferring()) return m_color;
  // Only by-block is resolved here. A by-layer colour is returned as it is, unlike linetypes and
  // lineweights, which are looked up on the layer.
  return m_color.isByBlock() ? m_pEntity->color() : m_color;
}
void KxRsDisplayStyle::setColor(const ZcCmColor& color) {
  assertWriteEnabled();
  m_color = color;
}

ZcDbObjectId KxRsDisplayStyle::linetypeId() const {
  assertReadEnabled();
  if (m_pEntity == nullptr || Transferring()) return m_idLinetype;
  // An entity in no drawing has no by-block or by-layer line type.
  ZcDbDatabase* db = m_pEntity->database();
  if (db == nullptr) return m_idLinetype;
  // The comparison uses the entity's own database, because each database has its own by-block and
  // by-layer records. An id from another database matches neither and is returned unchanged.
  if (m_idLinetype == db->byBlockLinetype()) return m_pEntity->linetypeId();
  if (m_idLinetype == db->byLayerLinetype()) {
    ZcDbLayerTableRecord* layer = realLayer();
    if (layer == nullptr) return m_idLinetype;
    // The id is copied out before the close, since the layer must not be used afterwards.
    const ZcDbObjectId id = layer->linetypeObjectId();
    layer->close();
    return id;
  }
  return m_idLinetype;
}
void KxRsDisplayStyle::setLinetypeId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idLinetype = id;
}

double KxRsDisplayStyle::linetypeScale() const {
  assertReadEnabled();
  // The marker is assigned, not computed, so an exact comparison of doubles works. Without an
  // entity the marker itself is returned, and callers must expect it.
  if (m_pEntity != nullptr && m_dLinetypeScale == KxSt::kNoValue) return m_pEntity->linetypeScale();
  return m_dLinetypeScale;
}
void KxRsDisplayStyle::setLinetypeScale(double scale) {
  assertWriteEnabled();
  m_dLinetypeScale = scale;
}

ZcDb::LineWeight KxRsDisplayStyle::lineWeight() const {
  assertReadEnabled();
  if (m_pEntity == nullptr || Transferring()) return m_nLineWeight;
  if (m_nLineWeight == ZcDb::kLnWtByBlock) return m_pEntity->lineWeight();
  // The layer comes from realLayer(), so a style on layer zero takes the weight of the entity's
  // layer. If no layer can be opened, the by-layer value is returned.
  if (m_nLineWeight == ZcDb::kLnWtByLayer) {
    ZcDbLayerTableRecord* layer = realLayer();
    if (layer == nullptr) return ZcDb::kLnWtByLayer;
    const ZcDb::LineWeight weight = layer->lineWeight();
    layer->close();
    return weight;
  }
  return m_nLineWeight;
}
void KxRsDisplayStyle::setLineWeight(ZcDb::LineWeight weight) {
  assertWriteEnabled();
  m_nLineWeight = weight;
}

int KxRsDisplayStyle::isHidden() const {
  assertReadEnabled();
  return m_bHidden;
}
void KxRsDisplayStyle::setHidden(int hidden) {
  assertWriteEnabled();
  m_bHidden = hidden;
}

CString KxRsDisplayStyle::visibleString() const { return visible() ? CString(L"1") : CString(L"0"); }

// Opens the stored layer directly, so a style on layer zero shows that layer's name and not the
// entity's. The result is empty if the layer cannot be opened.
CString KxRsDisplayStyle::layerString() const {
  assertReadEnabled();
  CString name;
  ZcDbLayerTableRecord* layer = nullptr;
  if (zcdbOpenObject(layer, m_idLayer, ZcDb::kForRead) == Zcad::eOk) {
    layer->getName(name);
    layer->close();
  }
  return name;
}

CString KxRsDisplayStyle::colorString() const { return kxedColorToString(color()); }

CString KxRsDisplayStyle::linetypeString() const {
  assertReadEnabled();
  if (m_idLinetype.isNull()) return CString(L"<ПоБлоку>");
  CString name;
  ZcDbLinetypeTableRecord* record = nullptr;
  if (zcdbOpenObject(record, m_idLinetype, ZcDb::kForRead) == Zcad::eOk) {
    record->getName(name);
    record->close();
  }
  // The comparison is case-sensitive: only these exact spellings get the Russian labels, and other
  // names are returned unchanged.
  if (name == L"ByBlock") return CString(L"ПоБлоку");
  if (name == L"ByLayer") return CString(L"ПоСлою");
  return name;
}

CString KxRsDisplayStyle::linetypeScaleString() const {
  const double scale = linetypeScale();
  // The marker must be caught before formatting, or it would be shown as if it were a real scale.
  if (scale == KxSt::kNoValue) return CString(L"<ПоБлоку>");
  return kxstDoubleToString(scale, 4, 0, L'0');
}

CString KxRsDisplayStyle::lineWeightString() const { return kxstLineweightToString(lineWeight()); }

// --- KxRsDisplayHatchStyle ---

KxRsDisplayHatchStyle::KxRsDisplayHatchStyle(ZcDbObject* owner)
    : KxRsObject(owner), m_nType(ZcDbHatch::kPreDefined), m_dAngle(0.0), m_dScale(1.0) {}

KxRsDisplayHatchStyle::KxRsDisplayHatchStyle(const CString& name, ZcDbObject* owner)
    : KxRsObject(owner),
      m_strName(name),
      m_nType(ZcDbHatch::kPreDefined),
      m_strHatchName(L"SOLID"),
      m_dAngle(0.0),
      m_dScale(1.0) {}

KxRsDisplayHatchStyle::KxRsDisplayHatchStyle(const KxRsDisplayHatchStyle& other) = default;
KxRsDisplayHatchStyle& KxRsDisplayHatchStyle::operator=(const KxRsDisplayHatchStyle& other) = default;
KxRsDisplayHatchStyle::~KxRsDisplayHatchStyle() = default;

Zcad::ErrorStatus KxRsDisplayHatchStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kHatchStyleVersion);
  filer->writeString(m_strName);
  filer->writeInt32(m_nType);
  filer->writeString(m_strHatchName);
  filer->writeDouble(m_dAngle);
  filer->writeDouble(m_dScale);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsDisplayHatchStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kHatchStyleVersion, version); es != Zcad::eOk) return es;
  if (version == 0) return filer->filerStatus();
  std::int32_t type = m_nType;
  filer->readString(m_strName);
  // The type is replaced only if its read succeeds, as with the lineweight of the display style.
  if (filer->readInt32(&type) == Zcad::eOk) m_nType = static_cast<ZcDbHatch::HatchPatternType>(type);
  filer->readString(m_strHatchName);
  filer->readDouble(&m_dAngle);
  filer->readDouble(&m_dScale);
  return filer->filerStatus();
}

CString KxRsDisplayHatchStyle::name() const {
  assertReadEnabled();
  return m_strName;
}
void KxRsDisplayHatchStyle::setName(const CString& name) {
  assertWriteEnabled();
  m_strName = name;
}
ZcDbHatch::HatchPatternType KxRsDisplayHatchStyle::type() const {
  assertReadEnabled();
  return m_nType;
}
// Sets the pattern type that type() returns and dwgOutFields files; this class stores no
// visibility.
void KxRsDisplayHatchStyle::setVisible(ZcDbHatch::HatchPatternType patternType) {
  assertWriteEnabled();
  m_nType = patternType;
}
CString KxRsDisplayHatchStyle::hatchName() const {
  assertReadEnabled();
  return m_strHatchName;
}
void KxRsDisplayHatchStyle::setHatchName(const CString& name) {
  assertWriteEnabled();
  m_strHatchName = name;
}
double KxRsDisplayHatchStyle::angle() const {
  assertReadEnabled();
  return m_dAngle;
}
void KxRsDisplayHatchStyle::setAngle(double angle) {
  assertWriteEnabled();
  m_dAngle = angle;
}
double KxRsDisplayHatchStyle::scale() const {
  assertReadEnabled();
  return m_dScale;
}
void KxRsDisplayHatchStyle::setScale(double scale) {
  assertWriteEnabled();
  // Keeps only the magnitude: -2.5 is stored as 2.5, and 0 stays 0.
  m_dScale = scale < 0 ? -scale : scale;
}
CString KxRsDisplayHatchStyle::angleString() const { return kxstDoubleToString(angle(), 4, 0, L'0'); }
CString KxRsDisplayHatchStyle::scaleString() const { return kxstDoubleToString(scale(), 4, 0, L'0'); }

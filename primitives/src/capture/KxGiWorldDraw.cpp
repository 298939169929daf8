// The capturing world draw, its traits and its context.
#include <primitives/KxGiContext.h>
#include <primitives/KxGiSubEntityTraits.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxGiWorldGeometry.h>

#include <db/CmColor.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>

namespace {
ZcDbDatabase* WorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}
// ISOLINES when there is no working database to read it from. A capture
// made while no drawing is open would otherwise read the settings through a
// null database and crash; it keeps the host's defaults instead.
constexpr Adesk::UInt32 kDefaultIsolines = 4;
}  // namespace

// --- KxGiContext ---

ZCRX_NO_CONS_DEFINE_MEMBERS(KxGiContext, L"AcGiContext")
KxGiContext::~KxGiContext() = default;
ZcDbDatabase* KxGiContext::database() const { return WorkingDatabase(); }

// --- KxGiSubEntityTraits ---

ZCRX_NO_CONS_DEFINE_MEMBERS(KxGiSubEntityTraits, L"AcGiSubEntityTraits")

KxGiSubEntityTraits::KxGiSubEntityTraits() : m_lineWeight(ZcDb::kLnWtByLayer) {
  if (ZcDbDatabase* db = WorkingDatabase(); db != nullptr) {
    m_color = db->cecolor().entityColor();
    m_layerId = db->clayer();
    m_linetypeId = db->celtype();
    m_linetypeScale = db->ltscale();
    m_lineWeight = db->celweight();
    m_thickness = db->thickness();
  }
}

KxGiSubEntityTraits::~KxGiSubEntityTraits() = default;

void KxGiSubEntityTraits::setColor(const Adesk::UInt16 color) { m_color.setColorIndex(static_cast<std::int16_t>(color)); }
Adesk::UInt16 KxGiSubEntityTraits::color() const { return static_cast<Adesk::UInt16>(m_color.colorIndex()); }

// --- KxGiWorldDraw ---

ZCRX_NO_CONS_DEFINE_MEMBERS(KxGiWorldDraw, L"AcGiWorldDraw")

int KxGiWorldDraw::g_transferInProgress = 0;

KxGiWorldDraw::KxGiWorldDraw()
    : m_pTraits(new KxGiSubEntityTraits()),
      m_entities(0, 8),
      m_pGeometry(nullptr),
      m_pContext(new KxGiContext()),
      m_regenType(kZcGiStandardDisplay),
      m_deviation(0.5),
      m_isolines(kDefaultIsolines),
      m_dragging(0) {
  if (ZcDbDatabase* db = WorkingDatabase(); db != nullptr) m_isolines = static_cast<Adesk::UInt32>(db->isolines());
  m_pGeometry = new KxGiWorldGeometry(this);
}

KxGiWorldDraw::KxGiWorldDraw(ZcDbEntity* pEntity) : KxGiWorldDraw() { setInitialProps(pEntity); }

KxGiWorldDraw::~KxGiWorldDraw() {
  delete m_pGeometry;
  delete m_pTraits;
  delete m_pContext;
}

void KxGiWorldDraw::setInitialProps(ZcDbEntity* pEntity) {
  // A null entity has no open state to read (reading it would crash): the
  // traits stay as they are, as for a closed entity.
  if (pEntity == nullptr) return;
  if (!pEntity->isReadEnabled() && !pEntity->isWriteEnabled()) return;
  m_pTraits->setLayer(pEntity->layerId());
  m_pTraits->setTrueColor(pEntity->color().entityColor());
  m_pTraits->setLineType(pEntity->linetypeId());
  m_pTraits->setLineTypeScale(pEntity->linetypeScale());
  m_pTraits->setLineWeight(pEntity->lineWeight());
}

void KxGiWorldDraw::entityArray(ZcDbVoidPtrArray& entities) const {
  for (void* p : m_entities) entities.append(p);
}

void KxGiWorldDraw::appendEntity(void* pEntity) { m_entities.append(pEntity); }

void KxGiWorldDraw::appendEntities(const ZcDbVoidPtrArray& entities) {
  const int needed = m_entities.length() + entities.length();
  if (m_entities.physicalLength() < needed) m_entities.setPhysicalLength(needed);
  for (void* p : entities) {
    if (p != nullptr) m_entities.append(p);
  }
}

void KxGiWorldDraw::removeEntityAt(int index) {
  if (!m_entities.isValid(index)) return;
  m_entities.removeAt(index);
}

ZcGiSubEntityTraits& KxGiWorldDraw::subEntityTraits() const { return *m_pTraits; }
ZcGiGeometry* KxGiWorldDraw::rawGeometry() const { return m_pGeometry; }
ZcGiContext* KxGiWorldDraw::context() { return m_pContext; }
ZcGiWorldGeometry& KxGiWorldDraw::geometry() const { return *m_pGeometry; }

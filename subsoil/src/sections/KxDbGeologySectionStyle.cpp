// The geological section style: its components, consistency hatches,
// fields and filing with the upgrade of older component lists.
#include "KxDbGeologySectionStyle.h"

#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>

// Registers the class with the runtime under its parent class and its DXF name. Drawings identify
// stored objects by these strings, so changing the DXF name would cut existing drawings off from
// this class.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologySectionStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBGEOLOGYSECTIONSTYLE",
                        kxgo::classAppText(L"Стиль разреза"))

namespace {

// Names of the display components in list order, and whether each is
// visible in the plan list of a new style (the model list starts hidden).
struct SsComponentDefault {
  const wchar_t* name;
  int planVisible;
};
// The position in this table is the identity of a component: the constructor appends the lists in
// this order and the accessors index them by it. An entry that moves here must move in the SsIndex
// enumeration too. The last four entries start hidden in plan, the other eighteen visible.
constexpr SsComponentDefault kSsComponents[KxDbGeologySectionStyle::kComponentCount] = {
    {L"Разрез - верхняя граница", 1},
    {L"Разрез - нижняя граница", 1},
    {L"Разрез - левая граница", 1},
    {L"Разрез - правая граница", 1},
    {L"ИГЭ - граница", 1},
    {L"ИГЭ - штриховка", 1},
    {L"Водоносный горизонт - граница", 1},
    {L"Выработка - правый столбец литологии", 1},
    {L"Выработка - левый столбец литологии", 1},
    {L"Выработка - столбец консистенции", 1},
    {L"Выработка - подпись устья", 1},
    {L"Выработка - подпись кровли", 1},
    {L"Выработка - подпись подошвы", 1},
    {L"Выработка - подпись левого столбца литологии", 1},
    {L"Выработка - подпись правого столбца литологии", 1},
    {L"Выработка - подпись проб (знак)", 1},
    {L"Выработка - подпись проб (текст)", 1},
    {L"Выработка - подпись водоносного горизонта", 1},
    {L"Выработка - границы элементов", 0},
    {L"Выработка - штриховка консистенции", 0},
    {L"Выработка - штриховка левой колонки литологии", 0},
    {L"Выработка - штриховка правой колонки литологии", 0},
};
// The first entry stands for an unknown consistency and the seven after it for grades 0 to 6,
// which is why displayHatchConsistency adds one to the grade.
constexpr const wchar_t* kSsHatches[KxDbGeologySectionStyle::kHatchCount] = {
    L"Неизвестно",     L"Твердая (маловлажная)", L"Полутвердая",      L"Тугопластичная",
    L"Пластичная (влажная)", L"Мягкопластичная", L"Текучепластичная", L"Текучая (насыщенная водой)",
};
// Fixed places of the two column label components, needed by upgradeComponents to patch older
// lists. The static_assert below ties them to the enumeration, so the two cannot drift apart
// unnoticed.
constexpr int kSsLeftLabel = 13;
constexpr int kSsRightLabel = 14;

// The enumerators are generated from the same name lists that generate the accessors, so each
// accessor gets its index by name. Numbering starts at 0 and runs through the first list and then
// the second without a gap, so a name inserted in the middle shifts every index after it, along
// with the meaning of lists already stored.
enum SsIndex : int {
#define KXGO_SSC_INDEX(Name) kSs##Name,
  KXGO_SECTION_STYLE_COMPONENTS(KXGO_SSC_INDEX) KXGO_SECTION_STYLE_DRAW_COMPONENTS(KXGO_SSC_INDEX)
#undef KXGO_SSC_INDEX
};
// Hatches are numbered by the same technique, separately from the components. The order of
// KXGO_SECTION_STYLE_HATCHES has to follow kSsHatches, because the names there are matched to
// these values by position alone.
enum SsHatchIndex : int {
#define KXGO_SSC_INDEX(Name) kSsHatch##Name,
  KXGO_SECTION_STYLE_HATCHES(KXGO_SSC_INDEX)
#undef KXGO_SSC_INDEX
};
// Proves that the name lists yield as many enumerators as the component table has places: the last
// index must be the count less one. It does not notice two names swapped in the middle.
static_assert(kSsBoreholeRightElementHatch == KxDbGeologySectionStyle::kComponentCount - 1);
static_assert(kSsBoreholeLeftElementLabel == kSsLeftLabel && kSsBoreholeRightElementLabel == kSsRightLabel);

}  // namespace

// Fills four parallel lists: components and hatches for plan, then the same for the model. Each
// view gets objects of its own, so a change to a plan component leaves its model counterpart
// alone.
KxDbGeologySectionStyle::KxDbGeologySectionStyle() {
  for (const SsComponentDefault& c : kSsComponents)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(c.name), this, c.planVisible, 0));
  for (const wchar_t* name : kSsHatches)
    m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(name), this));
  // Uses the same names in the same order as the plan list, since one index has to reach the same
  // component in both. The planVisible flag is deliberately not consulted here.
  for (const SsComponentDefault& c : kSsComponents)
    m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(c.name), this, 0, 0));
  for (const wchar_t* name : kSsHatches)
    m_arrDisplayHatchStyles3d.append(new KxRsDisplayHatchStyle(CString(name), this));
}

// Default-constructs the base and leaves the copying to the assignment operator, so a new field
// has to be added in one place only. The default constructor of this class does not run, so its
// default components are not created here first.
KxDbGeologySectionStyle::KxDbGeologySectionStyle(const KxDbGeologySectionStyle& other) : KxDbObjectStyle() {
  *this = other;
}

KxDbGeologySectionStyle& KxDbGeologySectionStyle::operator=(const KxDbGeologySectionStyle& other) {
  assertWriteEnabled();
  // Self-assignment leaves early, before the base operator could work on an object that is source
  // and target at once.
  if (this == &other) return *this;
  // The base part goes first, then the fields of this class one by one. A field missing from this
  // list would be lost silently by clone and copyFrom as well, as both end up here.
  KxDbObjectStyle::operator=(other);
  m_boreholeLabelStyle = other.m_boreholeLabelStyle;
  m_upperBoundaryLabelStyle = other.m_upperBoundaryLabelStyle;
  m_bottomBoundaryLabelStyle = other.m_bottomBoundaryLabelStyle;
  m_leftElementLabelStyle = other.m_leftElementLabelStyle;
  m_probeLabelStyle = other.m_probeLabelStyle;
  m_aquiferLabelStyle = other.m_aquiferLabelStyle;
  m_useElementColor = other.m_useElementColor;
  m_leftElementColumnWidth = other.m_leftElementColumnWidth;
  m_rightElementColumnWidth = other.m_rightElementColumnWidth;
  m_consistencyColumnWidth = other.m_consistencyColumnWidth;
  m_probeSignOffsetX = other.m_probeSignOffsetX;
  m_probeSignOffsetY = other.m_probeSignOffsetY;
  m_probeSignSize = other.m_probeSignSize;
  m_extrapolateLeftSide = other.m_extrapolateLeftSide;
  m_extrapolateRightSide = other.m_extrapolateRightSide;
  m_sectionLeftSideWidth = other.m_sectionLeftSideWidth;
  m_sectionRightSideWidth = other.m_sectionRightSideWidth;
  m_showGripBoreholeElement = other.m_showGripBoreholeElement;
  m_showGripThinning = other.m_showGripThinning;
  m_showGripThinningLens = other.m_showGripThinningLens;
  m_rightElementLabelStyle = other.m_rightElementLabelStyle;
  return *this;
}

KxDbGeologySectionStyle::~KxDbGeologySectionStyle() = default;

void KxDbGeologySectionStyle::referenceUpdate() {
  // A style nobody references has no section to refresh, so the pass over the database is skipped.
  // The style's own id tells that pass which style changed.
  if (referenceCount() > 0) kxgo::updateSections(objectId(), database());
}

ZcRxObject* KxDbGeologySectionStyle::clone() const {
  assertReadEnabled();
  // The copy is allocated on the heap and handed over to the caller.
  return new KxDbGeologySectionStyle(*this);
}

// Tests its argument before touching anything, so a null pointer or an object of another class
// returns an error with this style unchanged. Copying onto itself counts as success. Otherwise the
// work is done by the assignment operator.
Zcad::ErrorStatus KxDbGeologySectionStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  if (other == nullptr) return Zcad::eNullObjectPointer;
  if (other == this) return Zcad::eOk;
  // The cast checks the runtime class and gives null for an object that is not of this class or
  // one derived from it.
  const KxDbGeologySectionStyle* style = KxDbGeologySectionStyle::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

// --- components ---

KxRsDisplayStyle* KxDbGeologySectionStyle::component(int index, bool plan) const {
  assertReadEnabled();
  const ZcArray<KxRsDisplayStyle*>& list = plan ? m_arrDisplayStyles2d : m_arrDisplayStyles3d;
  // A list may be shorter than the component table, because stored lists of unexpected length are
  // kept as read. An index past the end therefore gives null, and callers have to test the result
  // before using it.
  return index < list.length() ? list[index] : nullptr;
}

// Chooses the plan or model list by the view being drawn. Gives null for an index outside the list
// on either side, so a short stored list is no error here either.
KxRsDisplayHatchStyle* KxDbGeologySectionStyle::hatch(int index, ZcGiWorldDraw* draw) const {
  assertReadEnabled();
  const ZcArray<KxRsDisplayHatchStyle*>& list = isView2D(draw) ? m_arrDisplayHatchStyles2d : m_arrDisplayHatchStyles3d;
  return index >= 0 && index < list.length() ? list[index] : nullptr;
}

// Defines three accessors per component name: one that picks the list by the view being drawn, and
// two fixed to the plan or the model list. All of them go through component, so they share its
// read check and its null result.
#define KXGO_SSC_DEFINE(Name)                                                                  \
  KxRsDisplayStyle* KxDbGeologySectionStyle::display##Name(ZcGiWorldDraw* draw) const {        \
    return component(kSs##Name, isView2D(draw) != 0);                                          \
  }                                                                                            \
  KxRsDisplayStyle* KxDbGeologySectionStyle::display2d##Name() const { return component(kSs##Name, true); } \
  KxRsDisplayStyle* KxDbGeologySectionStyle::display3d##Name() const { return component(kSs##Name, false); }
// The second group of names needs a macro of its own, because its display2d and display3d
// accessors take a draw context. They ignore it: the list is fixed by the accessor's name.
KXGO_SECTION_STYLE_COMPONENTS(KXGO_SSC_DEFINE)
#undef KXGO_SSC_DEFINE
#define KXGO_SSC_DEFINE(Name)                                                                  \
  KxRsDisplayStyle* KxDbGeologySectionStyle::display##Name(ZcGiWorldDraw* draw) const {        \
    return component(kSs##Name, isView2D(draw) != 0);                                          \
  }                                                                                            \
  KxRsDisplayStyle* KxDbGeologySectionStyle::display2d##Name(ZcGiWorldDraw*) const {           \
    return component(kSs##Name, true);                                                         \
  }                                                                                            \
  KxRsDisplayStyle* KxDbGeologySectionStyle::display3d##Name(ZcGiWorldDraw*) const {           \
    return component(kSs##Name, false);                                                        \
  }
KXGO_SECTION_STYLE_DRAW_COMPONENTS(KXGO_SSC_DEFINE)
#undef KXGO_SSC_DEFINE
#define KXGO_SSC_DEFINE(Name)                                                                               \
  KxRsDisplayHatchStyle* KxDbGeologySectionStyle::displayHatchConsistency##Name(ZcGiWorldDraw* draw) const { \
    return hatch(kSsHatch##Name, draw);                                                                      \
  }
KXGO_SECTION_STYLE_HATCHES(KXGO_SSC_DEFINE)
#undef KXGO_SSC_DEFINE

KxRsDisplayHatchStyle* KxDbGeologySectionStyle::displayHatchConsistency(KxGo::ConsistencyType type,
                                                                        ZcGiWorldDraw* draw) const {
  // Unknown (-1) is the first hatch, grade g the one after it.
  if (type < -1 || type > 6) return nullptr;
  // The range test above keeps the sum within 0 to 7. Grade 3, for example, gives index 4, the
  // hatch named Пластичная (влажная).
  return hatch(type + 1, draw);
}

// --- fields ---

KXOB_REF_ACCESSORS(KxDbGeologySectionStyle, ZcDbObjectId, boreholeLabelStyle, setBoreholeLabelStyle,
            m_boreholeLabelStyle)
KXOB_REF_ACCESSORS(KxDbGeologySectionStyle, ZcDbObjectId, upperBoundaryLabelStyle, setUpperBoundaryLabelStyle,
            m_upperBoundaryLabelStyle)
KXOB_REF_ACCESSORS(KxDbGeologySectionStyle, ZcDbObjectId, bottomBoundaryLabelStyle, setBottomBoundaryLabelStyle,
            m_bottomBoundaryLabelStyle)
KXOB_REF_ACCESSORS(KxDbGeologySectionStyle, ZcDbObjectId, leftElementLabelStyle, setLeftElementLabelStyle,
            m_leftElementLabelStyle)
KXOB_REF_ACCESSORS(KxDbGeologySectionStyle, ZcDbObjectId, rightElementLabelStyle, setRightElementLabelStyle,
            m_rightElementLabelStyle)
KXOB_REF_ACCESSORS(KxDbGeologySectionStyle, ZcDbObjectId, probeLabelStyle, setProbeLabelStyle, m_probeLabelStyle)
KXOB_REF_ACCESSORS(KxDbGeologySectionStyle, ZcDbObjectId, aquiferLabelStyle, setAquiferLabelStyle, m_aquiferLabelStyle)
KXOB_ACCESSORS(KxDbGeologySectionStyle, int, useElementColor, setUseElementColor, m_useElementColor)
KXOB_ACCESSORS(KxDbGeologySectionStyle, double, leftElementColumnWidth, setLeftElementColumnWidth,
            m_leftElementColumnWidth)
KXOB_ACCESSORS(KxDbGeologySectionStyle, double, rightElementColumnWidth, setRightElementColumnWidth,
            m_rightElementColumnWidth)
KXOB_ACCESSORS(KxDbGeologySectionStyle, double, consistencyColumnWidth, setConsistencyColumnWidth,
            m_consistencyColumnWidth)
KXOB_ACCESSORS(KxDbGeologySectionStyle, double, probeSignOffsetX, setProbeSignOffsetX, m_probeSignOffsetX)
KXOB_ACCESSORS(KxDbGeologySectionStyle, double, probeSignOffsetY, setProbeSignOffsetY, m_probeSignOffsetY)
KXOB_ACCESSORS(KxDbGeologySectionStyle, double, probeSignSize, setProbeSignSize, m_probeSignSize)
KXOB_ACCESSORS(KxDbGeologySectionStyle, int, extrapolateLeftSide, setExtrapolateLeftSide, m_extrapolateLeftSide)
KXOB_ACCESSORS(KxDbGeologySectionStyle, int, extrapolateRightSide, setExtrapolateRightSide, m_extrapolateRightSide)
KXOB_ACCESSORS(KxDbGeologySectionStyle, double, sectionLeftSideWidth, setSectionLeftSideWidth, m_sectionLeftSideWidth)
KXOB_ACCESSORS(KxDbGeologySectionStyle, double, sectionRightSideWidth, setSectionRightSideWidth,
            m_sectionRightSideWidth)
KXOB_ACCESSORS(KxDbGeologySectionStyle, int, showGripBoreholeElement, setShowGripBoreholeElement,
            m_showGripBoreholeElement)
KXOB_ACCESSORS(KxDbGeologySectionStyle, int, showGripThinning, setShowGripThinning, m_showGripThinning)
KXOB_ACCESSORS(KxDbGeologySectionStyle, int, showGripThinningLens, setShowGripThinningLens, m_showGripThinningLens)

// --- filing ---

Zcad::ErrorStatus KxDbGeologySectionStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The base record comes first and the version number of this class follows it. dwgInFields reads
  // in exactly this order, and since the fields carry no tags, any change of order or type here
  // must be mirrored there.
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // Six label style ids only. The right column label style is not among them, because it is
  // written at the very end, where readers of version 3 and later expect it.
  for (const ZcDbObjectId* id : {&m_boreholeLabelStyle, &m_upperBoundaryLabelStyle, &m_bottomBoundaryLabelStyle,
                                 &m_leftElementLabelStyle, &m_probeLabelStyle, &m_aquiferLabelStyle})
    filer->writeHardPointerId(ZcDbHardPointerId(*id));
  filer->writeBoolean(m_useElementColor);
  for (double v : {m_leftElementColumnWidth, m_rightElementColumnWidth, m_consistencyColumnWidth, m_probeSignOffsetX,
                   m_probeSignOffsetY, m_probeSignSize})
    filer->writeDouble(v);
  filer->writeBoolean(m_extrapolateLeftSide);
  filer->writeBoolean(m_extrapolateRightSide);
  filer->writeDouble(m_sectionLeftSideWidth);
  filer->writeDouble(m_sectionRightSideWidth);
  filer->writeBoolean(m_showGripBoreholeElement);
  filer->writeBoolean(m_showGripThinning);
  filer->writeBoolean(m_showGripThinningLens);
  // Belongs to the version 3 part of the record. Appending new data at the end under a higher
  // version number keeps the places of all earlier fields, so older records stay readable.
  filer->writeHardPointerId(ZcDbHardPointerId(m_rightElementLabelStyle));
  // The results of the single writes above are not tested one by one; the state of the filer is
  // returned for the whole record.
  return filer->filerStatus();
}

// Brings a stored plan list of the 21-component layout to the current one:
// the left column label takes its current name and the right column label
// is inserted at 14 (into the model list too when it holds any). Lists of
// other lengths stay as read.
void KxDbGeologySectionStyle::upgradeComponents() {
  // With 22 components now, only a plan list of 21 is taken for the older layout. After the
  // insertion the length is 22, so a second call changes nothing.
  if (m_arrDisplayStyles2d.length() != kComponentCount - 1) return;
  const CString leftName(kSsComponents[kSsLeftLabel].name);
  const CString rightName(kSsComponents[kSsRightLabel].name);
  m_arrDisplayStyles2d[kSsLeftLabel]->setName(leftName);
  // Everything from place 14 on moves up by one, so the sample sign label goes from 14 to 15,
  // where the enumeration expects it. The new component starts visible in plan, as in a new style.
  m_arrDisplayStyles2d.insertAt(kSsRightLabel, new KxRsDisplayStyle(rightName, this, 1, 0));
  // An empty model list stays empty, and its accessors then return null.
  if (m_arrDisplayStyles3d.isEmpty()) return;
  // A model list too short for the fixed places keeps what it holds.
  if (m_arrDisplayStyles3d.length() > kSsLeftLabel) m_arrDisplayStyles3d[kSsLeftLabel]->setName(leftName);
  // Inserting at a place equal to the length appends. A list of 14 entries gets its entry 13
  // renamed and the new one added as the last, while a list of 13 gets neither. The new component
  // is hidden, like the rest of a new model list.
  if (m_arrDisplayStyles3d.length() >= kSsRightLabel)
    m_arrDisplayStyles3d.insertAt(kSsRightLabel, new KxRsDisplayStyle(rightName, this, 0, 0));
}

Zcad::ErrorStatus KxDbGeologySectionStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Runs after the base has been read, since it works on the stored lists. It goes by the length
  // of the plan list and not by the version, so it also applies to records that skip every block
  // below.
  upgradeComponents();
  // The version blocks are cumulative: a version 3 record passes through all three, a version 1
  // record through this one only. Fields of a skipped block keep the values the object already
  // had.
  if (version >= 1) {
    for (ZcDbObjectId* id : {&m_boreholeLabelStyle, &m_upperBoundaryLabelStyle, &m_bottomBoundaryLabelStyle,
                             &m_leftElementLabelStyle, &m_probeLabelStyle, &m_aquiferLabelStyle}) {
      // The filer reads hard pointers into their own type, so the id travels through a temporary
      // that starts from the present value.
      ZcDbHardPointerId read(*id);
      filer->readHardPointerId(&read);
      *id = read;
    }
    filer->readBoolean(&m_useElementColor);
    for (double* v : {&m_leftElementColumnWidth, &m_rightElementColumnWidth, &m_consistencyColumnWidth,
                      &m_probeSignOffsetX, &m_probeSignOffsetY, &m_probeSignSize})
      filer->readDouble(v);
    filer->readBoolean(&m_extrapolateLeftSide);
    filer->readBoolean(&m_extrapolateRightSide);
    filer->readDouble(&m_sectionLeftSideWidth);
    filer->readDouble(&m_sectionRightSideWidth);
  }
  // The three grip flags exist from version 2 on. Reading them from a version 1 record would
  // consume data that belongs to whatever follows.
  if (version >= 2) {
    filer->readBoolean(&m_showGripBoreholeElement);
    filer->readBoolean(&m_showGripThinning);
    filer->readBoolean(&m_showGripThinningLens);
  }
  // An older record has no separate style for the right column labels, so the member stays as it
  // was before reading.
  if (version >= 3) {
    ZcDbHardPointerId right(m_rightElementLabelStyle);
    filer->readHardPointerId(&right);
    m_rightElementLabelStyle = right;
  }
  return filer->filerStatus();
}

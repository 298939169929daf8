// The geological section: its record lists per draw mode with their
// unlinking rules, copying and filing in every stored version.
#include "KxDbGeologySection.h"

#include "KxDbGeologyAquifer.h"
#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySectionStyle.h"
#include "KxDbGeologySite.h"
#include "KxGoBaseStations.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxStFail.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStNoValue.h>
#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <dbent/Polyline.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxObServices.h>
#include <primitives/KxDbFiling.h>
#include <toolkit/KxUtConversion.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// Holds a section as numbered points, strata and borders, in one record set per draw mode, and
// derives them in two steps. analysis turns borehole data into contact points and a ground line;
// createPolygon, called separately afterwards, turns the points into fragments and builds strata
// and borders from those. Records name their partners by number, so taking one out also means
// dropping its number from the others. The section owns its records and its label set and files
// them with the derived arrays, while an append or a change to one record goes to the undo filer
// as a small entry of its own.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologySection, L"KxDbStyleEntity", 33, 4, 0, L"KXDBGEOLOGYSECTION",
                        kxgo::classAppText(L"Разрез"))

namespace {

// The first record of the list that carries the number.
template <class Rec>
Rec* GsAtNumber(const ZcArray<Rec*>& list, long number) {
  // With duplicate numbers the lowest index wins. No match gives null, which the unlinking loops
  // test for, so a number that names no record is passed over.
  for (int i = 0; i < list.length(); ++i)
    if (list[i]->number() == number) return list[i];
  return nullptr;
}

// The first record of each number in the list, for clearing a whole list
// in one pass (one search of the list per link would make a clear quadratic
// in the number of records).
template <class Rec>
class GsNumberIndex {
public:
  // emplace leaves an existing key alone, so of two records numbered 7 the earlier one is kept,
  // the same answer GsAtNumber gives. The index holds plain pointers and goes stale as soon as the
  // list changes, so it must not outlive the pass it was made for.
  explicit GsNumberIndex(const ZcArray<Rec*>& list) {
    m_first.reserve(static_cast<std::size_t>(list.length()));
    for (int i = 0; i < list.length(); ++i) m_first.emplace(list[i]->number(), list[i]);
  }
  Rec* at(long number) const {
    const auto it = m_first.find(number);
    return it != m_first.end() ? it->second : nullptr;
  }

private:
  std::unordered_map<long, Rec*> m_first;
};

// The list owns its records. The length has to go to 0 after the deletes, or the list would keep
// pointers to freed records. Links held by other records are not touched; that is left to the
// caller.
template <class Rec>
void GsDeleteAll(ZcArray<Rec*>& list) {
  for (int i = 0; i < list.length(); ++i) delete list[i];
  list.setLogicalLength(0);
}

// Reads a counted record list (a negative count is none) into new records
// owned by `owner`, replacing the list's records; a failed read keeps the
// records read before it.
template <class Rec>
Zcad::ErrorStatus GsReadRecords(ZcDbDwgFiler* filer, ZcDbObject* owner, ZcArray<Rec*>& list) {
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
  if (n < 0) n = 0;
  // A damaged count beyond what the record holds would allocate without bound.
  if (!kxst::countFits(filer, n, 8)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  // The old records go only now, after the count has been read and accepted, so a count that fails
  // leaves the list as it was.
  GsDeleteAll(list);
  for (std::int32_t i = 0; i < n; ++i) {
    // The record joins the list before it is read. When the read fails, the early return then
    // leaves it owned by the list, which deletes it later.
    Rec* record = new Rec(owner, KxGo::kSectionDrawModeMain);
    list.append(record);
    // A record that refuses its bytes (a later version of its own) leaves the
    // rest of the record unread: reading on would take its bytes for the
    // following fields and report the garbage as a good read.
    const Zcad::ErrorStatus es = record->dwgInFields(filer);
    if (es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

// The count comes first because GsReadRecords sizes its loop by it. Errors of single records are
// not returned here; the writing method reports the filer's status at its end.
template <class Rec>
void GsWriteRecords(ZcDbDwgFiler* filer, const ZcArray<Rec*>& list) {
  filer->writeInt32(list.length());
  for (int i = 0; i < list.length(); ++i) list[i]->dwgOutFields(filer);
}

// Reads what GsWriteContents wrote: a count, then key, first and last entry for each item. Three
// Int32 make the 12 bytes per item against which the count is checked.
Zcad::ErrorStatus GsReadContents(ZcDbDwgFiler* filer, ZcArray<ContentsList>& list) {
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
  if (n < 0) n = 0;
  // A damaged count beyond what the record holds would allocate without bound.
  if (!kxst::countFits(filer, n, 12)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  // Entry by entry into the list itself: a list that breaks off keeps the
  // entries read before the break.
  list.setLogicalLength(0);
  for (std::int32_t i = 0; i < n; ++i) {
    ContentsList entry;
    filer->readInt32(&entry.key);
    filer->readInt32(&entry.firstEntry);
    filer->readInt32(&entry.lastEntry);
    // The status is tested after all three reads and before the append, so an entry that was read
    // only in part never enters the list.
    if (filer->filerStatus() != Zcad::eOk) break;
    list.append(entry);
  }
  return filer->filerStatus();
}

// The order key, first, last is part of the stored format and has to match GsReadContents. It
// serves both the contents list and the fragments.
void GsWriteContents(ZcDbDwgFiler* filer, const ZcArray<ContentsList>& list) {
  filer->writeInt32(list.length());
  for (int i = 0; i < list.length(); ++i) {
    filer->writeInt32(list[i].key);
    filer->writeInt32(list[i].firstEntry);
    filer->writeInt32(list[i].lastEntry);
  }
}

}  // namespace

// --- construction, copying ---

KxDbGeologySection::KxDbGeologySection() : m_labelSet(new KxRsGeologySectionLabelSet(this)) {}

// The label set has to exist before the assignment, which writes through m_labelSet. The new
// section's record lists are still empty, so the clears inside the assignment find nothing to
// delete.
KxDbGeologySection::KxDbGeologySection(const KxDbGeologySection& other)
    : KxDbStyleEntity(other), m_labelSet(new KxRsGeologySectionLabelSet(this)) {
  *this = other;
}

// Records are cloned one by one, so two sections never share a record, while the arrays are
// assigned whole. The extended data id is copied as it stands, so both sections then refer to the
// same source data.
KxDbGeologySection& KxDbGeologySection::operator=(const KxDbGeologySection& other) {
  assertWriteEnabled();
  // Without this test copyRecords would clear the very lists it is about to copy from.
  if (this == &other) return *this;
  KxDbStyleEntity::operator=(other);
  m_correct = other.m_correct;
  // The labels stay: only the set's owner part is assigned, back to us.
  *m_labelSet = *other.m_labelSet;
  m_labelSet->setOwnerDbObject(this);
  m_descriptiveAdjectives = other.m_descriptiveAdjectives;
  m_contentsList = other.m_contentsList;
  copyRecords(other, KxGo::kSectionDrawModeMain);
  copyRecords(other, KxGo::kSectionDrawModeAside);
  m_adjectivePoints = other.m_adjectivePoints;
  m_adjectiveIndices = other.m_adjectiveIndices;
  m_autoCorrelationMode = other.m_autoCorrelationMode;
  m_fragmentDescription = other.m_fragmentDescription;
  m_surfaceBorder = other.m_surfaceBorder;
  m_bottomBorder = other.m_bottomBorder;
  m_aquiferBorders = other.m_aquiferBorders;
  m_correlationElements = other.m_correlationElements;
  m_fragmentPoints = other.m_fragmentPoints;
  m_fragments = other.m_fragments;
  m_polygonPoints1 = other.m_polygonPoints1;
  m_polygonPoints2 = other.m_polygonPoints2;
  m_polygonIndices = other.m_polygonIndices;
  m_geologyExtendedDataId = other.m_geologyExtendedDataId;
  m_profileIndices = other.m_profileIndices;
  return *this;
}

// Replaces one mode's records with clones of the other section's. The three clears come first and
// leave all lists of the mode empty. The clones then go in through the append methods, which make
// this section their owner and file the old list length for undo.
void KxDbGeologySection::copyRecords(const KxDbGeologySection& other, KxGo::SectionDrawMode mode) {
  stratumClear(mode);
  pointClear(mode);
  borderClear(mode);
  const RecordSet& from = other.m_sets[mode];
  for (int i = 0; i < from.strata.length(); ++i) stratumAppend(new KxRsGeologySectionStratum(*from.strata[i]), mode);
  for (int i = 0; i < from.points.length(); ++i) pointAppend(new KxRsGeologySectionPoint(*from.points[i]), mode);
  for (int i = 0; i < from.borders.length(); ++i) borderAppend(new KxRsGeologySectionBorder(*from.borders[i]), mode);
  m_sets[mode].segmentStarts = from.segmentStarts;
  m_sets[mode].segmentEnds = from.segmentEnds;
}

KxDbGeologySection::~KxDbGeologySection() {
  for (GripAppData* data : m_gripData) delete data;
  delete m_labelSet;
  deleteRecords();
}

// No links are undone here: points, strata and borders of both modes all go in the same call, so
// no partner is left that could name a deleted record.
void KxDbGeologySection::deleteRecords() {
  for (RecordSet& set : m_sets) {
    GsDeleteAll(set.strata);
    GsDeleteAll(set.borders);
    GsDeleteAll(set.points);
  }
}

ZcRxObject* KxDbGeologySection::clone() const {
  assertReadEnabled();
  return new KxDbGeologySection(*this);
}

// --- record lists ---

KxDbGeologySection::RecordSet* KxDbGeologySection::recordSet(KxGo::SectionDrawMode mode) {
  // Checks the mode before it is used as an index into m_sets. Any other value gives null, which
  // callers must test; the counting methods then return 0 and the lookups null.
  return mode == KxGo::kSectionDrawModeMain || mode == KxGo::kSectionDrawModeAside ? &m_sets[mode] : nullptr;
}
const KxDbGeologySection::RecordSet* KxDbGeologySection::recordSet(KxGo::SectionDrawMode mode) const {
  return mode == KxGo::kSectionDrawModeMain || mode == KxGo::kSectionDrawModeAside ? &m_sets[mode] : nullptr;
}

void KxDbGeologySection::stratumAppend(KxRsGeologySectionStratum* stratum, KxGo::SectionDrawMode mode) {
  // The first argument, false, keeps the host from filing the whole section for undo, since
  // fileAppendUndo writes a small entry instead. The second still marks the section as modified.
  assertWriteEnabled(false, true);
  if (stratum == nullptr) return;
  // Must run before the list grows, because it files the present length. With 4 strata it files 4,
  // and undo cuts the list back to 4. The 1 is the code of the strata list.
  fileAppendUndo(mode, 1);
  stratum->setOwnerDbObject(this);
  if (RecordSet* set = recordSet(mode)) set->strata.append(stratum);
}
KxRsGeologySectionStratum* KxDbGeologySection::stratumAt(int index, KxGo::SectionDrawMode mode) const {
  assertReadEnabled();
  const RecordSet* set = recordSet(mode);
  // Remembers which record was handed out, as mode, list code and index. When that record reports
  // a change soon after, findRecord can try this place before it searches. The index has to be
  // below stratumCount, as it is not tested here.
  m_recordHint[0] = mode;
  m_recordHint[1] = 1;
  m_recordHint[2] = index;
  return set != nullptr ? set->strata[index] : nullptr;
}
KxRsGeologySectionStratum* KxDbGeologySection::stratumAtNumber(long number, KxGo::SectionDrawMode mode) const {
  assertReadEnabled();
  const RecordSet* set = recordSet(mode);
  return set != nullptr ? GsAtNumber(set->strata, number) : nullptr;
}
int KxDbGeologySection::stratumCount(KxGo::SectionDrawMode mode) const {
  assertReadEnabled();
  const RecordSet* set = recordSet(mode);
  return set != nullptr ? set->strata.length() : 0;
}
void KxDbGeologySection::stratumRemoveAt(int index, KxGo::SectionDrawMode mode) {
  assertWriteEnabled();
  RecordSet* set = recordSet(mode);
  if (set == nullptr) return;
  KxRsGeologySectionStratum* stratum = set->strata[index];
  while (stratum->borderCount() > 0) stratum->borderRemoveAt(0);
  delete stratum;
  set->strata.removeAt(index);
}
void KxDbGeologySection::stratumRemoveAll(KxGo::SectionDrawMode mode) {
  assertWriteEnabled();
  stratumClear(mode);
}
// All strata of the mode go at once, so each border can drop its whole stratum list without a
// search by number. The borders themselves stay, and so do their links to points.
void KxDbGeologySection::stratumClear(KxGo::SectionDrawMode mode) {
  RecordSet* set = recordSet(mode);
  if (set == nullptr) return;
  GsDeleteAll(set->strata);
  for (int i = 0; i < set->borders.length(); ++i) set->borders[i]->stratumRemoveAll();
}

void KxDbGeologySection::borderAppend(KxRsGeologySectionBorder* border, KxGo::SectionDrawMode mode) {
  assertWriteEnabled(false, true);
  if (border == nullptr) return;
  // The 2 is the code of the borders list, the same one findRecord and readRecordUndo use. As with
  // strata, the length must be filed before the append.
  fileAppendUndo(mode, 2);
  border->setOwnerDbObject(this);
  if (RecordSet* set = recordSet(mode)) set->borders.append(border);
}
KxRsGeologySectionBorder* KxDbGeologySection::borderAt(int index, KxGo::SectionDrawMode mode) const {
  assertReadEnabled();
  const RecordSet* set = recordSet(mode);
  m_recordHint[0] = mode;
  m_recordHint[1] = 2;
  m_recordHint[2] = index;
  return set != nullptr ? set->borders[index] : nullptr;
}
KxRsGeologySectionBorder* KxDbGeologySection::borderAtNumber(long number, KxGo::SectionDrawMode mode) const {
  assertReadEnabled();
  const RecordSet* set = recordSet(mode);
  return set != nullptr ? GsAtNumber(set->borders, number) : nullptr;
}
int KxDbGeologySection::borderCount(KxGo::SectionDrawMode mode) const {
  assertReadEnabled();
  const RecordSet* set = recordSet(mode);
  return set != nullptr ? set->borders.length() : 0;
}
// Links are kept on both sides: a border names its points and strata, and each of them names the
// border. The border's number is therefore taken out of every partner found before the border is
// deleted, or a point would go on naming a border that no longer exists.
void KxDbGeologySection::borderRemoveAt(int index, KxGo::SectionDrawMode mode) {
  assertWriteEnabled();
  RecordSet* set = recordSet(mode);
  if (set == nullptr) return;
  KxRsGeologySectionBorder* border = set->borders[index];
  const long number = border->number();
  for (int i = 0; i < border->pointCount(); ++i)
    if (KxRsGeologySectionPoint* point = GsAtNumber(set->points, border->pointNumberAt(i))) point->borderRemove(number);
  for (int i = 0; i < border->stratumCount(); ++i)
    if (KxRsGeologySectionStratum* stratum = GsAtNumber(set->strata, border->stratumNumberAt(i)))
      stratum->borderRemove(number);
  delete border;
  set->borders.removeAt(index);
}
void KxDbGeologySection::borderRemoveAll(KxGo::SectionDrawMode mode) {
  assertWriteEnabled();
  borderClear(mode);
}
// Empties the border list but keeps points and strata, with the border numbers taken out of them.
// buildStrata depends on this: it uses the remaining strata again and then removes those that got
// no border.
void KxDbGeologySection::borderClear(KxGo::SectionDrawMode mode) {
  RecordSet* set = recordSet(mode);
  if (set == nullptr) return;
  // Each border unlinked as its removal does, in list order; the point and
  // stratum lists do not change meanwhile, so one index of each serves all.
  const GsNumberIndex<KxRsGeologySectionPoint> points(set->points);
  const GsNumberIndex<KxRsGeologySectionStratum> strata(set->strata);
  for (int b = 0; b < set->borders.length(); ++b) {
    KxRsGeologySectionBorder* border = set->borders[b];
    const long number = border->number();
    for (int i = 0; i < border->pointCount(); ++i)
      if (KxRsGeologySectionPoint* point = points.at(border->pointNumberAt(i))) point->borderRemove(number);
    for (int i = 0; i < border->stratumCount(); ++i)
      if (KxRsGeologySectionStratum* stratum = strata.at(border->stratumNumberAt(i))) stratum->borderRemove(number);
    delete border;
  }
  // The borders were deleted one by one in the loop above, so only the length is reset. Calling
  // GsDeleteAll here would delete them a second time.
  set->borders.setLogicalLength(0);
}

void KxDbGeologySection::pointAppend(KxRsGeologySectionPoint* point, KxGo::SectionDrawMode mode) {
  assertWriteEnabled(false, true);
  if (point == nullptr) return;
  // The 0 is the code of the points list. The entry holds the length from before the append, so
  // this call has to stay ahead of it.
  fileAppendUndo(mode, 0);
  point->setOwnerDbObject(this);
  if (RecordSet* set = recordSet(mode)) set->points.append(point);
}
KxRsGeologySectionPoint* KxDbGeologySection::pointAt(int index, KxGo::SectionDrawMode mode) const {
  assertReadEnabled();
  const RecordSet* set = recordSet(mode);
  m_recordHint[0] = mode;
  m_recordHint[1] = 0;
  m_recordHint[2] = index;
  return set != nullptr ? set->points[index] : nullptr;
}
KxRsGeologySectionPoint* KxDbGeologySection::pointAtNumber(long number, KxGo::SectionDrawMode mode) const {
  assertReadEnabled();
  const RecordSet* set = recordSet(mode);
  return set != nullptr ? GsAtNumber(set->points, number) : nullptr;
}
int KxDbGeologySection::pointCount(KxGo::SectionDrawMode mode) const {
  assertReadEnabled();
  const RecordSet* set = recordSet(mode);
  return set != nullptr ? set->points.length() : 0;
}
// Takes the point's number out of the borders it names, then deletes it. Later points move down
// one index but keep their numbers, so removing from the middle of the list breaks the match
// between index and number that analysis and syncPoint set up.
void KxDbGeologySection::pointRemoveAt(int index, KxGo::SectionDrawMode mode) {
  assertWriteEnabled();
  RecordSet* set = recordSet(mode);
  if (set == nullptr) return;
  KxRsGeologySectionPoint* point = set->points[index];
  for (int i = 0; i < point->borderCount(); ++i)
    if (KxRsGeologySectionBorder* border = GsAtNumber(set->borders, point->borderNumberAt(i)))
      border->pointRemove(point->number());
  delete point;
  set->points.removeAt(index);
}
void KxDbGeologySection::pointRemoveAll(KxGo::SectionDrawMode mode) {
  assertWriteEnabled();
  pointClear(mode);
}
void KxDbGeologySection::pointClear(KxGo::SectionDrawMode mode) {
  RecordSet* set = recordSet(mode);
  if (set == nullptr) return;
  // Each point unlinked from the borders it names, as its removal does. The
  // numbers a border loses are gathered first and taken out of it in one
  // pass, in border list order: a pass over the border per link would make
  // the clear quadratic in the number of points.
  std::unordered_map<long, int> firstBorder;
  firstBorder.reserve(static_cast<std::size_t>(set->borders.length()));
  // Maps a border number to its index in the list. emplace keeps the first of two equal numbers,
  // so the border found is the one GsAtNumber would find in pointRemoveAt.
  for (int b = 0; b < set->borders.length(); ++b) firstBorder.emplace(set->borders[b]->number(), b);
  // Entry b gathers the point numbers that border b loses. If points 3 and 7 both name the border
  // at index 2, entry 2 becomes {3, 7} and that border gets a single pointRemove call.
  std::vector<std::vector<long>> unlinked(static_cast<std::size_t>(set->borders.length()));
  for (int p = 0; p < set->points.length(); ++p) {
    const KxRsGeologySectionPoint* point = set->points[p];
    for (int i = 0; i < point->borderCount(); ++i)
      if (const auto it = firstBorder.find(point->borderNumberAt(i)); it != firstBorder.end())
        unlinked[static_cast<std::size_t>(it->second)].push_back(point->number());
  }
  for (int b = 0; b < set->borders.length(); ++b)
    if (!unlinked[static_cast<std::size_t>(b)].empty())
      set->borders[b]->pointRemove(std::move(unlinked[static_cast<std::size_t>(b)]));
  // The points go last, because the loops above still read their numbers and border links.
  GsDeleteAll(set->points);
}

// segmentStarts and segmentEnds return references, so an unknown mode needs an empty list that
// outlives the call.
static const ZcArray<int> kGsNoSegments;

const ZcArray<int>& KxDbGeologySection::segmentStarts(KxGo::SectionDrawMode mode) const {
  assertReadEnabled();
  const RecordSet* set = recordSet(mode);
  return set != nullptr ? set->segmentStarts : kGsNoSegments;
}
const ZcArray<int>& KxDbGeologySection::segmentEnds(KxGo::SectionDrawMode mode) const {
  assertReadEnabled();
  const RecordSet* set = recordSet(mode);
  return set != nullptr ? set->segmentEnds : kGsNoSegments;
}
void KxDbGeologySection::setSegments(const ZcArray<int>& starts, const ZcArray<int>& ends,
                                     KxGo::SectionDrawMode mode) {
  assertWriteEnabled();
  if (RecordSet* set = recordSet(mode)) {
    set->segmentStarts = starts;
    set->segmentEnds = ends;
  }
}

// --- fields ---

int KxDbGeologySection::isCorrect() const { assertReadEnabled(); return m_correct; }
// Folds any non-zero value to 1. createPolygon drives the same field: it sets 0 at its start and 1
// only when it reaches its end.
void KxDbGeologySection::setCorrect(int correct) { assertWriteEnabled(); m_correct = correct != 0 ? 1 : 0; }
KxGo::AutoCorrelationMode KxDbGeologySection::autoCorrelationMode() const {
  assertReadEnabled();
  return m_autoCorrelationMode;
}
void KxDbGeologySection::setAutoCorrelationMode(KxGo::AutoCorrelationMode mode) {
  assertWriteEnabled();
  m_autoCorrelationMode = mode;
}
ZcDbObjectId KxDbGeologySection::geologyExtendedDataId() const { assertReadEnabled(); return m_geologyExtendedDataId; }
// Links both ways: the section keeps the id, and the extended data gets this section's object id.
// The id is stored before the open, so it is kept even when the object does not open; only the
// link back is then left unset.
void KxDbGeologySection::setGeologyExtendedDataId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_geologyExtendedDataId = id;
  KxDbGeologyExtendedData* source = nullptr;
  if (zcdbOpenObject(source, id, ZcDb::kForWrite) != Zcad::eOk) return;
  source->setSecionId(objectId());
  source->close();
}
// Returns the object open for read, or null when it does not open. The caller has to close it on
// every path, as analysis does before each of its returns.
KxDbGeologyExtendedData* KxDbGeologySection::extendedData() const {
  assertReadEnabled();
  KxDbGeologyExtendedData* source = nullptr;
  if (zcdbOpenObject(source, m_geologyExtendedDataId, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return source;
}
const ZcArray<DescriptiveAdjectives>& KxDbGeologySection::descriptiveAdjectives() const {
  assertReadEnabled();
  return m_descriptiveAdjectives;
}
void KxDbGeologySection::setDescriptiveAdjectives(const ZcArray<DescriptiveAdjectives>& adjectives) {
  assertWriteEnabled();
  m_descriptiveAdjectives = adjectives;
}
const ZcArray<ContentsList>& KxDbGeologySection::contentsList() const { assertReadEnabled(); return m_contentsList; }
void KxDbGeologySection::setContentsList(const ZcArray<ContentsList>& list) {
  assertWriteEnabled();
  m_contentsList = list;
}
const ZcArray<ZcGePoint2d>& KxDbGeologySection::adjectivePoints() const {
  assertReadEnabled();
  return m_adjectivePoints;
}
const ZcArray<int>& KxDbGeologySection::adjectiveIndices() const { assertReadEnabled(); return m_adjectiveIndices; }
void KxDbGeologySection::setAdjectiveOutput(const ZcArray<ZcGePoint2d>& points, const ZcArray<int>& indices) {
  assertWriteEnabled();
  m_adjectivePoints = points;
  m_adjectiveIndices = indices;
}
const ZcArray<int>& KxDbGeologySection::fragmentDescription() const {
  assertReadEnabled();
  return m_fragmentDescription;
}
void KxDbGeologySection::setFragmentDescription(const ZcArray<int>& description) {
  assertWriteEnabled();
  m_fragmentDescription = description;
}
// Appends to the caller's array without clearing it, so points already there stay in front. The
// result is 1 even when the ground line is empty.
int KxDbGeologySection::getSectionSurfaceBorder(ZcArray<ZcGePoint2d>& points) const {
  assertReadEnabled();
  points.append(m_surfaceBorder);
  return 1;
}
void KxDbGeologySection::setSurfaceBorder(const ZcArray<ZcGePoint2d>& points) {
  assertWriteEnabled();
  m_surfaceBorder = points;
}
const ZcArray<ZcGePoint2d>& KxDbGeologySection::bottomBorder() const { assertReadEnabled(); return m_bottomBorder; }
void KxDbGeologySection::setBottomBorder(const ZcArray<ZcGePoint2d>& points) {
  assertWriteEnabled();
  m_bottomBorder = points;
}
const ZcArray<ZcGePolyline2d>& KxDbGeologySection::aquiferBorders() const {
  assertReadEnabled();
  return m_aquiferBorders;
}
void KxDbGeologySection::setAquiferBorders(const ZcArray<ZcGePolyline2d>& borders) {
  assertWriteEnabled();
  m_aquiferBorders = borders;
}
const ZcArray<int>& KxDbGeologySection::fragmentPoints() const { assertReadEnabled(); return m_fragmentPoints; }
const ZcArray<ContentsList>& KxDbGeologySection::fragments() const { assertReadEnabled(); return m_fragments; }
// The two lists belong together: each fragment gives a first and last entry, counted from 1 and
// both included, that point into the points list. Replacing one without the other would make
// buildStrata collect the wrong points.
void KxDbGeologySection::setFragments(const ZcArray<int>& points, const ZcArray<ContentsList>& fragments) {
  assertWriteEnabled();
  m_fragmentPoints = points;
  m_fragments = fragments;
}
const ZcArray<ZcGePoint2d>& KxDbGeologySection::polygonPoints1() const { assertReadEnabled(); return m_polygonPoints1; }
const ZcArray<ZcGePoint2d>& KxDbGeologySection::polygonPoints2() const { assertReadEnabled(); return m_polygonPoints2; }
const ZcArray<int>& KxDbGeologySection::polygonIndices() const { assertReadEnabled(); return m_polygonIndices; }
void KxDbGeologySection::setPolygonArrays(const ZcArray<ZcGePoint2d>& points1, const ZcArray<ZcGePoint2d>& points2,
                                          const ZcArray<int>& indices) {
  assertWriteEnabled();
  m_polygonPoints1 = points1;
  m_polygonPoints2 = points2;
  m_polygonIndices = indices;
}
const ZcArray<int>& KxDbGeologySection::profileIndices() const { assertReadEnabled(); return m_profileIndices; }
void KxDbGeologySection::setProfileIndices(const ZcArray<int>& indices) {
  assertWriteEnabled();
  m_profileIndices = indices;
}

void KxDbGeologySection::correlationElementAppend(long element) {
  assertWriteEnabled();
  m_correlationElements.append(static_cast<int>(element));
}
int KxDbGeologySection::correlationElementAt(int index) const {
  assertReadEnabled();
  return m_correlationElements[index];
}
// An index outside the list removes nothing.
void KxDbGeologySection::correlationElementRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_correlationElements.length()) m_correlationElements.removeAt(index);
}
void KxDbGeologySection::correlationElementRemoveAll() {
  assertWriteEnabled();
  m_correlationElements.setLogicalLength(0);
}
int KxDbGeologySection::correlationElementCount() const {
  assertReadEnabled();
  return m_correlationElements.length();
}

KxRsGeologySectionLabelSet& KxDbGeologySection::labelSet() { return *m_labelSet; }
const KxRsGeologySectionLabelSet& KxDbGeologySection::labelSet() const { return *m_labelSet; }

CString KxDbGeologySection::objectTypeName() const { return CString(L"Разрез"); }

void KxDbGeologySection::setStyleId(const ZcDbObjectId& id) { KxDbStyleEntity::setStyleId(id); }

Zcad::ErrorStatus KxDbGeologySection::getClassID(GUID* classId) const {
  if (classId == nullptr) return Zcad::eInvalidInput;
  *classId = GUID{0x32D06C5F, 0x035A, 0x40A7, {0x85, 0x64, 0xD1, 0x3B, 0x4A, 0x10, 0xEF, 0x43}};
  return Zcad::eOk;
}

// The erase goes to the base class only when idParenForErase is set or erasing has been enabled
// globally. Otherwise it is refused with eNotImplementedYet. While an undo runs, the same case
// answers eOk without calling the base, so the undo sees no error from it.
Zcad::ErrorStatus KxDbGeologySection::subErase(bool erasing) {
  if (!idParenForErase().isNull() || kxobIsEraseEnabled() != 0) return KxDbStyleEntity::subErase(erasing);
  return isUndoing() ? Zcad::eOk : Zcad::eNotImplementedYet;
}

namespace {

// A host lightweight polyline through the points: straight segments, the
// constant width.
ZcDbPolyline* GsHostPolyline(const ZcArray<ZcGePoint2d>& line) {
  // The 0.0 passed with each vertex is the bulge, which makes the segment a straight line. The
  // polyline is not added to a database, so the caller owns it; setAuqiferByProfile holds both of
  // its polylines in unique_ptr.
  auto* polyline = new ZcDbPolyline(static_cast<unsigned int>(line.length()));
  for (int i = 0; i < line.length(); ++i)
    polyline->addVertexAt(static_cast<unsigned int>(i), line[i], 0.0, -1.0, -1.0);
  return polyline;
}

}  // namespace

// Combines the aquifer line with the ground line and appends the outcome to result, without
// storing anything in the section. It returns 0 and leaves result alone when either line is empty,
// and createAquiferBorder then falls back to the line it passed in.
int KxDbGeologySection::setAuqiferByProfile(const ZcArray<ZcGePoint2d>& aquiferLine,
                                            const ZcArray<ZcGePoint2d>& groundLine, ZcArray<ZcGePoint2d>& result) {
  assertWriteEnabled();
  if (aquiferLine.isEmpty() || groundLine.isEmpty()) return 0;
  const std::unique_ptr<ZcDbPolyline> onAquifer(GsHostPolyline(aquiferLine));
  const std::unique_ptr<ZcDbPolyline> onGround(GsHostPolyline(groundLine));
  ZcGePoint3dArray crossings;
  onAquifer->intersectWith(onGround.get(), ZcDb::kOnBothOperands, crossings);
  // Lines that never meet need no cutting, so the aquifer line goes through whole.
  if (crossings.isEmpty()) {
    result.append(aquiferLine);
    return 1;
  }
  ZcGeDoubleArray aquiferParams, groundParams;
  // getSplitCurves cuts at curve parameters, not at points, and each line has its own. Every
  // crossing is therefore converted twice, and entry i of both lists belongs to the same crossing.
  for (int i = 0; i < crossings.length(); ++i) {
    double param = 0.0;
    onAquifer->getParamAtPoint(crossings[i], param);
    aquiferParams.append(param);
    onGround->getParamAtPoint(crossings[i], param);
    groundParams.append(param);
  }
  ZcDbVoidPtrArray aquiferPieces, groundPieces;
  onAquifer->getSplitCurves(aquiferParams, aquiferPieces);
  onGround->getSplitCurves(groundParams, groundPieces);
  // Pieces with an even index come from the aquifer line, those with an odd one from the ground
  // line. Two crossings inside both lines cut each into three pieces, and the result is aquifer 0,
  // ground 1, aquifer 2. The vertex at a crossing ends one piece and starts the next, so it
  // appears twice.
  for (int i = 0; i < aquiferPieces.length() && i < groundPieces.length(); ++i) {
    const auto* piece = static_cast<const ZcDbPolyline*>(i % 2 == 0 ? aquiferPieces[i] : groundPieces[i]);
    for (unsigned int v = 0; v < piece->numVerts(); ++v) {
      ZcGePoint2d vertex;
      piece->getPointAt(v, vertex);
      result.append(vertex);
    }
  }
  // getSplitCurves hands over newly made curves that belong to the caller. Both arrays are freed
  // in full, including the pieces the loop above did not use.
  for (int i = 0; i < aquiferPieces.length(); ++i) delete static_cast<ZcDbPolyline*>(aquiferPieces[i]);
  for (int i = 0; i < groundPieces.length(); ++i) delete static_cast<ZcDbPolyline*>(groundPieces[i]);
  return 1;
}

// Rebuilds the aquifer lines from what the boreholes observed. It needs m_surfaceBorder to be
// filled already, since that is the ground line used for clipping. It returns 0 only when the
// extended data does not open; a site that does not open leaves an empty list and still gives 1.
int KxDbGeologySection::createAquiferBorder() {
  assertWriteEnabled();
  m_aquiferBorders.setLogicalLength(0);
  const ZcArray<ZcGePoint2d> ground(m_surfaceBorder);
  KxDbGeologyExtendedData* source = extendedData();
  if (source == nullptr) return 0;
  KxDbGeologySite* site = nullptr;
  if (zcdbOpenObject(site, source->geologySiteId(), ZcDb::kForRead) == Zcad::eOk) {
    // Ends the current run of boreholes: the chain is clipped against the ground and stored, then
    // emptied so that the next run can start. An empty chain stores nothing, which makes it
    // harmless to call this at several boreholes in a row.
    const auto close = [this, &ground](ZcArray<ZcGePoint2d>& chain) {
      if (chain.isEmpty()) return;
      ZcArray<ZcGePoint2d> clipped;
      m_aquiferBorders.append(ZcGePolyline2d(setAuqiferByProfile(chain, ground, clipped) == 1 ? clipped : chain));
      chain.setLogicalLength(0);
    };
    for (int a = 0; a < site->aquiferCount(); ++a) {
      const ZcDbObjectId aquiferId = site->aquiferAt(a);
      KxDbGeologyAquifer* aquifer = nullptr;
      if (zcdbOpenObject(aquifer, aquiferId, ZcDb::kForRead) != Zcad::eOk) continue;
      // The aquifer is opened only to find out whether it can be. What follows needs just its id,
      // so it is closed at once.
      aquifer->close();
      ZcArray<ZcGePoint2d> chain;
      const KxGoBaseStations stations(source);
      for (int i = 0; i < source->boreholeCount(); ++i) {
        KxDbGeologyBorehole* borehole = nullptr;
        // A borehole that does not open is passed over and the chain goes on across it, unlike one
        // that opens and has no record of this aquifer.
        if (zcdbOpenObject(borehole, source->boreholeId(i), ZcDb::kForRead) != Zcad::eOk) continue;
        const KxRsGeologyBoreholeAquifer* observed = nullptr;
        // The search stops at the first observation of this aquifer, so a second one in the same
        // borehole is not used.
        for (int k = 0; k < borehole->aquiferCount() && observed == nullptr; ++k)
          if (borehole->aquiferAt(k)->aquiferId() == aquiferId) observed = borehole->aquiferAt(k);
        if (observed != nullptr) {
          // The chain point has the offset along the section as x and the mouth elevation less the
          // observed depth as y. A mouth at 120.0 with the aquifer at depth 3.5 gives 116.5.
          const ZcGePoint3d mouth = stations.boreholePosition(i, 0);
          chain.append(ZcGePoint2d(stations.stationOffset(ZcGePoint2d(mouth.x, mouth.y)).x,
                                   mouth.z - observed->depth()));
        } else {
          // A borehole without the aquifer splits the line. If boreholes 0, 1 and 3 of four have
          // it, two lines result: one through 0 and 1, and one that holds only the point of 3.
          close(chain);
        }
        borehole->close();
      }
      // The last run has no borehole after it to end it, so it is stored here.
      close(chain);
    }
    site->close();
  }
  source->close();
  return 1;
}

int KxDbGeologySection::getClosestElementBoreder(double x, double y, ZcArray<void*>& polylines,
                                                 int wholeElement) const {
  assertReadEnabled();
  ZcArray<ZcGePoint2d> positions;
  getPointCoordiante(positions, KxGo::kSectionDrawModeMain);
  ZcArray<int> numbers;
  int element = -1;
  // A non-zero code or an element below 1 means that the position lies in no usable element.
  // Stratum numbers are the fragment keys set in buildStrata, so the element found serves directly
  // as the number to look up.
  if (KxGeGeology::math_getElementByPoint(positions, m_fragmentPoints, m_fragments, ZcGePoint2d(x, y), numbers,
                                          element) != 0 ||
      element < 1)
    return 0;
  const KxRsGeologySectionStratum* stratum = stratumAtNumber(element, KxGo::kSectionDrawModeMain);
  if (stratum == nullptr) return 0;
  const auto outline = [](const KxRsGeologySectionBorder& border) {
    auto* polyline = new KxDb3dPolyline(1.0, 0.0);
    for (int i = 0; i < border.pointCount(); ++i)
      if (const KxRsGeologySectionPoint* p = border.pointAt(i))
        polyline->addVertexAt(polyline->numVerts(), ZcGePoint3d(p->station(), p->elevation(), 0.0));
    return polyline;
  };
  ZcArray<const KxRsGeologySectionBorder*> borders;
  // With wholeElement set, all borders of the stratum are taken. Without it, only the borders
  // whose numbers the lookup returned are used, and these must be free of borehole points.
  if (wholeElement != 0) {
    for (int i = 0; i < stratum->borderCount(); ++i)
      if (const KxRsGeologySectionBorder* b = borderAtNumber(stratum->borderNumberAt(i), stratum->drawMode()))
        borders.append(b);
  } else {
    for (int i = 0; i < numbers.length(); ++i) {
      const KxRsGeologySectionBorder* b = borderAtNumber(numbers[i], KxGo::kSectionDrawModeMain);
      if (b == nullptr) continue;
      // One point on a borehole ends the call with 0. The outlines are made only after this loop,
      // so polylines is still untouched then and nothing has to be freed.
      for (int k = 0; k < b->pointCount(); ++k) {
        const KxRsGeologySectionPoint* p = b->pointAt(k);
        if (p != nullptr && p->type() == KxRsGeologySectionPoint::kOnBorehole) return 0;
      }
      borders.append(b);
    }
  }
  // Each outline is made with new and passed on as void*. The section keeps no pointer to it, so
  // it is the caller's from here on.
  for (int i = 0; i < borders.length(); ++i) polylines.append(outline(*borders[i]));
  return 1;
}

int KxDbGeologySection::analysisAlternative() {
  assertWriteEnabled();
  return 1;
}

// Finds the element through the fragments, so it gives results only after createPolygon has filled
// them. The null id covers three cases: no hit, a hit without a stratum, and a stratum that
// carries no element id.
ZcDbObjectId KxDbGeologySection::getElementByPoint(ZcGePoint2d point) const {
  assertReadEnabled();
  ZcArray<ZcGePoint2d> positions;
  getPointCoordiante(positions, KxGo::kSectionDrawModeMain);
  ZcArray<int> polygons;
  int element = -1;
  if (KxGeGeology::math_getElementByPoint(positions, m_fragmentPoints, m_fragments, point, polygons, element) != 0 ||
      element < 1)
    return ZcDbObjectId::kNull;
  const KxRsGeologySectionStratum* stratum = stratumAtNumber(element, KxGo::kSectionDrawModeMain);
  return stratum != nullptr ? stratum->elementId() : ZcDbObjectId::kNull;
}

// Gives one position per point in list order. The fragment lists count points from 1, so their
// entry k is index k - 1 here, and the order must not be changed. The array is cleared first, so
// an unknown mode yields an empty one.
void KxDbGeologySection::getPointCoordiante(ZcArray<ZcGePoint2d>& positions, KxGo::SectionDrawMode mode) const {
  assertReadEnabled();
  positions.setLogicalLength(0);
  if (const RecordSet* set = recordSet(mode))
    for (int i = 0; i < set->points.length(); ++i) positions.append(set->points[i]->position());
}

// Brings the main point list to the length of positions and moves the points past the described
// ones. The first points, one per descriptive adjective, come from analysis and are not moved
// here. Fewer positions than adjectives would cut into them, so that case returns 0 with nothing
// changed.
int KxDbGeologySection::syncPoint(const ZcArray<ZcGePoint2d>& positions) {
  assertWriteEnabled();
  const int described = m_descriptiveAdjectives.length();
  if (positions.length() < described) return 0;
  RecordSet& set = m_sets[KxGo::kSectionDrawModeMain];
  while (set.points.length() > positions.length()) pointRemoveAt(positions.length(), KxGo::kSectionDrawModeMain);
  // New points get the present length as their number, so number and index agree. With 12 points
  // and 14 positions, the added ones are numbered 12 and 13.
  while (set.points.length() < positions.length()) {
    auto* point = new KxRsGeologySectionPoint(this, KxGo::kSectionDrawModeMain);
    point->setNumber(set.points.length());
    pointAppend(point, KxGo::kSectionDrawModeMain);
  }
  // With 10 adjectives and 14 positions, only the points at index 10 to 13 take a new position.
  for (int i = described; i < positions.length(); ++i) set.points[i]->setPosition(positions[i]);
  return 1;
}

// Gives the extent of the section in stations and elevations. Without usable source data the
// stations stay at -30 and 30, and without points the elevations are 0 and 20, so a caller gets a
// range even for an empty section.
void KxDbGeologySection::getBoundaries(double& stationStart, double& stationEnd, double& elevationBottom,
                                       double& elevationTop) const {
  assertReadEnabled();
  stationStart = -30.0;
  stationEnd = 30.0;
  if (KxDbGeologyExtendedData* source = extendedData()) {
    if (source->boreholeCount() > 0) {
      // The ends are taken from the first and last borehole without a search, so the width relies
      // on the order of the boreholes in the source data.
      stationStart = source->boreholeStation(0);
      stationEnd = source->boreholeStation(source->boreholeCount() - 1);
    }
    source->close();
  }
  if (m_sets[KxGo::kSectionDrawModeMain].points.isEmpty()) {
    elevationBottom = 0.0;
    elevationTop = 20.0;
    return;
  }
  elevationBottom = 1e10;
  for (int i = 0; i < m_bottomBorder.length(); ++i)
    if (m_bottomBorder[i].y < elevationBottom) elevationBottom = m_bottomBorder[i].y;
  elevationTop = 0.0;
  for (int i = 0; i < m_surfaceBorder.length(); ++i)
    if (m_surfaceBorder[i].y > elevationTop) elevationTop = m_surfaceBorder[i].y;
}

// Widens the elevations to multiples of 5 with some room on both sides. For a section without
// points the default range is passed on unchanged.
void KxDbGeologySection::getBoundariesView(double& stationStart, double& stationEnd, double& elevationBottom,
                                           double& elevationTop) const {
  getBoundaries(stationStart, stationEnd, elevationBottom, elevationTop);
  if (m_sets[KxGo::kSectionDrawModeMain].points.isEmpty()) return;
  // The cast cuts toward zero, so negative values need a different step to move outward. A bottom
  // of 12.3 gives 2 steps and 5 * (2 - 1) = 5, while -3 gives 0 steps and 5 * (0 - 2) = -10. A top
  // of 12.3 gives 5 * (2 + 2) = 20, and -3 gives 5 * (0 + 1) = 5.
  const auto steps = [](double v) { return static_cast<double>(static_cast<long long>(v / 5.0)); };
  elevationBottom = 5.0 * (steps(elevationBottom) - (elevationBottom >= 0.0 ? 1.0 : 2.0));
  elevationTop = 5.0 * (steps(elevationTop) + (elevationTop >= 0.0 ? 2.0 : 1.0));
}

// Returns the style open for read, or null when it does not open. As with extendedData, the caller
// must close it.
KxDbGeologySectionStyle* KxDbGeologySection::style() const {
  assertReadEnabled();
  KxDbGeologySectionStyle* sectionStyle = nullptr;
  if (zcdbOpenObject(sectionStyle, styleId(), ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return sectionStyle;
}

// Applies the style's side widths to the main points. A side whose extrapolation is off counts as
// width 0.0. Without a style the positions go back as they were read, and the method still returns
// 1.
int KxDbGeologySection::updateSectionByStyle() {
  assertWriteEnabled();
  ZcArray<ZcGePoint2d> positions;
  getPointCoordiante(positions, KxGo::kSectionDrawModeMain);
  if (KxDbGeologySectionStyle* sectionStyle = style()) {
    const double left = sectionStyle->extrapolateLeftSide() != 0 ? sectionStyle->sectionLeftSideWidth() : 0.0;
    const double right = sectionStyle->extrapolateRightSide() != 0 ? sectionStyle->sectionRightSideWidth() : 0.0;
    sectionStyle->close();
    RecordSet& set = m_sets[KxGo::kSectionDrawModeMain];
    KxGeGeology::math_ExtrapolateSection(positions, m_contentsList, set.segmentStarts, set.segmentEnds, left, right, 2);
  }
  // The records still hold the old positions at this point; syncPoint carries the changed list
  // over to them and adds or removes points where the length differs.
  syncPoint(positions);
  return 1;
}

// Computes the section's points from the source data. With recompute set, the contacts are worked
// out anew from the site's boreholes; without it, the present points are only fitted to the ground
// line again. It returns 0 on failure and builds no strata or borders, which is left to
// createPolygon.
int KxDbGeologySection::analysis(int recompute) {
  assertWriteEnabled();
  KxDbGeologyExtendedData* source = extendedData();
  if (source == nullptr) return 0;
  const int boreholeCount = source->boreholeCount();
  // One borehole without any intervals stops the whole computation, with a message to the user. A
  // borehole that does not open is passed over in this test.
  bool withoutIntervals = false;
  for (int i = 0; i < boreholeCount && !withoutIntervals; ++i) {
    KxDbGeologyBorehole* borehole = nullptr;
    if (zcdbOpenObject(borehole, source->boreholeId(i), ZcDb::kForRead) != Zcad::eOk) continue;
    withoutIntervals = borehole->elementCount() == 0;
    borehole->close();
  }
  if (withoutIntervals) {
    source->close();
    kxutMessage(L"Не возможно произвести рассчет. В одной из выработок отсутствует литология.", 48);
    return 0;
  }
  // The site must exist: a site that does not open stops the host.
  KxDbGeologySite* site = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(site, source->geologySiteId(), ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxDbGeologySection", 1675, es);
  ZcArray<DescriptiveAdjectives> siteAdjectives;
  ZcArray<ZcGePoint3d> sitePoints;
  ZcArray<ContentsList> siteContents;
  // The adjectives, points, contents and borehole ids are fetched into local lists, so the site
  // can be closed before the computation starts.
  site->getDescriptiveAdjectives(siteAdjectives, sitePoints, siteContents);
  ZcDbObjectIdArray siteBoreholes;
  site->boreholeObjectIdArray(siteBoreholes);
  site->close();

  RecordSet& set = m_sets[KxGo::kSectionDrawModeMain];
  ZcArray<ZcGePoint2d> sectionPoints;
  if (recompute != 0) {
    // Signed 1-based positions in the site's list: + for a borehole whose
    // depth is extrapolated (or that does not open). The list ends at the
    // first borehole the site does not hold, so that the columns stay the
    // first boreholes of the source data, in order, each with its own top.
    ZcArray<int> boreholeList;
    for (int i = 0; i < boreholeCount; ++i) {
      const ZcDbObjectId id = source->boreholeId(i);
      int position = -1;
      if (!siteBoreholes.find(id, position)) break;
      int sign = 1;
      KxDbGeologyBorehole* borehole = nullptr;
      if (zcdbOpenObject(borehole, id, ZcDb::kForRead) == Zcad::eOk) {
        sign = borehole->depthExtrapolation() != 0 ? 1 : -1;
        borehole->close();
      }
      // The position is counted from 1 because a 0 could not carry a sign. A borehole at index 4
      // of the site's list becomes 5 when its depth is extrapolated and -5 when it is not.
      boreholeList.append(sign * (position + 1));
    }
    m_descriptiveAdjectives.setLogicalLength(0);
    m_contentsList.setLogicalLength(0);
    set.segmentStarts.setLogicalLength(0);
    set.segmentEnds.setLogicalLength(0);
    // A failure leaves in these lists what the computation left in them.
    const int code = KxGeGeology::math_CreateSectionDescriptiveAdjectives(
        siteAdjectives, sitePoints, siteContents, boreholeList, m_descriptiveAdjectives, sectionPoints,
        m_contentsList, set.segmentStarts, set.segmentEnds, m_adjectivePoints, m_adjectiveIndices,
        m_correlationElements, m_autoCorrelationMode + 2);
    if (code != 0) {
      source->close();
      return 0;
    }
  } else {
    // Without a recompute, the stored adjectives, contents and segments stay in use, and only the
    // positions are taken from the point records.
    getPointCoordiante(sectionPoints, KxGo::kSectionDrawModeMain);
  }
  ZcArray<ZcGePoint2d> boreholeTops;
  const KxGoBaseStations stations(source);
  // The tops are offsets along the section with the mouth elevation as y, one per borehole of the
  // source data. They are collected while the source is still open, as is the ground line after
  // them.
  for (int i = 0; i < boreholeCount; ++i) {
    const ZcGePoint3d mouth = stations.boreholePosition(i, 0);
    boreholeTops.append(ZcGePoint2d(stations.stationOffset(ZcGePoint2d(mouth.x, mouth.y)).x, mouth.z));
  }
  m_surfaceBorder.setLogicalLength(0);
  source->getSectionProfile(m_surfaceBorder);
  source->close();
  if (KxGeGeology::math_RecalculateSectionByProfile(sectionPoints, m_contentsList, set.segmentStarts,
                                                    set.segmentEnds, m_profileIndices, boreholeTops, m_surfaceBorder,
                                                    1.0) != 0)
    return 0;

  // Up to here no point record has been touched, so the returns above leave the old points in
  // place. From here they are replaced: pointClear also takes their numbers out of the borders,
  // which stay in the list until createPolygon rebuilds them.
  pointClear(KxGo::kSectionDrawModeMain);
  for (int j = 0; j < sectionPoints.length(); ++j) {
    auto* point = new KxRsGeologySectionPoint(this, KxGo::kSectionDrawModeMain);
    // Point numbers start at 0 and equal the list index, as they do for the points syncPoint adds.
    point->setNumber(j);
    point->setPosition(sectionPoints[j]);
    // Field 1 names the point's borehole in the site's list; one outside
    // the list leaves the point on no borehole.
    const int b = j < m_descriptiveAdjectives.length() ? m_descriptiveAdjectives[j].borehole : 0;
    if (b >= 1 && b <= siteBoreholes.length()) {
      point->setType(KxRsGeologySectionPoint::kOnBorehole);
      point->setBoreholeId(siteBoreholes[b - 1]);
      // The contact packs two elements into one number, thousands for the upper and the rest for
      // the lower, both counted from 1. A contact of 4007 gives q = 4 and r = 7, stored as 3 and
      // 6. With 12, q is 0, so no top element is set and the bottom one becomes 11.
      const int v = m_descriptiveAdjectives[j].contact, q = v / 1000, r = v - 1000 * q;
      if (q >= 1) point->setTopElementNumber(q - 1);
      if (r >= 1) point->setBottomElementNumber(r - 1);
    }
    pointAppend(point, KxGo::kSectionDrawModeMain);
  }
  // The order matters: this step reads the positions from the new point records, so those must be
  // complete. The aquifer lines after it need the ground line loaded above.
  updateSectionByStyle();
  createAquiferBorder();
  return 1;
}

// Turns the main points into fragments, border lines, strata and border records. It works on the
// adjectives, contents and segments that analysis left behind, so analysis has to run first. A
// return of 0 leaves m_correct at 0, though some of the derived lists may already be new.
int KxDbGeologySection::createPolygon() {
  assertWriteEnabled();
  m_fragmentPoints.setLogicalLength(0);
  m_fragments.setLogicalLength(0);
  // Cleared before any work, so an early return cannot leave the section marked correct with
  // fragments that do not match.
  m_correct = 0;
  const RecordSet& set = m_sets[KxGo::kSectionDrawModeMain];
  ZcArray<ZcGePoint2d> positions;
  getPointCoordiante(positions, KxGo::kSectionDrawModeMain);
  ZcArray<int> upper, lower;
  KxGeGeology::math_CreatePolygon(m_descriptiveAdjectives, positions, m_contentsList, set.segmentStarts,
                                  set.segmentEnds, m_profileIndices, m_fragmentPoints, m_fragments, upper, lower,
                                  m_polygonPoints1, m_polygonPoints2, m_polygonIndices);
  // The upper and lower lines come back as positions in the point list, counted from 1, and have
  // to be turned into coordinates below.
  const int r = KxGeGeology::math_GetSectionBorder(positions, set.segmentStarts, set.segmentEnds, upper, lower);
  // A position outside the point list is taken like a 0: reading it would
  // read past the end of the list.
  const auto inPoints = [&positions](int k) { return k >= 1 && k <= positions.length(); };
  // One bad position spoils the whole upper line. With 5 points, {1, 3, 5} is usable, but {1, 0,
  // 5} is not, and the ground line is then kept.
  bool upperUsable = !upper.isEmpty();
  for (int i = 0; i < upper.length(); ++i) upperUsable = upperUsable && inPoints(upper[i]);
  // When the border could not be found the ground line stays as it was.
  if (upperUsable && r == 0) {
    m_surfaceBorder.setLogicalLength(0);
    for (int i = 0; i < upper.length(); ++i) m_surfaceBorder.append(positions[upper[i] - 1]);
  }
  // Unlike the ground line, the bottom line is always replaced. A bad position still takes its
  // place, filled with kNoValue, so entry i goes on matching entry i of lower: {4, 0, 6} gives
  // three entries with the middle one unset.
  m_bottomBorder.setLogicalLength(0);
  for (int i = 0; i < lower.length(); ++i)
    m_bottomBorder.append(inPoints(lower[i]) ? positions[lower[i] - 1] : ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue));
  if (r != 0) return 0;
  if (KxGeGeology::math_getFragmentDescription(m_fragmentPoints, m_fragments, set.segmentStarts, set.segmentEnds,
                                               m_fragmentDescription) != 0)
    return 0;
  // The source data and its site must exist: either failing to open stops
  // the host.
  ZcDbObjectId siteId;
  KxDbGeologyExtendedData* source = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(source, m_geologyExtendedDataId, ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxDbGeologySection", 1857, es);
  siteId = source->geologySiteId();
  source->close();
  KxDbGeologySite* site = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(site, siteId, ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxDbGeologySection", 1862, es);
  ZcDbObjectIdArray elements;
  site->elementObjectIdArray(elements);
  // The element ids turn the element numbers of the fragments into object ids of the site.
  buildStrata(elements);
  site->close();
  m_correct = 1;
  return 1;
}

// Makes one border per fragment and one stratum per element, so fragments with the same key share
// a stratum. Strata that already exist are found by number and kept, along with whatever else they
// hold; only their borders are new.
void KxDbGeologySection::buildStrata(const ZcDbObjectIdArray& siteElements) {
  constexpr auto kMainMode = KxGo::kSectionDrawModeMain;
  RecordSet& set = m_sets[kMainMode];
  // Has to come first: it takes the old border numbers out of points and strata. The new borders
  // are numbered from 1 again, and leftover links would otherwise mix with them.
  borderClear(kMainMode);
  long counter = 0;
  for (int f = 0; f < m_fragments.length(); ++f) {
    const ContentsList& fragment = m_fragments[f];
    const long element = fragment.key;
    KxRsGeologySectionStratum* stratum = stratumAtNumber(element, kMainMode);
    if (stratum == nullptr) {
      stratum = new KxRsGeologySectionStratum(this, kMainMode);
      stratum->setNumber(element);
      // Element numbers count from 1, so element 3 is entry 2 of the site's list. A number outside
      // the list gives a stratum without an element id, and getElementByPoint then has no object
      // to name for it.
      if (element >= 1 && element <= siteElements.length()) stratum->setElementId(siteElements[element - 1]);
      stratumAppend(stratum, kMainMode);
    }
    auto* border = new KxRsGeologySectionBorder(this, kMainMode);
    border->setNumber(++counter);
    // The range is counted from 1 with both ends included. A fragment from 5 to 8 reads
    // m_fragmentPoints[4] to [7]. Clamping keeps a range that runs over the list within it, and a
    // range that ends before it starts gives a border without points.
    const int first = std::max(fragment.firstEntry, 1);
    const int last = std::min(fragment.lastEntry, m_fragmentPoints.length());
    for (int k = first; k <= last; ++k) {
      const int position = m_fragmentPoints[k - 1];
      if (position < 1 || position > set.points.length()) continue;
      // The link is made on both sides, because borderRemoveAt and pointRemoveAt each start from
      // their own side to find the partners. The border already has its number here, which the
      // point needs to store.
      KxRsGeologySectionPoint* point = set.points[position - 1];
      border->pointAppend(point);
      point->borderAppend(border->number());
    }
    stratum->borderAppend(border->number());
    border->stratumAppend(element);
    borderAppend(border, kMainMode);
  }
  // Strata that kept no border belong to elements that no longer occur in the section. The loop
  // runs backwards, so a removal does not shift the entries still to be tested.
  for (int i = set.strata.length() - 1; i >= 0; --i)
    if (set.strata[i]->borderCount() == 0) stratumRemoveAt(i, kMainMode);
}

// --- filing ---

Zcad::ErrorStatus KxDbGeologySection::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The order of the writes is the stored format, and readOwnFields has to read in the same one.
  // Only the base class and the version are checked at once; later errors show in the filer status
  // returned at the end.
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // Both record sets are written, main and aside, each as points, strata, borders and then the two
  // segment lists.
  for (const RecordSet& set : m_sets) {
    GsWriteRecords(filer, set.points);
    GsWriteRecords(filer, set.strata);
    GsWriteRecords(filer, set.borders);
    ZcGeDwgIO::outFields(filer, set.segmentStarts);
    ZcGeDwgIO::outFields(filer, set.segmentEnds);
  }
  filer->writeBoolean(m_correct != 0 ? 1 : 0);
  m_labelSet->dwgOutFields(filer);
  filer->writeInt32(m_descriptiveAdjectives.length());
  for (int i = 0; i < m_descriptiveAdjectives.length(); ++i) {
    const DescriptiveAdjectives& a = m_descriptiveAdjectives[i];
    // The fields go out in the order borehole, contact, second, fifth, fourth. The reader uses the
    // same order, and changing it in one place only would swap values without any error.
    for (const std::int32_t v : {a.borehole, a.contact, a.second, a.fifth, a.fourth}) filer->writeInt32(v);
  }
  GsWriteContents(filer, m_contentsList);
  ZcGeDwgIO::outFields(filer, m_adjectivePoints);
  ZcGeDwgIO::outFields(filer, m_adjectiveIndices);
  filer->writeInt32(m_autoCorrelationMode);
  ZcGeDwgIO::outFields(filer, m_fragmentDescription);
  ZcGeDwgIO::outFields(filer, m_surfaceBorder);
  ZcGeDwgIO::outFields(filer, m_bottomBorder);
  filer->writeInt32(m_aquiferBorders.length());
  for (int i = 0; i < m_aquiferBorders.length(); ++i) ZcGeDwgIO::outFields(filer, m_aquiferBorders[i]);
  ZcGeDwgIO::outFields(filer, m_correlationElements);
  ZcGeDwgIO::outFields(filer, m_fragmentPoints);
  GsWriteContents(filer, m_fragments);
  ZcGeDwgIO::outFields(filer, m_polygonPoints1);
  ZcGeDwgIO::outFields(filer, m_polygonPoints2);
  ZcGeDwgIO::outFields(filer, m_polygonIndices);
  filer->writeHardPointerId(ZcDbHardPointerId(m_geologyExtendedDataId));
  ZcGeDwgIO::outFields(filer, m_profileIndices);
  return filer->filerStatus();
}

// Reads the base class, then the version, and leaves the rest to readOwnFields. A version of 0
// ends the read there with the filer's status, and the section's own fields stay as they are.
Zcad::ErrorStatus KxDbGeologySection::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // A failed read keeps what was read before the failure.
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  return readOwnFields(filer, version);
}

// Reads the fields in the order dwgOutFields writes them, with the later additions guarded by the
// version. Fields that an older record does not have keep the values the section held before the
// read.
Zcad::ErrorStatus KxDbGeologySection::readOwnFields(ZcDbDwgFiler* filer, std::uint32_t version) {
  // Several reads in a row go without a test of their own. The filer's status is asked after each
  // group, before a count or a nested record is read.
  auto failed = [filer]() { return filer->filerStatus() != Zcad::eOk; };
  // Records up to version 5 begin with one more id, which dwgOutFields no longer writes. It has to
  // be read even so, or every following field would start at the wrong place.
  if (version <= 5) {
    ZcDbHardPointerId legacy;
    if (filer->readHardPointerId(&legacy) != Zcad::eOk) return filer->filerStatus();
    m_legacyId = legacy;
  }
  for (RecordSet& set : m_sets) {
    if (const Zcad::ErrorStatus es = GsReadRecords(filer, this, set.points); es != Zcad::eOk) return es;
    if (const Zcad::ErrorStatus es = GsReadRecords(filer, this, set.strata); es != Zcad::eOk) return es;
    if (const Zcad::ErrorStatus es = GsReadRecords(filer, this, set.borders); es != Zcad::eOk) return es;
    ZcGeDwgIO::inFields(filer, set.segmentStarts);
    ZcGeDwgIO::inFields(filer, set.segmentEnds);
    if (failed()) return filer->filerStatus();
  }
  int correct = 0;
  filer->readBoolean(&correct);
  m_correct = correct;
  if (const Zcad::ErrorStatus es = m_labelSet->dwgInFields(filer); es != Zcad::eOk) return es;
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
  if (n < 0) n = 0;
  // A damaged count beyond what the record holds would allocate without bound.
  if (!kxst::countFits(filer, n, 20)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  m_descriptiveAdjectives.setLogicalLength(0);
  for (std::int32_t i = 0; i < n; ++i) {
    DescriptiveAdjectives a;
    // Five Int32 make 20 bytes, the size per item used in the check of the count. An item is
    // appended without a test, and the status after the loop reports a break.
    for (std::int32_t* v : {&a.borehole, &a.contact, &a.second, &a.fifth, &a.fourth}) filer->readInt32(v);
    m_descriptiveAdjectives.append(a);
  }
  if (failed()) return filer->filerStatus();
  if (const Zcad::ErrorStatus es = GsReadContents(filer, m_contentsList); es != Zcad::eOk) return es;
  ZcGeDwgIO::inFields(filer, m_adjectivePoints);
  ZcGeDwgIO::inFields(filer, m_adjectiveIndices);
  if (version >= 2) {
    std::int32_t mode = 0;
    filer->readInt32(&mode);
    m_autoCorrelationMode = static_cast<KxGo::AutoCorrelationMode>(mode);
    ZcGeDwgIO::inFields(filer, m_fragmentDescription);
  }
  if (version >= 3) {
    m_surfaceBorder.setLogicalLength(0);
    m_bottomBorder.setLogicalLength(0);
    ZcGeDwgIO::inFields(filer, m_surfaceBorder);
    ZcGeDwgIO::inFields(filer, m_bottomBorder);
    if (failed()) return filer->filerStatus();
    // The count is followed by the polylines themselves, each with at least 4 bytes, which is what
    // the check against the remaining data assumes.
    if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
    if (n < 0) n = 0;
    // A damaged count beyond what the record holds would allocate without bound.
    if (!kxst::countFits(filer, n, 4)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    m_aquiferBorders.setLogicalLength(0);
    for (std::int32_t i = 0; i < n && !failed(); ++i) {
      ZcGePolyline2d polyline;
      ZcGeDwgIO::inFields(filer, polyline);
      m_aquiferBorders.append(polyline);
    }
  }
  if (version >= 4) {
    ZcGeDwgIO::inFields(filer, m_correlationElements);
    ZcGeDwgIO::inFields(filer, m_fragmentPoints);
    if (failed()) return filer->filerStatus();
    if (const Zcad::ErrorStatus es = GsReadContents(filer, m_fragments); es != Zcad::eOk) return es;
  }
  if (version >= 5) {
    ZcGeDwgIO::inFields(filer, m_polygonPoints1);
    ZcGeDwgIO::inFields(filer, m_polygonPoints2);
    ZcGeDwgIO::inFields(filer, m_polygonIndices);
  }
  // From version 6 the id of the extended data is stored here, near the end of the record, while
  // the older leading id is gone. For records before that, m_geologyExtendedDataId is not set by
  // the read.
  if (version >= 6) {
    ZcDbHardPointerId source;
    filer->readHardPointerId(&source);
    m_geologyExtendedDataId = source;
  }
  if (version >= 7) ZcGeDwgIO::inFields(filer, m_profileIndices);
  return filer->filerStatus();
}

// --- partial undo ---
//
// Records, after the class: Int16 kind, Int32 draw mode, Int16 list (0
// points, 1 strata, 2 borders), then
//   record:   Int32 index, the record;
//   appended: Int32 the list's length before the append.

namespace {

enum GsUndo : std::int16_t { kGsUndoRecord = 1, kGsUndoAppended = 2 };

}  // namespace

// Finds where a record stands, as mode, list code (0 points, 1 strata, 2 borders) and index. It
// compares addresses, not numbers, as numbers may repeat. The outputs are set only when the result
// is true.
bool KxDbGeologySection::findRecord(const KxRsObject* record, int& mode, int& list, int& index) const {
  const auto at = [this](int m, int l, int i) -> const KxRsObject* {
    const RecordSet& set = m_sets[m];
    if (l == 0) return i < set.points.length() ? static_cast<const KxRsObject*>(set.points[i]) : nullptr;
    if (l == 1) return i < set.strata.length() ? static_cast<const KxRsObject*>(set.strata[i]) : nullptr;
    return i < set.borders.length() ? static_cast<const KxRsObject*>(set.borders[i]) : nullptr;
  };
  // The place stored by stratumAt, borderAt or pointAt is only a guess, because the lists may have
  // changed since. It counts only if the same record still stands there; otherwise all six lists
  // are searched.
  const int* hint = m_recordHint;
  if (hint[0] >= 0 && hint[0] < 2 && hint[1] >= 0 && hint[1] < 3 && hint[2] >= 0 &&
      at(hint[0], hint[1], hint[2]) == record) {
    mode = hint[0], list = hint[1], index = hint[2];
    return true;
  }
  for (int m = 0; m < 2; ++m) {
    const RecordSet& set = m_sets[m];
    const int lengths[3] = {set.points.length(), set.strata.length(), set.borders.length()};
    for (int l = 0; l < 3; ++l)
      for (int i = 0; i < lengths[l]; ++i)
        if (at(m, l, i) == record) {
          mode = m, list = l, index = i;
          return true;
        }
  }
  return false;
}

// Files the state of one record for undo, so it has to be called before the record changes. What
// is written here is read back by readRecordUndo, field by field in the same order.
void KxDbGeologySection::recordChanging(const KxRsObject* record, bool recordModified) {
  // Turning off automatic undo keeps the host from filing the whole section for a change to a
  // single record.
  assertWriteEnabled(false, recordModified);
  ZcDbDwgFiler* filer = undoFiler();
  int mode = 0, list = 0, index = 0;
  // A record that is not (yet) in the section is no part of its state.
  if (filer == nullptr || !findRecord(record, mode, list, index)) return;
  filer->writeAddress(desc());
  filer->writeInt16(kGsUndoRecord);
  filer->writeInt32(mode);
  filer->writeInt16(static_cast<std::int16_t>(list));
  filer->writeInt32(index);
  const RecordSet& set = m_sets[mode];
  if (list == 0) set.points[index]->dwgOutFields(filer);
  else if (list == 1) set.strata[index]->dwgOutFields(filer);
  else set.borders[index]->dwgOutFields(filer);
}

// Files only the list's length, since undoing an append needs no more than cutting the list back
// to it. Callers must therefore call this before they append. An unknown mode, or no undo filer,
// writes nothing.
void KxDbGeologySection::fileAppendUndo(KxGo::SectionDrawMode mode, int list) {
  const RecordSet* set = recordSet(mode);
  ZcDbDwgFiler* filer = set != nullptr ? undoFiler() : nullptr;
  if (filer == nullptr) return;
  filer->writeAddress(desc());
  filer->writeInt16(kGsUndoAppended);
  filer->writeInt32(mode);
  filer->writeInt16(static_cast<std::int16_t>(list));
  filer->writeInt32(list == 0 ? set->points.length() : list == 1 ? set->strata.length() : set->borders.length());
}

// The undo entries start with a class, which arrives here as classObj. Entries of other classes go
// up to the base; for the section's own ones, the read continues with the kind.
Zcad::ErrorStatus KxDbGeologySection::applyPartialUndo(ZcDbDwgFiler* filer, ZcRxClass* classObj) {
  if (classObj != desc()) return KxDbStyleEntity::applyPartialUndo(filer, classObj);
  assertWriteEnabled(false, true);
  return readRecordUndo(filer);
}

// Undoes one entry. The last Int32 has two meanings: the index of the record for a changed record,
// and the earlier length of the list for an append.
Zcad::ErrorStatus KxDbGeologySection::readRecordUndo(ZcDbDwgFiler* filer) {
  std::int16_t kind = 0, list = -1;
  std::int32_t mode = -1, value = -1;
  filer->readInt16(&kind);
  filer->readInt32(&mode);
  filer->readInt16(&list);
  if (filer->readInt32(&value) != Zcad::eOk) return filer->filerStatus();
  // Mode, list and value all come from the filer, so they are checked before any of them selects a
  // list or an entry.
  RecordSet* set = mode == KxGo::kSectionDrawModeMain || mode == KxGo::kSectionDrawModeAside ? &m_sets[mode] : nullptr;
  if (set == nullptr || list < 0 || list > 2 || value < 0) return Zcad::eInvalidInput;
  const int length = list == 0 ? set->points.length() : list == 1 ? set->strata.length() : set->borders.length();
  if (kind == kGsUndoRecord) {
    // Each record reads aside and stays as it is when the read fails.
    if (value >= length) return Zcad::eInvalidInput;
    if (list == 0) return set->points[value]->dwgInFields(filer);
    if (list == 1) return set->strata[value]->dwgInFields(filer);
    return set->borders[value]->dwgInFields(filer);
  }
  // A length equal to the present one is accepted and cuts nothing; a longer one cannot come from
  // an append and is refused.
  if (kind != kGsUndoAppended || value > length) return Zcad::eInvalidInput;
  // Deletes the records from the end down to the earlier length. If 5 was filed and the list now
  // holds 6, only index 5 goes. The deletes come before the length is set, as the pointers are out
  // of reach afterwards.
  const auto cut = [value](auto& records) {
    for (int i = records.length() - 1; i >= value; --i) delete records[i];
    records.setLogicalLength(value);
  };
  if (list == 0) cut(set->points);
  else if (list == 1) cut(set->strata);
  else cut(set->borders);
  return Zcad::eOk;
}

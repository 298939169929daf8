// The selected codes, the interval lists and the surface and slope
// descriptions of corridor data.
#include "KxCrIntervalList.h"
#include "KxCrSelectedCode.h"
#include "KxDbCorridorData.h"
#include "KxRsCorridorSlopeDescription.h"
#include "KxRsCorridorSurfaceDescription.h"

#include <appearance/KxStFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <foundation/KxBsUniqueName.h>

// The version is the first value dwgOutFields writes into each record, and dwgInFields hands the
// same constant to the reader as the current one. The fields after it carry no tags and are told
// apart by order alone, so a change to their order, type or number also calls for a new version
// and a reader that still takes the old layout.
const unsigned long KxRsCorridorSurfaceDescription::kCurrentVersionNumber = 1;
const unsigned long KxRsCorridorSlopeDescription::kCurrentVersionNumber = 1;

namespace {

// The smallest record of a code: an empty text and three values.
constexpr std::int64_t kDescMinCodeBytes = 4 + 1 + 1 + 4;

// A name unique among `count` names given by `nameAt`: `text`, else `text`
// followed by " (n)" with the first n from 1 that no name has.
template <class NameAt>
CString DescUniqueName(const CString& text, int count, NameAt nameAt) {
  // One probe runs through the whole list, so a name that needs several tries costs that many
  // passes. With "Top" and "Top (1)" in the list, a request for "Top" is refused twice and ends as
  // "Top (2)". The comparison is exact, so names that differ in a single character count as
  // different.
  auto taken = [&](const CString& candidate) {
    for (int i = 0; i < count; ++i)
      if (nameAt(i) == candidate) return true;
    return false;
  };
  return kxbs::uniqueName(text, taken, kxbs::kNoNameSuffixLimit);
}

// The reader gets a count and then that many codes, in the layout the surface description's
// dwgOutFields writes.
void DescReadCodes(kxst::FieldReader& in, ZcArray<KxCrSelectedCode>& codes) {
  std::uint32_t n = 0;
  // Returning before the list is emptied means that a count that cannot be read leaves the codes
  // the description already had.
  if (!in.count(n, kDescMinCodeBytes).ok()) return;
  codes.setLogicalLength(0);
  for (std::uint32_t i = 0; in.ok() && i < n; ++i) {
    KxCrSelectedCode code;
    code.dwgInFields(in.filer());
    // The code reads from the filer directly, past the field reader, so the reader would not
    // notice a failure there. Handing it the filer's status makes in.ok() end the loop, and the
    // later fields of the record are then not read from a wrong position.
    in.fail(in.filer()->filerStatus());
    // The code is appended even when its own read has just failed. If the second of three codes is
    // damaged, the list ends with two entries, the second holding what was read of it.
    codes.append(code);
  }
}

// Unlike DescReadCodes, this empties the list even when the count fails: the loop then does not
// run and the list stays empty. A text whose read fails is still appended as the last entry, since
// the reader's state is tested again just before the next round.
void DescReadTexts(kxst::FieldReader& in, ZcArray<CString>& texts) {
  std::uint32_t n = 0;
  in.count(n, 4);
  texts.setLogicalLength(0);
  for (std::uint32_t i = 0; in.ok() && i < n; ++i) {
    CString text;
    in.str(text);
    texts.append(text);
  }
}

// Writes the layout DescReadTexts expects, a 32-bit count followed by the strings. An empty list
// is stored as the count 0 alone.
void DescWriteTexts(ZcDbDwgFiler* filer, const ZcArray<CString>& texts) {
  filer->writeUInt32(static_cast<std::uint32_t>(texts.length()));
  for (const CString& t : texts) filer->writeString(t);
}

}  // namespace

// --- interval lists ---

namespace kxcr {

// The two lists are parallel: flags[i] belongs to numbers[i], so both get their entry at the same
// place. The new interval goes before the first listed one that starts at or after its end. With
// interval 1 at 0 to 100 and interval 2 at 200 to 300, adding interval 3 at 100 to 200 fails the
// test against 1 (0 >= 200) and passes it against 2 (200 >= 200), which gives 1, 3, 2.
void intervalsAdd(ZcArray<int>& numbers, ZcArray<int>& flags, KxDbCorridorData* data, int number, int flag) {
  // Without corridor data no interval is found: looking one up would
  // dereference null. The number then goes last, as one that names no
  // interval does.
  const KxRsCorridorInterval* added = data != nullptr ? data->intervalByNumber(number) : nullptr;
  // A number already listed anywhere changes nothing. Visiting the entries
  // in order would reach an entry that lies after the new interval first
  // when the list is out of station order (read so, or stations changed
  // since), and list the number twice: removing it by number would then
  // leave it listed.
  if (numbers.find(number) >= 0) return;
  // The search stops at the first match, so the result is in station order when the list was in
  // order before. An interval that overlaps the new one does not start at or after its end and is
  // passed over, which places the new one behind it.
  for (int i = 0; i < numbers.length(); ++i) {
    const KxRsCorridorInterval* entered = data != nullptr ? data->intervalByNumber(numbers[i]) : nullptr;
    // A number that names no interval has no station end to compare with
    // (comparing would dereference null): no entry places it, and it goes
    // last, as it does in an empty list.
    if (added != nullptr && entered != nullptr && entered->stationStart() >= added->stationEnd()) {
      numbers.insertAt(i, number);
      flags.insertAt(i, flag);
      return;
    }
  }
  // Reached for an empty list, for an interval that lies before no listed one, and for a number
  // that cannot be looked up.
  numbers.append(number);
  flags.append(flag);
}

// Each list is tested against its own length, because the lists may differ in length and an index
// can be valid in one of them alone. An index outside both changes nothing.
void intervalsRemoveAt(ZcArray<int>& numbers, ZcArray<int>& flags, int index) {
  if (index >= 0 && index < numbers.length()) numbers.removeAt(index);
  if (index >= 0 && index < flags.length()) flags.removeAt(index);
}

// find gives the first place of the number, so one entry is removed per call; intervalsAdd keeps a
// number from being listed twice.
void intervalsRemoveNumber(ZcArray<int>& numbers, ZcArray<int>& flags, int number) {
  const int index = numbers.find(number);
  if (index >= 0) intervalsRemoveAt(numbers, flags, index);
}

// Sets the flag at every place where the number stands, and does nothing for a number that is not
// listed. The loop ends with the shorter list, so it does not write past the flags.
void intervalsSetFlagOfNumber(const ZcArray<int>& numbers, ZcArray<int>& flags, int number, int flag) {
  for (int i = 0; i < numbers.length() && i < flags.length(); ++i)
    if (numbers[i] == number) flags[i] = flag;
}

// The answer 0 has two meanings: the flag is 0, or the number is not listed or has no flag. A
// caller who must tell them apart asks isIntervalExists first.
int intervalsFlagOfNumber(const ZcArray<int>& numbers, const ZcArray<int>& flags, int number) {
  const int index = numbers.find(number);
  return index >= 0 && index < flags.length() ? flags[index] : 0;
}

// Drops the entries whose interval is no longer in the corridor data. The other entries keep their
// order and their flags, and the list is not sorted again when stations have changed.
void intervalsUpdate(ZcArray<int>& numbers, ZcArray<int>& flags, KxDbCorridorData* data) {
  // Without corridor data there are no intervals to look up (null would be
  // dereferenced); the lists are kept as they are rather than emptied.
  if (data == nullptr) return;
  // The walk goes from the end because a removal moves the later entries down by one. With 5, 7, 9
  // listed and 7 and 9 gone, a forward walk would remove 7 at place 1, find 9 moved into that
  // place and step past it.
  for (int i = numbers.length() - 1; i >= 0; --i)
    if (data->intervalByNumber(numbers[i]) == nullptr) intervalsRemoveAt(numbers, flags, i);
}

// Turns interval numbers, which stay with an interval, into its present places in the corridor
// data, which getSampleLines needs. The result follows the order of the numbers: with intervals 2
// and 4 at places 0 and 1, the numbers 4, 9, 2 give 1, 0.
ZcArray<int> intervalsPositions(const ZcArray<int>& numbers, const KxDbCorridorData* data) {
  ZcArray<int> result;
  // Without corridor data no number names an interval (null is never
  // dereferenced): no positions.
  if (data == nullptr) return result;
  for (int number : numbers) {
    const int index = data->intervalIndexByNumber(number);
    // A number without an interval is left out, so the result may be shorter than the input and
    // its places do not line up with those of the numbers or flags.
    if (index >= 0) result.append(index);
  }
  return result;
}

// Answers 1 as soon as one listed interval interpolates and holds the station, else 0.
int intervalsInterpolate(const ZcArray<int>& numbers, const KxDbCorridorData* data, double station) {
  // Without corridor data no interval interpolates (null is never
  // dereferenced).
  if (data == nullptr) return 0;
  for (int number : numbers) {
    const KxRsCorridorInterval* interval = data->intervalByNumber(number);
    // Both ends belong to the interval. At station 100, shared by 0 to 100 and 100 to 200, it is
    // enough that one of the two is listed and interpolates. Stations are compared without a
    // tolerance, so one that rounding has put just past the end is outside.
    if (interval != nullptr && interval->intervalSampleData().interpolate() && interval->stationStart() <= station &&
        station <= interval->stationEnd())
      return 1;
  }
  return 0;
}

// The lists are stored one after the other, each with its own count, and not as pairs: numbers 3,
// 8 with flags 1, 0 go out as 2, 3, 8, 2, 1, 0. intervalsRead depends on this order. The casts
// keep the bit pattern, so a negative value still takes 32 bits.
void intervalsWrite(ZcDbDwgFiler* filer, const ZcArray<int>& numbers, const ZcArray<int>& flags) {
  filer->writeUInt32(static_cast<std::uint32_t>(numbers.length()));
  for (int n : numbers) filer->writeUInt32(static_cast<std::uint32_t>(n));
  filer->writeUInt32(static_cast<std::uint32_t>(flags.length()));
  for (int f : flags) filer->writeUInt32(static_cast<std::uint32_t>(f));
}

// Both descriptions read their intervals through this function, so a change of layout here and in
// intervalsWrite affects the surface and the slope record alike.
void intervalsRead(kxst::FieldReader& in, ZcArray<int>& numbers, ZcArray<int>& flags) {
  // Each list is emptied and filled in order with its own stored count; a
  // damaged record keeps what was read before the damage.
  for (ZcArray<int>* list : {&numbers, &flags}) {
    std::uint32_t n = 0;
    // The 4 is the size in bytes of one stored entry, as intervalsWrite writes 32-bit values.
    // Leaving the loop here, before the list is emptied, keeps the old contents of a list whose
    // count cannot be read.
    if (!in.count(n, 4).ok()) break;
    list->setLogicalLength(0);
    for (std::uint32_t i = 0; i < n; ++i) {
      int value = 0;
      // This break leaves the inner loop alone; the outer loop goes on and finds the failure when
      // it asks the reader for the next count.
      if (!in.u32(value).ok()) break;
      list->append(value);
    }
  }
  // A damaged record can leave fewer flags than numbers, and the flag of an
  // entered interval (an index below the interval count) would then be read
  // past the flags, a crash when none was ever stored: missing flags are
  // added, reading 0.
  while (flags.length() < numbers.length()) flags.append(0);
}

}  // namespace kxcr

// --- surface description ---

KxRsCorridorSurfaceDescription::KxRsCorridorSurfaceDescription(KxDbCorridorData* data)
    : KxRsObject(data), m_data(data) {}

// The base starts without an owner and the assignment then fills in everything, so the list of
// members to copy is kept in one place, operator=.
KxRsCorridorSurfaceDescription::KxRsCorridorSurfaceDescription(const KxRsCorridorSurfaceDescription& other)
    : KxRsObject(nullptr) {
  *this = other;
}

// The copy refers to the same corridor data, since m_data is a plain pointer that this class does
// not delete. A new member has to be added here as well as to dwgOutFields and dwgInFields, or
// copies and reopened drawings lose it.
KxRsCorridorSurfaceDescription& KxRsCorridorSurfaceDescription::operator=(const KxRsCorridorSurfaceDescription& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  // The name is copied as it is, without the search for a free one, so a copy and its source share
  // a name until one of them is renamed.
  m_name = other.m_name;
  m_description = other.m_description;
  m_data = other.m_data;
  m_intervalNumbers = other.m_intervalNumbers;
  m_useImplicitStations = other.m_useImplicitStations;
  m_codes = other.m_codes;
  m_drawBreaklines = other.m_drawBreaklines;
  m_styleId = other.m_styleId;
  m_boundaryType = other.m_boundaryType;
  m_directionType = other.m_directionType;
  m_priorityLink = other.m_priorityLink;
  m_autoUpdate = other.m_autoUpdate;
  m_useDifferentTypeLinks = other.m_useDifferentTypeLinks;
  return *this;
}

KxRsCorridorSurfaceDescription::~KxRsCorridorSurfaceDescription() = default;

// Stores the text even if another description of the corridor data has the same name, whereas
// setName, defined by the macro below, would add a suffix. The caller answers for the name being
// unique.
void KxRsCorridorSurfaceDescription::setNameNoCheck(const CString& text) {
  assertWriteEnabled();
  m_name = text;
}

int KxRsCorridorSurfaceDescription::useImplicitStationsAtNumber(int number) const {
  return kxcr::intervalsFlagOfNumber(m_intervalNumbers, m_useImplicitStations, number);
}
int KxRsCorridorSurfaceDescription::numCodes() const {
  assertReadEnabled();
  return m_codes.length();
}
// The index is not checked and must lie from 0 to numCodes() - 1. The reference points into the
// list, so it should not be held across a call that adds or removes codes.
const KxCrSelectedCode& KxRsCorridorSurfaceDescription::getCodeAt(int index) const {
  assertReadEnabled();
  return m_codes[index];
}
// The caller's list is replaced, not added to, and later changes to it do not reach the
// description.
void KxRsCorridorSurfaceDescription::getCodes(ZcArray<KxCrSelectedCode>& codes) const {
  assertReadEnabled();
  codes = m_codes;
}
// Overwrites an existing entry and cannot make the list longer; the index must be below
// numCodes(), and appendCode is the way to add one.
void KxRsCorridorSurfaceDescription::setCodeAt(int index, const KxCrSelectedCode& code) {
  assertWriteEnabled();
  m_codes[index] = code;
}
void KxRsCorridorSurfaceDescription::appendCode(const KxCrSelectedCode& code) {
  assertWriteEnabled();
  m_codes.append(code);
}
// The codes go behind those already present in their given order. Nothing is compared, so a code
// that is already listed appears again.
void KxRsCorridorSurfaceDescription::appendCode(const ZcArray<KxCrSelectedCode>& codes) {
  assertWriteEnabled();
  for (const KxCrSelectedCode& c : codes) m_codes.append(c);
}
// An index outside the list is ignored without a message. A removal moves the later codes down by
// one, so a caller removing several by index should go from the highest to the lowest.
void KxRsCorridorSurfaceDescription::removeCodeAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_codes.length()) m_codes.removeAt(index);
}
void KxRsCorridorSurfaceDescription::removeAllCodes() {
  assertWriteEnabled();
  m_codes.setLogicalLength(0);
}

// The arguments are the class, the type, the getter, the setter and the member. The pairs for both
// classes stand together here; those that the two classes have in common come from
// KXCR_DESC_COMMON below, so a setting meant for both belongs there.
KXOB_ACCESSORS(KxRsCorridorSurfaceDescription, int, drawBreaklines, setDrawBreaklines, m_drawBreaklines)
KXOB_ACCESSORS(KxRsCorridorSurfaceDescription, KxRsCorridorSurfaceDescription::BoundaryType,
               boundaryType, setBoundaryType, m_boundaryType)
KXOB_ACCESSORS(KxRsCorridorSurfaceDescription, int,
               useDifferentTypeLinks, setUseDifferentTypeLinks, m_useDifferentTypeLinks)
KXOB_ACCESSORS(KxRsCorridorSlopeDescription, KxRsCorridorSlopeDescription::DirectionType,
               slopeDirectionTypeMin, setSlopeDirectionTypeMin, m_directionTypeMin)
KXOB_ACCESSORS(KxRsCorridorSlopeDescription, KxRsCorridorSlopeDescription::SlopeCalculateDirection,
               slopeCalculateDirectionMin, setSlopeCalculateDirectionMin, m_calculateDirectionMin)
KXOB_ACCESSORS(KxRsCorridorSlopeDescription, int, slopeLineNumberMin, setSlopeLineNumberMin, m_lineNumberMin)
KXOB_ACCESSORS(KxRsCorridorSlopeDescription, KxRsCorridorSlopeDescription::DirectionType,
               slopeDirectionTypeMax, setSlopeDirectionTypeMax, m_directionTypeMax)
KXOB_ACCESSORS(KxRsCorridorSlopeDescription, KxRsCorridorSlopeDescription::SlopeCalculateDirection,
               slopeCalculateDirectionMax, setSlopeCalculateDirectionMax, m_calculateDirectionMax)
KXOB_ACCESSORS(KxRsCorridorSlopeDescription, int, slopeLineNumberMax, setSlopeLineNumberMax, m_lineNumberMax)
// The parts the surface and slope descriptions share: the owning data,
// the name kept unique in the data's list of that kind (COUNT and AT name
// the list), the description, style, direction, link priority and update
// flag, the interval list and the sample lines of its intervals.
#define KXCR_DESC_COMMON(CLASS, COUNT, AT)                                                \
  void CLASS::setOwnerDbObject(ZcDbObject* owner) {                                       \
    if (auto* data = KxDbCorridorData::cast(owner)) m_data = data;                        \
    KxRsObject::setOwnerDbObject(owner);                                                  \
  }                                                                                       \
  CString CLASS::name() const {                                                           \
    assertReadEnabled();                                                                  \
    return m_name;                                                                        \
  }                                                                                       \
  void CLASS::setName(const CString& text) {                                              \
    assertWriteEnabled();                                                                 \
    if (text == m_name) return;                                                           \
    if (m_data == nullptr) {                                                              \
      m_name = text;                                                                      \
      return;                                                                             \
    }                                                                                     \
    KxDbCorridorData* data = m_data;                                                      \
    m_name = DescUniqueName(text, data->COUNT(), [data](int i) { return data->AT(i)->m_name; });   \
  }                                                                                       \
  KXOB_REF_ACCESSORS(CLASS, CString, description, setDescription, m_description)          \
  KXOB_ACCESSORS(CLASS, CLASS::DirectionType, directionType, setDirectionType, m_directionType) \
  KXOB_ACCESSORS(CLASS, CLASS::LinkPriority, priorityLink, setPriorityLink, m_priorityLink) \
  KXOB_ACCESSORS(CLASS, int, autoUpdate, setAutoUpdate, m_autoUpdate)                     \
  KXOB_REF_ACCESSORS(CLASS, ZcDbObjectId, styleId, setStyleId, m_styleId)                \
  int CLASS::intervalCount() const {                                                      \
    assertReadEnabled();                                                                  \
    return m_intervalNumbers.length();                                                          \
  }                                                                                       \
  int CLASS::intervalNumberAt(int index) const {                                          \
    assertReadEnabled();                                                                  \
    return m_intervalNumbers[index];                                                   \
  }                                                                                       \
  int CLASS::useImplicitStationsAt(int index) const {                                     \
    assertReadEnabled();                                                                  \
    return m_useImplicitStations[index];                                                     \
  }                                                                                       \
  void CLASS::addInterval(int number, int useImplicitStations) {                          \
    assertWriteEnabled();                                                                 \
    kxcr::intervalsAdd(m_intervalNumbers, m_useImplicitStations, m_data, number, useImplicitStations);                                \
  }                                                                                       \
  void CLASS::removeIntervalAt(int index) {                                               \
    assertWriteEnabled();                                                                 \
    kxcr::intervalsRemoveAt(m_intervalNumbers, m_useImplicitStations, index);                                                         \
  }                                                                                       \
  void CLASS::removeIntervalAtNumber(int number) {                                        \
    assertWriteEnabled();                                                                 \
    kxcr::intervalsRemoveNumber(m_intervalNumbers, m_useImplicitStations, number);                                                    \
  }                                                                                       \
  int CLASS::isIntervalExists(int number) const {                                         \
    assertReadEnabled();                                                                  \
    return m_intervalNumbers.find(number) >= 0 ? 1 : 0;                                                   \
  }                                                                                       \
  void CLASS::setUseImplicitStationsAtNumber(int number, int flag) {                      \
    assertWriteEnabled();                                                                 \
    kxcr::intervalsSetFlagOfNumber(m_intervalNumbers, m_useImplicitStations, number, flag);                                           \
  }                                                                                       \
  void CLASS::updateIntervals() {                                                         \
    assertWriteEnabled();                                                                 \
    kxcr::intervalsUpdate(m_intervalNumbers, m_useImplicitStations, m_data);                                                          \
  }                                                                                       \
  ZcDbObjectIdArray CLASS::getSampleLines() const {                                       \
    assertReadEnabled();                                                                  \
    /* A description without corridor data has no sample lines: asking null */            \
    /* corridor data for them would dereference it. */                                    \
    if (m_data == nullptr) return ZcDbObjectIdArray();                                    \
    return m_data->formatSampleLineIds(kxcr::intervalsPositions(m_intervalNumbers, m_data));                   \
  }                                                                                       \
  int CLASS::isInterpolated(double station) const { return kxcr::intervalsInterpolate(m_intervalNumbers, m_data, station); }
KXCR_DESC_COMMON(KxRsCorridorSurfaceDescription, surfaceDescriptionsCount, surfaceDescriptionAt)
KXCR_DESC_COMMON(KxRsCorridorSlopeDescription, slopeDescriptionsCount, slopeDescriptionAt)
#undef KXCR_DESC_COMMON

Zcad::ErrorStatus KxRsCorridorSurfaceDescription::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The values go out without names or tags, so dwgInFields must read the same types in the same
  // order. Swapping two lines here without swapping them there makes each later field read the
  // bytes of another.
  assertReadEnabled();
  filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  filer->writeString(m_name);
  filer->writeString(m_description);
  kxcr::intervalsWrite(filer, m_intervalNumbers, m_useImplicitStations);
  // The count goes first because the reader needs it to know where the codes end and the fixed
  // fields begin; each code then writes its own fields.
  filer->writeUInt32(static_cast<std::uint32_t>(m_codes.length()));
  for (const KxCrSelectedCode& c : m_codes) c.dwgOutFields(filer);
  filer->writeBoolean(m_drawBreaklines);
  // A hard pointer makes the database treat the style as in use, so a purge does not remove it
  // while this description refers to it.
  filer->writeHardPointerId(m_styleId);
  filer->writeBoolean(m_autoUpdate);
  // The enumerations are stored as their integer values, which makes those values part of the
  // drawing format: renumbering or reordering the enumerators would change the meaning of drawings
  // already saved.
  filer->writeInt32(m_boundaryType);
  filer->writeInt32(m_directionType);
  filer->writeInt32(m_priorityLink);
  filer->writeBoolean(m_useDifferentTypeLinks);
  return filer->filerStatus();
}

// Reads into the live members and not into a temporary object, so a failed read leaves a mix of
// new and old values, and the caller has to look at the status returned.
Zcad::ErrorStatus KxRsCorridorSurfaceDescription::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  kxst::FieldReader in(filer);
  std::uint32_t version = 0;
  in.version(version, kCurrentVersionNumber).str(m_name).str(m_description);
  kxcr::intervalsRead(in, m_intervalNumbers, m_useImplicitStations);
  DescReadCodes(in, m_codes);
  // The reader fills plain integers while the members are enumerations, so the values pass through
  // locals. They start from the current members, and a value the reader never reaches is therefore
  // stored back unchanged by the casts below.
  int boundary = m_boundaryType, direction = m_directionType, priority = m_priorityLink;
  in.boolean(m_drawBreaklines).id(m_styleId).boolean(m_autoUpdate).i32(boundary).i32(direction).i32(priority);
  m_boundaryType = static_cast<BoundaryType>(boundary);
  m_directionType = static_cast<DirectionType>(direction);
  m_priorityLink = static_cast<LinkPriority>(priority);
  in.boolean(m_useDifferentTypeLinks);
  // The reader's own status comes first, since it can hold a failure that the filer does not know
  // of, such as one found while checking a version or a count.
  return in.ok() ? filer->filerStatus() : in.status();
}

// --- slope description ---

KxRsCorridorSlopeDescription::KxRsCorridorSlopeDescription(KxDbCorridorData* data)
    : KxRsObject(data), m_data(data) {}

// As with the surface description, the base gets no owner at first and the assignment does the
// copying.
KxRsCorridorSlopeDescription::KxRsCorridorSlopeDescription(const KxRsCorridorSlopeDescription& other)
    : KxRsObject(nullptr) {
  *this = other;
}

// The settings for the Min and Max sides are two separate groups of four members, and a member
// added to one side usually needs its partner copied here too. The corridor data pointer is shared
// with the source, not duplicated.
KxRsCorridorSlopeDescription& KxRsCorridorSlopeDescription::operator=(const KxRsCorridorSlopeDescription& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_name = other.m_name;
  m_description = other.m_description;
  m_data = other.m_data;
  m_intervalNumbers = other.m_intervalNumbers;
  m_useImplicitStations = other.m_useImplicitStations;
  m_directionType = other.m_directionType;
  m_priorityLink = other.m_priorityLink;
  m_styleId = other.m_styleId;
  m_autoUpdate = other.m_autoUpdate;
  m_codesMin = other.m_codesMin;
  m_directionTypeMin = other.m_directionTypeMin;
  m_calculateDirectionMin = other.m_calculateDirectionMin;
  m_lineNumberMin = other.m_lineNumberMin;
  m_codesMax = other.m_codesMax;
  m_directionTypeMax = other.m_directionTypeMax;
  m_calculateDirectionMax = other.m_calculateDirectionMax;
  m_lineNumberMax = other.m_lineNumberMax;
  return *this;
}

KxRsCorridorSlopeDescription::~KxRsCorridorSlopeDescription() = default;

// Gives 0 for an interval that is not listed, just as for one listed with the flag 0.
int KxRsCorridorSlopeDescription::useImplicitStationsAtNumber(int number) const {
  assertReadEnabled();
  return kxcr::intervalsFlagOfNumber(m_intervalNumbers, m_useImplicitStations, number);
}
// Defines the seven methods that handle one list of slope codes. SUFFIX goes into the middle or
// the end of a name and PLURAL follows removeAll, so Min and SlopeCodesMin yield slopeCodeMinAt
// and removeAllSlopeCodesMin. Reading with an index outside the list gives an empty text, and
// removing with one does nothing. A text returned for a bad index cannot be told from a stored
// empty one.
#define KXCR_SLOPE_CODES(SUFFIX, PLURAL, MEMBER)                                           \
  int KxRsCorridorSlopeDescription::numSlopeCodes##SUFFIX() const {                        \
    assertReadEnabled();                                                                   \
    return MEMBER.length();                                                                \
  }                                                                                        \
  CString KxRsCorridorSlopeDescription::slopeCode##SUFFIX##At(int index) const {           \
    assertReadEnabled();                                                                   \
    return index >= 0 && index < MEMBER.length() ? MEMBER[index] : CString();              \
  }                                                                                        \
  void KxRsCorridorSlopeDescription::setSlopeCode##SUFFIX##At(int index, const CString& code) { \
    assertWriteEnabled();                                                                  \
    if (index >= 0 && index <= MEMBER.length()) MEMBER.insertAt(index, code);              \
  }                                                                                        \
  void KxRsCorridorSlopeDescription::appendSlopeCode##SUFFIX(const CString& code) {        \
    assertWriteEnabled();                                                                  \
    MEMBER.append(code);                                                                   \
  }                                                                                        \
  void KxRsCorridorSlopeDescription::appendSlopeCode##SUFFIX(const ZcArray<CString>& codes) { \
    assertWriteEnabled();                                                                  \
    for (const CString& c : codes) MEMBER.append(c);                                       \
  }                                                                                        \
  void KxRsCorridorSlopeDescription::removeSlopeCode##SUFFIX##At(int index) {              \
    assertWriteEnabled();                                                                  \
    if (index >= 0 && index < MEMBER.length()) MEMBER.removeAt(index);                     \
  }                                                                                        \
  void KxRsCorridorSlopeDescription::removeAll##PLURAL() {                                 \
    assertWriteEnabled();                                                                  \
    MEMBER.setLogicalLength(0);                                                            \
  }
// The two uses differ in the list they work on, so a change to the macro body changes the Min and
// the Max methods together.
KXCR_SLOPE_CODES(Min, SlopeCodesMin, m_codesMin)
KXCR_SLOPE_CODES(Max, SlopeCodesMax, m_codesMax)
#undef KXCR_SLOPE_CODES

Zcad::ErrorStatus KxRsCorridorSlopeDescription::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The order differs from that of the surface record: here the direction and link priority come
  // before the style and the update flag. The two readers therefore cannot be exchanged, although
  // the name, description and interval part at the start is the same.
  assertReadEnabled();
  filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  filer->writeString(m_name);
  filer->writeString(m_description);
  kxcr::intervalsWrite(filer, m_intervalNumbers, m_useImplicitStations);
  filer->writeInt32(m_directionType);
  filer->writeInt32(m_priorityLink);
  filer->writeHardPointerId(m_styleId);
  filer->writeBoolean(m_autoUpdate);
  // The Min group is written whole, codes first and then its three numbers, before the Max group
  // follows in the same order. The code lists vary in length, so no field after them has a fixed
  // position, and the reader must go through the groups in turn.
  DescWriteTexts(filer, m_codesMin);
  filer->writeInt32(m_directionTypeMin);
  filer->writeInt32(m_calculateDirectionMin);
  filer->writeInt32(m_lineNumberMin);
  DescWriteTexts(filer, m_codesMax);
  filer->writeInt32(m_directionTypeMax);
  filer->writeInt32(m_calculateDirectionMax);
  filer->writeInt32(m_lineNumberMax);
  return filer->filerStatus();
}

// Mirrors dwgOutFields of this class, with each run of enumerations read into integers first and
// cast back afterwards.
Zcad::ErrorStatus KxRsCorridorSlopeDescription::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  kxst::FieldReader in(filer);
  std::uint32_t version = 0;
  in.version(version, kCurrentVersionNumber).str(m_name).str(m_description);
  kxcr::intervalsRead(in, m_intervalNumbers, m_useImplicitStations);
  int direction = m_directionType, priority = m_priorityLink;
  // These two values must be read before the style id, as they were written before it.
  in.i32(direction).i32(priority);
  m_directionType = static_cast<DirectionType>(direction);
  m_priorityLink = static_cast<LinkPriority>(priority);
  in.id(m_styleId).boolean(m_autoUpdate);
  DescReadTexts(in, m_codesMin);
  // The locals start from the members here too, so a record that ends inside the codes leaves the
  // Min direction settings as they were. The line number is an integer already and is read
  // straight into its member.
  int dirMin = m_directionTypeMin, calcMin = m_calculateDirectionMin;
  in.i32(dirMin).i32(calcMin).i32(m_lineNumberMin);
  m_directionTypeMin = static_cast<DirectionType>(dirMin);
  m_calculateDirectionMin = static_cast<SlopeCalculateDirection>(calcMin);
  // The Max codes begin right after the Min line number. A failure in the Min group stays with the
  // reader, so this call then empties the Max codes and reads none.
  DescReadTexts(in, m_codesMax);
  int dirMax = m_directionTypeMax, calcMax = m_calculateDirectionMax;
  in.i32(dirMax).i32(calcMax).i32(m_lineNumberMax);
  m_directionTypeMax = static_cast<DirectionType>(dirMax);
  m_calculateDirectionMax = static_cast<SlopeCalculateDirection>(calcMax);
  // One test at the end covers the whole record, because the reader keeps a failure from any
  // earlier step.
  return in.ok() ? filer->filerStatus() : in.status();
}

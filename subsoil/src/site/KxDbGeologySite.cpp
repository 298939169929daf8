// The geology site: lists, report information, names, analysis, erasing and
// filing.
#include "KxDbGeologySite.h"
#include <foundation/KxBsUniqueName.h>
#include <primitives/KxDbFiling.h>

#include "KxDbGeologyAquifer.h"
#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyElement.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySampleLine.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <rx/ZcRxClass.h>
#include <toolkit/KxUtConversion.h>

#include <climits>
#include <vector>

// Drawings store the DXF name to find this class again, so changing it would leave sites in
// existing drawings unrecognised.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologySite, L"KxDbStyleObject", 33, 4, 0, L"KXDBGEOLOGYSITE",
                        kxgo::classAppText(L"Площадка"))

namespace {

// Names of the listed objects that open as the class (or a class derived
// from it), in list order.
std::vector<CString> SiteCollectNames(const ZcDbObjectIdArray& ids, const ZcRxClass* cls) {
  // The result can be shorter than ids, because objects that do not open or are of another class
  // add nothing. Do not use a position in it as an index into the id list.
  std::vector<CString> names;
  for (int i = 0; i < ids.length(); ++i) {
    ZcDbObject* object = nullptr;
    // A plain open for read refuses erased objects, so the name of an erased object counts as
    // free.
    if (zcdbOpenObject(object, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    if (object->isKindOf(cls)) {
      // Listed classes get name() from one of two unrelated bases, one for entities and one for
      // plain objects, so both casts are tried.
      if (const KxDbStyleEntity* entity = KxDbStyleEntity::cast(object)) names.push_back(entity->name());
      else if (const KxDbStyleObject* style = KxDbStyleObject::cast(object)) names.push_back(style->name());
    }
    // Objects of the wrong class are closed too. One left open for read would block a later open
    // for write.
    object->close();
  }
  return names;
}

// The match is exact, letter case included: "bh-1" does not match "BH-1". SiteNameTaken below
// ignores case instead.
bool SiteHasName(const std::vector<CString>& names, const CString& name) {
  for (const CString& n : names)
    if (n == name) return true;
  return false;
}

int SiteNameTaken(const ZcDbObjectIdArray& ids, const ZcRxClass* cls, const CString& name) {
  for (const CString& n : SiteCollectNames(ids, cls))
    if (n.CompareNoCase(name) == 0) return 1;
  return 0;
}

// "base", else "base (n)" for the first free n; the candidate made with
// 999999 when all are taken.
CString SiteNumberedName(const std::vector<CString>& names, const CString& base) {
  // The names are gathered once by the caller, so testing many candidates opens no objects again.
  // The lambda holds them by reference and is needed only during this call.
  return kxbs::uniqueName(base, [&names](const CString& name) { return SiteHasName(names, name); }, 999999);
}

// An index outside the list answers the null id rather than reading past the
// end of the array.
ZcDbObjectId SiteIdAt(const ZcDbObjectIdArray& ids, int index) {
  return index >= 0 && index < ids.length() ? ids[index] : ZcDbObjectId::kNull;
}

// An id already listed keeps its first position. Positions matter: analysis() refers to boreholes
// and elements by their place in these lists.
void SiteAppendUnique(ZcDbObjectIdArray& ids, const ZcDbObjectId& id) {
  if (!ids.contains(id)) ids.append(id);
}

// Later entries move down by one: removing index 1 from A, B, C leaves C at index 1. An index
// outside the list changes nothing.
void SiteRemoveAt(ZcDbObjectIdArray& ids, int index) {
  if (index >= 0 && index < ids.length()) ids.removeAt(index);
}

// find answers -1 for an id that is not listed, and SiteRemoveAt ignores that value, so removing
// an unknown id is harmless.
void SiteRemove(ZcDbObjectIdArray& ids, const ZcDbObjectId& id) { SiteRemoveAt(ids, ids.find(id)); }

CString SiteDateText(const ZcDbDate& date) {
  CString text;
  // Day first, with day and month padded to two digits: 5 March 2024 becomes "05.03.2024". The
  // casts make each argument the int that %d expects.
  text.Format(L"%02d.%02d.%d", static_cast<int>(date.day()), static_cast<int>(date.month()),
              static_cast<int>(date.year()));
  return text;
}

// Erases (or unerases) the listed objects with the site as their
// parent-for-erase; those that cannot be opened are skipped.
void SiteEraseListed(KxDbGeologySite* site, const ZcDbObjectIdArray& ids, const ZcRxClass* cls, bool erasing) {
  for (int i = 0; i < ids.length(); ++i) {
    ZcDbObject* object = nullptr;
    // The last argument lets erased objects open when unerasing. Without it they would all be
    // refused, and bringing back a site would not bring back its contents.
    if (zcdbOpenObject(object, ids[i], ZcDb::kForWrite, !erasing) != Zcad::eOk) continue;
    // An object already in the wanted state is left alone, but it still has to be closed before
    // moving on.
    if (!object->isKindOf(cls) || object->isErased() == erasing) {
      object->close();
      continue;
    }
    if (KxDbStyleEntity* entity = KxDbStyleEntity::cast(object)) {
      // The parent is set for the span of this one erase call only. The reset follows whatever
      // erase answers, so the object never keeps the site as a leftover parent.
      entity->setParentForErase(site);
      entity->erase(erasing);
      entity->resetParentForErase();
    } else if (KxDbStyleObject* style = KxDbStyleObject::cast(object)) {
      style->setParentForErase(site);
      style->erase(erasing);
      style->resetParentForErase();
    }
    object->close();
  }
}

}  // namespace

// Both dates start at the current local time, so a new site shows the day of its creation as start
// and end of work until they are set.
KxDbGeologySite::KxDbGeologySite()
    : m_startWork(ZcDbDate::kInitLocalTime), m_endWork(ZcDbDate::kInitLocalTime) {}

// The lists are copied as ids, not as objects, so the copy refers to the same elements, aquifers,
// boreholes and lines as the source.
KxDbGeologySite::KxDbGeologySite(const KxDbGeologySite& other)
    : KxDbStyleObject(other), m_number(other.m_number), m_startWork(other.m_startWork),
      m_endWork(other.m_endWork), m_elements(other.m_elements), m_aquifers(other.m_aquifers),
      m_boreholes(other.m_boreholes), m_sampleLines(other.m_sampleLines), m_3dModelValid(other.m_3dModelValid),
      m_analysed(other.m_analysed), m_adjectives(other.m_adjectives), m_adjectivePoints(other.m_adjectivePoints),
      m_contents(other.m_contents), m_extendedData(other.m_extendedData) {
  // The texts live in two arrays behind infoText, so they are copied by number here rather than in
  // the initialiser list.
  for (int i = 0; i < kInfoCount; ++i) infoText(i) = other.infoText(i);
}

// A new member has to be added here, in the copy constructor and in both filing methods; none of
// these picks it up by itself.
KxDbGeologySite& KxDbGeologySite::operator=(const KxDbGeologySite& other) {
  assertWriteEnabled();
  KxDbStyleObject::operator=(other);
  m_number = other.m_number;
  for (int i = 0; i < kInfoCount; ++i) infoText(i) = other.infoText(i);
  m_startWork = other.m_startWork, m_endWork = other.m_endWork;
  m_elements = other.m_elements, m_aquifers = other.m_aquifers, m_boreholes = other.m_boreholes;
  m_sampleLines = other.m_sampleLines, m_3dModelValid = other.m_3dModelValid, m_analysed = other.m_analysed;
  m_adjectives = other.m_adjectives, m_adjectivePoints = other.m_adjectivePoints, m_contents = other.m_contents;
  m_extendedData = other.m_extendedData;
  return *this;
}

KxDbGeologySite::~KxDbGeologySite() = default;

// --- lists ---

#define KXGO_SITE_LIST(prefix, member)                                                  \
  int KxDbGeologySite::prefix##Count() const {                                          \
    assertReadEnabled();                                                                \
    return member.length();                                                             \
  }                                                                                     \
  ZcDbObjectId KxDbGeologySite::prefix##At(int index) const {                           \
    assertReadEnabled();                                                                \
    return SiteIdAt(member, index);                                                     \
  }                                                                                     \
  void KxDbGeologySite::prefix##Append(const ZcDbObjectId& id) {                        \
    assertWriteEnabled();                                                               \
    SiteAppendUnique(member, id);                                                       \
  }                                                                                     \
  void KxDbGeologySite::prefix##RemoveAt(int index) {                                   \
    assertWriteEnabled();                                                               \
    SiteRemoveAt(member, index);                                                        \
  }                                                                                     \
  void KxDbGeologySite::prefix##Remove(const ZcDbObjectId& id) {                        \
    assertWriteEnabled();                                                               \
    SiteRemove(member, id);                                                             \
  }                                                                                     \
  void KxDbGeologySite::prefix##RemoveAll() {                                           \
    assertWriteEnabled();                                                               \
    member.setLogicalLength(0);                                                         \
  }                                                                                     \
  void KxDbGeologySite::prefix##ObjectIdArray(ZcDbObjectIdArray& ids) const {           \
    assertReadEnabled();                                                                \
    ids = member;                                                                       \
  }
// The lists hold ids only: removing an entry, or all of them, does not erase the object behind it.
// RemoveAll sets the length to zero, and ObjectIdArray replaces what the caller's array held
// rather than adding to it.
KXGO_SITE_LIST(element, m_elements)
KXGO_SITE_LIST(aquifer, m_aquifers)
KXGO_SITE_LIST(borehole, m_boreholes)
KXGO_SITE_LIST(sampleLine, m_sampleLines)
KXGO_SITE_LIST(extendedData, m_extendedData)
#undef KXGO_SITE_LIST

ZcDbObjectId KxDbGeologySite::elementAt(const CString& name) const {
  assertReadEnabled();
  // The id starts as null, which is the answer when no element has the name.
  ZcDbObjectId found;
  for (int i = 0; i < m_elements.length(); ++i) {
    KxDbGeologyElement* element = nullptr;
    if (zcdbOpenObject(element, m_elements[i], ZcDb::kForRead) != Zcad::eOk) continue;
    // The search runs on after a match, so of two elements with the same name the later one in the
    // list is returned. Letter case counts.
    if (element->name() == name) found = m_elements[i];
    element->close();
  }
  return found;
}

ZcDbObjectId KxDbGeologySite::boreholeAt(const CString& name) const {
  assertReadEnabled();
  ZcDbObjectId found;
  for (int i = 0; i < m_boreholes.length(); ++i) {
    KxDbGeologyBorehole* borehole = nullptr;
    if (zcdbOpenObject(borehole, m_boreholes[i], ZcDb::kForRead) != Zcad::eOk) continue;
    // As with elements, the last borehole bearing the name wins, and one that cannot be opened is
    // passed over.
    if (borehole->name() == name) found = m_boreholes[i];
    borehole->close();
  }
  return found;
}

CString KxDbGeologySite::elementNextName(const CString&) const {
  assertReadEnabled();
  // Starting from zero makes the first name "1" for an empty list, and keeps negative numbers out
  // of the count. Gaps are not filled: names "1" and "4" lead to "5".
  int largest = 0;
  for (const CString& name : SiteCollectNames(m_elements, KxDbGeologyElement::desc())) {
    int value = 0;
    // The order of the tests matters: value is compared only after the conversion has succeeded,
    // so names that are not numbers are passed over.
    if (kxutStrToInt(name, value) && value > largest) largest = value;
  }
  CString text;
  // Counted in 64 bits: one more than a name at the largest int overflows an
  // int (undefined, in practice the negative name "-2147483648").
  text.Format(L"%I64d", static_cast<long long>(largest) + 1);
  return text;
}

int KxDbGeologySite::elementIsNameExist(const CString& name) const {
  assertReadEnabled();
  return SiteNameTaken(m_elements, KxDbGeologyElement::desc(), name);
}

CString KxDbGeologySite::aquiferNextName(const CString& base) const {
  assertReadEnabled();
  // Only the site's own aquifers are compared, so an aquifer may share its name with a borehole or
  // a sample line.
  return SiteNumberedName(SiteCollectNames(m_aquifers, KxDbGeologyAquifer::desc()), base);
}

int KxDbGeologySite::aquiferIsNameExist(const CString& name) const {
  assertReadEnabled();
  return SiteNameTaken(m_aquifers, KxDbGeologyAquifer::desc(), name);
}

// A star in base marks where the number goes; without one, a number in brackets is added only if
// base is taken. The counter gives the first number to try, or 1 when it is null.
CString KxDbGeologySite::boreholeNextName(const CString& base, int* counter) const {
  assertReadEnabled();
  const std::vector<CString> names = SiteCollectNames(m_boreholes, KxDbGeologyBorehole::desc());
  int n = counter != nullptr ? *counter : 1;
  if (base.Find(L'*') >= 0) {
    CString candidate;
    for (;; ++n) {
      // Each pass starts again from base, since Replace has used up the star. Every star gets the
      // same number: for "BH-*" with BH-1 and BH-2 taken, the third pass yields "BH-3".
      candidate = base;
      candidate.Replace(L"*", kxutIntToStr(n, 0));
      if (!SiteHasName(names, candidate)) break;
    }
    // The number handed back is the one just used, not the next. Once that borehole is listed, a
    // further call finds it taken and moves on by itself.
    if (counter != nullptr) *counter = n;
    return candidate;
  }
  if (!SiteHasName(names, base)) return base;
  CString candidate;
  // With "BH" and "BH (1)" taken this gives "BH (2)". The counter sets the starting number here
  // but is not written back, unlike in the star case.
  for (;; ++n) {
    candidate.Format(L"%s (%d)", base.GetString(), n);
    if (!SiteHasName(names, candidate)) return candidate;
  }
}

int KxDbGeologySite::boreholeIsNameExist(const CString& name) const {
  assertReadEnabled();
  return SiteNameTaken(m_boreholes, KxDbGeologyBorehole::desc(), name);
}

CString KxDbGeologySite::sampleLineNextName(const CString& base) const {
  assertReadEnabled();
  return SiteNumberedName(SiteCollectNames(m_sampleLines, KxDbGeologySampleLine::desc()), base);
}

int KxDbGeologySite::sampleLineIsNameExist(const CString& name) const {
  assertReadEnabled();
  return SiteNameTaken(m_sampleLines, KxDbGeologySampleLine::desc(), name);
}

// --- report information ---

CString& KxDbGeologySite::infoText(int which) {
  // The texts are split after kInfoAuthors, the same place where filing puts the two work dates.
  // The number is used as an index directly, so callers must pass one of the kInfo values.
  return which <= kInfoAuthors ? m_infoHead[which] : m_infoTail[which - kInfoListNomenclature];
}
const CString& KxDbGeologySite::infoText(int which) const {
  return which <= kInfoAuthors ? m_infoHead[which] : m_infoTail[which - kInfoListNomenclature];
}

// Returns a copy, so text can be changed only through setInfo, which asserts write access.
CString KxDbGeologySite::info(int which) const {
  assertReadEnabled();
  return infoText(which);
}
void KxDbGeologySite::setInfo(int which, const CString& text) {
  assertWriteEnabled();
  infoText(which) = text;
}

// The named accessors add nothing of their own; the access checks happen in info and setInfo.
#define KXGO_SITE_INFO(Get, Set, which)                                       \
  CString KxDbGeologySite::Get() const { return info(which); }               \
  void KxDbGeologySite::Set(const CString& text) { setInfo(which, text); }
KXGO_SITE_INFO(infoOrganizationName, setInfoOrganizationName, kInfoOrganization)
KXGO_SITE_INFO(infoObjectFullName, setInfoObjectFullName, kInfoObjectFull)
KXGO_SITE_INFO(infoObjectDrawingName, setInfoObjectDrawingName, kInfoObjectDrawing)
KXGO_SITE_INFO(infoDocumentSign, setInfoDocumentSign, kInfoDocumentSign)
KXGO_SITE_INFO(infoReportNumber, setInfoReportNumber, kInfoReportNumber)
KXGO_SITE_INFO(infoAuthors, setInfoAuthors, kInfoAuthors)
KXGO_SITE_INFO(infoListNomenclature, setInfoListNomenclature, kInfoListNomenclature)
KXGO_SITE_INFO(infoReportHold, setInfoReportHold, kInfoReportHold)
KXGO_SITE_INFO(infoGeoMorphology, setInfoGeoMorphology, kInfoGeoMorphology)
KXGO_SITE_INFO(infoObjective, setInfoObjective, kInfoObjective)
#undef KXGO_SITE_INFO

ZcDbDate KxDbGeologySite::infoStartWorkDate() const {
  assertReadEnabled();
  return m_startWork;
}
void KxDbGeologySite::setInfoStartWorkDate(const ZcDbDate& date) {
  assertWriteEnabled();
  m_startWork = date;
}
ZcDbDate KxDbGeologySite::infoEndWorkDate() const {
  assertReadEnabled();
  return m_endWork;
}
void KxDbGeologySite::setInfoEndWorkDate(const ZcDbDate& date) {
  assertWriteEnabled();
  m_endWork = date;
}
// Both date texts read through the accessors, which assert read access before the date is used.
CString KxDbGeologySite::infoStartWorkDateString() const { return SiteDateText(infoStartWorkDate()); }
CString KxDbGeologySite::infoEndWorkDateString() const { return SiteDateText(infoEndWorkDate()); }

unsigned long KxDbGeologySite::number() const {
  assertReadEnabled();
  return m_number;
}
void KxDbGeologySite::setNumber(unsigned long number) {
  assertWriteEnabled();
  m_number = number;
}
int KxDbGeologySite::is3dModelValid() const {
  assertReadEnabled();
  return m_3dModelValid;
}
// The flag holds what was last set or read from a drawing. Changing the lists does not touch it.
void KxDbGeologySite::setIs3dModelValid(int valid) {
  assertWriteEnabled();
  m_3dModelValid = valid;
}
int KxDbGeologySite::isAnalysis() const {
  assertReadEnabled();
  return m_analysed;
}
// Only the flag changes. Clearing it leaves the stored adjectives in place, and
// getDescriptiveAdjectives still hands them out.
void KxDbGeologySite::setIsAnalysis(int analysed) {
  assertWriteEnabled();
  m_analysed = analysed;
}

// --- analysis ---

int KxDbGeologySite::analysis() {
  // The intervals of all boreholes are gathered into one flat list, passed to the mathematics
  // together with the borehole numbers and positions, and the result is stored in the site.
  assertWriteEnabled();
  ZcArray<BoreholeElementInfo> intervals;
  ZcArray<int> numbers;
  ZcArray<ZcGePoint3d> points;
  for (int b = 0; b < m_boreholes.length(); ++b) {
    KxDbGeologyBorehole* borehole = nullptr;
    // A borehole that cannot be opened: nothing changes.
    if (zcdbOpenObject(borehole, m_boreholes[b], ZcDb::kForRead) != Zcad::eOk) return 0;
    for (int i = 0; i < borehole->elementCount(); ++i) {
      const KxRsGeologyBoreholeElement* interval = borehole->elementAt(i);
      BoreholeElementInfo record;
      // Numbers are one-based, so the first borehole is 1. This is how intervals in the flat list
      // are told apart.
      record.borehole = b + 1;
      record.reserved = 0;
      // find gives -1 for an unknown element, so adding one turns a miss into 0 and the third
      // listed element into 3.
      record.element = m_elements.find(interval->elementId()) + 1;  // 0 when not listed
      record.thickness = interval->power();
      intervals.append(record);
    }
    // Numbers and points grow in step, one entry for each borehole, even for a borehole without
    // intervals.
    numbers.append(b + 1);
    points.append(borehole->position());
    borehole->close();
  }
  // The mathematics replaces the result only on success; a failure keeps the
  // earlier result and the flag.
  ZcArray<int> firsts, seconds;
  // Zero means success. The last two arrays are filled only because the call asks for them, and
  // they are dropped on return.
  if (KxGeGeology::math_CreateBoreholeDescriptiveAdjectives(intervals, numbers, points, m_adjectives,
                                                            m_adjectivePoints, m_contents, firsts, seconds) == 0)
    m_analysed = 1;
  // The answer is the flag, not the outcome of this run: after an earlier success, a failed
  // calculation still returns 1.
  return m_analysed;
}

int KxDbGeologySite::getDescriptiveAdjectives(ZcArray<DescriptiveAdjectives>& adjectives, ZcArray<ZcGePoint3d>& points,
                                              ZcArray<ContentsList>& contents) const {
  // Results are added after whatever the caller's arrays already hold, so pass empty arrays to get
  // this site's data alone.
  adjectives.append(m_adjectives);
  points.append(m_adjectivePoints);
  contents.append(m_contents);
  return 1;
}

// The borehole leads to its extended data objects, and each is only marked with the flag; no
// section is recalculated here.
int KxDbGeologySite::updateSampleLineByBorehole(const ZcDbObjectId& boreholeId, int flag) {
  KxDbGeologyBorehole* borehole = nullptr;
  if (zcdbOpenObject(borehole, boreholeId, ZcDb::kForRead) != Zcad::eOk) return 0;
  const ZcDbObjectIdArray sources = borehole->extendedDataArray();
  for (int i = 0; i < sources.length(); ++i) {
    KxDbGeologyExtendedData* data = nullptr;
    if (zcdbOpenObject(data, sources[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    data->setIsNeedRecalculateSection(flag);
    data->close();
  }
  borehole->close();
  // The answer is 0 only when the borehole itself cannot be opened. Data objects that could not be
  // opened do not change the 1.
  return 1;
}

int KxDbGeologySite::Test() { return 1; }

Zcad::ErrorStatus KxDbGeologySite::subErase(bool erasing) {
  // The site goes first: if the base class refuses, nothing that belongs to the site has been
  // touched yet.
  if (const Zcad::ErrorStatus es = KxDbStyleObject::subErase(erasing); es != Zcad::eOk) return es;
  // The loops walk copies, so an object that changes the site's lists during its own erase cannot
  // shift the entries still to be visited.
  const ZcDbObjectIdArray elements = m_elements, boreholes = m_boreholes, aquifers = m_aquifers;
  const ZcDbObjectIdArray lines = m_sampleLines, data = m_extendedData;
  SiteEraseListed(this, elements, KxDbGeologyElement::desc(), erasing);
  SiteEraseListed(this, boreholes, KxDbGeologyBorehole::desc(), erasing);
  SiteEraseListed(this, aquifers, KxDbGeologyAquifer::desc(), erasing);
  SiteEraseListed(this, lines, KxDbGeologySampleLine::desc(), erasing);
  SiteEraseListed(this, data, KxDbGeologyExtendedData::desc(), erasing);
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus KxDbGeologySite::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The order of the writes is the file format. dwgInFields must read the same fields in the same
  // order, and any new field needs a higher version number.
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // The cast fixes the stored size at 32 bits, whatever size unsigned long has on the platform.
  filer->writeUInt32(static_cast<std::uint32_t>(m_number));
  for (int i = kInfoOrganization; i <= kInfoAuthors; ++i) filer->writeString(infoText(i));
  m_startWork.dwgOut(filer);
  m_endWork.dwgOut(filer);
  for (int i = kInfoListNomenclature; i <= kInfoObjective; ++i) filer->writeString(infoText(i));
  kxgo::writeIdList(filer, m_elements, false);
  // Aquifers are the one list written with true; the reader passes the same value, and the two
  // must stay matched.
  kxgo::writeIdList(filer, m_aquifers, true);
  kxgo::writeIdList(filer, m_boreholes, false);
  kxgo::writeIdList(filer, m_sampleLines, false);
  filer->writeBoolean(m_3dModelValid);
  filer->writeBoolean(m_analysed);
  filer->writeInt32(m_adjectives.length());
  for (int i = 0; i < m_adjectives.length(); ++i) {
    const DescriptiveAdjectives& a = m_adjectives[i];
    filer->writeInt32(a.borehole);
    filer->writeInt32(a.contact);
    filer->writeInt32(a.second);
    // The fifth value goes before the fourth, and the reader does the same. Putting them in
    // numeric order on one side alone would swap the two on loading.
    filer->writeInt32(a.fifth);
    filer->writeInt32(a.fourth);
  }
  ZcGeDwgIO::outFields(filer, m_adjectivePoints);
  filer->writeInt32(m_contents.length());
  for (int i = 0; i < m_contents.length(); ++i) {
    filer->writeInt32(m_contents[i].key);
    filer->writeInt32(m_contents[i].firstEntry);
    filer->writeInt32(m_contents[i].lastEntry);
  }
  // This list stands last because records of version 1 end before it, which lets the reader skip
  // it for them.
  kxgo::writeIdList(filer, m_extendedData, false);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologySite::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // With version 0 nothing more is read, and the site's fields keep the values they had.
  if (version == 0) return filer->filerStatus();
  std::uint32_t number = 0;
  filer->readUInt32(&number);
  m_number = number;
  for (int i = kInfoOrganization; i <= kInfoAuthors; ++i) filer->readString(infoText(i));
  m_startWork.dwgIn(filer);
  m_endWork.dwgIn(filer);
  for (int i = kInfoListNomenclature; i <= kInfoObjective; ++i) filer->readString(infoText(i));
  // The reads above are not checked one by one; a failure among them shows in the filer's status,
  // and loading stops before the id lists.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (const Zcad::ErrorStatus es = kxgo::readIdList(filer, m_elements, false); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = kxgo::readIdList(filer, m_aquifers, true); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = kxgo::readIdList(filer, m_boreholes, false); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = kxgo::readIdList(filer, m_sampleLines, false); es != Zcad::eOk) return es;
  filer->readBoolean(&m_3dModelValid);
  filer->readBoolean(&m_analysed);
  // A count larger than the record can hold is refused before anything is
  // allocated for it: a damaged count would otherwise exhaust memory.
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  // A record is five 32-bit integers, 5 * 4 = 20 bytes, so a count of 3 needs 60 bytes. Adding a
  // field to the record means raising this number too.
  if (!kxst::countFits(filer, count, 20)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  // Reading can happen on a site that already has data, and without this the loaded records would
  // be added after the old ones.
  m_adjectives.setLogicalLength(0);
  for (std::int32_t i = 0; i < count; ++i) {
    DescriptiveAdjectives a;
    filer->readInt32(&a.borehole);
    filer->readInt32(&a.contact);
    filer->readInt32(&a.second);
    filer->readInt32(&a.fifth);
    filer->readInt32(&a.fourth);
    // The check comes before append, so a record that was only partly read never enters the list.
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    m_adjectives.append(a);
  }
  if (const Zcad::ErrorStatus es = ZcGeDwgIO::inFields(filer, m_adjectivePoints); es != Zcad::eOk) return es;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  // Three 32-bit integers make 12 bytes per entry.
  if (!kxst::countFits(filer, count, 12)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  m_contents.setLogicalLength(0);
  for (std::int32_t i = 0; i < count; ++i) {
    ContentsList c;
    filer->readInt32(&c.key);
    filer->readInt32(&c.firstEntry);
    filer->readInt32(&c.lastEntry);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    m_contents.append(c);
  }
  // A version 1 record has no such list, and trying to read one would run past its end. The member
  // then keeps its present contents.
  if (version >= 2)
    if (const Zcad::ErrorStatus es = kxgo::readIdList(filer, m_extendedData, false); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

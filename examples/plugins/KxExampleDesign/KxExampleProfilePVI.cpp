// The profile of the demo alignment: five PVIs and three vertical curves.
#include "KxExampleProfilePVI.h"

#include "KxExampleSupport.h"

#include <KxAgExports.h>
#include <KxDbAlignment.h>
#include <KxDbProfile.h>
#include <KxPfObjectsApp.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <toolkit/KxUtDatabase.h>

#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// The curves of a profile, one line.
void DescribeProfilePVI(const KxDbProfile& profile) {
  // Reads the profile through the caller's open reference and neither opens nor closes it, so it
  // serves both a profile just made and one found in the drawing.
  std::wstring text = L"Profile " + std::to_wstring(profile.profileNumber()) + L": " +
                      std::to_wstring(profile.pviCount()) + L" PVIs from station " +
                      Fixed(profile.startStation()) + L" to " + Fixed(profile.endStation()) + L", elevations " +
                      Fixed(profile.minElevation()) + L" to " + Fixed(profile.maxElevation());
  // Indexed directly by the curve type. The test in the loop keeps the index inside these four
  // slots, so a new curve type needs a word here and a wider test.
  const wchar_t* const kinds[] = {L"", L"circular", L"parabolic", L"asymmetric"};
  for (int i = 0; i < profile.pviCount(); ++i) {
    const KxRsProfilePVI* pvi = profile.pviAt(i);
    const int kind = pvi->curveType();
    if (kind == KxRsProfilePVI::kCurveNone || kind > 3) continue;
    text += L"; " + std::wstring(kinds[kind]) + L" at " + Fixed(pvi->station()) + L": length " +
            Fixed(pvi->lengthProjection()) + L", R " + Fixed(pvi->curveRadius());
    // An asymmetric curve has a length on each side of its PVI, so the parts are shown beside the
    // total: parts of 30 and 20 are printed in brackets as a sum.
    if (kind == KxRsProfilePVI::kCurveAsymmetric)
      text += L" (" + Fixed(pvi->lengthProjectionAsymmetric1()) + L" + " + Fixed(pvi->lengthProjectionAsymmetric2()) +
              L")";
  }
  Say(text + L".");
}

}  // namespace

// The profile is fully built and calculated in memory before it goes into the drawing, so curves
// that do not fit leave the drawing unchanged. The alignment is linked to it last, when the
// profile has an id.
void ProfilePVICommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxAgObjectManager* objects = kxagObjectManager();
  if (db == nullptr || objects == nullptr) {
    Say(L"KXDEMOPROFILEPVI: no current drawing or no alignments module.");
    return;
  }
  const ZcDbObjectId alignmentId = objects->alignmentId(1, db);
  KxDbAlignment* alignment = nullptr;
  if (alignmentId.isNull() || zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEPVI: the drawing has no alignment 1.");
    return;
  }
  // Only the length is needed, so the alignment is closed at once. It must not be open for read
  // when it is opened for write at the end.
  const double length = alignment->plan().length();
  alignment->close();

  auto* profile = new KxDbProfile();
  profile->setAlignmentId(alignmentId);
  profile->setProfileNumber(1);
  profile->setName(CString(L"Проектный профиль"));
  profile->setStyleId(kxpfStyleManager()->styleStandard(KxPf::kStyleProfileObject, db));
  // A road over a crest, a dip and a second crest.
  const double s[] = {0.0, 0.23 * length, 0.45 * length, 0.72 * length, length};
  // Paired by index with the stations. On a 1000 m alignment the PVIs stand at 0, 230, 450, 720
  // and 1000, with grades of about +1.30, -0.91, +1.30 and -0.79 percent between them.
  const double e[] = {100.0, 103.0, 101.0, 104.5, 102.3};
  for (int i = 0; i < 5; ++i) profile->pviAppend(s[i], e[i]);
  // Only the three inner PVIs have a grade on both sides to round off. On a 1000 m alignment the
  // radius of 600 at the first gives a curve about 13 m long, 600 times the grade change of 0.022.
  // The chain stops at the first refusal, so calculate runs only when all three curves are set.
  const bool ok = profile->pviAt(1)->setCurveCircular(KxRsProfilePVI::kConditionRadius, 600.0, 0) == 1 &&
                  profile->pviAt(2)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 40.0, 0) == 1 &&
                  profile->pviAt(3)->setCurveAsymmetric(0, 30.0, 20.0, 0.0) == 1 && profile->calculate() == 1;
  if (!ok) {
    // The profile is not in the database yet, so it is deleted, not closed.
    delete profile;
    Say(L"KXDEMOPROFILEPVI: the vertical curves do not fit the alignment.");
    return;
  }
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(profile, id, 1) != 0) {
    Say(L"KXDEMOPROFILEPVI: cannot add the profile.");
    return;
  }
  DescribeProfilePVI(*profile);
  profile->close();
  // The profile knows its alignment by id already; this adds the link the other way.
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite) == Zcad::eOk) {
    alignment->profileAppend(id);
    alignment->close();
  }
}

void ProfilePVICheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbBlockTable* table = nullptr;
  if (db == nullptr || db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEPVICHECK: no current drawing.");
    return;
  }
  ZcDbBlockTableRecord* space = nullptr;
  // The status is kept so that the block table is closed before the result is tested, on either
  // path.
  const Zcad::ErrorStatus es = table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForRead);
  table->close();
  if (es != Zcad::eOk) return;
  ZcDbBlockTableRecordIterator* it = nullptr;
  space->newIterator(it);
  int found = 0;
  // The null test covers an iterator that could not be made. An entity that fails to open is
  // passed over, and each one opened is closed again, profile or not.
  for (; it != nullptr && !it->done(); it->step()) {
    ZcDbEntity* entity = nullptr;
    if (it->getEntity(entity, ZcDb::kForRead) != Zcad::eOk) continue;
    if (const KxDbProfile* profile = KxDbProfile::cast(entity); profile != nullptr) {
      DescribeProfilePVI(*profile);
      ++found;
    }
    entity->close();
  }
  delete it;
  space->close();
  if (found == 0) Say(L"KXDEMOPROFILEPVICHECK: the drawing holds no profile.");
}

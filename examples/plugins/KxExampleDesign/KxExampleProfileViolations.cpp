// The demo profile's violation-control band.
#include "KxExampleProfileViolations.h"

#include "KxExampleSupport.h"

#include <KxDbAlignment.h>
#include <KxDbAlignmentErrorStyle.h>
#include <KxDbProfile.h>
#include <KxDbProfileView.h>
#include <KxDbProfileViewBandSet.h>
#include <KxDbProfileViewBandStyleError.h>
#include <KxAgExports.h>
#include <KxAgStyleManager.h>
#include <KxPfObjectsApp.h>
#include <KxPfStyleManager.h>
#include <KxRsProfileViewBand.h>
#include <appearance/KxDbTreeNode.h>
#include <db/HostApplicationServices.h>
#include <gi/RecordingDraw.h>

#include <string>

namespace {

using kxexample::Say;

// Adds a violation-control band below the first profile view in model space and reports what that
// band finds on its profile. The add command looks up the profile and the view, builds a band
// style from the alignment's norms, registers it in the style tree, appends the band and closes
// the view. Both commands then share one reporting routine, which starts again from the drawing,
// reaches the style through the band, validates the profile and draws the view to collect markers.
// Objects pass between the steps as ids, so each step opens what it needs and closes it before the
// next one.
constexpr const wchar_t* kExViolationsStyleName = L"Демо нарушения";

// The design profile (the one drawn against a ground profile) and the
// first profile view.
void ExViolationsFind(ZcDbDatabase* db, ZcDbObjectId& design, ZcDbObjectId& view) {
  for (const ZcDbObjectId& id : kxexample::ModelSpaceEntities(db, KxDbProfile::desc())) {
    KxDbProfile* profile = nullptr;
    if (zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // The first profile with a non-null other profile wins; later ones are still opened but leave
    // the id alone. With no such profile the id stays null, which callers must test.
    if (design.isNull() && !profile->profileOtherId().isNull()) design = id;
    profile->close();
  }
  view = kxexample::FirstInModelSpace(db, KxDbProfileView::desc());
}

// The profile limits of the error style of the profile's alignment.
void ExViolationsTakeLimits(const ZcDbObjectId& profileId, KxDbProfileViewBandStyleError& style,
                            std::wstring& source) {
  KxDbProfile* profile = nullptr;
  if (zcdbOpenObject(profile, profileId, ZcDb::kForRead) != Zcad::eOk) return;
  // The alignment comes back already open, so it needs its own close at the end, while the profile
  // can be closed right away.
  KxDbAlignment* alignment = profile->alignment();
  profile->close();
  if (alignment == nullptr) return;
  // Without an error style of its own, the drawing's default one.
  ZcDbObjectId normsId = alignment->errorStyleId();
  if (normsId.isNull() && kxagStyleManager() != nullptr)
    normsId = kxagStyleManager()->styleDefault(KxAg::kStyleError, alignment->database());
  // When no norms can be opened, both the style and the source text keep what the caller gave
  // them, so the printed source still matches the limits in use.
  KxDbAlignmentErrorStyle* norms = nullptr;
  if (!normsId.isNull() && zcdbOpenObject(norms, normsId, ZcDb::kForRead) == Zcad::eOk) {
    // A temporary band style built from the norms picks out the profile limits; it never enters
    // the database and ends with this block.
    const KxDbProfileViewBandStyleError limits(norms);
    // Each check switch is copied along with its values, since a limit without its switch would
    // not carry over the whole setting.
    style.setCheckGeometry(limits.checkGeometry());
    style.setCheckGradeMinimum(limits.checkGradeMinimum());
    style.setGradeMinimum(limits.gradeMinimum());
    style.setCheckGrade(limits.checkGrade());
    style.setGradeIn(limits.gradeIn());
    style.setGradeOut(limits.gradeOut());
    style.setCheckGradeChange(limits.checkGradeChange());
    style.setGradeChangeCrest(limits.gradeChangeCrest());
    style.setGradeChangeSag(limits.gradeChangeSag());
    style.setCheckRadius(limits.checkRadius());
    style.setRadiusCrest(limits.radiusCrest());
    style.setRadiusSag(limits.radiusSag());
    style.setCheckLength(limits.checkLength());
    style.setLength(limits.length());
    source = L"the limits of error style \"" + std::wstring(norms->name().GetString()) + L"\"";
    norms->close();
  }
  alignment->close();
}

// What the band's style finds on the design profile, and the markers the
// band takes when the view is drawn.
void ExViolationsDescribe(const wchar_t* command, ZcDbDatabase* db) {
  ZcDbObjectId design, viewId;
  ExViolationsFind(db, design, viewId);
  KxDbProfileView* view = nullptr;
  // The view is opened last in this condition, so on this exit nothing is open yet.
  if (design.isNull() || viewId.isNull() || zcdbOpenObject(view, viewId, ZcDb::kForRead) != Zcad::eOk) {
    Say(std::wstring(command) + L": no design profile in a view.");
    return;
  }
  KxRsProfileViewBand* band = nullptr;
  // The loop does not stop at a match: with several violation bands in the bottom chain, the last
  // one is described.
  for (KxRsProfileViewBand* b = view->bandSet().bandBottomFirst(); b != nullptr; b = b->nextBand())
    if (b->type() == KxRsProfileViewBand::kViolationControl) band = b;
  KxDbProfileViewBandStyleError* style = nullptr;
  if (band == nullptr || zcdbOpenObject(style, band->style(), ZcDb::kForRead) != Zcad::eOk) {
    view->close();
    Say(std::wstring(command) + L": no violation band.");
    return;
  }
  KxDbProfile* profile = nullptr;
  ZcArray<int> kinds;
  ZcArray<double> stations;
  ZcArray<CString> messages, zoneTexts;
  ZcArray<ZcGePoint2d> zones;
  // The profile checked is the one the band works with, not the one found above. If it cannot be
  // opened, the arrays stay empty and the report shows 0 marks.
  if (zcdbOpenObject(profile, band->profile1Work(), ZcDb::kForRead) == Zcad::eOk) {
    style->validateProfile(profile, kinds, stations, messages, 1, zones, zoneTexts);
    profile->close();
  }
  std::wstring letters;
  // Kinds and stations run in parallel, one pair per mark: a mark at station 120 prints as its
  // kind's letter followed by @120.0, with a space before every mark but the first.
  for (int i = 0; i < kinds.length(); ++i)
    letters += std::wstring(i > 0 ? L" " : L"") + KxDbProfileViewBandStyleError::kindLetter(kinds[i]) + L"@" +
               kxexample::Fixed(stations[i], 1);
  Say(std::wstring(command) + L": band \"" + std::wstring(style->name().GetString()) + L"\", " +
      std::to_wstring(kinds.length()) + L" mark(s): " + letters + L"; " + std::to_wstring(zones.length()) +
      L" flat zone(s).");
  if (!messages.isEmpty()) Say(std::wstring(command) + L": first: " + std::wstring(messages[0].GetString()));
  if (!zoneTexts.isEmpty()) Say(std::wstring(command) + L": zone: " + std::wstring(zoneTexts[0].GetString()));
  style->close();
  // The view drawn: the band's markers count down from the largest int.
  kxp::RecordingDraw rec;
  view->worldDraw(&rec);
  // The markers are read by reference from a band reached through the view, so the view stays open
  // until they are printed.
  const ZcArray<int>& markers = band->errorGsMarkerArray();
  Say(std::wstring(command) + L": " + std::to_wstring(markers.length()) + L" marker(s) in the band" +
      (markers.isEmpty() ? std::wstring(L".") : L", the first " + std::to_wstring(markers[0]) + L"."));
  view->close();
}

}  // namespace

void ProfileViolationsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbObjectId design, viewId;
  ExViolationsFind(db, design, viewId);
  if (design.isNull() || viewId.isNull()) {
    Say(L"KXDEMOPROFILEVIOLATIONS: no design profile in a view.");
    return;
  }
  // A style with the limits of the design alignment's error style (the
  // defaults when it has none), entered in its node of the style tree.
  auto* style = new KxDbProfileViewBandStyleError();
  std::wstring source = L"the default limits";
  ExViolationsTakeLimits(design, *style, source);
  Say(L"KXDEMOPROFILEVIOLATIONS: " + source + L".");
  style->setName(kExViolationsStyleName);
  style->setTitleTextContent(CString(L"Нарушения"));
  KxDbTreeNode* node = nullptr;
  // The tree node is opened before the style joins the database, so a missing node leaves no
  // unlisted style in the drawing.
  const ZcDbObjectId nodeId = kxpfStyleManager()->styleRoot(KxPf::kStyleViewBandError, db);
  ZcDbObjectId styleId;
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) {
    delete style;
    Say(L"KXDEMOPROFILEVIOLATIONS: no node of violation band styles.");
    return;
  }
  // Until this call succeeds the style belongs to the command, which must delete it; afterwards
  // the database owns it and it is only closed.
  if (db->addZcDbObject(styleId, style) != Zcad::eOk) {
    delete style;
    node->close();
    return;
  }
  style->close();
  node->setAt(kExViolationsStyleName, styleId, true);
  node->close();

  KxDbProfileView* view = nullptr;
  if (zcdbOpenObject(view, viewId, ZcDb::kForWrite) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEVIOLATIONS: cannot open the view.");
    return;
  }
  auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kViolationControl);
  band->setStyle(styleId);
  band->setProfile1(design);
  band->setDescription(CString(L"Нормы"));
  band->setGap(3.0);
  view->bandSet().append(band, KxRsProfileViewBand::kBottom);
  // The view must be closed here because the report opens it again for reading, which fails while
  // it is open for write.
  view->close();
  ExViolationsDescribe(L"KXDEMOPROFILEVIOLATIONS", db);
}

void ProfileViolationsCheckCommand() {
  ExViolationsDescribe(L"KXDEMOPROFILEVIOLATIONSCHECK", zcdbHostApplicationServices()->workingDatabase());
}

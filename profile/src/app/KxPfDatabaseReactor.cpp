/*
 * Keeps profiles, profile views, their sub-entities and alignments consistent as the drawing
 * changes. Appended objects are linked to their owner; a modified object refreshes the objects
 * that depend on it. These refreshes raise notifications themselves, so two switches break the
 * circle: onProfileModified turns viewRactorActive off while it writes views, and
 * onProfileViewModified turns profileRactorActive off while it writes profiles. Objects are closed
 * before a switch is turned on again, because closing is what sends their notifications.
 */
#include "KxPfDatabaseReactor.h"

#include "KxDbProfile.h"
#include "KxDbProfileEntity.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewLabel.h"
#include "KxPfObjectsApp.h"
#include "KxPfProfileRactorSwitch.h"
#include "KxPfViewMapping.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <KxDbAlignment.h>
#include <appearance/KxDbStyleCurve.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>

namespace {

// Records a graphics change of every sub-entity of the view but the one at
// `skip` (a listed entity that cannot be opened for write, such as the one
// under notification, is passed over).
void PfRedrawViewEntities(const KxDbProfileView* view, int skip) {
  // A skip of -1 matches no index, so every entity is visited.
  for (int i = 0; i < view->entityCount(); ++i) {
    if (i == skip) continue;
    KxDbStyleCurve* curve = nullptr;
    if (zcdbOpenObject(curve, view->entityIdAt(i), ZcDb::kForWrite) != Zcad::eOk) continue;
    curve->recordGraphicsModified(true);
    curve->close();
  }
}

// The two ranges are independent: a view may follow the stations of its profiles and keep a fixed
// elevation range.
void PfUpdateDynamicRanges(KxDbProfileView* view) {
  if (view->isStationDynamic() != 0) view->updateStationDynamic();
  if (view->isElevationDynamic() != 0) view->updateElevationDynamic();
}

}  // namespace

// New objects are linked through the host's working drawing, whatever
// drawing notifies.
void KxPfDatabaseReactor::objectAppended(const ZcDbDatabase*, const ZcDbObject* object) {
  if (object == nullptr) return;
  ZcDbDatabase* database = zcdbHostApplicationServices()->workingDatabase();
  auto* target = const_cast<ZcDbObject*>(object);
  // Profiles and views are matched by exact class, while sub-entities are matched with isKindOf,
  // since their concrete classes derive from KxDbProfileEntity.
  if (object->isA() == KxDbProfile::desc())
    linkProfileToAlignment(static_cast<KxDbProfile*>(target), database);
  else if (object->isA() == KxDbProfileView::desc())
    linkProfileViewToAlignment(static_cast<KxDbProfileView*>(target), database);
  else if (object->isKindOf(KxDbProfileEntity::desc()))
    appendEntityToOwnerView(static_cast<KxDbProfileEntity*>(target));
}

void KxPfDatabaseReactor::objectModified(const ZcDbDatabase*, const ZcDbObject* object) {
  // An erased object also reports changes; refreshing its dependents is skipped.
  if (object == nullptr || object->isErased()) return;
  auto* target = const_cast<ZcDbObject*>(object);
  if (object->isA() == KxDbProfile::desc())
    onProfileModified(static_cast<KxDbProfile*>(target));
  else if (object->isA() == KxDbProfileView::desc())
    onProfileViewModified(static_cast<KxDbProfileView*>(target));
  else if (object->isKindOf(KxDbProfileEntity::desc()))
    onProfileEntityModified(static_cast<KxDbProfileEntity*>(target));
}

// Called for erasing and for restoring alike; the flag reaches onProfileErased as 1 or 0.
void KxPfDatabaseReactor::objectErased(const ZcDbDatabase* db, const ZcDbObject* object, bool erased) {
  if (object == nullptr || object->isA() != KxDbProfile::desc()) return;
  onProfileErased(const_cast<ZcDbDatabase*>(db), static_cast<KxDbProfile*>(const_cast<ZcDbObject*>(object)),
                  erased ? 1 : 0);
}

// Ties both ends: the profile stores the alignment's id and the alignment lists the profile's.
// Returns 0 with nothing changed when the number is -1 or the alignment cannot be obtained.
int linkProfileToAlignment(KxDbProfile* profile, ZcDbDatabase* db) {
  if (profile->number() == -1) return 0;
  KxDbAlignment* alignment = kxagObjectManager()->alignment(profile->number(), ZcDb::kForWrite, db);
  if (alignment == nullptr) return 0;
  // The alignment's own reactor is held off until the alignment is closed, so that a half-made
  // link triggers no update.
  kxagSetAlignmentRactorActive(0);
  // The notifying object may be open for read only, and setting the id needs write access.
  profile->upgradeOpen();
  profile->setAlignmentId(alignment->objectId());
  alignment->profileAppend(profile->objectId());
  alignment->close();
  kxagSetAlignmentRactorActive(1);
  return 1;
}

int linkProfileViewToAlignment(KxDbProfileView* view, ZcDbDatabase* db) {
  if (view->number() == -1) return 0;
  KxDbAlignment* alignment = kxagObjectManager()->alignment(view->number(), ZcDb::kForWrite, db);
  if (alignment == nullptr) return 0;
  kxagSetAlignmentRactorActive(0);
  view->upgradeOpen();
  view->setAlignmentId(alignment->objectId());
  CString name = view->name();
  // A view without a name gets a base name, from which viewNextName then derives the one to use in
  // this alignment.
  if (name.IsEmpty()) name = L"Окно профиля";
  // The name is settled before the view joins the alignment's list.
  view->setName(alignment->viewNextName(name));
  alignment->viewAppend(view->objectId());
  alignment->close();
  kxagSetAlignmentRactorActive(1);
  return 1;
}

// Adds the entity to its owner view and redraws its neighbours. Returns 0 if there is no owner or
// it cannot be opened for write.
int appendEntityToOwnerView(KxDbProfileEntity* entity) {
  if (entity == nullptr) return 0;
  kxpfSetViewRactorActive(0);
  KxDbProfileView* view = nullptr;
  if (entity->ownerView().isNull() || zcdbOpenObject(view, entity->ownerView(), ZcDb::kForWrite) != Zcad::eOk) {
    // The switch must be restored on this path too, or view notifications would stay ignored.
    kxpfSetViewRactorActive(1);
    return 0;
  }
  view->entityAppend(entity->objectId());
  view->recordGraphicsModified(true);
  // The entity just added is taken to be the last one and is skipped, since it is the one under
  // notification.
  PfRedrawViewEntities(view, view->entityCount() - 1);
  view->close();
  kxpfSetViewRactorActive(1);
  return 1;
}

// Refreshes the owner view only if it updates itself; otherwise the view is opened and closed
// unchanged.
void onProfileEntityModified(KxDbProfileEntity* entity) {
  if (entity == nullptr) return;
  kxpfSetViewRactorActive(0);
  KxDbProfileView* view = nullptr;
  if (!entity->ownerView().isNull() && zcdbOpenObject(view, entity->ownerView(), ZcDb::kForWrite) == Zcad::eOk) {
    if (view->autoUpdate() != 0) {
      PfUpdateDynamicRanges(view);
      view->recordGraphicsModified(true);
      PfRedrawViewEntities(view, -1);
    }
    view->close();
  }
  kxpfSetViewRactorActive(1);
}

// Works in three steps: refresh the views showing the profile, recalculate the profiles derived
// from it, then call the application's hook. Nothing runs while the profile switch is off.
void onProfileModified(KxDbProfile* profile) {
  if (profile == nullptr || profileRactorActive == 0) return;
  kxpfSetViewRactorActive(0);
  for (int i = 0; i < profile->viewCount(); ++i) {
    KxDbProfileView* view = nullptr;
    const ZcDbObjectId viewId = profile->viewIdAt(i);
    if (viewId.isNull() || zcdbOpenObject(view, viewId, ZcDb::kForWrite) != Zcad::eOk) continue;
    // A view that updates itself takes the new ranges and is redrawn.
    if (view->autoUpdate() != 0) {
      PfUpdateDynamicRanges(view);
      // Marks the view as modified, so that closing it notifies and redraws even if the ranges
      // came out the same.
      view->assertWriteEnabled();
    }
    view->close();
  }
  kxpfSetViewRactorActive(1);
  // Only a profile defined by PVIs and flagged as recalculated passes its geometry on to the
  // superimposed and offset profiles.
  if (profile->profileType() == KxPf::kProfileByPVI && profile->isRecalculated() != 0) {
    // The dependents are of kinds 1 and 2: their own notifications update
    // their views but recalculate nothing further.
    for (int i = 0; i < profile->profileSuperimposedCount(); ++i) {
      KxDbProfile* dependent = nullptr;
      if (zcdbOpenObject(dependent, profile->profileSuperimposedAt(i), ZcDb::kForWrite) != Zcad::eOk) continue;
      dependent->calculateSuperimposed(profile);
      dependent->close();
    }
    for (int i = 0; i < profile->profileOffsetCount(); ++i) {
      KxDbProfile* dependent = nullptr;
      if (zcdbOpenObject(dependent, profile->profileOffsetAt(i), ZcDb::kForWrite) != Zcad::eOk) continue;
      dependent->calculateOffset(profile);
      dependent->close();
    }
    // The flag is cleared after both loops, so a later change that does not recalculate the
    // profile leaves the dependents alone.
    profile->setRecalcualted(0);
  }
  if (const KxPfProfileModifiedFunc hook = kxpfGetApp()->getProfileRactorModifiedFunc(); hook != nullptr)
    hook(profile);
}

// The reverse direction: a changed view touches its profiles, sub-entities and labels so that they
// redraw.
void onProfileViewModified(KxDbProfileView* view) {
  if (view == nullptr || viewRactorActive == 0) return;
  profileRactorActive = 0;
  for (int i = 0; i < view->profileCount(); ++i) {
    KxDbProfile* profile = view->profileAt(i, ZcDb::kForWrite);
    if (profile == nullptr) continue;
    // Changes no data; it marks the profile as modified, and the switch set above makes
    // onProfileModified ignore the notice.
    profile->assertWriteEnabled();
    profile->close();
  }
  for (int i = 0; i < view->entityCount(); ++i) {
    ZcDbEntity* entity = nullptr;
    if (zcdbOpenObject(entity, view->entityIdAt(i), ZcDb::kForWrite) != Zcad::eOk) continue;
    entity->assertWriteEnabled();
    entity->close();
  }
  const KxRsProfileViewLabelSet& labels = view->labelSet();
  for (int i = 0; i < labels.count(); ++i) {
    KxDbProfileViewLabel* label = nullptr;
    if (zcdbOpenObject(label, labels.at(i), ZcDb::kForWrite) != Zcad::eOk) continue;
    label->recordGraphicsModified(true);
    label->close();
  }
  profileRactorActive = 1;
}

// The hook runs before the current-profile setting is touched, so it can still see the old one.
void onProfileErased(ZcDbDatabase* db, KxDbProfile* profile, int erased) {
  if (profile == nullptr || profileRactorActive == 0) return;
  if (const KxPfProfileErasedFunc hook = kxpfGetApp()->getProfileRactorErasedFunc(); hook != nullptr)
    hook(profile, erased);
  // Without this the drawing would go on naming this profile as its current one.
  if (db != nullptr && kxagObjectManager()->currentProfile(db) == profile->objectId())
    kxagObjectManager()->setCurrentProfile(ZcDbObjectId::kNull, db);
}

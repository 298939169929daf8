// Editing the structure of an assembly: offsets, the groups that chain its
// subassemblies, and moving a subassembly with what hangs on it. The design
// sections of the assembly follow through what they offer the assemblies.
#include "KxDbAssembly.h"

#include "KxCrAssemblySection.h"
#include "KxCrHooks.h"
#include "KxDbSettingsCorridor.h"
#include "KxDbSubassembly.h"
#include "KxRsTarget.h"

#include <toolkit/KxUtDatabase.h>

#include <set>

namespace {

// Runs `apply(object, section)` on every design section of the working
// drawing whose assembly is `assemblyId`, each open for write; sections that
// do not open are skipped.
template <class Apply>
void kxcrEditEachRedSection(const ZcDbObjectId& assemblyId, Apply apply) {
  // Without the hook no section is visited, while the change to the assembly itself still stands.
  if (kxcr::links().redSections == nullptr) return;
  ZcArray<ZcDbObjectId> ids;
  kxcr::links().redSections(kxcr::workingDatabase(), ids);
  for (const ZcDbObjectId& id : ids) {
    ZcDbObject* object = nullptr;
    if (zcdbOpenObject(object, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    KxCrAssemblySection* section = KxCrAssemblySection::of(object);
    if (section != nullptr && section->sectionAssemblyId() == assemblyId) apply(object, *section);
    object->close();
  }
}

// "Группа n" with the first n from 1 that no group of the offset carries.
CString kxcrEditNewGroupName(const KxRsAssemblyOffset& offset) {
  for (int n = 1; n <= 49999; ++n) {
    CString name;
    name.Format(L"Группа %d", n);
    if (!offset.isGroupExists(name)) return name;
  }
  // Reached only when all 49999 numbered names are taken; this one is returned without a test.
  return CString(L"Группа");
}

// Whether the working drawing's corridor settings update the design
// sections automatically; no when there are no settings.
bool kxcrEditUpdatesAutomatically() {
  auto settingsOf = kxcr::links().settings;
  const ZcDbObjectId id = settingsOf != nullptr ? settingsOf(kxcr::workingDatabase()) : ZcDbObjectId();
  KxDbSettingsCorridor* settings = nullptr;
  // The id stays null when the hook is unset, and is tested before the open.
  if (id.isNull() || zcdbOpenObject(settings, id, ZcDb::kForRead) != Zcad::eOk) return false;
  const bool update = settings->updateAutomatically() != 0;
  settings->close();
  return update;
}

// Where a subassembly sits. A null group means it was not found, and the indexes hold only until
// groups or ids are removed or inserted.
struct KxcrEditPlace {
  KxRsAssemblyOffset* offset = nullptr;
  KxRsAssemblyGroup* group = nullptr;
  int groupIndex = -1;
  int index = -1;
};

KxcrEditPlace kxcrEditFind(const ZcArray<KxRsAssemblyOffset*>& offsets, const ZcDbObjectId& id) {
  for (KxRsAssemblyOffset* offset : offsets)
    for (int g = 0; g < offset->numGroups(); ++g) {
      KxRsAssemblyGroup* group = offset->groupAt(g);
      for (int i = 0; i < group->numSubassemblies(); ++i)
        if (group->subassemblyIdAt(i) == id) return {offset, group, g, i};
    }
  return {};
}

// Gives a null id both for a subassembly without a base and for one that does not open, so neither
// counts as hanging on another.
ZcDbObjectId kxcrEditBaseOf(const ZcDbObjectId& id) {
  KxDbSubassembly* sub = nullptr;
  if (zcdbOpenObject(sub, id, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId();
  const ZcDbObjectId base = sub->basePointLink().baseSubassemblyId;
  sub->close();
  return base;
}

}  // namespace

void KxDbAssembly::appendAssemblyOffset(const ZcGePoint2d& point) {
  assertWriteEnabled();
  // The same rule as in the overload that takes a pointer, which sets the number again. The two
  // must agree, since the name and the target keys are built from this one.
  const int number = m_offsets.isEmpty() ? 0 : static_cast<int>(m_offsets.last()->assemblyOffsetNumber()) + 1;
  CString name;
  // Zero counts as right: number 3 at x = -4.5 becomes "Смещение лево (3)", at x = 0 "Смещение
  // право (3)".
  name.Format(point.x < 0.0 ? L"Смещение лево (%d)" : L"Смещение право (%d)", number);
  appendAssemblyOffset(new KxRsAssemblyOffset(number, point, name));
  const ZcDbObjectId self = objectId();
  kxcrEditEachRedSection(self, [&](ZcDbObject*, KxCrAssemblySection& section) {
    ZcArray<KxRsTarget*> targets;
    CString key;
    key.Format(L"O%d", number);
    // A new pair is made for every section, so no two sections share a target.
    auto* offsetTarget = new KxRsTarget(name, CString(), KxRsTarget::kTargetOffsetOfAssemblyOffset, key);
    key.Format(L"E%d", number);
    auto* elevationTarget = new KxRsTarget(name, CString(), KxRsTarget::kTargetElevationOfAssemblyOffset, key);
    targets.append(offsetTarget);
    targets.append(elevationTarget);
    section.takeTargets(targets);
  });
}

int KxDbAssembly::removeAssemblyOffset(int number) {
  assertWriteEnabled();
  // Number 0 is the base at the assembly's position and cannot be removed.
  if (number == 0) return 0;
  int at = -1;
  for (int i = 0; i < m_offsets.length(); ++i)
    if (m_offsets[i]->assemblyOffsetNumber() == number) {
      at = i;
      break;
    }
  if (at < 0) return 0;
  KxRsAssemblyOffset* offset = m_offsets[at];
  // Collected because the sections are told last, when the groups that held these ids are gone.
  ZcArray<ZcDbObjectId> removed;
  while (offset->numGroups() > 0) {
    KxRsAssemblyGroup* group = offset->groupAt(0);
    for (int i = group->numSubassemblies() - 1; i >= 0; --i) {
      const ZcDbObjectId id = group->subassemblyIdAt(i);
      // Leaves the group before the object is erased, so nothing that runs on the erase finds it
      // there any more.
      group->removeSubassemblyIdAt(i);
      removed.append(id);
      kxdbEraseObject(id);
    }
    offset->removeGroupAt(0);
  }
  delete offset;
  // The remaining offsets keep their numbers, so list index and number may differ from now on;
  // look offsets up with offsetAtNumber.
  m_offsets.removeAt(at);
  kxcrEditEachRedSection(objectId(), [&](ZcDbObject*, KxCrAssemblySection& section) {
    section.dropAssemblyOffset(number);
    for (const ZcDbObjectId& id : removed) section.dropSubassembly(id);
  });
  return 1;
}

// Opens the subassembly just long enough to read its link, and returns 0 when it does not open.
int KxDbAssembly::addSubassemblyId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  KxDbSubassembly* sub = nullptr;
  if (zcdbOpenObject(sub, id, ZcDb::kForRead) != Zcad::eOk) return 0;
  const KxDbSubassembly::BasePointLink link = sub->basePointLink();
  sub->close();
  return addSubassemblyWithLink(id, link, nullptr);
}

// For a caller that already holds the subassembly open, perhaps for write, when opening it again
// for read would fail.
int KxDbAssembly::addSubassemblyOpen(const KxDbSubassembly* sub) {
  assertWriteEnabled();
  if (sub == nullptr) return 0;
  return addSubassemblyWithLink(sub->objectId(), sub->basePointLink(), sub);
}

// A subassembly without a base starts a new group on the offset its link names; one with a base
// joins the base's group, searched for on that offset only. If the offset or the base is missing,
// the result is 0 and nothing has changed.
int KxDbAssembly::addSubassemblyWithLink(const ZcDbObjectId& id, const KxDbSubassembly::BasePointLink& link,
                                         const KxDbSubassembly* open) {
  KxRsAssemblyOffset* offset = offsetAtNumber(link.assemblyOffsetNumber);
  if (offset == nullptr) return 0;
  if (link.baseSubassemblyId.isNull()) {
    auto* group = new KxRsAssemblyGroup;
    group->setAssembyOffsetNumber(link.assemblyOffsetNumber);
    group->addSubassemblyId(id);
    group->setName(kxcrEditNewGroupName(*offset));
    group->setOwnerDbObject(this);
    offset->addGroup(group);
  } else {
    KxRsAssemblyGroup* holder = nullptr;
    for (int g = 0; g < offset->numGroups() && holder == nullptr; ++g) {
      KxRsAssemblyGroup* group = offset->groupAt(g);
      for (int i = group->numSubassemblies() - 1; i >= 0; --i)
        if (group->subassemblyIdAt(i) == link.baseSubassemblyId) {
          holder = group;
          break;
        }
    }
    if (holder == nullptr) return 0;
    holder->addSubassemblyId(id);
  }
  kxcrEditEachRedSection(objectId(), [&](ZcDbObject* object, KxCrAssemblySection& section) {
    ZcArray<KxRsTarget*> targets;
    // The targets are fetched anew for each section, with that section as owner, from the open
    // object when there is one.
    if (open != nullptr) {
      open->getTargets(targets, object);
    } else {
      KxDbSubassembly* sub = nullptr;
      if (zcdbOpenObject(sub, id, ZcDb::kForRead) != Zcad::eOk) return;
      sub->getTargets(targets, object);
      sub->close();
    }
    section.takeTargets(targets);
  });
  return 1;
}

// Takes the subassembly out of its group and hangs its direct followers on what it hung on itself.
// In a chain A, B, C, removing B leaves C on A, at the point B had used. The object is not erased
// here.
int KxDbAssembly::removeSubassembly(const KxDbSubassembly* subassembly) {
  assertWriteEnabled();
  if (subassembly == nullptr) return 0;
  const ZcDbObjectId id = subassembly->objectId();
  const KxcrEditPlace place = kxcrEditFind(m_offsets, id);
  if (place.group == nullptr) return 0;
  const KxDbSubassembly::BasePointLink removedLink = subassembly->basePointLink();
  place.group->removeSubassemblyIdAt(place.index);
  // After the removal the next id has moved into place.index, so the followers start there and not
  // one further.
  for (int i = place.index; i < place.group->numSubassemblies(); ++i) {
    KxDbSubassembly* follower = nullptr;
    if (zcdbOpenObject(follower, place.group->subassemblyIdAt(i), ZcDb::kForWrite) != Zcad::eOk) continue;
    KxDbSubassembly::BasePointLink link = follower->basePointLink();
    if (link.baseSubassemblyId == id) {
      link.baseSubassemblyId = removedLink.baseSubassemblyId;
      link.pointNumber = removedLink.pointNumber;
      link.assemblyOffsetNumber = removedLink.assemblyOffsetNumber;
      follower->setBasePointLink(link);
    }
    follower->close();
  }
  // The design sections drop its results and targets only when the drawing
  // updates them automatically; otherwise they stay as they are.
  if (kxcrEditUpdatesAutomatically())
    kxcrEditEachRedSection(objectId(), [&](ZcDbObject*, KxCrAssemblySection& section) { section.dropSubassembly(id); });
  // Comes last, because the loop above still uses the group; groupIndex is still right, as no
  // group has gone before this.
  if (place.group->numSubassemblies() == 0) place.offset->removeGroupAt(place.groupIndex);
  return 1;
}

// Only the ids leave the groups: the subassembly objects are not erased, the emptied groups stay
// and the design sections are not told.
void KxDbAssembly::removeAllSubassemblies() {
  assertWriteEnabled();
  for (KxRsAssemblyOffset* offset : m_offsets)
    for (int g = 0; g < offset->numGroups(); ++g) {
      KxRsAssemblyGroup* group = offset->groupAt(g);
      while (group->numSubassemblies() > 0) group->removeSubassemblyIdAt(group->numSubassemblies() - 1);
    }
}

// Works in three stages: find what moves, check the destination, then change the groups. Only the
// named subassembly gets a new link; the ones that move along keep hanging on the same bases.
void KxDbAssembly::cahngeSubassemblyBasePointLink(const ZcDbObjectId& id, const KxDbSubassembly::BasePointLink& link) {
  assertWriteEnabled();
  const KxcrEditPlace place = kxcrEditFind(m_offsets, id);
  if (place.group == nullptr) return;
  // Who moves: the subassembly and the later ids of its group that hang on
  // a moving one.
  ZcArray<ZcDbObjectId> moving;
  // The set answers who is moving, the list keeps their order in the group.
  std::set<ZcDbObjectId> movingSet{id};
  moving.append(id);
  // One pass is enough as long as a base stands before whatever hangs on it. In A, B on A, C on A,
  // D on B, moving B takes D along and leaves C.
  for (int i = place.index + 1; i < place.group->numSubassemblies(); ++i) {
    const ZcDbObjectId other = place.group->subassemblyIdAt(i);
    if (movingSet.count(kxcrEditBaseOf(other)) != 0) {
      movingSet.insert(other);
      moving.append(other);
    }
  }
  // Where to: refused, with nothing changed, when the place is missing or
  // moves along.
  KxRsAssemblyOffset* target = nullptr;
  if (link.baseSubassemblyId.isNull()) {
    target = offsetAtNumber(link.assemblyOffsetNumber);
    if (target == nullptr) return;
  } else {
    // A base that moves along would make the chain hang on itself.
    if (movingSet.count(link.baseSubassemblyId) != 0) return;
    if (kxcrEditFind(m_offsets, link.baseSubassemblyId).group == nullptr) return;
  }

  // Backwards, so a removal does not shift the indexes still to be checked; ids before place.index
  // never move.
  for (int i = place.group->numSubassemblies() - 1; i >= place.index; --i)
    if (movingSet.count(place.group->subassemblyIdAt(i)) != 0) place.group->removeSubassemblyIdAt(i);
  if (place.group->numSubassemblies() == 0) place.offset->removeGroupAt(place.groupIndex);
  if (target != nullptr) {
    // A moved group is named after the offset's group count plus one.
    auto* group = new KxRsAssemblyGroup;
    group->setAssembyOffsetNumber(link.assemblyOffsetNumber);
    CString name;
    name.Format(L"Группа %d", target->numGroups() + 1);
    group->setName(name);
    for (const ZcDbObjectId& m : moving) group->addSubassemblyId(m);
    group->setOwnerDbObject(this);
    target->addGroup(group);
  } else {
    // Looked up again, because the removals above may have shifted both group and id indexes. It
    // is found: the checks showed that the base exists and does not move.
    const KxcrEditPlace base = kxcrEditFind(m_offsets, link.baseSubassemblyId);
    // The moved ids follow straight after the base in their old order: with the base at 2, two of
    // them land at 3 and 4.
    for (int i = 0; i < moving.length(); ++i) base.group->insertSubassemblyId(base.index + 1 + i, moving[i]);
  }
  KxDbSubassembly* sub = nullptr;
  if (zcdbOpenObject(sub, id, ZcDb::kForWrite) == Zcad::eOk) {
    // The link is stored once the groups are in their new order, and before calculate, so the
    // result is worked out from the new place.
    sub->setBasePointLink(link);
    sub->calculate();
    sub->updateModified();
    sub->close();
  }
}

// KXDEMOREDSECTIONS: on the section-view drawing, an assembly of the example
// catalogue's types ("Дорога с откосами": on each side a lane, a shoulder
// with curb on the lane's edge and a daylight on the shoulder's edge) and
// its design sections at the sample lines that have section views, each
// calculated from the alignment's first profile; the daylights meet the
// scenario's terrain surface "Рельеф" (the ground cross section "Земля" when
// the surface gives no cut). The right lane is widened by a parameter
// change (the assembly's description says so), and the corridor reactor
// recalculates the sections. A copy
// without a profile shows the missing-profile event through the sink the
// command installs.
// KXDEMOREDSECTIONSCHECK: prints the sections again from the drawing.
#include "KxExampleRedSections.h"
#include "KxExampleSupport.h"

#include <KxCrExports.h>
#include <KxCrHooks.h>
#include <KxCrSubassembly.h>
#include <KxDbAlignment.h>
#include <KxDbAssembly.h>
#include <KxDbProfile.h>
#include <KxDbRedSection.h>
#include <KxDbSampleLine.h>
#include <KxDbSettingsCorridor.h>
#include <KxDbSubassembly.h>
#include <KxRsParamValue.h>
#include <KxRsTarget.h>

#include <db/HostApplicationServices.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kxexample::Fixed;
using kxexample::Say;

struct RedPart {
  const wchar_t* name;
  const wchar_t* type;
  int side;  // 1 right, 0 left
  int base;  // index of the part it hangs on, -1 for offset 0
  int point;
};

constexpr RedPart kRedParts[] = {
    {L"Полоса П", L"Lane", 1, -1, 0},   {L"Обочина П", L"ShoulderCurb", 1, 0, 2}, {L"Откос П", L"Daylight", 1, 1, 3},
    {L"Полоса Л", L"Lane", 0, -1, 0},   {L"Обочина Л", L"ShoulderCurb", 0, 3, 2}, {L"Откос Л", L"Daylight", 0, 4, 3},
};

void RedEvent(KxSt::EventType type, const CString& title, const CString& text, const CString&, ZcGePoint2d*,
              const ZcDbObjectId&) {
  Say(L"  event " + std::to_wstring(static_cast<int>(type)) + L" \"" + title.GetString() + L"\": " +
      text.GetString());
}

ZcDbObjectId RedAppend(ZcDbDatabase* db, ZcDbEntity* entity) {
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) {
    delete entity;
    return ZcDbObjectId();
  }
  ZcDbBlockTableRecord* space = nullptr;
  const bool open = table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite) == Zcad::eOk;
  table->close();
  ZcDbObjectId id;
  if (!open || space->appendZcDbEntity(id, entity) != Zcad::eOk) {
    if (open) space->close();
    delete entity;
    return ZcDbObjectId();
  }
  space->close();
  entity->close();
  return id;
}

// The assembly with its parts; its subassemblies in part order.
ZcDbObjectId RedAssembly(ZcDbDatabase* db, std::vector<ZcDbObjectId>& ids) {
  auto* assembly = new KxDbAssembly;
  assembly->setDatabaseDefaults(db);
  assembly->setPosition(ZcGePoint2d(40, -560));
  assembly->setStyleId(kxcr::styleInNode(KxCr::kStyleObjectAssembly, L"Стандартный", db));
  assembly->setCorridorStyleSet(kxcr::styleInNode(KxCr::kStyleSet, L"Стандартный", db));
  const ZcDbObjectId assemblyId = RedAppend(db, assembly);
  if (assemblyId.isNull()) return assemblyId;
  for (const RedPart& part : kRedParts) {
    auto* s = new KxDbSubassembly;
    s->setDatabaseDefaults(db);
    s->setSubassemblyBaseClassName(CString(part.type));
    s->setIdAssembly(assemblyId);
    KxDbSubassembly::BasePointLink link;
    if (part.base >= 0) {
      link.baseSubassemblyId = ids[static_cast<std::size_t>(part.base)];
      link.pointNumber = part.point;
    }
    s->setBasePointLink(link);
    KxRsParamValue side;
    side.setKey(CString(L"side"));
    side.setValueBoolean(part.side);
    s->setInputParamValue(side);
    ids.push_back(RedAppend(db, s));
  }
  KxDbAssembly* open = nullptr;
  if (zcdbOpenObject(open, assemblyId, ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId();
  open->setName(CString(L"Дорога с откосами"));
  KxRsAssemblyGroup* group = nullptr;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (kRedParts[i].base < 0) {
      group = new KxRsAssemblyGroup;
      group->setName(CString(L"Группа ") + CString(std::to_wstring(i / 3 + 1).c_str()));
      open->offsetAtNumber(0)->addGroup(group);
    }
    group->addSubassemblyId(ids[i]);
  }
  open->close();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    KxDbSubassembly* s = nullptr;
    if (zcdbOpenObject(s, ids[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    s->setName(CString(kRedParts[i].name));
    s->close();
  }
  if (zcdbOpenObject(open, assemblyId, ZcDb::kForRead) == Zcad::eOk) {
    open->recalcAllSubassemblies(true);
    open->close();
  }
  return assemblyId;
}

// The daylights' surface targets take the terrain surface, then the ground
// cross section of the line.
void RedDaylightSurfaces(KxDbRedSection* section) {
  ZcArray<KxRsTarget*> targets;
  section->getTargets(targets);
  ZcArray<KxTargetSurface> surfaces;
  surfaces.append({CString(L"Рельеф"), 1});
  surfaces.append({CString(L"Земля"), 0});
  for (KxRsTarget* t : targets)
    if (t->type() == KxRsTarget::kTargetSurface) t->setSurfaceNamesArray(surfaces);
}

// One line per section: station, origin elevation, points, the outer
// offsets (the daylights' catch points) and the elevation range; then the
// right lane's edge and the daylights' heights of ground above their bases.
void RedPrint(const ZcDbObjectId& sectionId, const std::vector<ZcDbObjectId>& parts) {
  KxDbRedSection* section = nullptr;
  if (zcdbOpenObject(section, sectionId, ZcDb::kForWrite) != Zcad::eOk) return;
  ZcArray<KxRsCorridorPoint*> points;
  section->appliedAssembly().getPoints(points);
  double minElevation = 0.0, maxElevation = 0.0;
  section->getMinMaxElevations(minElevation, maxElevation);
  ZcGePoint2d low, high;
  section->getMinMax2DPoints(low, high);
  Say(L"  \"" + std::wstring(section->name().GetString()) + L"\" at " + Fixed(section->appliedAssembly().station()) +
      L": origin elevation " + Fixed(section->originPoint().z, 3) + L", " + std::to_wstring(points.length()) +
      L" points, offsets " + Fixed(low.x) + L" to " + Fixed(high.x) + L", elevations " + Fixed(minElevation, 3) +
      L" to " + Fixed(maxElevation, 3));
  if (!parts.empty()) {
    const KxRsAppliedSubassembly* lane = section->appliedAssembly().appliedSubassembly(parts[0]);
    double edge = 0.0;
    if (lane != nullptr)
      for (const KxRsCorridorPoint* p : lane->points()) edge = std::max(edge, p->offset());
    Say(L"    right lane edge " + Fixed(edge) + L", ground above the daylights' bases: right " +
        Fixed(section->distanceToSurface(parts[2]), 3) + L", left " + Fixed(section->distanceToSurface(parts[5]), 3));
  }
  section->close();
}

// A design profile of the alignment along the manual design sections'
// axis: 100.5 at the start on a 0.5 % grade.
ZcDbObjectId RedProfile(ZcDbDatabase* db, const ZcDbObjectId& alignmentId, double length) {
  auto* profile = new KxDbProfile();
  profile->setAlignmentId(alignmentId);
  profile->setProfileNumber(1);
  profile->setName(CString(L"Профиль проектных сечений"));
  profile->pviAppend(0.0, 100.5);
  profile->pviAppend(length, 100.5 + 0.005 * length);
  profile->calculate();
  const ZcDbObjectId id = RedAppend(db, profile);
  KxDbAlignment* alignment = nullptr;
  if (!id.isNull() && zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite) == Zcad::eOk) {
    alignment->profileAppend(id);
    alignment->close();
  }
  Say(L"KXDEMOREDSECTIONS: profile \"" + std::wstring(L"Профиль проектных сечений") + L"\" from 100.50 at 0.00 to " +
      Fixed(100.5 + 0.005 * length) + L" at " + Fixed(length) + L".");
  return id;
}

std::vector<ZcDbObjectId> RedParts(ZcDbDatabase* db, ZcDbObjectId& assemblyId) {
  std::vector<ZcDbObjectId> parts;
  assemblyId = ZcDbObjectId();
  for (const ZcDbObjectId& id : kxexample::ModelSpaceEntities(db, KxDbAssembly::desc())) {
    KxDbAssembly* a = nullptr;
    if (zcdbOpenObject(a, id, ZcDb::kForRead) != Zcad::eOk) continue;
    if (a->name() == L"Дорога с откосами") {
      assemblyId = id;
      ZcArray<ZcDbObjectId> all;
      a->getAllSubassemblies(all);
      for (const RedPart& part : kRedParts)
        for (const ZcDbObjectId& s : all) {
          KxDbSubassembly* sub = nullptr;
          if (zcdbOpenObject(sub, s, ZcDb::kForRead) != Zcad::eOk) continue;
          if (sub->name() == part.name) parts.push_back(s);
          sub->close();
        }
    }
    a->close();
  }
  if (parts.size() != std::size(kRedParts)) parts.clear();
  return parts;
}

}  // namespace

void RedSectionsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || kxcr::links().redSections == nullptr) {
    Say(L"KXDEMOREDSECTIONS: no drawing or corridors module.");
    return;
  }
  for (const RedPart& part : kRedParts)
    if (kxcrSubassemblyBaseClass(CString(part.type)) == nullptr) {
      Say(std::wstring(L"KXDEMOREDSECTIONS: the type ") + part.type + L" is not registered");
      return;
    }
  const ZcDbObjectId alignmentId = kxexample::FirstInModelSpace(db, KxDbAlignment::desc());
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOREDSECTIONS: no alignment.");
    return;
  }
  ZcDbObjectId profileId = alignment->profileCount() > 0 ? alignment->profileAt(0) : ZcDbObjectId();
  const double length = alignment->plan().length();
  ZcDbObjectIdArray lines;
  alignment->lineGetObjectIdArray(lines);
  alignment->close();
  if (profileId.isNull()) profileId = RedProfile(db, alignmentId, length);
  kxcrSetRiseEventFunc(&RedEvent);

  std::vector<ZcDbObjectId> parts;
  const ZcDbObjectId assemblyId = RedAssembly(db, parts);
  if (assemblyId.isNull() || parts.size() != std::size(kRedParts)) {
    Say(L"KXDEMOREDSECTIONS: the assembly was not built.");
    return;
  }
  std::vector<ZcDbObjectId> sections;
  for (const ZcDbObjectId& lineId : lines) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lineId, ZcDb::kForRead) != Zcad::eOk) continue;
    const bool viewed = line->viewCount() > 0;
    const CString lineName = line->name();
    line->close();
    if (!viewed) continue;
    auto* section = new KxDbRedSection;
    section->setDatabaseDefaults(db);
    section->setSampleLineId(lineId);
    section->setProfileId(profileId);
    section->setAssemblyId(assemblyId, 1);
    RedDaylightSurfaces(section);
    const ZcDbObjectId id = RedAppend(db, section);
    if (id.isNull()) continue;
    KxDbRedSection* open = nullptr;
    if (zcdbOpenObject(open, id, ZcDb::kForWrite) == Zcad::eOk) {
      open->setName(CString(L"Сечение ") + lineName);
      open->calculate();
      open->close();
    }
    if (zcdbOpenObject(line, lineId, ZcDb::kForWrite) == Zcad::eOk) {
      line->setRedSectionId(id);
      line->close();
    }
    sections.push_back(id);
  }
  Say(L"KXDEMOREDSECTIONS: " + std::to_wstring(sections.size()) + L" design sections of \"Дорога с откосами\".");
  for (const ZcDbObjectId& id : sections) RedPrint(id, parts);

  // The right lane widened to 4.5 m: with automatic update the reactor
  // recalculates the assembly's design sections.
  if (KxDbSettingsCorridor* settings = kxcrOpenCorridorSettings(ZcDb::kForWrite)) {
    settings->setUpdateAutomatically(1);
    settings->close();
  }
  KxDbSubassembly* lane = nullptr;
  if (zcdbOpenObject(lane, parts[0], ZcDb::kForWrite) == Zcad::eOk) {
    KxRsParamValue width;
    width.setKey(CString(L"Width"));
    width.setValueDouble(4.5);
    lane->setInputParamValue(width);
    lane->close();
  }
  // The assembly's layout follows, and its description says what changed:
  // the assembly modified, the reactor reloads and recalculates its sections.
  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, assemblyId, ZcDb::kForWrite) == Zcad::eOk) {
    assembly->recalcAllSubassemblies(true);
    assembly->setDescription(CString(L"правая полоса 4,5 м"));
    assembly->close();
  }
  Say(L"KXDEMOREDSECTIONS: the right lane widened to 4.50, recalculated by the reactor.");
  for (const ZcDbObjectId& id : sections) RedPrint(id, parts);

  // A copy without a profile is left without elements, and the sink hears why.
  if (!sections.empty()) {
    KxDbRedSection* first = nullptr;
    if (zcdbOpenObject(first, sections.front(), ZcDb::kForRead) == Zcad::eOk) {
      KxDbRedSection copy(*first);
      first->close();
      copy.setProfileId(ZcDbObjectId());
      copy.calculate();
      ZcArray<KxRsCorridorPoint*> left;
      copy.appliedAssembly().getPoints(left);
      Say(L"KXDEMOREDSECTIONS: without a profile " + std::to_wstring(left.length()) + L" points.");
    }
  }
  kxcrSetRiseEventFunc(nullptr);
}

void RedSectionsCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return;
  ZcDbObjectId assemblyId;
  const std::vector<ZcDbObjectId> parts = RedParts(db, assemblyId);
  const ZcDbObjectIdArray sections = kxexample::ModelSpaceEntities(db, KxDbRedSection::desc());
  Say(L"KXDEMOREDSECTIONSCHECK: " + std::to_wstring(sections.length()) + L" design sections.");
  for (const ZcDbObjectId& id : sections) RedPrint(id, parts);
}

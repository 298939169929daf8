// KXDEMOASSEMBLY: an assembly "Конструкция дороги" at (20, 10) with a
// second offset "Ось разметки" 8 m right and 0.5 m up; on offset 0 two
// chains, right and left: a lane (3.5 m falling 2 %, 0.3 m thick; its edge
// 3.5 m out at -0.07), a shoulder with a 0.15 m curb hung on the lane's edge
// (point 2) and 1.5 m rising 4 % (its edge at 5.0 m, +0.14), and a daylight
// hung on the shoulder's edge (point 3), which finds no ground in the layout
// and adds nothing; on offset 1 a marker point "Разметка" (at (28, 10.5)).
// The types come from the example catalogue module (KxExampleSubassemblies),
// which the scenario loads first.
#include "KxExampleAssembly.h"
#include "KxExampleSupport.h"

#include <KxCrExports.h>
#include <KxCrHooks.h>
#include <KxCrSubassembly.h>
#include <KxDbAssembly.h>
#include <KxDbSubassembly.h>
#include <KxRsTarget.h>

#include <db/HostApplicationServices.h>
#include <mfc/Archive.h>
#include <mfc/File.h>

#include <string>
#include <vector>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// Builds an assembly from a constant table of parts and prints what the drawing then holds. The
// command appends the assembly first, then each part linked to an earlier part's point or to an
// offset, then sorts the parts into groups, names them and has everything recalculated. Object
// ids, kept in table order, tie these passes together. AsmPrint reopens the assembly by id, so the
// check command can give the same report without building anything.
std::wstring AsmPoint(const ZcGePoint2d& p) { return L"(" + Fixed(p.x) + L", " + Fixed(p.y) + L")"; }

std::wstring AsmList(const ZcArray<CString>& texts) {
  std::wstring out;
  for (int i = 0; i < texts.length(); ++i) out += (i ? L", " : L"") + std::wstring(texts[i].GetString());
  return out.empty() ? L"-" : out;
}

// A part with a base hangs on a numbered point of that part; one without starts a new chain on an
// assembly offset.
struct AsmPart {
  const wchar_t* name;
  const wchar_t* type;
  int side;         // 1 right, 0 left
  int base;         // index of the part it hangs on, -1 for an offset
  int point;        // the base part's point
  int offset;       // the assembly offset without a base part
};

// Order matters: a base index must point to an earlier entry, because its id is looked up while
// the list is being built, and a chain's parts must follow its first part directly to land in its
// group. On the right, entry 1 hangs on point 2 of entry 0, and entry 2 on point 3 of entry 1.
constexpr AsmPart kAsmParts[] = {
    {L"Полоса справа", L"Lane", 1, -1, 0, 0},
    {L"Обочина справа", L"ShoulderCurb", 1, 0, 2, 0},
    {L"Откос справа", L"Daylight", 1, 1, 3, 0},
    {L"Полоса слева", L"Lane", 0, -1, 0, 0},
    {L"Обочина слева", L"ShoulderCurb", 0, 3, 2, 0},
    {L"Откос слева", L"Daylight", 0, 4, 3, 0},
    {L"Разметка", L"MarkerPoint", 1, -1, 0, 1},
};

// Close flushes the archive's buffer into the memory file, so it has to come before the length is
// taken. The file is then rewound, since writing left its position at the end.
template <class T>
std::vector<std::uint8_t> AsmArchive(T& object) {
  CMemFile file;
  CArchive out(&file, CArchive::store);
  object.serialize(out);
  out.Close();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Bytes that end too early or do not fit make the archive throw; MFC exceptions are caught by
// pointer and released with Delete, and the caller sees plain false.
template <class T>
bool AsmUnarchive(T& object, const std::vector<std::uint8_t>& bytes) {
  CMemFile file;
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  try {
    return object.serialize(in) != 0;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

// The assembly, its offsets, subassemblies, codes, markers and targets,
// and its archive copy read back into a free assembly.
void AsmPrint(const ZcDbObjectId& assemblyId) {
  KxDbAssembly* a = nullptr;
  if (zcdbOpenObject(a, assemblyId, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"Assembly: none");
    return;
  }
  Say(L"Assembly \"" + std::wstring(a->name().GetString()) + L"\" (" + a->description().GetString() + L") at " +
      AsmPoint(a->position()) + L", " + std::to_wstring(a->offsetsCount()) + L" offsets");
  for (int i = 0; i < a->offsetsCount(); ++i) {
    const KxRsAssemblyOffset* o = a->offsetAt(i);
    std::wstring line = L"  offset " + std::to_wstring(o->assemblyOffsetNumber()) + L" \"" + o->name().GetString() +
                        L"\" " + AsmPoint(o->offsetElevation()) + L":";
    // One bracket per group with its number of parts: the command's table gives [3] [3] on offset
    // 0 and [1] on offset 1.
    for (int g = 0; g < o->numGroups(); ++g) line += L" [" + std::to_wstring(o->groupAt(g)->numSubassemblies()) + L"]";
    Say(line);
  }
  ZcArray<ZcDbObjectId> ids;
  a->getAllSubassemblies(ids);
  // A part that cannot be opened is passed over, so fewer parts may be printed than the assembly
  // lists.
  for (const ZcDbObjectId& id : ids) {
    KxDbSubassembly* s = nullptr;
    if (zcdbOpenObject(s, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const KxRsAppliedSubassembly* r = s->appliedSubassembly();
    Say(L"  \"" + std::wstring(s->name().GetString()) + L"\" " + s->subassemblyBaseClassName().GetString() + L" at " +
        AsmPoint(s->position()) + L": " + std::to_wstring(r->points().length()) + L" points, " +
        std::to_wstring(r->links().length()) + L" links, " + std::to_wstring(r->shapes().length()) + L" shapes");
    std::wstring points = L"   ";
    for (const KxRsCorridorPoint* p : r->points())
      points += L" " + std::to_wstring(p->number()) + AsmPoint(ZcGePoint2d(p->offset(), p->elevation()));
    // A part with no points, such as a daylight that found no ground, gets its count line but no
    // empty point line.
    if (!r->points().isEmpty()) Say(points);
    s->close();
  }
  ZcArray<CString> pointCodes, linkCodes, shapeCodes;
  a->getCodes(pointCodes, linkCodes, shapeCodes);
  Say(L"  point codes: " + AsmList(pointCodes));
  Say(L"  link codes: " + AsmList(linkCodes));
  Say(L"  shape codes: " + AsmList(shapeCodes));
  ZcArray<KxCrMarkerPoint> markers;
  a->getMarkerPoints(markers);
  for (const KxCrMarkerPoint& m : markers) Say(L"  marker \"" + std::wstring(m.name.GetString()) + L"\" " + AsmPoint(m.point));
  ZcArray<KxRsTarget*> targets;
  a->getAllTargets(targets, nullptr);
  std::wstring keys = L"  targets (" + std::to_wstring(targets.length()) + L"):";
  // The targets are handed out as objects the caller has to delete, which is done once the key is
  // taken.
  for (KxRsTarget* t : targets) {
    keys += L" " + std::wstring(t->key().GetString());
    delete t;
  }
  Say(keys);
  // The copy is made while the assembly is still open. It is read into an object on the stack that
  // never enters the drawing, so the check leaves nothing behind.
  const std::vector<std::uint8_t> copy = AsmArchive(*a);
  a->close();
  KxDbAssembly back;
  const bool read = AsmUnarchive(back, copy);
  Say(L"  archive copy: " + std::to_wstring(copy.size()) + L" bytes, " +
      (read ? L"read back as \"" + std::wstring(back.name().GetString()) + L"\" with " +
                  std::to_wstring(back.offsetsCount()) + L" offsets, offset 1 at " +
                  AsmPoint(back.assemblyOffsetPosition(1))
            : std::wstring(L"not read")));
}

// Takes the entity over: it is closed after a successful append and deleted otherwise, so callers
// go on with the id alone, null on failure.
ZcDbObjectId AsmAppend(ZcDbDatabase* db, ZcDbEntity* entity) {
  ZcDbBlockTable* table = nullptr;
  ZcDbObjectId id;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) {
    delete entity;
    return id;
  }
  ZcDbBlockTableRecord* space = nullptr;
  const bool open = table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite) == Zcad::eOk;
  table->close();
  if (!open || space->appendZcDbEntity(id, entity) != Zcad::eOk) {
    if (open) space->close();
    delete entity;
    return ZcDbObjectId();
  }
  space->close();
  entity->close();
  return id;
}

}  // namespace

void AssemblyCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return;
  // All types are checked before anything is created, so a missing catalogue leaves the drawing as
  // it was.
  for (const AsmPart& part : kAsmParts)
    if (kxcrSubassemblyBaseClass(CString(part.type)) == nullptr) {
      Say(std::wstring(L"Assembly: the type ") + part.type + L" is not registered");
      return;
    }
  auto* assembly = new KxDbAssembly;
  assembly->setDatabaseDefaults(db);
  assembly->setPosition(ZcGePoint2d(20, 10));
  assembly->setDescription(CString(L"две полосы с обочинами"));
  assembly->setStyleId(kxcr::styleInNode(KxCr::kStyleObjectAssembly, L"Стандартный", db));
  assembly->setCorridorStyleSet(kxcr::styleInNode(KxCr::kStyleSet, L"Стандартный", db));
  // The offset is given relative to the assembly's position: (20, 10) plus (8, 0.5) puts it at
  // (28, 10.5). The parts table refers to it as number 1.
  assembly->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(8, 0.5), CString(L"Ось разметки")));
  // The assembly must be in the drawing before the parts are made, because each of them stores its
  // id.
  const ZcDbObjectId assemblyId = AsmAppend(db, assembly);
  if (assemblyId.isNull()) return;

  // The parts, each linked to its base part's point or to its offset.
  std::vector<ZcDbObjectId> ids;
  for (const AsmPart& part : kAsmParts) {
    auto* s = new KxDbSubassembly;
    s->setDatabaseDefaults(db);
    s->setSubassemblyBaseClassName(CString(part.type));
    s->setIdAssembly(assemblyId);
    KxDbSubassembly::BasePointLink link;
    link.assemblyOffsetNumber = part.offset;
    // Without a base part the link keeps only the offset number, and the part starts at the offset
    // itself.
    if (part.base >= 0) {
      link.baseSubassemblyId = ids[static_cast<std::size_t>(part.base)];
      link.pointNumber = part.point;
    }
    s->setBasePointLink(link);
    KxRsParamValue side;
    side.setKey(CString(L"side"));
    side.setValueBoolean(part.side);
    s->setInputParamValue(side);
    if (std::wstring(part.type) == L"MarkerPoint") {
      KxRsParamValue marker;
      marker.setKey(CString(L"MarkerName"));
      marker.setValueString(CString(part.name));
      s->setInputParamValue(marker);
    }
    // The id is pushed even when it is null, which keeps the list in step with kAsmParts for the
    // later loops.
    ids.push_back(AsmAppend(db, s));
  }
  // Each chain is a group of the offset it starts on.
  KxDbAssembly* open = nullptr;
  if (zcdbOpenObject(open, assemblyId, ZcDb::kForWrite) != Zcad::eOk) return;
  open->setName(CString(L"Конструкция дороги"));
  KxRsAssemblyGroup* group = nullptr;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const AsmPart& part = kAsmParts[i];
    // A part without a base opens a group and those after it join that group, so the first table
    // entry must have no base. Groups are numbered by the index of their first part plus one: here
    // 1, 4 and 7.
    if (part.base < 0) {
      group = new KxRsAssemblyGroup;
      group->setName(CString(L"Группа ") + CString(std::to_wstring(i + 1).c_str()));
      group->setAssembyOffsetNumber(part.offset);
      open->offsetAtNumber(part.offset)->addGroup(group);
    }
    group->addSubassemblyId(ids[i]);
  }
  open->close();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    KxDbSubassembly* s = nullptr;
    if (zcdbOpenObject(s, ids[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    s->setName(CString(kAsmParts[i].name));
    s->close();
  }
  if (zcdbOpenObject(open, assemblyId, ZcDb::kForRead) == Zcad::eOk) {
    // Runs once links, groups and names are all in place and the parts are closed again, and
    // before the report reads their points.
    open->recalcAllSubassemblies(true);
    open->close();
  }
  AsmPrint(assemblyId);
}

void AssemblyCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  // An id that cannot be opened as an assembly ends in the line "Assembly: none".
  AsmPrint(kxexample::FirstInModelSpace(db, KxDbAssembly::desc()));
}

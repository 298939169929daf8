// The conversion of older drawings: a sections container with the group of
// all lines for every alignment that has none, the lines tied to their
// alignment's container, and every legacy section turned into one source
// and one cross section per surface.
#include "KxScObjectsApp.h"

#include "KxDbCrossSection.h"
#include "KxDbCrossSectionLabelSet.h"
#include "KxDbCrossSectionSource.h"
#include "KxDbSampleGroup.h"
#include "KxDbSampleLine.h"
#include "KxDbSection.h"
#include "KxDbSectionStyleSet.h"
#include "KxDbSections.h"
#include "KxDbSectionView.h"
#include "KxDbSectionViewLabel.h"
#include "KxRsSectionViewLabelSet.h"
#include "KxRsCrossSectionOverride.h"
#include "KxRsCrossSectionPoint.h"
#include "KxScHooks.h"
#include "KxScTypes.h"

#include <KxDbAlignment.h>
#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/Resbuf.h>
#include <ed/SelectionSet.h>
#include <rx/ZcRxClass.h>
#include <toolkit/KxUtDatabase.h>

#include <map>
#include <memory>

namespace {

// The ids of the entities of a DXF name in the whole working drawing, in
// selection order; empty when none is found.
void CvSelect(const wchar_t* dxfName, ZcDbObjectIdArray& ids) {
  // The trailing 0 ends the variadic list, and RTDXF0 makes the host compare the entity type name,
  // so one helper serves sample lines, alignments and views.
  resbuf* filter = zcutBuildList(RTDXF0, dxfName, 0);
  ads_name ss = {0, 0};
  const int status = zcedSSGet(L"_X", nullptr, nullptr, filter, ss);
  // Released before the status is tested, so the list is freed on both paths.
  zcutRelRb(filter);
  if (status != RTNORM) return;
  std::int32_t count = 0;
  zcedSSLength(ss, &count);
  for (std::int32_t i = 0; i < count; ++i) {
    ads_name name = {0, 0};
    ZcDbObjectId id;
    if (zcedSSName(ss, i, name) == RTNORM && zcdbGetObjectId(id, name) == Zcad::eOk) ids.append(id);
  }
  // The host keeps only a limited number of selection sets open, so the set is freed once its ids
  // are copied.
  zcedSSFree(ss);
}

// Appends an entity to model space; the entity stays open for the caller,
// or is deleted when it cannot be added.
bool CvAppend(ZcDbEntity* entity, ZcDbObjectId& id) {
  // After false the caller's pointer is dangling and must not be used. After true the caller has
  // to close the entity, since it is open in the database.
  if (kxdbAppendEntityWithID(entity, id, 1) != Zcad::eOk) {
    delete entity;  // the host refused it
    return false;
  }
  return true;
}

// Generators of segments and break points for an entry's label styles.
void CvLabels(KxDbCrossSectionLabelSet& set, const KxRsSectionStyleSetCode* entry) {
  // A null entry adds nothing, so callers may pass the result of a failed style lookup directly.
  if (entry == nullptr) return;
  if (!entry->labelStyleId().isNull()) set.append(KxRsCrossSectionGenerator::kSegment, entry->labelStyleId());
  if (!entry->labelStyleIdAdditional().isNull())
    set.append(KxRsCrossSectionGenerator::kBreakPoint, entry->labelStyleIdAdditional());
}

// One legacy section of line `line` into sources and cross sections.
void CvSection(KxDbSection* legacy, KxDbSampleLine* line, const ZcDbObjectId& containerId) {
  // The caller has already read the legacy section's id and holds that object open, so the list
  // can be emptied before the new sections are made.
  line->sectionRemoveAll();
  // This fallback may itself be null, so `entry` can still be null after the lookup below and is
  // tested before each use.
  const KxRsSectionStyleSetCode* noCode = legacy->m_styleSet->surfaceCodeNoCodes();
  for (const auto& surface : legacy->m_surfaces) {
    const KxRsSectionStyleSetCode* entry = legacy->m_styleSet->surfaceAt(surface->name);
    if (entry == nullptr) entry = noCode;
    // These are positions in the legacy section's shared `m_points`, not points; the copy loop
    // further down resolves them.
    ZcArray<int> indices;
    surface->getPointIndexArray(indices);
    ZcDbObjectId sourceId;
    KxDbSections* container = nullptr;
    // Sources are shared by name within a container. If two lines of one alignment both have a
    // surface "A", the first line creates the source and the second finds it here, giving one
    // source and two cross sections. If the container cannot be opened, the section is still made,
    // with a null source id.
    if (zcdbOpenObject(container, containerId, ZcDb::kForWrite) == Zcad::eOk) {
      if (container->sourceIsNameExist(surface->name)) {
        sourceId = container->sourceAtName(surface->name);
      } else {
        auto* source = new KxDbCrossSectionSource();
        source->setNumber(line->number());
        source->setProjectGUID(line->projectGUID());
        source->setHasProject(line->hasProject());
        source->setLayer(container->layerId());
        source->createDefault(static_cast<KxSc::SectionSourceType>(surface->createdObjectType()));
        source->setFromOldSurface(surface.get());
        source->setSourceNumber(-2);
        // The string is allocated for the caller, so it is copied into a CString and then freed.
        if (wchar_t* layer = legacy->layer(); layer != nullptr) {
          source->setSectionLayer(CString(layer));
          zcutDelString(layer);
        }
        source->setSectionStyle(entry != nullptr ? entry->objectStyleId() : ZcDbObjectId::kNull);
        source->setSectionsId(containerId);
        if (CvAppend(source, sourceId)) {
          // The hook is optional and runs only once the source is in the database and still open.
          if (KxScCreateInProjectFunc f = kxscGetApp() != nullptr ? kxscGetApp()->createInProjectSectionSourceFunc : nullptr) f(source);
          source->updateReferences(container);
          // The database reactor's source branches test this switch, so closing the new source
          // passes no modification on to the outside module. The source must be closed before the
          // switch goes back to 1.
          kxsc::switches().source = 0;
          source->close();
          kxsc::switches().source = 1;
        } else {
          // CvAppend has deleted the source, so the id is cleared and the section cannot refer to
          // it.
          sourceId = ZcDbObjectId::kNull;
        }
      }
      container->close();
    }

    auto* section = new KxDbCrossSection();
    section->setSectionNumber(-2);
    section->setProjectGUID(line->projectGUID());
    section->setHasProject(line->hasProject());
    section->setNumber(line->number());
    section->setName(surface->name);
    section->setSourceId(sourceId);
    section->setSourceNumber(-2);
    section->setLayer(legacy->layerId());
    section->setSampleLineId(line->objectId());
    section->setIsDinamicMode(0);
    // Points are copied in the order of the index array, so indices 4, 2, 7 give a section running
    // through legacy points 4, 2 and 7.
    for (int k = 0; k < indices.length(); ++k) {
      const KxRsSectionPoint* p = legacy->m_points[static_cast<std::size_t>(indices[k])].get();
      auto* point = new KxRsCrossSectionPoint(p->offset, p->elevation, nullptr);
      point->setCode(p->code);
      point->setDescription(p->description);
      point->setVisibility(p->visibility);
      section->pointAppend(point);
    }
    if (entry != nullptr) section->setStyleId(entry->objectStyleId());
    CvLabels(section->labelSet(), entry);
    ZcDbObjectId sectionId;
    // The section is already deleted here, so the rest of the body must be skipped; the next
    // surface is still converted.
    if (!CvAppend(section, sectionId)) continue;
    if (KxScCreateInProjectFunc f = kxscGetApp() != nullptr ? kxscGetApp()->createInProjectCrossSectionFunc : nullptr) f(section);
    section->updateReferences(line);
    // Each view of the line: the entry of the view's own style set for the
    // section's name, else the legacy no-code entry, gives its style and
    // labels; a view with its own style set overrides both.
    for (int v = 0; v < line->viewCount(); ++v) {
      KxRsCrossSectionOverride* o = section->override(line->viewAt(v));
      if (o == nullptr) continue;
      KxDbSectionView* view = nullptr;
      if (zcdbOpenObject(view, line->viewAt(v), ZcDb::kForRead) != Zcad::eOk) continue;
      const KxRsSectionStyleSetCode* entry2 = view->sectionStyleSet().surfaceAt(surface->name);
      if (entry2 == nullptr) entry2 = noCode;
      if (entry2 != nullptr) {
        o->setStyleId(entry2->objectStyleId());
        // Emptied first so that the entry's generators replace the existing ones instead of being
        // added to them.
        o->labelSet().removeAll();
        CvLabels(o->labelSet(), entry2);
        if (view->overrideStyleSet() != 0) {
          o->setOverrideStyle(1);
          o->setOverrideLabelSet(1);
          // Only a hidden entry changes the draw flag; a visible one leaves it as it was.
          if (entry2->visibility() == 0) o->setDrawSection(0);
        }
      }
      view->close();
    }
    section->close();
  }
}

}  // namespace

// Works in two passes: the first builds a map from alignment number to new container, the second
// uses it to place the lines. The result counts converted legacy sections, not lines: three lines
// tied to containers, two of them with a legacy section, give 2.
int KxScObjectsApp::convertOldSections() {
  ZcDbObjectIdArray lines, alignments;
  CvSelect(L"KXDBSAMPLELINE", lines);
  CvSelect(L"KXDBALIGNMENT", alignments);

  // One container with the group of all lines per alignment without one;
  // alignments that already have one are left out of the map.
  std::map<long, ZcDbObjectId> containers;
  for (int i = 0; i < alignments.length(); ++i) {
    KxDbAlignment* alignment = nullptr;
    if (zcdbOpenObject(alignment, alignments[i], ZcDb::kForRead) != Zcad::eOk) continue;
    if (!alignment->sectionsId().isNull()) {
      alignment->close();
      continue;
    }
    auto* container = new KxDbSections();
    container->setProjectGUID(alignment->projectGUID());
    container->setHasProject(alignment->hasProject());
    container->setNumber(alignment->number());
    container->setLayer(alignment->layerId());
    container->setAlignmentId(alignments[i]);
    // Kept as the map key, because the alignment is closed before the map entry is made.
    const long number = alignment->number();
    // The read open has to end here, as the same alignment is opened for write further down.
    alignment->close();
    ZcDbObjectId containerId;
    if (!CvAppend(container, containerId)) continue;
    auto* group = new KxDbSampleGroup();
    group->setProjectGUID(container->projectGUID());
    group->setHasProject(container->hasProject());
    group->setNumber(container->number());
    group->setLayer(container->layerId());
    // Closed before `group->sections()` opens the same container for write.
    container->close();
    group->setName(CString(L"<ВСЕ ЛИНИИ>"));
    group->setType(KxSc::kSampleGroupAll);
    group->setSectionsId(containerId);
    ZcDbObjectId groupId;
    if (CvAppend(group, groupId)) {
      if (KxDbSections* owner = group->sections(ZcDb::kForWrite)) {
        owner->groupAppend(groupId, 0);
        owner->close();
        group->close();
      } else {
        // A group that cannot be entered in its container would belong to no list, so it is erased
        // again.
        group->erase();
        group->close();
      }
    }
    // If the alignment cannot take the id, the container is erased and gets no map entry, so the
    // map holds only containers their alignments point to.
    if (zcdbOpenObject(alignment, alignments[i], ZcDb::kForWrite) != Zcad::eOk) {
      kxdbEraseEntity(containerId);
      continue;
    }
    alignment->setSectionsId(containerId);
    containers[number] = containerId;
    alignment->close();
  }
  // A drawing in which no alignment needed a container is no older drawing:
  // its sample lines are left alone.
  if (containers.empty()) return 0;

  int converted = 0;
  // With this switch at 0 the reactor ignores the lines changed and erased below; the loop
  // refreshes the groups itself. The early return above comes before this, so it cannot leave the
  // switch off.
  kxsc::switches().line = 0;
  for (int i = 0; i < lines.length(); ++i) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lines[i], ZcDb::kForRead) != Zcad::eOk) continue;
    // A line that already has a container is skipped, so a repeated run does not convert it twice.
    if (!line->sectionsId().isNull()) {
      line->close();
      continue;
    }
    const auto found = containers.find(line->number());
    if (line->upgradeOpen() != Zcad::eOk) {
      line->close();
      continue;
    }
    // An untied line whose number matches no container made in the first pass is erased, not kept.
    // This includes lines whose alignment was skipped there.
    if (found == containers.end() || found->second.isNull()) {
      line->erase();
      line->close();
      continue;
    }
    const ZcDbObjectId containerId = found->second;
    line->setSectionsId(containerId);
    KxDbSections* container = nullptr;
    if (zcdbOpenObject(container, containerId, ZcDb::kForWrite) == Zcad::eOk) {
      container->lineAppend(lines[i]);
      container->sortLines(line);
      KxDbAlignment* alignment = container->alignment(ZcDb::kForRead);
      // CvSection opens this container for write itself, so it must be closed by now; the
      // alignment was fetched through it first.
      container->close();
      if (alignment != nullptr) {
        line->updateLine(alignment);
        alignment->close();
      }
    }
    // Only a line with exactly one section is a candidate, and the exact class test below then
    // rejects anything that is not the legacy class, derived classes included.
    if (line->sectionCount() == 1) {
      KxDbStyleEntity* object = nullptr;
      // Read now because CvSection empties the line's section list.
      const ZcDbObjectId legacyId = line->sectionAt(0);
      if (zcdbOpenObject(object, legacyId, ZcDb::kForWrite) == Zcad::eOk) {
        if (auto* legacy = KxDbSection::cast(object); legacy != nullptr && object->isA() == KxDbSection::desc()) {
          CvSection(legacy, line, containerId);
          // The flag is class-wide, so it is raised for this one erase and lowered straight after.
          KxDbSection::setEraseEnable(1);
          object->erase();
          KxDbSection::setEraseEnable(0);
          ++converted;
        }
        object->close();
      }
    }
    // Each view clips to the line's section its clip surface names.
    for (int v = 0; v < line->viewCount(); ++v) {
      KxDbSectionView* view = nullptr;
      if (zcdbOpenObject(view, line->viewAt(v), ZcDb::kForWrite) != Zcad::eOk) continue;
      // Has to follow CvSection, so that the surface name is looked up among the new cross
      // sections.
      view->setClipSection(line->sectionAtName(view->clipSurface()));
      view->close();
    }
    line->close();
    if (zcdbOpenObject(container, containerId, ZcDb::kForRead) == Zcad::eOk) {
      // The container was made in the first pass, so its first group is the one with all lines;
      // there is none if that group could not be added.
      const ZcDbObjectId first = container->groupCount() > 0 ? container->groupAt(0) : ZcDbObjectId::kNull;
      container->close();
      KxDbSampleGroup* group = nullptr;
      if (!first.isNull() && zcdbOpenObject(group, first, ZcDb::kForWrite) == Zcad::eOk) {
        group->updateGroup(nullptr, nullptr, 1);
        group->close();
      }
    }
  }
  kxsc::switches().line = 1;
  return converted;
}

// Turns the records of each view's old label set into label entities and lists their ids in the
// same set.
void KxScObjectsApp::convertOldViewLabels() {
  ZcDbObjectIdArray views;
  CvSelect(L"KXDBSECTIONVIEW", views);
  // The views change without their reactions, which would redraw labels
  // that are only being made.
  kxsc::switches().view = 0;
  for (int i = 0; i < views.length(); ++i) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, views[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    KxRsSectionViewLabelSet& set = view->labelSet();
    // Index 0 is read and removed on every round, so three records take three rounds and the loop
    // ends when none is left.
    while (const KxRsSectionViewLabel* record = set.atOld(0)) {
      KxDbSectionViewLabel* label = nullptr;
      if (record->type() == KxSc::kViewLabelStyleOffsetElevation)
        label = new KxDbSectionViewLabel(record->styleId(), ZcDbObjectId::kNull, record->positionOE(), views[i]);
      else if (record->type() == KxSc::kViewLabelStyleGrade)
        label = new KxDbSectionViewLabel(record->styleId(), record->startOE(), record->endOE(), views[i]);
      // Records of other types produce no label, but are still removed below.
      if (label != nullptr) {
        label->setSectionName1(record->sectionCode1());
        label->setSectionName2(record->sectionCode2());
      }
      // The record belongs to the old set, so everything needed from it is copied before this call
      // and it is not used afterwards.
      set.removeAtOld(0);
      ZcDbObjectId id;
      // An id enters the set only when the label is really in the drawing; CvAppend deletes a
      // refused one.
      if (label != nullptr && CvAppend(label, id)) {
        label->close();
        set.append(id);
      }
    }
    view->close();
  }
  kxsc::switches().view = 1;
}

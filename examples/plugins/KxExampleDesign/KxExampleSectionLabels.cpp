/*
 * Labels the design sections of alignment 1 and prints the result; a separate command places
 * section views and builds a group of sample lines. Labelling and checking both go through
 * ForEachDesignSection, which collects the alignment's line ids and hands each section it finds to
 * a callback, and Describe prints the first one. The check command only reads, so it reports what
 * is stored in the drawing. The view command edits the standard section style, appends views and
 * links them to their lines, then makes the group.
 */
#include "KxExampleSectionLabels.h"
#include "KxExampleSupport.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <KxDbAlignment.h>
#include <KxDbCrossSection.h>
#include <KxDbCrossSectionLabelSet.h>
#include <KxDbSampleGroup.h>
#include <KxDbSampleLine.h>
#include <KxDbSections.h>
#include <KxDbSectionStyleSection.h>
#include <KxDbSectionView.h>
#include <KxDbSectionViewBandStyleSection.h>
#include <KxRsCrossSectionPoint.h>
#include <KxScExports.h>
#include <KxScStyleManager.h>
#include <appearance/KxDbTreeNode.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <toolkit/KxUtDatabase.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// Name by which each sample line is asked for its section; lines that have none under it are
// passed over and not counted.
constexpr const wchar_t* kLabelledSource = L"Проект";

// Calls `visit` with every design section of alignment 1, open for `mode`.
int ForEachDesignSection(ZcDbDatabase* db, ZcDb::OpenMode mode, const std::function<void(KxDbCrossSection*)>& visit) {
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, kxagObjectManager()->alignmentId(1, db), ZcDb::kForRead) != Zcad::eOk) return 0;
  ZcDbObjectIdArray lines;
  alignment->lineGetObjectIdArray(lines);
  alignment->close();
  int count = 0;
  for (int i = 0; i < lines.length(); ++i) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lines[i], ZcDb::kForRead) != Zcad::eOk) continue;
    // Only the section is opened for `mode`; its line stays open for read around it. The section
    // is closed right after the callback, so `visit` must neither close it nor keep the pointer.
    if (KxDbCrossSection* section = line->section(CString(kLabelledSource), mode)) {
      visit(section);
      section->close();
      ++count;
    }
    line->close();
  }
  return count;
}

std::wstring Offsets(const std::vector<double>& values) {
  std::wstring text;
  for (double v : values) text += (text.empty() ? L"" : L" ") + Fixed(v, 0);
  return text;
}

// The generators of a set and the offsets of its main generator over the
// section's points.
void Describe(const wchar_t* command, const KxDbCrossSection* section) {
  const KxDbCrossSectionLabelSet& set = section->labelSet();
  std::wstring kinds;
  const KxRsCrossSectionGenerator* main = nullptr;
  for (int i = 0; i < set.count(); ++i) {
    kinds += (kinds.empty() ? L"" : L", ") + std::wstring(set.at(i)->generatorName().Trim().GetString());
    if (set.at(i)->generatorType() == KxRsCrossSectionGenerator::kOffsetMain) main = set.at(i);
  }
  Say(std::wstring(command) + L": " + std::wstring(section->name().GetString()) + L" labels " + kinds + L".");
  // pointAt(0) and minorAt(0) below need at least one point and one minor generator; without them
  // only the line of generator names is printed.
  if (main == nullptr || section->pointCount() == 0 || main->minorCount() == 0) return;
  const double first = section->pointAt(0)->offset();
  const double last = section->pointAt(section->pointCount() - 1)->offset();
  // The range is taken from the first and last points. After SectionLabelsCommand the steps passed
  // here are 10 for the main offsets and 2 for the minor ones, and the minor ones are worked out
  // from the main list, so that list has to be made first.
  const std::vector<double> mains = KxRsCrossSectionGenerator::mainOffsets(first, last, main->step());
  Say(L"  main offsets " + Offsets(mains));
  Say(L"  minor offsets " +
      Offsets(KxRsCrossSectionGenerator::minorOffsets(mains, main->step(), main->minorAt(0)->step(), mains)));
}

}  // namespace

void SectionLabelsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxScStyleManager* styles = kxscStyleManager();
  if (db == nullptr || styles == nullptr || kxagObjectManager() == nullptr) {
    Say(L"KXDEMOSECTIONLABELS: no drawing or sections module.");
    return;
  }
  KxDbCrossSectionLabelSet* standard = nullptr;
  // Kept open for read through the whole pass, because the callback copies from it for each
  // section; it is closed once the pass is over.
  if (zcdbOpenObject(standard, styles->styleStandard(KxSc::kSectionLabelSet, db), ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOSECTIONLABELS: no standard label set.");
    return;
  }
  const ZcDbObjectId offsetStyle = styles->styleStandard(KxSc::kSectionLabelStyleOffset, db);
  const int labelled = ForEachDesignSection(db, ZcDb::kForWrite, [&](KxDbCrossSection* section) {
    KxDbCrossSectionLabelSet& set = section->labelSet();
    // Assigning replaces the section's own set, so a repeated run starts from the standard
    // generators again instead of adding to those of the previous run.
    set = *standard;
    KxRsCrossSectionGenerator* main = set.append(KxRsCrossSectionGenerator::kOffsetMain, offsetStyle);
    if (main == nullptr) return;
    main->setStep(10.0);
    // The minor generator hangs under the main one and not directly in the set; Describe finds it
    // there through minorAt(0).
    auto* minor = new KxRsCrossSectionGenerator(nullptr);
    minor->setGeneratorType(KxRsCrossSectionGenerator::kOffsetMinor);
    minor->setStyleId(offsetStyle);
    minor->setStep(2.0);
    main->minorAppend(minor);
    set.sort();
  });
  standard->close();
  Say(L"KXDEMOSECTIONLABELS: " + std::to_wstring(labelled) + L" design sections labelled.");
  bool first = true;
  // A second pass, for read, after the writing one has closed each section. It walks all of them,
  // but the flag lets only the first be printed.
  ForEachDesignSection(db, ZcDb::kForRead, [&](KxDbCrossSection* section) {
    if (first) Describe(L"KXDEMOSECTIONLABELS", section);
    first = false;
  });
}

void SectionLabelsCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || kxscStyleManager() == nullptr || kxagObjectManager() == nullptr) return;
  bool first = true;
  int generators = 0;
  const int sections = ForEachDesignSection(db, ZcDb::kForRead, [&](KxDbCrossSection* section) {
    if (first) Describe(L"KXDEMOSECTIONLABELSCHECK", section);
    first = false;
    generators += section->labelSet().count();
  });
  Say(L"KXDEMOSECTIONLABELSCHECK: " + std::to_wstring(sections) + L" design sections, " +
      std::to_wstring(generators) + L" generators.");
  // The section-data band styles of the drawing: two for elevations, one for
  // distances.
  for (const wchar_t* name : {L"Стандартный", L"Отметки", L"Расстояния"}) {
    KxDbSectionViewBandStyleSection* band = nullptr;
    ZcDbObjectId id;
    // The name is resolved through the root node of the style tree. If the root does not open,
    // `id` stays null and the open below fails, so that style is skipped.
    if (KxDbTreeNode* node = nullptr;
        zcdbOpenObject(node, kxscStyleManager()->styleRoot(KxSc::kViewBandStyleSection, db), ZcDb::kForRead) ==
        Zcad::eOk) {
      id = node->at(CString(name));
      node->close();
    }
    if (zcdbOpenObject(band, id, ZcDb::kForRead) != Zcad::eOk) continue;
    Say(L"  band style " + std::wstring(name) + L": height " + Fixed(band->height(), 0) + L", " +
        std::to_wstring(band->layoutCount()) + L" layouts, distances " +
        (band->displayStyle2dAt(7)->visible() ? L"shown" : L"hidden"));
    band->close();
  }
}

void SectionViewsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || kxscStyleManager() == nullptr || kxagObjectManager() == nullptr) return;
  // The design style shows the cut and fill areas (red and green) with
  // their labels.
  KxDbSectionStyleSection* style = nullptr;
  if (zcdbOpenObject(style, kxscStyleManager()->styleStandard(KxSc::kSectionObjectStyle, db), ZcDb::kForWrite) ==
      Zcad::eOk) {
    for (int i : {6, 7, 8, 9}) {
      style->displayStyle2dAt(i)->setVisible(1);
      ZcCmColor color;
      // Even components get colour index 1 and odd ones 3: 6 and 8 turn red, 7 and 9 green.
      color.setColorIndex(i % 2 == 0 ? 1 : 3);
      style->displayStyle2dAt(i)->setColor(color);
    }
    style->close();
  }
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, kxagObjectManager()->alignmentId(1, db), ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbObjectIdArray lines;
  alignment->lineGetObjectIdArray(lines);
  alignment->close();
  int placed = 0;
  // Indexes 3 to 5 are the fourth to sixth lines. With five lines only two views are placed, with
  // three or fewer none.
  for (int i = 3; i < 6 && i < lines.length(); ++i) {
    auto* view = new KxDbSectionView();
    view->setSampleLineId(lines[i]);
    // The views stand in a row 230 apart: x is 100, 330 and 560, all at y -450.
    view->setPosition(ZcGePoint3d(100.0 + 230.0 * (i - 3), -450.0, 0));
    view->setScale(4.0, 8.0);
    view->setLeftOffset(-25);
    view->setRightOffset(25);
    view->setElevationRange(95, 110);
    view->setOffsetDynamic(0);
    view->setElevationDynamic(0);
    view->setStyleId(kxscStyleManager()->styleDefault(KxSc::kViewObjectStyle, db));
    view->setDatabaseDefaults(db);
    ZcDbObjectId viewId;
    if (kxdbAppendEntityWithID(view, viewId, 1) != Zcad::eOk) continue;
    view->close();
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lines[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    // The link is kept on both sides: the view already has the line's id, and the line gets the
    // view's id, which exists only after the append.
    line->viewAppend(viewId);
    line->close();
    ++placed;
  }
  Say(L"KXDEMOSECTIONVIEWS: " + std::to_wstring(placed) + L" section views placed.");
  // The group of all lines of the alignment.
  KxDbSections* sections = nullptr;
  if (zcdbOpenObject(alignment, kxagObjectManager()->alignmentId(1, db), ZcDb::kForRead) != Zcad::eOk) return;
  const ZcDbObjectId containerId = alignment->sectionsId();
  if (zcdbOpenObject(sections, containerId, ZcDb::kForWrite) != Zcad::eOk) {
    alignment->close();
    return;
  }
  auto* group = new KxDbSampleGroup();
  group->setSectionsId(containerId);
  group->setType(KxSc::kSampleGroupAll);
  group->setName(sections->groupNextName(CString(L"<ВСЕ ЛИНИИ>")));
  ZcDbObjectId groupId;
  group->setDatabaseDefaults(db);
  if (kxdbAppendEntityWithID(group, groupId, 1) == Zcad::eOk) {
    // Called after the append, while the container is open for write and the alignment for read.
    // The line count and stations printed below are read after these updates.
    group->updateReferences(1, sections);
    group->updateGroup(sections, alignment, 0);
    Say(L"KXDEMOSECTIONVIEWS: group " + std::wstring(group->name().GetString()) + L" of " +
        std::to_wstring(group->lineCount()) + L" lines, stations " + Fixed(group->startStation()) + L" to " +
        Fixed(group->endStation()) + L".");
    group->close();
  }
  sections->close();
  alignment->close();
}

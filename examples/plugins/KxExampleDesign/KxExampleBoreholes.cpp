/*
 * Fills a drawing that already has an alignment and a geology tree with a demo site, then prints
 * what the drawing holds. The site comes first, since elements, aquifer, boreholes and section
 * line refer to it by id; boreholes then refer to the elements and the aquifer, and the section's
 * extended data to the site, the line and the boreholes. BhPrint works from the drawing alone, so
 * both commands share it and their output can be compared after a save and reopen.
 */
#include "KxExampleBoreholes.h"
#include "KxExampleSupport.h"

#include <KxDbAlignment.h>
#include <KxDbGeologyAquifer.h>
#include <KxDbGeologyBorehole.h>
#include <KxDbGeologyBoreholeStyle.h>
#include <KxDbGeologyElement.h>
#include <KxDbGeologyExtendedData.h>
#include <KxDbGeologySampleLine.h>
#include <KxDbGeologySite.h>
#include <KxGoExports.h>
#include <KxGoObjectManager.h>
#include <KxGoStyleManager.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtDatabase.h>

#include <memory>
#include <string>

namespace {

// The stored station of a borehole as text: picket "+" plus with ten decimals.
CString BhStation(const KxDbGeologyBorehole& b) {
  int picket = 0;
  double plus = 0.0, offset = 0.0;
  b.picketPlusOffset(picket, plus, offset);
  return kxutIntToStr(picket, 0) + L"+" + kxutDoubleToStr(plus, 10, TRUE);
}

using kxexample::Fixed;
using kxexample::Say;

std::wstring BhText(const CString& text) { return std::wstring(text.GetString()); }

// The section line's label: the first part of its name at its start, the
// second at its end.
ZcDbObjectId BhLineLabelStyle(ZcDbDatabase* db) {
  auto* style = new KxDbLabelStyle();
  style->setName(CString(L"Разрез"));
  const std::pair<unsigned long, const wchar_t*> ends[] = {{30, L"Первая часть названия"},
                                                           {32, L"Вторая часть названия"}};
  // The field name serves twice: as the name of the text and as the key for its default value. The
  // first number of the pair becomes the anchor, which puts the two texts at different ends of the
  // line.
  for (const auto& [location, field] : ends) {
    std::unique_ptr<KxStValue> value(kxstDefaultValue(KxSt::ValueType(1), field, nullptr));
    auto* text = new KxRsLabelEntityText();
    text->setName(CString(field));
    text->anchorPoint().setValue(static_cast<int>(location));
    // kxstDefaultValue may give no value for the field; the text then stays in the style with
    // empty contents.
    text->contents().setValue(value != nullptr ? value->formatString() : CString());
    text->height().setValue(10.0);
    text->offsetY().setValue(6.0);
    text->attachment().setValue(7);
    style->layout().append(text);
  }
  ZcDbObjectId id;
  if (db->addZcDbObject(id, style) != Zcad::eOk) {
    delete style;
    return ZcDbObjectId::kNull;
  }
  style->close();
  return id;
}

template <class T>
ZcDbObjectId BhAppend(T* entity, ZcDbDatabase* db) {
  // On success the entity is left open for write, so the caller can go on with it and must close
  // it. On failure it has been deleted, and the pointer must not be touched once a null id comes
  // back.
  entity->setDatabaseDefaults(db);
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(entity, id, 1) != Zcad::eOk) {
    delete entity;
    return ZcDbObjectId();
  }
  return id;
}

void BhPrint(ZcDbDatabase* db, const wchar_t* command) {
  ZcDbObjectIdArray sites;
  kxgoObjectManager()->getObjectArray(KxGo::kObjectSite, sites, db);
  KxDbGeologySite* site = nullptr;
  // The empty check has to stand first: with no sites the index would be -1. The last site of the
  // array is the one printed, so a drawing with several sites shows just that one.
  if (sites.isEmpty() || zcdbOpenObject(site, sites[sites.length() - 1], ZcDb::kForRead) != Zcad::eOk) {
    Say(std::wstring(command) + L": the drawing has no geology site.");
    return;
  }
  ZcDbObjectIdArray boreholes, lines;
  site->boreholeObjectIdArray(boreholes);
  site->sampleLineObjectIdArray(lines);
  Say(std::wstring(command) + L": site \"" + BhText(site->name()) + L"\", " + std::to_wstring(boreholes.length()) +
      L" boreholes, analysis " + std::to_wstring(site->isAnalysis()));
  // Both id arrays are filled by now, so the site can be closed before its boreholes and lines are
  // opened one by one.
  site->close();
  for (int i = 0; i < boreholes.length(); ++i) {
    KxDbGeologyBorehole* b = nullptr;
    if (zcdbOpenObject(b, boreholes[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcGePoint3d p = b->position();
    std::wstring intervals;
    for (int k = 0; k < b->elementCount(); ++k)
      intervals += (k ? L", " : L"") + Fixed(b->elementAt(k)->elevationUpperAbsolute()) + L".." +
                   Fixed(b->elementAt(k)->elevationBottomAbsolute());
    std::wstring water = L"-";
    // Just the first aquifer is reported; a borehole without any prints "-".
    if (b->aquiferCount() > 0) water = Fixed(b->aquiferAt(0)->elevationAbsolute());
    Say(L"  " + BhText(b->name()) + L" at (" + Fixed(p.x) + L", " + Fixed(p.y) + L"), mouth " + Fixed(p.z) +
        L", depth " + Fixed(b->depth()) + L", intervals " + intervals + L", water " + water + L", probes " +
        std::to_wstring(b->probeCount()) + L", next probe " + std::to_wstring(b->probeNextNumber()) +
        (b->alignmentId().isNull() ? L"" : L", station " + BhText(BhStation(*b))));
    b->close();
  }
  for (int i = 0; i < lines.length(); ++i) {
    KxDbGeologySampleLine* line = nullptr;
    if (zcdbOpenObject(line, lines[i], ZcDb::kForRead) != Zcad::eOk) continue;
    CString first, second;
    line->splitName(first, second);
    // Taken while the line is open, because the line is closed before the data object is opened.
    // If that object cannot be opened, the line's own entry is still printed and its stations are
    // left out.
    const ZcDbObjectId dataId = line->geologyExtendedDataId();
    ZcArray<ZcGePoint2d> vertices;
    line->getSampleLineForSection(vertices);
    Say(L"  section line " + BhText(line->name()) + L" (" + BhText(first) + L" / " + BhText(second) + L"): " +
        std::to_wstring(vertices.length()) + L" vertices, length " + Fixed(line->length()));
    line->close();
    KxDbGeologyExtendedData* data = nullptr;
    if (zcdbOpenObject(data, dataId, ZcDb::kForRead) != Zcad::eOk) continue;
    std::wstring stations;
    for (int k = 0; k < data->boreholeCount(); ++k) stations += (k ? L", " : L"") + Fixed(data->boreholeStation(k));
    Say(L"    stations " + stations);
    data->close();
  }
}

}  // namespace

void BoreholesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxGoStyleManager* styles = kxgoStyleManager();
  KxGoObjectManager* objects = kxgoObjectManager();
  const ZcDbObjectId alignmentId = kxexample::FirstInModelSpace(db, KxDbAlignment::desc());
  if (db == nullptr || styles == nullptr || objects == nullptr || objects->root(db).isNull() || alignmentId.isNull()) {
    Say(L"KXDEMOBOREHOLES: the drawing has no geology tree or no alignment.");
    return;
  }
  // A site with two elements and an aquifer.
  auto* newSite = new KxDbGeologySite();
  newSite->setName(CString(L"Площадка трассы"));
  ZcDbObjectId site;
  if (db->addZcDbObject(site, newSite) != Zcad::eOk) {
    delete newSite;
    return;
  }
  newSite->close();
  KxDbTreeNode* root = nullptr;
  if (zcdbOpenObject(root, objects->root(db), ZcDb::kForWrite) == Zcad::eOk) {
    // Files the site in the geology tree under the same name that the site object carries.
    root->setAt(CString(L"Площадка трассы"), site, true);
    root->close();
  }
  ZcDbObjectId elements[2];
  const wchar_t* names[2] = {L"1", L"2"};
  for (int i = 0; i < 2; ++i) {
    auto* element = new KxDbGeologyElement();
    element->setName(CString(names[i]));
    element->setGeologySiteId(site);
    elements[i] = BhAppend(element, db);
    if (elements[i].isNull()) continue;
    // Runs after the append, when the element has an id; the aquifer, the boreholes and the
    // section data follow the same order.
    element->updateReferences();
    element->close();
  }
  auto* aquifer = new KxDbGeologyAquifer();
  aquifer->setName(CString(L"Горизонт"));
  aquifer->setGeologySiteId(site);
  ZcDbObjectId aquiferId;
  if (db->addZcDbObject(aquiferId, aquifer) == Zcad::eOk) {
    aquifer->updateReferences();
    aquifer->close();
  } else {
    delete aquifer;
  }

  // A marker large enough to see at the drawing's scale.
  const ZcDbObjectId boreholeStyle = styles->createDefault(KxGo::kStyleBoreholeObject, CString(L"Скважина"), db);
  KxDbGeologyBoreholeStyle* style = nullptr;
  // One style object serves all five boreholes, so the marker size is set once here.
  if (zcdbOpenObject(style, boreholeStyle, ZcDb::kForWrite) == Zcad::eOk) {
    style->setMarkerSize(8.0);
    style->close();
  }
  // Five boreholes: the first two by station and offset on the alignment,
  // the rest beside it.
  struct Hole {
    // The first two rows give a station as picket and plus. In the other rows picket is unused and
    // plus alone is the distance along the alignment. The offset is measured from the alignment in
    // both cases, and mouth is the elevation of the top.
    const wchar_t* name;
    int picket;
    double plus, offset, mouth, t1, t2;
  };
  const Hole holes[] = {{L"Скв-1", 10, 40.0, 8.0, 152.0, 2.0, 3.5},
                        {L"Скв-2", 11, 20.0, -6.0, 150.5, 1.5, 4.0},
                        {L"Скв-3", 0, 150.0, 12.0, 149.0, 2.5, 3.0},
                        {L"Скв-4", 0, 175.0, -10.0, 148.2, 3.0, 2.0},
                        {L"Скв-5", 0, 196.0, 5.0, 147.0, 1.0, 5.0}};
  ZcDbObjectIdArray made;
  for (int i = 0; i < 5; ++i) {
    const Hole& h = holes[i];
    auto* b = new KxDbGeologyBorehole();
    b->setName(CString(h.name));
    b->setGeologySiteId(site);
    b->setStyleId(boreholeStyle);
    b->setBoreholeType(1);
    b->setElevation(h.mouth);
    if (i < 2) {
      b->setAlignmentId(alignmentId);
      b->setPositionType(1);
      b->setPicketPlusOffset(h.picket, h.plus, h.offset);
      // The position is worked out from the station stored just above, so the alignment and the
      // picket have to be set first. If no point is found, a message is printed and the borehole
      // is still added.
      if (!b->updatePositionByStation(alignmentId)) Say(L"KXDEMOBOREHOLES: no point for " + std::wstring(h.name));
    } else {
      KxDbAlignment* alignment = nullptr;
      if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) == Zcad::eOk) {
        const ZcGePoint2d p = alignment->pointLocation(h.plus, h.offset);
        alignment->close();
        // These boreholes keep no link to the alignment: it is opened just to turn distance and
        // offset into a point. Their printed line therefore has no station.
        b->setPosition(ZcGePoint3d(p.x, p.y, h.mouth));
      }
    }
    b->elementAppend(elements[0], h.t1);
    b->elementAppend(elements[1], h.t2);
    // Only the second borehole gets an aquifer, so the listing shows a water level for one and "-"
    // for the other four.
    if (i == 1) b->aquiferAppend(aquiferId, 4.2);
    b->probeAppend(1.0, 1);
    // The second probe goes 1.0 beyond the first element's value: for the first borehole t1 is
    // 2.0, so it lies at 3.0.
    b->probeAppend(h.t1 + 1.0, 2);
    b->probeAt(0)->setNumber(b->probeNextNumber());
    b->addResistancelData(1.0, 20.0, 3.5);
    const ZcDbObjectId id = BhAppend(b, db);
    // A borehole that could not be added is missing from made, which shifts the later indexes and
    // makes the section line below be skipped.
    if (id.isNull()) continue;
    b->updateReferences();
    b->close();
    made.append(id);
  }
  KxDbGeologySite* open = nullptr;
  // The analysis waits until the boreholes are written and closed, since it works on the whole
  // site.
  if (zcdbOpenObject(open, site, ZcDb::kForWrite) == Zcad::eOk) {
    open->analysis();
    open->close();
  }
  // The section line through boreholes 1, 2, 3 and 5.
  if (made.length() == 5) {
    auto* line = new KxDbGeologySampleLine();
    line->setName(CString(L"I-II"));
    line->setStyleId(styles->createDefault(KxGo::kStyleLineObject, CString(L"Разрез"), db));
    line->setLabelStyleId(BhLineLabelStyle(db));
    const ZcDbObjectId lineId = BhAppend(line, db);
    if (!lineId.isNull()) {
      line->setGeologySiteId(site);
      line->close();
      auto* data = new KxDbGeologyExtendedData(site, lineId);
      for (int i : {0, 1, 2, 4}) data->boreholeAppend(made[i]);
      // The data object is built from the line's id, so the line had to be appended before it. If
      // this append fails, BhAppend has already deleted the data.
      if (!BhAppend(data, db).isNull()) {
        data->updateReferences();
        data->close();
      }
      // The line is reopened for its update after the data has been closed, so that the update can
      // use the boreholes just listed there.
      if (zcdbOpenObject(line, lineId, ZcDb::kForWrite) == Zcad::eOk) {
        line->updateLine();
        line->close();
      }
    }
  }
  BhPrint(db, L"KXDEMOBOREHOLES");
}

// Creates nothing and changes nothing: it opens the stored objects for read and lists them.
void BoreholesCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || kxgoObjectManager() == nullptr) return;
  BhPrint(db, L"KXDEMOBOREHOLESCHECK");
}

// Shared helpers of the corridor tests: a drawing prepared as the product's
// corridors module prepares it (the "Corridor" style folders with their
// "Стандартный" styles, a current project with its "Corridor_Root"), and
// corridors filled the way outside modules fill them.
#pragma once

#include "AlignmentTestSupport.h"
#include "KxAgExports.h"
#include "KxDbCorridor.h"
#include "KxDbCorridorStylePolyline.h"
#include "KxDbCorridorStyleSurface.h"

#include <appearance/KxDbTreeNode.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Dictionary.h>
#include <db/Extents.h>
#include <ge/Polyline3d.h>
#include <toolkit/KxUtTextHeight.h>

namespace cortest {

inline const GUID kProject = {0x1a2b3c4d, 0x0102, 0x0304, {1, 2, 3, 4, 5, 6, 7, 8}};
inline const wchar_t* const kStandard = L"Стандартный";

// The size of the part of a record that a base class writes: where the
// class's own part (its version first) begins.
template <class Base, class T>
std::size_t BasePartSize(const T& obj) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  EXPECT_EQ(obj.Base::dwgOutFields(&f), Zcad::eOk);
  return f.buffer().size();
}

inline ZcDbObjectId AddNode(const ZcDbObjectId& parentId, const wchar_t* key) {
  KxDbTreeNode* parent = nullptr;
  if (zcdbOpenObject(parent, parentId, ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = parent->create(CString(key), CString(key), 0, 0, -1);
  parent->close();
  return id;
}

// The style folders and standard styles, the current project and its
// corridor root. Answers the corridor root's id.
inline ZcDbObjectId PrepareDrawing(ZcDbDatabase* db) {
  KxAgStyleManager* styles = kxagStyleManager();
  const ZcDbObjectId corridor = AddNode(styles->root(db), L"Corridor");
  AddNode(corridor, L"Corridor_Style_Set");
  AddNode(corridor, L"Corridor_Polyline");
  AddNode(corridor, L"Corridor_Surface");
  styles->createDefault(KxAg::kStyleCorridorPolyline, CString(kStandard), db);
  styles->createDefault(KxAg::kStyleCorridorSurface, CString(kStandard), db);
  styles->createDefault(KxAg::kStyleCorridorSet, CString(kStandard), db);
  kxutSetProjectData(1, kProject);
  KxAgObjectManager* objects = kxagObjectManager();
  objects->createDatabase(db);
  ZcDbDictionary* project = nullptr;
  if (zcdbOpenObject(project, objects->projectRoot(kProject, db), ZcDb::kForWrite) != Zcad::eOk)
    return ZcDbObjectId::kNull;
  auto* root = new KxDbTreeNode(CString(L"Corridor_Root"), 0);
  ZcDbObjectId rootId;
  if (project->setAt(L"Corridor_Root", root, rootId) == Zcad::eOk) root->close();
  else delete root;
  project->close();
  return rootId;
}

// A new style of the node's class, added to the drawing (not to the tree).
template <class Style>
ZcDbObjectId AddStyle(ZcDbDatabase* db, Style* style) {
  ZcDbObjectId id;
  EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
  style->close();
  return id;
}

inline ZcGePolyline3d Line3d(std::initializer_list<ZcGePoint3d> points) {
  ZcGePoint3dArray list;
  for (const ZcGePoint3d& p : points) list.append(p);
  return ZcGePolyline3d(list);
}

inline KxRsCorridorPolyline* NewString(const wchar_t* code, std::initializer_list<ZcGePoint3d> points) {
  auto* s = new KxRsCorridorPolyline();
  s->setName(CString(code));
  ZcArray<ZcGePoint3d> list;
  for (const ZcGePoint3d& p : points) list.append(p);
  s->setPolyline(list);
  ZcGePolyline3d segment(list);
  ZcArray<ZcGePolyline3d*> segments;
  segments.append(&segment);
  s->setSegments(segments);
  return s;
}

// A strip of two triangles over the quadrilateral between two boundaries.
inline KxRsCorridorSurface* NewStrip(const wchar_t* code, const ZcGePolyline3d& start, const ZcGePolyline3d& end) {
  auto* s = new KxRsCorridorSurface();
  s->setName(CString(code));
  s->setStartBoundary(start);
  s->setEndBoundary(end);
  ZcArray<ZcGePoint3d> v;
  v.append(start.fitPointAt(0));
  v.append(start.fitPointAt(start.numFitPoints() - 1));
  v.append(end.fitPointAt(end.numFitPoints() - 1));
  v.append(end.fitPointAt(0));
  s->setCoordinate(v);
  ZcArray<int> a, b, c;
  a.append(0), b.append(1), c.append(2);
  a.append(0), b.append(2), c.append(3);
  s->setFaceIndex(a, b, c);
  return s;
}

}  // namespace cortest

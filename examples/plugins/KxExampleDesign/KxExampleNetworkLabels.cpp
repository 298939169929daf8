// KXDEMONETLABELS and KXDEMONETLABELSCHECK: network labels of every kind on
// the nets of KXDEMONET, made the way the product's label commands make
// them (a label in model space listed in its net's label set, a crossing
// label also among the other net's references), a grip edit of the sewer,
// and a check that prints what the labels show.
#include "KxExampleNetworkLabels.h"

#include "KxExampleSupport.h"

#include <KxDbNet.h>
#include <KxDbNetworkLabel.h>
#include <KxDbSegmentInfo.h>
#include <KxDbVertex.h>
#include <KxNtExports.h>
#include <KxNtStyleManager.h>

#include <db/HostApplicationServices.h>
#include <dbent/GripData.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <string>

namespace {

using kxexample::Fixed;
using kxexample::ModelSpaceEntities;
using kxexample::Say;

// Goes through the nets of model space and returns the first whose unique name matches exactly, or
// a null id if there is none. Nets that cannot be opened are passed over.
ZcDbObjectId NetByName(ZcDbDatabase* db, const wchar_t* name) {
  const ZcDbObjectIdArray nets = ModelSpaceEntities(db, KxDbNet::desc());
  for (int i = 0; i < nets.length(); ++i) {
    KxDbNet* net = nullptr;
    if (zcdbOpenObject(net, nets[i], ZcDb::kForRead) != Zcad::eOk) continue;
    // The comparison is kept in a flag because the net has to be closed on both outcomes and its
    // pointer must not be used after that.
    const bool found = net->uniqueName() == CString(name);
    net->close();
    if (found) return nets[i];
  }
  return ZcDbObjectId::kNull;
}

// The label appended to model space and listed in its net's label set (and
// a crossing label among the other net's references).
bool AddLabel(KxDbNetworkLabel* label, const ZcDbObjectId& netId, const ZcDbObjectId& otherId, ZcDbDatabase* db) {
  label->setDatabaseDefaults(db);
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(label, id, 1) != Zcad::eOk) {
    // A label that did not enter the database still belongs to this function, so it is deleted and
    // not closed.
    delete label;
    return false;
  }
  label->close();
  KxDbNet* net = nullptr;
  // The net is opened for write because its label set changes. The result of the function tells
  // whether the label reached model space, not whether this step took place.
  if (zcdbOpenObject(net, netId, ZcDb::kForWrite) == Zcad::eOk) {
    net->labelSet()->labelAppend(id);
    net->close();
  }
  // Labels that concern one net pass a null id here; the crossing label passes the branch, which
  // then refers to a label listed under the sewer.
  if (!otherId.isNull() && zcdbOpenObject(net, otherId, ZcDb::kForWrite) == Zcad::eOk) {
    net->labelSet()->referenceAppend(id);
    net->close();
  }
  return true;
}

// A water branch of the supply crossing the sewer's first span above it.
ZcDbObjectId WaterBranch(const ZcGePoint2d& o) {
  auto* net = new KxDbNet();
  // A straight line across the sewer's first span, which runs from the origin to 30 along x. They
  // cross at (20, 0) from the origin: halfway along the branch and two thirds along the span.
  const ZcGePoint2d points[] = {{o.x + 20.0, o.y - 12.0}, {o.x + 20.0, o.y + 12.0}};
  for (int i = 0; i < 2; ++i)
    if (net->addVertexAt(i, points[i], KxDbVertex::kVertex, KxDbNet::newVertexId()) == nullptr) {
      delete net;
      return ZcDbObjectId::kNull;
    }
  net->setUniqueName(CString(L"В1-1"));
  net->setTypeNet(CString(L"Водопровод"));
  net->setIsDesigned(1);
  net->setIsPipe(1);
  // Both ends have the same elevation, so the branch is level. KXDEMONET gives the ends of the
  // sewer's first span 101.0 and 100.7, which puts the branch 0.9 to 1.2 above them.
  for (int i = 0; i < 2; ++i) net->setZInVertex(i, 101.9);
  KxDbSegmentInfo* span = net->segmentInfo(0);
  span->setTypePipe(CString(L"ПЭ 110"));
  span->setPipeDiam(0.11);
  span->setWallWidth(0.0);
  net->setDatabaseDefaults(zcdbHostApplicationServices()->workingDatabase());
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(net, id, 1) != Zcad::eOk) {
    delete net;
    return ZcDbObjectId::kNull;
  }
  net->close();
  return id;
}

// What a label shows under a key while it is drawn on its net.
std::wstring Shown(KxDbNetworkLabel* label, KxDbNet* net, const wchar_t* key) {
  COleVariant value;
  // The lookup below is static and is given no label, so it has to run between the start and the
  // end of drawing, which name the label and net it answers for. The end call comes before any
  // return, so each start is matched.
  label->initLabelDraw(nullptr, net);
  const int found = KxDbNetworkLabel::layout_FeatureGetValue(CString(key), value, nullptr);
  label->endLabelDraw(nullptr, net);
  // A key that is not found prints as a dash, and a value of a type not handled here as a question
  // mark, so a misspelt key shows in the output instead of stopping the check.
  if (found == 0) return L"-";
  // The type tag says which member of the variant holds the value; reading another member would
  // give garbage. The text is copied into the result before the variant frees it.
  if (value.vt == VT_R8) return Fixed(value.dblVal);
  if (value.vt == VT_BSTR) return std::wstring(value.bstrVal);
  if (value.vt == VT_I4) return std::to_wstring(value.lVal);
  return L"?";
}

}  // namespace

void NetworkLabelsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxNtStyleManager* styles = kxntStyleManager();
  const ZcDbObjectId sewerId = NetByName(db, L"К1");
  if (db == nullptr || styles == nullptr || sewerId.isNull()) {
    Say(L"KXDEMONETLABELS: no sewer of KXDEMONET here, nothing added.");
    return;
  }
  KxDbNet* sewer = nullptr;
  if (zcdbOpenObject(sewer, sewerId, ZcDb::kForRead) != Zcad::eOk) return;
  ZcGePoint2d origin;
  // KXDEMONET puts the sewer's first vertex at the picked point, so this recovers the origin
  // without asking the user again.
  sewer->getPointAt(0, origin);
  // Closed here because AddLabel opens the same net for write, which fails while it is still open
  // for read.
  sewer->close();
  const ZcDbObjectId branchId = WaterBranch(origin);
  if (branchId.isNull()) {
    Say(L"KXDEMONETLABELS: the water branch cannot be built, nothing added.");
    return;
  }
  auto style = [&](KxNt::StyleType type) { return styles->styleStandard(type, db); };
  int added = 0;
  // AddLabel's true counts as 1 and its false as 0, so the sum is the number of labels added, 5 at
  // most. The empty braces are a null id: no other net refers to this label.
  added += AddLabel(new KxDbNetworkLabel(style(KxNt::kStyleLabelVertex), 1, sewerId), sewerId, {}, db);
  added += AddLabel(new KxDbNetworkLabel(KxDbNetworkLabel::kSegment, style(KxNt::kStyleLabelSegment), 0.5, sewerId),
                    sewerId, {}, db);
  added += AddLabel(new KxDbNetworkLabel(style(KxNt::kStyleLabelCase), 1, 0.5, sewerId), sewerId, {}, db);
  // The station label takes a style by name, where the other labels take the standard style of
  // their type.
  const ZcDbObjectId station =
      styles->styleByName(KxNt::kStyleLabelPointOn, KxNtStyleManager::s_strNameStationInteger, db);
  added += AddLabel(new KxDbNetworkLabel(KxDbNetworkLabel::kPointOn, station, 4.0, sewerId), sewerId, {}, db);
  auto* crossing = new KxDbNetworkLabel(style(KxNt::kStyleLabelIntersection), branchId, 0.5, 0.5, sewerId);
  crossing->setDeltaStandard(0.5);
  added += AddLabel(crossing, sewerId, branchId, db);
  // The crossing settles on the nets' real crossing when the branch changes.
  KxDbNet* branch = nullptr;
  if (zcdbOpenObject(branch, branchId, ZcDb::kForWrite) == Zcad::eOk) {
    // The text has no bearing on the geometry; setting it makes the branch close as a changed
    // object. This must follow AddLabel, which lists the crossing label among the branch's
    // references.
    branch->setDescription(CString(L"Ответвление к гидранту"));
    branch->close();
  }
  // The sewer's second vertex moved 2 m aside by its grip, the grades kept.
  KxDbNet::m_eGripFixType = KxDbNet::kGripFixGrades;
  if (zcdbOpenObject(sewer, sewerId, ZcDb::kForWrite) == Zcad::eOk) {
    // The grades to keep: each span's fall over its plan length.
    for (int i = 0; i < sewer->numSegments(); ++i) {
      KxDbSegmentInfo* span = sewer->segmentInfo(i);
      const double length = span->length2d();
      // The grade is stored as an angle, positive when the span falls. The first span drops 0.3
      // over 30, so it gets atan(0.01), about 0.01 radian. A span without length is skipped to
      // avoid dividing by zero.
      if (length > 0.0) span->setBias(std::atan((span->zInStartOfSegment() - span->zInEndOfSegment()) / length));
    }
    ZcGePoint3dArray points;
    ZcDbIntArray modes, geomIds;
    ZcArray<int> kinds, ids;
    sewer->getGripPoints(points, modes, geomIds, nullptr, nullptr, &kinds, &ids);
    int vertexId = -1, grip = -1;
    // The grips are tagged with vertex ids, not positions, so the index of the second vertex is
    // first turned into its id.
    sewer->getVertexId(1, vertexId);
    // The arrays run in parallel: entry i of the kinds and ids describes grip i. The search stops
    // at the first grip of kind 1 with this id; its position is what the move expects.
    for (int i = 0; i < kinds.length() && grip < 0; ++i)
      if (kinds[i] == 1 && ids[i] == vertexId) grip = i;
    ZcDbIntArray moved;
    moved.append(grip);
    // Without a match the index is still -1 and nothing is moved. Otherwise the vertex goes from
    // (30, 0) to (30, -2), measured from the sewer's start.
    if (grip >= 0) sewer->moveGripPointsAt(moved, ZcGeVector3d(0.0, -2.0, 0.0));
    sewer->close();
  }
  // The mode is a static member shared by all nets. It is put back even if the sewer could not be
  // opened, or later grip edits would go on keeping grades.
  KxDbNet::m_eGripFixType = KxDbNet::kGripFixNone;
  Say(L"Added " + std::to_wstring(added) + L" network labels and a water branch crossing the sewer.");
}

void NetworkLabelsCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectIdArray labels = ModelSpaceEntities(db, KxDbNetworkLabel::desc());
  for (int i = 0; i < labels.length(); ++i) {
    KxDbNetworkLabel* label = nullptr;
    if (zcdbOpenObject(label, labels[i], ZcDb::kForRead) != Zcad::eOk) continue;
    KxDbNet* net = nullptr;
    // The values are read from the label's net, so a label whose net cannot be opened is closed
    // and left out of the report.
    if (zcdbOpenObject(net, label->labeledObject(), ZcDb::kForRead) != Zcad::eOk) {
      label->close();
      continue;
    }
    std::wstring shown;
    switch (label->type()) {
      case KxDbNetworkLabel::kVertex:
        shown = Shown(label, net, L"Вершина.Префикс") + Shown(label, net, L"Вершина.Пользовательский номер") +
                L", station " + Shown(label, net, L"Вершина.Пикет");
        break;
      case KxDbNetworkLabel::kSegment:
        shown = Shown(label, net, L"Труба.Тип трубы") + L", length " + Shown(label, net, L"Участок.Длина 2D") +
                L", from " + Shown(label, net, L"Участок.Отметка начала") + L" to " +
                Shown(label, net, L"Участок.Отметка конца");
        break;
      case KxDbNetworkLabel::kPointOn:
        shown = L"station " + Shown(label, net, L"Точка.Пикет") + L", bottom " +
                Shown(label, net, L"Точка.Отметка низа");
        break;
      case KxDbNetworkLabel::kCase:
        shown = Shown(label, net, L"Футляр.Обозначение") + L", length " + Shown(label, net, L"Футляр.Длина 2D");
        break;
      case KxDbNetworkLabel::kIntersection:
        // The upper net is named first. With the branch at 101.9 and the sewer near 100.8 at the
        // crossing, the branch is expected as the upper one.
        shown = Shown(label, net, L"Верхняя.Имя") + L" over " + Shown(label, net, L"Нижняя.Имя") + L", clearance " +
                Shown(label, net, L"Общее.Разность отметок") + L", " + Shown(label, net, L"Общее.Сообщение ОК") +
                L"/" + Shown(label, net, L"Общее.Сообщение о нарушении");
        break;
      default:
        break;
    }
    // Closed on each pass, since several labels may belong to the same net.
    net->close();
    Say(std::wstring(label->labelTypeString().GetString()) + L": " + shown);
    label->close();
  }
  KxDbNet* sewer = nullptr;
  const ZcDbObjectId sewerId = NetByName(db, L"К1");
  if (sewerId.isNull() || zcdbOpenObject(sewer, sewerId, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbGripDataPtrArray grips;
  // This form allocates a data object for each grip, and the caller has to free them.
  sewer->getGripPoints(grips, 1.0, 5, ZcGeVector3d::kZAxis, 0);
  ZcDbVoidPtrArray plan, space;
  // Both models come back as new entities outside the drawing. They are counted for the report and
  // deleted at the end.
  sewer->model2d(plan);
  sewer->model3d(space);
  ZcGePoint2d moved;
  sewer->getPointAt(1, moved);
  Say(L"Sewer: " + std::to_wstring(grips.length()) + L" grips, second vertex at " + Fixed(moved.x) + L"," +
      Fixed(moved.y) + L"; " + std::to_wstring(plan.length()) + L" plan and " + std::to_wstring(space.length()) +
      L" elevation lines.");
  kxp::DeleteGripDataArray(grips);
  sewer->close();
  // The net has to be told that its grips are gone, which is done with write access; hence the
  // sewer was closed for reading first.
  if (zcdbOpenObject(sewer, sewerId, ZcDb::kForWrite) == Zcad::eOk) {
    sewer->gripStatus(ZcDb::kGripsToBeDeleted);
    sewer->close();
  }
  // The arrays hold untyped pointers, so each is cast back to an entity for its virtual destructor
  // to run.
  for (int i = 0; i < plan.length(); ++i) delete static_cast<ZcDbEntity*>(plan[i]);
  for (int i = 0; i < space.length(); ++i) delete static_cast<ZcDbEntity*>(space[i]);
}

// The hooks through which the higher areas of the module (and later work on
// it) reach down into the net: the makers of the vertex kinds, the
// operations on wells and connectors the vertex list needs, and the label
// values that fill vertex inscriptions. Every hook may be missing; what the
// net does then is said with each.
#pragma once

#include <db/ObjectId.h>
#include <dbent/GripData.h>
#include <mfc/CString.h>

class KxDbNet;
class ZcDbDatabase;
class ZcGePoint2d;
class KxDbVertex;

// A new vertex of one kind for the net (its id left to the caller).
using KxNtVertexMakeFunc = KxDbVertex* (*)(KxDbNet* net);
// What the vertex list and the listing need of wells (vertices of the well
// kind): set the drawn diameter and drawn chamber size; set the diameter
// (when not negative) and, when given, the ring type; read the diameter and
// the drawn diameter.
struct KxNtWellHooks {
  void (*setDrawnSize)(KxDbVertex* well, double drawDiameter, double chamberA, double chamberB) = nullptr;
  void (*setData)(KxDbVertex* well, double diameter, const CString* ringType) = nullptr;
  double (*diameter)(const KxDbVertex* well) = nullptr;
  double (*drawnDiameter)(const KxDbVertex* well) = nullptr;
  // The well's bottom: the lowest adjoining pipe end, or its tray.
  double (*bottom)(const KxDbVertex* well) = nullptr;
};
// What the net's grips call of the outside modules' callbacks (installed on
// the application object): the right-click handler of vertex grips, the
// ground elevation at a plan point (non-zero when it answered) and the grip
// fix type of a net by its unique name (non-zero when it answered).
struct KxNtGripCallbacks {
  GripRtClkHandler rtClk = nullptr;
  int (*elevationAtPoint)(const ZcGePoint2d& point, double& elevation, int mode) = nullptr;
  int (*fixTypeGet)(const CString& netName, int& fixType) = nullptr;
};
using KxNtGripCallbacksFunc = KxNtGripCallbacks (*)();
// What network labels need of the module's style manager: the kind
// (KxNt::StyleType) of a label style, and the expression storage of a
// kind's folder in a drawing.
struct KxNtLabelStyleHooks {
  int (*styleType)(const ZcDbObjectId& styleId) = nullptr;
  ZcDbObjectId (*expressionStorage)(int styleType, ZcDbDatabase* db) = nullptr;
};
// The tooltips of nets (a point on the net, a crossing with another net),
// segments and casings (at a parameter along the casing's side): templates
// filled with the network labels' values.
struct KxNtTooltipHooks {
  CString (*pointOn)(KxDbNet* net, const CString& text, double param) = nullptr;
  CString (*crossing)(KxDbNet* net, const CString& text, double param, KxDbNet* other, double otherParam) = nullptr;
  CString (*segment)(KxDbNet* net, const CString& text, double param) = nullptr;
  CString (*casing)(KxDbNet* net, int caseId, const CString& text, double param) = nullptr;
};
// Records at a connector that a net's vertex is joined to it.
using KxNtConnectorJoinFunc = void (*)(KxDbVertex* connector, const CString& netName, int vertexId);
// Fills a label template with the label values of a vertex.
using KxNtVertexTextFunc = CString (*)(KxDbVertex* vertex, const CString& text);
// The format string of the module's value object of a value type
// (KxSt::ValueType); false when there is none or no document is current.
using KxNtValueFormatFunc = bool (*)(int valueType, CString& format);

namespace kxnt {

// Makers by KxDbVertex::TypeVertex; a null maker removes one. Without a
// maker a type makes a plain vertex (KxDbNet::createVertex), a net record
// holding such a kind is refused (eMakeMeProxy, kept as a proxy) and wells
// cannot be added.
void setVertexMaker(int type, KxNtVertexMakeFunc make);
KxNtVertexMakeFunc vertexMaker(int type);
// True for the types that name a kind of their own (1-6, 8, 10-22).
bool isKindType(int type);

void setWellHooks(const KxNtWellHooks& hooks);
const KxNtWellHooks& wellHooks();
void setConnectorJoinHook(KxNtConnectorJoinFunc join);
KxNtConnectorJoinFunc connectorJoinHook();
// Without it vertex inscriptions and tooltips are empty.
void setVertexTextHook(KxNtVertexTextFunc fill);
KxNtVertexTextFunc vertexTextHook();
// Without it new network styles have empty value formats.
void setValueFormatHook(KxNtValueFormatFunc format);
KxNtValueFormatFunc valueFormatHook();
// Without it the grips call no outside callback.
void setGripCallbacksHook(KxNtGripCallbacksFunc callbacks);
KxNtGripCallbacks gripCallbacks();
// Without them the tooltips of nets, segments and casings are empty.
void setTooltipHooks(const KxNtTooltipHooks& hooks);
const KxNtTooltipHooks& tooltipHooks();
// Without them labels connect no style kind and attach no expressions.
void setLabelStyleHooks(const KxNtLabelStyleHooks& hooks);
const KxNtLabelStyleHooks& labelStyleHooks();

}  // namespace kxnt

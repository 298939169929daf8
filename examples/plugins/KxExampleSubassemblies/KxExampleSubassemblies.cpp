// The example subassembly catalogue: a module of small subassembly types
// that the corridors module evaluates. At kInitAppMsg it loads the
// corridors module, registers its types in that module's type registry and
// its demo command; at kUnloadAppMsg it empties the registry (the registry
// destroys the types, whose code lives here) and removes the command.
//
// The types, each computing its points, links and shapes from its
// parameters and targets (offsets from the subassembly's base point, a side
// of +1 to the right and -1 to the left):
// - "Lane": width, grade and "side"; an offset target "Width" moves its edge,
//   an elevation target "Elevation" sets its edge's elevation; one grip at
//   the edge.
// - "ShoulderCurb": a curb of a height, then a shoulder of a width and grade.
// - "Daylight": from its base to a surface target "Surface" at the cut slope
//   when the ground is above the base, at the fill slope when below.
// - "SuperelevatedLane": a lane whose width and grade come from the
//   superelevation values of the station (outside lane of its side).
// - "MarkerPoint": one point that names an assembly marker point.
#include "KxExampleSupport.h"

#include <KxCrCalculatedState.h>
#include <KxCrExports.h>
#include <KxCrParam.h>
#include <KxCrSubassembly.h>
#include <KxRsTarget.h>

#include <ge/Polyline2d.h>
#include <rx/CommandStack.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleEntry.h>
#include <rx/ModuleLoader.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

constexpr const wchar_t* kSaGroup = L"KXEXSUBASSEMBLIES";

double SaInputDouble(KxCrCalculatedState& state, const wchar_t* key, double fallback) {
  KxRsParamValue* value = nullptr;
  return state.inputParameters().Lookup(key, value) && value ? value->valueDouble() : fallback;
}

int SaInputInteger(KxCrCalculatedState& state, const wchar_t* key, int fallback) {
  KxRsParamValue* value = nullptr;
  return state.inputParameters().Lookup(key, value) && value ? value->valueInteger() : fallback;
}

CString SaInputString(KxCrCalculatedState& state, const wchar_t* key, const CString& fallback) {
  KxRsParamValue* value = nullptr;
  return state.inputParameters().Lookup(key, value) && value ? value->valueString() : fallback;
}

// +1 (right) unless the Boolean "side" says left (0).
double SaSide(KxCrCalculatedState& state) {
  KxRsParamValue* value = nullptr;
  return state.inputParameters().Lookup(L"side", value) && value && value->valueBoolean() == 0 ? -1.0 : 1.0;
}

ZcArray<CString> SaCodes(std::initializer_list<const wchar_t*> codes) {
  ZcArray<CString> out;
  for (const wchar_t* code : codes) out.append(CString(code));
  return out;
}

KxCrParam SaDouble(const wchar_t* key, double value) {
  KxCrParam param(KxCr::kParamDouble);
  param.setKey(key);
  param.setValueDouble(value);
  return param;
}

KxCrParam SaSideParam(int right) {
  KxCrParam side(KxCr::kParamBoolean);
  side.setKey(L"side");
  side.setTrueFalseStrings(L"Right", L"Left");
  side.setValueBoolean(right);
  return side;
}

// A pavement of a lane: the top from base to edge, the datum `depth` below,
// the shape between them.
void SaPavement(KxCrCalculatedState& state, const ZcGePoint2d& base, const ZcGePoint2d& edge, double depth) {
  KxRsCorridorPoint* p1 = state.addPoint(base.x, base.y, 1, SaCodes({L"Crown"}));
  KxRsCorridorPoint* p2 = state.addPoint(edge.x, edge.y, 2, SaCodes({L"ETW"}));
  KxRsCorridorPoint* p3 = state.addPoint(base.x, base.y - depth, 3, SaCodes({L"Crown_Sub"}));
  KxRsCorridorPoint* p4 = state.addPoint(edge.x, edge.y - depth, 4, SaCodes({L"ETW_Sub"}));
  state.addLink(p1, p2, 1, SaCodes({L"Top", L"Pave"}));
  state.addLink(p3, p4, 2, SaCodes({L"Datum"}));
  ZcArray<KxRsCorridorPoint*> outline;
  for (KxRsCorridorPoint* p : {p1, p2, p4, p3}) outline.append(p);
  state.addShape(outline, SaCodes({L"Pave1"}));
}

class KxExSaLane : public KxCrSubassembly {
public:
  CString className() override { return CString(L"Lane"); }

  void GetInputParameters(ZcArray<KxCrParam>& params, int) const override {
    params.removeAll();
    params.append(SaDouble(L"Width", 3.5));
    params.append(SaDouble(L"Grade", -0.02));
    params.append(SaDouble(L"Depth", 0.3));
    params.append(SaSideParam(1));
  }

  void GetTargets(ZcArray<KxRsTarget*>& targets, KxCrCalculatedState&) const override {
    targets.append(new KxRsTarget(L"Width", L"Lane edge offset", KxRsTarget::kTargetOffset, L"Width"));
    targets.append(new KxRsTarget(L"Elevation", L"Lane edge elevation", KxRsTarget::kTargetElevation, L"Elevation"));
  }

  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d base = state.subassemblyBasePoint();
    const double side = SaSide(state);
    double width = SaInputDouble(state, L"Width", 3.5);
    const double grade = SaInputDouble(state, L"Grade", -0.02);
    double target = 0.0;
    if (state.getTargetOffset(L"Width", state.subassemblyId(), target)) width = std::fabs(target - base.x);
    ZcGePoint2d edge(base.x + side * width, base.y + grade * width);
    if (state.getTargetElevation(L"Elevation", state.subassemblyId(), target)) edge.y = target;
    SaPavement(state, base, edge, SaInputDouble(state, L"Depth", 0.3));
    return true;
  }

  // One grip: the lane's edge (point 2) of the result.
  Zcad::ErrorStatus getGripPoints(const KxRsAppliedSubassembly& applied, ZcArray<GripData>& grips, double, int,
                                  const ZcGeVector3d&, int, KxCr::CalculateMode) override {
    const KxRsCorridorPoint* edge = applied.pointByNumber(2);
    if (edge == nullptr) return Zcad::eInvalidInput;
    grips.append(GripData{1, edge->offset(), edge->elevation()});
    return Zcad::eOk;
  }
};

class KxExSaShoulderCurb : public KxCrSubassembly {
public:
  CString className() override { return CString(L"ShoulderCurb"); }

  void GetInputParameters(ZcArray<KxCrParam>& params, int) const override {
    params.removeAll();
    params.append(SaDouble(L"CurbHeight", 0.15));
    params.append(SaDouble(L"Width", 1.5));
    params.append(SaDouble(L"Grade", 0.04));
    params.append(SaSideParam(1));
  }

  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d base = state.subassemblyBasePoint();
    const double side = SaSide(state);
    const double height = SaInputDouble(state, L"CurbHeight", 0.15);
    const double width = SaInputDouble(state, L"Width", 1.5);
    const double grade = SaInputDouble(state, L"Grade", 0.04);
    KxRsCorridorPoint* flange = state.addPoint(base.x, base.y, 1, SaCodes({L"Flange"}));
    KxRsCorridorPoint* top = state.addPoint(base.x, base.y + height, 2, SaCodes({L"TopCurb"}));
    KxRsCorridorPoint* edge =
        state.addPoint(base.x + side * width, base.y + height + grade * width, 3, SaCodes({L"EPS"}));
    state.addLink(flange, top, 1, SaCodes({L"Top", L"Curb"}));
    state.addLink(top, edge, 2, SaCodes({L"Top", L"Shoulder"}));
    return true;
  }
};

class KxExSaDaylight : public KxCrSubassembly {
public:
  CString className() override { return CString(L"Daylight"); }

  void GetInputParameters(ZcArray<KxCrParam>& params, int) const override {
    params.removeAll();
    params.append(SaDouble(L"CutSlope", 0.5));
    params.append(SaDouble(L"FillSlope", 0.25));
    params.append(SaSideParam(1));
  }

  void GetTargets(ZcArray<KxRsTarget*>& targets, KxCrCalculatedState&) const override {
    targets.append(new KxRsTarget(L"Surface", L"Daylight surface", KxRsTarget::kTargetSurface, L"Surface"));
  }

  bool hasDistanceToSurface() const override { return true; }

  // The ground's height above the base, at the base (1e20: no ground there).
  double distanceToSurface(KxCrCalculatedState& state) const override {
    ZcGePolyline2d ground;
    double y = 0.0;
    const ZcGePoint2d base = state.subassemblyBasePoint();
    if (!state.getTargetSurfacePoly(L"Surface", state.subassemblyId(), ground) || !GroundAt(ground, base.x, y))
      return 1e20;
    return y - base.y;
  }

  // From the base outwards along the cut or fill slope to the first crossing
  // with the ground; false (nothing added) without a ground or a crossing.
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d base = state.subassemblyBasePoint();
    const double side = SaSide(state);
    ZcGePolyline2d ground;
    double y0 = 0.0;
    if (!state.getTargetSurfacePoly(L"Surface", state.subassemblyId(), ground) || !GroundAt(ground, base.x, y0))
      return false;
    const bool cut = y0 > base.y;
    const double slope = cut ? SaInputDouble(state, L"CutSlope", 0.5) : -SaInputDouble(state, L"FillSlope", 0.25);
    // The slope line h(x) = base.y + slope * side * (x - base.x); the ground
    // minus it changes sign on the crossed segment.
    for (int i = 0; i + 1 < ground.numFitPoints(); ++i) {
      const ZcGePoint2d a = ground.fitPointAt(i);
      const ZcGePoint2d b = ground.fitPointAt(i + 1);
      const double lo = side > 0 ? std::max(std::min(a.x, b.x), base.x) : std::min(a.x, b.x);
      const double hi = side > 0 ? std::max(a.x, b.x) : std::min(std::max(a.x, b.x), base.x);
      if (b.x == a.x || lo > hi) continue;
      const double k = (b.y - a.y) / (b.x - a.x);
      const auto gap = [&](double x) { return a.y + k * (x - a.x) - (base.y + slope * side * (x - base.x)); };
      const double g1 = gap(lo);
      const double g2 = gap(hi);
      if ((g1 > 0) == (g2 > 0) && g1 != 0 && g2 != 0) continue;
      const double x = g1 == g2 ? lo : lo + (hi - lo) * g1 / (g1 - g2);
      KxRsCorridorPoint* p1 = state.addPoint(base.x, base.y, 1, SaCodes({L"Hinge"}));
      KxRsCorridorPoint* p2 = state.addPoint(x, base.y + slope * side * (x - base.x), 2, SaCodes({L"Daylight"}));
      state.addLink(p1, p2, 1, SaCodes({L"Top", cut ? L"Daylight_Cut" : L"Daylight_Fill"}));
      return true;
    }
    return false;
  }

private:
  static bool GroundAt(const ZcGePolyline2d& ground, double x, double& y) {
    for (int i = 0; i + 1 < ground.numFitPoints(); ++i) {
      const ZcGePoint2d a = ground.fitPointAt(i);
      const ZcGePoint2d b = ground.fitPointAt(i + 1);
      if (a.x == b.x || x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) continue;
      y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
      return true;
    }
    return false;
  }
};

class KxExSaSuperelevatedLane : public KxCrSubassembly {
public:
  CString className() override { return CString(L"SuperelevatedLane"); }
  KxCr::SubassemblyType type() override { return static_cast<KxCr::SubassemblyType>(2); }

  void GetInputParameters(ZcArray<KxCrParam>& params, int) const override {
    params.removeAll();
    params.append(SaDouble(L"Width", 3.5));
    params.append(SaDouble(L"Depth", 0.3));
    params.append(SaSideParam(1));
  }

  // Width and grade of the outside lane of its side at the station; the
  // width parameter where the station gives no width.
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d base = state.subassemblyBasePoint();
    const double side = SaSide(state);
    double width = side > 0 ? state.widthLaneRightOutside() : state.widthLaneLeftOutside();
    const double grade = side > 0 ? state.gradeLaneRightOutside() : state.gradeLaneLeftOutside();
    if (!(width > 0.0)) width = SaInputDouble(state, L"Width", 3.5);
    SaPavement(state, base, ZcGePoint2d(base.x + side * width, base.y + grade * width),
               SaInputDouble(state, L"Depth", 0.3));
    return true;
  }
};

class KxExSaMarkerPoint : public KxCrSubassembly {
public:
  CString className() override { return CString(L"MarkerPoint"); }

  void GetInputParameters(ZcArray<KxCrParam>& params, int) const override {
    params.removeAll();
    KxCrParam name(KxCr::kParamString);
    name.setKey(L"MarkerName");
    name.setValueString(L"Marker");
    params.append(name);
    KxCrParam number(KxCr::kParamInteger);
    number.setKey(L"PointNumber");
    number.setValueInteger(1);
    params.append(number);
  }

  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d base = state.subassemblyBasePoint();
    KxCrMarkerPoint marker;
    marker.name = SaInputString(state, L"MarkerName", L"Marker");
    marker.point = base;
    state.setMarkerPointAt(marker.name, marker);
    return state.addPoint(base.x, base.y, SaInputInteger(state, L"PointNumber", 1), SaCodes({L"Marker"})) != nullptr;
  }
};

template <class Element>
std::wstring SaCodesText(const Element& e) {
  std::wstring text;
  for (int i = 0; i < e.codesCount(); ++i) text += (i ? L", " : L"") + std::wstring(e.codeAt(i).GetString());
  return text.empty() ? L"-" : text;
}

std::wstring SaValueText(const KxCrParam& param) {
  const KxRsParamValue value = param.paramValue();
  switch (param.type()) {
    case KxCr::kParamInteger: return std::to_wstring(value.valueInteger());
    case KxCr::kParamString: return L"\"" + std::wstring(value.valueString().GetString()) + L"\"";
    case KxCr::kParamBoolean: return value.valueBoolean() ? L"true" : L"false";
    default: return Fixed(value.valueDouble(), 3);
  }
}

// Evaluates a registered type at `base` with its default parameters (and
// `side`) against the targets, and prints its points and links.
void SaEvaluate(const wchar_t* typeName, const ZcGePoint2d& base, int side, KxRsTarget* target,
                void (*prepare)(KxCrCalculatedState&) = nullptr) {
  KxCrSubassembly* type = kxcrSubassemblyBaseClass(CString(typeName));
  if (type == nullptr) {
    Say(std::wstring(L"  no type ") + typeName);
    return;
  }
  ZcArray<KxCrParam> params;
  type->GetInputParameters(params, 0);
  ZcArray<KxRsParamValue> values;
  KxCrParamValueMap input;
  for (KxCrParam& param : params) {
    if (param.key() == L"side") param.setValueBoolean(side);
    values.append(param.paramValue());
  }
  for (int i = 0; i < values.length(); ++i) input.SetAt(values[i].key(), &values[i]);
  KxCrCalculatedState state(ZcDbObjectId::kNull, KxCrCalculatedState::kModeStation);
  state.setSubassemblyBasePoint(base);
  state.setInputParameters(input);
  ZcArray<KxRsTarget*> targets;
  if (target) targets.append(target);
  state.setTargets(targets);
  if (prepare) prepare(state);
  const bool done = type->calculate(state);
  KxRsAppliedSubassembly applied;
  state.setAppliedSubassembly(&applied);
  Say(std::wstring(L"  ") + typeName + (side ? L" right" : L" left") + L" from (" + Fixed(base.x, 3) + L", " +
      Fixed(base.y, 3) + L"): " + (done ? L"" : L"not calculated, ") + std::to_wstring(applied.points().length()) +
      L" points, " + std::to_wstring(applied.links().length()) + L" links, " +
      std::to_wstring(applied.shapes().length()) + L" shapes");
  for (const KxRsCorridorPoint* p : applied.points())
    Say(L"    point " + std::to_wstring(p->number()) + L" (" + Fixed(p->offset(), 3) + L", " +
        Fixed(p->elevation(), 3) + L") " + SaCodesText(*p));
  for (const KxRsCorridorLink* l : applied.links())
    Say(L"    link " + std::to_wstring(l->number()) + L" " + std::to_wstring(l->startPoint()->number()) + L"-" +
        std::to_wstring(l->endPoint()->number()) + L" " + SaCodesText(*l));
  for (int i = 0; i < state.markerPointsCont(); ++i)
    Say(L"    marker " + std::wstring(state.markerPointAt(i).name.GetString()) + L" (" +
        Fixed(state.markerPointAt(i).point.x, 3) + L", " + Fixed(state.markerPointAt(i).point.y, 3) + L")");
  for (const KxRsCorridorShape* sh : applied.shapes())
    Say(L"    shape of " + std::to_wstring(sh->points().length()) + L" points, area " + Fixed(sh->area(), 4) + L" " +
        SaCodesText(*sh));
}

// KXDEMOSUBASSEMBLIES: lists the registered types with their parameters
// and evaluates a lane (3.5 m falling 2 %: edge at (3.5, 99.93); 0.3 m
// thick: a pavement of 3.5 x 0.3 = 1.05 m2) and a
// daylight to a ground section rising from (0, 100.5) through (10, 101)
// to (20, 103): from (5, 99.85) in cut at 1:2 it meets the ground at
// (7, 100.85); from (5, 101.5) in fill at 1:4 at (7.5, 100.875). Then a
// curb of 0.15 and a shoulder of 1.5 rising 4 % to the left of (3.5, 99.93):
// (2, 100.14); a lane of the station's 3.6 m at -4 %: edge (3.6, 99.856);
// a marker point at (-2, 100.5).
void SubassembliesCommand() {
  const int count = kxcrSubassembliesRegisteredCount();
  Say(L"Subassembly types (" + std::to_wstring(count) + L"):");
  for (int i = 0; i < count; ++i) {
    KxCrSubassembly* type = kxcrSubassemblyBaseClass(i);
    ZcArray<KxCrParam> params;
    type->GetInputParameters(params, 0);
    std::wstring line = L"  " + std::wstring(type->className().GetString()) + L" (type " +
                        std::to_wstring(static_cast<int>(type->type())) + L"):";
    for (const KxCrParam& param : params)
      line += L" " + std::wstring(param.key().GetString()) + L"=" + SaValueText(param);
    Say(line);
  }
  SaEvaluate(L"Lane", ZcGePoint2d(0.0, 100.0), 1, nullptr);
  ZcGePoint2dArray groundPoints;
  groundPoints.append(ZcGePoint2d(0.0, 100.5));
  groundPoints.append(ZcGePoint2d(10.0, 101.0));
  groundPoints.append(ZcGePoint2d(20.0, 103.0));
  KxRsTarget surface(L"Surface", L"Ground", KxRsTarget::kTargetSurface, L"Surface");
  surface.setSurfacePoly(ZcGePolyline2d(groundPoints));
  SaEvaluate(L"Daylight", ZcGePoint2d(5.0, 99.85), 1, &surface);
  SaEvaluate(L"Daylight", ZcGePoint2d(5.0, 101.5), 1, &surface);
  SaEvaluate(L"ShoulderCurb", ZcGePoint2d(3.5, 99.93), 0, nullptr);
  SaEvaluate(L"SuperelevatedLane", ZcGePoint2d(0.0, 100.0), 1, nullptr, [](KxCrCalculatedState& state) {
    state.setWidthLaneRightOutside(3.6);
    state.setGradeLaneRightOutside(-0.04);
  });
  SaEvaluate(L"MarkerPoint", ZcGePoint2d(-2.0, 100.5), 1, nullptr);
}

}  // namespace

class KxExampleSubassembliesApp {
public:
  HINSTANCE m_hInstance = nullptr;

  AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
    switch (msg) {
      case kInitAppMsg:
        if (!zcrxAppIsLoaded(L"KxRoadwayModel20.zrx") && !zcrxLoadModule(L"KxRoadwayModel20.zrx", false, true))
          return kRetError;
        zcrxDynamicLinker->unlockApplication(pkt);
        zcrxDynamicLinker->registerAppMDIAware(pkt);
        if (zcedRegCmds->addCommand(kSaGroup, L"KXDEMOSUBASSEMBLIES", L"ДЕМОКОНСТРУКЦИИ", ZCRX_CMD_MODAL,
                                    &SubassembliesCommand) != Zcad::eOk) {
          zcedRegCmds->removeGroup(kSaGroup);
          return kRetError;
        }
        kxcrRegisterSubassemblyBaseClass(new KxExSaLane);
        kxcrRegisterSubassemblyBaseClass(new KxExSaShoulderCurb);
        kxcrRegisterSubassemblyBaseClass(new KxExSaDaylight);
        kxcrRegisterSubassemblyBaseClass(new KxExSaSuperelevatedLane);
        kxcrRegisterSubassemblyBaseClass(new KxExSaMarkerPoint);
        return kRetOK;
      case kUnloadAppMsg:
        kxcrUnregisterSubassemblyBaseClasses();
        zcedRegCmds->removeGroup(kSaGroup);
        return kRetOK;
      default:
        return kRetOK;
    }
  }
};

KX_IMPLEMENT_MODULE_ENTRY(KxExampleSubassembliesApp)

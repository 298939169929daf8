// KxCrSubassembly: the interface of a subassembly type, the code behind one
// kind of cross-section element (a lane, a curb, a side slope...). Outside
// modules derive from it, make one instance per type and hand it to the
// module's registry (kxcrRegisterSubassemblyBaseClass), which keys it by
// className() and owns it from then on. A type keeps no data of one
// subassembly: everything of the subassembly comes in through the
// evaluation state and its result record. Only calculate and className
// must be implemented; the defaults give a type without parameters,
// targets, grips or distance to a surface.
#pragma once

#include "KxCrTypes.h"

#include <db/ObjectId.h>
#include <dbent/GripData.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class KxCrCalculatedState;
class KxCrParam;
class KxRsAppliedSubassembly;
class KxRsTarget;
class ZcDbDimData;
class ZcDbDimension;
class ZcDbEntity;
class ZcGePoint3d;
class ZcGeVector3d;
class ZcGiWorldDraw;

class KxCrSubassembly {
public:
  // One grip of a type: a number whose meaning is the type's, and the
  // position in the frame of the calculation mode (0 the drawing plane of
  // the assembly layout, 1 offset and elevation of the section).
  struct GripData {
    int data = 0;
    double x = 0.0;
    double y = 0.0;
  };
  // The host's dimension-value callback.
  using DimValueFunc = ZcGeVector3d (*)(ZcDbDimData* dimData, ZcDbEntity* entity, double value,
                                        const ZcGeVector3d& offset);

  virtual KxCr::SubassemblyType type();
  virtual void GetTargets(ZcArray<KxRsTarget*>& targets, KxCrCalculatedState& state) const;
  virtual void GetInputParameters(ZcArray<KxCrParam>& params, int option) const;
  virtual void GetOutputParameters(const KxRsAppliedSubassembly& applied, ZcArray<KxCrParam>& params) const;
  virtual void GetGripPontsParameters(ZcArray<KxCrParam>& params) const;
  virtual bool hasDistanceToSurface() const;
  // 1e20 (plus) stands for no distance.
  virtual double distanceToSurface(KxCrCalculatedState& state) const;
  virtual bool calculate(KxCrCalculatedState& state) = 0;
  virtual bool canBeCalculatedWithoutBaseSubassembly(KxCrCalculatedState& state) const;
  // The type name: the registry key, exact case.
  virtual CString className() = 0;
  virtual Zcad::ErrorStatus getGripPoints(const KxRsAppliedSubassembly& applied, ZcArray<GripData>& grips,
                                          double viewUnitSize, int gripSize, const ZcGeVector3d& viewDirection,
                                          int flags, KxCr::CalculateMode mode);
  virtual Zcad::ErrorStatus moveGripPointAt(KxRsAppliedSubassembly& applied, const GripData& grip,
                                            const ZcGeVector3d& offset, int flags, KxCr::CalculateMode mode);
  virtual bool grip_worldDraw(const KxRsAppliedSubassembly& applied, const GripData& grip, ZcGiWorldDraw* draw,
                              const ZcDbObjectId& entityId, ZcDbGripOperations::DrawType drawType,
                              ZcGePoint3d* imageGripPoint, double gripSize, KxCr::CalculateMode mode) const;
  virtual ZcDbDimension* dim_gripDimensionFunc(KxRsAppliedSubassembly* applied, GripData* grip,
                                               const ZcDbObjectId& entityId, ZcArray<ZcDbDimData*>& dimData,
                                               DimValueFunc valueFunc, double viewUnitSize, void* appData,
                                               KxCr::CalculateMode mode);
  virtual ZcGeVector3d dim_setDimValueFunc(KxRsAppliedSubassembly* applied, GripData* grip, double value,
                                           const ZcGeVector3d& offset, KxCr::CalculateMode mode);
  virtual void dim_changeText(const KxRsAppliedSubassembly* applied, GripData* grip, ZcDbDimension* dimension,
                              KxCr::CalculateMode mode);
  virtual ~KxCrSubassembly();

  // The display name of the type (not the registry key).
  CString name() const { return m_name; }
  void setName(const CString& name) { m_name = name; }

protected:
  KxCrSubassembly() = default;
  // Type objects are not copied: a copy starts without a name, an
  // assignment changes nothing.
  KxCrSubassembly(const KxCrSubassembly&) {}
  KxCrSubassembly& operator=(const KxCrSubassembly&) { return *this; }

  // Splits a list of codes at its commas, each piece trimmed, and appends
  // them: "a, b, , d," gives a, b, an empty code and d.
  void getCodesFromString(const CString& text, ZcArray<CString>& codes) const;

private:
  CString m_name;
};

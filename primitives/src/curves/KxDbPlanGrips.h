// The grip records and dynamic-dimension plumbing shared by the plan arc and
// line: one grip per point with its record, the opening of the element behind
// a grip's dimension callback, and the wrapping of a dimension into the data
// handed to the host. T is the element class; it provides GripAppData (kind,
// dimensions), DimAppData (kind), the static dimension callbacks and the grip-record list.
// Private to the module.
#pragma once

#include "KxDbPlanCommon.h"

#include <dbent/DimData.h>
#include <dbent/Dimension.h>
#include <dbent/GripData.h>
#include <ge/Point3d.h>
#include <rx/ZcArray.h>

#include <map>
#include <memory>
#include <vector>

namespace kxp::plan {

// One grip at each of the n points, kinds 0..n-1; each grip's record goes to
// `records` (the element deletes them when its grips go). With `dimensions`
// the hover and hot-grip dimension callbacks of T are set; `drawGrip`, when
// given, draws the grip.
template <class T>
void AppendGrips(const ZcGePoint3d* points, int n, bool dimensions, ZcDbGripDataPtrArray& grips,
                 ZcArray<typename T::GripAppData*>& records, GripWorldDrawPtr drawGrip = nullptr) {
  for (int kind = 0; kind < n; ++kind) {
    auto* record = new typename T::GripAppData();
    record->kind = kind;
    auto* grip = new ZcDbGripData();
    grip->setGripPoint(points[kind]);
    grip->setAppData(record);
    if (drawGrip != nullptr) grip->setWorldDraw(drawGrip);
    if (dimensions) {
      grip->setHoverDimensionFunc(&T::hoverDimensionCbackFunc);
      grip->setHotGripDimensionFunc(&T::hotGripDimensionCbackFunc);
    }
    grip->setBitFlags(ZcDbGripOperations::kDrawAtDragImageGripPoint);
    grips.append(grip);
    records.append(record);
  }
}

// The record (kinds 0..2) of a grip's dimension callback and its element
// opened for read; null (nothing left open) when either is missing.
template <class T>
T* OpenGripOwner(ZcDbGripData* pThis, const ZcDbObjectId& entId, typename T::GripAppData*& record) {
  record = nullptr;
  if (pThis == nullptr) return nullptr;
  auto* found = static_cast<typename T::GripAppData*>(pThis->appData());
  if (found == nullptr || found->kind < 0 || found->kind > 2) return nullptr;
  ZcDbEntity* entity = nullptr;
  if (zcdbOpenObject(entity, entId, ZcDb::kForRead) != Zcad::eOk || entity == nullptr) return nullptr;
  T* element = T::cast(entity);
  if (element == nullptr) {
    entity->close();
    return nullptr;
  }
  record = found;
  return element;
}

// The application data of the dimensions made for each grip record of T,
// kept until the record goes: the host deletes the dimension data but not
// what they point to.
template <class T>
std::map<const typename T::GripAppData*, std::vector<std::unique_ptr<typename T::DimAppData>>>& DimAppDataOf() {
  static std::map<const typename T::GripAppData*, std::vector<std::unique_ptr<typename T::DimAppData>>> kept;
  return kept;
}

template <class T>
void ReleaseDimAppData(const typename T::GripAppData* record) {
  DimAppDataOf<T>().erase(record);
}

// `dim` wrapped as an editable, focal dimension of the element entId whose
// typed value goes to T's value callback; appended to dimData. Its
// application data is a new record with the grip's kind, kept by the grip
// record (the host deletes the dimension data but not what they point to).
template <class T>
ZcDbDimData* AppendDimData(ZcDbDimension* dim, const ZcDbObjectId& entId, typename T::GripAppData* record,
                           ZcDbDimDataPtrArray& dimData) {
  auto* data = new ZcDbDimData(dim);
  data->setOwnerId(entId);
  data->setBitFlags(ZcDbDimData::kDimEditable | ZcDbDimData::kDimFocal);
  data->setDimSetFunc(&T::setDimValueCbackFunc);
  auto appData = std::make_unique<typename T::DimAppData>();
  appData->kind = record->kind;
  data->setAppData(appData.get());
  DimAppDataOf<T>()[record].push_back(std::move(appData));
  dimData.append(data);
  return data;
}

}  // namespace kxp::plan

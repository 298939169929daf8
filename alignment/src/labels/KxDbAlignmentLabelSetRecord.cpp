// The label set's drawing of single label records: the record's anchor
// gives the drawing context, and the label style asks it the values a
// standalone label of the same kind shows (the shared vocabularies and
// answers of the alignment labels).
#include "KxAgGeneratorInternal.h"
#include "KxAgLabelValues.h"
#include "KxAgNoValue.h"
#include "KxAgStationText.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentLabelSet.h"
#include "KxRsAlignmentLabel.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxRsPlanEntity.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStFeatureData.h>
#include <mfc/Variant.h>

namespace {

using KxAg::kNoValue;

bool recDefined(const ZcGePoint2d& p) { return p.x != kNoValue || p.y != kNoValue; }

KxDbAlignment* recOpenAlignment(const ZcDbObjectId& id) {
  KxDbAlignment* a = nullptr;
  if (id.isNull() || zcdbOpenObject(a, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return a;
}

// What one record's drawing opened, closed again when it ends.
struct RecordDrawScope {
  KxDbLabelStyle* style = nullptr;
  KxDbAlignment* openedOther = nullptr;
  // The alignment the set's context pointed at before (generateLabels).
  KxDbAlignment* before = KxDbAlignmentLabelSet::layout_data.alignment;

  ~RecordDrawScope() {
    KxDbAlignmentLabelSet::LayoutData& d = KxDbAlignmentLabelSet::layout_data;
    if (d.profile1 != nullptr) d.profile1->close();
    if (d.profile2 != nullptr) d.profile2->close();
    if (openedOther != nullptr) openedOther->close();
    if (style != nullptr) style->close();
    kxag::labelResetLayout(d);
    d.label = nullptr;
    d.alignment = before;
  }
};

}  // namespace

void KxDbAlignmentLabelSet::generateLabel(KxRsAlignmentLabel* record, ZcGiWorldDraw* draw, KxDbAlignment* D) {
  // A null record would be read through below: nothing is drawn.
  if (record == nullptr || record->visibility() == 0) return;
  RecordDrawScope scope;
  // A label style that does not open stops the host.
  if (const Zcad::ErrorStatus es = zcdbOpenObject(scope.style, record->styleId(), ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxDbAlignmentLabelSet", __LINE__, es);
  if (!kxag::generatorStyleVisible(scope.style)) return;

  LayoutData& d = layout_data;
  kxag::labelResetLayout(d);
  d.label = record;
  d.alignment = D;
  const KxAg::StyleType kind = record->type();
  // The listed kinds read the drawn alignment's plan: with no alignment
  // (after the style, whose failed open stops the host first) they would
  // read through a null pointer, so such a record draws nothing. Records of
  // other kinds read no alignment and still draw themselves.
  const bool listedKind = kind == KxAg::kStyleLabelPI || kind == KxAg::kStyleLabelSO ||
                          kind == KxAg::kStyleLabelPointOn || kind == KxAg::kStyleLabelTangent ||
                          kind == KxAg::kStyleLabelCurve || kind == KxAg::kStyleLabelSpiral ||
                          kind == KxAg::kStyleLabelBreak;
  if (listedKind && D == nullptr) return;
  // A record of a kind the set has no connector for still draws itself,
  // with the style's feature data left unconnected.
  bool connect = true;
  switch (kind) {
    case KxAg::kStyleLabelPI: {
      // Another alignment's PI when the record names one that opens.
      KxDbAlignment* A = D;
      const ZcDbObjectId piAlignment = record->alignment();
      if (!piAlignment.isNull() && piAlignment != D->objectId())
        if (KxDbAlignment* opened = recOpenAlignment(piAlignment)) A = scope.openedOther = opened;
      d.otherAlignment = A;
      ZcArray<KxRsAlignmentPlan::PIInfo> pis;
      A->plan().getTangentIntersectionPoints(pis, 1, 0, 0);
      const int k = record->indexPI();
      if (k < 0 || k >= pis.length()) return;
      kxag::labelPreparePIData(d, A, D, k, 0);
      break;
    }
    case KxAg::kStyleLabelSO:
      d.profile1 = kxag::generatorOpenProfile(record->profile1());
      d.profile2 = kxag::generatorOpenProfile(record->profile2());
      if (record->isFixedXY() != 0) {
        d.location = record->position();
        d.stationOffset = D->plan().stationOffset(d.location);
      } else {
        d.stationOffset = record->position();
        d.location = D->pointLocation(d.stationOffset);
      }
      break;
    case KxAg::kStyleLabelPointOn: {
      d.profile1 = kxag::generatorOpenProfile(record->profile1());
      d.profile2 = kxag::generatorOpenProfile(record->profile2());
      const ZcDbObjectId other = record->alignment();
      if (other == D->objectId())
        d.otherAlignment = D;
      else
        d.otherAlignment = scope.openedOther = recOpenAlignment(other);
      const double station = record->station();
      d.stationOffset.set(station, 0.0);
      d.location = D->pointLocation(station, 0.0);
      if (d.otherAlignment != nullptr) {
        const double s = kxdbConvertLength(station, D->plan(), d.otherAlignment->plan(), 1);
        d.otherStationOffset.set(s, 0.0);
        d.otherLocation = d.otherAlignment->plan().pointLocation(s, 0.0);
      }
      break;
    }
    case KxAg::kStyleLabelTangent:
    case KxAg::kStyleLabelCurve:
    case KxAg::kStyleLabelSpiral:
    case KxAg::kStyleLabelBreak:
      d.planEntity = D->plan().atNumber(record->entityNumber());
      if (d.planEntity == nullptr) return;
      if (kind == KxAg::kStyleLabelCurve) kxag::labelPreparePIData(d, D, D, record->entityNumber(), 1);
      break;
    default:
      connect = false;
      break;
  }
  if (connect) connectRecordStyle(scope.style, kind);
  record->drawLabel(draw, scope.style, D);
  disconnectFromLabelStyle(scope.style);
}

// --- feature data ---

void KxDbAlignmentLabelSet::connectRecordStyle(KxDbLabelStyle* style, KxAg::StyleType kind) {
  // The public connectors pass their argument on: a null style would be
  // dereferenced for its feature data.
  if (style == nullptr) return;
  KxStFeatureData& data = style->featureData();
  data.removeAll();
  data.setFeatureGetLocationFunc(&KxDbAlignmentLabelSet::layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&KxDbAlignmentLabelSet::layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&KxDbAlignmentLabelSet::layout_FeatureGetDirection);
  kxag::labelAppendValues(data, kind, 0);
  kxag::labelAppendLocations(data, kind, false);
}

void KxDbAlignmentLabelSet::connectToLabelStylePI(KxDbLabelStyle* style) { connectRecordStyle(style, KxAg::kStyleLabelPI); }

void KxDbAlignmentLabelSet::connectToLabelStyleSO(KxDbLabelStyle* style) { connectRecordStyle(style, KxAg::kStyleLabelSO); }

void KxDbAlignmentLabelSet::connectToLabelStylePointOn(KxDbLabelStyle* style) {
  connectRecordStyle(style, KxAg::kStyleLabelPointOn);
}

void KxDbAlignmentLabelSet::connectToLabelStyleTangent(KxDbLabelStyle* style) {
  connectRecordStyle(style, KxAg::kStyleLabelTangent);
}

void KxDbAlignmentLabelSet::connectToLabelStyleCurve(KxDbLabelStyle* style) {
  connectRecordStyle(style, KxAg::kStyleLabelCurve);
}

void KxDbAlignmentLabelSet::connectToLabelStyleSpiral(KxDbLabelStyle* style) {
  connectRecordStyle(style, KxAg::kStyleLabelSpiral);
}

void KxDbAlignmentLabelSet::connectToLabelStyleBreak(KxDbLabelStyle* style) {
  connectRecordStyle(style, KxAg::kStyleLabelBreak);
}

void KxDbAlignmentLabelSet::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) style->disconnectFeatureData();
}

// --- answers ---

int KxDbAlignmentLabelSet::layout_FeatureGetValue(const CString& name, COleVariant& result, const KxStValue* format) {
  LayoutData& d = layout_data;
  if (d.alignment == nullptr || d.label == nullptr) return 0;
  return kxag::labelValue(d, d.label->type(), d.label->name(), d.label->description(), name, result, format);
}

int KxDbAlignmentLabelSet::layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point,
                                                     const KxRsLabelEntity*) {
  const LayoutData& d = layout_data;
  if (d.alignment == nullptr || d.label == nullptr) return 0;
  ZcGePoint2d p = point;
  switch (number) {
    case 10: case 40: case 41: p = d.location; break;
    case 11: p = d.otherLocation; break;
    case 20: p = d.piPoint; break;
    case 21: {
      const KxDbAlignment* A = d.otherAlignment != nullptr ? d.otherAlignment : d.alignment;
      p = A->pointLocation(d.piStation, 0.0);
      break;
    }
    case 50:
      if (d.planEntity == nullptr) return 0;
      p = d.planEntity->pointAtParam(d.label->entityParam());
      break;
    default: break;
  }
  point = p;
  return recDefined(p) ? 1 : 0;
}

int KxDbAlignmentLabelSet::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  const LayoutData& d = layout_data;
  if (d.alignment == nullptr || d.label == nullptr) return 0;
  switch (d.label->type()) {
    case KxAg::kStyleLabelPI:
      direction = d.label->direction();
      return 1;
    case KxAg::kStyleLabelSO:
    case KxAg::kStyleLabelPointOn:
      if (d.stationOffset.x == kNoValue) return 0;
      direction = d.alignment->direction(d.stationOffset.x);
      return 1;
    default:
      if (d.planEntity == nullptr) return 0;
      direction = d.planEntity->directionAtParam(d.label->entityParam());
      return 1;
  }
}

// The network label: its kinds, record and erase, the feature data of each
// kind and the values, anchor and direction it gives its label style while
// it draws; the crossing of two nets, its clearance, and how a crossing
// label follows the nets.
#include "KxDbNetworkLabel.h"

#include "KxDbCase.h"
#include "KxDbChannel.h"
#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtClassText.h"
#include "KxNtHooks.h"
#include "KxNtLabelTexts.h"

#include <appearance/KxStFail.h>
#include <appearance/KxStFiling.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueTypes.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <dbent/Polyline.h>
#include <db/HostApplicationServices.h>
#include <mfc/Variant.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbFiling.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

ZcDbDatabase* NlWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

void NlAppend(KxStFeatureData& data, KxSt::ValueType type, const wchar_t* key) {
  // The key is the link to the values: the layout_FeatureGetValue methods compare the requested
  // name with this same text. A key renamed here must be renamed there too, or the label gets no
  // value for it.
  data.valueAppend(kxstDefaultValue(type, key, nullptr), 1, 0, 0);
}

// The callbacks, the insertion location and the kind's expression storage.
void NlCallbacks(KxStFeatureData& data) {
  data.clearData();
  // The callbacks are static and get no label as an argument. They read the shared layout_data, so
  // it has to be filled before the style asks for a value and must stay valid until it is done.
  data.setFeatureGetValueFunc(&KxDbNetworkLabel::layout_FeatureGetValue);
  data.setFeatureGetDataObjectInfoFunc(&KxDbNetworkLabel::layout_FeatureGetDataObjectInfo);
  data.setFeatureGetLocationFunc(&KxDbNetworkLabel::layout_FeatureGetLocation);
  data.setFeatureGetDirectionFunc(&KxDbNetworkLabel::layout_FeatureGetDirection);
}

void NlFinish(KxStFeatureData& data, int styleType) {
  // Location 1 is the number that layout_FeatureGetLocation answers with the label's own anchor.
  data.locationAppend(CString(L"Точка вставки"), 1, 1);
  const KxNtLabelStyleHooks& hooks = kxnt::labelStyleHooks();
  // Expressions are stored by style type and database, so the type passed in must be the one under
  // which connectToLabelStyle reached this kind.
  if (hooks.expressionStorage != nullptr) data.expressionStorageAttach(hooks.expressionStorage(styleType, NlWorkingDatabase()));
}

// A number, or no value for the missing-value mark.
int NlNumber(double x, COleVariant& value) {
  // The mark is compared exactly, as it is passed on as a constant and not computed. A result of 0
  // tells the style that there is nothing to show.
  if (x == KxSt::kNoValue) return 0;
  value = COleVariant(x);
  return 1;
}

// A number as it is, the missing-value mark included.
int NlPlain(double x, COleVariant& value) {
  value = COleVariant(x);
  return 1;
}

int NlText(const CString& text, COleVariant& value) {
  value = COleVariant(text);
  return 1;
}

// The low elevation of a net at a parameter: under a casing the axis less
// half the casing's outer diameter, else the outer bottom; -1e20 off the net.
double NlBottom(const KxDbNet* net, double param) {
  ZcGePoint3d p;
  if (net == nullptr || net->getPointAtParam(param, p) != Zcad::eOk) return KxSt::kNoValue;
  if (const KxDbCase* casing = net->findCase(p)) {
    // With the axis at 100.00 and an outer diameter of 0.50 the bottom is 99.75. The numbers given
    // to elevation are the positions in the table of layout_FeatureGetValuePointOn: 1 top, 3 axis,
    // 5 bottom.
    return net->elevation(p, 3) - casing->diameterOuter() / 2.0;
  }
  return net->elevation(p, 5);
}

// The counterpart of NlBottom for the upper side: under a casing the axis plus half its outer
// diameter, so an axis at 100.00 and a diameter of 0.50 give 100.25, else the net's own top. It
// gives the missing-value mark when the net is null or the parameter is off it.
double NlTop(const KxDbNet* net, double param) {
  ZcGePoint3d p;
  if (net == nullptr || net->getPointAtParam(param, p) != Zcad::eOk) return KxSt::kNoValue;
  if (const KxDbCase* casing = net->findCase(p)) {
    return net->elevation(p, 3) + casing->diameterOuter() / 2.0;
  }
  return net->elevation(p, 1);
}

// One rendering (a tooltip, a clearance): the layout data starts empty and
// is emptied again at the end.
struct NlLayoutScope {
  // The former contents are not put back afterwards, so a scope must not be opened between
  // initLabelDraw and endLabelDraw: the label being drawn would lose its data. The scope closes no
  // nets either; that stays with whoever opened them.
  NlLayoutScope() { KxDbNetworkLabel::layout_data = KxDbNetworkLabel::LayoutData(); }
  ~NlLayoutScope() { KxDbNetworkLabel::layout_data = KxDbNetworkLabel::LayoutData(); }
  // The destructor of a copy would empty the shared record while the first scope still needs it.
  NlLayoutScope(const NlLayoutScope&) = delete;
  NlLayoutScope& operator=(const NlLayoutScope&) = delete;
};

}  // namespace

ZCRX_DXF_DEFINE_MEMBERS(KxDbNetworkLabel, L"KxDbLabel", 33, 4, 0, L"KXDBNETWORKLABEL",
                        kxntClassAppText(L"Класс подписи сети", false, KxNtAppTextMaker::kLatin))

KxDbNetworkLabel::LayoutData KxDbNetworkLabel::layout_data;

KxDbNetworkLabel::KxDbNetworkLabel() = default;

KxDbNetworkLabel::KxDbNetworkLabel(LabelNetworkType kind, const ZcDbObjectId& styleId, double param,
                                   const ZcDbObjectId& netId)
    : KxDbLabel(styleId, netId), m_type(kind) {
  // The place on the net is kept in the base class's placement, as a parameter here and as a
  // vertex index or a casing with a parameter in the next two constructors. The value methods read
  // it back in the same form, so kind and placement must match.
  placement().initParam(param);
}

KxDbNetworkLabel::KxDbNetworkLabel(const ZcDbObjectId& styleId, int vertexIndex, const ZcDbObjectId& netId)
    : KxDbLabel(styleId, netId), m_type(kVertex) {
  placement().initVertexIndex(vertexIndex);
}

KxDbNetworkLabel::KxDbNetworkLabel(const ZcDbObjectId& styleId, int caseId, double param, const ZcDbObjectId& netId)
    : KxDbLabel(styleId, netId), m_type(kCase) {
  placement().initNetworkCase(caseId, param);
}

KxDbNetworkLabel::KxDbNetworkLabel(const ZcDbObjectId& styleId, const ZcDbObjectId& otherNetId, double param,
                                   double otherParam, const ZcDbObjectId& netId)
    : KxDbLabel(styleId, netId),
      m_type(kIntersection),
      m_otherNetId(otherNetId),
      m_otherNetParam(otherParam),
      m_deltaStandard(0.0) {
  // The placement holds the parameter on the labelled net and m_otherNetParam the one on the net
  // it crosses. The required clearance starts at 0 until setDeltaStandard is called.
  placement().initParam(param);
}

KxDbNetworkLabel::KxDbNetworkLabel(const KxDbNetworkLabel& other) : KxDbLabel(other), m_type(other.m_type) {}

KxDbNetworkLabel& KxDbNetworkLabel::operator=(const KxDbNetworkLabel& other) {
  if (this == &other) return *this;
  KxDbLabel::operator=(other);
  m_type = other.m_type;
  return *this;
}

KxDbNetworkLabel::~KxDbNetworkLabel() {
  // The layout record must not keep a pointer to a label that is gone.
  if (layout_data.label == this) layout_data.label = nullptr;
}

KxDbNetworkLabel::LabelNetworkType KxDbNetworkLabel::type() const {
  assertReadEnabled();
  return static_cast<LabelNetworkType>(m_type);
}

KxNt::StyleType KxDbNetworkLabel::styleType() const {
  assertReadEnabled();
  // The kind is added to 31, and connectToLabelStyle handles the results 31 to 35. The same kind
  // is written to the drawing as a byte, so the order of the enumerators can't change without
  // changing both. A kind beyond the crossing gives 0.
  return static_cast<KxNt::StyleType>(m_type <= kIntersection ? 31 + m_type : 0);
}

ZcDbObjectId KxDbNetworkLabel::otherNetId() const {
  assertReadEnabled();
  return m_otherNetId;
}
void KxDbNetworkLabel::setOtherNetId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  // Only the id is stored. The label's entry in the other net's label set, which subErase takes
  // out, is not made here.
  m_otherNetId = id;
}
double KxDbNetworkLabel::otherNetParam() const {
  assertReadEnabled();
  return m_otherNetParam;
}
void KxDbNetworkLabel::setOtherNetParam(double param) {
  assertWriteEnabled();
  // The missing-value mark is a legal value and means that the nets have no known crossing;
  // setupCrossing and updateCrossing both use it that way.
  m_otherNetParam = param;
}
double KxDbNetworkLabel::deltaStandard() const {
  assertReadEnabled();
  return m_deltaStandard;
}
void KxDbNetworkLabel::setDeltaStandard(double distance) {
  assertWriteEnabled();
  m_deltaStandard = distance;
}

CString KxDbNetworkLabel::labelTypeString() const {
  switch (m_type) {
    // The kind may come from a record without a range check, so one that is not listed falls back
    // to the base class's text.
    case kVertex: return CString(L"Подпись сети - Вершина");
    case kSegment: return CString(L"Подпись сети - Участок");
    case kPointOn: return CString(L"Подпись сети - Точка на сети");
    case kCase: return CString(L"Подпись сети - Футляр");
    case kIntersection: return CString(L"Подпись сети - Пересечка");
    default: return KxDbLabel::labelTypeString();
  }
}

CString KxDbNetworkLabel::labeledObjectString() const { return CString(L"Сеть"); }

int KxDbNetworkLabel::gripInsertionVisibility() const { return m_type == kVertex ? 0 : 1; }

Zcad::ErrorStatus KxDbNetworkLabel::getClassID(GUID* clsid) const {
  *clsid = GUID{0xDF34D905, 0x98E3, 0x405E, {0x9E, 0x6F, 0x23, 0x06, 0x26, 0x91, 0x85, 0x1B}};
  return Zcad::eOk;
}

// --- record ---

Zcad::ErrorStatus KxDbNetworkLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The base class's part comes first and a failure there ends the record. dwgInFields reads the
  // same fields in the same order, so a new field needs a new version number and a test on
  // reading.
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_type);
  // As a soft pointer the id refers to the other net without making the label its owner.
  filer->writeSoftPointerId(m_otherNetId);
  filer->writeDouble(m_otherNetParam);
  filer->writeDouble(m_deltaStandard);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbNetworkLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 carries none of the fields below, so the members keep the values they had.
  if (version == 0) return filer->filerStatus();
  // Field by field: a record cut short keeps what was read before the cut.
  std::uint8_t type = m_type;
  if (filer->readUInt8(&type) == Zcad::eOk) m_type = type;
  ZcDbSoftPointerId other = m_otherNetId;
  if (filer->readSoftPointerId(&other) == Zcad::eOk) m_otherNetId = other;
  double value = m_otherNetParam;
  if (filer->readDouble(&value) == Zcad::eOk) m_otherNetParam = value;
  // The variable is used for both numbers and has to be loaded with the next member's value before
  // the next read.
  value = m_deltaStandard;
  if (filer->readDouble(&value) == Zcad::eOk) m_deltaStandard = value;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbNetworkLabel::subErase(bool erasing) {
  // During undo neither the base class nor the label sets are touched.
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbLabel::subErase(erasing); es != Zcad::eOk) return es;
  if (kxdbIsEntityLayerLocked(labeledObject())) return Zcad::eOnLockedLayer;
  // When the owner itself is erasing the label, the label sets of both nets are left alone by this
  // method.
  if (erasedByOwner != 0) return Zcad::eOk;
  KxDbNet* net = nullptr;
  // The last argument admits an erased net, but only when the label is being brought back, as its
  // net may still be erased at that moment.
  if (zcdbOpenObject(net, labeledObject(), ZcDb::kForWrite, !erasing) == Zcad::eOk) {
    net->labelSet()->labelRemove(objectId());
    net->close();
  }
  // A crossing label is known to two nets: the labelled one lists it as a label and the other as a
  // reference. Both entries are taken out under the label's id.
  if (!m_otherNetId.isNull() && zcdbOpenObject(net, m_otherNetId, ZcDb::kForWrite, !erasing) == Zcad::eOk) {
    net->labelSet()->referenceRemove(objectId());
    net->close();
  }
  return Zcad::eOk;
}

// --- drawing ---

void KxDbNetworkLabel::connectToLabelStyle(KxDbLabelStyle* style) {
  if (style == nullptr) return;
  const KxNtLabelStyleHooks& hooks = kxnt::labelStyleHooks();
  // What is connected depends on the style's type and not on this label's kind. Without the hook
  // the type is 0 and the style's data stays untouched.
  const int kind = hooks.styleType != nullptr ? hooks.styleType(style->objectId()) : 0;
  KxStFeatureData& data = style->featureData();
  switch (kind) {
    case 31: connectToLabelStyleDataVertex(data); break;
    case 32: connectToLabelStyleDataSegment(data); break;
    case 33: connectToLabelStyleDataPointOn(data); break;
    case 34: connectToLabelStyleDataCase(data); break;
    case 35: connectToLabelStyleDataIntersection(data); break;
    default: break;
  }
}

// Fills the shared record that the static callbacks read while the style draws. For a crossing it
// also opens the other net, which stays open until endLabelDraw, so the two calls must come in
// pairs. An entity that is not a net leaves net null and the callbacks then give no values.
void KxDbNetworkLabel::initLabelDraw(KxDbLabelStyle*, ZcDbEntity* entity) {
  layout_data = LayoutData();
  layout_data.label = this;
  layout_data.net = KxDbNet::cast(entity);
  if (m_type == kIntersection) setupCrossing(layout_data.net);
}

void KxDbNetworkLabel::endLabelDraw(KxDbLabelStyle*, ZcDbEntity*) {
  // The other net has to be closed before the record is emptied, since the record holds the only
  // pointer to it. The labelled net was handed in already open and is left to its opener.
  if (layout_data.otherNet != nullptr) layout_data.otherNet->close();
  layout_data = LayoutData();
}

// Opens the other net and decides which of the two lies above. The caller must have filled label
// and net, and must close layout_data.otherNet afterwards. If the other net can't be opened, upper
// and lower stay null and the crossing values are not given.
void KxDbNetworkLabel::setupCrossing(KxDbNet* net) {
  layout_data.upperNet = layout_data.lowerNet = nullptr;
  KxDbNet* other = nullptr;
  if (net == nullptr || m_otherNetId.isNull() || zcdbOpenObject(other, m_otherNetId, ZcDb::kForRead) != Zcad::eOk)
    return;
  layout_data.otherNet = other;
  const double param = placement().param();
  // Without a known crossing there are no heights to compare. The labelled net then counts as the
  // upper one, so that names and types can still be shown, and the lower parameter carries the
  // mark that the value methods test.
  if (m_otherNetParam == KxSt::kNoValue) {
    layout_data.upperNet = net;
    layout_data.upperParam = param;
    layout_data.lowerNet = other;
    layout_data.lowerParam = KxSt::kNoValue;
    return;
  }
  // The net with the higher bottom is the upper one: 101.20 for the other net against 100.50 for
  // this one puts the other on top. At equal heights the labelled net is the upper one.
  if (other->elevationBottom(m_otherNetParam, 1) > NlBottom(net, param)) {
    layout_data.upperNet = other;
    layout_data.upperParam = m_otherNetParam;
    layout_data.lowerNet = net;
    layout_data.lowerParam = param;
  } else {
    layout_data.upperNet = net;
    layout_data.upperParam = param;
    layout_data.lowerNet = other;
    layout_data.lowerParam = m_otherNetParam;
  }
}

// --- the feature data of each kind ---

void KxDbNetworkLabel::connectToLabelDataGeneral(KxStFeatureData& data) {
  // This empties the data, so the general values have to be connected before those of the kind;
  // the other way round the kind's values would be lost.
  NlCallbacks(data);
  NlAppend(data, KxSt::kValueString, L"Сеть.Тип");
  NlAppend(data, KxSt::kValueString, L"Сеть.Имя");
  NlAppend(data, KxSt::kValueString, L"Сеть.Описание");
  NlAppend(data, KxSt::kValueDistance, L"Сеть.Длина 2D");
  NlAppend(data, KxSt::kValueDistance, L"Сеть.Длина 3D");
  NlAppend(data, KxSt::kValueString, L"Сеть.Статус");
  NlAppend(data, KxSt::kValueString, L"Сеть.Вид");
}

// Lists what a vertex label can show. Being static, it also serves vertexText, which has a vertex
// but no label. The values are answered by layout_FeatureGetValueVertex.
void KxDbNetworkLabel::connectToLabelStyleDataVertex(KxStFeatureData& data) {
  connectToLabelDataGeneral(data);
  NlAppend(data, KxSt::kValueInteger, L"Вершина.Номер");
  NlAppend(data, KxSt::kValueString, L"Вершина.Пользовательский номер");
  NlAppend(data, KxSt::kValueString, L"Вершина.Префикс");
  NlAppend(data, KxSt::kValueString, L"Вершина.Тип");
  NlAppend(data, KxSt::kValueAngle, L"Вершина.Угол поворота");
  NlAppend(data, KxSt::kValueString, L"Вершина.Сторона поворота");
  NlAppend(data, KxSt::kValueInteger, L"Вершина.Подключения");
  NlAppend(data, KxSt::kValueStation, L"Вершина.Пикет");
  NlAppend(data, KxSt::kValueElevation, L"Вершина.Входная отметка");
  NlAppend(data, KxSt::kValueElevation, L"Вершина.Выходная отметка");
  NlAppend(data, KxSt::kValueElevation, L"Вершина.Входная отметка соединения");
  NlAppend(data, KxSt::kValueElevation, L"Вершина.Выходная отметка соединения");
  NlAppend(data, KxSt::kValueElevation, L"Вершина.Отметка дна колодца");
  NlAppend(data, KxSt::kValueDistance, L"Вершина.Расстояние от начала");
  NlAppend(data, KxSt::kValueDistance, L"Вершина.Расстояние от предыдущей");
  NlAppend(data, KxSt::kValueElevation, L"Вершина.Черная отметка");
  NlAppend(data, KxSt::kValueElevation, L"Вершина.Красная отметка");
  NlFinish(data, 31);
}

void KxDbNetworkLabel::connectToLabelStyleDataSegment(KxStFeatureData& data) {
  connectToLabelDataGeneral(data);
  NlAppend(data, KxSt::kValueDistance, L"Участок.Длина 2D");
  NlAppend(data, KxSt::kValueDistance, L"Участок.Длина 3D");
  NlAppend(data, KxSt::kValueElevation, L"Участок.Отметка начала");
  NlAppend(data, KxSt::kValueElevation, L"Участок.Отметка конца");
  NlAppend(data, KxSt::kValueGrade, L"Участок.Уклон");
  NlAppend(data, KxSt::kValueString, L"Труба.Тип трубы");
  NlAppend(data, KxSt::kValueDistance, L"Труба.Внутренний диаметр");
  NlAppend(data, KxSt::kValueDistance, L"Труба.Наружный диаметр");
  NlAppend(data, KxSt::kValueDistance, L"Труба.Условный диаметр");
  NlAppend(data, KxSt::kValueDistance, L"Труба.Толщина стенки");
  NlAppend(data, KxSt::kValueString, L"Труба.ГОСТ");
  NlAppend(data, KxSt::kValueString, L"Труба.Обозначение");
  NlAppend(data, KxSt::kValueString, L"Труба.Тэг 1");
  NlAppend(data, KxSt::kValueString, L"Труба.Тэг 2");
  NlAppend(data, KxSt::kValueString, L"Труба.Тэг 3");
  NlAppend(data, KxSt::kValueDistance, L"Канал.Ширина");
  NlAppend(data, KxSt::kValueDistance, L"Канал.Высота");
  NlAppend(data, KxSt::kValueDistance, L"Канал.Толщина");
  // NlFinish is not used because this kind has three more locations. Their numbers 20, 21 and 22
  // are the ones that layout_FeatureGetLocation takes for the start, middle and end of the
  // segment.
  data.locationAppend(CString(L"Точка вставки"), 1, 1);
  data.locationAppend(CString(L"Участок - Начало"), 20, 0);
  data.locationAppend(CString(L"Участок - Середина"), 21, 0);
  data.locationAppend(CString(L"Участок - Конец"), 22, 0);
  const KxNtLabelStyleHooks& hooks = kxnt::labelStyleHooks();
  if (hooks.expressionStorage != nullptr) data.expressionStorageAttach(hooks.expressionStorage(32, NlWorkingDatabase()));
}

// Offers the station and the heights at one point of the net. The six heights from the plain one
// to the bottom are answered through a table whose order matters, in
// layout_FeatureGetValuePointOn.
void KxDbNetworkLabel::connectToLabelStyleDataPointOn(KxStFeatureData& data) {
  connectToLabelDataGeneral(data);
  NlAppend(data, KxSt::kValueStation, L"Точка.Пикет");
  NlAppend(data, KxSt::kValueElevation, L"Точка.Отметка");
  NlAppend(data, KxSt::kValueElevation, L"Точка.Отметка верха");
  NlAppend(data, KxSt::kValueElevation, L"Точка.Отметка шелыги");
  NlAppend(data, KxSt::kValueElevation, L"Точка.Отметка оси");
  NlAppend(data, KxSt::kValueElevation, L"Точка.Отметка лотка");
  NlAppend(data, KxSt::kValueElevation, L"Точка.Отметка низа");
  NlAppend(data, KxSt::kValueElevation, L"Точка.Черная отметка");
  NlAppend(data, KxSt::kValueElevation, L"Точка.Красная отметка");
  NlFinish(data, 33);
}

// Offers the casing's own lengths and pipe data beside those of the net it belongs to; both sets
// have a 2D and a 3D length, told apart by the first part of the key.
void KxDbNetworkLabel::connectToLabelStyleDataCase(KxStFeatureData& data) {
  connectToLabelDataGeneral(data);
  NlAppend(data, KxSt::kValueDistance, L"Футляр.Длина 2D");
  NlAppend(data, KxSt::kValueDistance, L"Футляр.Длина 3D");
  NlAppend(data, KxSt::kValueString, L"Футляр.Тип трубы");
  NlAppend(data, KxSt::kValueDistance, L"Футляр.Внутренний диаметр");
  NlAppend(data, KxSt::kValueDistance, L"Футляр.Наружный диаметр");
  NlAppend(data, KxSt::kValueDistance, L"Футляр.Условный диаметр");
  NlAppend(data, KxSt::kValueDistance, L"Футляр.Толщина стенки");
  NlAppend(data, KxSt::kValueString, L"Футляр.ГОСТ");
  NlAppend(data, KxSt::kValueString, L"Футляр.Обозначение");
  NlAppend(data, KxSt::kValueString, L"Футляр.Тэг 1");
  NlAppend(data, KxSt::kValueString, L"Футляр.Тэг 2");
  NlAppend(data, KxSt::kValueString, L"Футляр.Тэг 3");
  NlFinish(data, 34);
}

void KxDbNetworkLabel::connectToLabelStyleDataIntersection(KxStFeatureData& data) {
  // The general net values are left out, as a crossing has two nets and shows them as the upper
  // and the lower one. The callbacks must then be set here directly.
  NlCallbacks(data);
  NlAppend(data, KxSt::kValueElevation, L"Общее.Нормативное расстояние");
  NlAppend(data, KxSt::kValueElevation, L"Общее.Разность отметок");
  NlAppend(data, KxSt::kValueString, L"Общее.Сообщение ОК");
  NlAppend(data, KxSt::kValueString, L"Общее.Сообщение о нарушении");
  NlAppend(data, KxSt::kValueString, L"Верхняя.Тип");
  NlAppend(data, KxSt::kValueString, L"Верхняя.Имя");
  NlAppend(data, KxSt::kValueElevation, L"Верхняя.Отметка верха");
  NlAppend(data, KxSt::kValueElevation, L"Верхняя.Отметка низа");
  NlAppend(data, KxSt::kValueString, L"Нижняя.Тип");
  NlAppend(data, KxSt::kValueString, L"Нижняя.Имя");
  NlAppend(data, KxSt::kValueElevation, L"Нижняя.Отметка верха");
  NlAppend(data, KxSt::kValueElevation, L"Нижняя.Отметка низа");
  NlFinish(data, 35);
}

// --- values ---

int KxDbNetworkLabel::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  KxDbNet* net = nullptr;
  int kind = kUndefined;
  // A vertex in the record takes precedence: vertexText sets nothing else, so net and kind are
  // derived from it. Otherwise both a label and a net are needed. The result is 1 when value was
  // set and 0 when there is nothing to show.
  if (layout_data.vertex != nullptr) {
    net = layout_data.vertex->ownerNet();
    kind = kVertex;
  } else {
    if (layout_data.label == nullptr || layout_data.net == nullptr) return 0;
    net = layout_data.net;
    kind = layout_data.label->m_type;
  }
  if (net == nullptr) return 0;
  // The net's own values come first and don't depend on the kind; names not found here go on to
  // the method of the kind.
  if (name == L"Сеть.Тип") return NlText(net->typeNet(), value);
  if (name == L"Сеть.Имя") return NlText(net->uniqueName(), value);
  if (name == L"Сеть.Описание") return NlText(net->description(), value);
  if (name == L"Сеть.Длина 2D") return NlPlain(net->length2d(), value);
  if (name == L"Сеть.Длина 3D") return NlPlain(net->length3d(), value);
  if (name == L"Сеть.Статус") return NlText(net->netStatus(), value);
  if (name == L"Сеть.Вид") return NlText(net->netTraceType(), value);
  if (name == L"Сеть.Парам") {
    // A rendering started by vertexText has no label and so no parameter to give.
    if (layout_data.label == nullptr) return 0;
    value = COleVariant(layout_data.label->placement().param());
    return 1;
  }
  switch (kind) {
    case kVertex: return layout_FeatureGetValueVertex(name, value);
    case kSegment: return layout_FeatureGetValueSegment(name, value);
    case kPointOn: return layout_FeatureGetValuePointOn(name, value);
    case kCase: return layout_FeatureGetValueCase(name, value);
    case kIntersection: return layout_FeatureGetValueIntersection(name, value);
    default: return 0;
  }
}

int KxDbNetworkLabel::layout_FeatureGetValueVertex(const CString& name, COleVariant& value) {
  KxDbVertex* vertex = layout_data.vertex;
  // Within vertexText the vertex is given directly; while a label draws it is looked up by the
  // index in the label's placement. An index without a vertex gives no value.
  if (vertex == nullptr) {
    if (layout_data.label == nullptr || layout_data.net == nullptr) return 0;
    vertex = layout_data.net->vertex(layout_data.label->placement().vertexIndex());
  }
  if (vertex == nullptr) return 0;
  if (name == L"Вершина.Номер") {
    value = COleVariant(static_cast<long>(vertex->vertexNumber()));
    return 1;
  }
  if (name == L"Вершина.Пользовательский номер") {
    // A number typed by the user takes precedence, and the vertex's running number is shown as
    // text when there is none.
    const CString own = vertex->textVertexNumberString();
    return NlText(own.IsEmpty() ? kxutIntToStr(vertex->vertexNumber(), 0) : own, value);
  }
  if (name == L"Вершина.Префикс") return NlText(vertex->prefix(), value);
  if (name == L"Вершина.Тип") return NlText(KxDbVertex::textTypeVertexNumber(vertex->typeVertexNumber()), value);
  // Values that go through NlNumber may be missing and are then not shown. Those stored straight
  // into the variant further down are shown as they come.
  if (name == L"Вершина.Угол поворота") return NlNumber(vertex->rotationAngle(), value);
  if (name == L"Вершина.Сторона поворота") return NlText(vertex->turnSide(), value);
  if (name == L"Вершина.Подключения") {
    value = COleVariant(static_cast<long>(vertex->numJoinNet()));
    return 1;
  }
  if (name == L"Вершина.Пикет") return NlNumber(vertex->station(), value);
  if (name == L"Вершина.Входная отметка") return NlNumber(vertex->elevationIn(0), value);
  if (name == L"Вершина.Выходная отметка") return NlNumber(vertex->elevationOut(0), value);
  if (name == L"Вершина.Входная отметка соединения") return NlNumber(vertex->elevationIn(1), value);
  if (name == L"Вершина.Выходная отметка соединения") return NlNumber(vertex->elevationOut(1), value);
  if (name == L"Вершина.Отметка дна колодца") {
    value = COleVariant(vertex->zBottom(0));
    return 1;
  }
  if (name == L"Вершина.Расстояние от начала") {
    value = COleVariant(vertex->distanceFromStart());
    return 1;
  }
  if (name == L"Вершина.Расстояние от предыдущей") {
    value = COleVariant(vertex->distanceFromPrevious());
    return 1;
  }
  if (name == L"Вершина.Черная отметка") {
    value = COleVariant(vertex->zBlackTop());
    return 1;
  }
  if (name == L"Вершина.Красная отметка") {
    value = COleVariant(vertex->zRedTop());
    return 1;
  }
  return 0;
}

int KxDbNetworkLabel::layout_FeatureGetValueSegment(const CString& name, COleVariant& value) {
  const KxDbNetworkLabel* label = layout_data.label;
  const KxDbNet* net = layout_data.net;
  if (label == nullptr || net == nullptr) return 0;
  const int n = net->numVerts();
  // The whole part of the parameter is the segment's index, and the end of the net counts to the
  // last segment. With 4 vertices 2.4 gives segment 2, and 3.0 gives 3, which is lowered to 2. A
  // net with one vertex ends at -1 and is refused by the range test.
  int i = static_cast<int>(std::floor(label->placement().param()));
  if (i == n - 1) --i;
  if (i < 0 || i > n - 2) return 0;
  const KxDbSegmentInfo* s = net->segmentInfo(i);
  if (s == nullptr) return 0;
  if (name == L"Участок.Длина 2D") return NlPlain(s->length2d(), value);
  if (name == L"Участок.Длина 3D") return NlPlain(s->length3d(), value);
  if (name == L"Участок.Отметка начала") return NlPlain(s->zInStartOfSegment(), value);
  if (name == L"Участок.Отметка конца") return NlPlain(s->zInEndOfSegment(), value);
  // The slope is shown with its sign turned round from the one bias returns.
  if (name == L"Участок.Уклон") return NlPlain(-s->bias(), value);
  if (name == L"Труба.Тип трубы") return NlText(s->typePipe(), value);
  if (name == L"Труба.Внутренний диаметр") return NlNumber(s->pipeDiam(), value);
  if (name == L"Труба.Наружный диаметр") return NlNumber(s->pipeDiameterOuter(), value);
  if (name == L"Труба.Условный диаметр") return NlNumber(s->pipeDiameterConditional(), value);
  if (name == L"Труба.Толщина стенки") return NlNumber(s->wallWidth(), value);
  if (name == L"Труба.ГОСТ") return NlText(s->pipeGost(), value);
  if (name == L"Труба.Обозначение") return NlText(s->pipeName(), value);
  if (name == L"Труба.Изоляция") return NlText(s->pipeIsolation(), value);
  if (name == L"Труба.Тэг 1") return NlText(s->pipeTag1(), value);
  if (name == L"Труба.Тэг 2") return NlText(s->pipeTag2(), value);
  if (name == L"Труба.Тэг 3") return NlText(s->pipeTag3(), value);
  const bool width = name == L"Канал.Ширина", height = name == L"Канал.Высота", thick = name == L"Канал.Толщина";
  if (width || height || thick) {
    // The three channel sizes exist only for a segment that lies in a channel; elsewhere they give
    // no value instead of a zero.
    const KxDbChannel* channel = s->isInChannel() != 0 ? s->getChannel() : nullptr;
    if (channel == nullptr) return 0;
    value = COleVariant(width ? channel->width() : height ? channel->height() : channel->thickness());
    return 1;
  }
  return 0;
}

int KxDbNetworkLabel::layout_FeatureGetValuePointOn(const CString& name, COleVariant& value) {
  const KxDbNetworkLabel* label = layout_data.label;
  const KxDbNet* net = layout_data.net;
  if (label == nullptr || net == nullptr) return 0;
  const double p = label->placement().param();
  if (name == L"Точка.Пикет") {
    double dist = 0.0, station = 0.0;
    // The station is found in two steps, from the parameter to the distance along the net and from
    // there to the station. The two calls report failure differently: the first by a status other
    // than eOk, the second by 0.
    if (net->getDistAtParam(p, dist) != Zcad::eOk || net->getStationAtDist(dist, station) == 0) return 0;
    return NlNumber(station, value);
  }
  // The position of a name in this table is the number passed to elevation, so the order is fixed.
  // The name for the axis stands at index 3, and NlBottom and NlTop ask for the axis by that same
  // 3.
  static const wchar_t* const kElevations[] = {L"Точка.Отметка",      L"Точка.Отметка верха",
                                               L"Точка.Отметка шелыги", L"Точка.Отметка оси",
                                               L"Точка.Отметка лотка", L"Точка.Отметка низа"};
  for (int type = 0; type < 6; ++type) {
    if (name != kElevations[type]) continue;
    ZcGePoint3d at;
    if (net->getPointAtParam(p, at) != Zcad::eOk) return 0;
    return NlNumber(net->elevation(at, type), value);
  }
  if (name == L"Точка.Черная отметка") return NlNumber(net->elevationBlack(p), value);
  if (name == L"Точка.Красная отметка") return NlNumber(net->elevationRed(p), value);
  return 0;
}

int KxDbNetworkLabel::layout_FeatureGetValueCase(const CString& name, COleVariant& value) {
  const KxDbNetworkLabel* label = layout_data.label;
  const KxDbNet* net = layout_data.net;
  if (label == nullptr || net == nullptr) return 0;
  // The sign of the element index holds the direction, as layout_FeatureGetDirection shows; the
  // casing itself is found by the absolute value.
  const KxDbCase* c = net->findCase(std::abs(label->placement().elementIndex()));
  if (c == nullptr) return 0;
  // The chain sets value for a known name and leaves with 0 for an unknown one, so reaching the
  // end means that a value was set.
  if (name == L"Футляр.Длина 2D") value = COleVariant(c->length2d());
  else if (name == L"Футляр.Длина 3D") value = COleVariant(c->length3d());
  else if (name == L"Футляр.Тип трубы") value = COleVariant(c->typePipe());
  else if (name == L"Футляр.Внутренний диаметр") value = COleVariant(c->diameterInner());
  else if (name == L"Футляр.Наружный диаметр") value = COleVariant(c->diameterOuter());
  else if (name == L"Футляр.Условный диаметр") value = COleVariant(c->diameterConditional());
  else if (name == L"Футляр.Толщина стенки") value = COleVariant(c->wallWidth());
  else if (name == L"Футляр.ГОСТ") value = COleVariant(c->pipeGost());
  else if (name == L"Футляр.Обозначение") value = COleVariant(c->pipeName());
  else if (name == L"Футляр.Тэг 1") value = COleVariant(c->tag1());
  else if (name == L"Футляр.Тэг 2") value = COleVariant(c->tag2());
  else if (name == L"Футляр.Тэг 3") value = COleVariant(c->tag3());
  else return 0;
  return 1;
}

int KxDbNetworkLabel::layout_FeatureGetValueIntersection(const CString& name, COleVariant& value) {
  const KxDbNetworkLabel* label = layout_data.label;
  const KxDbNet* upper = layout_data.upperNet;
  const KxDbNet* lower = layout_data.lowerNet;
  if (label == nullptr || upper == nullptr || lower == nullptr) return 0;
  const double pU = layout_data.upperParam, pL = layout_data.lowerParam;
  // The mark in the lower parameter comes from setupCrossing and means that the nets no longer
  // meet. Values that need the crossing are then withheld, while names and types are still given.
  const bool crossing = pL != KxSt::kNoValue;
  const double standard = label->m_deltaStandard;
  // The clearance runs from the bottom of the upper net to the top of the lower one. With 101.20
  // and 100.90 it is 0.30: a standard of 0.20 gives the OK message, one of 0.50 the violation.
  const double d = crossing ? upper->elevationBottom(pU, 1) - lower->elevationTop(pL, 1) : KxSt::kNoValue;
  if (name == L"Общее.Нормативное расстояние") {
    value = COleVariant(standard);
    return 1;
  }
  if (name == L"Общее.Разность отметок") return crossing ? NlPlain(d, value) : 0;
  // A clearance exactly equal to the standard shows neither message.
  if (name == L"Общее.Сообщение ОК")
    return crossing && d > standard && d > 0.0 ? NlText(CString(L"ОК"), value) : 0;
  // A lost crossing counts as a violation, so a label whose nets have moved apart shows the
  // message instead of falling silent.
  if (name == L"Общее.Сообщение о нарушении")
    return !crossing || d < standard || d < 0.0 ? NlText(CString(L"НАРУШЕНИЕ!"), value) : 0;
  if (name == L"Верхняя.Тип") return NlText(upper->typeNet(), value);
  if (name == L"Верхняя.Имя") return NlText(upper->uniqueName(), value);
  // The upper net's heights need no test for the crossing, because its parameter is set even when
  // the other one is missing.
  if (name == L"Верхняя.Отметка верха") return NlNumber(upper->elevationTop(pU, 1), value);
  if (name == L"Верхняя.Отметка низа") return NlNumber(upper->elevationBottom(pU, 1), value);
  if (name == L"Верхняя.Парам") {
    value = COleVariant(pU);
    return 1;
  }
  if (name == L"Нижняя.Тип") return NlText(lower->typeNet(), value);
  if (name == L"Нижняя.Имя") return NlText(lower->uniqueName(), value);
  if (name == L"Нижняя.Отметка верха") return crossing ? NlNumber(lower->elevationTop(pL, 1), value) : 0;
  if (name == L"Нижняя.Отметка низа") return crossing ? NlNumber(lower->elevationBottom(pL, 1), value) : 0;
  if (name == L"Нижняя.Парам") return crossing ? NlNumber(pL, value) : 0;
  return 0;
}

// --- location and direction ---

int KxDbNetworkLabel::layout_FeatureGetLocation(unsigned long location, ZcGePoint2d& point, const KxRsLabelEntity*) {
  const KxDbNetworkLabel* label = layout_data.label;
  KxDbNet* net = layout_data.net;
  if (label == nullptr) return 0;
  // The point is both input and output: a branch that finds nothing leaves the caller's value in
  // it. The test at the end then reports no location only if that value is the missing-value mark
  // in both coordinates.
  if (location == 1 && net != nullptr) {
    if (label->m_type == kVertex) {
      const KxDbVertex* vertex = net->vertex(label->placement().vertexIndex());
      if (vertex != nullptr) {
        int index = -1;
        ZcGePoint2d at(0.0, 0.0);
        // The vertex's position is asked from the net that owns it, by an index found from the
        // vertex's id. If the owner doesn't know the vertex, the point becomes (0,0).
        if (KxDbNet* owner = vertex->ownerNet(); owner != nullptr && owner->getVertexIndex(vertex->id(), index) != 0)
          owner->getPointAt(index, at);
        point = at;
      }
    } else {
      point = label->placement().locationFromPlacement(net);
    }
  } else if (net != nullptr && label->m_type == kSegment && location >= 20 && location <= 22) {
    // The segment's start, middle and end along the net.
    const int n = net->numVerts();
    int i = static_cast<int>(std::floor(label->placement().param()));
    if (i == n - 1) --i;
    if (i >= 0 && i <= n - 2) {
      double a = 0.0, b = 0.0, at = 0.0;
      ZcGePoint3d p;
      if (net->getDistAtParam(i, a) == Zcad::eOk && net->getDistAtParam(i + 1, b) == Zcad::eOk) {
        // The middle is taken by distance along the net, not by the mean of the end points, so on
        // an arc it lies on the arc. A segment from 10 to 30 has its middle at 20.
        at = location == 20 ? a : location == 22 ? b : (a + b) / 2.0;
        if (net->getPointAtDist(at, p) == Zcad::eOk) point.set(p.x, p.y);
      }
    }
  }
  return point.isEqualTo(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue)) ? 0 : 1;
}

int KxDbNetworkLabel::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  const KxDbNetworkLabel* label = layout_data.label;
  KxDbNet* net = layout_data.net;
  if (label == nullptr && net == nullptr) return 0;
  // The x direction is the default. Vertex labels keep it, and so does a casing label whose casing
  // isn't found.
  direction = ZcGeVector2d(1.0, 0.0);
  if (label == nullptr || net == nullptr) return 1;
  if (label->m_type == kCase) {
    const int element = label->placement().elementIndex();
    // A negative element index asks for the casing's direction with the flag 1, a positive one
    // with 0; the lookup itself uses the absolute value.
    if (const KxDbCase* casing = net->findCase(std::abs(element)))
      direction = casing->directionAtParam(label->placement().elementParam(), element < 0 ? 1 : 0);
  } else if (label->m_type != kVertex) {
    direction = label->placement().directionFromPlacement(net);
  }
  return 1;
}

int KxDbNetworkLabel::layout_FeatureGetDataObjectInfo(ZcDbObjectId& id) {
  KxDbNet* net = layout_data.net != nullptr                                      ? layout_data.net
                 : layout_data.vertex != nullptr ? layout_data.vertex->ownerNet() : nullptr;
  // The result is 1 even when there is no net; the id then keeps the value the caller gave it.
  if (net != nullptr) id = net->objectId();
  return 1;
}

// --- crossings ---

namespace {

// The working polyline of a net, built once for many look-ups, with its
// plan pieces bucketed by x so that the parameter of a point is asked only
// of the pieces near it.
class NlWorkingNet {
 public:
  explicit NlWorkingNet(const KxDbNet* net) : net_(net) {
    net->get3dPolyline(poly_, &flags_, nullptr);
    // This must run before the early returns below, as toLocal and toGlobal need the tables
    // whether or not the pieces get indexed.
    indexCentres();
    const ZcDbPolyline* plan = poly_.polyline();
    const unsigned int count = plan->numVerts();
    const ZcGeVector3d normal = plan->normal();
    // Only an open plan line with its normal straight up is split into pieces. In the other cases
    // indexed_ stays false and paramAtPoint searches the whole polyline, which is slower but needs
    // no index.
    if (count < 2 || plan->isClosed() || normal.x != 0.0 || normal.y != 0.0 || !(normal.z > 0.0) ||
        !std::isfinite(plan->elevation()))
      return;
    pieces_.reserve(count - 1);
    double x0 = 0.0, x1 = 0.0;
    for (unsigned int i = 0; i + 1 < count; ++i) {
      Piece piece;
      plan->getPointAt(i, piece.a);
      plan->getPointAt(i + 1, piece.b);
      plan->getBulgeAt(i, piece.bulge);
      // An arc stays within its chord's box grown by the chord times one
      // more than its bulge.
      const double grow = piece.a.distanceTo(piece.b) * (piece.bulge == 0.0 ? 0.0 : 1.0 + std::fabs(piece.bulge));
      piece.lo = ZcGePoint2d(std::min(piece.a.x, piece.b.x) - grow, std::min(piece.a.y, piece.b.y) - grow);
      piece.hi = ZcGePoint2d(std::max(piece.a.x, piece.b.x) + grow, std::max(piece.a.y, piece.b.y) + grow);
      if (!std::isfinite(piece.lo.x) || !std::isfinite(piece.lo.y) || !std::isfinite(piece.hi.x) ||
          !std::isfinite(piece.hi.y))
        return;
      x0 = i == 0 ? piece.lo.x : std::min(x0, piece.lo.x);
      x1 = i == 0 ? piece.hi.x : std::max(x1, piece.hi.x);
      pieces_.push_back(piece);
    }
    // There are as many buckets as pieces, spread evenly over the x range. A line without any
    // width in x would give buckets of width 0 and a division by zero later, so it gets a single
    // bucket of width 1.
    buckets_ = static_cast<int>(pieces_.size());
    x0_ = x0;
    width_ = (x1 - x0) / buckets_;
    if (!(width_ > 0.0) || !std::isfinite(width_)) buckets_ = 1, width_ = 1.0;
    // The pieces are packed into one array by counting. The count of bucket k is kept at k + 1, so
    // the running sum turns counts into start positions: buckets with 2, 1 and 3 entries give 0,
    // 2, 3, 6, and bucket 1 fills place 2 only.
    std::vector<int> counts(static_cast<std::size_t>(buckets_) + 1, 0);
    for (const Piece& piece : pieces_)
      for (int k = bucket(piece.lo.x); k <= bucket(piece.hi.x); ++k) ++counts[static_cast<std::size_t>(k) + 1];
    for (std::size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
    // The starts are copied first because the loop below uses counts as write positions and moves
    // them on with each item. A piece that spans several buckets is entered in each of them.
    start_ = counts;
    items_.resize(static_cast<std::size_t>(counts.back()));
    for (int i = 0; i < static_cast<int>(pieces_.size()); ++i)
      for (int k = bucket(pieces_[static_cast<std::size_t>(i)].lo.x); k <= bucket(pieces_[static_cast<std::size_t>(i)].hi.x); ++k)
        items_[static_cast<std::size_t>(counts[static_cast<std::size_t>(k)]++)] = i;
    indexed_ = true;
  }

  // The plan point at the net's parameter (the elevation, a walk along the
  // whole line, is not needed).
  Zcad::ErrorStatus planPointAtParam(double param, ZcGePoint3d& point) const {
    // A parameter off the net comes out of toLocal as -1, which is not a place on the polyline.
    return poly_.polyline()->getPointAtParam(toLocal(param), point);
  }

  // The net's parameter at a plan point: what KxDbNet::getParamAtPoint
  // gives, with the polyline's look-up run over the pieces near the point
  // only (the first piece nearest the point wins; a later one only when
  // nearer by more than a thousandth of the tolerance).
  Zcad::ErrorStatus paramAtPoint(const ZcGePoint2d& at, double& param) const {
    const ZcDbPolyline* plan = poly_.polyline();
    const ZcGePoint3d point(at.x, at.y, plan->elevation());
    double local = 0.0;
    // This covers a line that could not be indexed and a point whose coordinates are no usable
    // numbers for a bucket.
    if (!indexed_ || !std::isfinite(at.x) || !std::isfinite(at.y)) {
      const Zcad::ErrorStatus es = poly_.getParamAtPoint(point, local);
      if (es != Zcad::eOk) return es;
      param = toGlobal(local);
      return Zcad::eOk;
    }
    const double magnitude = std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)});
    // The tolerance grows with the coordinates, because large ones are held less finely. At
    // 5,000,000 the second term is 0.000005 and outweighs ten times a point tolerance of 1e-10.
    const double tol = std::max(ZcGeContext::gTol.equalPoint() * 10.0, magnitude * 1e-12);
    // Pieces are collected within four tolerances, more than the final test accepts, so a piece
    // whose box only just misses the point is still tried.
    const double reach = 4.0 * tol;
    std::vector<int> near;
    for (int k = bucket(at.x - reach); k <= bucket(at.x + reach); ++k)
      for (int j = start_[static_cast<std::size_t>(k)]; j < start_[static_cast<std::size_t>(k) + 1]; ++j) {
        const Piece& piece = pieces_[static_cast<std::size_t>(items_[static_cast<std::size_t>(j)])];
        if (at.x + reach >= piece.lo.x && at.x - reach <= piece.hi.x && at.y + reach >= piece.lo.y &&
            at.y - reach <= piece.hi.y)
          near.push_back(items_[static_cast<std::size_t>(j)]);
      }
    // A piece can be found through several buckets, so doubles are removed. The sort also puts the
    // pieces in their order along the line, on which the choice between equally near ones rests.
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    double best = std::numeric_limits<double>::infinity();
    for (int i : near) {
      const Piece& piece = pieces_[static_cast<std::size_t>(i)];
      // A polyline of just this piece is asked, with the same elevation as the plan, so its
      // parameter runs from 0 to 1 and is added to the piece's index: 0.25 on piece 7 is 7.25 on
      // the line.
      ZcDbPolyline one;
      one.addVertexAt(0, piece.a, piece.bulge);
      one.addVertexAt(1, piece.b);
      one.setElevation(plan->elevation());
      double t = 0.0;
      ZcGePoint3d on;
      if (one.getParamAtPoint(point, t) != Zcad::eOk || one.getPointAtParam(t, on) != Zcad::eOk) continue;
      const double d = ZcGePoint2d(on.x, on.y).distanceTo(at);
      if (d < best - tol * 1e-3) best = d, local = i + t;
    }
    // Written as a negation so that the infinite starting value, left when no piece was near, is
    // refused together with distances beyond the tolerance.
    if (!(best <= tol)) return Zcad::eInvalidInput;
    param = toGlobal(local);
    return Zcad::eOk;
  }

  // The net's parameter conversions (KxDbNet::convertParamToLocal and
  // convertParamToGlobal, the same steps and numbers) with the centres of the
  // working polyline looked up in the tables made once instead of counted
  // along the flags on every call.
  double toLocal(double param) const {
    // A net parameter counts centres, while the working polyline may have further vertices between
    // them. The fraction is therefore applied to the distance between two centres: with parameter
    // 1.5 and centres 1 and 2 at distances 20 and 30, the place at 25 is looked up. Values outside
    // the net give -1.
    const int n = net_->numVerts();
    if (!(param >= 0.0) || param >= n || n == 1) return -1.0;
    const int k = static_cast<int>(std::floor(param));
    if (k >= static_cast<int>(centres_.size())) return -1.0;
    const int b = centres_[static_cast<std::size_t>(k)];
    const double f = param - k;
    // On a centre its working index is returned as it is, without a trip through distances and
    // their rounding. This also covers the last centre, which has no span after it.
    if (f < kCentreTol) return b;
    const int e = next_[static_cast<std::size_t>(b)];
    const double db = distAt(b);
    const double span = distAt(e) - db;
    double local = -1.0;
    if (poly_.getParamAtDist(db + f * span, local) != Zcad::eOk) return -1.0;
    return local;
  }

  double toGlobal(double param) const {
    const int n = net_->numVerts();
    if (!(param >= 0.0) || param >= poly_.numVerts() || n == 1 || flags_.isEmpty()) return -1.0;
    // The index is held within the flags, so a parameter in the last stretch can't read past the
    // tables.
    const double last = std::min(std::floor(param), static_cast<double>(flags_.length() - 1));
    const int c = lastCentre_[static_cast<std::size_t>(last)];
    if (c < 0) return -1.0;
    const int k = ordinal_[static_cast<std::size_t>(c)];
    const int e = next_[static_cast<std::size_t>(c)];
    const double dc = distAt(c);
    const double span = distAt(e) - dc;
    // A centre with no length after it, such as the last vertex, gives its own number, and the
    // division below is avoided. Otherwise the way back is the reverse of toLocal: a distance of
    // 25 between centres at 20 and 30 with number 1 gives 1.5.
    if (std::fabs(span) < kCentreTol) return k;
    double d = 0.0;
    poly_.getDistAtParam(param, d);
    return k + (d - dc) / span;
  }

 private:
  struct Piece {
    ZcGePoint2d a, b, lo, hi;
    double bulge = 0.0;
  };
  int bucket(double x) const {
    const double k = std::floor((x - x0_) / width_);
    // Points beyond either end go to the outer buckets. The comparison is made before the
    // conversion to int, so a point far away can't overflow it.
    return k <= 0.0 ? 0 : k >= buckets_ - 1 ? buckets_ - 1 : static_cast<int>(k);
  }

  static constexpr double kCentreTol = 1e-10;

  // For each working index: the next centre after it (else the last index),
  // the last centre at or before it (-1 none) and, at a centre, its number.
  void indexCentres() {
    const int count = flags_.length();
    next_.assign(static_cast<std::size_t>(count), count - 1);
    lastCentre_.assign(static_cast<std::size_t>(count), -1);
    ordinal_.assign(static_cast<std::size_t>(count), -1);
    // With the flags 1, 0, 0, 1, 0 the centres are 0 and 3, the last centres 0, 0, 0, 3, 3 and the
    // next ones 3, 3, 3, 4, 4. The next ones need a second pass from the end, since they depend on
    // what follows.
    for (int i = 0, last = -1; i < count; ++i) {
      if (flags_[i] != 0) {
        ordinal_[static_cast<std::size_t>(i)] = static_cast<int>(centres_.size());
        centres_.push_back(i);
        last = i;
      }
      lastCentre_[static_cast<std::size_t>(i)] = last;
    }
    for (int i = count - 2, following = -1; i >= 0; --i) {
      if (flags_[i + 1] != 0) following = i + 1;
      next_[static_cast<std::size_t>(i)] = following >= 0 ? following : count - 1;
    }
  }

  double distAt(int index) const {
    double d = 0.0;
    poly_.getDistAtParam(static_cast<double>(index), d);
    return d;
  }

  // The pointer is used again by toLocal and toGlobal, so the net must still exist, and be
  // unchanged, whenever this object is asked.
  const KxDbNet* net_;
  KxDb3dPolyline poly_{1.0, 0.0};
  ZcArray<int> flags_;
  std::vector<int> centres_, next_, lastCentre_, ordinal_;
  std::vector<Piece> pieces_;
  bool indexed_ = false;
  int buckets_ = 1;
  double x0_ = 0.0, width_ = 1.0;
  std::vector<int> start_, items_;
};

// The crossings of two nets, sorted by x for the nearest to a point, and
// the working polylines of both nets.
struct NlCrossings {
  NlCrossings(KxDbNet* net, KxDbNet* otherNet) : mine(net), theirs(otherNet) {
    // Crossings must lie on both nets themselves; neither is extended to reach the other.
    net->intersectWith(otherNet, ZcDb::kOnBothOperands, points);
    for (int i = 0; i < points.length(); ++i)
      if (std::isfinite(points[i].x) && std::isfinite(points[i].y)) byX.emplace_back(points[i].x, i);
    std::sort(byX.begin(), byX.end());
  }

  // The index of the crossing nearest to the point (the first of equally
  // near ones; the first of all when none is nearer than 1e10).
  int nearest(const ZcGePoint2d& reference) const {
    if (points.length() <= 1) return 0;
    double best = 1e10;
    int found = 0;
    auto consider = [&](int i) {
      const double d = ZcGePoint2d(points[i].x, points[i].y).distanceTo(reference);
      // At equal distance the lower index wins, so the search by x gives the same answer as the
      // plain loop below, whatever order it visits the crossings in.
      if (d < best || (d == best && i < found && d < 1e10)) best = d, found = i;
    };
    // Points with unusable coordinates are missing from byX. If one was left out, the plain loop
    // over all points is used instead of the sorted list.
    const bool ordered = std::isfinite(reference.x) && std::isfinite(reference.y) &&
                         static_cast<int>(byX.size()) == points.length();
    if (!ordered) {
      for (int i = 0; i < points.length(); ++i) {
        const double d = ZcGePoint2d(points[i].x, points[i].y).distanceTo(reference);
        if (d < best) best = d, found = i;
      }
      return found;
    }
    // Outwards from the reference's x, while a crossing can still be as near.
    const auto mid = std::lower_bound(byX.begin(), byX.end(), std::make_pair(reference.x, -1));
    for (auto it = mid; it != byX.end() && it->first - reference.x <= best; ++it) consider(it->second);
    for (auto it = mid; it != byX.begin();) {
      --it;
      if (reference.x - it->first > best) break;
      consider(it->second);
    }
    return found;
  }

  ZcGePoint3dArray points;
  std::vector<std::pair<double, int>> byX;
  NlWorkingNet mine, theirs;
};

}  // namespace

int KxDbNetworkLabel::findIntesectionPoint(KxDbNet* net, KxDbNet* otherNet, double param, double,
                                           ZcGePoint2d& point, double& newParam, double& newOtherParam) {
  // Finds the crossing nearest to the place the label has now and gives its point and its
  // parameter on both nets. The former parameter on the other net is not used. On a result of 0
  // the output arguments are untouched, so callers can keep their values.
  if (net == nullptr || otherNet == nullptr) return 0;
  // The crossings of two nets in a drawing (and their working polylines)
  // are kept until either changes (its write serial moves): the labels of
  // one net ask for them in turn.
  struct Kept {
    ZcDbObjectId net, other;
    const void* netObject = nullptr;
    const void* otherObject = nullptr;
    std::uint32_t netSerial = 0, otherSerial = 0;
    std::unique_ptr<NlCrossings> crossings;
  };
  static thread_local Kept kept;
  // A net without an id is not in a drawing and can't be told from another such net by id, so its
  // crossings are computed for this call only.
  const bool resident = !net->objectId().isNull() && !otherNet->objectId().isNull();
  // The object addresses are compared as well as the ids, since the kept working nets point at
  // those very objects. The serials show a change of shape in place.
  const bool same = resident && kept.crossings != nullptr && kept.net == net->objectId() &&
                    kept.other == otherNet->objectId() && kept.netObject == net && kept.otherObject == otherNet &&
                    kept.netSerial == net->writeSerial() && kept.otherSerial == otherNet->writeSerial();
  std::unique_ptr<NlCrossings> once;
  const NlCrossings* crossings = nullptr;
  if (same) {
    crossings = kept.crossings.get();
  } else if (resident) {
    // One pair of nets is kept per thread; asking for another pair replaces it. The new crossings
    // are computed before the assignment lets go of the old ones.
    kept = Kept{net->objectId(), otherNet->objectId(), net, otherNet, net->writeSerial(), otherNet->writeSerial(),
                std::make_unique<NlCrossings>(net, otherNet)};
    crossings = kept.crossings.get();
  } else {
    once = std::make_unique<NlCrossings>(net, otherNet);
    crossings = once.get();
  }
  if (crossings->points.isEmpty()) return 0;
  ZcGePoint3d reference3d;
  crossings->mine.planPointAtParam(param, reference3d);
  // The search starts from the label's present place, so when nets cross several times the label
  // stays with the crossing nearest to it and doesn't jump to the first one.
  const ZcGePoint2d reference(reference3d.x, reference3d.y);
  const ZcGePoint3d& nearest = crossings->points[crossings->nearest(reference)];
  const ZcGePoint2d best(nearest.x, nearest.y);
  double a = 0.0, b = 0.0;
  // Both parameters must be found before anything is handed out, so the caller doesn't get a point
  // that fits only one of the nets.
  if (crossings->mine.paramAtPoint(best, a) != Zcad::eOk || crossings->theirs.paramAtPoint(best, b) != Zcad::eOk)
    return 0;
  point = best;
  newParam = a;
  newOtherParam = b;
  return 1;
}

void KxDbNetworkLabel::updateCrossing(KxDbNet* net, KxDbNet* otherNet, bool) {
  ZcGePoint2d point;
  double param = 0.0, otherParam = 0.0;
  assertWriteEnabled();
  if (findIntesectionPoint(net, otherNet, placement().param(), m_otherNetParam, point, param, otherParam) != 0) {
    placement().setParam(param);
    m_otherNetParam = otherParam;
  } else {
    // With no crossing left the label keeps its place on its own net and marks the other parameter
    // as missing. The label then shows the violation message, and a later update that finds a
    // crossing sets both parameters again.
    m_otherNetParam = KxSt::kNoValue;
  }
}

// Called with the labelled net, so the other one is opened here; updateLabelByReference is the
// mirror case. The label must be open for writing, as updateCrossing asserts. If the other net
// can't be opened, the stored parameters stay as they are.
void KxDbNetworkLabel::updateLabelByObject(KxDbNet* net) {
  if (m_type != kIntersection || net == nullptr) return;
  KxDbNet* other = nullptr;
  if (m_otherNetId.isNull() || zcdbOpenObject(other, m_otherNetId, ZcDb::kForRead) != Zcad::eOk) return;
  updateCrossing(net, other, true);
  other->close();
}

void KxDbNetworkLabel::updateLabelByReference(KxDbNet* otherNet) {
  if (m_type != kIntersection || otherNet == nullptr) return;
  KxDbNet* net = nullptr;
  // Here the changed net is the crossed one, and the labelled net is opened. The arguments still
  // go to updateCrossing with the labelled net first, since the placement's parameter belongs to
  // that one.
  if (zcdbOpenObject(net, labeledObject(), ZcDb::kForRead) != Zcad::eOk) return;
  updateCrossing(net, otherNet, false);
  net->close();
}

double KxDbNetworkLabel::deltaCurrent() {
  KxDbNet* net = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(net, labeledObject(), ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxDbNetworkLabel", 943, es);
  // The record is taken over for this computation, so the clearance must not be asked for while a
  // label is being drawn.
  const NlLayoutScope scope;
  layout_data.label = this;
  layout_data.net = net;
  setupCrossing(net);
  double delta = KxSt::kNoValue;
  if (layout_data.upperNet != nullptr && layout_data.lowerNet != nullptr && layout_data.lowerParam != KxSt::kNoValue) {
    // The measurement goes through NlBottom and NlTop, so a casing at the crossing counts with its
    // outer diameter. An upper bottom of 101.20 above a lower top of 100.90 gives 0.30. Without a
    // crossing the missing-value mark is returned.
    delta = NlBottom(layout_data.upperNet, layout_data.upperParam) -
            NlTop(layout_data.lowerNet, layout_data.lowerParam);
  }
  // The nets are closed while the record still holds the other one's pointer; the scope empties it
  // only on return.
  if (layout_data.otherNet != nullptr) layout_data.otherNet->close();
  net->close();
  return delta;
}

int KxDbNetworkLabel::isDeltaError() {
  const double delta = deltaCurrent();
  // A missing crossing is an error, as is a clearance below the standard or below zero. One that
  // is exactly the standard passes: for 0.20 a clearance of 0.20 gives 0 and 0.15 gives 1.
  return delta == KxSt::kNoValue || delta < m_deltaStandard || delta < 0.0 ? 1 : 0;
}

// --- vertex texts ---

CString kxntlabels::vertexText(KxDbVertex* vertex, const CString& text) {
  if (vertex == nullptr || text.IsEmpty()) return CString();
  // The text's values are fetched through the callbacks during kxstContentToDisplay. The scope
  // ends after the returned string has been made, so the vertex is in the record for that whole
  // time.
  const NlLayoutScope scope;
  KxDbNetworkLabel::layout_data.vertex = vertex;
  KxStFeatureData data;
  KxDbNetworkLabel::connectToLabelStyleDataVertex(data);
  return kxstContentToDisplay(text, &data);
}

// --- tooltips ---

namespace {

CString NlTooltip(KxDbNetworkLabel& label, KxDbNet* net, void (*connect)(KxStFeatureData&), const CString& text) {
  // The scope lies inside the function and the label in the caller, so the record is emptied
  // before the label is destroyed.
  const NlLayoutScope scope;
  KxDbNetworkLabel::layout_data.label = &label;
  KxDbNetworkLabel::layout_data.net = net;
  KxStFeatureData data;
  connect(data);
  return kxstContentToDisplay(text, &data);
}

}  // namespace

CString kxntlabels::tooltipPointOn(KxDbNet* net, const CString& text, double param) {
  if (net == nullptr) return CString();
  // A temporary label without a style stands in for a real one, because the callbacks take kind
  // and place from a label. It lives until the tooltip's text has been made.
  KxDbNetworkLabel label(KxDbNetworkLabel::kPointOn, ZcDbObjectId::kNull, param, net->objectId());
  return NlTooltip(label, net, &KxDbNetworkLabel::connectToLabelStyleDataPointOn, text);
}

CString kxntlabels::tooltipSegment(KxDbNet* net, const CString& text, double param) {
  if (net == nullptr) return CString();
  // The parameter may be anywhere on the segment; layout_FeatureGetValueSegment takes its whole
  // part as the index.
  KxDbNetworkLabel label(KxDbNetworkLabel::kSegment, ZcDbObjectId::kNull, param, net->objectId());
  return NlTooltip(label, net, &KxDbNetworkLabel::connectToLabelStyleDataSegment, text);
}

CString kxntlabels::tooltipCase(KxDbNet* net, int caseId, const CString& text, double param) {
  if (net == nullptr) return CString();
  // This constructor sets the kind itself and stores the casing's id in the placement, from which
  // layout_FeatureGetValueCase finds the casing.
  KxDbNetworkLabel label(ZcDbObjectId::kNull, caseId, param, net->objectId());
  return NlTooltip(label, net, &KxDbNetworkLabel::connectToLabelStyleDataCase, text);
}

CString kxntlabels::tooltipCrossing(KxDbNet* net, const CString& text, double param, KxDbNet* other,
                                          double otherParam) {
  if (net == nullptr || other == nullptr) return CString();
  // The constructor leaves the required clearance at 0, so in this tooltip the OK message appears
  // for a clearance above zero.
  KxDbNetworkLabel label(ZcDbObjectId::kNull, other->objectId(), param, otherParam, net->objectId());
  const NlLayoutScope scope;
  KxDbNetworkLabel::layout_data.label = &label;
  KxDbNetworkLabel::layout_data.net = net;
  // Upper and lower are set here and not by setupCrossing, because the caller already has both
  // nets. otherNet stays null in the record, as nothing was opened here that would need closing.
  // At equal heights the first net counts as the upper one.
  const bool otherHigher = NlBottom(other, otherParam) > NlBottom(net, param);
  KxDbNetworkLabel::layout_data.upperNet = otherHigher ? other : net;
  KxDbNetworkLabel::layout_data.upperParam = otherHigher ? otherParam : param;
  KxDbNetworkLabel::layout_data.lowerNet = otherHigher ? net : other;
  KxDbNetworkLabel::layout_data.lowerParam = otherHigher ? param : otherParam;
  KxStFeatureData data;
  KxDbNetworkLabel::connectToLabelStyleDataIntersection(data);
  return kxstContentToDisplay(text, &data);
}

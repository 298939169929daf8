// The drawing-file and DXF records of a net.
//
// Record (version 21) after the host entity's, with the first version that
// holds each item ("Boolean" the filer's 32-bit boolean, "bool" its byte):
//   1 Int16 version                                  (1)
//   2 int array: vertex type codes                   (5)
//   3 int array: vertex id numbers                   (5)
//   4 2D point array: plan vertices                  (5)
//   5 double array: bulges, one per segment          (5)
//   6-8 String unique name, description, net name    (5)
//   9 Boolean direction                              (5)
//   10-12 Double default pipe diameter, pipe line width, name height (5)
//   13-15 double arrays: inscriptions, break starts, break ends      (5)
//   16 Double minimum bias                           (5)
//   17-18 Boolean end connected, start connected     (5)
//   19-20 String net and Int32 vertex id of each connected end (5)
//   21-27 Double default well diameter, drawn chamber A, B, drawn well
//         diameter, chamber A, B, well line width    (5)
//   28 Boolean well numbers shown                    (5)
//   29 Double arc approximation                      (5)
//   30 the segment records, 31 the vertex records (no counts)        (5)
//   32 Boolean closed (6); 33 Boolean node schemes shown (8); 34 String text
//   style (9); 35 Double vertex number height (12); 36-37 Double start
//   station, station interval, 38 bool station marks, 39-40 Int16 station
//   order, casing kind (13); 41 bool is pipe (14); 42-43 Double channel and
//   casing width, 44-46 Boolean net width in channel, in casing, multiple
//   pipes (15); 47-49 Int32 count and (Double x, Double y) pairs of the two
//   kinds of profile points and of the view profile points, 50 Boolean
//   ground section (16); 51 Int32 27 and the prefix of each number type
//   (17); 52 Boolean fire action zones, 53 colour (18); 54 hard pointer
//   style, 55 label set record, 56-58 Boolean route, designed,
//   self-flowing, 59 Int32 pipe alignment (20); 60 hard pointer text style,
//   61 project GUID, 62-63 Boolean erased from project, blocked (21).
#include "KxDbNet.h"

#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtFiling.h"
#include "KxNtHooks.h"
#include "KxNtStrings.h"

#include <appearance/KxGeDwgIO.h>
#include <appearance/KxStFiling.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/GeDwgIO.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <db/Xrecord.h>
#include <primitives/KxDbFiling.h>

#include <cmath>
#include <cwchar>

namespace {

using ErrorStatus = Zcad::ErrorStatus;

constexpr std::int32_t kPrefixCount = KxDbVertex::kNumberTypeCount;
// The smallest filed size of a String and of a point pair.
constexpr std::int64_t kStringBytes = 4;
constexpr std::int64_t kPairBytes = 16;

// A text made of the low 16 bits of at most `limit` character codes (up to
// the first 0).
CString TextOfCodes(const ZcArray<int>& codes, int limit) {
  CString text;
  for (int i = 0; i < codes.length() && i < limit; ++i) {
    const wchar_t c = static_cast<wchar_t>(codes[i] & 0xFFFF);
    if (c == 0) break;
    text += c;
  }
  return text;
}

double FirstOr(const ZcArray<double>& values, double fallback) {
  return values.isEmpty() ? fallback : values[0];
}

bool IsText(const resbuf* rb) { return rb != nullptr && kxp::resbufKind(rb->restype) == kxp::ResbufKind::kString; }

CString TextOf(const resbuf* rb) {
  return IsText(rb) && rb->resval.rstring != nullptr ? CString(rb->resval.rstring) : CString();
}

// The id of an existing text style of that name in the working database
// that is no shape file; null otherwise.
ZcDbObjectId TextStyleIdByName(const CString& name) {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  ZcDbObjectId id;
  ZcDbTextStyleTable* table = nullptr;
  if (db == nullptr || db->getTextStyleTable(table, ZcDb::kForRead) != Zcad::eOk) return id;
  ZcDbTextStyleTableRecord* record = nullptr;
  if (table->getAt(name.GetString(), record, ZcDb::kForRead) == Zcad::eOk) {
    if (!record->isShapeFile()) id = record->objectId();
    record->close();
  }
  table->close();
  return id;
}

void WritePairs(ZcDbDwgFiler* filer, const ZcArray<ZcGePoint2d>& points) {
  filer->writeInt32(points.length());
  for (int i = 0; i < points.length(); ++i) {
    filer->writeDouble(points[i].x);
    filer->writeDouble(points[i].y);
  }
}

bool ReadPairs(ZcDbDwgFiler* filer, ZcArray<ZcGePoint2d>& points) {
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return false;
  if (!kxnt::countFits(filer, n, kPairBytes)) {
    filer->setFilerStatus(Zcad::eDwgObjectImproperlyRead);
    return false;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    double x = 0.0, y = 0.0;
    filer->readDouble(&x);
    if (filer->readDouble(&y) != Zcad::eOk) return false;
    points.append(ZcGePoint2d(x, y));
  }
  return true;
}

}  // namespace

// --- writer ---

ErrorStatus KxDbNet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const ErrorStatus es = KxDbCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  const int n = m_vertices.length();
  filer->writeInt16(kCurrentVersionNumber);
  ZcArray<int> types(n, 8), ids(n, 8);
  ZcArray<ZcGePoint2d> points(n, 8);
  ZcArray<double> bulges(n, 8);
  for (int i = 0; i < n; ++i) {
    types.append(m_vertices[i]->typeVertex());
    ids.append(m_vertices[i]->id());
    ZcGePoint2d p;
    m_polyline.getPointAt(static_cast<unsigned int>(i), p);
    points.append(p);
    if (i < n - 1) bulges.append(bulgeAt(i));
  }
  ZcGeDwgIO::outFields(filer, types);
  ZcGeDwgIO::outFields(filer, ids);
  ZcGeDwgIO::outFields(filer, points);
  ZcGeDwgIO::outFields(filer, bulges);
  filer->writeString(m_strUniqueName);
  filer->writeString(m_strDescription);
  filer->writeString(m_strTypeNet);
  filer->writeBoolean(m_nDirection);
  filer->writeDouble(m_dPipeDiamDefault);
  filer->writeDouble(m_dPipeLineWidth);
  filer->writeDouble(m_dNameTextHeight);
  ZcGeDwgIO::outFields(filer, m_inscriptions);
  ZcGeDwgIO::outFields(filer, m_breakStarts);
  ZcGeDwgIO::outFields(filer, m_breakEnds);
  filer->writeDouble(m_dMinBias);
  filer->writeBoolean(m_bEndConnected);
  filer->writeBoolean(m_bStartConnected);
  if (m_bEndConnected != 0) {
    filer->writeString(m_strEndConnectedNet);
    filer->writeInt32(m_nEndConnectedVertexId);
  }
  if (m_bStartConnected != 0) {
    filer->writeString(m_strStartConnectedNet);
    filer->writeInt32(m_nStartConnectedVertexId);
  }
  filer->writeDouble(m_dShaftDiamDefault);
  filer->writeDouble(m_dDrawChamberSizeDefaultA);
  filer->writeDouble(m_dDrawChamberSizeDefaultB);
  filer->writeDouble(m_dDrawShaftDiamDefault);
  filer->writeDouble(m_dChamberSizeDefaultA);
  filer->writeDouble(m_dChamberSizeDefaultB);
  filer->writeDouble(m_dShaftLineWidth);
  filer->writeBoolean(m_bNumberShaftVisible);
  filer->writeDouble(m_dApproximateByArc);
  for (int i = 0; i < m_segments.length(); ++i)
    if (const ErrorStatus es = m_segments[i]->dwgOutFields(filer); es != Zcad::eOk) return es;
  for (int i = 0; i < n; ++i)
    if (const ErrorStatus es = m_vertices[i]->dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeBoolean(m_bClosed);
  filer->writeBoolean(m_bViewNodeScheme);
  filer->writeString(m_strTextStyle);
  filer->writeDouble(m_dVertexNumberTextHeight);
  filer->writeDouble(m_dStartStation);
  filer->writeDouble(m_dStationInterval);
  filer->writeBool(m_nStationDrawingStatus != 0);
  filer->writeInt16(static_cast<std::int16_t>(m_nStationOrder));
  filer->writeInt16(m_nTypeCase);
  filer->writeBool(m_bIsPipe != 0);
  filer->writeDouble(m_dDrawChannelWidth);
  filer->writeDouble(m_dDrawCaseWidth);
  filer->writeBoolean(m_bUseNetWidthInChannel);
  filer->writeBoolean(m_bUseNetWidthInCase);
  filer->writeBoolean(m_bDrawMultiPipe);
  WritePairs(filer, m_prfPoints1);
  WritePairs(filer, m_prfPoints0);
  WritePairs(filer, m_viewPrfPoints);
  filer->writeBoolean(m_bViewSrfSection);
  filer->writeInt32(kPrefixCount);
  for (int k = 0; k < kPrefixCount; ++k) {
    CString prefix;
    m_prefixMap.Lookup(k, prefix);
    filer->writeString(prefix);
  }
  filer->writeBoolean(m_bDrawFireAction);
  m_fireActionColor.dwgOut(filer);
  filer->writeHardPointerId(m_idStyle);
  if (const ErrorStatus es = m_labelSet.dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeBoolean(m_bIsNetTrack);
  filer->writeBoolean(m_bIsDesigned);
  filer->writeBoolean(m_bSelfFlowing);
  filer->writeInt32(m_nPipeAlignment);
  filer->writeHardPointerId(m_idTextStyle);
  KxGeDwgIO::outFields(filer, m_projectGUID);
  filer->writeBoolean(m_bErasedFromProject);
  filer->writeBoolean(m_bBlocked);
  return filer->filerStatus();
}

// --- reader ---

ErrorStatus KxDbNet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  dropDerived();
  // A record that cannot be read keeps what was read before the failure.
  const ErrorStatus es = readFields(filer);
  dropDerived();
  if (es != Zcad::eOk) return es;
  // A net of fewer than two vertices is no net: it erases itself.
  if (m_polyline.numVerts() < 2) erase(true);
  return Zcad::eOk;
}

ErrorStatus KxDbNet::readFields(ZcDbDwgFiler* filer) {
  if (const ErrorStatus es = KxDbCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  reset();
  std::int16_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersionInt16(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  m_nVersion = version;
  if (version < 5) return readFromOldNet(filer);

  ZcArray<int> types, ids;
  ZcArray<ZcGePoint2d> points;
  ZcArray<double> bulges;
  ZcGeDwgIO::inFields(filer, types);
  ZcGeDwgIO::inFields(filer, ids);
  ZcGeDwgIO::inFields(filer, points);
  ZcGeDwgIO::inFields(filer, bulges);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  const int n = points.length();
  // Lists of different lengths would be read past their ends.
  if (types.length() != n || ids.length() != n || bulges.length() != (n > 0 ? n - 1 : 0))
    return kxnt::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  for (int i = 0; i < n; ++i) {
    if (addVertexAt(i, ZcGePoint3d(points[i].x, points[i].y, 0.0), types[i], ids[i]) == nullptr)
      return kxnt::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    // New vertices never take an id that was read: two vertices of one id
    // would be mistaken for each other.
    if (ids[i] > m_nVertexIdCounter) m_nVertexIdCounter = ids[i];
  }
  for (int i = 0; i + 1 < n; ++i) m_polyline.setBulgeAt(static_cast<unsigned int>(i), bulges[i]);

  ZcArray<double> inscriptions, breakStarts, breakEnds;
  int flag = 0;
  filer->readString(m_strUniqueName);
  filer->readString(m_strDescription);
  filer->readString(m_strTypeNet);
  filer->readBoolean(&m_nDirection);
  filer->readDouble(&m_dPipeDiamDefault);
  filer->readDouble(&m_dPipeLineWidth);
  filer->readDouble(&m_dNameTextHeight);
  ZcGeDwgIO::inFields(filer, inscriptions);
  ZcGeDwgIO::inFields(filer, breakStarts);
  ZcGeDwgIO::inFields(filer, breakEnds);
  filer->readDouble(&m_dMinBias);
  filer->readBoolean(&m_bEndConnected);
  filer->readBoolean(&m_bStartConnected);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (breakStarts.length() != breakEnds.length()) return kxnt::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  m_inscriptions = inscriptions;
  m_breakStarts = breakStarts;
  m_breakEnds = breakEnds;
  if (m_bEndConnected != 0) {
    filer->readString(m_strEndConnectedNet);
    filer->readInt32(&m_nEndConnectedVertexId);
  }
  if (m_bStartConnected != 0) {
    filer->readString(m_strStartConnectedNet);
    filer->readInt32(&m_nStartConnectedVertexId);
  }
  filer->readDouble(&m_dShaftDiamDefault);
  filer->readDouble(&m_dDrawChamberSizeDefaultA);
  filer->readDouble(&m_dDrawChamberSizeDefaultB);
  filer->readDouble(&m_dDrawShaftDiamDefault);
  filer->readDouble(&m_dChamberSizeDefaultA);
  filer->readDouble(&m_dChamberSizeDefaultB);
  filer->readDouble(&m_dShaftLineWidth);
  filer->readBoolean(&m_bNumberShaftVisible);
  filer->readDouble(&m_dApproximateByArc);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The sub-records read with the stored version at hand (their own
  // version fields began with net version 6).
  for (int i = 0; i < m_segments.length(); ++i)
    if (const ErrorStatus es = m_segments[i]->dwgInFields(filer); es != Zcad::eOk) return kxnt::refuse(filer, es);
  for (int i = 0; i < n; ++i) {
    if (const ErrorStatus es = m_vertices[i]->dwgInFields(filer); es != Zcad::eOk) return kxnt::refuse(filer, es);
    if (m_vertices[i]->id() > m_nVertexIdCounter) m_nVertexIdCounter = m_vertices[i]->id();
  }

  if (version >= 6) filer->readBoolean(&m_bClosed);
  if (version >= 8) filer->readBoolean(&m_bViewNodeScheme);
  if (version >= 9) filer->readString(m_strTextStyle);
  if (version >= 12) filer->readDouble(&m_dVertexNumberTextHeight);
  // The station-mark and pipe flags were written as one-byte bools: read
  // as 32-bit Booleans they would take three bytes of the next field and
  // misread the rest of the record.
  if (version >= 13) {
    bool marks = false;
    std::int16_t order = 0;
    filer->readDouble(&m_dStartStation);
    filer->readDouble(&m_dStationInterval);
    filer->readBool(&marks);
    filer->readInt16(&order);
    filer->readInt16(&m_nTypeCase);
    m_nStationDrawingStatus = marks ? 1 : 0;
    m_nStationOrder = order;
  }
  if (version >= 14) {
    bool pipe = false;
    filer->readBool(&pipe);
    m_bIsPipe = pipe ? 1 : 0;
  }
  if (version >= 15) {
    filer->readDouble(&m_dDrawChannelWidth);
    filer->readDouble(&m_dDrawCaseWidth);
    filer->readBoolean(&m_bUseNetWidthInChannel);
    filer->readBoolean(&m_bUseNetWidthInCase);
    filer->readBoolean(&m_bDrawMultiPipe);
  }
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (version >= 16) {
    // The record holds the whole lists: they replace what the net had, so
    // that reading a net again (undo, copy) neither doubles nor keeps stale
    // points.
    ZcArray<ZcGePoint2d> kind1, kind0, view;
    if (!ReadPairs(filer, kind1) || !ReadPairs(filer, kind0) || !ReadPairs(filer, view))
      return filer->filerStatus();
    m_prfPoints1.setLogicalLength(0);
    m_prfPoints0.setLogicalLength(0);
    for (int i = 0; i < kind1.length(); ++i) addPrfPoint(kind1[i].x, kind1[i].y, 1);
    for (int i = 0; i < kind0.length(); ++i) addPrfPoint(kind0[i].x, kind0[i].y, 0);
    m_viewPrfPoints = view;
    filer->readBoolean(&m_bViewSrfSection);
  }
  if (version >= 17) {
    std::int32_t count = 0;
    if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
    // A count the record cannot hold would make the map grow without end.
    if (!kxnt::countFits(filer, count, kStringBytes)) return kxnt::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    m_prefixMap.RemoveAll();
    m_prefixMap.InitHashTable(17);
    for (std::int32_t k = 0; k < count; ++k) {
      CString prefix;
      if (filer->readString(prefix) != Zcad::eOk) return filer->filerStatus();
      m_prefixMap.SetAt(k, prefix);
    }
  }
  if (version >= 18) {
    filer->readBoolean(&m_bDrawFireAction);
    m_fireActionColor.dwgIn(filer);
  }
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (version >= 20) {
    ZcDbHardPointerId style;
    filer->readHardPointerId(&style);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    m_idStyle = style;
    if (const ErrorStatus es = m_labelSet.dwgInFields(filer); es != Zcad::eOk) return kxnt::refuse(filer, es);
    filer->readBoolean(&m_bIsNetTrack);
    filer->readBoolean(&m_bIsDesigned);
    filer->readBoolean(&flag);
    filer->readInt32(&m_nPipeAlignment);
    m_bSelfFlowing = flag != 0 ? 1 : 0;
  }
  if (version <= 20) {
    m_idTextStyle = TextStyleIdByName(m_strTextStyle);
  } else {
    ZcDbHardPointerId textStyle;
    filer->readHardPointerId(&textStyle);
    m_idTextStyle = textStyle;
    KxGeDwgIO::inFields(filer, m_projectGUID);
    filer->readBoolean(&m_bErasedFromProject);
    filer->readBoolean(&m_bBlocked);
  }
  return filer->filerStatus();
}

// --- versions 1 to 4 ---

ErrorStatus KxDbNet::readFromOldNet(ZcDbDwgFiler* filer) {
  const int version = m_nVersion;
  ZcArray<ZcGePoint3d> points;
  ZcArray<int> wells;
  ZcArray<double> wellDiameters, inscriptions;
  ZcGeDwgIO::inFields(filer, points);
  ZcGeDwgIO::inFields(filer, wells);
  ZcGeDwgIO::inFields(filer, wellDiameters);
  ZcGeDwgIO::inFields(filer, inscriptions);
  if (version <= 2) {
    ZcArray<int> typeCodes, descriptionCodes;
    ZcArray<double> shaftDiam, pipeWidth, pipeDiam, nameHeight;
    ZcGePoint2d direction;
    ZcGeDwgIO::inFields(filer, typeCodes);
    ZcGeDwgIO::inFields(filer, shaftDiam);
    ZcGeDwgIO::inFields(filer, direction);
    ZcGeDwgIO::inFields(filer, pipeWidth);
    if (version == 2) {
      ZcGeDwgIO::inFields(filer, pipeDiam);
      ZcGeDwgIO::inFields(filer, nameHeight);
      ZcGeDwgIO::inFields(filer, descriptionCodes);
    }
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    // A direction x that no integer can hold would be converted out of range
    // (undefined behaviour, any value): such a record is refused.
    if (!std::isfinite(direction.x) || std::fabs(direction.x) > 2147483647.0)
      return kxnt::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    m_strTypeNet = TextOfCodes(typeCodes, 11);
    m_strDescription = TextOfCodes(descriptionCodes, 132);
    m_dShaftDiamDefault = FirstOr(shaftDiam, 1.0);
    m_dPipeLineWidth = FirstOr(pipeWidth, 0.5);
    m_dPipeDiamDefault = FirstOr(pipeDiam, 0.15);
    m_dNameTextHeight = FirstOr(nameHeight, 1.8);
    m_nDirection = static_cast<int>(direction.x);
    m_dShaftLineWidth = 0.3;
  } else {
    filer->readString(m_strTypeNet);
    filer->readDouble(&m_dShaftDiamDefault);
    filer->readBoolean(&m_nDirection);
    filer->readDouble(&m_dPipeLineWidth);
    filer->readDouble(&m_dShaftLineWidth);
    filer->readDouble(&m_dPipeDiamDefault);
    filer->readDouble(&m_dNameTextHeight);
    filer->readString(m_strDescription);
    if (version == 4) {
      ZcArray<int> dropped;
      ZcGeDwgIO::inFields(filer, dropped);
    }
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  }
  if (wellDiameters.length() != wells.length()) return kxnt::refuse(filer, Zcad::eDwgObjectImproperlyRead);

  for (int i = 0; i < points.length(); ++i) {
    if (addVertexAt(i, points[i], KxDbVertex::kVertex, newVertexId()) == nullptr)
      return kxnt::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  }
  // The vertices of the old layout carried their elevations.
  for (int i = 0; i < points.length(); ++i) setZInVertex(i, points[i].z);
  const KxNtWellHooks& hooks = kxnt::wellHooks();
  for (int k = 0; k < wells.length(); ++k) {
    const int index = wells[k];
    KxDbVertex* v = vertex(index);
    if (v == nullptr || v->isKindOf(KxDbVertex::kShaft) != 0) continue;
    KxDbVertex* well = changeTypeVertex(index, KxDbVertex::kShaft);
    if (well == nullptr) continue;
    if (hooks.setDrawnSize != nullptr)
      hooks.setDrawnSize(well, m_dDrawShaftDiamDefault, m_dDrawChamberSizeDefaultA, m_dDrawChamberSizeDefaultB);
    if (hooks.setData != nullptr && wellDiameters[k] >= 0.0) hooks.setData(well, wellDiameters[k], nullptr);
  }
  m_inscriptions = inscriptions;
  for (int j = 0; j < m_segments.length(); ++j) m_segments[j]->setPipeDiam(m_dPipeDiamDefault);
  migrateExtensionDictionary(wells);
  return filer->filerStatus();
}

// Pipe data of the segments and ring types of the wells, kept by the old
// layout in the extension dictionary: entries "s0", "s1", ... per segment
// and one per listed well index, each a chain of (name, value) pairs. The
// dictionary goes once its data are taken over.
void KxDbNet::migrateExtensionDictionary(const ZcArray<int>& wells) {
  const ZcDbObjectId dictId = extensionDictionary();
  ZcDbDictionary* dict = nullptr;
  if (dictId.isNull() || zcdbOpenObject(dict, dictId, ZcDb::kForWrite) != Zcad::eOk) return;
  auto chainOf = [dict](const CString& key) -> resbuf* {
    ZcDbObject* entry = nullptr;
    if (dict->getAt(key.GetString(), entry, ZcDb::kForRead) != Zcad::eOk) return nullptr;
    resbuf* chain = nullptr;
    if (ZcDbXrecord* record = ZcDbXrecord::cast(entry); record != nullptr) record->rbChain(&chain);
    entry->close();
    return chain != nullptr ? chain : zcutNewRb(RTNONE);
  };
  for (int j = 0; j < m_segments.length(); ++j) {
    CString key;
    key.Format(L"s%d", j);
    resbuf* chain = chainOf(key);
    if (chain == nullptr) break;
    KxDbSegmentInfo* record = m_segments[j];
    record->setPipeDiam(m_dPipeDiamDefault);
    for (const resbuf* name = chain; name != nullptr && name->rbnext != nullptr; name = name->rbnext->rbnext) {
      const resbuf* value = name->rbnext;
      const CString title = TextOf(name);
      if (title.CompareNoCase(L"диаметр трубы, мм") == 0) {
        // The number is taken as it stands, without a change of units.
        double diameter = 0.0;
        if (kxobStrToDouble(TextOf(value), diameter) != 0) record->setPipeDiam(diameter);
      } else if (title == L"материал трубы") {
        record->setMaterialPipe(TextOf(value));
      }
    }
    zcutRelRb(chain);
  }
  const KxNtWellHooks& hooks = kxnt::wellHooks();
  for (int k = 0; k < wells.length(); ++k) {
    CString key;
    key.Format(L"%d", wells[k]);
    resbuf* chain = chainOf(key);
    if (chain == nullptr) break;
    KxDbVertex* well = vertex(wells[k]);
    for (const resbuf* name = chain; name != nullptr && name->rbnext != nullptr; name = name->rbnext->rbnext) {
      if (TextOf(name) == L"номер колодца") continue;
      const CString ring = TextOf(name->rbnext);
      if (well != nullptr && well->isKindOf(KxDbVertex::kShaft) != 0 && hooks.setData != nullptr)
        hooks.setData(well, -1.0, &ring);
    }
    zcutRelRb(chain);
  }
  dict->erase(true);
  dict->close();
}

// --- DXF ---

ErrorStatus KxDbNet::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (const ErrorStatus es = KxDbCurve::dxfOutFields(filer); es != Zcad::eOk) return es;
  kxob::dxfOutVersion(filer, L"KxDbNet", kCurrentVersionNumber);
  filer->writeString(static_cast<ZcDb::DxfCode>(1), m_strUniqueName.GetString());
  filer->writeString(static_cast<ZcDb::DxfCode>(2), m_strTypeNet.GetString());
  return filer->filerStatus();
}

ErrorStatus KxDbNet::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  dropDerived();
  if (const ErrorStatus es = KxDbCurve::dxfInFields(filer); es != Zcad::eOk) return es;
  if (!filer->atSubclassData(L"KxDbNet")) return Zcad::eBadDxfSequence;
  std::int16_t version = 0;
  if (const ErrorStatus es = kxob::dxfInVersion(filer, kCurrentVersionNumber, version,
                                                {.missing = kxob::DxfMissingVersion::kStatusOnly});
      es != Zcad::eOk)
    return es;
  if (version == 5 || version == kCurrentVersionNumber) {
    for (int code : {1, 2}) {
      resbuf text{};
      const ErrorStatus got = filer->readItem(&text);
      if (got != Zcad::eOk || text.restype != code) {
        if (got == Zcad::eOk) filer->pushBackItem();
        return Zcad::eInvalidDxfCode;
      }
      const CString value = text.resval.rstring != nullptr ? CString(text.resval.rstring) : CString();
      if (code == 1) setUniqueName(value);
      else setTypeNet(value);
    }
  }
  return filer->filerStatus();
}

// The selection-marker registry of labels drawn as part of an object.
#include <appearance/KxRsLabelMarkerFactory.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>

#include <algorithm>

namespace {

std::int32_t following(std::int32_t marker) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(marker) + 1u);
}

// A stored count sizes the table only up to this many records.
constexpr std::int64_t kMaxPresizedRecords = 1 << 20;

}  // namespace

KxRsLabelMarkerFactory::KxRsLabelMarkerFactory(ZcDbObject* owner) : KxRsObject(owner), m_nextMarker(kFirstMarker) {
  m_records.rehash(kInitialBuckets);
}

KxRsLabelMarkerFactory::KxRsLabelMarkerFactory(const KxRsLabelMarkerFactory& other)
    : KxRsObject(other), m_nextMarker(kFirstMarker) {
  m_records.rehash(kInitialBuckets);
}

KxRsLabelMarkerFactory& KxRsLabelMarkerFactory::operator=(const KxRsLabelMarkerFactory& other) {
  KxRsObject::operator=(other);
  return *this;
}

KxRsLabelMarkerFactory::~KxRsLabelMarkerFactory() { m_records.clear(); }

long KxRsLabelMarkerFactory::nextMarker() {
  const std::int32_t marker = m_nextMarker;
  m_nextMarker = following(marker);
  return marker;
}

void KxRsLabelMarkerFactory::append(const KxStLabelMarkerData& data) {
  m_records[data.marker] = data;
  if (m_nextMarker < data.marker) m_nextMarker = following(data.marker);
}

int KxRsLabelMarkerFactory::contains(long marker) const {
  return m_records.count(static_cast<std::int32_t>(marker)) != 0 ? 1 : 0;
}

int KxRsLabelMarkerFactory::find(long marker, KxStLabelMarkerData& data) const {
  const auto it = m_records.find(static_cast<std::int32_t>(marker));
  if (it == m_records.end()) return 0;
  data = it->second;
  return 1;
}

KxStLabelMarkerData& KxRsLabelMarkerFactory::operator[](long marker) {
  return m_records[static_cast<std::int32_t>(marker)];
}

void KxRsLabelMarkerFactory::removeAll() {
  m_records.clear();
  m_nextMarker = kFirstMarker;
}

Zcad::ErrorStatus KxRsLabelMarkerFactory::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_nextMarker);
  filer->writeInt32(static_cast<std::int32_t>(m_records.size()));
  for (const auto& [marker, data] : m_records) {
    filer->writeInt32(marker);
    filer->writeInt32(data.value1);
    filer->writeInt32(data.value2);
    filer->writeInt32(data.value3);
    filer->writeDouble(data.value4);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsLabelMarkerFactory::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  removeAll();
  if (version != 1) return filer->filerStatus();
  std::int32_t next = 0, count = 0;
  if (filer->readInt32(&next) != Zcad::eOk) return filer->filerStatus();
  m_nextMarker = next;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  // The table is sized for at most this many records up front: a damaged
  // count must not allocate the memory away before any record is read.
  const std::int64_t sized = std::clamp<std::int64_t>(count, 0, kMaxPresizedRecords);
  m_records.rehash(static_cast<std::size_t>(static_cast<double>(sized + 1000) * 1.2));
  // Reading stops at the first failed record, so a damaged count does not
  // spin through billions of failed reads.
  for (std::int32_t i = 0; i < count; ++i) {
    KxStLabelMarkerData data;
    filer->readInt32(&data.marker);
    filer->readInt32(&data.value1);
    filer->readInt32(&data.value2);
    filer->readInt32(&data.value3);
    filer->readDouble(&data.value4);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    m_records[data.marker] = data;
  }
  return filer->filerStatus();
}

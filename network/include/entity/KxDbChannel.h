// KxDbChannel: the concrete duct a segment of a net may run in. Every
// segment record embeds one and owns it; the segment's in-channel flag says
// whether the segment runs in it.
//
// Record (inside the segment record): Int16 version (1), Int32 id, Double
// width, Double height, Double thickness. A net stored before version 6
// holds no version (version 0, same fields). A version above 1 (taken as
// unsigned) is kept and reads nothing more. The bulge is never filed.
#pragma once

#include <rx/ErrorStatus.h>

#include <cstdint>

class KxDbSegmentInfo;
class ZcDbDwgFiler;
class ZcGiWorldDraw;

class KxDbChannel final {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 1;

  KxDbChannel();
  explicit KxDbChannel(KxDbSegmentInfo* owner);
  KxDbChannel(const KxDbChannel&) = default;
  KxDbChannel& operator=(const KxDbChannel&) = default;
  ~KxDbChannel();

  // Width, height and thickness of the other channel; the owner stays.
  void copyFrom(const KxDbChannel* other);

  // The two walls along the segment's chord in plan, cut at the wells; 0
  // without an owner segment.
  virtual int draw2d(ZcGiWorldDraw* draw) const;
  // A rectangular tube along the segment's chord from its start to its end
  // elevation (cut at the wells); 0 without an owner segment.
  virtual int draw3d(ZcGiWorldDraw* draw) const;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Nothing is read without an owner segment.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  // The id changes only by reading a record.
  int id() const { return m_nId; }
  void setId(int) {}
  double bulge() const { return m_dBulge; }
  void setBulge(double bulge) { m_dBulge = bulge; }
  double width() const { return m_dWidth; }
  void setWidth(double width) { m_dWidth = width; }
  double height() const { return m_dHeight; }
  void setHeight(double height) { m_dHeight = height; }
  double thickness() const { return m_dThickness; }
  void setThickness(double thickness) { m_dThickness = thickness; }
  KxDbSegmentInfo* ownerSegment() const { return m_pOwnerSegment; }
  void setOwnerSegment(KxDbSegmentInfo* owner) { m_pOwnerSegment = owner; }
  std::int16_t versionKxDbChannel() const { return m_nVersion; }

private:
  std::int32_t m_nId = 0;
  KxDbSegmentInfo* m_pOwnerSegment = nullptr;
  double m_dBulge = 0.0;
  double m_dWidth = 1.0;
  double m_dHeight = 1.0;
  double m_dThickness = 0.05;
  std::int16_t m_nVersion = kCurrentVersionNumber;
};

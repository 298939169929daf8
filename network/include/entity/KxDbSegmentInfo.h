// KxDbSegmentInfo: what a net knows about one segment (the span between two
// consecutive vertices): the pipe or cable laid there, its elevations at
// both ends (the outer bottom of the pipe) and its bias, the pipe and cable
// counts, the foundation, the channel and the casings. A plain record owned
// by the net, filed inline in the net's record.
//
// A segment is a pipe when its pipe type or pipe name is set, else a cable;
// the diameter and wall getters answer -1e20 for a cable whatever is stored.
// Accessors assert read or write access on the owning net, except where
// noted.
//
// Record (version 5): Int16 version, Double wall, Double nominal diameter,
// the Strings pipe name, standard, insulation, tag 1-3, insulation type,
// name and standard, Boolean natural foundation, String foundation name,
// Double foundation width, Boolean in channel, the channel record, Int32
// pipe count, Int32 cable count, Double pipe diameter, Double start and end
// elevation, Double bias, String material, String pipe type, Double water,
// Int16 casing count and the casing records. Older versions hold less (see
// dwgInFields); a net stored before version 6 holds no version (version 0).
// A version above 5 fails with eMakeMeProxy.
#pragma once

#include "KxDbChannel.h"

#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbCase;
class KxDbNet;
class ZcDbDwgFiler;

class KxDbSegmentInfo final {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 5;

  explicit KxDbSegmentInfo(KxDbNet* owner);
  // Copy every field. A member-wise copy would share the owned casings and
  // delete them twice, and leave its channel owned by the other record: the
  // copy holds copies of the casings and a channel of its own.
  KxDbSegmentInfo(const KxDbSegmentInfo& other);
  KxDbSegmentInfo& operator=(const KxDbSegmentInfo& other);
  // Deletes the casings still in the list.
  ~KxDbSegmentInfo();

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  // Takes over the source's owner and its pipe, elevation, channel size,
  // count, foundation and insulation data (stored values, a cable's
  // diameters included); not the water value, the casings or the version.
  void copy(KxDbSegmentInfo* source);

  bool isCable() const;

  CString materialPipe() const;
  void setMaterialPipe(const CString& s);
  CString typePipe() const;
  void setTypePipe(const CString& s);
  CString pipeName() const;
  void setPipeName(const CString& s);
  CString pipeGost() const;
  void setPipeGost(const CString& s);
  CString pipeIsolation() const;
  void setPipeIsolation(const CString& s);
  CString isolationType() const;
  void setIsolationType(const CString& s);
  CString isolationName() const;
  void setIsolationName(const CString& s);
  CString isolationGost() const;
  void setIsolationGost(const CString& s);
  CString pipeTag1() const;
  void setPipeTag1(const CString& s);
  CString pipeTag2() const;
  void setPipeTag2(const CString& s);
  CString pipeTag3() const;
  void setPipeTag3(const CString& s);

  // -1e20 for a cable.
  double pipeDiam() const;
  void setPipeDiam(double d);
  double wallWidth() const;
  void setWallWidth(double w);
  double pipeDiameterOuter() const;
  double pipeDiameterConditional() const;
  void setPipeDiameterConditional(double d);

  // No read check.
  double zInStartOfSegment() const { return m_dZStart; }
  void setZInStartOfSegment(double z);
  double zInEndOfSegment() const { return m_dZEnd; }
  void setZInEndOfSegment(double z);
  double bias() const { return m_dBias; }
  void setBias(double b);
  // No access checks.
  double water() const { return m_dWater; }
  // A change while the net is open for write is filed for undo.
  void setWater(double w);

  int isInChannel() const;
  void setInChannel(int inChannel);
  KxDbChannel* getChannel() {
    assertReadEnabled();
    return &m_channel;
  }
  const KxDbChannel* getChannel() const {
    assertReadEnabled();
    return &m_channel;
  }
  int pipeCount() const;
  void setPipeCount(int n);
  int cableCount() const;
  void setCableCount(int n);
  // No read check.
  int isFoundationNatural() const { return m_bFoundationNatural; }
  void setIsFoundationNatural(int natural);
  CString foundationName() const;
  void setFoundationName(const CString& s);
  double foundationWidth() const;
  void setFoundationWidth(double w);

  // The owner net's read and write checks (none without an owner); before
  // a change, the net files this record's undo (KxDbNet::segmentChanging).
  void assertReadEnabled() const;
  void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
  KxDbNet* ownerNet() const { return m_owner; }
  // The text template filled with the segment label values of the segment
  // under the net parameter; empty without an owner net.
  CString tooltip(const CString& text, double param);
  std::int16_t versionKxDbSegmentInfo() const { return m_nVersion; }

  // The stored start / end elevation as the given KxNt::ElevationType.
  double startElevation(int type) const;
  double endElevation(int type) const;
  // A stored bottom elevation z as the elevation of the given type; with
  // useBias the bias is taken as the segment's angle.
  double elevationByType(double z, int type, int useBias) const;

  // The plan bulge of this segment in the owner's polyline; 0 when the
  // record is not in the owner's list.
  double bulge() const;
  // 1, or 0 when the record is not in the owner's list.
  int setBulge(double b);
  // Plan and 3D lengths; -1e20 without an owner or when the owner does not
  // list the record.
  double length2d() const;
  double length3d() const;

  // Casings, in order of addition. addCase makes this record the casing's
  // owner segment; removeCase hands the casing back to the caller.
  void addCase(KxDbCase* casing);
  int numberCases() const { return m_cases.length(); }
  KxDbCase* getCase(int i) const;
  void removeCase(int i);

private:
  void deleteCases();

  CString m_strMaterialPipe;
  CString m_strTypePipe;
  CString m_strPipeName;
  CString m_strPipeGost;
  CString m_strPipeIsolation;
  CString m_strIsolationName;
  CString m_strIsolationType;
  CString m_strIsolationGost;
  double m_dPipeDiam;
  double m_dWallWidth = 0.0;
  double m_dDiameterConditional = 0.0;
  double m_dZStart = 0.0;
  double m_dZEnd = 0.0;
  double m_dBias;
  int m_bInChannel = 0;
  KxDbChannel m_channel;
  ZcArray<KxDbCase*> m_cases;
  int m_nPipeCount = 1;
  int m_nCableCount = 1;
  double m_dWater = -1.0;
  KxDbNet* m_owner = nullptr;
  int m_bFoundationNatural = 0;
  CString m_strFoundationName;
  double m_dFoundationWidth = 0.0;
  CString m_strPipeTag1;
  CString m_strPipeTag2;
  CString m_strPipeTag3;
  std::int16_t m_nVersion = kCurrentVersionNumber;
};

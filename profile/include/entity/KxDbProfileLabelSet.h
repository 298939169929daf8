// KxDbProfileLabelSet: the ordered label generators (KxRsProfileGenerator)
// that label a profile, kept as a style in the style tree and embedded in
// every profile and per-view record. An embedded set sends its read and
// write checks, and those of its generators, to the object that embeds it.
// A minor-station generator stands in the list right behind the
// major-station generator it belongs to, and is linked to it.
//
// Record after the KxDbLabelSet fields: UInt32 version (1), Int32 generator
// count and the generators. A newer version is refused with eMakeMeProxy
// (301); a failed read keeps what was read before the failure.
#pragma once

#include "KxPfTypes.h"

#include <appearance/KxDbLabelSet.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxRsProfileGenerator;

class KxDbProfileLabelSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileLabelSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbProfileLabelSet();
  KxDbProfileLabelSet(const KxDbProfileLabelSet& other);
  KxDbProfileLabelSet& operator=(const KxDbProfileLabelSet& other);
  ~KxDbProfileLabelSet() override;

  // The host's open checks on the owner when the set has one, else on the
  // set itself, so that an embedded set reads and changes as a field of the
  // object that holds it.
  virtual void assertReadEnabled() const;
  virtual void assertWriteEnabled(int autoUndo = 1, int recordModified = 1);
  // The object that embeds the set, or the set itself.
  ZcDbObject* ownerDbObject() const;
  virtual void setOwnerDbObject(ZcDbObject* owner);

  int count() const;
  // The generator at a valid index (null otherwise).
  KxRsProfileGenerator* at(int index) const;
  // Takes ownership and returns 1; a minor-station generator is linked to
  // the major-station generator at the end of the set, and is refused (0,
  // it stays with the caller) when there is none.
  int append(KxRsProfileGenerator* generator);
  // A new generator of the kind and label style; null when refused.
  KxRsProfileGenerator* append(KxPf::GeneratorType type, const ZcDbObjectId& styleId);
  // A minor-station generator is linked to a major-station one just before
  // the index (and is inserted unlinked when there is none); the generator
  // takes the set's owner, and the set takes it at the index when
  // 0 <= index <= count (1), else the list is unchanged (0).
  int insertAt(int index, KxRsProfileGenerator* generator);
  void removeAt(int index);
  void removeAll();
  // Orders the generators by kind.
  void sort();
  // A PVI and a tangent generator with the drawing's standard styles.
  void createDefault();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void copyGenerators(const KxDbProfileLabelSet& other);

  ZcArray<KxRsProfileGenerator*> m_generators = ZcArray<KxRsProfileGenerator*>(0, 8);
  ZcDbObject* m_owner = nullptr;
};

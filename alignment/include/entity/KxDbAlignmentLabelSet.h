// KxDbAlignmentLabelSet: the labelling rules of an alignment: the ordered
// label generators that label it along its length, the ids of its
// standalone label entities, and the profile aliases through which
// generators find profiles by name. Kept as a named style in the label-set
// folder of the style tree, and embedded in every alignment, which files it
// inline and has it draw its generators. A label-set style is applied to an
// alignment with `load`, which keeps the alignment's own label ids.
//
// Record after the KxDbLabelSet fields: UInt32 version (3); seven Int32
// flags; Int32 generator count and the generators; Int32 label id count and
// the ids as soft pointers; Int32 alias count, each a String name and a soft
// pointer profile id. Version 2 holds the flags, the generators, label
// records (KxRsAlignmentLabel, kept in the legacy list until the module turns
// them into label entities) and the aliases; version 1 the generators and
// the label records only. A newer version fails with eMakeMeProxy (301);
// version 0 reads nothing more. The generators are emptied before the
// generators are read, the label ids before the label ids or records, the
// aliases before the aliases: a record cut short keeps what was read before
// the cut. Counts are checked against what remains.
#pragma once

#include "KxAgLabelLayout.h"
#include "KxAgTypes.h"
#include "KxRsAlignmentGenerator.h"

#include <appearance/KxDbLabelSet.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbAlignment;
class KxDbLabelStyle;
class KxRsLabelEntity;
class KxStValue;
class ZcGeVector2d;
class KxDbStyleEntity;
class KxRsAlignmentLabel;
class KxRsPlanEntity;
class KxRsPlanEntityCurve;
class KxRsPlanEntitySpiral;
class ZcDbDatabase;
class ZcGiWorldDraw;

class KxDbAlignmentLabelSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbAlignmentLabelSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 3;
  using GeneratorType = KxRsAlignmentGenerator::GeneratorType;

  // The drawing context of single label records: what the record being
  // drawn shows (one for the module; labels are drawn one at a time).
  struct LayoutData : KxAgLabelLayout<KxRsAlignmentLabel> {};
  static LayoutData layout_data;

  KxDbAlignmentLabelSet();
  KxDbAlignmentLabelSet(const KxDbAlignmentLabelSet& other);
  // Generators (deep copies), label ids, flags and aliases; not the legacy
  // records, not the owner.
  KxDbAlignmentLabelSet& operator=(const KxDbAlignmentLabelSet& other);
  ~KxDbAlignmentLabelSet() override;

  // Applies a label-set style: generators and aliases are replaced; the
  // label ids, flags, legacy records and owner stay.
  void load(const KxDbAlignmentLabelSet& other);

  // The alignment that embeds the set (the set itself when none): read and
  // write checks go to it.
  ZcDbObject* ownerDbObject() const;
  virtual void setOwnerDbObject(ZcDbObject* owner);
  // The host's open-mode checks, made on the owner when the set has one
  // (the set itself is never opened then), else on the set.
  void assertReadEnabled() const;
  void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);

  // --- generators (owned) ---
  int count() const;
  // Null for an index outside the list.
  KxRsAlignmentGenerator* at(int index) const;
  // Takes the generator and returns 1; a minor-station generator is taken
  // only right after a major-station generator, which becomes its parent;
  // otherwise 0 and the caller keeps it.
  int append(KxRsAlignmentGenerator* generator);
  // A new generator of the type with the label style, appended, and
  // returned; one the set refused (a minor-station generator that follows
  // no major-station one) is returned too and belongs to the caller.
  KxRsAlignmentGenerator* append(GeneratorType type, const ZcDbObjectId& styleId);
  // Takes the generator and inserts it before the index (clamped to the
  // list); a minor follows a major at index - 1 as its parent.
  void insertAt(int index, KxRsAlignmentGenerator* generator);
  void removeAt(int index);
  void removeAll();
  // Orders the generators by type, ascending.
  void sort();

  // --- standalone labels ---
  int labelCount() const;
  // The null id for an index outside the list.
  ZcDbObjectId labelAt(int index) const;
  void labelAppend(const ZcDbObjectId& id);
  void labelRemoveAt(int index);
  void labelRemove(const ZcDbObjectId& id);
  void labelRemoveAll();
  ZcDbObjectIdArray getLabelsArray() const;

  // --- profile aliases (names unique, case-sensitive) ---
  int aliasCount() const;
  int aliasAppend(const CString& name, const ZcDbObjectId& profileId);
  // Empty for an index outside the list.
  CString aliasNameAt(int index) const;
  int aliasSetNameAt(int index, const CString& name);
  // The stored profile when it is null or a styled entity; else null.
  ZcDbObjectId aliasProfileAt(int index) const;
  ZcDbObjectId aliasProfileAt(const CString& name) const;
  void aliasSetProfileAt(int index, const ZcDbObjectId& profileId);
  int aliasSetProfileAt(const CString& name, const ZcDbObjectId& profileId);
  void aliasRemoveAt(int index);
  void aliasRemoveAll();

  // The default generators: major stations with the station style
  // "Стандартный", and start and end with "Начало и Конец" (or "Начало &
  // Конец") when the working drawing's station folder holds it. A station
  // folder that does not open stops the host.
  void createDefault();
  // Draws every generator's labels, in list order.
  void drawAll(ZcGiWorldDraw* draw, KxDbAlignment* alignment);
  // Points the record context at the alignment, its PI elements cleared;
  // draws nothing.
  void generateLabels(ZcGiWorldDraw* draw, KxDbAlignment* alignment, ZcArray<int>* markers);

  // Draws one label record on the alignment with its label style, showing
  // the values a standalone label of its kind shows. An invisible record, a
  // style that does not open or is switched off, a PI index outside the PI
  // list or a missing plan element draw nothing.
  void generateLabel(KxRsAlignmentLabel* record, ZcGiWorldDraw* draw, KxDbAlignment* alignment);
  // The feature data of a label style for one kind of record.
  static void connectToLabelStylePI(KxDbLabelStyle* style);
  static void connectToLabelStyleSO(KxDbLabelStyle* style);
  static void connectToLabelStylePointOn(KxDbLabelStyle* style);
  static void connectToLabelStyleTangent(KxDbLabelStyle* style);
  static void connectToLabelStyleCurve(KxDbLabelStyle* style);
  static void connectToLabelStyleSpiral(KxDbLabelStyle* style);
  static void connectToLabelStyleBreak(KxDbLabelStyle* style);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  // The answers to the style of the record being drawn.
  static int layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetValue(const CString& name, COleVariant& result, const KxStValue* format);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

private:
  // The load-time conversion takes over the legacy records.
  friend class KxAgObjectsApp;

  static void connectRecordStyle(KxDbLabelStyle* style, KxAg::StyleType kind);
  void adopt(KxRsAlignmentGenerator* generator);
  void copyGenerators(const KxDbAlignmentLabelSet& other);
  void deleteGenerators();

  ZcArray<KxRsAlignmentLabel*> m_legacyLabels = ZcArray<KxRsAlignmentLabel*>(0, 8);
  ZcArray<KxRsAlignmentGenerator*> m_generators = ZcArray<KxRsAlignmentGenerator*>(0, 8);
  std::int32_t m_flags[7] = {1, 1, 1, 1, 1, 1, 1};
  ZcArray<CString> m_aliasNames = ZcArray<CString>(0, 8);
  ZcDbObjectIdArray m_aliasProfiles = ZcDbObjectIdArray(0, 8);
  // The object the set is embedded in (not owned); null for a style.
  ZcDbObject* m_owner = nullptr;
  ZcDbObjectIdArray m_labelIds = ZcDbObjectIdArray(0, 8);
};

// KxDbCrossSectionLabelSet: the named list of label generators that labels a
// cross section in section views (style code 51). A set is a style of the
// tree, or embedded in a cross section or one of its per-view overrides; an
// embedded set routes read and write checks to the object that embeds it.
//
// A minor offset generator belongs to the main offset generator before it:
// appended after anything else it is refused and deleted (append answers 0);
// inserted after anything else it is taken without a main one.
//
// Record after the label-set base: UInt32 version (1), Int32 count, each
// generator inline, each read generator appended by the rule above. Other
// versions read nothing more; a newer version is refused (eMakeMeProxy); a
// record that breaks off keeps the generators read before the break.
#pragma once

#include "KxRsCrossSectionGenerator.h"

#include <appearance/KxDbLabelSet.h>

#include <vector>

class KxDbCrossSectionLabelSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCrossSectionLabelSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbCrossSectionLabelSet();
  KxDbCrossSectionLabelSet(const KxDbCrossSectionLabelSet& other);
  KxDbCrossSectionLabelSet& operator=(const KxDbCrossSectionLabelSet& other);
  ~KxDbCrossSectionLabelSet() override;

  // Read and write checks go to the owner while there is one, else to the set.
  virtual void assertReadEnabled() const {
    if (m_owner != nullptr) m_owner->assertReadEnabled();
    else KxDbLabelSet::assertReadEnabled();
  }
  virtual void assertWriteEnabled(bool autoUndo = true, bool recordModified = true) {
    if (m_owner != nullptr) m_owner->assertWriteEnabled(autoUndo, recordModified);
    else KxDbLabelSet::assertWriteEnabled(autoUndo, recordModified);
  }
  ZcDbObject* ownerDbObject() const { return m_owner; }
  virtual void setOwnerDbObject(ZcDbObject* owner);

  int count() const;
  KxRsCrossSectionGenerator* at(int index) const;
  // 1 when taken; 0 when refused (the generator is deleted).
  int append(KxRsCrossSectionGenerator* generator);
  KxRsCrossSectionGenerator* append(KxRsCrossSectionGenerator::GeneratorType type, const ZcDbObjectId& styleId);
  int insertAt(int index, KxRsCrossSectionGenerator* generator);
  void removeAt(int index);
  void removeAll();
  // Ascending generator type.
  void sort();
  // Appends the break-point and segment generators with the standard point
  // and segment label styles of the working drawing.
  void createDefault();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  friend class KxScStyleManager;
  // createDefault with the styles of `db`: the style manager builds the
  // tree of a drawing that need not be the working one, whose styles would
  // be ids of another drawing.
  void createDefaultIn(ZcDbDatabase* db);
  int place(int index, KxRsCrossSectionGenerator* generator, bool needsMain);
  // The object generators report to: the embedding one, else the set.
  ZcDbObject* generatorOwner() { return m_owner != nullptr ? m_owner : this; }

  std::vector<KxRsCrossSectionGenerator*> m_generators;
  // The object the set is embedded in; null for a set in the database.
  ZcDbObject* m_owner = nullptr;
};

// KxDbGeologyBorehole: a borehole of a site, in the form the site needs: its
// mouth point, its element intervals from the mouth down and its aquifer
// observations. These are kept in memory only: the record filed is a
// version (0); the borehole's own fields are filed with its own work.
#pragma once

#include <appearance/KxDbStyleEntity.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>

#include <vector>

class KxDbGeologyBorehole : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyBorehole);

  struct ElementInterval {
    ZcDbObjectId element;
    double power = 0.0;  // thickness
  };
  struct AquiferObservation {
    ZcDbObjectId aquifer;
    double depth = 0.0;
  };

  KxDbGeologyBorehole();
  ~KxDbGeologyBorehole() override;

  ZcDbObjectId geologySiteId() const;
  void setGeologySiteId(const ZcDbObjectId& id);
  // x, y and the mouth elevation.
  ZcGePoint3d position() const;
  void setPosition(const ZcGePoint3d& position);

  int elementCount() const;
  ElementInterval elementAt(int index) const;
  void elementAppend(const ZcDbObjectId& element, double power);
  // Deletes every interval of the element.
  void elementRemove(const ZcDbObjectId& element);
  int aquiferCount() const;
  AquiferObservation aquiferAt(int index) const;
  void aquiferAppend(const ZcDbObjectId& aquifer, double depth);
  // Deletes every observation of the aquifer.
  void aquiferRemove(const ZcDbObjectId& aquifer);
  // The section source data that list the borehole (none yet).
  ZcDbObjectIdArray extendedDataArray() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObjectId m_siteId;
  ZcGePoint3d m_position;
  std::vector<ElementInterval> m_elements;
  std::vector<AquiferObservation> m_aquifers;
};

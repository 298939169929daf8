// The corridor data refreshes the design sections at the sample lines of its
// intervals: each gets the interval's assembly, then the interval's targets,
// the corridor's profile, style set and layer, and is calculated; a sample
// line without a design section receives a new one.
#include "KxDbCorridorData.h"

#include "KxCrDrawingHelpers.h"
#include "KxCrHooks.h"
#include "KxDbRedSection.h"

#include <KxDbSampleLine.h>
#include <db/Resbuf.h>
#include <toolkit/KxUtDatabase.h>

void KxDbCorridorData::updateRedSections() {
  assertReadEnabled();
  ZcDbDatabase* db = kxcr::workingDatabase();
  wchar_t* layerText = layer();
  const CString layerName(layerText != nullptr ? layerText : L"0");
  if (layerText != nullptr) zcutDelString(layerText);
  for (int index = 0; index < intervalCount(); ++index) {
    const KxRsCorridorInterval* interval = intervalAt(index);
    for (const ZcDbObjectId& lineId : formatSampleLineIds(index)) {
      KxDbSampleLine* line = nullptr;
      if (zcdbOpenObject(line, lineId, ZcDb::kForRead) != Zcad::eOk) continue;
      KxDbRedSection* section = nullptr;
      const bool existing = zcdbOpenObject(section, line->redSectionId(), ZcDb::kForWrite) == Zcad::eOk;
      line->close();
      if (!existing) section = new KxDbRedSection;
      if (existing && section->assemblyId() != interval->assemblyId()) section->appliedAssembly().clearAll();
      // The assembly first: setting it replaces every target by the
      // assembly's, so the interval's settings are laid on afterwards.
      section->setAssemblyId(interval->assemblyId(), 1);
      section->setProfileId(m_profileId);
      section->setSampleLineId(lineId);
      section->setCorridorStyleSet(m_styleSetId);
      section->setTargets(interval->targets(), 1);
      const ZcDbObjectId layerId = kxcr::getLayerId(layerName, 1, db);
      if (!layerId.isNull()) section->setLayer(layerId);
      section->updateCreated();
      section->calculate();
      if (existing) {
        section->close();
        continue;
      }
      ZcDbObjectId sectionId;
      if (kxdbAppendEntityWithID(section, sectionId, 1) != Zcad::eOk) continue;
      section->close();
      if (zcdbOpenObject(line, lineId, ZcDb::kForWrite) == Zcad::eOk) {
        line->setRedSectionId(sectionId);
        line->close();
      } else {
        kxdbEraseEntity(sectionId);
      }
    }
  }
}

// The surface name of a corridor surface description: the settings' prefix
// and separator around the alignment's name, or the description's own name
// without settings or alignment.
#include "RoadwayTestSupport.h"

#include "KxCrExports.h"
#include "KxCrObjectManager.h"
#include "KxCrObjectsApp.h"
#include "KxDbCorridorData.h"
#include "KxDbSettingsCorridor.h"

#include <KxDbAlignment.h>
#include <appearance/KxRsPlanEntityTangent.h>

namespace {

using SurfaceNames = crkit::Drawing;

TEST_F(SurfaceNames, PrefixSeparatorAlignmentAndDescription) {
  auto* alignment = new KxDbAlignment();
  alignment->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(100, 0)));
  alignment->setName(L"Ось 1");
  const ZcDbObjectId alignmentId = Append(alignment);
  Opened<KxDbCorridorData> data(Append(new KxDbCorridorData(alignmentId, 0)), ZcDb::kForWrite);
  KxRsCorridorSurfaceDescription* desc = data->surfaceDescriptionAt(data->createSurfaceDescription());
  desc->setName(L"Верх");
  KxCrObjectManager& objects = *kxcrObjectManager();
  EXPECT_EQ(objects.formatSurfaceName(desc), CString(L"_CRD_Ось 1_Верх"));
  {
    Opened<KxDbSettingsCorridor> settings(kxcrGetApp()->styleManager().settings(db), ZcDb::kForWrite);
    settings->setSurfaceNamePrefix(L"П");
    settings->setSurfaceNameSeparator(L"-");
  }
  EXPECT_EQ(objects.formatSurfaceName(desc), CString(L"П-Ось 1-Верх"));
  // Without an alignment, and in a drawing without corridor settings.
  data->setAlignmentId(ZcDbObjectId::kNull);
  EXPECT_EQ(objects.formatSurfaceName(desc), CString(L"Верх"));
  data->setAlignmentId(alignmentId);
  ZcDbDatabase bare(true);
  zcdbHostApplicationServices()->setWorkingDatabase(&bare);
  EXPECT_EQ(objects.formatSurfaceName(desc), CString(L"Верх"));
  zcdbHostApplicationServices()->setWorkingDatabase(db);
}

}  // namespace

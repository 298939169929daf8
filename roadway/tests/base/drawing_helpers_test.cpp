// Layers found or made by name and the view zoomed to an object, through
// the class the outside modules call.
#include "RoadwayTestSupport.h"

#include "KxCrUtilities.h"

#include <db/LayerTableRecord.h>
#include <dbent/Line.h>
#include <toolkit/KxUtAcadX.h>

using CorridorDrawingHelpers = crkit::Drawing;

TEST_F(CorridorDrawingHelpers, LayersFoundOrMade) {
  EXPECT_TRUE(KxCrUtilities::getLayerId(L"Откосы", 0, db).isNull());
  const ZcDbObjectId made = KxCrUtilities::getLayerId(L"Откосы", 1, db);
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(KxCrUtilities::getLayerId(L"Откосы", 0, db), made);
  EXPECT_EQ(KxCrUtilities::getLayerId(L"Откосы", 1, db), made);
  EXPECT_TRUE(KxCrUtilities::getLayerId(L"x", 1, nullptr).isNull());
  // An erased layer of the name counts as missing: a new one is made.
  Opened<ZcDbLayerTableRecord>(made, ZcDb::kForWrite)->erase();
  EXPECT_TRUE(KxCrUtilities::getLayerId(L"Откосы", 0, db).isNull());
  const ZcDbObjectId again = KxCrUtilities::getLayerId(L"Откосы", 1, db);
  EXPECT_FALSE(again.isNull());
  EXPECT_NE(again, made);
}

TEST_F(CorridorDrawingHelpers, ZoomsToTheObjectWithATenthAround) {
  KxUtAcadX acad;
  ZcGePoint3d ul, lr;
  // A line 20 by 5 grows to 24 by 6; the view (4 wide to 3 high) takes the
  // width: 24 by 18 about the line's centre (10, 2.5).
  KxCrUtilities::zoomObject(Append(new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(20, 5, 0))));
  ASSERT_EQ(acad.getScreenCorners(ul, lr), 1);
  EXPECT_TRUE(ul.isEqualTo(ZcGePoint3d(-2, 11.5, 0))) << ul.x << ", " << ul.y;
  EXPECT_TRUE(lr.isEqualTo(ZcGePoint3d(22, -6.5, 0))) << lr.x << ", " << lr.y;
  // An object without extent, or none at all, leaves the view.
  KxCrUtilities::zoomObject(Append(new ZcDbLine(ZcGePoint3d(50, 50, 0), ZcGePoint3d(50, 50, 0))));
  KxCrUtilities::zoomObject(ZcDbObjectId());
  ASSERT_EQ(acad.getScreenCorners(ul, lr), 1);
  EXPECT_TRUE(ul.isEqualTo(ZcGePoint3d(-2, 11.5, 0)));
}

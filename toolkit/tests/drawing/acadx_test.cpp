// Host automation over the active document: the view corners and zooms
// (checked against the view state and each other), insertions into the
// working space with colour, layer, style and UCS rotation, attributes.
#include <toolkit/KxUtAcadX.h>
#include <toolkit/KxUtColor.h>
#include <toolkit/KxUtDatabase.h>

#include "TkTestSupport.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Resbuf.h>
#include <dbent/AttributeDefinition.h>
#include <dbent/Attribute.h>
#include <dbent/BlockReference.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <dbent/Text.h>
#include <dbent/Vertex.h>
#include <dbent/Viewport.h>
#include <ed/Ucs.h>
#include <ed/ViewState.h>
#include <ge/Matrix3d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// Runs the automation wrapper and the insertion helpers against the fixture's drawing, then reads
// the outcome back from the stored view state or from the reopened entities. SetUp gives the view
// a known height and a 2:1 screen, so that expected corners can be worked out by hand. The
// insertion tests depend on the current UCS, which TearDown therefore returns to the identity.
// Entities are closed before a helper is called on them, and Opened closes the ones read back when
// its scope ends.
class AcadXTest : public tktest::DrawingFixture {
protected:
  // The base setup runs first because the view is written into the fixture's `db`. 1000 by 500
  // gives an aspect of 2, so a height of 10 shows a width of 20.
  void SetUp() override {
    tktest::DrawingFixture::SetUp();
    kxp::ViewState view;
    view.height = 10.0;
    view.screenWidth = 1000.0;
    view.screenHeight = 500.0;
    ASSERT_TRUE(kxp::SetViewState(db, view));
  }
  void TearDown() override {
    // Two tests leave a turned UCS behind; without this reset a later test would insert its text
    // and blocks in it.
    zcedSetCurrentUCS(ZcGeMatrix3d::kIdentity);
    tktest::DrawingFixture::TearDown();
  }
  // A block "TAG" with one attribute definition "NAME" and a line.
  void MakeBlock() {
    // The table is open for write only while the record is added; the record stays open longer to
    // receive its entities. An ASSERT here leaves this helper only, not the test that called it.
    ZcDbBlockTable* bt = nullptr;
    ASSERT_EQ(db->getBlockTable(bt, ZcDb::kForWrite), Zcad::eOk);
    auto* rec = new ZcDbBlockTableRecord();
    rec->setName(L"TAG");
    ZcDbObjectId recId;
    ASSERT_EQ(bt->add(recId, rec), Zcad::eOk);
    bt->close();
    ZcDbObjectId id;
    auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
    rec->appendZcDbEntity(id, line);
    line->close();
    // The position (0, 1, 0) and the upper-case tag "NAME" are what the attribute test later
    // relies on.
    auto* def = new ZcDbAttributeDefinition(ZcGePoint3d(0, 1, 0), L"default", L"NAME", L"Name?");
    rec->appendZcDbEntity(id, def);
    def->close();
    rec->close();
  }
  template <class T>
  struct Opened {
    T* p = nullptr;
    // EXPECT is used because gtest's ASSERT cannot return from a constructor. After a failed open
    // `p` stays null, which the destructor and operator-> both check.
    explicit Opened(ZcDbObjectId id) { EXPECT_EQ(zcdbOpenObject(p, id, ZcDb::kForRead), Zcad::eOk); }
    ~Opened() {
      if (p) p->close();
    }
    T* operator->() const {
      // Throwing makes gtest fail this test, where dereferencing the null pointer could end the
      // whole run.
      if (p == nullptr) throw std::runtime_error("not open");
      return p;
    }
  };
};

TEST_F(AcadXTest, ScreenCornersAndZooms) {
  KxUtAcadX acad;
  ASSERT_NE(acad.activeDocument(), nullptr);
  ZcGePoint3d ul, lr;
  ASSERT_EQ(acad.getScreenCorners(ul, lr), 1);
  // Height 10 at aspect 2 is 20 wide; about the origin that gives x from -10 to 10 and y from 5
  // down to -5.
  EXPECT_TRUE(ul.isEqualTo(ZcGePoint3d(-10, 5, 0)));
  EXPECT_TRUE(lr.isEqualTo(ZcGePoint3d(10, -5, 0)));

  // A window twice as wide as the screen's aspect: the width decides.
  acad.ZoomWindow(ZcGePoint3d(0, 0, 0), ZcGePoint3d(40, 4, 0));
  ASSERT_EQ(acad.getScreenCorners(ul, lr), 1);
  // Showing 40 units across at aspect 2 takes a height of 40 / 2 = 20, more than the window's own
  // 4. About the window's centre (20, 2) the top is 2 + 10 = 12 and the bottom 2 - 10 = -8.
  EXPECT_TRUE(ul.isEqualTo(ZcGePoint3d(0, 12, 0))) << ul.x << "," << ul.y;
  EXPECT_TRUE(lr.isEqualTo(ZcGePoint3d(40, -8, 0))) << lr.x << "," << lr.y;

  // Magnification 0 keeps the height and only moves the centre.
  acad.ZoomCenter(ZcGePoint3d(100, 50, 0), 0.0);
  EXPECT_DOUBLE_EQ(kxp::GetViewState(db).height, 20.0);
  ASSERT_EQ(acad.getScreenCorners(ul, lr), 1);
  // The height of 20 left by ZoomWindow shows 40 across, so the corner is (100 - 20, 50 + 10).
  EXPECT_TRUE(ul.isEqualTo(ZcGePoint3d(80, 60, 0)));
  // A magnification other than 0 is taken as the new view height, in drawing units.
  acad.ZoomCenter(ZcGePoint3d(0, 0, 0), 4.0);
  EXPECT_DOUBLE_EQ(kxp::GetViewState(db).height, 4.0);

  // Extents: the entities of model space fill the view.
  ZcDbObjectId id;
  auto* line = new ZcDbLine(ZcGePoint3d(-3, -1, 0), ZcGePoint3d(7, 1, 0));
  // The last argument, 1, selects model space. The helper leaves the line open, hence the close
  // before the zoom.
  ASSERT_EQ(kxdbAppendEntityWithID(line, id, 1), Zcad::eOk);
  line->close();
  acad.ZoomExtents();
  const kxp::ViewState v = kxp::GetViewState(db);
  // The line's box is 10 by 2. Its width needs a height of 10 / 2 = 5, which exceeds 2 and so
  // decides; the centre is ((-3 + 7) / 2, 0).
  EXPECT_DOUBLE_EQ(v.height, 5.0) << "10 wide at aspect 2";
  EXPECT_TRUE(v.center.isEqualTo(ZcGePoint2d(2, 0)));
  acad.Regen();
}

TEST_F(AcadXTest, VariantPointHoldsThreeDoubles) {
  VARIANT v;
  VariantInit(&v);
  KxUtAcadX::CreateVARIANTpoint(ZcGePoint2d(1.5, -2), v);
  // An ASSERT, since the calls below read `parray`, which is meaningful only for an array type.
  ASSERT_EQ(v.vt, VT_ARRAY | VT_R8);
  LONG lo = -1, hi = -1;
  // SafeArray dimensions are counted from 1, while the elements here run from 0 to 2. Starting
  // both bounds at -1 shows up a call that wrote nothing.
  SafeArrayGetLBound(v.parray, 1, &lo);
  SafeArrayGetUBound(v.parray, 1, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 2);
  double xyz[3];
  for (LONG i = 0; i < 3; ++i) SafeArrayGetElement(v.parray, &i, &xyz[i]);
  EXPECT_EQ(xyz[0], 1.5);
  EXPECT_EQ(xyz[1], -2.0);
  EXPECT_EQ(xyz[2], 0.0);
  // Clearing the variant also frees the array it owns.
  VariantClear(&v);
}

TEST_F(AcadXTest, TextInsertionTakesColourLayerStyleAndUcs) {
  ZcDbObjectId layerId;
  // The layer has colour 3, so the 256 expected below shows that the text refers to its layer and
  // does not copy the layer's colour.
  kxdbAddLayer(L"NOTES", layerId, 3, ZcDb::kLnWtByLayer);
  struct Case {
    const wchar_t* colour;
    int index;
  };
  // "-1" leaves the host's default (by layer); BYLAYER gives 256 through the
  // host's index reader. Texts the host's readers do not take (the by-block
  // code 257, a Russian name) leave the default too, although the notation
  // itself reads them as by block and red.
  const Case cases[] = {{L"-1", 256}, {L"1", 1},          {L"BYLAYER", 256}, {L"ПоСлою", 256},
                        {L"257", 256}, {L"красный", 256}, {L"red", 1},       {L"0", 0}};
  for (const Case& c : cases) {
    const ZcDbObjectId id = kxdbInsertText(L"abc", ZcGePoint3d(1, 2, 0), 2.5, 0.3, c.colour, L"NOTES", L"");
    ASSERT_FALSE(id.isNull());
    Opened<ZcDbText> t(id);
    EXPECT_EQ(t->colorIndex(), c.index) << static_cast<const wchar_t*>(c.colour);
    wchar_t* layer = t->layer();  // a new text, the caller's to free
    EXPECT_EQ(CString(layer), L"NOTES");
    zcutDelString(layer);
    EXPECT_DOUBLE_EQ(t->height(), 2.5);
    // The current UCS is still the world here, so the angle arrives unchanged.
    EXPECT_DOUBLE_EQ(t->rotation(), 0.3);
  }
  const ZcDbObjectId rgb = kxdbInsertText(L"c", ZcGePoint3d(0, 0, 0), 1.0, 0.0, L"10,20,30", L"", L"");
  {
    Opened<ZcDbText> t(rgb);
    const ZcCmColor c = t->color();
    // Three numbers separated by commas give a true colour, not a palette index.
    EXPECT_TRUE(c.isByColor());
    EXPECT_EQ(c.red(), 10);
    EXPECT_EQ(c.blue(), 30);
  }
  // A UCS turned over (180 degrees about X) is seen from below: 0 -> pi.
  ZcGeMatrix3d flip;
  // The axes stay right-handed: X cross Y is (0, 0, -1), the Z given here.
  flip.setCoordSystem(ZcGePoint3d::kOrigin, ZcGeVector3d(1, 0, 0), ZcGeVector3d(0, -1, 0), ZcGeVector3d(0, 0, -1));
  ASSERT_EQ(zcedSetCurrentUCS(flip), Zcad::eOk);
  const ZcDbObjectId id = kxdbInsertText(L"x", ZcGePoint3d(0, 0, 0), 1.0, 0.0, L"-1", L"", L"");
  Opened<ZcDbText> t(id);
  EXPECT_NEAR(t->rotation(), std::numbers::pi, 1e-12);
}

TEST_F(AcadXTest, MTextGetsHeightAndBackground) {
  // The C++ escape leaves \P in the string, the MText code for a new paragraph.
  const ZcDbObjectId id = kxdbInsertMText(L"line one\\Pline two", ZcGePoint3d(5, 5, 0), 3.0, 0.0, L"-1", L"", L"");
  ASSERT_FALSE(id.isNull());
  Opened<ZcDbMText> m(id);
  EXPECT_DOUBLE_EQ(m->textHeight(), 3.0);
  // No argument asks for the fill; the helper turns it on by itself.
  EXPECT_TRUE(m->backgroundFillOn());
  EXPECT_TRUE(m->location().isEqualTo(ZcGePoint3d(5, 5, 0)));
}

TEST_F(AcadXTest, BlockInsertionAndAttributeValues) {
  // An unknown block name gives a null id. This helper takes the colour as text, whereas
  // InsertBlock below takes an index.
  EXPECT_TRUE(kxdbInsertBlock(L"MISSING", ZcGePoint3d(0, 0, 0), 0, ZcGeScale3d(1, 1, 1), L"-1", L"", L"").isNull());
  MakeBlock();
  KxUtAcadX acad;
  const ZcDbObjectId ref = acad.InsertBlock(L"TAG", ZcGePoint3d(10, 0, 0), 0.0, ZcGeScale3d(2, 2, 2), 5, L"", L"");
  ASSERT_FALSE(ref.isNull());
  {
    Opened<ZcDbBlockReference> r(ref);
    EXPECT_EQ(r->colorIndex(), 5);
    EXPECT_TRUE(r->position().isEqualTo(ZcGePoint3d(10, 0, 0)));
  }
  // The attribute sits where the definition is, through the block transform.
  ZcDbObjectId attrId;
  EXPECT_FALSE(kxdbSetAttributeValue(ref, L"name", L"X", &attrId)) << "tags match with letter case";
  EXPECT_TRUE(attrId.isNull());
  ASSERT_TRUE(kxdbSetAttributeValue(ref, L"NAME", L"Pump 1", &attrId));
  Opened<ZcDbAttribute> a(attrId);
  EXPECT_EQ(CString(a->textStringConst()), L"Pump 1");
  // The definition's (0, 1, 0) is scaled by 2 and moved by (10, 0, 0), giving (10, 2, 0).
  EXPECT_TRUE(a->position().isEqualTo(ZcGePoint3d(10, 2, 0)));
  EXPECT_FALSE(kxdbSetAttributeValue(ZcDbObjectId(), L"NAME", L"X", nullptr));
}

TEST_F(AcadXTest, PaperViewportCentredTurnedAndScaled) {
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(Zcad::eOk, db->getBlockTable(bt, ZcDb::kForRead));
  ZcDbBlockTableRecord* paper = nullptr;
  ASSERT_EQ(Zcad::eOk, bt->getAt(L"*Paper_Space", paper, ZcDb::kForWrite));
  bt->close();
  auto* vp = new ZcDbViewport();
  vp->setCenterPoint(ZcGePoint3d(150, 100, 0));
  vp->setWidth(200);
  vp->setHeight(100);
  ZcDbObjectId id;
  ASSERT_EQ(Zcad::eOk, paper->appendZcDbEntity(id, vp));
  vp->close();
  paper->close();
  // The viewport is addressed by the numeric value of its handle, not by its ZcDbObjectId.
  const long long objectId = static_cast<long long>(id.handle().value());

  ASSERT_EQ(Zcad::eOk, zcedSetCurrentUCS(ZcGeMatrix3d::rotation(std::numbers::pi / 6, ZcGeVector3d::kZAxis,
                                                                 ZcGePoint3d::kOrigin)));
  KxUtAcadX acad;
  // The viewport and paper space are closed by now, so the call can open the viewport itself. It
  // returns 1 on success.
  EXPECT_EQ(1, acad.ZoomCenterInPViewPort(objectId, ZcGePoint2d(500, 600), 0.5));
  ZcDbViewport* got = nullptr;
  ASSERT_EQ(Zcad::eOk, zcdbOpenObject(got, id, ZcDb::kForRead));
  EXPECT_TRUE(got->viewCenter().isEqualTo(ZcGePoint2d(500, 600)));
  EXPECT_NEAR(200.0, got->viewHeight(), 1e-12) << "paper height 100 at 1:2 shows 200 units";
  EXPECT_NEAR(0.5, got->customScale(), 1e-12);
  EXPECT_NEAR(2 * std::numbers::pi - std::numbers::pi / 6, got->twistAngle(), 1e-12)
      << "world X lies 30 degrees clockwise of the UCS X axis";
  got->close();
  // A handle that belongs to no object and a negative one both give 0.
  EXPECT_EQ(0, acad.ZoomCenterInPViewPort(objectId + 100000, ZcGePoint2d(0, 0), 1));
  EXPECT_EQ(0, acad.ZoomCenterInPViewPort(-1, ZcGePoint2d(0, 0), 1));
}

}  // namespace

// The plain accessor macros: what they answer and set for each form of
// member, the open checks they make on a record (whose checks go to its
// owner), and the entities' setters written with them, which need the
// entity open for write.
#include <primitives/KxDbLeader.h>
#include <primitives/KxDbPoint.h>
#include <primitives/KxDbSpiral.h>
#include <primitives/KxDbSwitch.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxRsObject.h>

#include <ap/testing/Drawings.h>
#include <dbent/Line.h>
#include <db/testing/RecordTesting.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <rx/testing/AbortCapture.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// A record with one member of each form the macros take: a plain member, a
// member of a member and an element of an array.
class AccessorRecord : public KxRsObject {
public:
  using KxRsObject::KxRsObject;

  int count() const;
  void setCount(int value);
  CString label() const;
  void setLabel(const CString& value);
  ZcGePoint3d corner() const;
  void setCorner(const ZcGePoint3d& value);
  double middleWeight() const;
  void setMiddleWeight(double value);

private:
  struct Frame {
    ZcGePoint3d corner;
  };
  int m_count = 1;
  CString m_label = L"a";
  Frame m_frame;
  double m_weights[3] = {0.5, 1.5, 2.5};
};

KXOB_ACCESSORS(AccessorRecord, int, count, setCount, m_count)
KXOB_REF_ACCESSORS(AccessorRecord, CString, label, setLabel, m_label)
KXOB_GETTER(AccessorRecord, ZcGePoint3d, corner, m_frame.corner)
KXOB_SETTER(AccessorRecord, const ZcGePoint3d&, setCorner, m_frame.corner)
KXOB_ACCESSORS(AccessorRecord, double, middleWeight, setMiddleWeight, m_weights[1])

TEST(ObAccessors, TheOwnersOpenModeGovernsEveryAccessor) {
  ZcDbDatabase* db = prtest::OpenDrawing()->database();
  const ZcDbObjectId ownerId =
      kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)));
  ZcDbLine* owner = nullptr;
  ASSERT_EQ(zcdbOpenObject(owner, ownerId, ZcDb::kForRead), Zcad::eOk);
  AccessorRecord record(owner);

  // Open for read: every getter answers, every setter aborts and changes
  // nothing.
  EXPECT_EQ(record.count(), 1);
  EXPECT_EQ(record.label(), CString(L"a"));
  EXPECT_EQ(record.corner(), ZcGePoint3d(0, 0, 0));
  EXPECT_EQ(record.middleWeight(), 1.5);
  EXPECT_ZCRX_ABORT(record.setCount(2), L"eNotOpenForWrite");
  EXPECT_ZCRX_ABORT(record.setLabel(L"b"), L"eNotOpenForWrite");
  EXPECT_ZCRX_ABORT(record.setCorner(ZcGePoint3d(1, 1, 1)), L"eNotOpenForWrite");
  EXPECT_ZCRX_ABORT(record.setMiddleWeight(2.0), L"eNotOpenForWrite");
  EXPECT_EQ(record.count(), 1);
  EXPECT_EQ(record.label(), CString(L"a"));
  EXPECT_EQ(record.corner(), ZcGePoint3d(0, 0, 0));
  EXPECT_EQ(record.middleWeight(), 1.5);

  // Open for write: each setter sets its own member and no neighbour.
  ASSERT_EQ(owner->upgradeOpen(), Zcad::eOk);
  record.setCount(2);
  record.setLabel(L"north");
  record.setCorner(ZcGePoint3d(1, 2, 3));
  record.setMiddleWeight(-4.25);
  EXPECT_EQ(record.count(), 2);
  EXPECT_EQ(record.label(), CString(L"north"));
  EXPECT_EQ(record.corner(), ZcGePoint3d(1, 2, 3));
  EXPECT_EQ(record.middleWeight(), -4.25);

  // Closed: the getters abort too.
  owner->close();
  EXPECT_ZCRX_ABORT(record.count(), L"eNotOpenForRead");
  EXPECT_ZCRX_ABORT(record.label(), L"eNotOpenForRead");
  EXPECT_ZCRX_ABORT(record.corner(), L"eNotOpenForRead");
  EXPECT_ZCRX_ABORT(record.middleWeight(), L"eNotOpenForRead");
  prtest::CloseDrawings();
}

// An edit through one setter, named for the failure messages.
template <class T>
struct SetterEdit {
  const char* name;
  std::function<void(T*)> apply;
};

// The entities' accessor-made setters, with the entity in a drawing: open
// for read, each aborts and leaves the filed bytes as they were; open for
// write, each changes them.
class EntitySetters : public kxp::testing::DrawingTest {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(prtest::kModules.load()); }
  static void TearDownTestSuite() { prtest::kModules.unload(); }

  template <class T>
  std::vector<std::uint8_t> bytes(const ZcDbObjectId& id) {
    kxp::testing::Opened<T> object(id);
    if (object.object == nullptr) return {};
    return kxp::testing::filedBytes(*object.object, ZcDb::kCopyFiler, db);
  }

  template <class T>
  void ExpectEachNeedsWriteAccess(T* entity, const std::vector<SetterEdit<T>>& edits) {
    const ZcDbObjectId id = Append(entity);
    for (const SetterEdit<T>& edit : edits) {
      const std::vector<std::uint8_t> before = bytes<T>(id);
      {
        kxp::testing::Opened<T> reader(id, ZcDb::kForRead);
        ASSERT_NE(reader.object, nullptr) << edit.name;
        EXPECT_ZCRX_ABORT(edit.apply(reader.object), L"eNotOpenForWrite");
      }
      EXPECT_EQ(bytes<T>(id), before) << edit.name << ": changed while open for read";
      {
        kxp::testing::Opened<T> writer(id, ZcDb::kForWrite);
        ASSERT_NE(writer.object, nullptr) << edit.name;
        edit.apply(writer.object);
      }
      EXPECT_NE(bytes<T>(id), before) << edit.name << ": the edit changed nothing";
    }
  }
};

ZcCmColor ColourIndex(int index) {
  ZcCmColor colour;
  colour.setColorIndex(index);
  return colour;
}

TEST_F(EntitySetters, SwitchPointSpiralAndLeaderSettersNeedWriteAccess) {
  ExpectEachNeedsWriteAccess<KxDbSwitch>(
      new KxDbSwitch(), {{"kind", [](KxDbSwitch* s) { s->setSwitchType(KxDbSwitch::kSwitchDouble); }},
                         {"rail", [](KxDbSwitch* s) { s->setRailType(KxDbSwitch::kRailR65); }},
                         {"position", [](KxDbSwitch* s) { s->setPosition(ZcGePoint3d(12, -3, 1)); }},
                         {"name", [](KxDbSwitch* s) { s->setName(L"СП-12"); }},
                         {"marker radius", [](KxDbSwitch* s) { s->setMarkerRadius(7.5); }},
                         {"hatch shown", [](KxDbSwitch* s) { s->setShowHatch(s->showHatch() == 0 ? 1 : 0); }},
                         {"insulating joint colour", [](KxDbSwitch* s) { s->setIzostykColor(ColourIndex(5)); }}});
  ExpectEachNeedsWriteAccess<KxDbPoint>(
      new KxDbPoint(), {{"text position", [](KxDbPoint* p) { p->SetDescPosition(ZcGePoint3d(4, 5, 0)); }},
                        {"name", [](KxDbPoint* p) { p->SetName(L"ПК 3"); }},
                        {"second code", [](KxDbPoint* p) { p->SetCode2(L"B2"); }},
                        {"name colour", [](KxDbPoint* p) {
                           ZcCmColor colour = ColourIndex(3);
                           p->SetDescColorName(colour);
                         }},
                        {"precision", [](KxDbPoint* p) { p->setLocalPrecison(static_cast<signed char>(4)); }}});
  ExpectEachNeedsWriteAccess<KxDbSpiral>(
      new KxDbSpiral(), {{"base point", [](KxDbSpiral* s) { s->setBasePoint(ZcGePoint2d(3, 4)); }},
                         {"start radius", [](KxDbSpiral* s) { s->setStartRadius(250.0); }},
                         {"segments", [](KxDbSpiral* s) { s->setSegmentCount(77); }}});
  ExpectEachNeedsWriteAccess<KxDbLeader>(
      new KxDbLeader(), {{"layout", [](KxDbLeader* l) { l->setType(KxDbLeader::kLineOneTxt); }},
                         {"end mark", [](KxDbLeader* l) { l->setTypeArrow(KxDbLeader::kIsCircle); }},
                         {"upper text", [](KxDbLeader* l) { l->setUpString(L"Ø 300"); }},
                         {"elevation", [](KxDbLeader* l) { l->setElevation(104.75); }}});
}

}  // namespace

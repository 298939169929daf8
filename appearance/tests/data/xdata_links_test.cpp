// Connections kept as handle lists in a holder's extended data.
#include <appearance/KxStXDataLinks.h>

#include <db/Database.h>
#include <db/Object.h>
#include <db/ObjectReactor.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>

#include "AppearanceTestSupport.h"

#include <string>
#include <vector>

namespace {

const CString kApp(L"GENERAL_LABEL");

// Counts the write opens reported to it, which is how a test sees whether the reactor is attached.
class CountingReactor : public ZcDbObjectReactor {
public:
  void openedForModify(const ZcDbObject*) override { ++opened; }
  int opened = 0;
};

// Sets up one holder and three targets, all plain Xrecords. Tests change the holder's list through
// the kxstLabel functions or write it raw with SetItems(), then look at it from two sides: Items()
// shows the stored items, Connected() the ids resolved from them.
class XDataLinks : public sttest::DrawingFixture {
protected:
  void SetUp() override {
    sttest::DrawingFixture::SetUp();
    holder = Add();
    for (int i = 0; i < 3; ++i) targets.push_back(Add());
  }
  ZcDbObjectId Add() {
    auto* record = new ZcDbXrecord();
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, record), Zcad::eOk);
    record->close();
    return id;
  }
  // The holder's items under the name as (code, text) pairs.
  std::vector<std::pair<int, std::wstring>> Items(const CString& app) {
    std::vector<std::pair<int, std::wstring>> items;
    ZcDbObject* object = nullptr;
    EXPECT_EQ(zcdbOpenObject(object, holder, ZcDb::kForRead, true), Zcad::eOk);
    // The chain is a copy that belongs to the caller, so the object can be closed before the walk,
    // and zcutRelRb() has to free it afterwards.
    resbuf* data = object->xData(app.GetString());
    object->close();
    // resval is a union, so text is taken only for codes 1000, 1001 and 1005; an item with another
    // code is listed with an empty text.
    for (const resbuf* rb = data; rb != nullptr; rb = rb->rbnext)
      items.emplace_back(rb->restype, rb->resval.rstring != nullptr && (rb->restype == 1001 || rb->restype == 1005 ||
                                                                        rb->restype == 1000)
                                          ? rb->resval.rstring
                                          : L"");
    zcutRelRb(data);
    return items;
  }
  std::wstring HandleText(const ZcDbObjectId& id) {
    // Room for the 16 hex digits of a 64-bit handle and the terminating zero.
    wchar_t text[17] = {};
    id.handle().getIntoAsciiBuffer(text, 17);
    return text;
  }
  std::vector<ZcDbObjectId> Connected(int* result = nullptr) {
    ZcDbObjectIdArray ids;
    const int r = kxstLabelGetConnectedIdArray(kApp, holder, ids);
    if (result != nullptr) *result = r;
    return std::vector<ZcDbObjectId>(ids.asArrayPtr(), ids.asArrayPtr() + ids.length());
  }
  // Writes the list directly, so a test can store texts and handles that lead to no target. The
  // chain is freed here and callers must not use it again.
  void SetItems(resbuf* chain) {
    ZcDbObject* object = nullptr;
    ASSERT_EQ(zcdbOpenObject(object, holder, ZcDb::kForWrite), Zcad::eOk);
    EXPECT_EQ(object->setXData(chain), Zcad::eOk);
    object->close();
    zcutRelRb(chain);
  }

  ZcDbObjectId holder;
  std::vector<ZcDbObjectId> targets;
};

TEST_F(XDataLinks, AppendTestListRemove) {
  EXPECT_EQ(kxstLabelIsConnectionExist(kApp, holder, targets[0]), 0);
  int result = -1;
  EXPECT_TRUE(Connected(&result).empty());
  EXPECT_EQ(result, 0);

  EXPECT_EQ(kxstLabelAppendConnection(kApp, holder, targets[0]), 1);
  EXPECT_EQ(kxstLabelAppendConnection(kApp, holder, targets[2]), 1);
  EXPECT_EQ(kxstLabelAppendConnection(kApp, holder, targets[0]), 1);  // once only
  // The application name heads the list and the handles follow in the order of appending; the
  // repeated append adds no second item.
  EXPECT_EQ(Items(kApp), (std::vector<std::pair<int, std::wstring>>{
                             {1001, L"GENERAL_LABEL"}, {1005, HandleText(targets[0])}, {1005, HandleText(targets[2])}}));
  EXPECT_EQ(Connected(&result), (std::vector<ZcDbObjectId>{targets[0], targets[2]}));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(kxstLabelIsConnectionExist(kApp, holder, targets[2]), 1);
  EXPECT_EQ(kxstLabelIsConnectionExist(kApp, holder, targets[1]), 0);
  // Another application's list is separate.
  EXPECT_EQ(kxstLabelIsConnectionExist(CString(L"GENERAL_TABLE"), holder, targets[0]), 0);

  EXPECT_EQ(kxstLabelRemoveConnection(kApp, holder, targets[1]), 0);
  EXPECT_EQ(kxstLabelRemoveConnection(kApp, holder, targets[0]), 1);
  EXPECT_EQ(Connected(), (std::vector<ZcDbObjectId>{targets[2]}));
  EXPECT_EQ(kxstLabelRemoveConnection(kApp, holder, targets[2]), 1);
  // The application item was set alone, which the host takes as removing
  // the application's data.
  EXPECT_TRUE(Items(kApp).empty());
  EXPECT_TRUE(Connected(&result).empty());
  EXPECT_EQ(result, 0);
  // After the whole list is gone, an append starts a new one, application item included.
  EXPECT_EQ(kxstLabelAppendConnection(kApp, holder, targets[1]), 1);
  EXPECT_EQ(Connected(), (std::vector<ZcDbObjectId>{targets[1]}));
}

TEST_F(XDataLinks, HandleTextsThatNameNothing) {
  // The host takes extended data only under a registered name. This test writes without the append
  // function, so it has to register the name itself.
  ASSERT_EQ(kxp::RegisterApplication(db, kApp.GetString()), Zcad::eOk);
  // Zero, characters that are not hex digits, 17 digits where 64 bits hold 16, a sign, a blank and
  // the largest 64-bit number.
  const wchar_t* const texts[] = {L"0", L"XYZ", L"12G4", L"11112222333344445", L"-1", L" ", L"FFFFFFFFFFFFFFFF"};
  int accepted = 0;
  for (const wchar_t* text : texts) {
    ZcDbObject* object = nullptr;
    ASSERT_EQ(zcdbOpenObject(object, holder, ZcDb::kForWrite), Zcad::eOk);
    resbuf* chain = zcutBuildList(1001, kApp.GetString(), 1005, text, 1005, HandleText(targets[2]).c_str(), 0);
    // The status is kept so that the object is closed and the chain freed before a refused text is
    // skipped.
    const Zcad::ErrorStatus es = object->setXData(chain);
    object->close();
    zcutRelRb(chain);
    if (es != Zcad::eOk) continue;  // the host refused the text itself
    ++accepted;
    // The bad text comes first and a real target second, so reading has to go on past the bad one.
    EXPECT_EQ(Connected(), (std::vector<ZcDbObjectId>{targets[2]})) << text;
    EXPECT_EQ(kxstLabelIsConnectionExist(kApp, holder, targets[0]), 0) << text;
    EXPECT_EQ(kxstLabelRemoveConnection(kApp, holder, targets[0]), 0) << text;
  }
  // If the host refused every text, the loop would check nothing and the test would pass without
  // this.
  EXPECT_GT(accepted, 0);
}

TEST_F(XDataLinks, ArrayFilledBeforeCounts) {
  ASSERT_EQ(kxp::RegisterApplication(db, kApp.GetString()), Zcad::eOk);
  SetItems(zcutBuildList(1001, kApp.GetString(), 1000, L"no targets", 0));
  ZcDbObjectIdArray ids;
  EXPECT_EQ(kxstLabelGetConnectedIdArray(kApp, holder, ids), 0);
  ids.append(targets[1]);
  // The answer tells whether the array holds anything afterwards, not whether this call added to
  // it: the list has no handle, yet the id already present turns 0 into 1. The call does not clear
  // the array either.
  EXPECT_EQ(kxstLabelGetConnectedIdArray(kApp, holder, ids), 1);
  EXPECT_EQ(ids.length(), 1);
}

TEST_F(XDataLinks, ForeignItemsAndStaleHandlesAreSkipped) {
  ASSERT_EQ(kxp::RegisterApplication(db, kApp.GetString()), Zcad::eOk);
  // Another writer's text item, a handle nothing has, then a real target.
  SetItems(zcutBuildList(1001, kApp.GetString(), 1000, L"note", 1005, L"FFFFFF", 1005,
                         HandleText(targets[1]).c_str(), 0));
  // Three items follow the application name but give one id, as the text is no handle and FFFFFF
  // leads to no object.
  EXPECT_EQ(Connected(), (std::vector<ZcDbObjectId>{targets[1]}));
  EXPECT_EQ(kxstLabelIsConnectionExist(kApp, holder, targets[1]), 1);
  EXPECT_EQ(kxstLabelAppendConnection(kApp, holder, targets[0]), 1);
  // Takes out the one matching item; the handle appended just before stays at the end of the list.
  EXPECT_EQ(kxstLabelRemoveConnection(kApp, holder, targets[1]), 1);
  // The stale handle cannot be removed; the foreign item is kept.
  EXPECT_EQ(Items(kApp), (std::vector<std::pair<int, std::wstring>>{{1001, L"GENERAL_LABEL"},
                                                                     {1000, L"note"},
                                                                     {1005, L"FFFFFF"},
                                                                     {1005, HandleText(targets[0])}}));
  EXPECT_EQ(Connected(), (std::vector<ZcDbObjectId>{targets[0]}));
}

TEST_F(XDataLinks, ReactorsAndHoldersThatDoNotOpen) {
  // Lives on the stack, so it must be off the holder before the test ends.
  CountingReactor reactor;
  EXPECT_EQ(kxstLabelAppendConnection(kApp, holder, targets[0], &reactor), 1);
  // Attached: the next write open of the holder is reported.
  ZcDbObject* object = nullptr;
  ASSERT_EQ(zcdbOpenObject(object, holder, ZcDb::kForWrite), Zcad::eOk);
  object->removeReactor(&reactor);
  object->close();
  // The reactor is detached at this point, so the count can grow again only if the next append
  // attaches it.
  const int before = reactor.opened;
  // Appending an existing connection attaches the reactor again.
  EXPECT_EQ(kxstLabelAppendConnection(kApp, holder, targets[0], &reactor), 1);
  ASSERT_EQ(zcdbOpenObject(object, holder, ZcDb::kForWrite), Zcad::eOk);
  object->removeReactor(&reactor);
  object->close();
  EXPECT_GT(reactor.opened, before);
  EXPECT_EQ(Connected(), (std::vector<ZcDbObjectId>{targets[0]}));

  // Erased holders answer queries but take no changes.
  ASSERT_EQ(zcdbOpenObject(object, holder, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(object->erase(), Zcad::eOk);
  object->close();
  EXPECT_EQ(kxstLabelIsConnectionExist(kApp, holder, targets[0]), 1);
  EXPECT_EQ(Connected(), (std::vector<ZcDbObjectId>{targets[0]}));
  EXPECT_EQ(kxstLabelAppendConnection(kApp, holder, targets[1]), 0);
  EXPECT_EQ(kxstLabelRemoveConnection(kApp, holder, targets[0]), 0);
  EXPECT_EQ(kxstLabelIsConnectionExist(kApp, holder, targets[0]), 1);

  // A null holder.
  ZcDbObjectIdArray ids;
  EXPECT_EQ(kxstLabelAppendConnection(kApp, ZcDbObjectId::kNull, targets[0]), 0);
  EXPECT_EQ(kxstLabelIsConnectionExist(kApp, ZcDbObjectId::kNull, targets[0]), 0);
  EXPECT_EQ(kxstLabelRemoveConnection(kApp, ZcDbObjectId::kNull, targets[0]), 0);
  EXPECT_EQ(kxstLabelGetConnectedIdArray(kApp, ZcDbObjectId::kNull, ids), 0);
}

}  // namespace

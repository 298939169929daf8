// Shared helpers of the label tests: a label style whose layout answers
// locations, directions, values and station data from test tables, and a
// block to show.
#pragma once

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityBlock.h>
#include <appearance/KxRsLabelEntityLeader.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStValue.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <dbent/Line.h>
#include <mfc/Variant.h>
#include <primitives/KxObServices.h>

#include "AppearanceTestSupport.h"

#include <map>
#include <memory>
#include <string>

namespace labeltest {

// What the labelled object answers.
struct Answers {
  std::map<unsigned long, ZcGePoint2d> points;
  ZcGeVector2d direction{1.0, 0.0};
  int reversed = 0;
  std::map<std::wstring, double> values;
  std::map<std::wstring, double> stationDoubles;
  std::map<std::wstring, int> stationIntegers;
};

inline Answers& answers() {
  static Answers a;
  return a;
}

inline int Location(unsigned long n, ZcGePoint2d& p, const KxRsLabelEntity*) {
  const auto it = answers().points.find(n);
  if (it == answers().points.end()) return 0;
  p = it->second;
  return 1;
}
inline int Direction(ZcGeVector2d& d) {
  d = answers().direction;
  return 1;
}
inline int Reversed(int& r) {
  r = answers().reversed;
  return 1;
}
inline int Value(const CString& name, COleVariant& v, const KxStValue*) {
  const auto it = answers().values.find(std::wstring(name.GetString()));
  if (it == answers().values.end()) return 0;
  v = COleVariant(it->second);
  return 1;
}
inline int StationData(const CString& name, KxSt::ValueType type, COleVariant& v) {
  const std::wstring key(name.GetString());
  if (type == KxSt::kValueDouble) {
    const auto it = answers().stationDoubles.find(key);
    if (it == answers().stationDoubles.end()) return 0;
    v = COleVariant(it->second);
    return 1;
  }
  const auto it = answers().stationIntegers.find(key);
  if (it == answers().stationIntegers.end()) return 0;
  v = COleVariant(static_cast<long>(it->second));
  return 1;
}

// A module-loaded drawing with a label style whose feature data is
// connected to the answers above (location 0 at (10, 20)).
class LabelFixture : public sttest::ModuleFixture {
protected:
  void SetUp() override {
    sttest::ModuleFixture::SetUp();
    doc = sttest::OpenDrawing();
    db = doc->database();
    answers() = Answers();
    answers().points[0] = ZcGePoint2d(10, 20);
    style = std::make_unique<KxDbLabelStyle>();
    layout().useScale().setValue(0);
    Connect();
  }
  void TearDown() override {
    style.reset();
    sttest::ModuleFixture::TearDown();
  }

  void Connect() {
    KxStFeatureData& data = layout().featureData();
    data.setFeatureGetLocationFunc(&Location);
    data.setFeatureGetDirectionFunc(&Direction);
    data.setFeatureGetIsGraphReversedFunc(&Reversed);
    data.setFeatureGetValueFunc(&Value);
    data.setFeatureGetStationDataFunc(&StationData);
    data.locationAppend(CString(L"start"), 0, 1);
    data.locationAppend(CString(L"end"), 1, 0);
  }

  KxRsLabelLayout& layout() { return style->layout(); }

  // Appends a component (named when a name is given) and returns it.
  template <class T>
  T* Add(const wchar_t* name = nullptr) {
    auto* c = new T(nullptr);
    if (name != nullptr) c->setName(CString(name));
    EXPECT_EQ(layout().append(c), 1);
    return c;
  }

  // A block of the drawing holding a line from (0, 0) to (w, h).
  ZcDbObjectId MakeBlock(const wchar_t* name, double w, double h) {
    ZcDbBlockTable* table = nullptr;
    EXPECT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* block = new ZcDbBlockTableRecord();
    block->setName(name);
    ZcDbObjectId id;
    EXPECT_EQ(table->add(id, block), Zcad::eOk);
    table->close();
    auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(w, h, 0));
    block->appendZcDbEntity(line);
    line->close();
    block->close();
    return id;
  }

  ZcApDocument* doc = nullptr;
  ZcDbDatabase* db = nullptr;
  std::unique_ptr<KxDbLabelStyle> style;
};

inline void ExpectPoint(const ZcGePoint2d& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

// The components' no-point value (-1e20, -1e20), within the host tolerance.
inline bool IsNoPoint(const ZcGePoint2d& p) { return p.isEqualTo(ZcGePoint2d(-1e20, -1e20)); }

}  // namespace labeltest

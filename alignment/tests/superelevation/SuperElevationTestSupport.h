// Helpers of the superelevation design tests: the module loaded with a
// recording event sink and a norm-table folder of the test's own, plans
// built from a short description, and readers of a curve's stations.
#pragma once

#include "AlignmentTestSupport.h"
#include "NormTableTestSupport.h"

#include "KxAgExports.h"
#include "KxAgTableSuperElevation.h"
#include "KxAgTableSuperElevationManager.h"
#include "KxDbAlignment.h"
#include "KxRsSuperElevation.h"
#include "KxRsSuperElevationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace agkit {

struct RaisedEvent {
  KxSt::EventType type;
  CString title, text, text2;
  bool hasPoint;
  ZcGePoint2d point;
  bool nullId;
};

inline std::vector<RaisedEvent>& RaisedEvents() {
  static std::vector<RaisedEvent> events;
  return events;
}

inline void RecordEvent(KxSt::EventType type, const CString& title, const CString& text, const CString& text2,
                        ZcGePoint2d* point, const ZcDbObjectId& id) {
  RaisedEvents().push_back({type, title, text, text2, point != nullptr, point != nullptr ? *point : ZcGePoint2d(),
                            id.isNull()});
}

// Events of a kind whose text starts with `start` (every one when empty).
inline int CountEvents(KxSt::EventType type, const wchar_t* start = L"") {
  int n = 0;
  for (const RaisedEvent& e : RaisedEvents())
    if (e.type == type && e.text.Find(start) == 0) ++n;
  return n;
}

// The module loaded, events recorded, the manager on a folder holding the
// built-in table "Norm".
class SuperElevationFixture : public ModuleFixture {
protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    RaisedEvents().clear();
    kxagSetRiseEventFunc(&RecordEvent);
    m_folder = std::make_unique<ScratchFolder>("superelevation");
    manager()->setPath(m_folder->managerPath());
    manager()->reload();
    ASSERT_EQ(manager()->save(manager()->createTable(CString(L"Norm"))), 1);
  }
  void TearDown() override {
    kxagSetRiseEventFunc(nullptr);
    if (manager() != nullptr) {
      manager()->setPath(CString());
      manager()->reload();
    }
    m_folder.reset();
    ModuleFixture::TearDown();
  }

  static KxAgTableSuperElevationManager* manager() { return kxagTableSuperElevationManager(); }
  // The table "Norm" as the next calculation reads it: edited, then saved.
  template <class Edit>
  void editNorm(Edit edit) {
    KxAgTableSuperElevation* table = manager()->getTable(CString(L"Norm"));
    ASSERT_NE(table, nullptr);
    edit(*table);
    ASSERT_EQ(manager()->save(table), 1);
  }
  // Curve parameters naming the table "Norm".
  static KxRsSuperElevationCurve NormParameters() {
    KxRsSuperElevationCurve p(nullptr);
    p.setTableSuperElevationName(CString(L"Norm"));
    return p;
  }

  std::unique_ptr<ScratchFolder> m_folder;
};

// A plan from a description: "T100" a tangent of 100, "R400/150" a right
// (clockwise) curve of radius 400 and length 150, "L400/150" a left one,
// "SR40" / "SL40" a spiral of length 40 turning right / left from straight
// into the radius of the next curve (or out of the previous one).
inline void BuildPlan(KxRsAlignmentPlan& plan, const std::vector<std::string>& parts) {
  plan.removeAll();
  double lastRadius = 1e20;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (p[0] == 'T') {
      if (plan.count() == 0)
        StartAt(plan, ZcGePoint2d(0, 0), 0.0, std::stod(p.substr(1)));
      else
        AddTangent(plan, std::stod(p.substr(1)));
      lastRadius = 1e20;
    } else if (p[0] == 'R' || p[0] == 'L') {
      const std::size_t slash = p.find('/');
      const double radius = std::stod(p.substr(1, slash - 1));
      const double length = std::stod(p.substr(slash + 1));
      const double sweep = (p[0] == 'L' ? 1.0 : -1.0) * length / radius;
      if (plan.count() == 0) {
        // A plan that starts with the curve: from the origin, heading east.
        const ZcGePoint2d c(0.0, sweep > 0 ? radius : -radius);
        ZcGePoint2d e(0.0, 0.0);
        e.rotateBy(sweep, c);
        ASSERT_EQ(plan.append(new KxRsPlanEntityCurve(ZcGePoint2d(0, 0), c, e, sweep < 0 ? 1 : 0)), 1);
      } else {
        AddCurve(plan, radius, sweep);
      }
      lastRadius = radius;
    } else if (p[0] == 'S') {
      const bool left = p[1] == 'L';
      const double length = std::stod(p.substr(2));
      double nextRadius = 1e20;
      if (i + 1 < parts.size() && (parts[i + 1][0] == 'R' || parts[i + 1][0] == 'L'))
        nextRadius = std::stod(parts[i + 1].substr(1, parts[i + 1].find('/') - 1));
      if (lastRadius < 1e19)
        AddSpiral(plan, lastRadius, 1e20, length, left);
      else
        AddSpiral(plan, 1e20, nextRadius, length, left);
      lastRadius = 1e20;
    }
  }
}

// The types and stations of a curve's critical stations, in list order.
inline std::vector<std::pair<int, double>> Stations(const KxRsSuperElevationCurve& curve) {
  std::vector<std::pair<int, double>> out;
  for (int i = 0; i < curve.count(); ++i) out.emplace_back(curve.at(i).stationType(), curve.at(i).station());
  return out;
}

inline const KxRsSuperElevationCriticalStation* StationOfType(const KxRsSuperElevationCurve& curve, int type) {
  const int i = curve.findCriticalStationByType(static_cast<KxRsSuperElevationCriticalStation::StationType>(type));
  return i >= 0 ? &curve.at(i) : nullptr;
}

// The second UInt32 of a record, as it is filed: the identifier counter of a
// design, the identifier of a curve.
template <class T>
std::uint32_t SecondWordOf(const T& record) {
  const std::vector<std::uint8_t> bytes = Filed(record);
  EXPECT_GE(bytes.size(), 8u);
  if (bytes.size() < 8) return 0;
  return static_cast<std::uint32_t>(bytes[4]) | static_cast<std::uint32_t>(bytes[5]) << 8 |
         static_cast<std::uint32_t>(bytes[6]) << 16 | static_cast<std::uint32_t>(bytes[7]) << 24;
}
inline std::uint32_t CounterOf(const KxRsSuperElevation& design) { return SecondWordOf(design); }
inline std::uint32_t IdentifierOf(const KxRsSuperElevationCurve& curve) { return SecondWordOf(curve); }

}  // namespace agkit

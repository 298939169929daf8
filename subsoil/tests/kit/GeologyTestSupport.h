// Shared helpers of the geology module's tests: the module loaded the way the
// host loads it, a drawing prepared by it, and objects of a site made in it.
#pragma once

#include "KxDbGeologyAquifer.h"
#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyElement.h"
#include "KxDbGeologySite.h"

#include <appearance/KxDbObjectStyle.h>
#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gotest {

// The modules the tests use, lowest first.
inline const kxp::testing::ModuleStack kModules{L"KxAppearance20.zrx",    L"KxAlignmentModel20.zrx",
                                                 L"KxUtilityModel20.zrx",  L"KxProfileModel20.zrx",
                                                 L"KxCrossCutModel20.zrx", L"KxSubsoilModel20.zrx"};

// A current drawing prepared by every loaded module (geology branch,
// object root, reactor).
class Drawing : public kxp::testing::DrawingTest {
protected:
  ZcDbObjectId MakeSite() { return Add(new KxDbGeologySite()); }
  ZcDbObjectId MakeElement(const ZcDbObjectId& site, const wchar_t* name) {
    auto* element = new KxDbGeologyElement();
    element->setGeologySiteId(site);
    element->setName(CString(name));
    const ZcDbObjectId id = Append(element);
    Enter<KxDbGeologyElement>(id);
    return id;
  }
  ZcDbObjectId MakeAquifer(const ZcDbObjectId& site, const wchar_t* name) {
    auto* aquifer = new KxDbGeologyAquifer();
    aquifer->setGeologySiteId(site);
    aquifer->setName(CString(name));
    const ZcDbObjectId id = Add(aquifer);
    Enter<KxDbGeologyAquifer>(id);
    return id;
  }
  // A borehole at (x, y) with its mouth at `mouth` and the intervals given.
  ZcDbObjectId MakeBorehole(const ZcDbObjectId& site, double x, double mouth,
                            std::initializer_list<std::pair<ZcDbObjectId, double>> intervals, double y = 0.0) {
    auto* borehole = new KxDbGeologyBorehole();
    borehole->setGeologySiteId(site);
    borehole->setPosition(ZcGePoint3d(x, y, mouth));
    for (const auto& [element, power] : intervals) borehole->elementAppend(element, power);
    const ZcDbObjectId id = Append(borehole);
    KxDbGeologySite* open = nullptr;
    EXPECT_EQ(zcdbOpenObject(open, site, ZcDb::kForWrite), Zcad::eOk);
    open->boreholeAppend(id);
    open->close();
    return id;
  }
  template <class T>
  void Enter(const ZcDbObjectId& id) {
    T* object = nullptr;
    ASSERT_EQ(zcdbOpenObject(object, id, ZcDb::kForWrite), Zcad::eOk);
    object->updateReferences();
    object->close();
  }
};

// A style whose plan and model component lists can be cut to a shorter
// stored length, as older records left them.
template <class Style>
struct CutStyle : Style {
  void cut(int length) {
    while (this->m_arrDisplayStyles2d.length() > length) {
      delete this->m_arrDisplayStyles2d.last();
      this->m_arrDisplayStyles2d.removeLast();
    }
    while (this->m_arrDisplayStyles3d.length() > length) {
      delete this->m_arrDisplayStyles3d.last();
      this->m_arrDisplayStyles3d.removeLast();
    }
  }
};

// The visibility of the style's plan components, one '1' or '0' each.
inline std::string Visibility(const KxDbObjectStyle& style) {
  std::string flags;
  for (int i = 0; i < style.displayStyle2dCount(); ++i) flags += style.displayStyle2dAt(i)->visible() ? '1' : '0';
  return flags;
}

// The mutation lane over fresh objects of a type that reads its record in
// place: each damaged copy of `good` is read into a new T, which keeps what
// was read before the damage and files out again whatever it holds. The
// counts of accepted and refused copies.
template <class T>
std::pair<int, int> MutateIntoFreshInPlace(const std::vector<std::uint8_t>& good, int rounds, std::uint32_t seed) {
  return kxp::testing::mutateRecord(good, rounds, seed, [](const std::vector<std::uint8_t>& bytes) {
    T target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes);
    kxp::testing::filedBytes(target);
    return es;
  });
}

}  // namespace gotest

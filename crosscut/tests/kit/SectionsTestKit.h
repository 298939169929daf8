// Test kit of the sections module, for its own tests and the tests of the
// modules above it: an alignment with its sections container, sample lines
// filed into the container and cross sections of a line, each appended to
// model space of a drawing and closed. Header-only.
#pragma once

#include <KxDbAlignment.h>
#include <KxDbCrossSection.h>
#include <KxDbSampleLine.h>
#include <KxDbSections.h>
#include <ap/testing/Drawings.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace sckit {

// The ids of an alignment and of its sections container.
struct AlignmentSections {
  ZcDbObjectId alignment;
  ZcDbObjectId container;
};

// Appends the alignment and a new sections container of it, and links the
// alignment to the container.
inline AlignmentSections AppendWithSections(ZcDbDatabase* db, KxDbAlignment* alignment) {
  AlignmentSections ids;
  ids.alignment = kxp::testing::AppendToModelSpace(db, alignment);
  auto* container = new KxDbSections();
  container->setAlignmentId(ids.alignment);
  ids.container = kxp::testing::AppendToModelSpace(db, container);
  kxp::testing::Opened<KxDbAlignment>(ids.alignment, ZcDb::kForWrite)->setSectionsId(ids.container);
  return ids;
}

// A sample line at the station, square to the alignment, `left` and
// `right` wide, named when a name is given, filed into the container.
inline ZcDbObjectId AppendSampleLine(ZcDbDatabase* db, const ZcDbObjectId& container, double station, double left,
                                     double right, const wchar_t* name = nullptr) {
  auto* line = new KxDbSampleLine();
  line->setStation(station);
  line->setGeometryWidth(1.5707963267948966, left, right);
  line->setSectionsId(container);
  if (name) line->setName(CString(name));
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, line);
  EXPECT_EQ(kxp::testing::Opened<KxDbSampleLine>(id, ZcDb::kForWrite)->updateReferences(), 1);
  return id;
}

// A cross section of the line with the (offset, elevation) points, named,
// and entered in the line's references (unless it is of no line).
inline ZcDbObjectId AppendSection(ZcDbDatabase* db, const ZcDbObjectId& lineId,
                                  const std::vector<std::pair<double, double>>& points, const wchar_t* name) {
  auto* section = new KxDbCrossSection();
  section->setSampleLineId(lineId);
  section->setName(CString(name));
  for (const auto& [o, e] : points) section->pointAppend(o, e);
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, section);
  if (lineId.isNull()) return id;
  EXPECT_EQ(kxp::testing::Opened<KxDbCrossSection>(id, ZcDb::kForWrite)->updateReferences(nullptr), 1);
  return id;
}

}  // namespace sckit

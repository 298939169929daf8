// The segment records of a design polyline as filed: every field of a
// tangent, curve or spline record in the order the polyline writes them.
// Tests make a polyline holding exactly the records they describe by reading
// the bytes written here, and read back what a polyline holds by parsing what
// it files; both go through the polyline's own reader and writer.
#pragma once

#include <primitives/KxDbPolyline.h>

#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace prtest {

// Equality runs member by member, so how strictly coordinates compare is decided by operator== of
// the point and vector types. The filed order comes from the explicit lists in FiledPolyline and
// FiledRecords, not from the declaration order here.
struct TangentSet {
  ZcGePoint3d p1, p2, p3, p4;
  ZcGeVector3d v;
  bool operator==(const TangentSet&) const = default;
};

struct CurveSet {
  ZcGePoint3d start, middle, end, center, radiusPoint;
  ZcGeVector3d direction;
  double bulge = 0.0, arcLength = 0.0, radius = 0.0;
  bool operator==(const CurveSet&) const = default;
};

// The type tag isn't a field: the alternative held in Record decides it, 0 for a tangent, 1 for a
// curve and 2 for a spline.
struct TangentRecord {
  std::int32_t id = 0, before = 0, after = 0, constraint = 0;
  TangentSet current, definition;
  std::int32_t kind = 0;
  // Flags are int rather than bool because FiledRecords passes their addresses to readBoolean.
  int modified = 0, atEnd = 0;
  bool operator==(const TangentRecord&) const = default;
};

struct CurveRecord {
  std::int32_t id = 0, before = 0, after = 0, constraint = 0;
  CurveSet current, definition;
  std::int32_t kind = 0;
  // clockwise starts at 1, unlike the other flags, so a test that wants the opposite sense has to
  // set it to 0 itself.
  int modified = 0, clockwise = 1, great = 0, atEnd = 0;
  bool operator==(const CurveRecord&) const = default;
};

// Unlike the other two records, a spline files a single set of geometry, with no current and
// definition pair and no kind, modified or atEnd.
struct SplineRecord {
  std::int32_t id = 0, before = 0, after = 0, constraint = 0;
  std::int32_t order = 0;
  ZcGeVector3d startTangent, endTangent;
  int lockStart = 0, lockEnd = 0;
  double angleStart = 0.0, angleEnd = 0.0;
  std::vector<ZcGePoint3d> points;
  bool operator==(const SplineRecord&) const = default;
};

using Record = std::variant<TangentRecord, CurveRecord, SplineRecord>;

// The bytes a design polyline files when it holds these records.
inline std::vector<std::uint8_t> FiledPolyline(const std::vector<Record>& records, bool showDirection = false) {
  kxp::MemoryDwgFiler out;
  // The qualified call bypasses virtual dispatch, so a default polyline contributes just its base
  // entity part. That part has to come first, since FiledRecords consumes it the same way before
  // reading the version.
  KxDbPolyline().ZcDbEntity::dwgOutFields(&out);
  out.writeUInt32(1);
  out.writeInt32(static_cast<std::int32_t>(records.size()));
  out.writeBoolean(showDirection ? 1 : 0);
  // Five integers open each record. A curve with id 7, before 3, after 0 and constraint 2 files 1,
  // 7, 3, 0, 2.
  auto head = [&out](std::int32_t type, std::int32_t id, std::int32_t before, std::int32_t after, std::int32_t c) {
    for (std::int32_t v : {type, id, before, after, c}) out.writeInt32(v);
  };
  // Records go out in the order given, with before and after written as they stand. Nothing here
  // checks that the links agree, so the caller must supply a consistent chain.
  for (const Record& r : records) {
    if (const auto* t = std::get_if<TangentRecord>(&r)) {
      head(0, t->id, t->before, t->after, t->constraint);
      // Both halves have the same layout, four points and a vector or 15 doubles, so swapping them
      // on one side alone would still parse but put the values in the wrong half.
      for (const TangentSet& b : {t->current, t->definition}) {
        for (const ZcGePoint3d& p : {b.p1, b.p2, b.p3, b.p4}) out.writePoint3d(p);
        out.writeVector3d(b.v);
      }
      out.writeInt32(t->kind);
      out.writeBoolean(t->modified);
      out.writeBoolean(t->atEnd);
    } else if (const auto* c = std::get_if<CurveRecord>(&r)) {
      head(1, c->id, c->before, c->after, c->constraint);
      for (const CurveSet& b : {c->current, c->definition}) {
        for (const ZcGePoint3d& p : {b.start, b.middle, b.end, b.center, b.radiusPoint}) out.writePoint3d(p);
        out.writeVector3d(b.direction);
        out.writeDouble(b.bulge);
        out.writeDouble(b.arcLength);
        out.writeDouble(b.radius);
      }
      out.writeInt32(c->kind);
      for (int flag : {c->modified, c->clockwise, c->great, c->atEnd}) out.writeBoolean(flag);
    } else {
      // Spline is the one alternative left here. If Record gains a fourth, this still compiles,
      // but std::get throws std::bad_variant_access for it.
      const auto& s = std::get<SplineRecord>(r);
      head(2, s.id, s.before, s.after, s.constraint);
      out.writeInt32(s.order);
      out.writeVector3d(s.startTangent);
      out.writeVector3d(s.endTangent);
      out.writeBoolean(s.lockStart);
      out.writeBoolean(s.lockEnd);
      out.writeDouble(s.angleStart);
      out.writeDouble(s.angleEnd);
      // The count tells the reader where the record ends: three points file as 3 and then the
      // points, an empty list as a lone 0.
      out.writeInt32(static_cast<std::int32_t>(s.points.size()));
      for (const ZcGePoint3d& p : s.points) out.writePoint3d(p);
    }
  }
  return out.buffer();
}

// A design polyline read from the bytes of FiledPolyline.
inline std::unique_ptr<KxDbPolyline> PolylineOf(const std::vector<Record>& records) {
  auto pl = std::make_unique<KxDbPolyline>();
  // EXPECT_EQ doesn't stop the test, so after a failed read the caller still gets a non-null
  // polyline, holding whatever the read left in it.
  EXPECT_EQ(kxp::testing::readBytesInto(*pl, FiledPolyline(records)), Zcad::eOk);
  return pl;
}

// The records a design polyline files, in storage order, parsed by the layout.
inline std::vector<Record> FiledRecords(const KxDbPolyline& pl) {
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(pl);
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  KxDbPolyline scratch;
  // Moves the filer past the base entity data so the next read lands on the version; scratch is
  // then of no further use.
  scratch.ZcDbEntity::dwgInFields(&in);
  std::uint32_t version = 0;
  std::int32_t count = 0;
  int show = 0;
  in.readUInt32(&version);
  in.readInt32(&count);
  in.readBoolean(&show);
  std::vector<Record> records;
  // The status test ends the loop once a read fails, whatever count claims. It runs between
  // records, so the record being parsed at that moment is still appended. A zero count yields an
  // empty vector.
  for (std::int32_t i = 0; i < count && in.filerStatus() == Zcad::eOk; ++i) {
    std::int32_t type = 0, id = 0, before = 0, after = 0, constraint = 0;
    for (std::int32_t* v : {&type, &id, &before, &after, &constraint}) in.readInt32(v);
    if (type == 0) {
      TangentRecord t;
      t.id = id;
      t.before = before;
      t.after = after;
      t.constraint = constraint;
      // Pointers let the reads fill the record in place; looping over the sets by value would fill
      // copies.
      for (TangentSet* b : {&t.current, &t.definition}) {
        for (ZcGePoint3d* p : {&b->p1, &b->p2, &b->p3, &b->p4}) in.readPoint3d(p);
        in.readVector3d(&b->v);
      }
      in.readInt32(&t.kind);
      in.readBoolean(&t.modified);
      in.readBoolean(&t.atEnd);
      records.emplace_back(t);
    } else if (type == 1) {
      CurveRecord c;
      c.id = id;
      c.before = before;
      c.after = after;
      c.constraint = constraint;
      for (CurveSet* b : {&c.current, &c.definition}) {
        for (ZcGePoint3d* p : {&b->start, &b->middle, &b->end, &b->center, &b->radiusPoint}) in.readPoint3d(p);
        in.readVector3d(&b->direction);
        in.readDouble(&b->bulge);
        in.readDouble(&b->arcLength);
        in.readDouble(&b->radius);
      }
      in.readInt32(&c.kind);
      for (int* flag : {&c.modified, &c.clockwise, &c.great, &c.atEnd}) in.readBoolean(flag);
      records.emplace_back(c);
    } else {
      // Any tag other than 0 or 1 is parsed as a spline, so a new segment type needs its own
      // branch ahead of this one.
      SplineRecord s;
      s.id = id;
      s.before = before;
      s.after = after;
      s.constraint = constraint;
      in.readInt32(&s.order);
      in.readVector3d(&s.startTangent);
      in.readVector3d(&s.endTangent);
      in.readBoolean(&s.lockStart);
      in.readBoolean(&s.lockEnd);
      in.readDouble(&s.angleStart);
      in.readDouble(&s.angleEnd);
      std::int32_t n = 0;
      in.readInt32(&n);
      // Checking the status for each point keeps a wrong n from adding points long after the input
      // has run out.
      for (std::int32_t k = 0; k < n && in.filerStatus() == Zcad::eOk; ++k) {
        ZcGePoint3d p;
        in.readPoint3d(&p);
        s.points.push_back(p);
      }
      records.emplace_back(s);
    }
  }
  // Reports a failed parse without ending the test; the records gathered so far are still
  // returned.
  EXPECT_EQ(in.filerStatus(), Zcad::eOk);
  return records;
}

// The filed curve / tangent record with the id (a default record when none).
inline CurveRecord FiledCurve(const KxDbPolyline& pl, int id) {
  // Each call files and parses the whole polyline again. The temporary vector lives until the loop
  // ends, and the match is returned as a copy. With duplicate ids the first in storage order wins.
  for (const Record& r : FiledRecords(pl))
    if (const auto* c = std::get_if<CurveRecord>(&r); c != nullptr && c->id == id) return *c;
  ADD_FAILURE() << "no curve record " << id;
  // The test carries on after the failure with id 0 and default values, so later comparisons may
  // fail too.
  return {};
}
inline TangentRecord FiledTangent(const KxDbPolyline& pl, int id) {
  // The type is tested before the id, so a curve or spline with the same id is passed over.
  for (const Record& r : FiledRecords(pl))
    if (const auto* t = std::get_if<TangentRecord>(&r); t != nullptr && t->id == id) return *t;
  ADD_FAILURE() << "no tangent record " << id;
  return {};
}

}  // namespace prtest

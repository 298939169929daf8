// The property block that a slope without a style and a slope style both
// file: six Int8 (slope type, build method, shade direction, dead-end
// method, long and short percent methods), three Double (long and short
// length, shading step), four Int32 line weights (crest, toe, long, short),
// two hard-pointer line types (crest, toe), then Int32 fill and Double weed
// angle, which the slope's older records lack.
#pragma once

#include <cstdint>

#include <db/Database.h>
#include <db/DwgFiler.h>

#include "KxDbSlope2d.h"

struct KxTcSlope2dPropertyFiling {
  template <class T>
  static void write(ZcDbDwgFiler* filer, const T& o) {
    filer->writeInt8(static_cast<std::int8_t>(o.m_slopeType));
    filer->writeInt8(static_cast<std::int8_t>(o.m_buildMethod));
    filer->writeInt8(static_cast<std::int8_t>(o.m_shadeDirection));
    filer->writeInt8(static_cast<std::int8_t>(o.m_shadeDeadMethod));
    filer->writeInt8(static_cast<std::int8_t>(o.m_percentMethodLong));
    filer->writeInt8(static_cast<std::int8_t>(o.m_percentMethodShort));
    filer->writeDouble(o.m_lengthLong);
    filer->writeDouble(o.m_lengthShort);
    filer->writeDouble(o.m_stepShading);
    filer->writeInt32(o.m_lineWeightUp);
    filer->writeInt32(o.m_lineWeightDown);
    filer->writeInt32(o.m_lineWeightLong);
    filer->writeInt32(o.m_lineWeightShort);
    filer->writeHardPointerId(o.m_linetypeUp);
    filer->writeHardPointerId(o.m_linetypeDown);
    filer->writeInt32(o.m_backgroundFill);
    filer->writeDouble(o.m_weedAngle);
  }

  // The four line weights alone (crest, toe, long, short), kept as filed:
  // the enumeration is an int underneath, so every filed value is one.
  template <class T>
  static void readLineWeights(ZcDbDwgFiler* filer, T& o) {
    std::int32_t w[4] = {};
    for (std::int32_t& v : w) filer->readInt32(&v);
    o.m_lineWeightUp = static_cast<ZcDb::LineWeight>(w[0]);
    o.m_lineWeightDown = static_cast<ZcDb::LineWeight>(w[1]);
    o.m_lineWeightLong = static_cast<ZcDb::LineWeight>(w[2]);
    o.m_lineWeightShort = static_cast<ZcDb::LineWeight>(w[3]);
  }

  // The block, read in order into the fields; the caller checks
  // the filer's status.
  template <class T>
  static void read(ZcDbDwgFiler* filer, T& o, bool withFill, bool withWeed) {
    std::int8_t b[6] = {};
    for (std::int8_t& v : b) filer->readInt8(&v);
    o.m_slopeType = static_cast<KxDbSlope2d::SlopeType>(static_cast<std::uint8_t>(b[0]));
    o.m_buildMethod = static_cast<KxDbSlope2d::BuildMethod>(static_cast<std::uint8_t>(b[1]));
    o.m_shadeDirection = static_cast<KxDbSlope2d::ShadeDirection>(static_cast<std::uint8_t>(b[2]));
    o.m_shadeDeadMethod = static_cast<std::uint8_t>(b[3]);
    o.m_percentMethodLong = static_cast<KxDbSlope2d::PercentMethod>(static_cast<std::uint8_t>(b[4]));
    o.m_percentMethodShort = static_cast<KxDbSlope2d::PercentMethod>(static_cast<std::uint8_t>(b[5]));
    filer->readDouble(&o.m_lengthLong);
    filer->readDouble(&o.m_lengthShort);
    filer->readDouble(&o.m_stepShading);
    readLineWeights(filer, o);
    ZcDbHardPointerId up, down;
    filer->readHardPointerId(&up);
    filer->readHardPointerId(&down);
    o.m_linetypeUp = up;
    o.m_linetypeDown = down;
    if (withFill) filer->readInt32(&o.m_backgroundFill);
    if (withWeed) filer->readDouble(&o.m_weedAngle);
  }
};

// Result buffers and the result and type codes of the host's application
// interface (ads): resbuf chains carry xdata, xrecord data, selection filters
// and the values of system variables.
#pragma once

#include <cstdint>

#include <mfc/WinTypes.h>

using ads_real = double;
using ads_point = ads_real[3];
using ads_name = LONG_PTR[2];
using ads_matrix = ads_real[4][4];
using ads_pointp = ads_real*;
using ads_namep = LONG_PTR*;

// Result codes of ads functions.
enum {
  RTNORM = 5100,
  RTERROR = -5001,
  RTCAN = -5002,
  RTREJ = -5003,
  RTFAIL = -5004,
  RTKWORD = -5005,
  RTINPUTTRUNCATED = -5008
};

// Value type codes of a resbuf that are not DXF group codes.
enum {
  RTNONE = 5000,
  RTREAL = 5001,
  RTPOINT = 5002,
  RTSHORT = 5003,
  RTANG = 5004,
  RTSTR = 5005,
  RTENAME = 5006,
  RTPICKS = 5007,
  RTORINT = 5008,
  RT3DPOINT = 5009,
  RTLONG = 5010,
  RTVOID = 5014,
  RTLB = 5016,
  RTLE = 5017,
  RTDOTE = 5018,
  RTNIL = 5019,
  RTDXF0 = 5020,
  RTT = 5021,
  RTRESBUF = 5023,
  RTMODELESS = 5027,
  RTINT64 = 5031
};

// Binary data of a resbuf; buf is allocated with new[] and freed by zcutRelRb.
struct ads_binary {
  short clen;
  char* buf;
};

union ads_u_val {
  ads_real rreal;
  ads_real rpoint[3];
  short rint;
  wchar_t* rstring;
  LONG_PTR rlname[2];
  LONG_PTR mnLongPtr;
  std::int32_t rlong;
  std::int64_t rlong64;
  ads_binary rbinary;
  unsigned char ihandle[8];
};

struct resbuf {
  resbuf* rbnext;
  short restype;
  ads_u_val resval;
};

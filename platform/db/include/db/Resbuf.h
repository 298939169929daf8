// Building, copying and releasing resbuf chains, and the value kind that a
// group code or ads type code carries.
#pragma once

#include <db/AdsDefs.h>

namespace kxp {

// What a resbuf of a given type holds in its resval.
enum class ResbufKind {
  kNone,     // no value (RTLB, RTLE, RTDOTE, RTNONE, RTVOID, RTNIL, RTT, -3 ...)
  kString,   // rstring, owned
  kPoint,    // rpoint
  kReal,     // rreal
  kInt16,    // rint
  kInt32,    // rlong
  kInt64,    // rlong64
  kBinary,   // rbinary, owned
  kName,     // rlname (an ads name, object id)
  kUnknown   // not a valid type code
};

// The value kind of a DXF group code or of an ads type code (RTREAL ...).
ResbufKind resbufKind(int restype);

// Deep copy of one resbuf (rbnext null) and of a whole chain.
resbuf* copyResbuf(const resbuf* rb);
resbuf* copyResbufChain(const resbuf* rb);

// Equal values of equal types, chain by chain.
bool resbufEqual(const resbuf* a, const resbuf* b);
bool resbufChainEqual(const resbuf* a, const resbuf* b);

// Number of items of a chain.
int resbufChainLength(const resbuf* rb);

}  // namespace kxp

// A new resbuf of the type with a zeroed value; strings and binary data null.
resbuf* zcutNewRb(int restype);
// Releases a chain, with its strings and binary data. Null is accepted.
int zcutRelRb(resbuf* rb);
namespace kxp {
// Owns a resbuf chain and releases it with zcutRelRb when the scope ends.
class ResbufChain {
public:
  explicit ResbufChain(resbuf* head = nullptr) : m_head(head) {}
  ~ResbufChain() { zcutRelRb(m_head); }
  ResbufChain(const ResbufChain&) = delete;
  ResbufChain& operator=(const ResbufChain&) = delete;
  resbuf* get() const { return m_head; }
  // Hands the chain over; the guard keeps nothing.
  resbuf* release() {
    resbuf* head = m_head;
    m_head = nullptr;
    return head;
  }
  // Releases the chain held and keeps `head`.
  void reset(resbuf* head) {
    zcutRelRb(m_head);
    m_head = head;
  }

private:
  resbuf* m_head;
};
}  // namespace kxp

// Builds a chain from (type, value) pairs ending with 0. The value kind
// follows the type code (see kxp::resbufKind): strings are const wchar_t*,
// points const double* (ads_point), reals double, 16-bit values int, 32-bit
// values int (or long for RTLONG), 64-bit values int64_t, binary chunks a
// const ads_binary*, names (RTENAME, -1, ids) const LONG_PTR* (ads_name).
// Returns null for an unknown type code (the chain built so far is released).
resbuf* zcutBuildList(int rtype, ...);
// Copies of strings for resbufs and the matching release.
wchar_t* zcutNewString(const wchar_t* text);
void zcutDelString(wchar_t*& text);
// Releases a buffer given out by the host with new[] (text buffers).
void zcutDelBuffer(wchar_t*& buffer);

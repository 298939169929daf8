// resbuf chains: value kinds of type codes, building, copying, releasing and
// filing them through a DWG filer.
#include <db/Resbuf.h>

#include <cstdarg>
#include <cstring>
#include <cwchar>

#include <db/AdsNames.h>
#include <db/DwgFiler.h>

#include "DbInternal.h"

namespace kxp {

// Handles chains of resbuf items: building them from an argument list, copying, comparing,
// releasing and filing them. Everything rests on the mapping from a type code to a value kind,
// because the kind decides which member of the resval union is valid. Strings and binary buffers
// are owned by their item and sit in new[] memory, so the copying, building and releasing code
// must agree on that. The filer pair stores a count, then a type code and payload for each item,
// so a code given another kind also changes the stored layout.
ResbufKind resbufKind(int t) {
  using K = ResbufKind;
  // The named RT codes are settled first, because they lie outside the group-code ranges tested
  // below and would otherwise end as kUnknown.
  switch (t) {
    case RTNONE: case RTVOID: case RTLB: case RTLE: case RTDOTE: case RTNIL: case RTT: case RTRESBUF:
    case RTMODELESS:
      return K::kNone;
    case RTREAL: case RTANG: case RTORINT: return K::kReal;
    case RTPOINT: case RT3DPOINT: return K::kPoint;
    case RTSHORT: return K::kInt16;
    case RTSTR: case RTDXF0: return K::kString;
    case RTENAME: case RTPICKS: return K::kName;
    case RTLONG: return K::kInt32;
    case RTINT64: return K::kInt64;
    default: break;
  }
  if (t < 0) {
    switch (t) {
      case -1: case -2: case -5: case -6: return K::kName;
      case -3: return K::kNone;
      case -4: return K::kString;
      default: return K::kUnknown;
    }
  }
  // Each test relies on the ones before it having returned, so only upper bounds are needed and
  // the order must stay ascending. Code 62, for example, fails the test for 59 and is caught by
  // 79, giving kInt16.
  if (t <= 9) return K::kString;
  if (t <= 18) return K::kPoint;
  if (t <= 37) return K::kUnknown;
  if (t <= 59) return K::kReal;
  if (t <= 79) return K::kInt16;
  if (t <= 89) return K::kUnknown;
  if (t <= 99) return K::kInt32;
  if (t <= 102) return K::kString;
  // 105 is a single string code inside a gap: 103, 104 and 106 to 109 fall through to the next
  // line and are unknown.
  if (t == 105) return K::kString;
  if (t <= 109) return K::kUnknown;
  if (t <= 139) return K::kPoint;
  if (t <= 149) return K::kReal;
  if (t <= 159) return K::kUnknown;
  if (t <= 169) return K::kInt64;
  if (t <= 179) return K::kInt16;
  if (t <= 209) return K::kUnknown;
  if (t <= 219) return K::kPoint;
  if (t <= 239) return K::kReal;
  if (t <= 269) return K::kUnknown;
  if (t <= 289) return K::kInt16;
  if (t <= 299) return K::kInt16;  // booleans
  if (t <= 309) return K::kString;
  if (t <= 319) return K::kBinary;
  if (t <= 369) return K::kName;
  if (t <= 389) return K::kInt16;
  if (t <= 399) return K::kName;
  if (t <= 409) return K::kInt16;
  if (t <= 419) return K::kString;
  if (t <= 429) return K::kInt32;
  if (t <= 439) return K::kString;
  if (t <= 449) return K::kInt32;
  if (t <= 459) return K::kInt32;
  if (t <= 469) return K::kReal;
  if (t <= 479) return K::kString;
  if (t <= 481) return K::kName;
  // From here on the codes are no longer contiguous, so the ranges carry lower bounds too. A code
  // such as 500 matches none of them and reaches the final return.
  if (t == 999) return K::kString;
  if (t >= 1000 && t <= 1009) return t == 1004 ? K::kBinary : K::kString;
  if (t >= 1010 && t <= 1019) return K::kPoint;
  if (t >= 1020 && t <= 1059) return K::kReal;
  if (t >= 1060 && t <= 1070) return K::kInt16;
  if (t == 1071) return K::kInt32;
  return K::kUnknown;
}

// Copies one item only: zcutNewRb leaves rbnext null, and copyResbufChain does the linking.
// Strings and buffers are duplicated, so source and copy can be released independently.
resbuf* copyResbuf(const resbuf* rb) {
  if (rb == nullptr) return nullptr;
  resbuf* out = zcutNewRb(rb->restype);
  if (out == nullptr) return nullptr;
  switch (resbufKind(rb->restype)) {
    case ResbufKind::kString:
      // A null string stays null here, whereas zcutNewString alone would turn it into an empty
      // one.
      out->resval.rstring = rb->resval.rstring ? zcutNewString(rb->resval.rstring) : nullptr;
      break;
    case ResbufKind::kBinary: {
      const short n = rb->resval.rbinary.clen > 0 ? rb->resval.rbinary.clen : 0;
      out->resval.rbinary.clen = n;
      out->resval.rbinary.buf = nullptr;
      if (n > 0 && rb->resval.rbinary.buf) {
        out->resval.rbinary.buf = new char[n];
        std::memcpy(out->resval.rbinary.buf, rb->resval.rbinary.buf, static_cast<std::size_t>(n));
      } else {
        // With no buffer to copy, the length is reset as well, so a positive clen in the copy
        // always comes with a buffer.
        out->resval.rbinary.clen = 0;
      }
      break;
    }
    default:
      // The remaining kinds hold their value inside the union, so plain assignment copies them
      // completely.
      out->resval = rb->resval;
      break;
  }
  return out;
}

resbuf* copyResbufChain(const resbuf* rb) {
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  for (; rb; rb = rb->rbnext) {
    resbuf* c = copyResbuf(rb);
    if (c == nullptr) continue;
    // Keeping the tail appends in constant time and preserves the order of the source; an empty
    // source yields null.
    if (tail) tail->rbnext = c;
    else head = c;
    tail = c;
  }
  return head;
}

bool resbufEqual(const resbuf* a, const resbuf* b) {
  // Two null items are equal, and a null never equals an item.
  if (a == nullptr || b == nullptr) return a == b;
  if (a->restype != b->restype) return false;
  switch (resbufKind(a->restype)) {
    case ResbufKind::kString: {
      // A null string compares equal to an empty one.
      const wchar_t* sa = a->resval.rstring ? a->resval.rstring : L"";
      const wchar_t* sb = b->resval.rstring ? b->resval.rstring : L"";
      return std::wcscmp(sa, sb) == 0;
    }
    case ResbufKind::kPoint:
      // Coordinates are compared exactly, without a tolerance, so values that differ only by
      // rounding count as different.
      return a->resval.rpoint[0] == b->resval.rpoint[0] && a->resval.rpoint[1] == b->resval.rpoint[1] &&
             a->resval.rpoint[2] == b->resval.rpoint[2];
    case ResbufKind::kReal: return a->resval.rreal == b->resval.rreal;
    case ResbufKind::kInt16: return a->resval.rint == b->resval.rint;
    case ResbufKind::kInt32: return a->resval.rlong == b->resval.rlong;
    case ResbufKind::kInt64: return a->resval.rlong64 == b->resval.rlong64;
    case ResbufKind::kName:
      return a->resval.rlname[0] == b->resval.rlname[0] && a->resval.rlname[1] == b->resval.rlname[1];
    case ResbufKind::kBinary: {
      const short n = a->resval.rbinary.clen;
      if (n != b->resval.rbinary.clen) return false;
      // The lengths are already known to match, and two items without bytes are equal whatever
      // their buffer pointers hold.
      return n <= 0 || std::memcmp(a->resval.rbinary.buf, b->resval.rbinary.buf, static_cast<std::size_t>(n)) == 0;
    }
    default: return true;
  }
}

bool resbufChainEqual(const resbuf* a, const resbuf* b) {
  for (; a && b; a = a->rbnext, b = b->rbnext)
    if (!resbufEqual(a, b)) return false;
  // The loop ends when either chain does, so both must have ended here; a chain that is merely a
  // prefix of the other is not equal.
  return a == nullptr && b == nullptr;
}

int resbufChainLength(const resbuf* rb) {
  int n = 0;
  for (; rb; rb = rb->rbnext) ++n;
  return n;
}

namespace {
// These two ranges choose the kind of reference for a name item: 350 is a soft owner, 360 a hard
// owner, 340 and 390 hard pointers, and other name codes such as 330 soft pointers.
// WriteResbufChain and ReadResbufChain must branch on them identically, or ids come back as the
// wrong kind.
bool isOwnership(int code) { return (code >= 350 && code <= 369); }
bool isHardPointer(int code) { return (code >= 340 && code <= 349) || (code >= 390 && code <= 399); }
}  // namespace

Zcad::ErrorStatus WriteResbufChain(ZcDbDwgFiler* filer, const resbuf* chain) {
  // The count goes first because the stored items carry no end mark; an empty chain is stored as a
  // lone zero.
  filer->writeUInt32(static_cast<std::uint32_t>(resbufChainLength(chain)));
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
    filer->writeInt16(rb->restype);
    switch (resbufKind(rb->restype)) {
      case ResbufKind::kString: filer->writeString(rb->resval.rstring); break;
      case ResbufKind::kPoint:
        filer->writeDouble(rb->resval.rpoint[0]);
        filer->writeDouble(rb->resval.rpoint[1]);
        filer->writeDouble(rb->resval.rpoint[2]);
        break;
      case ResbufKind::kReal: filer->writeDouble(rb->resval.rreal); break;
      case ResbufKind::kInt16: filer->writeInt16(rb->resval.rint); break;
      case ResbufKind::kInt32: filer->writeInt32(rb->resval.rlong); break;
      case ResbufKind::kInt64: filer->writeInt64(rb->resval.rlong64); break;
      case ResbufKind::kBinary: filer->writeBinaryChunk(rb->resval.rbinary); break;
      case ResbufKind::kName: {
        ZcDbObjectId id;
        // A name item holds a handle and a database number, which is turned into an object id for
        // filing. If it does not resolve, id stays null and is still written, which keeps the
        // payload in step with the type code.
        zcdbGetObjectId(id, rb->resval.rlname);
        if (isOwnership(rb->restype)) {
          if (rb->restype >= 360) filer->writeHardOwnershipId(id);
          else filer->writeSoftOwnershipId(id);
        } else if (isHardPointer(rb->restype)) {
          filer->writeHardPointerId(id);
        } else {
          filer->writeSoftPointerId(id);
        }
        break;
      }
      default: break;
    }
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ReadResbufChain(ZcDbDwgFiler* filer, resbuf*& chain) {
  // The incoming pointer is overwritten without being released, so the caller must not pass in a
  // chain it still owns.
  chain = nullptr;
  std::uint32_t count = 0;
  filer->readUInt32(&count);
  resbuf* tail = nullptr;
  // Each item takes at least two bytes, so a wrong count runs into the end
  // of the data and stops the loop there.
  for (std::uint32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i) {
    std::int16_t type = 0;
    filer->readInt16(&type);
    if (filer->filerStatus() != Zcad::eOk) break;
    const ResbufKind kind = resbufKind(type);
    if (kind == ResbufKind::kUnknown) {
      // The payload size of an unknown code cannot be told, so the rest of the data could not be
      // located. The error is set on the filer so that the clean-up below also runs.
      filer->setFilerStatus(Zcad::eInvalidResBuf);
      break;
    }
    // The item starts zeroed, so if reading its payload fails, the release below finds null
    // pointers rather than stray ones.
    resbuf* rb = zcutNewRb(type);
    switch (kind) {
      case ResbufKind::kString: filer->readString(&rb->resval.rstring); break;
      case ResbufKind::kPoint:
        filer->readDouble(&rb->resval.rpoint[0]);
        filer->readDouble(&rb->resval.rpoint[1]);
        filer->readDouble(&rb->resval.rpoint[2]);
        break;
      case ResbufKind::kReal: filer->readDouble(&rb->resval.rreal); break;
      case ResbufKind::kInt16: filer->readInt16(&rb->resval.rint); break;
      case ResbufKind::kInt32: filer->readInt32(&rb->resval.rlong); break;
      case ResbufKind::kInt64: filer->readInt64(&rb->resval.rlong64); break;
      case ResbufKind::kBinary: filer->readBinaryChunk(&rb->resval.rbinary); break;
      case ResbufKind::kName: {
        ZcDbObjectId id;
        if (isOwnership(type)) {
          if (type >= 360) { ZcDbHardOwnershipId h; filer->readHardOwnershipId(&h); id = h; }
          else { ZcDbSoftOwnershipId s; filer->readSoftOwnershipId(&s); id = s; }
        } else if (isHardPointer(type)) {
          ZcDbHardPointerId h;
          filer->readHardPointerId(&h);
          id = h;
        } else {
          ZcDbSoftPointerId s;
          filer->readSoftPointerId(&s);
          id = s;
        }
        // Converts the id back to the in-memory form; a null id becomes a pair of zeros.
        zcdbGetZdsName(rb->resval.rlname, id);
        break;
      }
      default: break;
    }
    // The item is linked even if its payload failed to read, so that releasing the chain frees it
    // as well.
    if (tail) tail->rbnext = rb;
    else chain = rb;
    tail = rb;
  }
  // The result is all or nothing: on an error the items read so far are released and the caller
  // gets null along with the status.
  if (filer->filerStatus() != Zcad::eOk) {
    zcutRelRb(chain);
    chain = nullptr;
  }
  return filer->filerStatus();
}

}  // namespace kxp

resbuf* zcutNewRb(int restype) {
  resbuf* rb = new resbuf;
  // Zeroing the whole union gives null strings and buffers, zero numbers and a zero point.
  // zcutRelRb depends on this for items that were never filled.
  std::memset(rb, 0, sizeof *rb);
  rb->rbnext = nullptr;
  rb->restype = static_cast<short>(restype);
  return rb;
}

// Releases the whole chain from this item on, not just the item. To keep the rest, the caller must
// cut rbnext first. Null is accepted.
int zcutRelRb(resbuf* rb) {
  while (rb) {
    // The link has to be read before the item is deleted.
    resbuf* next = rb->rbnext;
    switch (kxp::resbufKind(rb->restype)) {
      // The kind is worked out from restype, so changing an item's type after it was filled makes
      // this free the wrong member or nothing.
      case kxp::ResbufKind::kString: delete[] rb->resval.rstring; break;
      case kxp::ResbufKind::kBinary: delete[] rb->resval.rbinary.buf; break;
      default: break;
    }
    delete rb;
    rb = next;
  }
  return RTNORM;
}

wchar_t* zcutNewString(const wchar_t* text) {
  // Null yields an allocated empty string, so the result is always a buffer the caller has to free
  // with delete[].
  if (text == nullptr) text = L"";
  const std::size_t n = std::wcslen(text);
  wchar_t* out = new wchar_t[n + 1];
  // The extra element copies the terminator.
  std::wmemcpy(out, text, n + 1);
  return out;
}

// The caller's pointer is cleared, so calling this again on the same variable deletes null and
// does nothing.
void zcutDelString(wchar_t*& text) {
  delete[] text;
  text = nullptr;
}

void zcutDelBuffer(wchar_t*& buffer) {
  delete[] buffer;
  buffer = nullptr;
}

// Takes pairs of type code and value, ended by a zero code. The value types are not checked: a
// real must be passed as a double, so 1.0 and not 1, and a point as a pointer to three doubles.
// The caller owns the returned chain.
resbuf* zcutBuildList(int rtype, ...) {
  va_list ap;
  va_start(ap, rtype);
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  int type = rtype;
  // Zero ends the list, so group code 0 cannot be given as such; RTDXF0 is a string code that can
  // be passed instead.
  while (type != 0) {
    const kxp::ResbufKind kind = kxp::resbufKind(type);
    // Without a known kind the size of the next argument is unknown and the list cannot be walked
    // further. What was built is released and null returned, which is also the result for an empty
    // list.
    if (kind == kxp::ResbufKind::kUnknown) {
      zcutRelRb(head);
      va_end(ap);
      return nullptr;
    }
    resbuf* rb = zcutNewRb(type);
    switch (kind) {
      case kxp::ResbufKind::kString: rb->resval.rstring = zcutNewString(va_arg(ap, const wchar_t*)); break;
      case kxp::ResbufKind::kPoint: {
        const double* p = va_arg(ap, const double*);
        // A null pointer leaves the point at the zeros set by zcutNewRb.
        if (p) for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p[i];
        break;
      }
      case kxp::ResbufKind::kReal: rb->resval.rreal = va_arg(ap, double); break;
      // A short is promoted to int when passed through an ellipsis, so it must be fetched as int
      // and narrowed.
      case kxp::ResbufKind::kInt16: rb->resval.rint = static_cast<short>(va_arg(ap, int)); break;
      case kxp::ResbufKind::kInt32:
        // Read as int whatever the caller passed (a long's low 32 bits on
        // this platform): the host's 32-bit values.
        rb->resval.rlong = va_arg(ap, int);
        break;
      case kxp::ResbufKind::kInt64: rb->resval.rlong64 = va_arg(ap, std::int64_t); break;
      case kxp::ResbufKind::kBinary: {
        const ads_binary* b = va_arg(ap, const ads_binary*);
        if (b && b->clen > 0 && b->buf) {
          rb->resval.rbinary.clen = b->clen;
          rb->resval.rbinary.buf = new char[b->clen];
          std::memcpy(rb->resval.rbinary.buf, b->buf, static_cast<std::size_t>(b->clen));
        }
        break;
      }
      case kxp::ResbufKind::kName: {
        const LONG_PTR* n = va_arg(ap, const LONG_PTR*);
        if (n) { rb->resval.rlname[0] = n[0]; rb->resval.rlname[1] = n[1]; }
        break;
      }
      default: break;
    }
    if (tail) tail->rbnext = rb;
    else head = rb;
    tail = rb;
    type = va_arg(ap, int);
  }
  va_end(ap);
  return head;
}

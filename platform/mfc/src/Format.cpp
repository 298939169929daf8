// printf-style formatting with the Windows wide-printf rules:
//   %s wide string, %S narrow (UTF-8) string, %hs / %ls / %ws explicit;
//   %c wide character, %C narrow character, %hc / %lc / %wc explicit;
//   integer sizes h, hh, l (32-bit, as on Windows), ll, I64, I32, I (pointer
//   size), j, z, t; %p as zero-padded upper-case hex without prefix.
// Numbers always use the "C" locale: integers are formatted here, floating
// point through snprintf with the thread switched to the "C" locale for the
// call. %n is accepted and ignored (it never writes through the pointer).
#include <mfc/CString.h>

#include <locale.h>
#include <pthread.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>

#include <mfc/Utf16.h>

#include "StringInternal.h"

namespace kxp {

namespace {

using Kind = FormatArg::Kind;

// What a conversion takes from the argument list.
enum class Want { Int, Double, WideStr, NarrowStr, Pointer, WideChar, NarrowChar, StarInt };
// Integer / floating argument size from the length modifier.
enum class Size { Default, Char, Short, Long32, Int64, PtrSize, LongDouble };

// Upper bound (1048576) for widths and precisions, which keeps the int arithmetic in range and
// limits the padding a format can ask for.
constexpr int kMaxWidth = 1 << 20;

// One parsed directive. In width and prec, -1 means "not given", which differs from 0: %.0f prints
// no decimals, while %f uses the default precision.
struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = -1;
  int prec = -1;
  Size size = Size::Default;
  bool narrow = false, wide = false;  // h / l,w on characters and strings
  wchar_t conv = 0;
};

// Hands out arguments strictly in format order, so run() needs only one parser for typed arrays
// and C varargs.
class Source {
 public:
  virtual ~Source() = default;
  virtual FormatArg next(Want want, Size size) = 0;
};

class ArraySource final : public Source {
 public:
  ArraySource(const FormatArg* args, std::size_t count) : m_args(args), m_count(args ? count : 0) {}
  // The stored kind travels with the argument, so want and size are ignored. Past the end a
  // default FormatArg is returned, so surplus conversions do not read beyond the array.
  FormatArg next(Want, Size) override { return m_pos < m_count ? m_args[m_pos++] : FormatArg(); }

 private:
  const FormatArg* m_args;
  std::size_t m_count;
  std::size_t m_pos = 0;
};

// --- recognising a CString passed through C varargs ---
//
// A class object with a copy constructor goes through "..." as the address
// of a temporary copy on the caller's stack. The copy's only member is the
// buffer pointer, whose header carries a magic and a check of the address.
// So: an 8-aligned %s pointer into this thread's stack whose first word
// points at a valid string header is such a copy.

struct StackBounds {
  std::uintptr_t lo = 0, hi = 0;
  bool known = false;
};

const StackBounds& threadStack() {
  // Computed once per thread, as each thread has its own stack. If a query fails, known stays
  // false and string pointers are passed on unchanged.
  thread_local StackBounds b = [] {
    StackBounds s;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      std::size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr && size) {
        s.lo = reinterpret_cast<std::uintptr_t>(addr);
        // One past the last stack byte.
        s.hi = s.lo + size;
        s.known = true;
      }
      pthread_attr_destroy(&attr);
    }
    return s;
  }();
  return b;
}

// Copies n bytes from a possibly unmapped address without faulting.
bool safeRead(std::uintptr_t addr, void* out, std::size_t n) {
  // Shared by all threads. Relaxed order is enough because the flag guards no other data; a thread
  // that sees an old value just tries the call once more.
  static std::atomic<bool> useVm{true};
  if (useVm.load(std::memory_order_relaxed)) {
    iovec local{out, n};
    iovec remote{reinterpret_cast<void*>(addr), n};
    // Reading our own process through the kernel turns a bad address into an error return instead
    // of a signal.
    ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (got == static_cast<ssize_t>(n)) return true;
    // These errors mean the call itself is unavailable, so later reads go straight to the pipe.
    // Other failures mean that the address cannot be read.
    if (got < 0 && (errno == ENOSYS || errno == EPERM)) {
      useVm.store(false, std::memory_order_relaxed);
    } else {
      return false;
    }
  }
  // Fallback: a pipe write fails with EFAULT on unreadable memory.
  static std::mutex mutex;
  // Opened on first use and then kept. The lock pairs each write with its own read, so bytes from
  // two threads cannot mix.
  static int fds[2] = {-1, -1};
  std::lock_guard<std::mutex> lock(mutex);
  if (fds[0] < 0 && pipe(fds) != 0) return false;
  ssize_t w = write(fds[1], reinterpret_cast<const void*>(addr), n);
  if (w != static_cast<ssize_t>(n)) return false;
  return read(fds[0], out, n) == static_cast<ssize_t>(n);
}

// Gives back either p itself or the buffer pointer found inside a string object at p. A test that
// fails returns p, so ordinary text pointers go through untouched.
const wchar_t* resolveWideArg(const void* p) {
  auto v = reinterpret_cast<std::uintptr_t>(p);
  if (!p || (v & 7u) != 0) return static_cast<const wchar_t*>(p);
  const StackBounds& st = threadStack();
  // The whole pointer-sized word must lie inside the stack, hence the added size in the upper
  // test.
  if (!st.known || v < st.lo || v + sizeof(void*) > st.hi) return static_cast<const wchar_t*>(p);
  // Read through the kernel: a short local array may end before 8 bytes.
  std::uintptr_t q;
  if (!safeRead(v, &q, sizeof q)) return static_cast<const wchar_t*>(p);
  // The nil string is recognised by its address alone, before a header is looked for.
  if (q == reinterpret_cast<std::uintptr_t>(detail::NilStringData())) return detail::NilStringData();
  // The lower bound keeps q minus the header size from wrapping or landing in the first page. Wide
  // text must also be 4-byte aligned.
  if (q < 4096 + sizeof(detail::StringHeader) || (q & 3u) != 0) return static_cast<const wchar_t*>(p);
  detail::StringHeader h;
  if (!safeRead(q - sizeof h, &h, sizeof h)) return static_cast<const wchar_t*>(p);
  // The check word mixes in the low 32 bits of the buffer address, so finding the magic is not
  // enough: it must belong to a buffer at this address.
  if (h.magic == detail::kStringMagic && h.check == (detail::kStringMagic ^ static_cast<std::uint32_t>(q)) &&
      h.length >= 0 && h.length <= h.capacity)
    return reinterpret_cast<const wchar_t*>(q);
  return static_cast<const wchar_t*>(p);
}

class VaSource final : public Source {
 public:
  // Works on a copy, so the caller's list is not advanced here and the caller still ends its own.
  explicit VaSource(va_list ap) { va_copy(m_ap, ap); }
  ~VaSource() override { va_end(m_ap); }
  // A copied object would run va_end on a list it never set up.
  VaSource(const VaSource&) = delete;
  VaSource& operator=(const VaSource&) = delete;

  // Each va_arg type must match what the caller pushed, or later arguments are read from the wrong
  // place. That is why the parser passes the size along.
  FormatArg next(Want want, Size size) override {
    FormatArg a;
    switch (want) {
      case Want::Int:
        // Also used for %u, %x and %o. The sign does not matter there, because formatInteger masks
        // the raw bits to the argument's size.
        a.kind = Kind::Signed;
        if (size == Size::Int64 || size == Size::PtrSize)
          a.i = va_arg(m_ap, long long);
        else if (size == Size::Long32)
          a.i = va_arg(m_ap, long);  // truncated to 32 bits when formatted
        else
          a.i = va_arg(m_ap, int);
        break;
      case Want::StarInt:
      case Want::WideChar:
      case Want::NarrowChar:
        a.kind = Kind::Signed;
        a.i = va_arg(m_ap, int);
        break;
      case Want::Double:
        a.kind = Kind::Double;
        a.d = size == Size::LongDouble ? static_cast<double>(va_arg(m_ap, long double)) : va_arg(m_ap, double);
        break;
      case Want::WideStr:
        a.kind = Kind::WideStr;
        a.ws = resolveWideArg(va_arg(m_ap, const void*));
        break;
      case Want::NarrowStr:
        a.kind = Kind::NarrowStr;
        a.s = va_arg(m_ap, const char*);
        break;
      case Want::Pointer:
        a.kind = Kind::Pointer;
        a.p = va_arg(m_ap, const void*);
        break;
    }
    return a;
  }

 private:
  va_list m_ap;
};

// --- argument coercion ---

unsigned long long rawBits(const FormatArg& a) {
  switch (a.kind) {
    case Kind::Signed:
      return static_cast<unsigned long long>(a.i);
    case Kind::Unsigned:
      return a.u;
    case Kind::Double:
      // Converting NaN or an out-of-range double to an integer is undefined in C++, so NaN gives 0
      // and values at or beyond 2^63 in magnitude are clamped first.
      if (!(a.d == a.d)) return 0;
      if (a.d >= 9.2233720368547758e18) return static_cast<unsigned long long>(LLONG_MAX);
      if (a.d <= -9.2233720368547758e18) return static_cast<unsigned long long>(LLONG_MIN);
      return static_cast<unsigned long long>(static_cast<long long>(a.d));
    case Kind::WideStr:
    case Kind::NarrowStr:
    case Kind::Pointer:
      return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(a.p));
    case Kind::None:
      break;
  }
  return 0;
}

double asDouble(const FormatArg& a) {
  switch (a.kind) {
    case Kind::Double:
      return a.d;
    case Kind::Signed:
      return static_cast<double>(a.i);
    case Kind::Unsigned:
      return static_cast<double>(a.u);
    default:
      return 0.0;
  }
}

// Sizes without an entry of their own, including the 32-bit l, count as 32 bits.
int bitsOf(Size s) {
  switch (s) {
    case Size::Char:
      return 8;
    case Size::Short:
      return 16;
    case Size::Int64:
    case Size::PtrSize:
      return 64;
    default:
      return 32;
  }
}

// --- output helpers ---

void pad(std::wstring& out, int n, wchar_t ch) {
  if (n > 0) out.append(static_cast<std::size_t>(n), ch);
}

// Places `body` in the field: left-justified, or right-justified with spaces
// or (zeroFill) with zeros inserted after the first `prefixLen` characters.
void emitField(std::wstring& out, const Spec& s, const std::wstring& body, bool zeroFill, std::size_t prefixLen) {
  // An unset width of -1 makes fill negative, so the body goes out as it is without a separate
  // test.
  int fill = s.width - static_cast<int>(body.size());
  if (fill <= 0) {
    out += body;
  } else if (s.left) {
    out += body;
    pad(out, fill, L' ');
  } else if (zeroFill) {
    // The sign or 0x must stay in front of the zeros: %06d with -42 has prefixLen 1 and fill 3,
    // giving "-00042".
    out.append(body, 0, prefixLen);
    pad(out, fill, L'0');
    out.append(body, prefixLen, std::wstring::npos);
  } else {
    pad(out, fill, L' ');
    out += body;
  }
}

void formatInteger(std::wstring& out, const Spec& s, const FormatArg& a) {
  int bits = bitsOf(s.size);
  unsigned long long raw = rawBits(a);
  // Skipped at 64 bits, where the shift would be undefined. For %u, an int of -1 becomes
  // 0xFFFFFFFF and prints 4294967295.
  if (bits < 64) raw &= (1ull << bits) - 1;
  bool isSigned = s.conv == L'd' || s.conv == L'i';
  bool neg = false;
  unsigned long long mag = raw;
  // Example: %hhd with 200 leaves raw at 0xC8. Bit 7 is set, so the upper bits are filled and the
  // value becomes -56.
  if (isSigned && bits < 64 && (raw >> (bits - 1)) & 1u) raw |= ~((1ull << bits) - 1);  // sign-extend
  if (isSigned && static_cast<long long>(raw) < 0) {
    neg = true;
    // Unsigned negation also works for the smallest 64-bit value, whose magnitude does not fit a
    // signed type.
    mag = 0 - raw;
  } else if (isSigned) {
    mag = raw;
  }
  unsigned base = 10;
  bool upper = false;
  if (s.conv == L'o') base = 8;
  if (s.conv == L'x' || s.conv == L'X' || s.conv == L'p') base = 16;
  if (s.conv == L'X' || s.conv == L'p') upper = true;

  std::wstring digits;
  // A zero value with an explicit precision of 0 prints no digits.
  if (!(s.prec == 0 && mag == 0)) {
    const wchar_t* set = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
    unsigned long long m = mag;
    // Digits come out lowest first and are reversed below. The do-while makes sure that zero
    // yields one "0".
    do {
      digits += set[m % base];
      m /= base;
    } while (m);
    std::reverse(digits.begin(), digits.end());
  }
  // Precision is a minimum digit count that excludes the sign: %.5d with -42 gives "-00042".
  if (s.prec > static_cast<int>(digits.size())) digits.insert(0, static_cast<std::size_t>(s.prec) - digits.size(), L'0');
  std::wstring prefix;
  if (neg)
    prefix = L"-";
  else if (isSigned && s.plus)
    prefix = L"+";
  else if (isSigned && s.space)
    prefix = L" ";
  // Runs after the precision padding, so a leading zero is not doubled. It also turns the empty
  // digits of %#.0o with 0 into "0".
  if (s.alt && base == 8 && (digits.empty() || digits[0] != L'0')) digits.insert(0, 1, L'0');
  if (s.alt && base == 16 && mag != 0 && s.conv != L'p') prefix += upper ? L"0X" : L"0x";
  std::wstring body = prefix + digits;
  // A given precision switches off the 0 flag: %08.3d pads with spaces.
  emitField(out, s, body, s.zero && s.prec < 0, prefix.size());
}

locale_t cLocale() {
  // Created once, on first use, and shared by all threads.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Rebuilds the directive for snprintf with width and precision passed as stars. The length
// modifier is dropped because v is already a plain double. At most 11 of the 32 bytes are used.
void formatFloat(std::wstring& out, const Spec& s, double v) {
  char fmt[32];
  char* f = fmt;
  *f++ = '%';
  if (s.left) *f++ = '-';
  if (s.plus) *f++ = '+';
  if (s.space) *f++ = ' ';
  if (s.alt) *f++ = '#';
  if (s.zero) *f++ = '0';
  *f++ = '*';
  *f++ = '.';
  *f++ = '*';
  *f++ = static_cast<char>(s.conv);
  *f = 0;
  int width = s.width < 0 ? 0 : s.width;
  // A negative star precision counts as omitted in C, so -1 can be handed on as it is.
  int prec = s.prec;  // -1 = default precision
  // uselocale affects only the calling thread, and the old locale must be put back before
  // returning. If the "C" locale could not be created, the global one is used.
  locale_t old = uselocale(cLocale() ? cLocale() : LC_GLOBAL_LOCALE);
  char small[128];
  int n = std::snprintf(small, sizeof small, fmt, width, prec, v);
  std::string text;
  // snprintf returns the full length without the terminator, so 128 or more means the text was
  // cut. %f with 1e300 needs 308 characters and takes this second pass.
  if (n >= static_cast<int>(sizeof small)) {
    text.resize(static_cast<std::size_t>(n) + 1);
    std::snprintf(text.data(), text.size(), fmt, width, prec, v);
    text.resize(static_cast<std::size_t>(n));
  } else if (n > 0) {
    text.assign(small, static_cast<std::size_t>(n));
  }
  uselocale(old);
  for (char c : text) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
}

void formatText(std::wstring& out, const Spec& s, std::wstring_view text) {
  // Precision is a maximum here, counted in wide characters: %.2s with "abc" gives "ab".
  if (s.prec >= 0 && text.size() > static_cast<std::size_t>(s.prec)) text = text.substr(0, static_cast<std::size_t>(s.prec));
  // The Windows runtime honours the 0 flag for text as well.
  emitField(out, s, std::wstring(text), s.zero && !s.left, 0);
}

void formatString(std::wstring& out, const Spec& s, const FormatArg& a) {
  // With no precision the limit is the largest size_t, so the scan runs to the terminator.
  std::size_t limit = s.prec >= 0 ? static_cast<std::size_t>(s.prec) : static_cast<std::size_t>(-1);
  // The argument's kind decides, not the conversion letter, so a typed wide string from an array
  // prints correctly under %S as well.
  switch (a.kind) {
    case Kind::WideStr: {
      if (!a.ws) return formatText(out, s, L"(null)");
      // A known length is taken as it is. Otherwise the scan stops at the precision, so %.3s works
      // on a buffer of three characters without a terminator.
      std::size_t n = a.length >= 0 ? static_cast<std::size_t>(a.length) : ::wcsnlen(a.ws, limit);
      return formatText(out, s, std::wstring_view(a.ws, n));
    }
    case Kind::NarrowStr: {
      if (!a.s) return formatText(out, s, L"(null)");
      std::size_t n = a.length >= 0 ? static_cast<std::size_t>(a.length) : strnlen(a.s, limit);
      // For unterminated input the precision has already bounded the bytes read; formatText
      // applies it again to the converted characters.
      return formatText(out, s, Utf8ToWide(std::string_view(a.s, n)));
    }
    case Kind::Pointer:
      if (!a.p) return formatText(out, s, L"(null)");
      // An untyped pointer is not read as text, so a non-null one gives an empty field.
      return formatText(out, s, L"");
    default:
      return formatText(out, s, L"");
  }
}

void formatChar(std::wstring& out, const Spec& s, const FormatArg& a, bool narrow) {
  unsigned long long v = rawBits(a);
  wchar_t ch;
  if (narrow)
    ch = static_cast<wchar_t>(v & 0xFFu);  // a narrow byte taken as Latin-1
  else
    ch = static_cast<wchar_t>(static_cast<std::uint32_t>(v));
  Spec t = s;
  t.prec = -1;
  // Built with an explicit length of 1, so a zero character is still written to the output.
  emitField(out, t, std::wstring(1, ch), s.zero && !s.left, 0);
}

int readNumber(const wchar_t*& p) {
  long long n = 0;
  while (*p >= L'0' && *p <= L'9') {
    // Stops growing once the cap is reached, so long digit runs cannot overflow, but p still moves
    // past every digit.
    if (n < kMaxWidth) n = n * 10 + (*p - L'0');
    ++p;
  }
  return static_cast<int>(std::min<long long>(n, kMaxWidth));
}

// Parses flags, width, precision, length modifier and conversion in that order. Star values are
// taken from src before the value itself, matching the order in which callers pass them.
void run(std::wstring& out, const wchar_t* format, Source& src) {
  if (!format) return;
  const wchar_t* p = format;
  while (*p) {
    if (*p != L'%') {
      const wchar_t* q = p;
      while (*q && *q != L'%') ++q;
      out.append(p, static_cast<std::size_t>(q - p));
      p = q;
      continue;
    }
    const wchar_t* start = p++;
    if (*p == L'%') {
      out += L'%';
      ++p;
      continue;
    }
    Spec s;
    // Flags may repeat and come in any order. A leading 0 is consumed here, so %05d is the zero
    // flag followed by width 5.
    for (;; ++p) {
      if (*p == L'-') s.left = true;
      else if (*p == L'+') s.plus = true;
      else if (*p == L' ') s.space = true;
      else if (*p == L'#') s.alt = true;
      else if (*p == L'0') s.zero = true;
      else break;
    }
    if (*p == L'*') {
      ++p;
      long long w = src.next(Want::StarInt, Size::Default).i;
      // A negative star width means left-justify: -8 acts like %-8.
      if (w < 0) {
        s.left = true;
        w = -w;
      }
      s.width = static_cast<int>(std::min<long long>(w, kMaxWidth));
    } else if (*p >= L'0' && *p <= L'9') {
      s.width = readNumber(p);
    }
    if (*p == L'.') {
      ++p;
      if (*p == L'*') {
        ++p;
        long long v = src.next(Want::StarInt, Size::Default).i;
        // A negative star precision counts as not given.
        s.prec = v < 0 ? -1 : static_cast<int>(std::min<long long>(v, kMaxWidth));
      } else {
        // With no digits after the dot this yields 0, so %.f equals %.0f.
        s.prec = readNumber(p);
      }
    }
    // Length modifiers.
    if (p[0] == L'h' && p[1] == L'h') {
      s.size = Size::Char;
      s.narrow = true;
      p += 2;
    } else if (*p == L'h') {
      s.size = Size::Short;
      s.narrow = true;
      ++p;
    } else if (p[0] == L'l' && p[1] == L'l') {
      s.size = Size::Int64;
      s.wide = true;
      p += 2;
    } else if (*p == L'l') {
      s.size = Size::Long32;
      s.wide = true;
      ++p;
    } else if (*p == L'w') {
      s.wide = true;
      ++p;
    } else if (*p == L'L') {
      s.size = Size::LongDouble;
      ++p;
    } else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
      s.size = Size::Int64;
      p += 3;
    } else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') {
      s.size = Size::Default;
      p += 3;
    } else if (*p == L'I' || *p == L'j' || *p == L'z' || *p == L't') {
      s.size = Size::PtrSize;
      ++p;
    }
    s.conv = *p;
    if (!s.conv) {  // a lone '%' at the end: keep it as text
      out.append(start);
      break;
    }
    // Stepped over only after the end-of-string test, so p cannot run past the terminator.
    ++p;
    switch (s.conv) {
      case L'd':
      case L'i':
      case L'u':
      case L'o':
      case L'x':
      case L'X':
        formatInteger(out, s, src.next(Want::Int, s.size));
        break;
      case L'e':
      case L'E':
      case L'f':
      case L'F':
      case L'g':
      case L'G':
      case L'a':
      case L'A':
        formatFloat(out, s, asDouble(src.next(Want::Double, s.size)));
        break;
      case L'p': {
        Spec t = s;
        t.size = Size::PtrSize;
        // The full digit count comes from the precision, 16 digits for 8-byte pointers. A null
        // pointer therefore prints as all zeros.
        t.prec = static_cast<int>(sizeof(void*) * 2);
        t.alt = false;
        formatInteger(out, t, src.next(Want::Pointer, Size::PtrSize));
        break;
      }
      case L's':
      case L'S': {
        // An h always means narrow. Without it only a capital S is narrow, unless l or w makes it
        // wide.
        bool narrow = s.narrow || (s.conv == L'S' && !s.wide);
        formatString(out, s, src.next(narrow ? Want::NarrowStr : Want::WideStr, s.size));
        break;
      }
      case L'c':
      case L'C': {
        bool narrow = s.narrow || (s.conv == L'C' && !s.wide);
        formatChar(out, s, src.next(narrow ? Want::NarrowChar : Want::WideChar, s.size), narrow);
        break;
      }
      case L'n':
        // The argument is still consumed, so the conversions after it get the right values.
        src.next(Want::Pointer, Size::PtrSize);  // never written through
        break;
      default:  // unknown conversion: keep the directive as text
        // p is already past the conversion letter, so "%5y" is copied whole. No value is consumed
        // for it, though star arguments already were.
        out.append(start, static_cast<std::size_t>(p - start));
        break;
    }
  }
}

}  // namespace

// Appends to out and leaves its existing text in place. A null format adds nothing, and null args
// count as an empty list.
void FormatAppend(std::wstring& out, const wchar_t* format, const FormatArg* args, std::size_t count) {
  ArraySource src(args, count);
  run(out, format, src);
}

// The argument types must match the format, since varargs carry no type information. The caller's
// list can still be used afterwards because VaSource reads from a copy.
void FormatAppendV(std::wstring& out, const wchar_t* format, va_list args) {
  VaSource src(args);
  run(out, format, src);
}

}  // namespace kxp

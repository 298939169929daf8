// GUIDs, COM initialisation counting and COM error texts.
#include <mfc/ComError.h>
#include <mfc/Guid.h>

#include <gtest/gtest.h>

#include <mfc/SessionClock.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

// Checks GUID creation and text conversion, the per-thread count of COM initialisations, and the
// mapping from HRESULTs to messages. Random GUIDs are tested for their version and variant bits
// and for duplicates. The fixed-clock test needs runs that start afresh, so a helper forks a child
// for each run and collects its GUIDs through a pipe. The COM test needs a thread whose count is
// zero and takes it back to zero at the end.
TEST(Guid, RandomVersionFourWithRfcVariant) {
  std::set<GUID> seen;
  for (int i = 0; i < 2000; ++i) {
    GUID g;
    ASSERT_EQ(CoCreateGuid(&g), S_OK);
    EXPECT_EQ(g.Data3 >> 12, 4);
    EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 2000u);
  EXPECT_EQ(CoCreateGuid(nullptr), E_POINTER);
}

namespace guid_test {

// The GUIDs a process makes under a fixed session time (one after another,
// from its start) in a child process, so each run starts afresh.
std::vector<GUID> guidsOfARun(std::int64_t fixed, int count) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  // The fixed time is set in the child alone, so the parent's own generator is left as it was.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    kxp::SetFixedSessionTime(&fixed);
    for (int i = 0; i < count; ++i) {
      GUID g{};
      CoCreateGuid(&g);
      // _exit ends the child at once, without running the exit handlers or flushing the stream
      // buffers it inherited from the test process.
      if (::write(pipeFds[1], &g, sizeof g) != static_cast<ssize_t>(sizeof g)) ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::vector<GUID> out(static_cast<std::size_t>(count));
  std::size_t got = 0;
  // A pipe may hand over fewer bytes than asked, so reads add up until all have come or the stream
  // ends. The parent has closed its own write end by now; otherwise a child that stopped early
  // would leave this read waiting forever.
  for (ssize_t n; got < out.size() * sizeof(GUID) &&
                  (n = ::read(pipeFds[0], reinterpret_cast<char*>(out.data()) + got, out.size() * sizeof(GUID) - got)) > 0;)
    got += static_cast<std::size_t>(n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Only whole GUIDs are kept, so a child that fails early shows up as a short vector in the
  // caller's size check.
  out.resize(got / sizeof(GUID));
  return out;
}

}  // namespace guid_test

// A session that fixes its clock makes the same GUIDs on every run, all
// distinct and well-formed; another time makes others.
TEST(Guid, AFixedClockMakesTheSameGuidsEveryRun) {
  using guid_test::guidsOfARun;
  // Two runs at the same second must match; a run one second later must share no GUID with them.
  const std::vector<GUID> first = guidsOfARun(1717243200, 500), second = guidsOfARun(1717243200, 500),
                          other = guidsOfARun(1717243201, 500);
  ASSERT_EQ(first.size(), 500u);
  EXPECT_TRUE(first == second);
  std::set<GUID> seen(first.begin(), first.end());
  EXPECT_EQ(seen.size(), 500u);
  for (const GUID& g : first) {
    // The version is the top four bits of Data3; the mask on the next line keeps the top two bits
    // of Data4[0], which must be binary 10, so that byte lies between 0x80 and 0xBF.
    EXPECT_EQ(g.Data3 >> 12, 4);
    EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
  }
  ASSERT_EQ(other.size(), 500u);
  for (const GUID& g : other) EXPECT_EQ(seen.count(g), 0u);
  // Lifted, the clock gives way to random GUIDs again.
  GUID a{}, b{};
  CoCreateGuid(&a);
  CoCreateGuid(&b);
  EXPECT_EQ(seen.count(a) + seen.count(b), 0u);
}

TEST(Guid, RegistryTextBothWays) {
  const GUID known = {0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};
  // 38 characters with braces and hyphens, plus the terminator. A buffer of 38 is refused with 0
  // instead of being given a cut text.
  wchar_t buf[39];
  ASSERT_EQ(StringFromGUID2(known, buf, 39), 39);
  EXPECT_STREQ(buf, L"{6B29FC40-CA47-1067-B31D-00DD010662DA}");
  EXPECT_EQ(StringFromGUID2(known, buf, 38), 0);

  CLSID parsed;
  // Lower-case digits are accepted although the output is upper case.
  ASSERT_EQ(CLSIDFromString(L"{6b29fc40-ca47-1067-b31d-00dd010662da}", &parsed), S_OK);
  EXPECT_TRUE(parsed == known);
  EXPECT_TRUE(IsEqualGUID(parsed, known));

  // StringFromCLSID allocates the text itself, and the caller must release it with CoTaskMemFree.
  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(known, &text), S_OK);
  EXPECT_STREQ(text, L"{6B29FC40-CA47-1067-B31D-00DD010662DA}");
  CoTaskMemFree(text);

  for (int i = 0; i < 100; ++i) {
    GUID g, back;
    CoCreateGuid(&g);
    StringFromGUID2(g, buf, 39);
    ASSERT_EQ(IIDFromString(buf, &back), S_OK);
    EXPECT_TRUE(back == g);
  }
}

TEST(Guid, MalformedTextIsRejected) {
  const wchar_t* bad[] = {
      L"6B29FC40-CA47-1067-B31D-00DD010662DA",     // no braces
      L"{6B29FC40-CA47-1067-B31D-00DD010662DA",    // no closing brace
      L"{6B29FC40-CA47-1067-B31D-00DD010662DA}x",  // trailing text
      L"{6B29FC4-CA47-1067-B31D-00DD010662DA0}",   // group sizes shifted
      L"{6B29FC40-CA47-1067-B31D00DD010662DA}",    // missing hyphen
      L"{6B29FC40-CA47-1067-B31D-00DD010662DG}",   // not hexadecimal
      L"{6B29FC40-CA47-1067-B31D-00DD0106}",       // short
      L"",
      L"{}",
  };
  for (const wchar_t* text : bad) {
    // Starts as a non-null value, so the check below proves that a failed parse clears the result.
    CLSID c = IID_IDispatch;
    EXPECT_EQ(CLSIDFromString(text, &c), CO_E_CLASSSTRING) << std::wstring(text).size();
    EXPECT_TRUE(c == CLSID_NULL);
    IID i;
    // The same bad text gives a different error code from the IID parser.
    EXPECT_EQ(IIDFromString(text, &i), E_INVALIDARG);
  }
  CLSID c;
  // A null pointer is not malformed text: it succeeds and yields the null GUID.
  EXPECT_EQ(CLSIDFromString(nullptr, &c), S_OK);
  EXPECT_TRUE(c == GUID_NULL);
}

TEST(ComInit, CountedPerThreadLikeCom) {
  ASSERT_EQ(kxp::ComInitCount(), 0);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  // S_OK and S_FALSE both add to the count and need their own CoUninitialize, but a refused change
  // of mode does not, so the count is 2.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  EXPECT_EQ(kxp::ComInitCount(), 2);
  std::thread other([] {
    EXPECT_EQ(kxp::ComInitCount(), 0);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
  });
  other.join();
  CoUninitialize();
  CoUninitialize();
  CoUninitialize();  // one too many does no harm
  EXPECT_EQ(kxp::ComInitCount(), 0);
  // Once the count is back at zero the thread may choose another mode, which was refused while it
  // was initialised.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  CoUninitialize();
}

TEST(ComError, CodesAndMessages) {
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_TRUE(FAILED(E_FAIL));
  // Win32 code 5 becomes 0x80070005; HRESULT_CODE goes the other way by keeping the low 16 bits.
  EXPECT_EQ(HRESULT_FROM_WIN32(5), E_ACCESSDENIED);
  EXPECT_EQ(HRESULT_CODE(E_INVALIDARG), 0x57);
  EXPECT_EQ(HRESULT_FACILITY(DISP_E_TYPEMISMATCH), FACILITY_DISPATCH);

  // The last two rows have no system text: one falls back to the hex value, the other to a number
  // counted from 0x80040200, here 2.
  struct Case {
    HRESULT hr;
    const wchar_t* text;
  } cases[] = {
      {E_FAIL, L"Unspecified error"},
      {E_INVALIDARG, L"The parameter is incorrect."},
      {E_POINTER, L"Invalid pointer"},
      {E_NOTIMPL, L"Not implemented"},
      {DISP_E_TYPEMISMATCH, L"Type mismatch."},
      {HRESULT(0x80001234L), L"Unknown error 0x80001234"},
      {HRESULT(0x80040202L), L"IDispatch error #2"},
  };
  for (const Case& c : cases) {
    _com_error e(c.hr);
    EXPECT_EQ(e.Error(), c.hr);
    EXPECT_STREQ(e.ErrorMessage(), c.text);
    // The copy must give the same text on its own, after the original has already been asked for
    // its message.
    _com_error copy = e;
    EXPECT_STREQ(copy.ErrorMessage(), c.text);
  }
  try {
    _com_issue_error(E_OUTOFMEMORY);
    FAIL();
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_OUTOFMEMORY);
  }
}

// BSTR, SAFEARRAY, VARIANT conversions and the variant wrappers.
#include <mfc/Archive.h>
#include <mfc/DateTime.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A counted COM object for reference-count checks.
struct CountedUnknown : IUnknown {
  // Starts at 1 for the test's own reference.
  ULONG refs = 1;
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown) {
      *ppv = this;
      // A pointer handed out through QueryInterface carries its own reference, which the receiver
      // must release.
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  // Only counts and never deletes, because the test keeps the object on the stack.
  ULONG Release() override { return --refs; }
};

// Sets the type only; the caller must fill the matching member before the value is used.
VARIANT make(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}

VARIANT text(const wchar_t* s) {
  VARIANT v = make(VT_BSTR);
  // The variant owns this string, so the caller has to pass it to VariantClear.
  v.bstrVal = SysAllocString(s);
  return v;
}

// Converts and returns the status; `out` holds the result on success.
HRESULT convert(const VARIANT& in, VARTYPE vt, VARIANT& out, USHORT flags = 0) {
  // The destination is cleared by the conversion, so it must hold a valid type first; otherwise a
  // random pointer could be freed.
  VariantInit(&out);
  return VariantChangeType(&out, &in, flags, vt);
}

// Uses the stored length and not the terminator, so embedded nulls are kept.
std::wstring bstrOf(const VARIANT& v) { return std::wstring(v.bstrVal, SysStringLen(v.bstrVal)); }

}  // namespace

TEST(Bstr, LengthsAndEmbeddedNulls) {
  BSTR s = SysAllocString(L"\u0416x");
  EXPECT_EQ(SysStringLen(s), 2u);
  EXPECT_EQ(SysStringByteLen(s), 4u);
  SysFreeString(s);
  BSTR wide = SysAllocString(L"a\U0001F600");  // two UTF-16 units for one character
  EXPECT_EQ(SysStringLen(wide), 2u);
  // 2 bytes for the letter and 4 for the surrogate pair. The byte length therefore can't be worked
  // out as twice SysStringLen.
  EXPECT_EQ(SysStringByteLen(wide), 6u);
  SysFreeString(wide);
  const wchar_t raw[] = {L'a', 0, L'b'};
  BSTR n = SysAllocStringLen(raw, 3);
  // The null in the middle counts; the one checked at n[3] is the terminator added behind the
  // text.
  EXPECT_EQ(SysStringLen(n), 3u);
  EXPECT_EQ(n[2], L'b');
  EXPECT_EQ(n[3], 0);
  // The source lies in the block being replaced, so it has to be copied before the old string is
  // released.
  EXPECT_TRUE(SysReAllocString(&n, n + 2));  // from inside itself
  EXPECT_EQ(std::wstring(n), L"b");
  SysFreeString(n);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  BSTR k = kxp::AllocSysString(CString(L"abc"));
  EXPECT_EQ(SysStringLen(k), 3u);
  SysFreeString(k);
}

TEST(VariantChange, ConversionTable) {
  // Each row gives a source, a target type and the expected status. A successful result is
  // converted once more to text, so results of different types can be compared as strings.
  struct Case {
    VARIANT in;
    VARTYPE to;
    HRESULT hr;
    std::wstring asText;  // expected result converted to text (for success)
  };
  auto i4 = [](LONG v) {
    VARIANT x = make(VT_I4);
    x.lVal = v;
    return x;
  };
  auto r8 = [](double v) {
    VARIANT x = make(VT_R8);
    x.dblVal = v;
    return x;
  };
  auto boolean = [](bool b) {
    VARIANT x = make(VT_BOOL);
    // VARIANT_TRUE is -1, not 1, which is why true appears as "-1" in the rows below.
    x.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return x;
  };
  auto cy = [](LONGLONG v) {
    VARIANT x = make(VT_CY);
    // Currency is an integer in units of 1/10000, so 125000 stands for 12.5.
    x.cyVal.int64 = v;
    return x;
  };
  // Rounding to currency works on the scaled value: 1.23456 becomes 12345.6, then 12346, shown as
  // 1.2346. A half goes to the even neighbour, so -0.00005 becomes -0.5 and then 0. Dates count
  // days, with the fraction as time of day, so 45000.5 falls at noon.
  std::vector<Case> cases = {
      {i4(42), VT_BSTR, S_OK, L"42"},
      {i4(-7), VT_R8, S_OK, L"-7"},
      {r8(2.5), VT_I4, S_OK, L"2"},  // half to even
      {r8(3.5), VT_I4, S_OK, L"4"},
      {r8(-2.5), VT_I2, S_OK, L"-2"},
      {r8(0.1), VT_BSTR, S_OK, L"0.1"},
      {r8(1e20), VT_BSTR, S_OK, L"1E+20"},
      {r8(1.0 / 3), VT_BSTR, S_OK, L"0.333333333333333"},
      {r8(1e10), VT_I4, DISP_E_OVERFLOW, L""},
      {i4(300), VT_UI1, DISP_E_OVERFLOW, L""},
      {i4(-1), VT_UI4, DISP_E_OVERFLOW, L""},
      {i4(70000), VT_I2, DISP_E_OVERFLOW, L""},
      {text(L" 12 "), VT_I4, S_OK, L"12"},
      {text(L"-3.75"), VT_R8, S_OK, L"-3.75"},
      {text(L"1e3"), VT_I2, S_OK, L"1000"},
      {text(L"18446744073709551615"), VT_UI8, S_OK, L"18446744073709551615"},
      {text(L"abc"), VT_I4, DISP_E_TYPEMISMATCH, L""},
      {text(L"1,5"), VT_R8, DISP_E_TYPEMISMATCH, L""},  // "C" locale: the point only
      {text(L""), VT_I4, DISP_E_TYPEMISMATCH, L""},
      {text(L"inf"), VT_R8, DISP_E_TYPEMISMATCH, L""},
      {boolean(true), VT_I4, S_OK, L"-1"},
      {boolean(true), VT_BSTR, S_OK, L"-1"},
      {boolean(false), VT_BSTR, S_OK, L"0"},
      {i4(5), VT_BOOL, S_OK, L"-1"},
      {i4(0), VT_BOOL, S_OK, L"0"},
      {text(L"TRUE"), VT_BOOL, S_OK, L"-1"},
      {text(L"false"), VT_BOOL, S_OK, L"0"},
      {text(L"2"), VT_BOOL, S_OK, L"-1"},
      {text(L"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, L""},
      {make(VT_EMPTY), VT_I4, S_OK, L"0"},
      {make(VT_EMPTY), VT_BSTR, S_OK, L""},
      {make(VT_NULL), VT_I4, DISP_E_TYPEMISMATCH, L""},
      {cy(125000), VT_BSTR, S_OK, L"12.5"},
      {cy(125000), VT_R8, S_OK, L"12.5"},
      {cy(25000), VT_I4, S_OK, L"2"},  // 2.5 rounds to even
      {cy(35000), VT_I4, S_OK, L"4"},
      {text(L"1.23456"), VT_CY, S_OK, L"1.2346"},
      {text(L"-0.00005"), VT_CY, S_OK, L"0"},
      {r8(12.34567), VT_CY, S_OK, L"12.3457"},
      {r8(1e300), VT_CY, DISP_E_OVERFLOW, L""},
      {r8(45000.5), VT_DATE, S_OK, L"03/15/2023 12:00:00"},
      {text(L"2023-03-15 12:00"), VT_DATE, S_OK, L"03/15/2023 12:00:00"},
      {text(L"not a date"), VT_DATE, DISP_E_TYPEMISMATCH, L""},
      {r8(1e9), VT_DATE, DISP_E_OVERFLOW, L""},
      {make(VT_ERROR), VT_I4, DISP_E_TYPEMISMATCH, L""},
      {i4(1), VARTYPE(VT_RECORD), DISP_E_BADVARTYPE, L""},
  };
  for (Case& c : cases) {
    VARIANT out;
    HRESULT hr = convert(c.in, c.to, out);
    EXPECT_EQ(hr, c.hr) << "to " << c.to << " expecting " << std::string(c.asText.begin(), c.asText.end());
    // Both statuses are tested, so a row that fails unexpectedly is reported above and its result
    // is not read.
    if (SUCCEEDED(hr) && SUCCEEDED(c.hr)) {
      EXPECT_EQ(out.vt, c.to);
      VARIANT t;
      ASSERT_EQ(convert(out, VT_BSTR, t), S_OK);
      EXPECT_EQ(bstrOf(t), c.asText);
      VariantClear(&t);
    }
    VariantClear(&out);
    // The loop takes rows by reference so that each row's source, which may own a BSTR, is
    // released here.
    VariantClear(&c.in);
  }
}

TEST(VariantChange, AlphaBoolAndInPlace) {
  VARIANT b = make(VT_BOOL);
  b.boolVal = VARIANT_TRUE;
  VARIANT out;
  // The flag gives the word "True" where the plain conversion in the table gives "-1".
  ASSERT_EQ(convert(b, VT_BSTR, out, VARIANT_ALPHABOOL), S_OK);
  EXPECT_EQ(bstrOf(out), L"True");
  // In place: the text becomes a number, the BSTR is released.
  ASSERT_EQ(VariantChangeType(&out, &out, 0, VT_BOOL), S_OK);
  EXPECT_EQ(out.vt, VT_BOOL);
  EXPECT_EQ(out.boolVal, VARIANT_TRUE);
  ASSERT_EQ(VariantChangeType(&out, &out, 0, VT_I2), S_OK);
  EXPECT_EQ(out.iVal, -1);
  // A failed conversion leaves the destination as it was.
  VARIANT s = text(L"x");
  EXPECT_EQ(VariantChangeType(&s, &s, 0, VT_R8), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(bstrOf(s), L"x");
  VariantClear(&s);
}

TEST(VariantChange, ByReferenceSourcesAreDereferenced) {
  LONG value = 17;
  // With VT_BYREF the variant holds only an address, so value must outlive it and there is nothing
  // to release.
  VARIANT ref = make(VT_I4 | VT_BYREF);
  ref.plVal = &value;
  VARIANT out;
  ASSERT_EQ(convert(ref, VT_BSTR, out), S_OK);
  EXPECT_EQ(bstrOf(out), L"17");
  VariantClear(&out);
  VARIANT copy;
  VariantInit(&copy);
  // Copies the value behind the pointer, so the result has the plain type and no longer depends on
  // value.
  ASSERT_EQ(VariantCopyInd(&copy, &ref), S_OK);
  EXPECT_EQ(copy.vt, VT_I4);
  EXPECT_EQ(copy.lVal, 17);
}

TEST(VariantCopyClear, OwnershipOfTextArraysAndInterfaces) {
  CountedUnknown unk;
  VARIANT u = make(VT_UNKNOWN);
  u.punkVal = &unk;
  // The variant will release one reference when cleared, so it is given its own: 1 becomes 2, the
  // copy makes 3 and the two clears bring it back to 1.
  unk.AddRef();
  VARIANT c;
  VariantInit(&c);
  ASSERT_EQ(VariantCopy(&c, &u), S_OK);
  EXPECT_EQ(unk.refs, 3u);
  VariantClear(&c);
  VariantClear(&u);
  EXPECT_EQ(unk.refs, 1u);

  VARIANT s = text(L"owned");
  ASSERT_EQ(VariantCopy(&c, &s), S_OK);
  // Each variant has its own string, so both can be cleared without freeing one block twice.
  EXPECT_NE(c.bstrVal, s.bstrVal);
  EXPECT_TRUE(kxp::VariantEqual(c, s));
  VariantClear(&c);
  VariantClear(&s);
  EXPECT_EQ(s.vt, VT_EMPTY);
}

TEST(SafeArray, TwoDimensionsBoundsAndLayout) {
  // Each bound is an element count followed by the lower index.
  SAFEARRAYBOUND b[2] = {{3, 1}, {2, 0}};  // rows 1..3, columns 0..1
  SAFEARRAY* psa = SafeArrayCreate(VT_R8, 2, b);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 2u);
  EXPECT_EQ(SafeArrayGetElemsize(psa), 8u);
  LONG lo, hi;
  // Dimensions are numbered from 1, so asking for dimension 3 below is an error.
  ASSERT_EQ(SafeArrayGetLBound(psa, 1, &lo), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 3);
  ASSERT_EQ(SafeArrayGetUBound(psa, 2, &hi), S_OK);
  EXPECT_EQ(hi, 1);
  EXPECT_EQ(SafeArrayGetUBound(psa, 3, &hi), DISP_E_BADINDEX);
  EXPECT_EQ(psa->rgsabound[0].cElements, 2u);  // bounds are stored last dimension first

  for (LONG r = 1; r <= 3; ++r)
    for (LONG col = 0; col <= 1; ++col) {
      LONG idx[2] = {r, col};
      // The value encodes its place: row 3, column 1 gives 31. This makes the memory order below
      // readable.
      double v = r * 10 + col;
      ASSERT_EQ(SafeArrayPutElement(psa, idx, &v), S_OK);
    }
  LONG bad[2] = {4, 0};
  double v = 0;
  EXPECT_EQ(SafeArrayGetElement(psa, bad, &v), DISP_E_BADINDEX);
  double* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
  // The first dimension varies fastest.
  EXPECT_EQ(std::vector<double>(data, data + 6), (std::vector<double>{10, 20, 30, 11, 21, 31}));
  // Access to the data locks the array, and a locked array can't be destroyed. The unlock below
  // has to come first, and a second unlock has no lock to undo.
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, VectorOfStringsInAVariant) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
  ASSERT_NE(psa, nullptr);
  LONG i = 1;
  BSTR s = SysAllocString(L"second");
  // A BSTR is passed as the string itself, whereas the double above was passed by address. Reading
  // it back takes the address of a BSTR.
  ASSERT_EQ(SafeArrayPutElement(psa, &i, s), S_OK);  // copied in
  SysFreeString(s);
  VARIANT v = make(VT_ARRAY | VT_BSTR);
  // The variant now owns the array, so clearing v destroys it and psa must not be destroyed
  // separately.
  v.parray = psa;
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
  EXPECT_TRUE(kxp::VariantEqual(copy, v));
  BSTR got = nullptr;
  ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &got), S_OK);
  EXPECT_EQ(std::wstring(got), L"second");
  // The element was handed out as a copy, so the caller frees it.
  SysFreeString(got);
  VARIANT out;
  EXPECT_EQ(convert(v, VT_I4, out), DISP_E_TYPEMISMATCH);
  VariantClear(&copy);
  VariantClear(&v);
  SAFEARRAYBOUND none{0, 0};
  EXPECT_EQ(SafeArrayCreate(VT_RECORD, 1, &none), nullptr);
  // The two counts multiplied by the size of a VARIANT exceed 64 bits, so the request must fail
  // and not wrap round to a small block.
  SAFEARRAYBOUND huge[2] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);
}

TEST(OleVariant, ConstructorsTypesAndChangeType) {
  EXPECT_EQ(COleVariant(5).vt, VT_I4);
  EXPECT_EQ(COleVariant(short(5)).vt, VT_I2);
  // A short of 1 with VT_BOOL is stored as VARIANT_TRUE, which is -1.
  EXPECT_EQ(COleVariant(short(1), VT_BOOL).boolVal, VARIANT_TRUE);
  EXPECT_EQ(COleVariant(5L).vt, VT_I4);
  EXPECT_EQ(COleVariant(5LL).vt, VT_I8);
  EXPECT_EQ(COleVariant(2.0).vt, VT_R8);
  EXPECT_EQ(COleVariant(BYTE(2)).vt, VT_UI1);
  EXPECT_EQ(COleVariant(L"x").vt, VT_BSTR);
  EXPECT_EQ(COleVariant(CString(L"x")).vt, VT_BSTR);
  EXPECT_EQ(COleVariant(COleDateTime(2023, 3, 15, 0, 0, 0)).vt, VT_DATE);
  // 1 and 5000/10000 make 1.5, which is 15000 units.
  EXPECT_EQ(COleVariant(COleCurrency(1, 5000)).cyVal.int64, 15000);

  COleVariant v(L"  -12 ");
  v.ChangeType(VT_I4);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, -12);
  COleVariant copy = v;
  EXPECT_TRUE(copy == v);
  copy = 3.0;
  EXPECT_TRUE(copy != v);
  try {
    COleVariant bad(L"twelve");
    bad.ChangeType(VT_R8);
    // Reached only if the conversion did not throw.
    FAIL();
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
    e->Delete();
  }
  // The content moves to raw and v is left empty. An integer owns nothing, so raw needs no
  // clearing.
  VARIANT raw = v.Detach();
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(raw.lVal, -12);
}

TEST(OleVariant, ArchiveRoundTripAndDamagedInput) {
  std::vector<COleVariant> values;
  values.emplace_back();
  values.emplace_back(short(-2));
  values.emplace_back(123456);
  values.emplace_back(2.75);
  values.emplace_back(L"\u0442\u0435\u043a\u0441\u0442");
  values.emplace_back(true);
  values.emplace_back(COleCurrency(7, 1));
  CMemFile file;
  {
    // The inner scope closes the archive, which writes its buffer to the file before the length is
    // read below.
    CArchive ar(&file, CArchive::store);
    for (const COleVariant& v : values) ar << v;
  }
  std::vector<unsigned char> bytes(size_t(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), UINT(bytes.size()));
  auto readAll = [&](std::vector<unsigned char> b) {
    CMemFile in(b.data(), UINT(b.size()));
    CArchive ar(&in, CArchive::load);
    // The number of values is not in the stream, so as many are read as were written.
    std::vector<COleVariant> out(values.size());
    for (COleVariant& v : out) ar >> v;
    return out;
  };
  std::vector<COleVariant> back = readAll(bytes);
  for (size_t i = 0; i < values.size(); ++i) EXPECT_TRUE(back[i] == values[i]) << i;

  int failures = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Puts three different values into each byte in turn. Some changes only give another valid
    // value, so failures are counted and not expected each time; an exception of another type
    // would fail the test.
    for (unsigned char x : {0x00, 0xFF, 0x08}) {
      std::vector<unsigned char> b = bytes;
      b[i] = x;
      try {
        readAll(b);
      } catch (CArchiveException* e) {
        ++failures;
        e->Delete();
      }
    }
    try {
      // Keeps the first i bytes, always fewer than all of them, so the last value can't be
      // complete and reading must end with endOfFile.
      readAll(std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(i)));
      ADD_FAILURE() << "truncated at " << i;
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
      e->Delete();
    }
  }
  EXPECT_GT(failures, 0);
}

TEST(VariantT, ComSupportWrappers) {
  _variant_t i(5);
  // An int gives VT_INT here, while COleVariant above gives VT_I4.
  EXPECT_EQ(i.vt, VT_INT);
  _variant_t l(5L);
  EXPECT_EQ(l.vt, VT_I4);
  _variant_t t(L"2.5");
  EXPECT_EQ(double(t), 2.5);
  // 2.5 lies halfway and goes to the even 2, as in the conversion table.
  EXPECT_EQ(long(t), 2L);
  EXPECT_TRUE(bool(_variant_t(L"true")));
  _bstr_t asText(_variant_t(12.5));
  EXPECT_STREQ(static_cast<const wchar_t*>(asText), L"12.5");
  try {
    // The implicit conversion throws a _com_error by value, so unlike the MFC exceptions it is
    // caught by reference and not deleted.
    long bad = _variant_t(L"x");
    (void)bad;
    FAIL();
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), DISP_E_TYPEMISMATCH);
    EXPECT_STREQ(e.ErrorMessage(), L"Type mismatch.");
  }
  _variant_t copy = t;
  EXPECT_TRUE(copy == t);
  copy.ChangeType(VT_R8);
  EXPECT_EQ(copy.dblVal, 2.5);
}

TEST(BstrT, SharingComparisonAndNarrowText) {
  _bstr_t a(L"abc");
  _bstr_t b = a;  // shares the string
  // Compares addresses, not text: both objects point at the same characters.
  EXPECT_EQ(static_cast<const wchar_t*>(a), static_cast<const wchar_t*>(b));
  // Appending must give b its own string first, or a would change with it.
  b += L"d";
  EXPECT_STREQ(static_cast<const wchar_t*>(a), L"abc");
  EXPECT_STREQ(static_cast<const wchar_t*>(b), L"abcd");
  EXPECT_TRUE(a < b);
  EXPECT_EQ(b.length(), 4u);
  // Narrow text is read as UTF-8: the bytes D0 96 are the one letter U+0416.
  _bstr_t cyr("\xD0\x96");
  EXPECT_STREQ(static_cast<const wchar_t*>(cyr), L"\u0416");
  EXPECT_STREQ(static_cast<const char*>(cyr), "\xD0\x96");
  _bstr_t empty;
  EXPECT_TRUE(!empty);
  // A default object holds a null pointer and not an empty string, yet its length can be asked.
  EXPECT_EQ(static_cast<const wchar_t*>(empty), nullptr);
  EXPECT_EQ(empty.length(), 0u);
  // The copy belongs to the caller and is separate from b.
  BSTR owned = b.copy();
  EXPECT_EQ(SysStringLen(owned), 4u);
  SysFreeString(owned);
  // Ownership of the string passes to the caller, who frees it, and a is left null.
  BSTR detached = a.Detach();
  EXPECT_STREQ(static_cast<const wchar_t*>(a), nullptr);
  SysFreeString(detached);
}

/*
 * Shows a hatch pattern as a small picture of a filled square. SetHatch finds the pattern file,
 * has WriteScaledPattern turn the named definition into a scaled temporary file, and calls
 * Rebuild, which reads that file back, gives the lines to a new ZcDbHatch and evaluates it;
 * OnPaint then draws the resulting segments. The counter g_tempCounter ties the steps together:
 * the name written into the file and the name Rebuild looks up both come from it, so it must not
 * change between them.
 */
#include <foundation/CKxUiHatchPreview.h>
#include <foundation/KxBsServices.h>
#include "CKxUiHatchPattern.h"

#include <db/LinetypeFile.h>
#include <db/ResbufDxfFiler.h>
#include <db/SupportFiles.h>
#include <dbent/Hatch.h>
#include <dbent/HatchPattern.h>
#include <gdi/DC.h>
#include <gdi/SystemColors.h>
#include <mfc/GdiTypes.h>
#include <mfc/Utf16.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <numbers>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int kStatusInvalidInput = 3;
constexpr int kStatusFileAccess = 72;
constexpr int kStatusFileNotFound = 76;
// Side of the square being hatched, in drawing units. Rebuild makes the boundary with it and
// MapPoint scales by it, so the two must agree.
constexpr double kSquare = 5.0;

// The client pixel of a point of the square in a w x h client area.
CPoint MapPoint(double x, double y, int w, int h) {
  // Adding 0.5 rounds to the nearest pixel, and y is flipped because client rows grow downwards.
  // In a 100 x 100 area, (0, 5) maps to (0, 0) and (2.5, 0) to (50, 100).
  return CPoint(int(w * x / kSquare + 0.5), h - int(h * y / kSquare + 0.5));
}

// Numbers the temporary pattern files of this module.
int g_tempCounter = 0;

// The module's private temporary folder (mode 0700, unique name), made on
// first use and removed at unload; empty when it cannot be made.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "kxhatch-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so `pattern` holds the real name afterwards.
    // On failure the path stays empty, which SetHatch tests for.
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

const std::filesystem::path& PrivateTempFolder() {
  // A local static is built on the first call only, so no folder is made until a preview needs
  // one.
  static const TempFolder folder;
  return folder.path;
}

// The temporary pattern "temp" + k of the current counter value k, and its file.
CString TempPatternName() { return L"temp" + CString(std::to_wstring(g_tempCounter)); }
std::filesystem::path TempPatternFile() {
  return PrivateTempFolder() / (kxp::WideToUtf8(std::wstring(TempPatternName().View())) + ".pat");
}

std::wstring Trim(std::wstring_view s) {
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; };
  std::size_t a = 0, b = s.size();
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  return std::wstring(s.substr(a, b - a));
}

// A number of a pattern line read as _wtof does: the longest number at the
// start of the text after blanks, 0 when there is none.
double ReadNumber(const std::wstring& piece) {
  const wchar_t* p = piece.c_str();
  wchar_t* end = nullptr;
  const double v = std::wcstod(p, &end);
  return end == p ? 0.0 : v;
}

ZcGeVector2d Rotate(const ZcGeVector2d& v, double a) {
  const double c = std::cos(a), s = std::sin(a);
  // Turns counter-clockwise by radians: (1, 0) turned by pi/2 becomes (0, 1).
  return ZcGeVector2d(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Hands the definition's lines to the hatch as a custom pattern of that name:
// the hatch's own filing carries a pattern's name, kind and line families, so
// they go in through its DXF groups (the lines turned by the pattern angle,
// as the hatch keeps them).
Zcad::ErrorStatus SetCustomPattern(ZcDbHatch& hatch, const kxp::HatchPatternDefinition& def) {
  // Puts a pattern in place first, since the steps below need a group 78 in the filed data to
  // replace.
  Zcad::ErrorStatus es = hatch.setPattern(ZcDbHatch::kUserDefined, L"_USER");
  if (es != Zcad::eOk) return es;
  kxp::ResbufDxfFiler out;
  es = hatch.dxfOutFields(&out);
  if (es != Zcad::eOk) return es;
  std::vector<kxp::DxfItem> items = out.items();
  const double angle = hatch.patternAngle();
  auto at = std::find_if(items.begin(), items.end(), [](const kxp::DxfItem& i) { return i.code == 78; });
  if (at == items.end()) return Zcad::eInvalidDxfCode;
  // The line families run from group 78, their count, up to group 98, the seed point count. That
  // stretch is swapped as a whole and everything around it is kept.
  auto stop = std::find_if(at, items.end(), [](const kxp::DxfItem& i) { return i.code == 98; });
  std::vector<kxp::DxfItem> defs;
  auto add = [&defs](int code, double d, std::int64_t i) {
    kxp::DxfItem item;
    item.code = code;
    item.d[0] = d;
    item.i = i;
    defs.push_back(item);
  };
  add(78, 0.0, static_cast<std::int64_t>(def.lines.size()));
  for (const kxp::HatchPatternLine& l : def.lines) {
    // The line's direction and its offset turn by the line angle plus the pattern angle, while the
    // base point turns by the pattern angle alone. With a pattern angle of 90 degrees, a line at 0
    // with delta (0, 1) gets direction 90 and offset (-1, 0).
    const double a = l.angle + angle;
    const ZcGeVector2d base = Rotate(l.base.asVector(), angle);
    const ZcGeVector2d offset = Rotate(l.delta, a);
    // Group 53 is written in degrees, whereas the definition and the hatch hold radians.
    add(53, a * 180.0 / std::numbers::pi, 0);
    add(43, base.x, 0);
    add(44, base.y, 0);
    add(45, offset.x, 0);
    add(46, offset.y, 0);
    add(79, 0.0, static_cast<std::int64_t>(l.dashes.size()));
    for (double d : l.dashes) add(49, d, 0);
  }
  // erase invalidates the old iterators, so the insert has to use the position it returns.
  at = items.erase(at, stop);
  items.insert(at, defs.begin(), defs.end());
  bool named = false;
  for (kxp::DxfItem& i : items) {
    // Only the first group 2 is taken as the pattern name; later ones stay as filed.
    if (i.code == 2 && !named) {
      i.s = std::wstring(def.name.View());
      named = true;
    } else if (i.code == 76) {
      i.i = ZcDbHatch::kCustomDefined;
    } else if (i.code == 41) {
      // The families are written at their final size, so the filed scale is set to 1.
      i.d[0] = 1.0;
    }
  }
  kxp::ResbufDxfFiler in;
  in.setItems(std::move(items));
  return hatch.dxfInFields(&in);
}

}  // namespace

std::wstring kxbs::ShortNumber(double value, bool first) {
  // 512 characters are enough for any double: the largest has 309 digits before the point, plus a
  // sign, the point and six decimals.
  wchar_t buf[512];
  std::swprintf(buf, 512, L"%f", value);
  std::wstring s(buf);
  if (first) {
    // With `first`, 0.25 goes from "0.250000" to ".250000" and ends as ".25". Zero shrinks to an
    // empty string, which the last line turns back into "0".
    const std::size_t nz = s.find_first_not_of(L'0');
    s.erase(0, nz == std::wstring::npos ? s.size() : nz);
  }
  if (s.find(L'.') != std::wstring::npos) {
    while (!s.empty() && s.back() == L'0') s.pop_back();
    if (!s.empty() && s.back() == L'.') s.pop_back();
  }
  return s.empty() ? std::wstring(L"0") : s;
}

// The line "0, 0,0, 0,.25, .125,-.0625" has the largest value 0.25 and becomes
// "0,0,0,0,1,.5,-0.25". When no header matches the name, the output is the header alone and the
// result is still 0.
int kxbs::WriteScaledPattern(std::wstring_view fileText, const CString& name, const CString& tempName,
                             std::wstring& out) {
  std::vector<std::vector<double>> lines;
  bool inside = false;
  std::size_t start = 0;
  while (start < fileText.size()) {
    std::size_t end = fileText.find_first_of(L"\r\n", start);
    if (end == std::wstring_view::npos) end = fileText.size();
    std::wstring_view raw = fileText.substr(start, end - start);
    start = end + 1;
    const std::size_t semi = raw.find(L';');
    if (semi != std::wstring_view::npos) raw = raw.substr(0, semi);
    const std::wstring line = Trim(raw);
    if (line.empty()) continue;
    if (line[0] == L'*') {
      // The next header ends the wanted definition, so only the first one of that name is used.
      if (inside) break;
      const std::size_t comma = line.find(L',');
      const CString header(Trim(std::wstring_view(line).substr(1, comma == std::wstring::npos ? std::wstring::npos : comma - 1)));
      inside = header.CompareNoCase(name) == 0;
      continue;
    }
    if (!inside) continue;
    std::vector<double> numbers;
    std::size_t p = 0;
    while (true) {
      const std::size_t comma = line.find(L',', p);
      // An empty piece counts as 0, so a trailing comma adds one more number.
      numbers.push_back(ReadNumber(line.substr(p, comma == std::wstring::npos ? std::wstring::npos : comma - p)));
      if (comma == std::wstring::npos) break;
      p = comma + 1;
    }
    // Five numbers are the least a line family needs: angle, base point x and y, and offset x and
    // y. Dashes may follow.
    if (numbers.size() < 5) return kStatusInvalidInput;
    lines.push_back(std::move(numbers));
  }
  // Starting above zero keeps the division below valid when all the numbers after the angles are
  // 0.
  double m = 1e-10;
  for (const auto& l : lines)
    for (std::size_t i = 1; i < l.size(); ++i) m = std::max(m, std::fabs(l[i]));
  out = L"*" + std::wstring(tempName.View());
  for (const auto& l : lines) {
    std::wstring text;
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (i > 0) text += L',';
      text += ShortNumber(i == 0 ? l[i] : l[i] / m, i == 0);
    }
    // Drops the zero before the point only right after a comma, so ",0.5" becomes ",.5" while
    // ",-0.25" stays.
    for (std::size_t at = text.find(L",0."); at != std::wstring::npos; at = text.find(L",0.", at))
      text.erase(at + 1, 1);
    out += L"\n" + text;
  }
  out += L"\n";
  return 0;
}

CKxUiHatchPreview::CKxUiHatchPreview() : m_pHatch(nullptr), m_dAngle(0.0) {}

CKxUiHatchPreview::~CKxUiHatchPreview() {
  delete m_pHatch;
  if (m_hWnd != nullptr) DestroyWindow();
}


// A path with an extension names the file itself, and its stem is the pattern: "pat/ANSI31.pat"
// looks for ANSI31 in that file. "pat/ANSI31" looks in the standard hatch file of that folder, and
// a bare "ANSI31" in the one found on the support path. The result is 0, one of the status
// constants above, or the error status from Rebuild as an int.
int CKxUiHatchPreview::SetHatch(const wchar_t* path, double angleDegrees) {
  namespace fs = std::filesystem;
  const std::wstring full = path != nullptr ? path : L"";
  // Split into folder, name and extension (both separators are accepted).
  const std::size_t slash = full.find_last_of(L"/\\");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : full.substr(0, slash + 1);
  std::wstring file = full.substr(folder.size());
  const std::size_t dot = file.find_last_of(L'.');
  // A dot at the very start does not begin an extension, so ".pat" is taken as a pattern name.
  const bool hasExt = dot != std::wstring::npos && dot > 0;
  const CString name(hasExt ? file.substr(0, dot) : file);
  CString patternFile;
  if (hasExt)
    patternFile = CString(full);
  else if (!folder.empty())
    patternFile = CString(folder) + kxbsGetHatchesFileName();
  else
    patternFile = kxp::FindSupportFile(kxbsGetHatchesFileName());

  std::wstring text;
  int status = 0;
  const fs::path fsPath(kxp::WideToUtf8(std::wstring(patternFile.View())));
  std::error_code ec;
  if (patternFile.IsEmpty() || !fs::exists(fsPath, ec)) {
    status = kStatusFileNotFound;
  } else {
    // A file larger than the memory cannot be held (the whole text, or one line of it, is one
    // allocation): the failed allocation is a file that cannot be read and gives that status.
    // Letting std::bad_alloc out would stop the host, as no caller expects an exception here.
    try {
      if (kxp::LinetypeFile::readText(patternFile, std::numeric_limits<std::size_t>::max(), text) != Zcad::eOk)
        status = kStatusFileAccess;
    } catch (const std::bad_alloc&) {
      status = kStatusFileAccess;
    } catch (const std::length_error&) {
      status = kStatusFileAccess;
    }
  }
  std::wstring tempText;
  // Uses the next counter value because the counter advances only once the text is ready; after
  // that, TempPatternName gives this same name.
  if (status == 0) status = kxbs::WriteScaledPattern(text, name, L"temp" + CString(std::to_wstring(g_tempCounter + 1)), tempText);
  if (status == 0) {
    ++g_tempCounter;
    const fs::path& dir = PrivateTempFolder();
    const fs::path tempFile = TempPatternFile();
    std::ofstream outFile(tempFile, std::ios::binary | std::ios::trunc);
    const std::string bytes = kxp::WideToUtf8(tempText);
    outFile.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test below, so that a failure while flushing the last bytes is noticed
    // too.
    outFile.close();
    if (dir.empty() || !outFile) {
      fs::remove(tempFile, ec);
      status = kStatusFileAccess;
    }
  }
  // On these failures the previous hatch, name and angle are kept, and the control goes on showing
  // them.
  if (status != 0) {
    if (m_hWnd != nullptr) Invalidate();
    return status;
  }
  // Name and angle must be set before Rebuild, which applies the angle; OnPaint compares the name.
  m_strPatternName = name;
  m_dAngle = angleDegrees * std::numbers::pi / 180.0;
  status = Rebuild();
  if (m_hWnd != nullptr) Invalidate();
  return status;
}

int CKxUiHatchPreview::Rebuild() {
  delete m_pHatch;
  m_pHatch = new ZcDbHatch();
  m_pHatch->setNormal(ZcGeVector3d::kZAxis);
  m_pHatch->setElevation(0.0);
  m_pHatch->setAssociative(false);
  // Must come before SetCustomPattern, which reads the angle back from the hatch to turn the
  // lines.
  m_pHatch->setPatternAngle(m_dAngle);
  m_pHatch->setPatternScale(1.0);
  std::error_code ec;
  const std::filesystem::path tempFile = TempPatternFile();
  const CString tempName = TempPatternName();
  // The custom pattern is read back from the temporary file by its name.
  kxp::PatternFile file;
  Zcad::ErrorStatus es = kxp::PatternFile::read(kxp::Utf8ToWide(tempFile.string()).c_str(), file);
  const kxp::HatchPatternDefinition* def = es == Zcad::eOk ? file.find(tempName) : nullptr;
  if (es == Zcad::eOk && def == nullptr) {
    // Prefers the reader's own reason for rejecting the definition; eKeyNotFound is used when it
    // has none.
    es = file.issueFor(tempName);
    if (es == Zcad::eOk) es = Zcad::eKeyNotFound;
  }
  // `def` points to a definition looked up in `file`, so `file` has to stay alive until this call
  // is done.
  if (es == Zcad::eOk) es = SetCustomPattern(*m_pHatch, *def);
  if (es != Zcad::eOk) {
    // The new hatch stays, without a pattern.
    std::filesystem::remove(tempFile, ec);
    return static_cast<int>(es);
  }
  ZcGePoint2dArray vertices;
  ZcGeDoubleArray bulges;
  // The first corner is repeated to close the square, and zero bulges make its edges straight.
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.0, kSquare}, {kSquare, kSquare}, {kSquare, 0.0}, {0.0, 0.0}}) {
    vertices.append(ZcGePoint2d(x, y));
    bulges.append(0.0);
  }
  es = m_pHatch->appendLoop(ZcDbHatch::kPolyline, vertices, bulges);
  if (es != Zcad::eOk) {
    std::filesystem::remove(tempFile, ec);
    return static_cast<int>(es);
  }
  m_pHatch->setHatchStyle(ZcDbHatch::kNormal);
  // Needs both the pattern and the boundary in place. The temporary file can go afterwards, as the
  // hatch now holds the line families itself.
  es = m_pHatch->evaluateHatch(false);
  std::filesystem::remove(tempFile, ec);
  return static_cast<int>(es);
}

BEGIN_MESSAGE_MAP(CKxUiHatchPreview, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CKxUiHatchPreview::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  dc.MoveTo(r.left, r.bottom);
  dc.LineTo(r.left, r.top);
  dc.LineTo(r.right, r.top);
  dc.LineTo(r.right, r.bottom);
  dc.LineTo(r.left, r.bottom);
  // SOLID is painted by name alone, over the frame as well, and does not depend on m_pHatch.
  if (m_strPatternName.CompareNoCase(L"SOLID") == 0) {
    dc.FillSolidRect(&r, RGB(0, 0, 0));
    return;
  }
  // No hatch exists until a SetHatch call has got as far as Rebuild; only the frame is shown then.
  if (m_pHatch == nullptr) return;
  ZcGePoint2dArray starts, ends;
  if (m_pHatch->getHatchLinesData(starts, ends) != Zcad::eOk) return;
  const int w = r.Width(), h = r.Height();
  for (int i = 0; i < starts.length() && i < ends.length(); ++i) {
    const CPoint a = MapPoint(starts[i].x, starts[i].y, w, h);
    const CPoint b = MapPoint(ends[i].x, ends[i].y, w, h);
    // A line from a point to itself draws nothing, so dots and very short dashes that round to one
    // pixel are set directly.
    if (a == b) {
      dc.SetPixel(a.x, a.y, RGB(0, 0, 0));
    } else {
      dc.MoveTo(a);
      dc.LineTo(b);
    }
  }
}

// The hatch controls and the hatch pick dialog: the scaled pattern written
// for the preview, the preview's hatch over its square, the pattern list
// from a real pattern file, and the dialog driven through the window model.
#include "FoundationTestSupport.h"

#include <foundation/CKxUiHatchComboBox.h>
#include <foundation/CKxUiHatchPreview.h>
#include <foundation/KxBsDlgSelectHatch.h>
#include <foundation/KxBsServices.h>
#include "CKxUiHatchPattern.h"

#include <db/LinetypeFile.h>
#include <db/SupportFiles.h>
#include <dbent/Hatch.h>
#include <gdi/Recording.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <random>
#include <set>
#include <utility>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fndtest;

namespace {

using A = kxp::DialogAction;
using Ans = kxp::ModalDialogAnswer;

CString DataFolder() { return CString(kxp::Utf8ToWide(DataDir().string() + "/")); }

void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// --- the scaled pattern of the preview ---------------------------------------

TEST(HatchPreviewPattern, ScalesSoThatTheLargestOffsetOrDashIsOne) {
  struct Case {
    const char* label;
    const wchar_t* file;
    const wchar_t* name;
    int status;
    const wchar_t* written;
  };
  const Case cases[] = {
      {"largest offset", L"*P,d\n45, 0,0, 0,.125\n", L"P", 0, L"*temp7\n45,0,0,0,1\n"},
      {"dashes, only ,0. shortened", L"*P\n0, 0,0, 0,6.35, 3.175,-3.175\n", L"P", 0, L"*temp7\n0,0,0,0,1,.5,-0.5\n"},
      {"blank before the comma, any case", L"*Brick ,x\r\n90,1,2,0,4 ; note\r\n*OTHER\n0,0,0,0,9\n", L"BRICK", 0,
       L"*temp7\n90,.25,.5,0,1\n"},
      {"comments and blank lines", L";c\n*P\n\n  ; x\n30.5,0,0,2,0\n", L"p", 0, L"*temp7\n30.5,0,0,1,0\n"},
      {"name not in the file", L"*P\n0,0,0,0,1\n", L"Q", 0, L"*temp7\n"},
      {"three numbers", L"*P\n0,0,0,0,1\n45,0,0\n", L"P", 3, nullptr},
      {"numbers above a billion", L"*WIDE\n0,0,0,0,1.5e9\n90,0,0,0,3e9\n", L"WIDE", 0,
       L"*temp7\n0,0,0,0,.5\n90,0,0,0,1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::wstring out;
    EXPECT_EQ(c.status, kxbs::WriteScaledPattern(c.file, c.name, L"temp7", out));
    if (c.written != nullptr) {
      EXPECT_EQ(std::wstring(c.written), out);
    }
  }
  // However many dashes a line and lines a definition have, all are scaled
  // and written.
  std::wstring many = L"*MANY\n";
  std::wstring expected = L"*temp7";
  for (int line = 0; line < 1200; ++line) {
    many += L"0,0,0,0,4";
    expected += L"\n0,0,0,0,1";
    for (int dash = 0; dash < (line == 0 ? 80 : 1); ++dash) {
      many += L",2";
      expected += L",.5";
    }
    many += L"\n";
  }
  expected += L"\n";
  std::wstring out;
  EXPECT_EQ(0, kxbs::WriteScaledPattern(many, L"MANY", L"temp7", out));
  EXPECT_EQ(expected, out);
  EXPECT_EQ(L"0", kxbs::ShortNumber(0.0, true));
  EXPECT_EQ(L".5", kxbs::ShortNumber(0.5, true));
  EXPECT_EQ(L"0.5", kxbs::ShortNumber(0.5, false));
  EXPECT_EQ(L"-0.25", kxbs::ShortNumber(-0.25, true));
  EXPECT_EQ(L"120", kxbs::ShortNumber(120.0, true));
}

// A copy of `seed` with one to six bytes changed or inserted (the inserted
// ones drawn from `inserts`).
std::string Damaged(const std::string& seed, std::mt19937& rng, std::string_view inserts) {
  std::string bytes = seed;
  for (int e = 0; e < 1 + static_cast<int>(rng() % 6); ++e) {
    const std::size_t at = rng() % bytes.size();
    if (rng() % 2)
      bytes[at] = static_cast<char>(rng() & 0xFF);
    else
      bytes.insert(at, 1, inserts[rng() % inserts.size()]);
  }
  return bytes;
}

TEST(HatchPreviewPattern, DamagedFilesGiveAStatusWithoutCrashOrHang) {
  const std::string seed = ReadBytes(DataDir() / "ziviso.pat") + "*BIG\n0,0,0,1e300,1\n";
  std::mt19937 rng(11);
  for (int round = 0; round < 800; ++round) {
    const std::string bytes = Damaged(seed, rng, std::string_view("*\n,;-.e9\0", 9));
    const std::wstring text =
        kxp::LinetypeFile::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::wstring out;
    for (const wchar_t* name : {L"ANSI31", L"BIG", L"SOLID"}) {
      const int status = kxbs::WriteScaledPattern(text, name, L"t", out);
      EXPECT_TRUE(status == 0 || status == 3) << status;
    }
  }
}

// --- the pattern list ----------------------------------------------------------

// The list of the folder's hatch file: one entry per line that begins with
// "*", the name up to the first comma or blank; a file that cannot be read
// leaves the list empty; the edit part shows the given name either way.
TEST(HatchComboBox, ListsTheHeaderNamesOfTheFoldersFile) {
  CFrameWnd frame;
  ASSERT_TRUE(frame.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 300)));
  CKxUiHatchComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 200, 200), &frame, 77));
  TempDir dir;
  const CString folder = CString(kxp::Utf8ToWide(dir.path().string() + "/"));
  WriteFile(dir.path() / kxp::WideToUtf8(kxbsGetHatchesFileName().GetString()),
            "*ANSI31, diagonal\r\n45, 0,0, 0,.125\n*DOTS dotted\n ;*NOT a header\n *ALSO not\n*\n*LAST\tend\n*LAST");
  const auto items = [&] {
    std::vector<std::wstring> out;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString t;
      combo.GetLBText(i, t);
      out.emplace_back(t.GetString());
    }
    return out;
  };
  combo.Init(L"DOTS", folder);
  EXPECT_EQ((std::vector<std::wstring>{L"ANSI31", L"DOTS", L"", L"LAST", L"LAST"}), items());
  CString shown;
  combo.GetWindowText(shown);
  EXPECT_EQ(CString(L"DOTS"), shown);
  // Damaged files (bytes changed or inserted) list whatever headers remain.
  std::mt19937 rng(5);
  const std::string seed = ReadBytes(DataDir() / "ziviso.pat");
  for (int round = 0; round < 40; ++round) {
    const std::string bytes = Damaged(seed, rng, std::string_view("*\n, \0", 5));
    WriteFile(dir.path() / kxp::WideToUtf8(kxbsGetHatchesFileName().GetString()), bytes);
    combo.Init(L"X", folder);
    EXPECT_GT(combo.GetCount(), 0);
  }
  fs::remove(dir.path() / kxp::WideToUtf8(kxbsGetHatchesFileName().GetString()));
  combo.Init(L"ANSI31", folder);
  EXPECT_EQ(0, combo.GetCount());
  combo.GetWindowText(shown);
  EXPECT_EQ(CString(L"ANSI31"), shown);
  combo.DestroyWindow();
  frame.DestroyWindow();
}

// --- the preview's hatch -------------------------------------------------------

// What a preview painted: the segments of its hatch in client pixels (the
// lines after the four of its frame; a single pixel as a segment of no
// length) and whether its client area was filled black.
struct PaintedHatch {
  std::vector<std::pair<CPoint, CPoint>> segments;
  bool black = false;
};

PaintedHatch Painted(CKxUiHatchPreview& p) {
  p.RedrawWindow();
  PaintedHatch out;
  const auto pic = kxp::WindowPicture(p.GetSafeHwnd());
  if (!pic) return out;
  int frame = 0;
  for (const kxp::GdiOp& op : pic->ops) {
    if (op.call == kxp::GdiCall::kFillRect && op.fillColor == RGB(0, 0, 0)) {
      out.black = true;
    } else if (op.call == kxp::GdiCall::kLine && op.pts.size() == 2) {
      if (frame < 4)
        ++frame;
      else
        out.segments.emplace_back(op.pts[0], op.pts[1]);
    } else if (op.call == kxp::GdiCall::kPixel && !op.pts.empty()) {
      out.segments.emplace_back(op.pts[0], op.pts[0]);
    }
  }
  return out;
}

bool SameSegments(const PaintedHatch& a, const PaintedHatch& b) {
  if (a.segments.size() != b.segments.size()) return false;
  for (std::size_t i = 0; i < a.segments.size(); ++i)
    if (a.segments[i].first != b.segments[i].first || a.segments[i].second != b.segments[i].second) return false;
  return true;
}

class HatchPreviewTest : public ::testing::Test {
protected:
  // 1000 pixels a unit of the 5 x 5 square, so the painted segments carry
  // the hatch's geometry to a thousandth.
  static constexpr int kSide = 5000;
  static constexpr int kUnit = kSide / 5;
  void SetUp() override {
    ASSERT_TRUE(frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 5400, 5400)));
  }
  void TearDown() override { frame_.DestroyWindow(); }
  void Make(CKxUiHatchPreview& p, int w = kSide, int h = kSide) {
    ASSERT_TRUE(p.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, w, h), &frame_, 100 + w));
  }
  static bool OnBoundary(const CPoint& p) {
    const auto near = [](int v, int to) { return std::abs(v - to) <= 1; };
    const bool inside = p.x >= -1 && p.x <= kSide + 1 && p.y >= -1 && p.y <= kSide + 1;
    return inside && (near(p.x, 0) || near(p.y, 0) || near(p.x, kSide) || near(p.y, kSide));
  }
  CFrameWnd frame_;
  TempDir dir_;
};

TEST_F(HatchPreviewTest, FolderAndNameReadTheFoldersHatchFileScaledToTheSquare) {
  CKxUiHatchPreview p;
  Make(p);
  ASSERT_EQ(0, p.SetHatch(DataFolder() + L"ansi31", 0.0));
  // 45 degree lines one unit apart through the origin: x - y = k*sqrt(2) for
  // |k*sqrt(2)| < 5, i.e. k = -3..3, each crossing the whole square (the
  // client area's y runs downwards).
  PaintedHatch painted = Painted(p);
  EXPECT_FALSE(painted.black);
  ASSERT_EQ(7u, painted.segments.size());
  for (const auto& [a, b] : painted.segments) {
    EXPECT_LE(std::abs((b.x - a.x) + (b.y - a.y)), 1);
    EXPECT_TRUE(OnBoundary(a) && OnBoundary(b));
  }
  // Turned by 45 degrees the lines stand upright, one unit apart.
  ASSERT_EQ(0, p.SetHatch(DataFolder() + L"ANSI31", 45.0));
  painted = Painted(p);
  ASSERT_GE(painted.segments.size(), 4u);
  for (const auto& [a, b] : painted.segments) {
    EXPECT_LE(std::abs(a.x - b.x), 1);
    const int off = a.x % kUnit;
    EXPECT_TRUE(off <= 1 || off >= kUnit - 1) << a.x;
  }
  // The pattern name is the path's file name: "solid" in any case paints the
  // square black.
  p.SetHatch(DataFolder() + L"solid", 0.0);
  EXPECT_TRUE(Painted(p).black);
}

TEST_F(HatchPreviewTest, PathWithExtensionIsThePatternFileAndFailuresKeepThePicture) {
  WriteFile(dir_.path() / "Grid.pat", "*GRID, grid\n0, 0,0, 0,10, 5,-5\n90, 0,0, 0,10\n");
  WriteFile(dir_.path() / "ziviso.pat", "*SHORT\n0,0,0\n*SOLID\n0,0,0\n");
  CKxUiHatchPreview p;
  Make(p);
  ASSERT_EQ(0, p.SetHatch(CString(dir_.wide("Grid.pat")), 0.0));
  // Scaled by 10: horizontal dashes 0.5 long with gaps 0.5, lines 1 apart.
  const PaintedHatch before = Painted(p);
  int dashes = 0;
  for (const auto& [a, b] : before.segments)
    if (a.y == b.y && a.x != b.x) {
      ++dashes;
      EXPECT_LE(std::abs(std::abs(b.x - a.x) - kUnit / 2), 1);
    }
  EXPECT_GE(dashes, 20);

  struct Case {
    const char* label;
    std::wstring path;
    int status;
  };
  // A failed load keeps the previous name, angle and hatch: the picture
  // stays (a "SOLID" name taken over would paint the square black).
  fs::create_directory(dir_.path() / "Folder.pat");
  const Case failures[] = {
      {"no such file", dir_.wide("Missing.pat"), 76},
      {"a folder, which cannot be opened for reading", dir_.wide("Folder.pat"), 72},
      {"no hatch file in that folder", dir_.wide("none/GRID"), 76},
      {"no hatch file in that folder, a solid name", dir_.wide("none/SOLID"), 76},
      {"a line of three numbers", dir_.wide("SHORT"), 3},
      {"a solid name with a line of three numbers", dir_.wide("SOLID"), 3},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.status, p.SetHatch(c.path.c_str(), 30.0));
    const PaintedHatch after = Painted(p);
    EXPECT_FALSE(after.black);
    EXPECT_TRUE(SameSegments(before, after));
  }
}

// Lines a millionth apart, or dashes and gaps of a millionth, after the
// scaling to the square: far too many pieces, refused before any is made;
// the preview then shows nothing but its frame.
TEST_F(HatchPreviewTest, PatternsTooDenseForTheSquareAreRefused) {
  WriteFile(dir_.path() / "ziviso.pat",
            "*OFFSET\n0, 0,0, 0,1\n0, 0,0, 0,0.000001\n*DASH\n0, 0,0, 0,1, 0.000001,-0.000001\n"
            "*FINE\n0, 0,0, 0,1, 0.5,-0.5\n");
  CKxUiHatchPreview p;
  Make(p);
  ASSERT_EQ(0, p.SetHatch(CString(dir_.wide("FINE")), 0.0));
  ASSERT_FALSE(Painted(p).segments.empty());
  for (const wchar_t* name : {L"OFFSET", L"DASH"}) {
    SCOPED_TRACE(kxp::WideToUtf8(name));
    EXPECT_EQ(static_cast<int>(Zcad::eOutOfRange), p.SetHatch(CString(dir_.wide(kxp::WideToUtf8(name))), 0.0));
    const PaintedHatch painted = Painted(p);
    EXPECT_TRUE(painted.segments.empty());
    EXPECT_FALSE(painted.black);
  }
}

// The preview scales the definition to the square, so a pattern drawn in
// billions shows the same lines as the same pattern drawn in units.
TEST_F(HatchPreviewTest, PatternsOfAnySizeShowTheSameScaledLines) {
  WriteFile(dir_.path() / "ziviso.pat", "*UNITS\n45, 0,0, 0,1, 0.5,-0.5\n*HUGE\n45, 0,0, 0,2e9, 1e9,-1e9\n");
  CKxUiHatchPreview p;
  Make(p);
  ASSERT_EQ(0, p.SetHatch(CString(dir_.wide("UNITS")), 0.0));
  const PaintedHatch units = Painted(p);
  ASSERT_FALSE(units.segments.empty());
  ASSERT_EQ(0, p.SetHatch(CString(dir_.wide("HUGE")), 0.0));
  const PaintedHatch huge = Painted(p);
  EXPECT_TRUE(SameSegments(units, huge));
}

// A pattern file of any size is read: one of 17 MiB (the pattern, then
// comment lines) shows the same lines as the pattern alone in a small file.
TEST_F(HatchPreviewTest, LargePatternFileIsReadWhole) {
  const std::string pattern = "*LINES, horizontal\n0, 0,0, 0,1\n";
  fs::create_directories(dir_.path() / "small");
  fs::create_directories(dir_.path() / "large");
  WriteFile(dir_.path() / "small" / "lines.pat", pattern);
  {
    std::ofstream out(dir_.path() / "large" / "lines.pat", std::ios::binary);
    out << pattern;
    const std::string comment = ";" + std::string(1022, 'x') + "\n";
    for (int i = 0; i < 17 * 1024; ++i) out << comment;
  }
  ASSERT_GT(fs::file_size(dir_.path() / "large" / "lines.pat"), std::uintmax_t(17) << 20);
  CKxUiHatchPreview p;
  Make(p);
  ASSERT_EQ(0, p.SetHatch(CString(dir_.wide("small/lines.pat")), 0.0));
  const PaintedHatch small = Painted(p);
  ASSERT_FALSE(small.segments.empty());
  ASSERT_EQ(0, p.SetHatch(CString(dir_.wide("large/lines.pat")), 0.0));
  EXPECT_TRUE(SameSegments(small, Painted(p)));
}

// Runs `call` in a forked child whose address space is limited, so that an
// allocation the size of a huge file fails at once; returns the child's exit
// code, or -1 when the child died (an exception that escaped ends it by abort).
int ExitCodeWithLimitedMemory(const std::function<int()>& call) {
  const pid_t pid = fork();
  if (pid == 0) {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = rlim_t(64) << 30;
    setrlimit(RLIMIT_AS, &limit);
    // No handler of the test framework may take an escaping exception in the
    // child: like the host, it ends there.
    const auto run = [&]() noexcept { return call(); };
    _exit(run());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 1 TiB pattern file (the pattern at its start, then a hole of zero bytes
// without line breaks) cannot be held in memory: the preview reports a file
// that cannot be read (72) and the combo box lists nothing, both without an
// exception reaching the caller.
TEST_F(HatchPreviewTest, FileLargerThanTheMemoryIsAFileThatCannotBeRead) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator aborts on a huge allocation instead of throwing";
#endif
  const std::string pattern = "*LINES, horizontal\n0, 0,0, 0,1\n";
  const fs::path huge = dir_.path() / "lines.pat";
  WriteFile(huge, pattern);
  std::error_code ec;
  fs::resize_file(huge, std::uintmax_t(1) << 40, ec);
  if (ec) GTEST_SKIP() << "the file system holds no 1 TiB sparse file: " << ec.message();
  CKxUiHatchPreview p;
  Make(p);
  EXPECT_EQ(72, ExitCodeWithLimitedMemory([&] { return p.SetHatch(CString(dir_.wide("lines.pat")), 0.0); }));

  WriteFile(dir_.path() / kxp::WideToUtf8(kxbsGetHatchesFileName().GetString()), pattern);
  fs::resize_file(dir_.path() / kxp::WideToUtf8(kxbsGetHatchesFileName().GetString()), std::uintmax_t(1) << 40);
  CKxUiHatchComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 200, 200), &frame_, 77));
  const int listed = ExitCodeWithLimitedMemory([&] {
    combo.Init(L"LINES", CString(kxp::Utf8ToWide(dir_.path().string() + "/")));
    CString shown;
    combo.GetWindowText(shown);
    return shown == CString(L"LINES") ? combo.GetCount() : 100;
  });
  EXPECT_EQ(0, listed);
  combo.DestroyWindow();
}

TEST_F(HatchPreviewTest, BareNameUsesTheHostsHatchFileAndTemporaryFilesDoNotStay) {
  const CString shipped = kxp::FindSupportFile(kxbsGetHatchesFileName());
  ASSERT_FALSE(shipped.IsEmpty());
  CKxUiHatchPreview p;
  Make(p);
  EXPECT_EQ(0, p.SetHatch(L"ANSI31", 0.0));
  EXPECT_EQ(7u, Painted(p).segments.size()) << "the shipped ANSI31 scales to the same picture";
  // Nothing is left beside the program or the support files.
  const std::regex temporary("temp[0-9]+\\.pat");
  for (const fs::path& folder : {BinDir(), fs::path(kxp::WideToUtf8(shipped)).parent_path()})
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_FALSE(std::regex_match(entry.path().filename().string(), temporary)) << entry.path();
}

// A point (x, y) of the square is painted at (int(w x / 5 + 0.5),
// h - int(h y / 5 + 0.5)): vertical lines at x = 0.5 .. 4.5 over the whole
// square, in an 80 x 80 and an 84 x 50 preview (where the rounding shows).
TEST_F(HatchPreviewTest, PointsMapFromTheSquareToTheClientArea) {
  WriteFile(dir_.path() / "ziviso.pat", "*UPRIGHT\n90, 2.5,0, 0,5\n");
  struct Case {
    int w, h;
    std::vector<int> xs;  // the columns of x = 0.5, 1.5, 2.5, 3.5, 4.5
  };
  const Case cases[] = {{80, 80, {8, 24, 40, 56, 72}}, {84, 50, {8, 25, 42, 59, 76}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    CKxUiHatchPreview p;
    Make(p, c.w, c.h);
    ASSERT_EQ(0, p.SetHatch(CString(dir_.wide("UPRIGHT")), 0.0));
    std::vector<int> xs;
    for (const auto& [a, b] : Painted(p).segments) {
      EXPECT_EQ(a.x, b.x);
      EXPECT_EQ((std::set<int>{0, c.h}), (std::set<int>{a.y, b.y}));  // y 5 at the top, y 0 at the bottom
      xs.push_back(a.x);
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(c.xs, xs);
  }
}

// --- the dialog ----------------------------------------------------------------

class HatchDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600));
  }
  void TearDown() override {
    kxp::SetModalDialogDriver({});
    frame_.DestroyWindow();
  }
  // Runs the dialog; `steps` answers round 0 with the dialog at hand, later
  // rounds press OK.
  INT_PTR Run(KxBsDlgSelectHatch& dlg, std::function<Ans(KxBsDlgSelectHatch&, const kxp::ModalDialogRequest&)> steps) {
    kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
      requests_.push_back(r);
      return steps(dlg, r);
    });
    return dlg.DoModal();
  }
  static CString Text(CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return s;
  }
  static std::vector<CString> Entries(CComboBox& c) {
    std::vector<CString> out;
    for (int i = 0; i < c.GetCount(); ++i) {
      CString s;
      c.GetLBText(i, s);
      out.push_back(s);
    }
    return out;
  }

  TempRegistry registry_;
  CFrameWnd frame_;
  std::vector<kxp::ModalDialogRequest> requests_;
};

TEST_F(HatchDialogTest, PicksAPatternFromTheFoldersFileWithItsPreview) {
  KxBsDlgSelectHatch dlg(&frame_);
  EXPECT_EQ(CString(L"SOLID"), dlg.m_strPatternName);
  dlg.m_strPatternName = L"ANSI31";
  dlg.m_strFolder = L"  " + DataFolder() + L" ";
  std::vector<CString> listed;
  CString shownFirst;
  PaintedHatch previewFirst, previewAfterPick;
  CRect previewSize;
  EXPECT_EQ(IDOK, Run(dlg, [&](KxBsDlgSelectHatch& d, const kxp::ModalDialogRequest& r) {
              if (r.round == 0) {
                listed = Entries(d.m_wndPatterns);
                shownFirst = Text(d.m_wndPatterns);
                previewFirst = Painted(d.m_wndPreview);
                d.m_wndPreview.GetClientRect(&previewSize);
                return Ans::Do({A::PickText(KxBsDlgSelectHatch::IDC_PATTERNS, L"КИРПИЧ")});
              }
              previewAfterPick = Painted(d.m_wndPreview);
              return Ans::Ok(-1);
            }));
  // The preview shows what a preview of the same size shows for the pattern
  // of that name in the folder.
  const auto shown = [&](const wchar_t* name) {
    CKxUiHatchPreview reference;
    EXPECT_TRUE(reference.Create(L"", WS_CHILD | WS_VISIBLE, previewSize, &frame_, 300));
    EXPECT_EQ(0, reference.SetHatch(DataFolder() + name, 0.0));
    return Painted(reference);
  };
  EXPECT_FALSE(previewFirst.segments.empty());
  EXPECT_TRUE(SameSegments(shown(L"ANSI31"), previewFirst));
  EXPECT_FALSE(SameSegments(previewFirst, previewAfterPick));
  EXPECT_TRUE(SameSegments(shown(L"КИРПИЧ"), previewAfterPick));
  EXPECT_EQ(L"Штриховка", requests_.at(0).caption);
  EXPECT_EQ(std::vector<CString>({L"ANSI31", L"SOLID", L"КИРПИЧ"}), listed);
  EXPECT_EQ(CString(L"ANSI31"), shownFirst);
  EXPECT_EQ(CString(L"КИРПИЧ"), dlg.m_strPatternName);
  EXPECT_EQ(DataFolder(), dlg.m_strFolder) << "the folder is trimmed";
}

TEST_F(HatchDialogTest, TypedNameIsTakenOnFocusLossAndTheSameNameDoesNotReload) {
  KxBsDlgSelectHatch dlg(&frame_);
  dlg.m_strPatternName = L"ANSI31";
  dlg.m_strFolder = DataFolder();
  // A rebuilt preview is invalidated and painted again: a picture that
  // stays the same object was not repainted.
  std::shared_ptr<kxp::GdiPicture> first;
  bool sameKept = false, repaintedOnChange = false;
  PaintedHatch previewShown, previewTyped;
  EXPECT_EQ(IDOK, Run(dlg, [&](KxBsDlgSelectHatch& d, const kxp::ModalDialogRequest& r) {
              switch (r.round) {
                case 0:
                  d.m_wndPreview.UpdateWindow();
                  first = kxp::WindowPicture(d.m_wndPreview.GetSafeHwnd());
                  return Ans::Do({A::PickText(KxBsDlgSelectHatch::IDC_PATTERNS, L"ANSI31")});
                case 1:
                  d.m_wndPreview.UpdateWindow();
                  sameKept = first != nullptr && kxp::WindowPicture(d.m_wndPreview.GetSafeHwnd()) == first;
                  previewShown = Painted(d.m_wndPreview);
                  return Ans::Do({A::Type(KxBsDlgSelectHatch::IDC_PATTERNS, L"NOSUCH"), A::Focus(IDCANCEL)});
                case 2:
                  d.m_wndPreview.UpdateWindow();
                  repaintedOnChange = kxp::WindowPicture(d.m_wndPreview.GetSafeHwnd()) != first;
                  previewTyped = Painted(d.m_wndPreview);
                  return Ans::Ok(-1);
                default:
                  return Ans::Cancel();
              }
            }));
  EXPECT_TRUE(sameKept) << "selecting the shown pattern again rebuilds nothing";
  EXPECT_TRUE(repaintedOnChange) << "another name rebuilds the preview and paints it again";
  // A name the file does not hold shows an empty hatch: the frame only.
  EXPECT_FALSE(previewShown.segments.empty());
  EXPECT_TRUE(previewTyped.segments.empty());
  EXPECT_FALSE(previewTyped.black);
  EXPECT_EQ(CString(L"NOSUCH"), dlg.m_strPatternName) << "a name outside the file is accepted";
}

TEST_F(HatchDialogTest, CancelAndAMissingFileKeepTheCallersName) {
  TempDir empty;
  KxBsDlgSelectHatch dlg(&frame_);
  dlg.m_strPatternName = L"ANSI31";
  dlg.m_strFolder = CString(empty.wide()) + L"/";
  int listed = -1;
  EXPECT_EQ(IDCANCEL, Run(dlg, [&](KxBsDlgSelectHatch& d, const kxp::ModalDialogRequest& r) {
              if (r.round == 0) {
                listed = d.m_wndPatterns.GetCount();
                return Ans::Do({A::Click(IDCANCEL)});
              }
              return Ans::Cancel();
            }));
  EXPECT_EQ(0, listed);
  EXPECT_EQ(CString(L"ANSI31"), dlg.m_strPatternName);
  // OK with the missing file returns the name unchanged.
  KxBsDlgSelectHatch again(&frame_);
  again.m_strPatternName = L"ANSI31";
  again.m_strFolder = CString(empty.wide()) + L"/";
  EXPECT_EQ(IDOK, Run(again, [](KxBsDlgSelectHatch&, const kxp::ModalDialogRequest&) { return Ans::Ok(-1); }));
  EXPECT_EQ(CString(L"ANSI31"), again.m_strPatternName);
}

TEST_F(HatchDialogTest, RendersToPng) {
  KxBsDlgSelectHatch dlg(&frame_);
  dlg.m_strPatternName = L"КИРПИЧ";
  dlg.m_strFolder = DataFolder();
  fndtest::RenderedWindow shot;
  Run(dlg, [&](KxBsDlgSelectHatch& d, const kxp::ModalDialogRequest&) {
    shot = fndtest::RenderToScratchPng(d.GetSafeHwnd());
    return Ans::Cancel();
  });
  // The dialog on the face colour, its list, pattern preview and texts in
  // other colours.
  EXPECT_EQ(1u, shot.colours.count(fndtest::PixelOf(GetSysColor(COLOR_3DFACE))));
  EXPECT_GE(shot.colours.size(), 3u);
}

}  // namespace

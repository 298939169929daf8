// Opening addresses and documents: what is accepted, what is refused, and
// that the opener gets the target as one argument. A table of hostile and
// garbled targets (a deterministic mutation of good ones) never starts
// anything but the opener with exactly that target.
#include <win/DocumentOpen.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kxp::OpenDocumentStatus;

// Gives each test a folder with a plain document and an executable script, and replaces the opener
// by a hook that records its arguments and starts nothing. The process ID in the folder name keeps
// parallel runs apart.
class DocumentOpenTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kx_docopen_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "plan.txt") << "x";
    std::ofstream(dir_ / "run.sh") << "#!/bin/sh\n";
    ::chmod((dir_ / "run.sh").c_str(), 0755);
    kxp::SetDocumentOpenerHook([this](const std::vector<std::wstring>& argv) {
      calls_.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    // The hook holds this, so it must go before the fixture does.
    kxp::SetDocumentOpenerHook({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::wstring W(const fs::path& p) { return p.wstring(); }
  fs::path dir_;
  std::vector<std::vector<std::wstring>> calls_;
};

TEST_F(DocumentOpenTest, AcceptsAddressesAndDocumentsOnly) {
  struct Case {
    std::wstring target;
    OpenDocumentStatus status;
  };
  const Case cases[] = {
      {L"https://example.org/a?b=c d", OpenDocumentStatus::Ok},
      {L"HTTP://example.org", OpenDocumentStatus::Ok},
      {L"mailto:a@b.c", OpenDocumentStatus::Ok},
      {L"file:///tmp/x", OpenDocumentStatus::Ok},
      {W(dir_ / "plan.txt"), OpenDocumentStatus::Ok},
      {W(dir_), OpenDocumentStatus::Ok},
      {W(dir_ / "run.sh"), OpenDocumentStatus::NotAllowed},
      {L"/bin/sh", OpenDocumentStatus::NotAllowed},
      {L"javascript:alert(1)", OpenDocumentStatus::NotAllowed},
      {L"sh -c 'rm -rf /'", OpenDocumentStatus::NotFound},
      {L"--help", OpenDocumentStatus::NotFound},
      {L"", OpenDocumentStatus::Empty},
      {L"https://x\ny", OpenDocumentStatus::NotAllowed},
  };
  // An accepted target must arrive as one unsplit argument, the space in "a?b=c d" included; a
  // refused one must not reach the hook at all.
  for (const Case& c : cases) {
    calls_.clear();
    EXPECT_EQ(c.status, kxp::OpenDocument(c.target)) << fs::path(c.target).string();
    if (c.status == OpenDocumentStatus::Ok) {
      ASSERT_EQ(1u, calls_.size());
      EXPECT_EQ((std::vector<std::wstring>{L"xdg-open", c.target}), calls_[0]);
    } else {
      EXPECT_TRUE(calls_.empty());
    }
  }
}

TEST_F(DocumentOpenTest, RelativeDocumentsBecomeAbsolute) {
  const fs::path old = fs::current_path();
  fs::current_path(dir_);
  std::wstring resolved;
  EXPECT_EQ(OpenDocumentStatus::Ok, kxp::ClassifyDocumentTarget(L"plan.txt", &resolved));
  // The working folder belongs to the whole process, so it is restored before the next check;
  // EXPECT above, unlike ASSERT, carries on to this line.
  fs::current_path(old);
  EXPECT_EQ(W(dir_ / "plan.txt"), resolved);  // never starts with '-', never relative
}

TEST_F(DocumentOpenTest, GarbledTargetsNeverStartAnythingElse) {
  const std::vector<std::wstring> seeds = {L"https://example.org/path", W(dir_ / "plan.txt"), L"mailto:x@y.z"};
  const wchar_t alphabet[] = L" \t\n\\/:;|&$`'\"-.~*?<>()[]{}!#%0aZ\x0430\x7F";
  // A fixed seed yields the same sequence of random numbers on each run.
  std::mt19937 rng(20261213);
  for (int round = 0; round < 2000; ++round) {
    std::wstring t = seeds[size_t(round) % seeds.size()];
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      // The position may equal the length: an insertion then appends, while erasing and replacing
      // do nothing.
      const size_t at = t.empty() ? 0 : rng() % (t.size() + 1);
      // The 1 subtracted leaves out the terminator, so no zero character is put in.
      const wchar_t c = alphabet[rng() % (sizeof(alphabet) / sizeof(wchar_t) - 1)];
      switch (rng() % 3) {
        case 0: t.insert(t.begin() + std::ptrdiff_t(at), c); break;
        case 1: if (at < t.size()) t.erase(at, 1); break;
        default: if (at < t.size()) t[at] = c; break;
      }
    }
    calls_.clear();
    const OpenDocumentStatus s = kxp::OpenDocument(t);
    // Edits may leave a target valid, so either outcome passes; what counts is what reaches the
    // hook.
    if (s == OpenDocumentStatus::Ok) {
      ASSERT_EQ(1u, calls_.size());
      ASSERT_EQ(2u, calls_[0].size());
      EXPECT_EQ(L"xdg-open", calls_[0][0]);
      // A leading dash would be read by the opener as an option.
      EXPECT_NE(L'-', calls_[0][1].front());
      // The alphabet holds tab and newline, so this checks that accepted targets carry no control
      // characters below 0x20.
      for (wchar_t c : calls_[0][1]) EXPECT_GE(c, 0x20);
    } else {
      EXPECT_TRUE(calls_.empty());
    }
  }
}

}  // namespace

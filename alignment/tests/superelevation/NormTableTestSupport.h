// Helpers of the norm-table tests: a scratch folder of its own per test,
// whole-file reads and writes, and the comparison of two tables field by
// field.
#pragma once

#include "KxAgTableSuperElevation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace agkit {

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchFolder {
public:
  explicit ScratchFolder(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_path = std::filesystem::temp_directory_path() /
             ("kx-" + name + "-" + std::to_string(::getpid()) + "-" + (info != nullptr ? info->name() : "x"));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& path() const { return m_path; }
  // The folder as the manager takes it: with a trailing separator.
  CString managerPath() const { return CString((m_path.wstring() + L"/").c_str()); }
  CString file(const std::wstring& name) const { return CString((m_path / name).wstring().c_str()); }

private:
  std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Numbers equal within `tol` (a file keeps 8 decimals).
inline bool SameTable(const KxAgTableSuperElevation& a, const KxAgTableSuperElevation& b, double tol = 0.0) {
  auto differ = [tol](double x, double y) { return !(x == y || std::fabs(x - y) <= tol); };
  if (a.name() != b.name() || a.description() != b.description() || differ(a.maxGrade(), b.maxGrade()) ||
      differ(a.minShoulderWidth(), b.minShoulderWidth()) ||
      differ(a.shoulderElevationDistSameDir(), b.shoulderElevationDistSameDir()) ||
      differ(a.shoulderElevationDistOppositeDir(), b.shoulderElevationDistOppositeDir()) ||
      differ(a.minSuperElevationDist(), b.minSuperElevationDist()) ||
      differ(a.minTangentLengthSameDir(), b.minTangentLengthSameDir()) ||
      differ(a.minTangentLengthOppositeDir(), b.minTangentLengthOppositeDir()))
    return false;
  // The row arrays are reached through their writable accessors only.
  auto& ma = const_cast<KxAgTableSuperElevation&>(a);
  auto& mb = const_cast<KxAgTableSuperElevation&>(b);
  const auto& ga = ma.superElevationGradeArray();
  const auto& gb = mb.superElevationGradeArray();
  const auto& wa = ma.superElevationWidthArray();
  const auto& wb = mb.superElevationWidthArray();
  if (ga.length() != gb.length() || wa.length() != wb.length()) return false;
  for (int i = 0; i < ga.length(); ++i)
    if (differ(ga[i].curveRadius, gb[i].curveRadius) || differ(ga[i].fullGrade, gb[i].fullGrade)) return false;
  for (int i = 0; i < wa.length(); ++i)
    if (differ(wa[i].curveRadius, wb[i].curveRadius) || differ(wa[i].additionalWidth, wb[i].additionalWidth))
      return false;
  return true;
}

}  // namespace agkit

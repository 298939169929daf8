// Native -> DXF -> native: every drawing the default scenario saved, sent
// out as DXF and read back (as `kxhost convert a.kxd a1.dxf` and
// `kxhost convert a1.dxf a2.kxd` do, every deliverable module loaded), files
// the same records as the one saved: the same header variables and roots,
// the same classes in the same order, and object for object the same class,
// flags, filed bytes and drawing. A difference names the first object that
// differs.
//
// Each drawing is first opened and saved once (a first load may mark an
// upgrade in the drawing); the trip starts from that save.
//
// The records are taken apart by the layout of the native file (a stored
// body, see db/DwgFile.h), not through the reader: the drawing is only read
// and saved again unpacked first.
//
// KX_TRIP_DRAWINGS names the scenario's output folder and KX_TRIP_MODULES
// the module folder (CTest sets them; without them the test is skipped);
// KX_TRIP_NAMES (names separated by commas, without ".kxd") keeps the
// drawings it names, else every native drawing of the folder is taken.
// KX_TRIP_KNOWN (names separated by commas) names drawings whose difference
// is known, for a cause given where the test is registered: their
// difference is printed, not failed, and one that now comes back the same
// is named, to be taken off the list.
#include <host/FileCommands.h>
#include <host/ModuleCatalog.h>

#include <ap/DocManager.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>
#include <win/testing/ScratchFolder.h>

#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include "ScenarioModules.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kxtrip {
namespace {

namespace fs = std::filesystem;

// One class entry of the file, everything but its place in the table.
struct FiledClass {
  std::string dxfName, appName;
  std::int32_t proxyFlags = 0, dwgVersion = 0, maintVersion = 0;
  std::uint8_t flags = 0;
  std::vector<std::string> parents;
  bool operator==(const FiledClass&) const = default;
};

struct FiledObject {
  std::string className;
  std::uint8_t flags = 0;
  std::vector<std::uint8_t> bytes, graphics;
};

struct FiledDrawing {
  std::vector<std::uint8_t> header;
  std::vector<std::uint64_t> roots;
  std::vector<std::string> classOrder;
  std::map<std::string, FiledClass> classes;
  std::map<std::uint64_t, FiledObject> objects;  // by handle
};

// Reads the parts of a stored body; throws on a file that does not follow
// the layout.
class BodyReader {
public:
  BodyReader(const std::vector<std::uint8_t>& file, std::size_t at) : mData(file), mPos(at) {}

  void need(std::size_t n) const {
    if (n > mData.size() - 4 || mPos > mData.size() - 4 - n) throw std::runtime_error("the body ends early");
  }
  std::uint64_t uint(int bytes) {
    need(static_cast<std::size_t>(bytes));
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(mData[mPos++]) << (8 * i);
    return v;
  }
  std::uint64_t varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint64_t b = uint(1);
      v |= (b & 0x7F) << shift;
      if ((b & 0x80) == 0) return v;
    }
    throw std::runtime_error("a varint runs past 64 bits");
  }
  std::vector<std::uint8_t> bytes(std::uint64_t n) {
    need(static_cast<std::size_t>(n));
    std::vector<std::uint8_t> out(mData.begin() + static_cast<std::ptrdiff_t>(mPos),
                                  mData.begin() + static_cast<std::ptrdiff_t>(mPos + n));
    mPos += static_cast<std::size_t>(n);
    return out;
  }
  // A text as UTF-16 code units; kept as they are (ASCII shown as it is).
  std::string text() {
    const std::uint64_t units = uint(4);
    std::string out;
    for (std::uint64_t i = 0; i < units; ++i) {
      const std::uint64_t u = uint(2);
      if (u < 0x80) out.push_back(static_cast<char>(u));
      else out += "\\u" + std::to_string(u);
    }
    return out;
  }
  std::size_t position() const { return mPos; }

private:
  const std::vector<std::uint8_t>& mData;
  std::size_t mPos;
};

FiledDrawing TakeApart(const std::vector<std::uint8_t>& file) {
  constexpr std::size_t kBodyAt = 8 + 4 + 2 + 2 + 8 + 1 + 8;
  if (file.size() < kBodyAt + 4 || file[8 + 4 + 2 + 2 + 8] != 0) throw std::runtime_error("not a stored body");
  BodyReader r(file, kBodyAt);
  FiledDrawing d;
  d.header = r.bytes(r.uint(4));
  const std::uint64_t rootCount = r.uint(4);
  for (std::uint64_t i = 0; i < rootCount; ++i) d.roots.push_back(r.uint(8));
  const std::uint64_t classCount = r.uint(4);
  for (std::uint64_t i = 0; i < classCount; ++i) {
    const std::string name = r.text();
    FiledClass c;
    c.dxfName = r.text();
    c.appName = r.text();
    c.proxyFlags = static_cast<std::int32_t>(r.uint(4));
    c.dwgVersion = static_cast<std::int32_t>(r.uint(4));
    c.maintVersion = static_cast<std::int32_t>(r.uint(4));
    c.flags = static_cast<std::uint8_t>(r.uint(1));
    const std::uint64_t parents = r.uint(4);
    for (std::uint64_t k = 0; k < parents; ++k) c.parents.push_back(r.text());
    d.classOrder.push_back(name);
    d.classes[name] = c;
  }
  const std::uint64_t objectCount = r.uint(4);
  std::uint64_t handle = 0;
  for (std::uint64_t i = 0; i < objectCount; ++i) {
    handle += r.varint();
    const std::uint64_t cls = r.varint();
    if (cls >= d.classOrder.size()) throw std::runtime_error("a class index out of the table");
    FiledObject o;
    o.className = d.classOrder[cls];
    o.flags = static_cast<std::uint8_t>(r.uint(1));
    o.bytes = r.bytes(r.varint());
    if ((o.flags & 2) != 0) o.graphics = r.bytes(r.varint());
    d.objects[handle] = std::move(o);
  }
  if (r.position() != file.size() - 4) throw std::runtime_error("bytes after the last record");
  return d;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file read and saved again unpacked (a save of a drawing read is the
// same drawing: the stable-files test holds it to that).
std::vector<std::uint8_t> Unpacked(const fs::path& path) {
  const std::vector<std::uint8_t> packed = ReadAll(path);
  ZcDbDatabase db(false);
  if (kxp::ReadDrawingBytes(db, packed.data(), packed.size()) != Zcad::eOk) return {};
  std::vector<std::uint8_t> stored;
  if (kxp::WriteDrawingBytes(db, stored, kxp::DrawingPacking::kStored) != Zcad::eOk) return {};
  return stored;
}

std::string Hex(std::uint64_t v) {
  char buffer[20];
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(v));
  return buffer;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

// Where two byte runs first differ, for a message.
std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  auto window = [i](const std::vector<std::uint8_t>& v) {
    std::string out;
    for (std::size_t k = i; k < v.size() && k < i + 12; ++k) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", v[k]);
      out += hex;
    }
    return out;
  };
  return std::to_string(a.size()) + " bytes saved, " + std::to_string(b.size()) + " read back, first difference at byte " +
         std::to_string(i) + " (saved" + window(a) + ", read back" + window(b) + ")";
}

// The first difference between the drawing saved and the one read back from
// its DXF; empty when there is none.
std::string Compare(const FiledDrawing& saved, const FiledDrawing& back) {
  // A save files the objects that exist (the scenario's own files are the
  // bytes of such a save: the stable-files test holds them to it).
  for (const auto& [handle, o] : saved.objects) {
    if ((o.flags & 1) != 0) return "object " + Hex(handle) + " (" + o.className + ") is filed erased";
  }
  if (saved.header != back.header) return "the header variables differ: " + FirstDifference(saved.header, back.header);
  if (saved.roots != back.roots) return "the root objects differ";
  for (const auto& [name, c] : saved.classes) {
    auto it = back.classes.find(name);
    if (it == back.classes.end()) return "class " + name + " is not filed back";
    if (!(it->second == c))
      return "class " + name + " comes back with other values (parents " + Join(c.parents) + " saved, " +
             Join(it->second.parents) + " read back)";
  }
  for (const auto& [name, c] : back.classes) {
    if (saved.classes.count(name) == 0) return "class " + name + " is filed back but was not saved";
  }
  auto a = saved.objects.begin();
  auto b = back.objects.begin();
  while (a != saved.objects.end() || b != back.objects.end()) {
    if (b == back.objects.end() || (a != saved.objects.end() && a->first < b->first))
      return "object " + Hex(a->first) + " (" + a->second.className + ") does not come back";
    if (a == saved.objects.end() || b->first < a->first)
      return "object " + Hex(b->first) + " (" + b->second.className + ") comes back but was not saved";
    const FiledObject& x = a->second;
    const FiledObject& y = b->second;
    const std::string what = "object " + Hex(a->first) + " (" + x.className + ")";
    if (x.className != y.className) return what + " comes back as " + y.className;
    if (x.flags != y.flags) return what + " comes back with other record flags";
    if (x.bytes != y.bytes) return what + " files other bytes: " + FirstDifference(x.bytes, y.bytes);
    if (x.graphics != y.graphics) return what + " comes back with another drawing";
    ++a;
    ++b;
  }
  return {};
}

class DxfRoundTrip : public ::testing::Test {
protected:
  static void SetUpTestSuite() { s_loaded = kxtest::LoadScenarioModules("KX_TRIP_MODULES", "KX_TRIP_DRAWINGS"); }
  static void TearDownTestSuite() {
    if (!s_loaded) return;
    kxtest::UnloadScenarioModules();
    s_loaded = false;
  }
  static bool s_loaded;
};
bool DxfRoundTrip::s_loaded = false;

// The names of a comma-separated list in the environment variable `variable`.
std::vector<std::string> NamesOf(const char* variable) {
  std::vector<std::string> names;
  if (const char* list = std::getenv(variable); list != nullptr) {
    std::stringstream in(list);
    for (std::string n; std::getline(in, n, ',');)
      if (!n.empty()) names.push_back(n);
  }
  return names;
}

std::vector<std::string> DrawingNames(const fs::path& folder) {
  std::vector<std::string> names = NamesOf("KX_TRIP_NAMES");
  if (!names.empty()) return names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".kxd") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(DxfRoundTrip, EveryScenarioDrawingFilesTheSameRecordsAfterItsDxf) {
  const char* folder = std::getenv("KX_TRIP_DRAWINGS");
  if (!s_loaded || folder == nullptr) GTEST_SKIP() << "KX_TRIP_DRAWINGS and KX_TRIP_MODULES name the inputs";
  const kxp::testing::ScratchFolder scratch("kx-dxf-trip");
  ASSERT_FALSE(scratch.path().empty());
  const std::vector<std::string> names = DrawingNames(folder);
  ASSERT_FALSE(names.empty());
  const std::vector<std::string> known = NamesOf("KX_TRIP_KNOWN");
  int same = 0;
  for (const std::string& name : names) {
    // The drawing as a load leaves it: the first load of a drawing may mark
    // what it has upgraded (a new style tree is marked at its next load), so
    // the trip starts from the drawing opened and saved once.
    const fs::path scenario = fs::path(folder) / (name + ".kxd");
    const fs::path source = scratch.file(name + ".opened.kxd");
    const fs::path dxf = scratch.file(name + ".dxf");
    const fs::path back = scratch.file(name + ".kxd");
    std::wstring message, error;
    const bool opened = kxp::ConvertDrawing(scenario.string(), source.string(), message, error, false);
    kxp::CloseAllDocuments();
    const bool out = opened && kxp::ConvertDrawing(source.string(), dxf.string(), message, error, false);
    const bool in = out && kxp::ConvertDrawing(dxf.string(), back.string(), message, error, false);
    kxp::CloseAllDocuments();
    if (!in) {
      ADD_FAILURE() << name << ": " << kxp::WideToUtf8(error);
      continue;
    }
    const std::vector<std::uint8_t> a = Unpacked(source);
    const std::vector<std::uint8_t> b = Unpacked(back);
    if (a.empty() || b.empty()) {
      ADD_FAILURE() << name << ": a drawing does not read back";
      continue;
    }
    try {
      const FiledDrawing saved = TakeApart(a), readBack = TakeApart(b);
      std::string difference = Compare(saved, readBack);
      // The classes are filed in the order their first objects come in, which
      // the same objects under the same handles keep.
      if (difference.empty() && saved.classOrder != readBack.classOrder)
        difference = "the class table comes back in another order";
      const bool isKnown = std::find(known.begin(), known.end(), name) != known.end();
      if (difference.empty()) ++same;
      if (difference.empty() && isKnown)
        std::printf("%s is listed as known but comes back the same (take it off the list)\n", name.c_str());
      else if (!difference.empty() && isKnown)
        std::printf("known: %s: %s\n", name.c_str(), difference.c_str());
      else if (!difference.empty())
        ADD_FAILURE() << name << ": " << difference;
    } catch (const std::exception& e) {
      ADD_FAILURE() << name << ": " << e.what();
    }
  }
  std::printf("%d of %zu drawings file the same records after their DXF\n", same, names.size());
}

}  // namespace
}  // namespace kxtrip

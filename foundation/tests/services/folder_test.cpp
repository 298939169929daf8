// The folder tree: its archive bytes, round trips, the tree operations, and
// loading damaged or hostile archives.
#include "FoundationTestSupport.h"

#include <foundation/KxBsFolder.h>
#include <foundation/KxBsObArray.h>

#include <mfc/Archive.h>
#include <mfc/Exceptions.h>
#include <mfc/File.h>

#include <random>

using namespace fndtest;

namespace {

std::string Store(CObject& object) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
  }
  const auto size = static_cast<std::size_t>(file.GetLength());
  BYTE* data = file.Detach();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  free(data);
  return bytes;
}

// Loads bytes into the object; the archive exception's cause, or -1 when none was raised.
int Load(CObject& object, const std::string& bytes) {
  std::string copy = bytes;
  CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
  try {
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
    ar.Close();
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

std::string Int32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// An archive string of ASCII text: the wide-text tag, a one-byte length, UTF-16LE.
std::string Str(const std::string& ascii) {
  std::string s = "\xFF\xFE\xFF";
  s += static_cast<char>(ascii.size());
  for (char c : ascii) {
    s += c;
    s += '\0';
  }
  return s;
}

std::string Count16(unsigned n) { return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)}; }

std::vector<std::wstring> Names(KxBsFolder& f) {
  std::vector<std::wstring> out;
  for (int i = 0; i < f.itemCount(); ++i) out.emplace_back(f.itemName(i).View());
  return out;
}

void ExpectSameTree(KxBsFolder& a, KxBsFolder& b) {
  EXPECT_EQ(a.name(), b.name());
  ASSERT_EQ(a.itemCount(), b.itemCount());
  for (int i = 0; i < a.itemCount(); ++i) {
    EXPECT_EQ(a.itemName(i), b.itemName(i));
    EXPECT_EQ(a.itemNumber(i), b.itemNumber(i));
  }
  ASSERT_EQ(a.folderCount(), b.folderCount());
  for (int i = 0; i < a.folderCount(); ++i) {
    EXPECT_EQ(b.folder(i)->parent(), &b);
    ExpectSameTree(*a.folder(i), *b.folder(i));
  }
}

}  // namespace

TEST(KxBsFolderArchive, WorkedExampleBytes) {
  KxBsFolder root;
  KxBsFolder* a = root.folderAdd(L"A");
  a->itemAdd(3, L"b");
  a->itemAdd(1, L"a");
  const std::string expected = Int32(1) + Str("") + Int32(1) +                    // root: version, name, 1 folder
                               Int32(1) + Str("A") + Int32(0) +                   // A: version, name, no folders
                               Count16(2) + Str("b") + Str("a") +                 // A's item names
                               Int32(2) + Int32(3) + Int32(1) +                   // A's numbers
                               Count16(0) + Int32(0);                             // root's items
  EXPECT_EQ(Store(root), expected);
  EXPECT_EQ(KxBsFolder::kObjectVersion, 1);
}

TEST(KxBsFolderArchive, RoundTripOfANestedTree) {
  KxBsFolder root(L"Каталог");
  KxBsFolder* pipes = root.folderAdd(L"Трубы");
  pipes->itemAdd(100, L"Сталь");
  pipes->itemAdd(-1, L"Any");  // stored as the unsigned 4294967295, read back as -1
  pipes->folderAdd(L"Deep")->folderAdd(L"Deeper")->itemAdd(7, std::wstring(300, L'x'));
  root.folderAdd(L"Empty");
  root.itemAdd(0x7FFFFFFF, L"max");
  const std::string bytes = Store(root);
  KxBsFolder loaded(L"old name");
  loaded.folderAdd(L"old sub-folder");
  loaded.itemAdd(1, L"old item");
  ASSERT_EQ(Load(loaded, bytes), -1);
  ExpectSameTree(root, loaded);
  EXPECT_EQ(loaded.folder(0)->itemNumber(1), -1);
  EXPECT_EQ(Store(loaded), bytes);
}

TEST(KxBsFolderArchive, AnotherVersionReadsOnlyTheVersionAndChangesNothing) {
  KxBsFolder source(L"S");
  source.itemAdd(1, L"i");
  std::string bytes = Store(source);
  bytes.replace(0, 4, Int32(2));
  KxBsFolder target(L"T");
  target.itemAdd(9, L"keep");
  std::string copy = bytes;
  CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
  {
    CArchive ar(&file, CArchive::load);
    target.Serialize(ar);
    ar.Close();
  }
  EXPECT_EQ(file.GetPosition(), 4u);
  EXPECT_EQ(target.name(), L"T");
  EXPECT_EQ(Names(target), std::vector<std::wstring>{L"keep"});
}

TEST(KxBsFolderArchive, DamagedArchivesRaiseTheArchiveExceptionNeverCrash) {
  KxBsFolder root(L"R");
  KxBsFolder* a = root.folderAdd(L"A");
  a->itemAdd(3, L"b");
  a->folderAdd(L"AA")->itemAdd(5, L"x");
  root.itemAdd(1, L"top");
  const std::string good = Store(root);
  std::mt19937 rng(7);
  int failures = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = good;
    switch (round % 3) {
      case 0:
        bytes.resize(rng() % bytes.size());  // truncated
        break;
      case 1:
        bytes[rng() % bytes.size()] = static_cast<char>(rng() & 0xFF);
        break;
      default:
        for (int k = 0; k < 4; ++k) bytes[rng() % bytes.size()] = static_cast<char>(0xFF);
        break;
    }
    KxBsFolder loaded;
    const int cause = Load(loaded, bytes);
    if (cause != -1) ++failures;
  }
  EXPECT_GT(failures, 600);
  // Counts that claim far more than the archive holds end at its end.
  const std::string hostile = Int32(1) + Str("H") + Int32(0x7FFFFFFF) + Int32(1) + Str("");
  KxBsFolder loaded;
  EXPECT_EQ(Load(loaded, hostile), CArchiveException::endOfFile);
  // A negative folder count loads no sub-folder; the record then ends early.
  EXPECT_EQ(Load(loaded, Int32(1) + Str("N") + Int32(0xFFFFFFFF)), CArchiveException::endOfFile);
  EXPECT_EQ(loaded.folderCount(), 0);
  const std::string manyNumbers = Int32(1) + Str("") + Int32(0) + Count16(0) + Int32(0x7FFFFFFF) + Int32(5);
  EXPECT_EQ(Load(loaded, manyNumbers), CArchiveException::endOfFile);
  EXPECT_EQ(loaded.itemCount(), 0);
}

TEST(KxBsFolderArchive, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += Int32(1) + Str("") + Int32(1);
  KxBsFolder loaded;
  EXPECT_EQ(Load(loaded, bytes), CArchiveException::badIndex);

  // Within the limit a deep chain loads.
  KxBsFolder chain;
  KxBsFolder* at = &chain;
  for (int i = 0; i < 200; ++i) at = at->folderAdd(L"d");
  KxBsFolder back;
  ASSERT_EQ(Load(back, Store(chain)), -1);
  ExpectSameTree(chain, back);
}

TEST(KxBsFolderTree, SortingFindingAndRemoving) {
  KxBsFolder f(L"Root");
  f.itemAdd(1, L"b");
  f.itemAdd(2, L"B");
  f.itemAdd(3, L"a");
  f.itemSort();
  EXPECT_EQ(Names(f), (std::vector<std::wstring>{L"B", L"a", L"b"}));
  EXPECT_EQ(f.itemNumber(0), 2);  // numbers move with their names
  EXPECT_EQ(f.itemIndexByNumber(3), 1);
  EXPECT_EQ(f.itemIndexByNumber(42), -1);
  EXPECT_EQ(f.itemRemoveByName(L"A"), 1);
  EXPECT_EQ(f.itemRemoveByNumber(42), 0);
  EXPECT_EQ(f.itemRemoveByNumber(2), 1);
  EXPECT_EQ(Names(f), std::vector<std::wstring>{L"b"});

  KxBsFolder* mixed = f.folderAdd(L"MiXeD Трубы");
  EXPECT_EQ(f.folder(CString(L"MIXED ТРУБЫ")), mixed);
  EXPECT_EQ(mixed->parent(), &f);
  EXPECT_EQ(f.folder(CString(L"none")), nullptr);

  KxBsFolder* kept = f.folderAdd(L"Kept");
  EXPECT_EQ(f.folderRemoveByName(L"kept", 0), 1);
  EXPECT_EQ(f.folderCount(), 1);
  EXPECT_EQ(kept->name(), L"Kept");  // still alive: the caller owns it now
  delete kept;
  EXPECT_EQ(f.folderRemoveByName(L"kept", 1), 0);
}

TEST(KxBsFolderTree, PathsAnchorAtTheFolderItself) {
  KxBsFolder root(L"Root");
  KxBsFolder* a = root.folderAdd(L"A");
  KxBsFolder* b = a->folderAdd(L"B");
  auto path = [](std::initializer_list<const wchar_t*> names) {
    CStringArray p;
    for (const wchar_t* n : names) p.Add(n);
    return p;
  };
  EXPECT_EQ(root.folder(path({L"root", L"a", L"b"})), b);
  EXPECT_EQ(root.folder(path({L"Root"})), &root);
  EXPECT_EQ(root.folder(path({L"x", L"Root", L"A"})), a);  // names before the anchor are skipped
  EXPECT_EQ(root.folder(path({L"Root", L"Z", L"Root", L"A"})), a);  // no match: the scan goes on
  EXPECT_EQ(root.folder(path({L"Root", L"A", L"Z"})), nullptr);
  EXPECT_EQ(root.folder(path({})), nullptr);
}

TEST(KxBsFolderTree, IndexesOutsideTheListsRaiseInvalidArgument) {
  KxBsFolder f;
  f.itemAdd(1, L"one");
  f.folderAdd(L"sub");
  const std::function<void()> calls[] = {
      [&] { f.folder(1); },          [&] { f.folder(-1); },        [&] { f.setFolder(3, nullptr); },
      [&] { f.folderRemoveAt(1, 1); }, [&] { f.itemNumber(1); },     [&] { f.itemName(-1); },
      [&] { f.setItemName(2, L"x"); }, [&] { f.setItemNumber(5, 1); }, [&] { f.itemRemoveAt(1); }};
  for (const auto& call : calls) {
    bool raised = false;
    try {
      call();
    } catch (CInvalidArgException* e) {
      raised = true;
      e->Delete();
    }
    EXPECT_TRUE(raised);
  }
  EXPECT_EQ(f.itemCount(), 1);
  EXPECT_EQ(f.folderCount(), 1);
}

TEST(KxBsObArrayTest, OwnsItsObjectsAndStoresThemWithTheirClasses) {
  KxBsObArray array;
  auto* first = new KxBsFolder(L"first");
  first->itemAdd(1, L"i");
  array.Add(first);
  array.Add(new KxBsFolder(L"second"));
  const std::string bytes = Store(array);

  KxBsObArray loaded;
  loaded.Add(new KxBsFolder(L"replaced"));
  ASSERT_EQ(Load(loaded, bytes), -1);
  ASSERT_EQ(loaded.GetSize(), 2);
  auto* f0 = DYNAMIC_DOWNCAST(KxBsFolder, loaded.GetAt(0));
  auto* f1 = DYNAMIC_DOWNCAST(KxBsFolder, loaded.GetAt(1));
  ASSERT_NE(f0, nullptr);
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(f0->name(), L"first");
  EXPECT_EQ(f0->itemCount(), 1);
  EXPECT_EQ(f1->name(), L"second");
  EXPECT_STREQ(loaded.GetRuntimeClass()->m_lpszClassName, "KxBsObArray");

  std::mt19937 rng(11);
  for (int round = 0; round < 500; ++round) {
    std::string damaged = bytes;
    damaged[rng() % damaged.size()] = static_cast<char>(rng() & 0xFF);
    if (round % 2) damaged.resize(rng() % damaged.size());
    KxBsObArray target;
    Load(target, damaged);  // either loads or raises the archive exception
  }
}

// The tree stays whole where a null folder or a twice-named object would
// otherwise crash. Each case runs in a child process, which must end normally.
TEST(KxBsFolderDeathTest, NullFoldersAndTwiceNamedObjectsDoNotCrash) {
  // A null folder handed to folderAdd is not taken: setting its parent would
  // dereference it, and every later walk of the list would too.
  EXPECT_EXIT(
      {
        KxBsFolder root(L"Root");
        root.folderAdd(static_cast<KxBsFolder*>(nullptr));
        Store(root);
        std::exit(root.folderCount() == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");

  // A slot emptied with setFolder stores as an empty folder record, so the
  // stored sub-folder count still matches the records that follow.
  EXPECT_EXIT(
      {
        KxBsFolder root(L"Root");
        KxBsFolder* a = root.folderAdd(CString(L"A"));
        root.folderAdd(CString(L"B"));
        root.setFolder(0, nullptr);
        delete a;
        // Looking a folder up by name passes the empty slot.
        if (root.folder(CString(L"b")) != root.folder(1) || root.folderRemoveByName(L"none", 1) != 0) std::exit(3);
        const std::string bytes = Store(root);
        KxBsFolder loaded;
        const bool whole = Load(loaded, bytes) == -1 && loaded.folderCount() == 2 &&
                           loaded.folder(0)->name().IsEmpty() && loaded.folder(1)->name() == L"B";
        std::exit(whole ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");

  // An archive that names one object twice (the second time as a reference
  // to the first) loads the same pointer into two slots; the array deletes it
  // once.
  EXPECT_EXIT(
      {
        KxBsFolder shared(L"shared");
        CMemFile file;
        {
          CArchive ar(&file, CArchive::store);
          ar.WriteCount(2);
          ar.WriteObject(&shared);
          ar.WriteObject(&shared);
          ar.Close();
        }
        const auto size = static_cast<std::size_t>(file.GetLength());
        BYTE* data = file.Detach();
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        free(data);
        bool same = false;
        {
          KxBsObArray loaded;
          if (Load(loaded, bytes) != -1 || loaded.GetSize() != 2) std::exit(2);
          same = loaded.GetAt(0) == loaded.GetAt(1);
        }
        std::exit(same ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

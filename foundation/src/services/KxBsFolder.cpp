#include <foundation/KxBsFolder.h>
#include <foundation/KxBsObArray.h>

#include <mfc/Exceptions.h>

#include <algorithm>
#include <set>

IMPLEMENT_SERIAL(KxBsFolder, CObject, 1)

int KxBsFolder::kObjectVersion = 1;

namespace {
// Deepest nesting of folder records accepted when loading.
constexpr int kMaxLoadDepth = 1000;

void CheckIndex(int index, INT_PTR size) {
  if (index < 0 || index >= size) AfxThrowInvalidArgException();
}
}  // namespace

KxBsFolder::KxBsFolder() : m_pParent(nullptr) {}

KxBsFolder::KxBsFolder(const CString& name) : m_pParent(nullptr), m_strName(name) {}

KxBsFolder::~KxBsFolder() {
  folderRemoveAll();
  itemRemoveAll();
}

int KxBsFolder::folderCount() { return static_cast<int>(m_arrFolders.GetSize()); }

KxBsFolder* KxBsFolder::folderAdd(const CString& name) {
  auto* sub = new KxBsFolder(name);
  folderAdd(sub);
  return sub;
}

void KxBsFolder::folderAdd(KxBsFolder* folder) {
  if (folder == nullptr) return;  // a null entry would crash every later walk of the tree
  folder->m_pParent = this;
  m_arrFolders.Add(folder);
}

KxBsFolder* KxBsFolder::folder(int index) {
  CheckIndex(index, m_arrFolders.GetSize());
  return m_arrFolders.GetAt(index);
}

void KxBsFolder::setFolder(int index, KxBsFolder* folder) {
  CheckIndex(index, m_arrFolders.GetSize());
  m_arrFolders.SetAt(index, folder);
}

KxBsFolder* KxBsFolder::folder(const CString& name) {
  for (INT_PTR i = 0; i < m_arrFolders.GetSize(); ++i) {
    KxBsFolder* sub = m_arrFolders.GetAt(i);
    // A slot emptied with setFolder holds null: reading its name would crash.
    if (sub != nullptr && sub->m_strName.CompareNoCase(name) == 0) return sub;
  }
  return nullptr;
}

KxBsFolder* KxBsFolder::folder(const CStringArray& path) {
  const INT_PTR n = path.GetSize();
  for (INT_PTR i = 0; i < n; ++i) {
    if (path[i].CompareNoCase(m_strName) != 0) continue;
    if (i == n - 1) return const_cast<KxBsFolder*>(this);
    if (KxBsFolder* sub = folder(path[i + 1])) {
      CStringArray rest;
      for (INT_PTR j = i + 1; j < n; ++j) rest.Add(path[j]);
      return sub->folder(rest);
    }
  }
  return nullptr;
}

void KxBsFolder::folderRemoveAt(int index, int bDelete) {
  CheckIndex(index, m_arrFolders.GetSize());
  KxBsFolder* sub = m_arrFolders.GetAt(index);
  m_arrFolders.RemoveAt(index);
  if (bDelete) delete sub;
}

int KxBsFolder::folderRemoveByName(const CString& name, int bDelete) {
  for (INT_PTR i = 0; i < m_arrFolders.GetSize(); ++i) {
    KxBsFolder* sub = m_arrFolders.GetAt(i);
    // A slot emptied with setFolder holds null: reading its name would crash.
    if (sub != nullptr && sub->m_strName.CompareNoCase(name) == 0) {
      folderRemoveAt(static_cast<int>(i), bDelete);
      return 1;
    }
  }
  return 0;
}

void KxBsFolder::folderRemoveAll() {
  for (INT_PTR i = 0; i < m_arrFolders.GetSize(); ++i) delete m_arrFolders.GetAt(i);
  m_arrFolders.RemoveAll();
}

int KxBsFolder::itemCount() { return static_cast<int>(m_arrItemNames.GetSize()); }

int KxBsFolder::itemAdd(int number, const CString& name) {
  m_arrItemNumbers.Add(static_cast<UINT>(number));
  return static_cast<int>(m_arrItemNames.Add(name));
}

void KxBsFolder::itemRemoveAt(int index) {
  CheckIndex(index, m_arrItemNames.GetSize());
  m_arrItemNames.RemoveAt(index);
  if (index < m_arrItemNumbers.GetSize()) m_arrItemNumbers.RemoveAt(index);
}

int KxBsFolder::itemRemoveByNumber(int number) {
  const int index = itemIndexByNumber(number);
  if (index < 0 || index >= itemCount()) return 0;
  itemRemoveAt(index);
  return 1;
}

int KxBsFolder::itemRemoveByName(const CString& name) {
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i) {
    if (m_arrItemNames[i].CompareNoCase(name) == 0) {
      itemRemoveAt(static_cast<int>(i));
      return 1;
    }
  }
  return 0;
}

void KxBsFolder::itemRemoveAll() {
  m_arrItemNumbers.RemoveAll();
  m_arrItemNames.RemoveAll();
}

int KxBsFolder::itemNumber(int index) {
  CheckIndex(index, m_arrItemNumbers.GetSize());
  return static_cast<int>(m_arrItemNumbers[index]);
}

void KxBsFolder::setItemNumber(int index, int number) {
  CheckIndex(index, m_arrItemNumbers.GetSize());
  m_arrItemNumbers[index] = static_cast<UINT>(number);
}

CString KxBsFolder::itemName(int index) {
  CheckIndex(index, m_arrItemNames.GetSize());
  return m_arrItemNames[index];
}

void KxBsFolder::setItemName(int index, const CString& name) {
  CheckIndex(index, m_arrItemNames.GetSize());
  m_arrItemNames[index] = name;
}

int KxBsFolder::itemIndexByNumber(int number) {
  for (INT_PTR i = 0; i < m_arrItemNumbers.GetSize(); ++i) {
    if (m_arrItemNumbers[i] == static_cast<UINT>(number)) return static_cast<int>(i);
  }
  return -1;
}

void KxBsFolder::itemSort() {
  const INT_PTR n = std::min(m_arrItemNames.GetSize(), m_arrItemNumbers.GetSize());
  for (INT_PTR j = 0; j + 1 < n; ++j) {
    for (INT_PTR k = j + 1; k < n; ++k) {
      if (m_arrItemNames[j].Compare(m_arrItemNames[k]) > 0) {
        std::swap(m_arrItemNames[j], m_arrItemNames[k]);
        std::swap(m_arrItemNumbers[j], m_arrItemNumbers[k]);
      }
    }
  }
}

void KxBsFolder::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    store(ar);
  } else {
    load(ar, 0);
  }
}

void KxBsFolder::store(CArchive& ar) const {
  ar << kObjectVersion;
  ar << m_strName;
  ar << static_cast<int>(m_arrFolders.GetSize());
  for (INT_PTR i = 0; i < m_arrFolders.GetSize(); ++i) {
    const KxBsFolder* sub = m_arrFolders.GetAt(i);
    if (sub != nullptr) {
      sub->store(ar);
    } else {
      // A null slot (left by setFolder) would crash the store: an empty
      // record keeps the count true instead.
      KxBsFolder().store(ar);
    }
  }
  ar.WriteCount(static_cast<DWORD_PTR>(m_arrItemNames.GetSize()));
  for (INT_PTR i = 0; i < m_arrItemNames.GetSize(); ++i) ar << m_arrItemNames[i];
  ar << static_cast<int>(m_arrItemNumbers.GetSize());
  for (INT_PTR i = 0; i < m_arrItemNumbers.GetSize(); ++i) ar << static_cast<unsigned>(m_arrItemNumbers[i]);
}

void KxBsFolder::load(CArchive& ar, int depth) {
  int version = 0;
  ar >> version;
  // A record of another version reads nothing more and leaves the folder as it was.
  if (version != kObjectVersion) return;
  // Nesting from a damaged archive would otherwise recurse until the stack overflows.
  if (depth >= kMaxLoadDepth) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  ar >> m_strName;
  int folders = 0;
  ar >> folders;
  folderRemoveAll();
  for (int i = 0; i < folders; ++i) {
    // Each record is read one at a time: making room for a damaged count
    // first could exhaust memory. The sub-folder joins before it loads, so a
    // failure keeps what was read and leaves no empty slot.
    auto* sub = new KxBsFolder();
    folderAdd(sub);
    sub->load(ar, depth + 1);
  }
  m_arrItemNames.RemoveAll();
  const DWORD_PTR names = ar.ReadCount();
  for (DWORD_PTR i = 0; i < names; ++i) {
    CString name;
    ar >> name;
    m_arrItemNames.Add(name);
  }
  int numbers = 0;
  ar >> numbers;
  // The list cannot be sized to a negative length.
  if (numbers < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  // Read one at a time rather than sized up front: a damaged count could exhaust memory.
  m_arrItemNumbers.RemoveAll();
  for (int i = 0; i < numbers; ++i) {
    unsigned number = 0;
    ar >> number;
    m_arrItemNumbers.Add(number);
  }
}

// --- KxBsObArray ---

IMPLEMENT_SERIAL(KxBsObArray, CObject, 1)

KxBsObArray::KxBsObArray() = default;

KxBsObArray::~KxBsObArray() { RemoveAll(); }

void KxBsObArray::RemoveAll() {
  // An archive may name one object twice: each is deleted once (a second
  // delete would crash).
  std::set<CObject*> deleted;
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    CObject* element = GetAt(i);
    if (element != nullptr && deleted.insert(element).second) delete element;
  }
  CObArray::RemoveAll();
}

namespace {
// Nesting of arrays being loaded on this thread (an array may hold arrays).
thread_local int gObArrayDepth = 0;
struct DepthGuard {
  DepthGuard() { ++gObArrayDepth; }
  ~DepthGuard() { --gObArrayDepth; }
};
}  // namespace

void KxBsObArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
    for (INT_PTR i = 0; i < GetSize(); ++i) ar.WriteObject(GetAt(i));
    return;
  }
  RemoveAll();
  DepthGuard guard;
  // Arrays nested in a damaged archive would otherwise recurse until the stack overflows.
  if (gObArrayDepth > kMaxLoadDepth)
    AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  const DWORD_PTR count = ar.ReadCount();
  // One element at a time: the count is not trusted to size anything.
  for (DWORD_PTR i = 0; i < count; ++i) Add(ar.ReadObject(nullptr));
}

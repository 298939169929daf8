// The document manager: documents, current/active document, locks, the
// command-string queue and the resource-handle stack.
#include <ap/DocManager.h>
#include <ap/DocManagerReactor.h>
#include <ap/Document.h>
#include <ap/DocumentIterator.h>
#include <ap/DocumentServices.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/WriteOpenGuard.h>
#include <mfc/CString.h>
#include <mfc/StringTable.h>
#include <mfc/Utf16.h>
#include <rx/DynamicLinker.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <system_error>

// Keeps the process-wide list of open drawings and takes them through creation, activation,
// locking, command queuing and closing. The state sits in one DocManagerImpl reached through
// Impl(), and both the ZcApDocManager methods and the kxp service functions work on it. A new
// document gets its database first and then goes through introduce(), which lists it, makes it
// active and current and tells modules and reactors. Who owns a lock depends on the innermost
// entry of the context stack, which BeginDocumentCommand, EndDocumentCommand and
// executeInApplicationContext maintain. The write-open guard reads the same locks and contexts to
// decide whether an object may be opened for write.
ZCRX_DEFINE_HOST_MEMBERS(ZcApDocument, L"AcApDocument", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcApDocumentIterator, L"AcApDocumentIterator", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcApDocManagerReactor, L"AcApDocManagerReactor", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcApDocManager, L"AcApDocManager", ZcRxObject)

namespace kxp {

struct DocManagerImpl {
  std::vector<ZcApDocument*> docs;  // owned, in opening order
  // Its database is the working database. makeCurrent() moves this pointer alone while activate()
  // moves both, so `cur` and `active` can differ.
  ZcApDocument* cur = nullptr;
  ZcApDocument* active = nullptr;
  std::vector<ZcApDocManagerReactor*> reactors;
  // Taken from the front; new strings join at the back, and a requeued one returns to the front.
  std::deque<QueuedCommandString> queue;
  // The handles that were in force before each pushResourceHandle(), restored last in, first out.
  std::vector<HINSTANCE> resourceStack;
  int untitledCounter = 0;
  // Consulted by activateDocument() only; the activation done by introduce() and closeDocument()
  // goes ahead regardless.
  bool activationEnabled = true;
  // Execution contexts, innermost last: a document for a running command,
  // null for the application context.
  std::vector<ZcApDocument*> contexts;
  // A lock request is being announced (veto() is allowed) / was vetoed.
  bool announcingLock = false;
  bool vetoed = false;
  DocumentEventSink* sink = nullptr;

  // Compares addresses without dereferencing `doc`, so it can be asked about a document that a
  // callback may have closed and deleted. Null is never open.
  bool isOpen(const ZcApDocument* doc) const {
    return doc != nullptr && std::find(docs.begin(), docs.end(), doc) != docs.end();
  }

  // Calls f for each reactor; a reactor removed meanwhile is skipped and one
  // added meanwhile waits for the next notification.
  template <class F>
  void notify(F f) {
    // Callbacks may change `reactors`, which would invalidate a direct iteration. With reactors A,
    // B, C, if A removes B and adds D, the calls go to A and C.
    const std::vector<ZcApDocManagerReactor*> snapshot = reactors;
    for (ZcApDocManagerReactor* r : snapshot) {
      if (std::find(reactors.begin(), reactors.end(), r) != reactors.end()) f(r);
    }
  }

  void setWorking(ZcApDocument* doc) {
    zcdbHostApplicationServices()->setWorkingDatabase(doc != nullptr ? doc->database() : nullptr);
  }

  // `cur` and the working database change before the notification, so reactors already see the new
  // state. A repeated request for the same document notifies nobody.
  void makeCurrent(ZcApDocument* doc) {
    if (cur == doc) return;
    cur = doc;
    setWorking(doc);
    notify([doc](ZcApDocManagerReactor* r) { r->documentBecameCurrent(doc); });
  }

  // Reactors hear of the deactivation and the coming activation while `active` still names the old
  // document; documentActivated comes last, when active, current and working database all agree.
  void activate(ZcApDocument* doc) {
    ZcApDocument* old = active;
    if (old != nullptr && old != doc && isOpen(old)) {
      notify([old](ZcApDocManagerReactor* r) { r->documentToBeDeactivated(old); });
    }
    notify([doc](ZcApDocManagerReactor* r) { r->documentToBeActivated(doc); });
    active = doc;
    makeCurrent(doc);
    notify([doc](ZcApDocManagerReactor* r) { r->documentActivated(doc); });
  }

  // The notifications of a new document after it exists with its database.
  void introduce(ZcApDocument* doc) {
    // While the document is in this list writeGuard() lets its database be written without a lock.
    // The entry is found again by address, which works even if a module has closed the document
    // meanwhile.
    introducing.push_back(doc);
    introduceLocked(doc);
    introducing.erase(std::find(introducing.begin(), introducing.end(), doc));
  }
  // Kept apart from introduce() so that its early returns still lead to the removal from
  // `introducing`. The document joins `docs` first, because the isOpen() checks and the write
  // guard look for it there.
  void introduceLocked(ZcApDocument* doc) {
    docs.push_back(doc);
    if (sink != nullptr) sink->databaseAttached(doc->database());
    ZcApDocument* old = active;
    if (old != nullptr && isOpen(old)) {
      notify([old](ZcApDocManagerReactor* r) { r->documentToBeDeactivated(old); });
    }
    notify([doc](ZcApDocManagerReactor* r) { r->documentToBeActivated(doc); });
    active = doc;
    // A reactor may have made the document current during the notification above. Clearing `cur`
    // gets past the early return in makeCurrent(), so the working database is set and
    // documentBecameCurrent is sent in either case.
    if (cur == doc) cur = nullptr;
    makeCurrent(doc);
    // Sent after makeCurrent() so that modules preparing the drawing find it current and its
    // database the working one.
    BroadcastAppMessage(kLoadDwgMsg, nullptr);
    if (!isOpen(doc)) return;  // a module closed it again
    notify([doc](ZcApDocManagerReactor* r) { r->documentCreated(doc); });
    if (!isOpen(doc)) return;
    notify([doc](ZcApDocManagerReactor* r) { r->documentActivated(doc); });
    if (sink != nullptr && isOpen(doc)) sink->initialDwgFileOpenComplete(doc->database());
  }

  // Access to the documents' private state for the platform services.
  static ZcApDocument* make() { return new ZcApDocument(); }
  static void fill(ZcApDocument* doc, std::unique_ptr<ZcDbDatabase> db, const std::wstring& fileName,
                   const std::wstring& title, bool titled, bool readOnly) {
    doc->mDatabase = std::move(db);
    doc->mFileName = fileName;
    doc->mTitle = title;
    doc->mTitled = titled;
    doc->mReadOnly = readOnly;
  }
  // Hands out a reference because the command functions count up and down through it and
  // CloseAllDocuments() resets it.
  static int& depth(ZcApDocument* doc) { return doc->mCommandDepth; }
  static void dropLocks(ZcApDocument* doc) { doc->mLocks.clear(); }

  // Documents being introduced: modules set up their data while the
  // creation is announced, as under the host's own lock.
  std::vector<const ZcApDocument*> introducing;

  // The write-open guard: an object of a document's database opens for
  // write only while the document holds a write lock (of either context).
  static Zcad::ErrorStatus writeGuard(const ZcDbDatabase* db);

  // Counts up before use, so a counter of 0 gives "Drawing1.dwg". Numbers are not reused when a
  // single drawing closes; CloseAllDocuments() starts the count again.
  std::wstring nextUntitledName() {
    ++untitledCounter;
    return L"Drawing" + std::to_wstring(untitledCounter) + L".dwg";
  }
};

namespace {

// The manager's state; made with the manager and never destroyed, like it.
DocManagerImpl& Impl() {
  // Built at the first call, so it can be used from static initialisers whatever order they run
  // in.
  static DocManagerImpl* impl = new DocManagerImpl();
  return *impl;
}

constexpr int kWriteBits = ZcAp::kAutoWrite | ZcAp::kWrite;

// Filters what lockDocument() accepts: a value such as kNone or kNotLocked is no lock that can be
// requested and ends there as eInvalidInput.
bool IsLockMode(ZcAp::DocLockMode mode) {
  switch (mode) {
    case ZcAp::kAutoWrite:
    case ZcAp::kWrite:
    case ZcAp::kProtectedAutoWrite:
    case ZcAp::kRead:
    case ZcAp::kXWrite:
      return true;
    default:
      return false;
  }
}

// Whether a request of `mode` conflicts with locks (or-ed modes) held by the
// other execution context.
bool Conflicts(int mode, int other) {
  // Exclusive write is tested first because it conflicts with whatever the other context holds.
  // After that a write request conflicts with the other side's write or read, and a read request
  // only with its writes, so two reads coexist.
  if (other == 0) return false;
  if ((other & ZcAp::kXWrite) != 0 || mode == ZcAp::kXWrite) return true;
  if ((mode & kWriteBits) != 0) return (other & (kWriteBits | ZcAp::kRead)) != 0;
  if (mode == ZcAp::kRead) return (other & kWriteBits) != 0;
  return false;
}

// The bits may combine several held locks, so the result need not equal a single enumerator; test
// it with masks rather than with ==.
ZcAp::DocLockMode AsMode(int bits) {
  return bits == 0 ? ZcAp::kNotLocked : static_cast<ZcAp::DocLockMode>(bits);
}

std::string ToUtf8Path(const std::wstring& w) { return kxp::WideToUtf8(w); }

// Absolute, normalised form of a path; empty for an empty path.
std::wstring NormalisePath(const wchar_t* name) {
  // appContextOpenDocument() compares these strings to find a drawing that is already open, so
  // different spellings must come out alike: "/a/b/../c.dwg" becomes "/a/c.dwg". A relative path
  // is taken from the process's current directory. The normalising is purely textual, so symbolic
  // links are not resolved.
  if (name == nullptr || *name == 0) return std::wstring();
  std::error_code ec;
  std::filesystem::path p(ToUtf8Path(name));
  std::filesystem::path abs = std::filesystem::absolute(p, ec);
  if (ec) abs = p;
  return kxp::Utf8ToWide(abs.lexically_normal().string());
}

// Cuts after the last separator of either kind, so "/work/a.dwg" gives "a.dwg"; a name without a
// separator is returned whole.
std::wstring FileTitle(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool EndsWithNoCase(const std::wstring& s, const wchar_t* suffix) {
  const std::size_t n = std::wcslen(suffix);
  // Without this check the subtraction below would wrap around for a string shorter than the
  // suffix.
  if (s.size() < n) return false;
  return kxp::CompareNoCase(s.c_str() + s.size() - n, n, suffix, n) == 0;
}

// The drawing-file readers of the database, found at run time so that this
// component works on platforms built without them.
using DbReadFn = Zcad::ErrorStatus (*)(ZcDbDatabase*, const wchar_t*);

// dlsym gives null when no loaded library exports the symbol, and callers must test for that. The
// member function is called through a plain function pointer with the database as first argument,
// which relies on the platform ABI passing `this` that way. If the reader's signature changes, its
// mangled name changes too and the lookup finds nothing.
DbReadFn FindDbReader(const char* mangledName) {
  return reinterpret_cast<DbReadFn>(dlsym(RTLD_DEFAULT, mangledName));
}

DbReadFn DwgReader() { return FindDbReader("_ZN12ZcDbDatabase11readDwgFileEPKw"); }
DbReadFn DxfReader() { return FindDbReader("_ZN12ZcDbDatabase5dxfInEPKw"); }

// Reads a drawing file into a new database. Without a reader, a new drawing
// named after the file.
Zcad::ErrorStatus ReadDrawing(const std::wstring& path, std::unique_ptr<ZcDbDatabase>& out) {
  // The extension alone picks the reader, in either letter case; every other name goes to the
  // native drawing reader.
  const bool dxf = EndsWithNoCase(path, L".dxf");
  DbReadFn reader = dxf ? DxfReader() : DwgReader();
  if (reader == nullptr) {
    out = std::make_unique<ZcDbDatabase>(true, false);
    out->setFilename(path.c_str());
    return Zcad::eOk;
  }
  // A DXF import goes into a new drawing; a native drawing fills an empty one.
  auto db = std::make_unique<ZcDbDatabase>(dxf, false);
  // On failure `out` is left untouched and the partly filled database is freed with `db`.
  const Zcad::ErrorStatus es = reader(db.get(), path.c_str());
  if (es != Zcad::eOk) return es;
  db->setFilename(path.c_str());
  out = std::move(db);
  return Zcad::eOk;
}

// A missing file gives eFileNotFound; a directory, or a file the process may not read, gives
// eFileAccessErr. The error_code overloads keep file system errors from being thrown.
Zcad::ErrorStatus CheckReadableFile(const std::wstring& path) {
  std::error_code ec;
  const std::filesystem::path p(ToUtf8Path(path));
  if (!std::filesystem::exists(p, ec)) return Zcad::eFileNotFound;
  if (!std::filesystem::is_regular_file(p, ec)) return Zcad::eFileAccessErr;
  if (access(p.c_str(), R_OK) != 0) return Zcad::eFileAccessErr;
  return Zcad::eOk;
}

}  // namespace

// Finds the document that holds the database and decides by three grounds in turn: it is being
// introduced, it holds a writing lock, or top-level code is working in the current document.
Zcad::ErrorStatus DocManagerImpl::writeGuard(const ZcDbDatabase* db) {
  DocManagerImpl& impl = Impl();
  for (const ZcApDocument* doc : impl.docs) {
    if (doc->database() != db) continue;
    if (std::find(impl.introducing.begin(), impl.introducing.end(), doc) != impl.introducing.end()) return Zcad::eOk;
    // The lock's owner is not looked at, so a lock taken from the application context also lets a
    // command write, and the other way round.
    for (const ZcApDocument::Lock& l : doc->mLocks) {
      if ((l.mode & (ZcAp::kAutoWrite | ZcAp::kWrite | ZcAp::kProtectedAutoWrite | ZcAp::kXWrite)) != 0)
        return Zcad::eOk;
    }
    // Code at the top level (no command and no application-context call
    // running: the host's scripts and the command line's own evaluation)
    // works in the current document, which is auto-locked for it. Any other
    // document, and the current one from the application context, must be
    // locked first.
    if (impl.contexts.empty() && doc == impl.cur) return Zcad::eOk;
    return Zcad::eLockViolation;
  }
  // A database that belongs to no document, such as one a module made for itself, is not subject
  // to document locks.
  return Zcad::eOk;
}

namespace {
// Installs the guard during static initialisation, so nobody has to call a setup function. The
// comma expression only gives the constant a value to hold.
const bool kWriteGuardInstalled = (SetWriteOpenGuard(&DocManagerImpl::writeGuard), true);
}  // namespace

}  // namespace kxp

using kxp::DocManagerImpl;

// --- ZcApDocument ---

ZcApDocument::ZcApDocument() = default;
ZcApDocument::~ZcApDocument() = default;

// Ors the modes of this owner's locks together; 0 means it holds none.
int ZcApDocument::modeOf(Owner owner) const {
  int bits = 0;
  for (const Lock& l : mLocks) {
    if (l.owner == owner) bits |= l.mode;
  }
  return bits;
}

// Only the innermost context counts. While a command runs in document A, calls about A belong to
// kDocument, but calls about B, or about A from inside executeInApplicationContext(), belong to
// kApplication.
ZcApDocument::Owner ZcApDocument::callerOwner() const {
  const auto& ctx = kxp::Impl().contexts;
  return (!ctx.empty() && ctx.back() == this) ? Owner::kDocument : Owner::kApplication;
}

// Without bIncludeMyLocks only the other context's locks are reported. If the caller holds kWrite
// and the other side nothing, the answer is kNotLocked, or kWrite with the flag set.
ZcAp::DocLockMode ZcApDocument::lockMode(bool bIncludeMyLocks) const {
  const Owner me = callerOwner();
  const Owner other = me == Owner::kDocument ? Owner::kApplication : Owner::kDocument;
  int bits = modeOf(other);
  if (bIncludeMyLocks) bits |= modeOf(me);
  return kxp::AsMode(bits);
}

ZcAp::DocLockMode ZcApDocument::myLockMode() const { return kxp::AsMode(modeOf(callerOwner())); }

// A string still waiting in the queue counts as activity, even though no command is running yet.
bool ZcApDocument::isQuiescent() const {
  if (mCommandDepth > 0) return false;
  for (const kxp::QueuedCommandString& q : kxp::Impl().queue) {
    if (q.document == this) return false;
  }
  return true;
}

// --- ZcApDocumentIterator ---

ZcApDocumentIterator::ZcApDocumentIterator(std::vector<ZcApDocument*> docs) : mDocs(std::move(docs)) {
  skipClosed();
}
ZcApDocumentIterator::~ZcApDocumentIterator() = default;

// `mDocs` is a copy made when the iterator was created, so documents may close during the walk.
// Each access skips closed ones first; documents opened later are not visited.
void ZcApDocumentIterator::skipClosed() {
  while (mPos < mDocs.size() && !kxp::Impl().isOpen(mDocs[mPos])) ++mPos;
}

bool ZcApDocumentIterator::done() {
  skipClosed();
  return mPos >= mDocs.size();
}

void ZcApDocumentIterator::step() {
  if (mPos < mDocs.size()) ++mPos;
  skipClosed();
}

ZcApDocument* ZcApDocumentIterator::document() {
  skipClosed();
  return mPos < mDocs.size() ? mDocs[mPos] : nullptr;
}

// --- ZcApDocManagerReactor ---

Zcad::ErrorStatus ZcApDocManagerReactor::veto() {
  // Takes effect only while lockDocument() announces a request. unlockDocument() does not set
  // `announcingLock`, so vetoing the removal of a lock gives eNotApplicable.
  DocManagerImpl& impl = kxp::Impl();
  if (!impl.announcingLock) return Zcad::eNotApplicable;
  impl.vetoed = true;
  return Zcad::eOk;
}

// --- ZcApDocManager ---

ZcApDocManager::ZcApDocManager() = default;
ZcApDocManager::~ZcApDocManager() = default;

ZcApDocManager* ZcApDocManager::instance() {
  static ZcApDocManager* manager = new ZcApDocManager();
  return manager;
}

ZcApDocManager* zcDocManagerPtr() { return ZcApDocManager::instance(); }

ZcApDocument* ZcApDocManager::curDocument() const { return kxp::Impl().cur; }
ZcApDocument* ZcApDocManager::mdiActiveDocument() const { return kxp::Impl().active; }

ZcApDocument* ZcApDocManager::document(const ZcDbDatabase* db) const {
  if (db == nullptr) return nullptr;
  for (ZcApDocument* d : kxp::Impl().docs) {
    if (d->database() == db) return d;
  }
  return nullptr;
}

int ZcApDocManager::documentCount() const { return static_cast<int>(kxp::Impl().docs.size()); }

// The iterator is allocated for the caller, who has to delete it.
ZcApDocumentIterator* ZcApDocManager::newZcApDocumentIterator() const {
  return new ZcApDocumentIterator(kxp::Impl().docs);
}

// An empty stack counts as application context here, whereas writeGuard() tells it apart from a
// null top entry and lets top-level code write to the current document.
bool ZcApDocManager::isApplicationContext() const {
  const auto& ctx = kxp::Impl().contexts;
  return ctx.empty() || ctx.back() == nullptr;
}

Zcad::ErrorStatus ZcApDocManager::lockDocument(ZcApDocument* pDoc, ZcAp::DocLockMode mode,
                                               const wchar_t* pGlobalCmdName, const wchar_t* pLocalCmdName,
                                               bool /*prompt*/) {
  DocManagerImpl& impl = kxp::Impl();
  if (pDoc == nullptr || !kxp::IsLockMode(mode)) return Zcad::eInvalidInput;
  if (!impl.isOpen(pDoc)) return Zcad::eNoDocument;
  // There is a single pair of announcing and veto flags, so a reactor cannot lock or unlock while
  // a request is being announced.
  if (impl.announcingLock) return Zcad::eLockChangeInProgress;

  using Owner = ZcApDocument::Owner;
  const Owner me = pDoc->callerOwner();
  const Owner other = me == Owner::kDocument ? Owner::kApplication : Owner::kDocument;
  const int mine = pDoc->modeOf(me);
  const int theirs = pDoc->modeOf(other);
  // Only the other context's locks can refuse a request; the caller's own locks add up.
  if (kxp::Conflicts(mode, theirs)) return Zcad::eLockViolation;

  const std::wstring global = pGlobalCmdName != nullptr ? pGlobalCmdName : L"";
  const std::wstring local = pLocalCmdName != nullptr ? pLocalCmdName : global;
  const int newMine = mine | mode;

  impl.vetoed = false;
  // Opens the window in which veto() is accepted. All reactors are still called after one has
  // vetoed, and the outcome is read once they are done.
  impl.announcingLock = true;
  impl.notify([&](ZcApDocManagerReactor* r) {
    r->documentLockModeWillChange(pDoc, kxp::AsMode(mine), kxp::AsMode(newMine), kxp::AsMode(mine | theirs),
                                  global.c_str());
  });
  impl.announcingLock = false;
  if (impl.vetoed) {
    impl.vetoed = false;
    impl.notify([&](ZcApDocManagerReactor* r) { r->documentLockModeChangeVetoed(pDoc, global.c_str()); });
    return Zcad::eVetoed;
  }
  // A reactor may have closed the document during the announcement, so it must be checked again
  // before `pDoc` is touched.
  if (!impl.isOpen(pDoc)) return Zcad::eNoDocument;

  // Each successful call adds its own record, even for a mode already held, so each needs its own
  // unlockDocument().
  pDoc->mLocks.push_back({mode, me, global, local});
  impl.notify([&](ZcApDocManagerReactor* r) {
    r->documentLockModeChanged(pDoc, kxp::AsMode(mine), kxp::AsMode(newMine), kxp::AsMode(newMine | theirs),
                               global.c_str());
  });
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcApDocManager::unlockDocument(ZcApDocument* pDoc) {
  DocManagerImpl& impl = kxp::Impl();
  if (pDoc == nullptr) return Zcad::eInvalidInput;
  if (!impl.isOpen(pDoc)) return Zcad::eNoDocument;
  if (impl.announcingLock) return Zcad::eLockChangeInProgress;

  using Owner = ZcApDocument::Owner;
  const Owner me = pDoc->callerOwner();
  const Owner other = me == Owner::kDocument ? Owner::kApplication : Owner::kDocument;
  auto& locks = pDoc->mLocks;
  // Searches from the back for the caller's latest lock, leaving the other context's locks alone.
  // With locks app, doc, app, an unlock from the application context removes the third.
  auto it = std::find_if(locks.rbegin(), locks.rend(), [me](const ZcApDocument::Lock& l) { return l.owner == me; });
  if (it == locks.rend()) return Zcad::eNotApplicable;

  // Turns the reverse iterator into a forward index: for the last of three locks the distance to
  // rend() is 3, giving 2; for the first it is 1, giving 0. An index is kept because callbacks
  // could invalidate an iterator.
  const std::size_t index = static_cast<std::size_t>(std::distance(it, locks.rend()) - 1);
  const int mine = pDoc->modeOf(me);
  const int theirs = pDoc->modeOf(other);
  // The leading "#" tells reactors that the lock is going, as in "#MOVE" for a lock taken by
  // "MOVE". It is a copy, since the record is erased before the second notification.
  const std::wstring name = L"#" + it->globalCmdName;
  // Recomputed from the remaining locks instead of clearing the bits of the removed one: with two
  // kWrite locks, dropping one must still leave kWrite.
  int newMine = 0;
  for (std::size_t i = 0; i < locks.size(); ++i) {
    if (i != index && locks[i].owner == me) newMine |= locks[i].mode;
  }
  // The lock is still held while reactors hear that it will go.
  impl.notify([&](ZcApDocManagerReactor* r) {
    r->documentLockModeWillChange(pDoc, kxp::AsMode(mine), kxp::AsMode(newMine), kxp::AsMode(mine | theirs),
                                  name.c_str());
  });
  // If a reactor closed the document, its locks went with it, so the unlock counts as done.
  if (!impl.isOpen(pDoc)) return Zcad::eOk;
  if (index < locks.size()) locks.erase(locks.begin() + static_cast<std::ptrdiff_t>(index));
  // Read again after the erase because reactors ran in between and the modes computed earlier may
  // be out of date.
  const int afterMine = pDoc->modeOf(me);
  const int afterTheirs = pDoc->modeOf(other);
  impl.notify([&](ZcApDocManagerReactor* r) {
    r->documentLockModeChanged(pDoc, kxp::AsMode(mine), kxp::AsMode(afterMine),
                               kxp::AsMode(afterMine | afterTheirs), name.c_str());
  });
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcApDocManager::setCurDocument(ZcApDocument* pDoc, ZcAp::DocLockMode lockMode, bool activate) {
  DocManagerImpl& impl = kxp::Impl();
  if (pDoc == nullptr) return Zcad::eInvalidInput;
  if (!impl.isOpen(pDoc)) return Zcad::eNoDocument;
  if (activate) {
    // A refused activation returns before any lock is taken. If the lock below fails instead, the
    // document stays current and the caller gets the lock's error.
    const Zcad::ErrorStatus es = activateDocument(pDoc);
    if (es != Zcad::eOk) return es;
  } else {
    impl.makeCurrent(pDoc);
  }
  if (lockMode != ZcAp::kNone) return lockDocument(pDoc, lockMode);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcApDocManager::activateDocument(ZcApDocument* pDoc, bool /*bPassScript*/) {
  DocManagerImpl& impl = kxp::Impl();
  if (pDoc == nullptr) return Zcad::eInvalidInput;
  if (!impl.isOpen(pDoc)) return Zcad::eNoDocument;
  // Tested before `activationEnabled`, so the active document can be made current again even while
  // switching is disabled.
  if (impl.active == pDoc) {
    impl.makeCurrent(pDoc);
    return Zcad::eOk;
  }
  if (!impl.activationEnabled) return Zcad::eDocumentSwitchDisabled;
  impl.activate(pDoc);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcApDocManager::disableDocumentActivation() {
  DocManagerImpl& impl = kxp::Impl();
  // The state is a flag, not a count: one enableDocumentActivation() undoes any number of
  // disables, and only a real change is notified.
  if (!impl.activationEnabled) return Zcad::eOk;
  impl.activationEnabled = false;
  impl.notify([](ZcApDocManagerReactor* r) { r->documentActivationModified(false); });
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcApDocManager::enableDocumentActivation() {
  DocManagerImpl& impl = kxp::Impl();
  if (impl.activationEnabled) return Zcad::eOk;
  impl.activationEnabled = true;
  impl.notify([](ZcApDocManagerReactor* r) { r->documentActivationModified(true); });
  return Zcad::eOk;
}

bool ZcApDocManager::isDocumentActivationEnabled() const { return kxp::Impl().activationEnabled; }

Zcad::ErrorStatus ZcApDocManager::sendStringToExecute(ZcApDocument* pAcTargetDocument, const wchar_t* pszExecute,
                                                      bool bActivate, bool bWrapUpInactiveDoc, bool bEchoString) {
  DocManagerImpl& impl = kxp::Impl();
  if (pAcTargetDocument == nullptr || pszExecute == nullptr) return Zcad::eInvalidInput;
  if (!impl.isOpen(pAcTargetDocument)) return Zcad::eNoDocument;
  // Nothing runs here. The string waits until TakeQueuedCommandString() hands it out, and closing
  // the target document discards it.
  kxp::QueuedCommandString q;
  q.document = pAcTargetDocument;
  q.text = pszExecute;
  q.activate = bActivate;
  q.wrapUpInactiveDoc = bWrapUpInactiveDoc;
  q.echo = bEchoString;
  impl.queue.push_back(std::move(q));
  return Zcad::eOk;
}

int ZcApDocManager::inputPending(ZcApDocument* pDoc) const {
  int n = 0;
  for (const kxp::QueuedCommandString& q : kxp::Impl().queue) {
    // Counts characters, not strings: queued texts of 5 and 3 characters for this document give 8.
    if (q.document == pDoc) n += static_cast<int>(q.text.size());
  }
  return n;
}

Zcad::ErrorStatus ZcApDocManager::appContextNewDocument(const wchar_t* pszTemplateName) {
  DocManagerImpl& impl = kxp::Impl();
  std::unique_ptr<ZcDbDatabase> db;
  auto* doc = new ZcApDocument();
  // The document exists before its database so that reactors can pair this call with
  // documentCreateCanceled. It is not in `docs` yet, so isOpen() is false for it until
  // introduce().
  impl.notify([doc](ZcApDocManagerReactor* r) { r->documentCreateStarted(doc); });
  const std::wstring templatePath = kxp::NormalisePath(pszTemplateName);
  if (!templatePath.empty()) {
    Zcad::ErrorStatus es = kxp::CheckReadableFile(templatePath);
    if (es == Zcad::eOk) es = kxp::ReadDrawing(templatePath, db);
    if (es != Zcad::eOk) {
      impl.notify([doc](ZcApDocManagerReactor* r) { r->documentCreateCanceled(doc); });
      delete doc;
      return es;
    }
    // ReadDrawing() stored the template's path as the file name; clearing it keeps the new drawing
    // from passing for the template file.
    db->setFilename(L"");
  } else {
    db = std::make_unique<ZcDbDatabase>(true, false);
  }
  doc->mDatabase = std::move(db);
  // The number is taken only once the template has been read, so a failed attempt does not use one
  // up.
  doc->mFileName = impl.nextUntitledName();
  doc->mTitle = doc->mFileName;
  impl.introduce(doc);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcApDocManager::appContextOpenDocument(const wchar_t* pszDrawingName) {
  DocManagerImpl& impl = kxp::Impl();
  const std::wstring path = kxp::NormalisePath(pszDrawingName);
  if (path.empty()) return Zcad::eInvalidInput;
  for (ZcApDocument* d : impl.docs) {
    // A drawing that is already open is activated instead of being read twice. The match is exact,
    // including letter case.
    if (d->isTitled() && d->mFileName == path) return activateDocument(d);
  }
  Zcad::ErrorStatus es = kxp::CheckReadableFile(path);
  if (es != Zcad::eOk) return es;

  auto* doc = new ZcApDocument();
  impl.notify([doc](ZcApDocManagerReactor* r) { r->documentCreateStarted(doc); });
  if (impl.sink != nullptr) impl.sink->beginDwgOpen(path.c_str());
  std::unique_ptr<ZcDbDatabase> db;
  es = kxp::ReadDrawing(path, db);
  if (es != Zcad::eOk) {
    // Matches beginDwgOpen on the failing path; the null database tells the sink that nothing was
    // opened.
    if (impl.sink != nullptr) impl.sink->endDwgOpen(path.c_str(), nullptr);
    impl.notify([doc](ZcApDocManagerReactor* r) { r->documentCreateCanceled(doc); });
    delete doc;
    return es;
  }
  if (impl.sink != nullptr) {
    // The sink is told while `db` still owns the database; the move below empties that pointer.
    impl.sink->dwgFileOpened(db.get(), path.c_str());
    impl.sink->endDwgOpen(path.c_str(), db.get());
  }
  doc->mDatabase = std::move(db);
  doc->mFileName = path;
  doc->mTitle = kxp::FileTitle(path);
  doc->mTitled = true;
  // Follows the file's permissions: without write access for this process the drawing counts as
  // read-only.
  doc->mReadOnly = access(kxp::ToUtf8Path(path).c_str(), W_OK) != 0;
  impl.introduce(doc);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcApDocManager::closeDocument(ZcApDocument* pDoc) {
  DocManagerImpl& impl = kxp::Impl();
  if (pDoc == nullptr) return Zcad::eInvalidInput;
  if (!impl.isOpen(pDoc)) return Zcad::eNoDocument;
  // A document whose command is still running, even beneath an inner context, would leave that
  // command with a deleted pointer.
  if (std::find(impl.contexts.begin(), impl.contexts.end(), pDoc) != impl.contexts.end() || pDoc->mCommandDepth > 0)
    return Zcad::eInvalidContext;
  // A lock of either context blocks closing, so callers must release theirs first.
  if (!pDoc->mLocks.empty()) return Zcad::eLockViolation;

  ZcDbDatabase* db = pDoc->database();
  if (impl.sink != nullptr) {
    impl.sink->docCloseWillStart(db);
    impl.sink->beginClose(db);
  }
  // The modules hear kUnloadDwgMsg with the closing document current.
  ZcApDocument* savedCur = impl.cur;
  // Assigned directly rather than through makeCurrent(), so reactors are not told about this
  // temporary switch.
  impl.cur = pDoc;
  impl.setWorking(pDoc);
  kxp::BroadcastAppMessage(kUnloadDwgMsg, nullptr);
  // A module may have closed the previously current document while handling the message, so it is
  // restored only if still open.
  impl.cur = impl.isOpen(savedCur) ? savedCur : nullptr;
  impl.setWorking(impl.cur);

  impl.notify([pDoc](ZcApDocManagerReactor* r) { r->documentToBeDestroyed(pDoc); });
  // Copied because documentDestroyed is sent after the document has been deleted.
  const std::wstring fileName = pDoc->mFileName;
  // The document must leave the list before a successor is chosen, or docs.back() could pick the
  // one being closed.
  impl.docs.erase(std::remove(impl.docs.begin(), impl.docs.end(), pDoc), impl.docs.end());
  // Strings queued for the document go with it.
  impl.queue.erase(std::remove_if(impl.queue.begin(), impl.queue.end(),
                                  [pDoc](const kxp::QueuedCommandString& q) { return q.document == pDoc; }),
                   impl.queue.end());
  const bool wasActive = impl.active == pDoc;
  const bool wasCurrent = impl.cur == pDoc;
  if (wasActive) impl.active = nullptr;
  if (wasCurrent) {
    impl.cur = nullptr;
    impl.setWorking(nullptr);
  }
  // The most recently opened of the remaining documents takes over: with A, B, C open, closing an
  // active C activates B. When none is left, both pointers stay null.
  if ((wasActive || wasCurrent) && !impl.docs.empty()) {
    impl.activate(impl.docs.back());
  }
  // The document owns the database, so the sink has to hear of it before the delete below.
  if (impl.sink != nullptr) impl.sink->databaseToBeDestroyed(db);
  delete pDoc;
  impl.notify([&fileName](ZcApDocManagerReactor* r) { r->documentDestroyed(fileName.c_str()); });
  return Zcad::eOk;
}

void ZcApDocManager::executeInApplicationContext(void (*fn)(void*), void* pData) const {
  if (fn == nullptr) return;
  auto& ctx = kxp::Impl().contexts;
  ctx.push_back(nullptr);
  // Popping in a destructor restores the context even if `fn` throws; a null entry left behind
  // would make later calls count as application context.
  struct Pop {
    std::vector<ZcApDocument*>& c;
    ~Pop() { c.pop_back(); }
  } pop{ctx};
  fn(pData);
}

void ZcApDocManager::pushResourceHandle(HINSTANCE hNewResourceHandle) {
  // Saves the handle in force now, so that nested pushes each return to what they replaced.
  kxp::Impl().resourceStack.push_back(AfxGetResourceHandle());
  AfxSetResourceHandle(hNewResourceHandle);
}

void ZcApDocManager::popResourceHandle() {
  auto& stack = kxp::Impl().resourceStack;
  // A pop without a matching push leaves the current handle as it is.
  if (stack.empty()) return;
  AfxSetResourceHandle(stack.back());
  stack.pop_back();
}

void ZcApDocManager::addReactor(ZcApDocManagerReactor* pReactor) {
  auto& rs = kxp::Impl().reactors;
  // Null and repeated registrations are ignored, so a reactor hears each event once and a single
  // removeReactor() is enough.
  if (pReactor != nullptr && std::find(rs.begin(), rs.end(), pReactor) == rs.end()) rs.push_back(pReactor);
}

void ZcApDocManager::removeReactor(ZcApDocManagerReactor* pReactor) {
  auto& rs = kxp::Impl().reactors;
  rs.erase(std::remove(rs.begin(), rs.end(), pReactor), rs.end());
}

// --- platform services ---

namespace kxp {

ZcApDocument* CreateDocumentForDatabase(std::unique_ptr<ZcDbDatabase> db, const wchar_t* fileName, bool readOnly) {
  // Refused before anything is announced or a drawing number used. Otherwise the document takes
  // over the database, and the manager owns the document it returns.
  if (!db) return nullptr;
  DocManagerImpl& impl = Impl();
  ZcApDocument* doc = DocManagerImpl::make();
  impl.notify([doc](ZcApDocManagerReactor* r) { r->documentCreateStarted(doc); });
  const std::wstring path = NormalisePath(fileName);
  if (path.empty()) {
    const std::wstring name = impl.nextUntitledName();
    DocManagerImpl::fill(doc, std::move(db), name, name, false, readOnly);
  } else {
    DocManagerImpl::fill(doc, std::move(db), path, FileTitle(path), true, readOnly);
  }
  impl.introduce(doc);
  return doc;
}

void CloseAllDocuments() {
  DocManagerImpl& impl = Impl();
  // Bounded: every pass closes a document or gives up on it.
  for (std::size_t guard = impl.docs.size() + 1; !impl.docs.empty() && guard > 0; --guard) {
    ZcApDocument* doc = impl.docs.back();
    // closeDocument() refuses a document with locks, a command depth or a context entry, so all
    // three are cleared first. Documents go in reverse opening order.
    DocManagerImpl::dropLocks(doc);
    DocManagerImpl::depth(doc) = 0;
    impl.contexts.erase(std::remove(impl.contexts.begin(), impl.contexts.end(), doc), impl.contexts.end());
    if (ZcApDocManager::instance()->closeDocument(doc) != Zcad::eOk) break;
  }
  impl.untitledCounter = 0;
}

// Looks for the native drawing reader only; whether DXF can be read is not part of the answer.
bool DrawingFileReaderAvailable() { return DwgReader() != nullptr; }

bool TakeQueuedCommandString(QueuedCommandString& out) {
  auto& q = Impl().queue;
  // An empty queue leaves `out` unchanged.
  if (q.empty()) return false;
  out = std::move(q.front());
  q.pop_front();
  return true;
}

void RequeueCommandString(const QueuedCommandString& item) {
  // Goes to the front so that it is the next string taken, ahead of those queued since. It is
  // dropped if its document has closed.
  if (Impl().isOpen(item.document)) Impl().queue.push_front(item);
}

bool HasQueuedCommandStrings() { return !Impl().queue.empty(); }

void BeginDocumentCommand(ZcApDocument* doc) {
  if (doc == nullptr) return;
  if (!Impl().isOpen(doc)) return;
  // The context entry and the depth rise together, and EndDocumentCommand() must be called to
  // lower them; until then closeDocument() refuses the document.
  Impl().contexts.push_back(doc);
  ++DocManagerImpl::depth(doc);
}

void EndDocumentCommand(ZcApDocument* doc) {
  if (doc == nullptr) return;
  auto& ctx = Impl().contexts;
  auto it = std::find(ctx.rbegin(), ctx.rend(), doc);
  // Removes the innermost entry for this document, which need not be the top one: ending A on the
  // stack A, B, A leaves A, B. base() points one element past a reverse iterator, hence the
  // std::next.
  if (it != ctx.rend()) ctx.erase(std::next(it).base());
  // isOpen() comes first because depth() dereferences the document, and the zero test keeps an
  // unmatched call from going negative.
  if (Impl().isOpen(doc) && DocManagerImpl::depth(doc) > 0) --DocManagerImpl::depth(doc);
}

int DocumentCommandDepth(const ZcApDocument* doc) {
  // The cast only satisfies depth(), which returns a modifiable reference; the value is just read.
  // Null and closed documents give 0.
  return (doc != nullptr && Impl().isOpen(doc)) ? DocManagerImpl::depth(const_cast<ZcApDocument*>(doc)) : 0;
}

// Returns the previous sink so that a caller can put it back. The sink is not owned here, and null
// turns the events off.
DocumentEventSink* SetDocumentEventSink(DocumentEventSink* sink) {
  DocumentEventSink* old = Impl().sink;
  Impl().sink = sink;
  return old;
}

}  // namespace kxp

// One open drawing: its database, file name and title, and the locks held on
// it. Documents are made and destroyed by the document manager only.
//
// Locks belong to an execution context: the document context (a command
// running in the document) or the application context (code outside any
// command: dialogs, reactors, executeInApplicationContext). myLockMode() is
// what the calling context holds, lockMode() what the other context holds
// (and, with bIncludeMyLocks, the caller's locks too). kNotLocked stands for
// no lock at all.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <ap/ApTypes.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

class ZcDbDatabase;
class ZcApDocManager;

namespace kxp {
struct DocManagerImpl;
}

class ZcApDocument : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcApDocument);
  ~ZcApDocument() override;
  ZcApDocument(const ZcApDocument&) = delete;
  ZcApDocument& operator=(const ZcApDocument&) = delete;

  // The full path of the drawing file; "DrawingN.dwg" for a new drawing.
  const wchar_t* fileName() const { return mFileName.c_str(); }
  // The file name without its folder ("DrawingN.dwg" for a new drawing).
  const wchar_t* docTitle() const { return mTitle.c_str(); }
  ZcDbDatabase* database() const { return mDatabase.get(); }

  ZcAp::DocLockMode lockMode(bool bIncludeMyLocks = false) const;
  ZcAp::DocLockMode myLockMode() const;
  // No command is running in the document and no input waits for it.
  bool isQuiescent() const;
  // The file could not be opened for writing (or the caller asked for a
  // read-only open).
  bool isReadOnly() const { return mReadOnly; }
  // True while the document's command line waits for no input at all
  // (nothing running and nothing queued); same as isQuiescent here.
  bool isCommandInputInactive() const { return isQuiescent(); }

  // Platform: whether the drawing was opened from a file (false for new,
  // untitled drawings).
  bool isTitled() const { return mTitled; }
  // Platform: number of locks held on the document by both contexts.
  int lockCount() const { return static_cast<int>(mLocks.size()); }

private:
  friend class ZcApDocManager;
  friend struct kxp::DocManagerImpl;

  enum class Owner { kDocument, kApplication };
  struct Lock {
    ZcAp::DocLockMode mode;
    Owner owner;
    std::wstring globalCmdName;
    std::wstring localCmdName;
  };

  ZcApDocument();
  int modeOf(Owner owner) const;
  Owner callerOwner() const;

  std::unique_ptr<ZcDbDatabase> mDatabase;
  std::wstring mFileName;
  std::wstring mTitle;
  bool mReadOnly = false;
  bool mTitled = false;
  int mCommandDepth = 0;
  std::vector<Lock> mLocks;
};

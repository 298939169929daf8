// KxUtLockDocument: a scoped lock of a host document, for code that changes
// a drawing outside a command (modeless dialogs, reactors, palettes).
//
// Only the outermost guard of a document locks and unlocks it: a guard made
// while another live guard holds the document does nothing. The owning guard
// also brackets the lock for the base module's command watcher. A lock the
// host refuses is silent: the guard then owns nothing and its destructor does
// nothing.
//
// The two static helpers switch a database's undo recording off and back on;
// their state is shared by all databases.
#pragma once

#include <ap/ApTypes.h>
#include <mfc/CMap.h>

class ZcApDocument;
class ZcDbDatabase;

class KxUtLockDocument {
public:
  // A null document means the current one (taken now, and unlocked at
  // destruction even if another document became current meanwhile).
  explicit KxUtLockDocument(ZcApDocument* document = nullptr, ZcAp::DocLockMode mode = ZcAp::kWrite,
                            const wchar_t* globalCommandName = nullptr, const wchar_t* localCommandName = nullptr,
                            bool prompt = true);
  virtual ~KxUtLockDocument();
  KxUtLockDocument(const KxUtLockDocument&) = delete;
  KxUtLockDocument& operator=(const KxUtLockDocument&) = delete;

  // Switches recording off when it is on (remembering that it was on);
  // nothing while recording is already switched off by this class.
  static void disableUndoRecording(ZcDbDatabase* database);
  // Restores the remembered state when disableUndoRecording switched it off.
  static void enableUndoRecording(ZcDbDatabase* database);

  // Documents locked by live owner guards (value always 1).
  static CMap<ZcApDocument*, ZcApDocument*, int, int> m_mapLockedDocuments;
  static bool g_bUndoRecording;
  static bool g_bIsUndoDisabled;

private:
  ZcApDocument* m_pDocument = nullptr;
  int m_bOwner = 0;
};

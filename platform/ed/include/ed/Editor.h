// The editor object: the one ZcEditor of the process, entered in the system
// registry under "ZcEditor" when the editor library loads. Reactors added to
// it hear the editor's events (see EditorReactor.h) in the order they were
// added; a reactor removed during a notification hears nothing more, one
// added during a notification hears the next one.
#pragma once

#include <functional>

#include <rx/RxMacros.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxObject.h>

class ZcRxEventReactor;
class ZcEditorReactor;

// A source of events that ZcRxEventReactors watch.
class ZcRxEvent : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcRxEvent);
  ~ZcRxEvent() override = default;
  virtual void addReactor(ZcRxEventReactor* newObj) = 0;
  virtual void removeReactor(ZcRxEventReactor* delObj) = 0;

protected:
  ZcRxEvent() = default;
};

class ZcEditor : public ZcRxEvent {
public:
  ZCRX_DECLARE_MEMBERS(ZcEditor);
  ~ZcEditor() override;

  // The editor object (the one in the system registry).
  static ZcEditor* instance();

  void addReactor(ZcRxEventReactor* newObj) override;
  void removeReactor(ZcRxEventReactor* delObj) override;

private:
  ZcEditor();
};

// The editor, as the host's code reaches it.
#define zcedEditor (::ZcEditor::instance())

class CWinApp;
// The host's application object (its message pump among others); null
// before the host has made one.
CWinApp* zcedGetZcadWinApp();

namespace kxp {
// Sends a notification to every editor reactor (ZcEditorReactor) of the
// editor; the platform's editor code uses it.
void NotifyEditorReactors(const std::function<void(ZcEditorReactor*)>& f);
// Sends a notification to every event reactor of the editor.
void NotifyEventReactors(const std::function<void(ZcRxEventReactor*)>& f);
}  // namespace kxp

// KxTcObEditorReactor: the module's editor reactor. Slopes and rule-driven
// polylines draw differently in model and in layout space, so a switch of
// "TILEMODE" records the view direction of the working drawing just before
// it and marks the drawing; when the next command ends they are redrawn
// once and the mark is cleared.
#pragma once

#include <ed/EditorReactor.h>

class KxTcObEditorReactor : public ZcEditorReactor {
public:
  // Attaches itself to the host editor when there is one. The view state
  // is kept in the rule cache of the module's application object.
  KxTcObEditorReactor();
  ~KxTcObEditorReactor() override;

  bool isAttached() const { return m_attached; }

  void sysVarWillChange(const wchar_t* name) override;
  void sysVarChanged(const wchar_t* name, bool success) override;
  void commandEnded(const wchar_t* command) override;

private:
  bool m_attached = false;
};

// KxCvObEditorReactor: the module's editor reactor. A switch of "TILEMODE"
// records the view direction of the current document just before it and
// marks the document; when the next command ends the 3D fences are
// refreshed once and the mark is cleared.
#pragma once

#include <ed/EditorReactor.h>

class KxCvObEditorReactor : public ZcEditorReactor {
public:
  KxCvObEditorReactor() = default;
  ~KxCvObEditorReactor() override;

  void commandEnded(const wchar_t* command) override;
  void sysVarChanged(const wchar_t* name, bool success) override;
  void sysVarWillChange(const wchar_t* name) override;
};

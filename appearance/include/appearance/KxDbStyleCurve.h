// KxDbStyleCurve: the abstract base of the system's styled curves; the curve
// counterpart of KxDbStyleEntity (name, project state, style-reference hook).
#pragma once

#include <primitives/KxDbCurve.h>

class KxDbStyleCurve : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStyleCurve);

  ~KxDbStyleCurve() override;

  virtual CString name() const;
  virtual int isErasedFromProject() const;
  virtual int isDrawingOnlyObject() const;
  // Enters this curve in its style's list of users (see KxDbStyleEntity).
  virtual int appendStyleReferences();

protected:
  KxDbStyleCurve();
};

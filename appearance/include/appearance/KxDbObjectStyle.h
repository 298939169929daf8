// KxDbObjectStyle: the base of the object display styles.
// Registered by name and parent only (abstract); it adds no filed data yet.
#pragma once

#include <appearance/KxDbStyleObject.h>

class KxDbObjectStyle : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbObjectStyle);

  ~KxDbObjectStyle() override;

protected:
  KxDbObjectStyle();
};

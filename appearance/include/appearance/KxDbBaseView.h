// KxDbBaseView: the abstract base of the view entities (profile views,
// section views, ...). Registered by name and parent only.
#pragma once

#include <appearance/KxDbStyleEntity.h>

class KxDbBaseView : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbBaseView);

  ~KxDbBaseView() override;

protected:
  KxDbBaseView();
};

// KxGiContext: the drawing context of a capture: no PostScript output, no
// plot generation, no boundary clipping; the database is the working one.
#pragma once

#include <gi/Context.h>

class KxGiContext : public ZcGiContext {
public:
  ZCRX_DECLARE_MEMBERS(KxGiContext);
  KxGiContext() = default;
  ~KxGiContext() override;

  bool isPsOut() const override { return false; }
  bool isPlotGeneration() const override { return false; }
  ZcDbDatabase* database() const override;
  bool isBoundaryClipping() const override { return false; }
};

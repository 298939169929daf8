// What a drawable may ask about the drawing it is being drawn for: the
// database, whether a plot or PostScript output is being generated, whether
// clip boundaries are honoured.
#pragma once

#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

class ZcDbDatabase;

class ZcGiContext : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcGiContext);

  ZcGiContext() = default;
  ~ZcGiContext() override;

  virtual bool isPsOut() const = 0;
  virtual bool isPlotGeneration() const = 0;
  virtual ZcDbDatabase* database() const = 0;
  virtual bool isBoundaryClipping() const = 0;

  // The rest answer the host's defaults.
  virtual void disableFastMoveDrag() const;
  virtual bool isNesting() const;
  virtual bool isDragging() const;
};

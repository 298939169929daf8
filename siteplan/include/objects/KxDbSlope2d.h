// KxDbSlope2d: the 2D slope, whose strokes run between a crest and a toe.
// The class is registered so that drawings keep slopes; its data, strokes
// and style link land with the slope.
#pragma once

#include <primitives/KxDbEntity.h>

class KxDbSlope2d : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSlope2d);

  KxDbSlope2d() = default;
  ~KxDbSlope2d() override = default;

  // Enters the slope in the reference lists of the styles it uses; a slope
  // without its style link uses none.
  virtual void appendStyleReferences() const {}
};

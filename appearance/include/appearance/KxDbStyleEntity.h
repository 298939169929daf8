// KxDbStyleEntity: the abstract base of the system's styled entities. A
// styled entity keeps its style's id and reports itself to that style
// (KxDbStyleObject::referenceEntityAppend) so that a changed style can redraw
// its users. This is the registered core the styled object modules build on:
// the name, project state and the style-reference hook.
#pragma once

#include <primitives/KxDbEntity.h>

class KxDbStyleEntity : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStyleEntity);

  ~KxDbStyleEntity() override;

  // The object's name; empty by default.
  virtual CString name() const;
  // Erased from its project (kept only in the drawing); 0 by default.
  virtual int isErasedFromProject() const;
  // Whether the object exists only in the drawing; true by default.
  virtual int isDrawingOnlyObject() const;
  // Enters this entity in its style's list of users: true for a null style,
  // false when the style cannot be opened for write.
  virtual int appendStyleReferences();

protected:
  KxDbStyleEntity();
};

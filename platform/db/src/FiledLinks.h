// Links of records to other objects of their drawing as the files keep them.
#pragma once

#include <db/DwgFiler.h>
#include <db/ObjectId.h>

#include "DbInternal.h"

namespace kxp {

// A link as a native filing keeps it: null when its object is missing (a
// handle a DXF file named but did not hold) or, in a drawing file, erased.
inline ZcDbObjectId FiledLink(const ZcDbDwgFiler* filer, ZcDbObjectId id) {
  DbStub* s = id.stub();
  if (s == nullptr || s->object == nullptr || s->unappended) return ZcDbObjectId();
  if (s->erased && filer->filerType() == ZcDb::kFileFiler) return ZcDbObjectId();
  return id;
}

// Whether a link is written to DXF: only to an object the file holds.
inline bool LiveLink(ZcDbObjectId id) {
  DbStub* s = id.stub();
  return s != nullptr && s->object != nullptr && !s->unappended && !s->erased;
}

}  // namespace kxp

// Connections of one object (the holder) to other objects (the targets),
// kept in the holder's extended data under a caller's application name:
// (1001 name), then one (1005 handle text) per target. Items of other group
// codes under the same name are kept and skipped. Entries whose handle no
// longer resolves in the holder's drawing are skipped. The application name
// is registered in the holder's drawing when the first list is written.
#pragma once

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class ZcDbObjectReactor;

// Adds the target once; a given reactor is attached to the holder as a
// transient reactor even when the target was there already. 1 when the
// holder opened for write.
int kxstLabelAppendConnection(const CString& appName, const ZcDbObjectId& holderId, const ZcDbObjectId& targetId,
                              ZcDbObjectReactor* reactor = nullptr);
// Erased holders can be asked.
int kxstLabelIsConnectionExist(const CString& appName, const ZcDbObjectId& holderId, const ZcDbObjectId& targetId);
// Removes the first entry of the target; the application item stays.
int kxstLabelRemoveConnection(const CString& appName, const ZcDbObjectId& holderId, const ZcDbObjectId& targetId);
// Appends the targets in stored order; 1 when `ids` is not empty afterwards
// (counting what it held before), 0 when the holder or its data is missing.
int kxstLabelGetConnectedIdArray(const CString& appName, const ZcDbObjectId& holderId, ZcDbObjectIdArray& ids);

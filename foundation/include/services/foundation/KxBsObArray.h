// KxBsObArray: a serializable array that owns its MFC objects. RemoveAll
// deletes every element; the archive form is a count, then each element as
// an object reference with its run-time class.
#pragma once

#include <mfc/Archive.h>
#include <mfc/CArray.h>
#include <mfc/Object.h>

// The platform's CObArray is a plain array; the object part comes from CObject.
class KxBsObArray : public CObArray, public CObject {
  DECLARE_SERIAL(KxBsObArray)
public:
  KxBsObArray();
  ~KxBsObArray() override;

  // Deletes every non-null element and empties the array.
  void RemoveAll();
  // Loading empties the array first (deleting the elements).
  void Serialize(CArchive& ar) override;
};

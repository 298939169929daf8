// The sources of the object-data and semantic-data values that expressions
// read through {OD:set:property} and {SD:property} variables.
//
// The expression engine does not own those stores: the data managers that
// keep them install these functions when they start and remove them when
// they stop. Without an installed source, such a variable has no value and
// the evaluation fails (an "OD:" variable whose set is not found reads 0).
#pragma once

#include <db/ObjectId.h>
#include <mfc/CString.h>

class COleVariant;

struct KxStExpressionDataSources {
  // The value of the semantic property `property` of `object` in the
  // working drawing; 1 when it has one.
  int (*semanticValue)(const ZcDbObjectId& object, const CString& property, COleVariant& value) = nullptr;
  // The object-data property set of that name in the working drawing, or
  // the null id.
  ZcDbObjectId (*propertySetIdByName)(const CString& setName) = nullptr;
  // Whether `setId` is the semantic-data registry (its values then come
  // from the semantic storage).
  int (*isSemanticRegistry)(const ZcDbObjectId& setId) = nullptr;
  // The value of property `property` of `object` in the object-data
  // storage of set `setId`; 1 when it has one.
  int (*objectDataValue)(const ZcDbObjectId& object, const ZcDbObjectId& setId, const CString& property,
                         COleVariant& value) = nullptr;
};

// Installs the sources (copied); null removes them.
void kxstSetExpressionDataSources(const KxStExpressionDataSources* sources);
const KxStExpressionDataSources& kxstExpressionDataSources();

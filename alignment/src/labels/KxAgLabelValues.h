// The values and locations alignment labels offer their label styles, and
// the answers to a style's value questions from a label's drawing context:
// shared by the standalone label entity and the label set's single label
// records, which show the same values of the same kinds.
#pragma once

#include "KxAgLabelLayout.h"
#include "KxAgTypes.h"

#include <mfc/CString.h>

class COleVariant;
class KxDbAlignment;
class KxRsPlanEntityCurve;
class KxStFeatureData;
class KxStValue;

namespace kxag {

// Appends the values of a label kind in their order (schedule tables,
// forTable non-zero: a curve without its PI values).
void labelAppendValues(KxStFeatureData& data, KxAg::StyleType kind, int forTable);
// Appends the locations of a label kind; with the insertion mark the first
// one is the label's insertion location.
void labelAppendLocations(KxStFeatureData& data, KxAg::StyleType kind, bool insertionMark);
// Every value of the context back to its initial state: a label never shows
// what the previous label left.
template <class Label>
void labelResetLayout(KxAgLabelLayout<Label>& context);
// The PI values of PI k of alignment `piAlignment` drawn on `drawn`; a curve
// label (forCurve non-zero) gives the element number of its curve as k and
// takes the PI whose element group holds it.
template <class Label>
void labelPreparePIData(KxAgLabelLayout<Label>& context, KxDbAlignment* piAlignment, KxDbAlignment* drawn, int k,
                        int forCurve);
// The value named `name` of a label of the kind from the context: 1 with the
// value set, 0 for no value, 1 and nothing set for a name the kind does not
// know. The point name and description are the label's own.
template <class Label>
int labelValue(KxAgLabelLayout<Label>& context, KxAg::StyleType kind, const CString& pointName,
               const CString& pointDescription, const CString& name, COleVariant& result, const KxStValue* format);
// The values of a curve element; its PI names come from the context.
template <class Label>
int labelCurveValue(KxAgLabelLayout<Label>& context, KxRsPlanEntityCurve* curve, KxDbAlignment* alignment,
                    const CString& name, COleVariant& result, const KxStValue* format);

}  // namespace kxag

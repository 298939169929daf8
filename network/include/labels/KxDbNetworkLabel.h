// KxDbNetworkLabel: the standalone label of a net (a point on it, a
// segment, a vertex, a casing, a crossing with another net). A net lists its
// own labels in its label set and the labels of other nets that refer to it
// as their second net; the module's reactor updates both kinds when the net
// changes.
//
// This first form is the registered class with the label record and the two
// update entry points the reactor calls, which mark the label for redrawing;
// the label's kinds, texts and drawing come with the network labels.
//
// Record after the KxDbLabel fields: UInt32 version (0). A later version
// fails with eMakeMeProxy.
#pragma once

#include <appearance/KxDbLabel.h>

class KxDbNet;

class KxDbNetworkLabel : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbNetworkLabel);

  KxDbNetworkLabel();
  KxDbNetworkLabel(const ZcDbObjectId& styleId, const ZcDbObjectId& netId);
  ~KxDbNetworkLabel() override;

  // The label's net (or, by reference, its second net) has changed. The
  // label is open for write.
  virtual void updateLabelByObject(KxDbNet* net);
  virtual void updateLabelByReference(KxDbNet* net);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};

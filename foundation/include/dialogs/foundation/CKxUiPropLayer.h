// CKxUiPropLayer: the property-grid item of a layer. It shows the layer's
// name (the by-block text for a null id) and opens the layer choice dialog
// from its "..." button; it accepts no typed text.
#pragma once

#include <foundation/CKxUiProp.h>

#include <db/ObjectId.h>

class CKxUiPropLayer : public CKxUiProp {
  DECLARE_DYNAMIC(CKxUiPropLayer)
public:
  CKxUiPropLayer(const CString& name, ZcDbObjectId layerId, int byBlockAllowed = 0, int sourceChoiceAllowed = 1,
                 int creationAllowed = 1, const wchar_t* description = nullptr, DWORD data = 0);
  ~CKxUiPropLayer() override;

  CString FormatProperty() override;
  void OnClickButton(CPoint point) override;
  KxUiPropType GetType() const override { return kLayer; }

  // The name of a layer record; "Error id" when it cannot be opened.
  static CString LayerNameFromId(ZcDbObjectId id);
  // The item's own id and name (no lookup in cells).
  ZcDbObjectId GetPropLayerId() const { return m_idLayer; }
  CString GetLayerName() const { return m_strLayerName; }
  bool IsByBlock() const { return m_idLayer.isNull(); }
  // Sets the layer (first on the row's first cell when that is a layer item).
  void SetLayer(ZcDbObjectId id);
  void UpdateLabels(int byBlockAllowed, int sourceChoiceAllowed, int creationAllowed, int redraw);
  const CString& GetByBlockText() const { return m_strByBlock; }
  BOOL IsDialogOpen() const { return m_bDialogOpen; }

protected:
  CKxUiProp* GetCopy() override;

private:
  CString m_strLayerName;
  CString m_strByBlock;
  ZcDbObjectId m_idLayer;
  int m_bDialogOpen = 0;
  int m_bByBlockAllowed = 0;
  int m_bSourceChoiceAllowed = 1;
  int m_bCreationAllowed = 1;
};

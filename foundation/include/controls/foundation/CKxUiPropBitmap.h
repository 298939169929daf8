// CKxUiPropBitmap: a two-state toggle of the property grid, drawn as one of
// two bitmaps; a click on the value flips the state and tells the owner
// (message 1129). It has no button and no text editing.
#pragma once

#include <foundation/CKxUiProp.h>

class CKxUiPropBitmap : public CKxUiProp {
  DECLARE_DYNAMIC(CKxUiPropBitmap)
public:
  CKxUiPropBitmap(const CString& name, const wchar_t* description = nullptr, DWORD data = 0);
  ~CKxUiPropBitmap() override;

  // 1 shows the first image, 0 the second.
  int GetState() const { return m_nState; }
  void SetState(int state);
  // Loads a bitmap file (.bmp, as LoadImage reads it, its greys in the 3D
  // colours) into the first (first != 0) or the second image. A bare file name is looked up in the
  // folder of the host program. 1 on success; 0 leaves the image empty.
  int SetImage(const CString& path, int first);
  // The same from bitmap resource `resourceId` of a module (null: the module
  // that holds it); the row icon set by SetIcon is cleared first.
  int SetImage(UINT resourceId, HINSTANCE instance, int first);
  HBITMAP GetImage(int first) const;

  void OnDrawValue(CDC* pDC, CRect rect) override;
  void OnDrawButton(CDC*, CRect) override {}
  BOOL OnEdit(LPPOINT point) override;
  void OnClickButton(CPoint) override {}
  KxUiPropType GetType() const override { return kBitmap; }

protected:
  CKxUiProp* GetCopy() override;

  CBitmap m_First;
  CBitmap m_Second;
  int m_nState = 1;
};

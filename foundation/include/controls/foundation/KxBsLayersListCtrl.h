// KxBsLayersListCtrl: an owner-drawn report list that draws its rows itself,
// can show a colour swatch in chosen columns, and shows the full text of a
// cut-off cell in a tooltip over the cell. The line-type and text-style
// pick dialogs list with it.
//
// The class also carries the control library's colour notation,
// ColorToText / ColorFromText, which needs no window:
//   "book|colour"  a colour-book colour (book and colour name),
//   otherwise the colour's display name ("BYLAYER", "red", "42", "R,G,B");
// read back with the host's localised names, "257" (index 0), index names
// and numbers, RGB triples and "book|colour"; anything else is by layer.
#pragma once

#include <db/CmColor.h>
#include <gdi/ListCtrl.h>
#include <gdi/ToolTipCtrl.h>
#include <mfc/CArray.h>
#include <mfc/CList.h>
#include <mfc/CString.h>

class KxBsLayersListCtrl : public CListCtrl {
public:
  // Cells tracked for the cut-off flag per row; later columns are not.
  static constexpr int kTrackedColumns = 6;

  KxBsLayersListCtrl();
  ~KxBsLayersListCtrl() override;

  // Draws one row: background, then every column's text (and swatch).
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  // Rebuilds the tooltip's tools: one per cell, showing the cell's text
  // when the cell was drawn cut off.
  void UpdateToolTips();

  // The colour notation of lists and the property grid.
  static CString ColorToText(const ZcCmColor& color);
  static ZcCmColor ColorFromText(const CString& text);

  // Columns whose cells show a colour swatch before their text.
  void AddColorColumn(int column);
  void RemoveColorColumns() { m_colorColumns.RemoveAll(); }
  bool IsColorColumn(int column) const;
  const CUIntArray& GetColorColumns() const { return m_colorColumns; }

  // Whether the cell's text was wider than its space at the last drawing.
  bool IsCellCutOff(int row, int column) const;
  CToolTipCtrl& GetToolTip() { return m_toolTip; }

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

private:
  void CreateToolTip();
  void SetCutOff(int row, int column, bool cut);

  CToolTipCtrl m_toolTip;
  CList<bool, bool> m_cutOff{10};
  CUIntArray m_colorColumns;
  int m_nToolId = 0;
};

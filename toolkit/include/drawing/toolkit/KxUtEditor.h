// Small helpers for the host's editor: the pick-first selection, the current
// layout, a scoped highlight, the wait cursor, viewport numbers, whether a
// point is in view, repainting during long work and a yes/no question.
#pragma once

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <mfc/WinTypes.h>
#include <rx/ZcArray.h>

// The active layout's id (with allowModel false a paper layout is named
// even while model space is active); null when there is none.
ZcDbObjectId kxdbGetCurrentLayoutId(bool allowModel);
// Makes the layout current; when that fails, "Model". TRUE when a layout
// became (or already was) current.
int kxdbSetCurrentLayoutId(ZcDbObjectId id);

// The entity (or entities) become the pick-first selection; null or empty
// does nothing.
void kxdbSetPickFirstObjectId(ZcDbObjectId id);
void kxdbSetPickFirstObjectIdArray(const ZcArray<ZcDbObjectId>& ids);
// Reads and clears the pick-first selection, keeping entities of the type
// (a DXF name, wildcards allowed; empty: any). The single form answers the
// entity when exactly one was selected, else null.
ZcDbObjectId kxdbGetPickFirstObjectId(const CString& type);
ZcArray<ZcDbObjectId> kxdbGetPickFirstObjectIdArray(const CString& type);

// Highlights an entity for its lifetime (a display state only).
class KxUtAutoHighlightEntity {
public:
  explicit KxUtAutoHighlightEntity(ZcDbObjectId id);
  ~KxUtAutoHighlightEntity();
  KxUtAutoHighlightEntity(const KxUtAutoHighlightEntity&) = delete;
  KxUtAutoHighlightEntity& operator=(const KxUtAutoHighlightEntity&) = delete;
  void highlight() const;
  void unhighlight() const;
  ZcDbObjectId entityId() const { return m_id; }

private:
  ZcDbObjectId m_id;
};

void kxedSetWaitCursor();
void kxedEndWaitCursor();
// The numbers of the viewports of the current space; FALSE when they cannot
// be read.
BOOL kxedGetViewportNumbers(ZcArray<int>& numbers);
// Whether the point (UCS) lies in the current view (its border included;
// the view's twist is not taken into account).
BOOL kxutPntInScreen(const ZcGePoint2d& point);
// Lets waiting paint messages through. Always 0.
int kxutProcessPaintMessages();
// Does nothing.
void kxutZoomWindow();
// Asks a yes/no question with the default offered. TRUE with answer 1 (yes)
// or 0 (no); FALSE (answer untouched) when cancelled.
int kxutPromptYesNo(const CString& prompt, int& answer, BOOL defaultYes);

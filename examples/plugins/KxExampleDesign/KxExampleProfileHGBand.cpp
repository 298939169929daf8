// The demo profile view's horizontal-geometry band.
#include "KxExampleProfileHGBand.h"

#include "KxExampleSupport.h"

#include <KxDbAlignment.h>
#include <KxDbProfileView.h>
#include <KxDbProfileViewBandSet.h>
#include <KxDbProfileViewBandStyleHG.h>
#include <KxMtProfile.h>
#include <KxPfObjectsApp.h>
#include <KxPfStyleManager.h>
#include <KxRsProfileViewBand.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsDisplayStyle.h>
#include <db/HostApplicationServices.h>

#include <string>

namespace {

using kxexample::Say;

// Adds a horizontal-geometry band under the first profile view and prints the band with the
// alignment data it shows. ProfileHGBandCommand takes the alignment from the view, enters a new
// style in the style tree and appends a band that refers to both by id. The describing function
// then reads everything back from the database, so the view has to be closed before it is called.
// The check command runs that same function alone.
constexpr const wchar_t* kExHgStyleName = L"Демо план";

// Goes from the view to its horizontal-geometry bands and from there to the alignment. With
// several such bands each is printed, but the alignment of the last one is used for the elements
// and PIs.
void ExHgDescribe(const wchar_t* command, ZcDbDatabase* db) {
  const ZcDbObjectId viewId = kxexample::FirstInModelSpace(db, KxDbProfileView::desc());
  KxDbProfileView* view = nullptr;
  if (viewId.isNull() || zcdbOpenObject(view, viewId, ZcDb::kForRead) != Zcad::eOk) {
    Say(std::wstring(command) + L": no view.");
    return;
  }
  std::wstring text = std::wstring(command) + L":";
  ZcDbObjectId alignmentId;
  for (KxRsProfileViewBand* band = view->bandSet().bandBottomFirst(); band != nullptr; band = band->nextBand()) {
    // Bands of other types under the same view are passed over.
    if (band->type() != KxRsProfileViewBand::kHorizontalGeometry) continue;
    alignmentId = band->alignment();
    KxDbProfileViewBandStyleHG* style = nullptr;
    if (zcdbOpenObject(style, band->style(), ZcDb::kForRead) == Zcad::eOk) {
      text += L" bottom band " + std::wstring(band->typeString().GetString()) + L" (" +
              std::wstring(style->name().GetString()) + L", " + kxexample::Fixed(style->height(), 1) + L", mode " +
              std::to_wstring(style->drawLabelMode()) + L")";
      style->close();
    }
  }
  view->close();
  KxDbAlignment* alignment = nullptr;
  if (alignmentId.isNull() || zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) {
    Say(text + L"; no alignment.");
    return;
  }
  // The getters below take no alignment: they read what this call has prepared, so they must stay
  // between the open and the close.
  KxMtProfile::openAlignmentBandHG(alignment);
  ZcArray<int> kinds, indices, sides, numbers, curves, in, out;
  ZcArray<double> starts, ends;
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  ZcArray<CString> descriptions;
  KxMtProfile::getAlignmentBandHG_Elements(kinds, starts, ends, indices);
  KxMtProfile::getAlignmentBandHG_PI_Data(pis, sides, numbers, descriptions, curves, in, out);
  text += L"; elements";
  for (int i = 0; i < kinds.length(); ++i)
    text += L" " + std::to_wstring(kinds[i]) + L"@" + kxexample::Fixed(starts[i], 1);
  text += L"; PIs " + std::to_wstring(pis.length());
  KxMtProfile::closeAlignmentBandHG();
  Say(text + L".");
}

}  // namespace

void ProfileHGBandCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId viewId = kxexample::FirstInModelSpace(db, KxDbProfileView::desc());
  KxDbProfileView* view = nullptr;
  if (viewId.isNull() || zcdbOpenObject(view, viewId, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEHGBAND: no view.");
    return;
  }
  // The id is copied while the view is open for read, so the view can be closed during the work on
  // the style and opened for write later.
  const ZcDbObjectId alignmentId = view->alignmentId();
  view->close();

  auto* style = new KxDbProfileViewBandStyleHG();
  // The defaults come first; the label mode, height and visible parts set below then stand over
  // them.
  style->createDefault();
  style->setDrawLabelMode(KxPf::kDrawLabelExtended);
  style->setHeight(20.0);
  for (int i : {3, 24, 25, 26}) style->displayStyle2dAt(i)->setVisible(1);
  style->setName(kExHgStyleName);
  ZcDbObjectId styleId;
  KxDbTreeNode* node = nullptr;
  const ZcDbObjectId nodeId = kxpfStyleManager()->styleRoot(KxPf::kStyleViewBandHG, db);
  // The style is not in the database yet, so without a node to enter it in, it is deleted and
  // nothing in the drawing has changed.
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) {
    delete style;
    Say(L"KXDEMOPROFILEHGBAND: no band style node.");
    return;
  }
  if (db->addZcDbObject(styleId, style) != Zcad::eOk) {
    delete style;
    node->close();
    return;
  }
  // The database owns the style now. It is closed, and the node and the band use its id.
  style->close();
  node->setAt(kExHgStyleName, styleId, true);
  node->close();

  if (zcdbOpenObject(view, viewId, ZcDb::kForWrite) != Zcad::eOk) return;
  auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kHorizontalGeometry);
  band->setStyle(styleId);
  // The band carries its own alignment id, the one taken from the view, and the description reads
  // it back from there.
  band->setAlignment(alignmentId);
  band->setGap(3.0);
  band->setDescription(CString(L"План"));
  // The band is passed on complete, with style, alignment, gap and description set, and is not
  // used here afterwards.
  view->bandSet().append(band, KxRsProfileViewBand::kBottom);
  view->close();
  ExHgDescribe(L"KXDEMOPROFILEHGBAND", db);
}

// Reads the stored band back under its own command name and changes nothing.
void ProfileHGBandCheckCommand() {
  ExHgDescribe(L"KXDEMOPROFILEHGBANDCHECK", zcdbHostApplicationServices()->workingDatabase());
}

// The assembly style's title in a design section: placed at the section's
// anchor point and scaled by the section view it is shown in.
#include "KxDbAssembly.h"
#include "KxDbCorridorAssemblyStyle.h"
#include "KxDbRedSection.h"

#include <KxDbSectionView.h>

void KxDbCorridorAssemblyStyle::drawTitleInRedSetion(ZcGiWorldDraw* draw, KxDbAssembly* assembly,
                                                     KxDbRedSection* section, KxDbSectionView* view) const {
  // Without a world draw or a section there is nothing to draw on or at.
  if (draw == nullptr || section == nullptr || titleUseForRedSection() == 0) return;
  KxRsDisplayStyle* title = displayTitleText(draw);
  if (title == nullptr || !title->visibleForDraw(assembly)) return;
  const double h = view != nullptr ? view->scaleHorizontal() : 1.0;
  const double v = view != nullptr ? view->scaleVertical() : 1.0;
  layout_data.assembly = assembly;
  drawTitle(draw, section, section->acadLocationPoint(titleLocation()), h, v);
}

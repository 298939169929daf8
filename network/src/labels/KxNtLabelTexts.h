// The label values of a vertex, and the tooltips of a point on a net, of a
// crossing of two nets, of a segment and of a casing: each renders a
// template through a temporary label of its kind in the network label's
// layout data (emptied afterwards). The module installs them as the net's
// text hooks at start-up.
#pragma once

#include <mfc/CString.h>

class KxDbNet;
class KxDbVertex;

namespace kxntlabels {

// Fills a template with a vertex's label values (vertex inscriptions and
// tooltips).
CString vertexText(KxDbVertex* vertex, const CString& text);
// The crossing tooltip lists the net lying higher first (this net on a tie).
CString tooltipPointOn(KxDbNet* net, const CString& text, double param);
CString tooltipCrossing(KxDbNet* net, const CString& text, double param, KxDbNet* other, double otherParam);
CString tooltipSegment(KxDbNet* net, const CString& text, double param);
CString tooltipCase(KxDbNet* net, int caseId, const CString& text, double param);

}  // namespace kxntlabels

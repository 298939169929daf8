// A drawing made plain for readers that know only the standard entities:
// every entity of the system's own classes (registered names that do not
// begin with "AcDb"), and every proxy entity that carries a drawing,
// becomes an anonymous block ("*U<n>") of the plain entities of its drawing
// inserted where the entity stands, on its layer. The drawing is taken as
// proxy graphics (the capture of the drawing library, or what a proxy
// kept) and played back: lines and open polylines as LINE, LWPOLYLINE
// (planar, in the XY plane) or 3D POLYLINE, outlines as closed polylines,
// filled outlines as SOLID hatches, circles, arcs, texts, points, xlines
// and rays as themselves, each with the colour, layer and line weight it is
// drawn with, and the line type (and its scale) the drawing names. The
// block's base is the lowest corner of the drawing, and so is the insertion
// point.
//
// A proxy entity is replaced even when its class does not allow erasing
// (the plain drawing never goes back to its application); one that cannot
// be erased at all is kept as it is. Host entities that an object of the
// system erases with itself (a schedule its tables) stay in the drawing.
//
// The entities of every block (model space, paper spaces, block
// definitions) are converted; objects that are not entities stay as they
// are.
#pragma once

#include <string>

class ZcDbDatabase;
class ZcDbEntity;

namespace kxp {

// Whether an entity is one that other programs do not know: of a system
// class, or a proxy entity that keeps a drawing.
bool NeedsPlainForm(const ZcDbEntity* entity);

// Converts `target` in place. The drawings are taken from `source`, the same
// drawing (found by handle; `source` may be `target`): a copy of a drawing
// read back can be made plain from the drawing its objects draw in.
// `converted` receives the number of entities replaced. False with `error`
// (one line) when an entity cannot be replaced; `target` may then be half
// converted and is to be dropped.
bool MakePlainDrawing(ZcDbDatabase& source, ZcDbDatabase& target, int& converted, std::wstring& error);

}  // namespace kxp

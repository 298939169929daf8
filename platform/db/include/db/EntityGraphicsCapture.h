// The entity drawing captured as proxy graphics: the standard binary layout
// of drawing commands that DXF and drawing files carry for entities of
// classes other programs do not know (groups 92 and 310 of an entity in
// DXF). The database cannot draw (the drawing interfaces sit above it), so
// the drawing library registers the capture here at load time.
#pragma once

#include <cstdint>
#include <vector>

class ZcDbEntity;

namespace kxp {

// Fills bytes with the proxy graphics of the entity's worldDraw; false when
// the entity draws nothing that can be captured.
using EntityGraphicsCapture = bool (*)(const ZcDbEntity* entity, std::vector<std::uint8_t>& bytes);

// Installs the capture (null removes it); returns the previous one.
EntityGraphicsCapture SetEntityGraphicsCapture(EntityGraphicsCapture capture);
EntityGraphicsCapture GetEntityGraphicsCapture();

}  // namespace kxp

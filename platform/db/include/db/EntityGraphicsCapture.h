// The entity drawing captured as proxy graphics: the standard binary layout
// of drawing commands that DXF and drawing files carry for entities of
// classes other programs do not know (groups 92 and 310 of an entity in
// DXF). The database cannot draw (the drawing interfaces sit above it), so
// the drawing library registers the capture here at load time, and with it
// the playback that a proxy entity draws its kept graphics with and the
// extents of an entity's drawing that its extents come from.
#pragma once

#include <cstdint>
#include <vector>

class ZcDbDatabase;
class ZcDbEntity;
class ZcDbExtents;
class ZcGiWorldDraw;

namespace kxp {

// Fills bytes with the proxy graphics of the entity's worldDraw; false when
// the entity draws nothing that can be captured.
using EntityGraphicsCapture = bool (*)(const ZcDbEntity* entity, std::vector<std::uint8_t>& bytes);
// Draws proxy graphics through mode; db resolves layer commands. False when
// the data is damaged.
using EntityGraphicsPlayback = bool (*)(const std::vector<std::uint8_t>& bytes, ZcGiWorldDraw* mode,
                                        ZcDbDatabase* db);
// The world extents of what an entity draws; false when it draws nothing
// with extents.
using EntityDrawingExtents = bool (*)(const ZcDbEntity* entity, ZcDbExtents& extents);

// Install a hook (null removes it); each returns the previous one.
EntityGraphicsCapture SetEntityGraphicsCapture(EntityGraphicsCapture capture);
EntityGraphicsCapture GetEntityGraphicsCapture();
EntityGraphicsPlayback SetEntityGraphicsPlayback(EntityGraphicsPlayback playback);
EntityGraphicsPlayback GetEntityGraphicsPlayback();
EntityDrawingExtents SetEntityDrawingExtents(EntityDrawingExtents extents);
EntityDrawingExtents GetEntityDrawingExtents();

}  // namespace kxp

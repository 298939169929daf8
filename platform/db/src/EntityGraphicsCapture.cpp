// The registered capture and playback of entity drawings as proxy graphics.
#include <db/EntityGraphicsCapture.h>

#include <atomic>

namespace kxp {

namespace {
// Holds three hooks for entity drawings, one each for capture, playback and extents, in atomics so
// that they can be swapped and read from different threads without a lock. Each starts as null,
// and each setter returns the hook it replaced, which lets a caller put it back afterwards.
std::atomic<EntityGraphicsCapture> gCapture{nullptr};
std::atomic<EntityGraphicsPlayback> gPlayback{nullptr};
std::atomic<EntityDrawingExtents> gExtents{nullptr};
}  // namespace

EntityGraphicsCapture SetEntityGraphicsCapture(EntityGraphicsCapture capture) { return gCapture.exchange(capture); }
EntityGraphicsCapture GetEntityGraphicsCapture() { return gCapture.load(); }
EntityGraphicsPlayback SetEntityGraphicsPlayback(EntityGraphicsPlayback playback) {
  return gPlayback.exchange(playback);
}
EntityGraphicsPlayback GetEntityGraphicsPlayback() { return gPlayback.load(); }
EntityDrawingExtents SetEntityDrawingExtents(EntityDrawingExtents extents) { return gExtents.exchange(extents); }
EntityDrawingExtents GetEntityDrawingExtents() { return gExtents.load(); }

}  // namespace kxp

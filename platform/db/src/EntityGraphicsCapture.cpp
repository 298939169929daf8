// The registered capture of entity drawings as proxy graphics.
#include <db/EntityGraphicsCapture.h>

#include <atomic>

namespace kxp {

namespace {
std::atomic<EntityGraphicsCapture> gCapture{nullptr};
}  // namespace

EntityGraphicsCapture SetEntityGraphicsCapture(EntityGraphicsCapture capture) { return gCapture.exchange(capture); }
EntityGraphicsCapture GetEntityGraphicsCapture() { return gCapture.load(); }

}  // namespace kxp

// The table of the native routines.
#include <native/NativeTable.h>

namespace {

// Needs a local table named t in scope; the :: takes the global routine, not a member of the same
// name.
#define KXN_FILL_SLOT(name, params) t.name = &::name;

KxNativeTable makeDefaults() {
  KxNativeTable t{};
  KX_NATIVE_CLOTHOID_ROUTINES(KXN_FILL_SLOT)
  KX_NATIVE_BICLOTHOID_ROUTINES(KXN_FILL_SLOT)
  KX_NATIVE_TRANSITION_ROUTINES(KXN_FILL_SLOT)
  KX_NATIVE_FILLET_ROUTINES(KXN_FILL_SLOT)
  KX_NATIVE_CLIP_ROUTINES(KXN_FILL_SLOT)
  KX_NATIVE_POINTSET_ROUTINES(KXN_FILL_SLOT)
  KX_NATIVE_COMMON_TANGENT_ROUTINES(KXN_FILL_SLOT)
  KX_NATIVE_TANGENT_ARC_ROUTINES(KXN_FILL_SLOT)
  KX_NATIVE_ARC_ARC_ROUTINES(KXN_FILL_SLOT)
  KX_NATIVE_CONVERSION_DOUBLE_ROUTINES(KXN_FILL_SLOT)
  KX_NATIVE_CONVERSION_ROUTINES(KXN_FILL_SLOT)
  KX_NATIVE_TRIANGULATION_ROUTINES(KXN_FILL_SLOT)
  KX_NATIVE_GEOLOGY_ROUTINES(KXN_FILL_SLOT)
  KX_NATIVE_SLOPE_ROUTINES(KXN_FILL_SLOT)
  return t;
}

#undef KXN_FILL_SLOT

}  // namespace

const KxNativeTable& kxNativeDefaults() {
  // Built on the first call, so static initializers elsewhere can already use it.
  static const KxNativeTable defaults = makeDefaults();
  return defaults;
}

// Hands out the one mutable table: a slot replaced through it stays replaced for later callers
// until kxNativeReset.
KxNativeTable& kxNative() {
  static KxNativeTable table = kxNativeDefaults();
  return table;
}

// Assigns in place, so references obtained earlier stay valid and see the defaults again.
void kxNativeReset() { kxNative() = kxNativeDefaults(); }

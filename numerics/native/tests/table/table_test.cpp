// The table of native routines: defaults, swapping a slot, restoring.
#include <native/NativeTable.h>

#include <gtest/gtest.h>

namespace {

int fakeLength(double*, double*, double*, double*, double*, double*, double*, double*, double* length) {
  *length = 42.0;
  return 7;
}

TEST(NativeTable, StartsWithTheLibraryRoutinesAndRestores) {
  EXPECT_EQ(kxNative().KX_JCL_F12, &KX_JCL_F12);
  EXPECT_EQ(kxNative().KX_JCL_B1, &KX_JCL_B1);
  EXPECT_EQ(kxNative().KX_JCL_D4S, &KX_JCL_D4S);
  {
    // The inner block matters: the slot is restored when scope is destroyed.
    KxNativeTableScope scope;
    kxNative().KX_JCL_F12 = &fakeLength;
    double v[8] = {1e20, 1, 1, 0, 0, 1, 0, 0.5}, len = 0;
    EXPECT_EQ(kxNative().KX_JCL_F12(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &len), 7);
    EXPECT_EQ(len, 42.0);
  }
  EXPECT_EQ(kxNative().KX_JCL_F12, &KX_JCL_F12);
  // Replaced without a scope, so the reset has to undo it.
  kxNative().KX_JCL_F12 = &fakeLength;
  kxNativeReset();
  EXPECT_EQ(kxNative().KX_JCL_F12, kxNativeDefaults().KX_JCL_F12);
}

}  // namespace

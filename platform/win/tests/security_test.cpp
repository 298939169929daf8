// Security identifiers: made and freed, bad arguments refused, and a token
// that holds the built-in Administrators group at most.
#include <win/Security.h>

#include <gtest/gtest.h>

namespace {

TEST(SecurityTest, OnlyTheAdministratorsGroupCanBeHeld) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = reinterpret_cast<PSID>(1);
  EXPECT_FALSE(AllocateAndInitializeSid(&nt, 0, 0, 0, 0, 0, 0, 0, 0, 0, &sid));
  EXPECT_EQ(nullptr, sid);
  EXPECT_FALSE(AllocateAndInitializeSid(&nt, 9, 0, 0, 0, 0, 0, 0, 0, 0, &sid));
  EXPECT_FALSE(AllocateAndInitializeSid(nullptr, 2, 0, 0, 0, 0, 0, 0, 0, 0, &sid));

  // Users (alias 545) and a three-part identifier are never held.
  struct Case {
    BYTE count;
    DWORD rid;
  };
  for (const Case& c : {Case{2, 0x221}, Case{3, DOMAIN_ALIAS_RID_ADMINS}}) {
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, c.count, SECURITY_BUILTIN_DOMAIN_RID, c.rid, 0, 0, 0, 0, 0, 0, &sid));
    BOOL member = TRUE;
    EXPECT_TRUE(CheckTokenMembership(nullptr, sid, &member));
    EXPECT_FALSE(member) << c.rid;
    EXPECT_EQ(nullptr, FreeSid(sid));
  }
  // The administrators: answered either way, but only for the process's token.
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                       &sid));
  BOOL member = 2;
  EXPECT_TRUE(CheckTokenMembership(nullptr, sid, &member));
  EXPECT_TRUE(member == TRUE || member == FALSE);
  EXPECT_FALSE(CheckTokenMembership(reinterpret_cast<HANDLE>(8), sid, &member));
  EXPECT_FALSE(CheckTokenMembership(nullptr, sid, nullptr));
  EXPECT_FALSE(CheckTokenMembership(nullptr, nullptr, &member));
  FreeSid(sid);
}

}  // namespace

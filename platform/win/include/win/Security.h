// Security identifiers and token membership. An identifier is an authority
// and up to eight sub-authorities. Tokens are the process's own user: the
// built-in Administrators group (S-1-5-32-544) holds the superuser and the
// members of the groups "sudo", "wheel" and "admin"; a token holds no other
// identifier.
#pragma once

#include <mfc/WinTypes.h>

struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};
using PSID_IDENTIFIER_AUTHORITY = SID_IDENTIFIER_AUTHORITY*;
using PSID = void*;
using PBOOL = BOOL*;

#define SECURITY_NT_AUTHORITY \
  { 0, 0, 0, 0, 0, 5 }
#define SECURITY_BUILTIN_DOMAIN_RID 0x00000020
#define DOMAIN_ALIAS_RID_ADMINS 0x00000220

// A new identifier of `subAuthorityCount` (1 to 8) of the sub-authorities
// given, freed with FreeSid; FALSE (and *sid null) for a bad count or a null
// argument.
BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE subAuthorityCount, DWORD subAuthority0,
                              DWORD subAuthority1, DWORD subAuthority2, DWORD subAuthority3, DWORD subAuthority4,
                              DWORD subAuthority5, DWORD subAuthority6, DWORD subAuthority7, PSID* sid);
PSID FreeSid(PSID sid);
// *isMember tells whether the token (null: the calling process's) holds the
// identifier; FALSE for a null identifier or result, or another token.
BOOL CheckTokenMembership(HANDLE token, PSID sid, PBOOL isMember);

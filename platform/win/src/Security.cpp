// Security identifiers over the process's user and groups.
#include <win/Security.h>

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// What a PSID points to here. Only the first count entries of sub carry meaning; the array has
// room for the eight values AllocateAndInitializeSid accepts.
struct SecurityIdentifier {
  SID_IDENTIFIER_AUTHORITY authority;
  BYTE count;
  std::array<DWORD, 8> sub;
};

bool IsBuiltinAdministrators(const SecurityIdentifier& sid) {
  static const BYTE kNt[6] = {0, 0, 0, 0, 0, 5};
  return std::memcmp(sid.authority.Value, kNt, sizeof kNt) == 0 && sid.count == 2 &&
         sid.sub[0] == SECURITY_BUILTIN_DOMAIN_RID && sid.sub[1] == DOMAIN_ALIAS_RID_ADMINS;
}

// The superuser and the members of the groups that may act as it.
bool ProcessUserIsAdministrator() {
  if (::geteuid() == 0) return true;
  // With a size of 0, getgroups stores nothing and returns the number of groups, which sizes the
  // vector for the second call. The search below stops at got, the number that call really filled
  // in.
  const int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  const int got = ::getgroups(n, groups.data());
  if (got <= 0) return false;
  for (const char* name : {"sudo", "wheel", "admin"}) {
    const group* g = ::getgrnam(name);
    if (g != nullptr && std::find(groups.begin(), groups.begin() + got, g->gr_gid) != groups.begin() + got) return true;
  }
  return false;
}

}  // namespace

BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD s0, DWORD s1, DWORD s2, DWORD s3,
                              DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* sid) {
  if (sid == nullptr) return FALSE;
  *sid = nullptr;
  if (authority == nullptr || count < 1 || count > 8) return FALSE;
  auto* made = new SecurityIdentifier{*authority, count, {s0, s1, s2, s3, s4, s5, s6, s7}};
  // Values past count are dropped whatever the caller passed: with a count of 2, s2 to s7 become
  // 0.
  for (std::size_t i = count; i < made->sub.size(); ++i) made->sub[i] = 0;
  *sid = made;
  return TRUE;
}

PSID FreeSid(PSID sid) {
  // Takes back ownership of what AllocateAndInitializeSid created with new; a null sid is harmless
  // to delete.
  delete static_cast<SecurityIdentifier*>(sid);
  return nullptr;
}

BOOL CheckTokenMembership(HANDLE token, PSID sid, PBOOL isMember) {
  // Only a null token is accepted, since the answer comes from the current process. Any identifier
  // but the administrators' group succeeds with *isMember set to FALSE.
  if (token != nullptr || sid == nullptr || isMember == nullptr) return FALSE;
  const auto& id = *static_cast<const SecurityIdentifier*>(sid);
  *isMember = IsBuiltinAdministrators(id) && ProcessUserIsAdministrator() ? TRUE : FALSE;
  return TRUE;
}

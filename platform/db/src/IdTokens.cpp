// The table keeps the database's serial number and the handle, never the
// id itself: an id of a database that is gone would point at freed memory.
#include <db/IdTokens.h>

#include <db/Database.h>
#include <db/Handle.h>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kxp {
namespace {
using IdTokenKey = std::pair<std::uint32_t, std::uint64_t>;  // database serial, handle
struct IdTokenTable {
  std::mutex lock;
  std::vector<IdTokenKey> keys;  // token i + 1
  std::map<IdTokenKey, std::uint32_t> tokens;
};
IdTokenTable& idTokenTable() {
  static IdTokenTable table;
  return table;
}
}  // namespace

std::uint32_t objectIdToken(const ZcDbObjectId& id) {
  if (id.isNull() || id.database() == nullptr) return 0;
  const IdTokenKey key{id.database()->serialNumber(), (static_cast<std::uint64_t>(id.handle().high()) << 32) | id.handle().low()};
  IdTokenTable& table = idTokenTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.tokens.find(key);
  if (found != table.tokens.end()) return found->second;
  table.keys.push_back(key);
  const auto token = static_cast<std::uint32_t>(table.keys.size());
  table.tokens.emplace(key, token);
  return token;
}

ZcDbObjectId objectIdFromToken(std::uint32_t token) {
  IdTokenKey key;
  {
    IdTokenTable& table = idTokenTable();
    std::lock_guard<std::mutex> guard(table.lock);
    if (token == 0 || token > table.keys.size()) return ZcDbObjectId::kNull;
    key = table.keys[token - 1];
  }
  ZcDbDatabase* db = ZcDbDatabase::fromSerialNumber(key.first);
  ZcDbObjectId id;
  if (db == nullptr || db->getZcDbObjectId(id, false, ZcDbHandle(static_cast<std::uint64_t>(key.second))) != Zcad::eOk) return ZcDbObjectId::kNull;
  return id.isValid() && !id.isErased() ? id : ZcDbObjectId::kNull;
}

}  // namespace kxp

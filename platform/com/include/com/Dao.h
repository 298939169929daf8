// The DAO database engine, as far as the utilities use it: compaction of a
// database file into a new file (SQLite's VACUUM INTO, the destination
// bound as a parameter).
//
// Created as "DAO.DBEngine.120" or by the class identifier
// {00000021-0000-0010-8000-00AA006D2EA4}, which is also the interface
// identifier of _DBEngine.
#pragma once

#include <com/ComPtr.h>

namespace DAO {

// "Database already exists" and "could not find file".
inline constexpr HRESULT daoErrDatabaseExists = static_cast<HRESULT>(0x800A0C84L);
inline constexpr HRESULT daoErrFileNotFound = static_cast<HRESULT>(0x800A0BEAL);

class _DBEngine : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x00000021, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};

  // Writes a compacted copy of the source database into the destination,
  // which must not exist. Each name is a path or a connection string with a
  // Data Source. The source is only read. A failure leaves no destination
  // file behind. Locale and options are accepted and not used.
  void CompactDatabase(const _bstr_t& srcName, const _bstr_t& dstName, const _variant_t& dstLocale = vtMissing,
                       const _variant_t& options = vtMissing, const _variant_t& srcLocale = vtMissing);

  _DBEngine() = default;

protected:
  void* queryInterface(REFIID riid) override;
};
KX_COM_SMARTPTR_TYPEDEF(_DBEngine);

}  // namespace DAO

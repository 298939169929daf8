// The native drawing file: the platform's own versioned binary container,
// written and read through the DWG filer (file filer kind, kFileFiler, ids
// as handles). ZcDbDatabase::saveAs and readDwgFile use it.
//
// Layout (integers little-endian, texts as the filer writes them: a UInt32
// count of UTF-16 code units, then the units; varints unsigned LEB128):
//   8 bytes   magic "KXDWG" 0x1A 0x0D 0x0A (a text-mode copy breaks it)
//   UInt32    format version (kDrawingFormatVersion: 3; 2 and 1 are read
//             too)
//   UInt16    drawing version, UInt16 maintenance version of the writer
//   UInt64    handle seed
//   UInt8     packing of the body (0 stored, 1 deflate: a zlib stream)
//   UInt64    size of the body unpacked
//   ...       the body, packed:
//     UInt32  n, then n bytes: the header variables (dwgOutHeader)
//     UInt32  n, then n UInt64: the handles of the root objects (symbol
//             tables, named-objects dictionary, ... in kxp::DbRoot order)
//     UInt32  number of classes, then per class: String registered name,
//             String DXF name, String application text, Int32 proxy flags,
//             Int32 drawing version, Int32 maintenance version, UInt8 flags
//             (1: entity class), UInt32 number of parents, the parents'
//             names (String each, nearest first). Records a DXF file gave
//             that are kept with their groups (proxy flag 0x10000, see
//             db/ProxyObject.h) have entries of their own, one per name and
//             DXF name, and are always read back as such proxies, even when
//             the name is that of a loaded class.
//     UInt32  number of objects, then per object in rising handle order:
//             varint handle minus the previous object's (the first: minus
//             0; never 0), varint class index, UInt8 flags (1: erased,
//             only in files of earlier saves, which kept erased objects;
//             2: proxy graphics follow), varint n, n bytes: the object's
//             dwgOutFields; with flag 2 (entities only), varint n (not 0),
//             n bytes: the entity's proxy graphics (the drawing of an
//             entity of a module's class, captured at save, so that a host
//             without the module draws it; a proxy entity writes back the
//             graphics it was read with)
//   UInt32    CRC-32 of every byte before it
//
// Format 2 (read only) is format 3 without proxy graphics (flag 2).
// Format 1 (read only) has no packing byte and body size: the parts of the
// body follow the handle seed as they are, and an object record is UInt64
// handle, UInt32 class index, UInt64 owner handle (unused), UInt8 flags,
// UInt32 n and the n bytes.
//
// A save writes the objects that exist: an erased object lives on only in
// the session's undo. References to one are filed null, and the lists of
// block records, symbol tables and dictionaries leave it out.
//
// Writing is deterministic: the same database always gives the same bytes,
// so a drawing read and saved again is identical byte for byte (objects of
// classes that are not loaded included: their proxies write back the class
// record and the data they were read with).
//
// Reading builds the drawing in the caller's database when that is empty
// (and has no reactors), else in a database of its own that is handed over
// only when every object was read and the drawing passed the check of its
// references (DrawingCheck.h); either way a failure leaves the caller's
// database as it was. Nothing read from the file is trusted:
// counts and lengths are checked against what remains, class indexes and
// handles against the tables read. Statuses: eBadDwgHeader (not a drawing
// file of this platform, or too short to be one), eInvalidDwgVersion (a
// newer format), eDwgCRCDoesNotMatch (damaged bytes), eEndOfFile (the data
// ends inside a record), eDwgNeedsRecovery (inconsistent structure: a count
// beyond the data, a class index or handle that is not valid, bytes left
// over; references between the objects that do not hold, see DrawingCheck.h;
// an object of a class of this platform with data newer than it),
// eDwgObjectImproperlyRead (an object did not read its record
// exactly), the filer's status of a failing object (eFilerError, ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <rx/ErrorStatus.h>

class ZcDbDatabase;

namespace kxp {

constexpr std::uint32_t kDrawingFormatVersion = 3;

// How the writer packs the body: deflate (files), or stored as it is (for
// looking into files and for tests that damage the body itself).
enum class DrawingPacking { kDeflate, kStored };

// The whole file in memory.
Zcad::ErrorStatus WriteDrawingBytes(ZcDbDatabase& db, std::vector<std::uint8_t>& out,
                                    DrawingPacking packing = DrawingPacking::kDeflate);
Zcad::ErrorStatus ReadDrawingBytes(ZcDbDatabase& db, const std::uint8_t* data, std::size_t size);

// Saves to a file atomically (a temporary file in the same folder renamed
// over the target; a failed save leaves an earlier file intact). The file
// is written as it is made, in the bytes WriteDrawingBytes gives: neither
// the body nor the file is held whole, and an object of any size is filed
// into the body without a copy of its record. The database's file name
// becomes path.
Zcad::ErrorStatus SaveDrawing(ZcDbDatabase& db, const wchar_t* path);
// Reads a file into db (see above); the database's file name becomes path.
Zcad::ErrorStatus ReadDrawing(ZcDbDatabase& db, const wchar_t* path);

// What the last read of this thread (ReadDrawing, ReadDrawingBytes) found
// damaged in the file and where, in words on one line: the record (its class
// and handle) and what is wrong with its data ("KxDbTreeNode, handle 2A1: a
// list of values holds an item of an unknown type"), the header or a table
// of the body and what it declares, the reference that does not hold
// (DrawingCheck.h). Empty after a read that worked and for the failures that
// are not damage found in the file: a file that cannot be read, is not a
// drawing, is of a newer version, fails its checksum or is cut short, or
// memory that runs out.
const wchar_t* LastDrawingReadMessage();

// The checksum stored in the last four bytes, over the bytes before them.
std::uint32_t DrawingChecksum(const std::uint8_t* data, std::size_t size);

}  // namespace kxp

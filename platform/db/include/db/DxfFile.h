// DXF export and import of a whole database (ZcDbDatabase::dxfOut and
// dxfIn): ASCII DXF of version AC1027 (2013), UTF-8 texts.
//
// Written sections: HEADER ($ACADVER, $DWGCODEPAGE, $HANDSEED, $INSUNITS,
// $CLAYER, $CELTYPE, $CECOLOR (62, with 420/430 for a true colour), $LUPREC
// and the other header variables the database keeps), CLASSES (every class of a written object whose DXF name is
// not one of the fixed DXF record names: DXF name, registered name,
// application text, proxy flags, instance count, was-a-proxy and
// is-an-entity flags; for a class that is not a host class and whose parents
// are not the ones every reader assumes, the parents as extended data of
// "KX_PARENTS", a 1000 group each, nearest first), TABLES (VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID,
// DIMSTYLE, BLOCK_RECORD, each record with its handle and owner), BLOCKS
// (BLOCK / ENDBLK for every block record, with the entities of the blocks
// other than model space and the current paper space), ENTITIES (model space,
// then paper space), OBJECTS (the named-objects dictionary first, then every
// other object in handle order) and EOF.
//
// Objects write their own groups (dxfOut). Many of the system's classes
// write few or none of their data as DXF groups, so for every class that is
// not one of the platform's own host classes (registered names that do not
// begin with "AcDb") the writer adds the object's complete filed state after
// the class's groups, the way proxy data travels: subclass marker
// "KxDbFiledState", group 90 with the byte count, then 310 groups of at most
// 127 bytes (hexadecimal). The reader restores such an object from these
// bytes (its dwgInFields), so a DXF round trip keeps everything; other
// programs see the class's groups. Objects that are proxies are written as
// ACAD_PROXY_OBJECT / ACAD_PROXY_ENTITY (see ZcDbProxyObject), except those
// that keep the groups of a record (written under the record's own name,
// with a CLASSES row when the name is not one every reader knows). Entities of
// such classes also carry their drawing as proxy graphics (92 byte count and
// 310 groups at the end of their AcDbEntity groups) when the drawing library
// has registered its capture (db/EntityGraphicsCapture.h), so that other
// programs show them.
//
// Sub-entities follow their owner (VERTEX records after a POLYLINE, ATTRIB
// after an INSERT, closed by SEQEND) for the classes that register DXF
// sub-entity hooks (db/DxfSubEntities.h). When several classes share a DXF
// name (POLYLINE, VERTEX), the reader takes the class named by the record's
// subclass marker.
//
// An entity's named plot style goes out as 380 3 and 390 (its place holder
// in the ACAD_PLOTSTYLENAME dictionary); the reader takes the name back
// from the dictionary once the objects are read.
//
// BLOCK, ENDBLK and SEQEND get handles above the database's handle seed
// ($HANDSEED is written past them); the reader does not keep them.
//
// Reading builds the drawing straight into an empty database without
// reactors (emptied again when the read fails); a database with content is
// changed only once the drawing, built in a database of its own, was read
// (it is then read again into the emptied database). On failure the
// caller's database is unchanged. The reader takes our own files back to the same
// content (handles kept, every object's filed state equal) and reads files
// of other programs as the established readers do:
// - entities and objects of the classes it knows become those objects;
//   records of other types (multilines, images, multileaders, meshes,
//   traces, shapes, groups, materials, visual styles, ...) are kept by
//   proxies that hold their groups (see db/ProxyObject.h) and are written
//   back as they came, so owners and references stay valid;
// - the common groups of an entity (layer, colour, line type, line weight,
//   line-type scale, visibility, transparency) are taken where other
//   programs put them: before the AcDbEntity marker, or after the marker of
//   the class when the AcDbEntity part lacks them;
// - files without subclass markers (R12): every class part of an object
//   reads the whole record (see DxfReaderFiler);
// - a table record (a dimension style's text style and arrow blocks) that
//   names a record where a handle belongs is resolved by name, an empty or
//   unresolvable handle of a table record is ignored, with a warning;
// - record names and the layer and line-type names of entities may hold any
//   character but control characters (other programs write "?" and "*");
// - an entity without a layer group is on layer "0", and one whose only
//   subclass marker is AcDbEntity is read by its groups;
// - another program's ACAD_PROXY_OBJECT / ACAD_PROXY_ENTITY (its data does
//   not open with this platform's tag) is kept with its groups, its data as
//   bytes (see db/ProxyObject.h);
// - binary DXF (group codes of one byte up to release 12, of two from
//   release 13 on) reads as the text DXF of the same groups (see
//   DxfReaderFiler); its messages name byte offsets instead of lines;
// - reading ends at the group "0 EOF": text after it is ignored (a warning);
// - a colour index read together with a true colour is kept beside it (and
//   written back), not derived again as the nearest palette colour;
// - a file without $INSUNITS is a drawing without units (0);
// - a layout whose block record (330) is not in the file takes the block
//   record that names it as its layout (340), with a warning; one that no
//   block record names is dropped, with a warning.
// Unknown sections and groups are skipped, counts in the file are never
// trusted, and a drawing that lacks standard content (tables, layer "0",
// model space, ...) gets it added. $CTABLESTYLE names the current table
// style (an entry of the ACAD_TABLESTYLE dictionary).
//
// Statuses: eBadDxfSequence (structure or a value that does not fit its
// group), eInvalidDxfCode (a code line that is not a group code),
// eDxfPartiallyRead (the text ends inside a section or without EOF),
// eFileTooLarge (more than 4 194 304 groups of records kept as proxies), the
// status of an object that failed to read its groups or its filed data
// (eFilerError for data that ends too soon; the message names the record and
// its class), and the file statuses of the file access. LastDxfInMessage tells the line.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <rx/ErrorStatus.h>

class ZcDbDatabase;

namespace kxp {

// The DXF text of a database. precision: significant digits of reals (16:
// the shortest text that reads back to the same value).
Zcad::ErrorStatus WriteDxfText(ZcDbDatabase& db, std::string& out, int precision = 16);
// Reads DXF text into db (replacing its content on success; on failure db
// is as it was).
Zcad::ErrorStatus ReadDxfText(ZcDbDatabase& db, std::string_view text);

// File forms: the export is written atomically (temporary file, then
// rename).
Zcad::ErrorStatus DxfOut(ZcDbDatabase& db, const wchar_t* path, int precision = 16);
// The read takes the file where it is mapped: when another program shortens
// the file meanwhile, it fails with eFileSystemErr (db as it was, or empty
// when the file changed between the check read and the read into db).
// mapped, when given, is called once the file is mapped (tests change the
// file there).
Zcad::ErrorStatus DxfIn(ZcDbDatabase& db, const wchar_t* path, void (*mapped)(void* context) = nullptr,
                        void* context = nullptr);

// The message of the last DXF read that failed on this thread ("" after a
// successful read).
const wchar_t* LastDxfInMessage();

// What the last DXF read on this thread did, by record type (group 0 of the
// entities, sub-entities and objects; table records, BLOCK, ENDBLK and
// SEQEND are not counted): records read into objects of their classes,
// records kept as proxies (their groups or their filed data), records left
// out, and the warnings (names where handles belong, owners not in the
// file, ...). Empty after a failed read.
struct DxfInSummary {
  std::map<std::wstring, std::size_t> read;
  std::map<std::wstring, std::size_t> kept;
  std::map<std::wstring, std::size_t> skipped;
  std::size_t entities = 0;  // entities and sub-entities among read and kept
  std::size_t objects = 0;   // the other records among read and kept
  std::vector<std::wstring> warnings;

  // One line for the user: "Read 57 entities and 64 objects; kept as
  // proxies: IMAGE 1, MLINE 1; skipped: none; 1 warning: ...".
  std::wstring line() const;
};
const DxfInSummary& LastDxfInSummary();

}  // namespace kxp

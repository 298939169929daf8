// State shared by the editor's source files.
#pragma once

#include <string>
#include <vector>

#include <db/AdsDefs.h>
#include <db/Handle.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>

class ZcDbDatabase;

namespace kxp {
namespace ed {

// One running command.
struct CommandFrame {
  std::wstring globalName;
  std::wstring localName;
  bool cancelled = false;
};
std::vector<CommandFrame>& CommandFrames();
// A prompt answered RTCAN: the innermost running command counts as
// cancelled.
void NoteCancel();

// While set, header-variable changes of document databases are not passed
// on to editor reactors (zcedSetVar sends its own notifications).
bool& SuppressHeaderForwarding();

// Session values the input code reads and writes directly.
void SetErrno(int value);
ZcGePoint3d LastPoint();
void SetLastPoint(const ZcGePoint3d& ucsPoint);
int SessionInt(const wchar_t* name, int fallback);

// Entity picks in the working database (current space): the entity with a
// handle (not erased, an entity), or the topmost entity at a UCS point.
bool EntityByHandle(const ZcDbHandle& handle, ZcDbObjectId& id);
bool EntityAtPoint(const ZcGePoint3d& ucsPoint, ZcDbObjectId& id);
// The last entity of the current space (empty when it holds none).
std::vector<ZcDbObjectId> LastEntityIds();
// The entities of the current space, in drawing order.
std::vector<ZcDbObjectId> CurrentSpaceEntityIds();

// Unit conversions with the drawing's current settings (-1 = current).
bool ParseDistance(const std::wstring& text, int unit, double& value);
bool ParseAngle(const std::wstring& text, int unit, double& value);
std::wstring FormatDistance(double value, int unit, int prec);
std::wstring FormatAngle(double value, int unit, int prec);

// The "C"-locale number text of v (shortest form that reads back the same).
std::wstring NumberText(double v);
// Trims blanks at both ends.
std::wstring Trim(const std::wstring& s);
// ASCII/Cyrillic case-insensitive equality.
bool EqualNoCase(const std::wstring& a, const std::wstring& b);
std::wstring Upper(const std::wstring& s);

}  // namespace ed
}  // namespace kxp

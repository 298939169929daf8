// What the drawing verbs share: strict parsing of numbers and points from
// scenario arguments, the write-locked current drawing, and adding a new
// entity where the scenario is drawing (the open block definition, else
// model space).
#pragma once

#include <db/ObjectId.h>
#include <ge/Point3d.h>
#include <rx/ErrorStatus.h>

#include <cstddef>
#include <string>
#include <vector>

class ZcApDocument;
class ZcDbDatabase;
class ZcDbEntity;

namespace kxp {

class ScenarioContext;

namespace verbs {

inline constexpr double kPi = 3.14159265358979323846;
// Coordinates beyond this are refused: they are typing mistakes, and they
// would make extents and renderings meaningless.
inline constexpr double kMaxCoordinate = 1e12;

// The text of a status, for messages.
std::wstring StatusText(Zcad::ErrorStatus es);

// A finite number in the "C" locale form, nothing else around it, at most
// kMaxCoordinate in size.
bool ParseNumber(const std::wstring& text, double& value);
// "a,b" or "a,b,c": minParts to maxParts numbers separated by commas.
bool ParseTuple(const std::wstring& text, std::size_t minParts, std::size_t maxParts, std::vector<double>& out);
// x,y or x,y,z.
bool ParsePoint(const std::wstring& text, ZcGePoint3d& point, std::wstring& error);
// A number; `what` names it in the error.
bool ParseValue(const std::wstring& text, const wchar_t* what, double& value, std::wstring& error);
// A whole number in [lo, hi].
bool ParseInt(const std::wstring& text, const wchar_t* what, long long lo, long long hi, long long& value,
              std::wstring& error);

// The current document's database, with a write lock for the calling verb
// (released when the guard goes).
class DrawingAccess {
public:
  DrawingAccess() = default;
  DrawingAccess(const DrawingAccess&) = delete;
  DrawingAccess& operator=(const DrawingAccess&) = delete;
  ~DrawingAccess();

  bool open(std::wstring& error);
  ZcDbDatabase* db() const;

private:
  ZcApDocument* mDoc = nullptr;
  bool mLocked = false;
};

// The block record the scenario adds entities to: the open block definition
// (context.openBlock()) or model space.
bool TargetSpace(const ScenarioContext& context, ZcDbDatabase* db, ZcDbObjectId& spaceId, std::wstring& error);

// Appends an entity to the target space on the current layer; takes it over
// (deleted when it cannot be added). `id` receives its id when given.
bool AppendEntity(const ScenarioContext& context, ZcDbEntity* entity, const wchar_t* what, std::wstring& error,
                  ZcDbObjectId* id = nullptr);

}  // namespace verbs

// Registers the annotation verbs (text, mtext, block, endblock, attdef,
// insert, dim, table, hatch, wipeout): AnnotationVerbs.cpp.
void AddAnnotationVerbs(class ScenarioRunner& runner);

// Registers dxfout-plain and expect-proxy-drawing: ProxyVerbs.cpp.
void AddProxyVerbs(class ScenarioRunner& runner);

}  // namespace kxp

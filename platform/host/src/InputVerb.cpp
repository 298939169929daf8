/*
 * Turns the arguments of the scenario verb "input" into script items and queues them for later
 * commands. ParseInputItem classifies one text, ParseInputItems does so for a list, and the verb
 * pushes the result to the shared InputScript in the order written.
 */
#include <host/InputVerb.h>
#include "HostText.h"

#include <host/ScenarioRunner.h>

#include "VerbSupport.h"

#include <ed/InputScript.h>

namespace kxp {
namespace {

// Needs a non-empty text, as it reads the first character. ParseInputItem rejects empty ones
// beforehand.
bool StartsLikeNumber(const std::wstring& text) {
  const wchar_t c = text.front();
  return (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
}

bool Input(ScenarioContext&, const ScenarioStep& step, std::wstring& error) {
  std::vector<ScriptItem> items;
  // The whole step is parsed before anything is queued, so a bad item leaves the script untouched.
  if (!ParseInputItems(step.args, items, error)) return false;
  InputScript& script = InputScript::instance();
  for (ScriptItem& item : items) script.push(std::move(item));
  return true;
}

}  // namespace

bool ParseInputItem(const std::wstring& text, ScriptItem& item, std::wstring& error) {
  if (text.empty()) {
    error = L"empty input item (write enter for an empty input)";
    return false;
  }
  for (wchar_t c : text) {
    if (c < 0x20 || c == 0x7F) {
      error = L"input item \"" + text + L"\" contains a control character";
      return false;
    }
  }
  const std::wstring lower = LowerAscii(text);
  if (lower == L"enter") {
    item = ScriptItem::None();
    return true;
  }
  if (lower == L"cancel") {
    item = ScriptItem::Cancel();
    return true;
  }
  if (StartsLikeNumber(text)) {
    // A comma makes it a point: "10,20" goes to ParsePoint, while "3.5" is checked as a number.
    // "A,1" starts with a letter and stays text.
    if (text.find(L',') != std::wstring::npos) {
      ZcGePoint3d point;
      if (!verbs::ParsePoint(text, point, error)) return false;
      item = ScriptItem::Point(point);
      return true;
    }
    double value = 0;
    // The value only proves that the text is a number and is then dropped.
    if (!verbs::ParseNumber(text, value)) {
      error = L"\"" + text + L"\" is not a number or a point";
      return false;
    }
    // Typed, so that each kind of prompt reads it its own way (a whole
    // number, a distance, an angle in the angle units).
    item = ScriptItem::Text(text);
    return true;
  }
  item = ScriptItem::Text(text);
  return true;
}

bool ParseInputItems(const std::vector<std::wstring>& texts, std::vector<ScriptItem>& items, std::wstring& error) {
  items.clear();
  for (const std::wstring& text : texts) {
    ScriptItem item;
    if (!ParseInputItem(text, item, error)) {
      items.clear();
      return false;
    }
    items.push_back(std::move(item));
  }
  return true;
}

void AddInputVerb(ScenarioRunner& runner) {
  runner.addVerb(L"input", {L"input <item> ...",
                            L"queue user input for the commands that follow: x,y[,z] points, numbers, "
                            L"keywords or strings, enter, cancel",
                            1, -1, &Input});
}

}  // namespace kxp

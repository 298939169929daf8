// The scenario verb that types ahead for the commands that follow:
//   input <item> <item> ...
// queues one answer per item in the editor's input script, in order:
//   x,y or x,y,z   a picked point (numbers in the "C" locale form)
//   a number       typed text that a number prompt reads ("2.5", "-1")
//   enter          Enter: an empty input (RTNONE where that is allowed)
//   cancel         Esc: the prompt answers RTCAN
//   other text     a keyword or a string, typed as it is
// The words enter and cancel are matched without regard to letter case. An
// item that starts like a number ('0'..'9', '+', '-', '.') must be a number
// or a point; an empty item and one with control characters are refused.
// A refused step queues nothing. Items a command leaves unused stay queued
// for the next command; a scenario starts with an empty script.
#pragma once

#include <ed/InputScript.h>

#include <string>
#include <vector>

namespace kxp {

class ScenarioRunner;

// The script item one argument of "input" stands for; false with `error`
// when the argument is malformed.
bool ParseInputItem(const std::wstring& text, ScriptItem& item, std::wstring& error);

// All items, or none (false with `error` naming the first bad one).
bool ParseInputItems(const std::vector<std::wstring>& texts, std::vector<ScriptItem>& items, std::wstring& error);

// Registers the "input" verb.
void AddInputVerb(ScenarioRunner& runner);

}  // namespace kxp

// Running a command from code with its answers given in advance, as the
// host's zcedCommandS and zcedCmdS do.
//
// The first item names the command (RTSTR, with the usual "_" and "."
// prefixes); the items after it answer the command's prompts in order:
// RTSTR a text or keyword ("" is Enter), RTPOINT / RT3DPOINT a point (UCS),
// RTREAL, RTSHORT / RTLONG / RTLONG numbers, RTENAME an entity pick, RTPICKS
// a pick of every entity of the selection set, RTNONE Enter. Answers the
// command does not take are dropped when it returns, so they never reach a
// later prompt.
#pragma once

#include <db/AdsDefs.h>

// RTNORM when the command ran to its end; RTCAN when it was cancelled;
// RTERROR for an unknown command, a bad list or a command that failed.
int zcedCmdS(const resbuf* rb);
// The same with the items as type/value pairs ended by RTNONE (0).
int zcedCommandS(int rtype, ...);

// The name of the last entity added to the current space (RTNORM), RTERROR
// when there is none.
int zcdbEntLast(ads_name result);

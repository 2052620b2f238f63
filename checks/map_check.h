// The map checker: what would break the current map in the game, or make it
// play wrongly, found by checks that each have an id and name the object at
// fault; and the automatic fixes of the findings that have a sound one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/map.h"

struct Catalogue;

enum class Severity : int32_t {
    kError = 0,    // the game would stop, crash or refuse the level in a single-player game
    kWarning = 1,  // the level works, but wrongly
    kNote = 2,     // worth a look
};

struct Finding {
    std::string check;  // the check's id, "duplicate-vertex"
    Severity severity;
    int32_t kind;         // ObjectKind of the object at fault; kObjectNone for the map as a whole
    int32_t number;       // its 0-based record number; 0 for the map
    std::string message;  // names the object and why it is a problem
    bool fixable;         // FixFinding has a sound fix for it
    bool operator==(const Finding&) const = default;
};

// What the checks look at beyond the map.
struct CheckOptions {
    // The game's art, for the texture and flat names; null: the checks that
    // need it are left out.
    const Catalogue* art = nullptr;
    // Build the map in memory for the vanilla limits (the slowest part).
    bool limits = true;
};

// Every finding on the current map: errors first, then warnings, then
// notes; within a severity in the order of the checks, then of the objects.
std::vector<Finding> CheckMap(const CheckOptions& options);

// Applies the fix of a finding CheckMap just gave (the map unchanged since);
// false, with nothing changed, when it has none or it no longer applies. The
// caller makes the change one step to undo.
bool FixFinding(const Finding& finding);

// Checks and fixes until no fixable finding is left (or nothing more can be
// fixed); the number of fixes made.
int FixAllFindings(const CheckOptions& options);

// "error", "warning", "note".
const char* SeverityName(Severity severity);
// "map", "vertex 3", "linedef 12", "sector 0", "thing 7".
std::string FindingObjectText(const Finding& finding);
// The line keldra-cli lint prints: SEVERITY, CHECK, OBJECT, MESSAGE between tabs.
std::string FindingLine(const Finding& finding);

// One check, as the manual and the findings window list them.
struct CheckInfo {
    const char* id;
    Severity severity;  // its usual severity (some findings of a check may be milder)
    const char* fix;    // what its fix does, "" when it has none
};
const std::vector<CheckInfo>& AllChecks();

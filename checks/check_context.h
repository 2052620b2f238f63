// What every group of checks shares: the map's records by number, the
// findings reported so far, and how a group plugs into the checker.
#pragma once

#include <cstdarg>
#include <string>
#include <unordered_map>
#include <vector>

#include "checks/map_check.h"

struct CheckContext {
    const CheckOptions& options;
    // The records in list order, so that record numbers are indexes.
    std::vector<Vertex*> vertices;
    std::vector<Linedef*> linedefs;
    std::vector<Sector*> sectors;
    std::vector<Thing*> things;
    std::vector<Finding> findings;

    explicit CheckContext(const CheckOptions& checkOptions);
    // The record's number, -1 for null or a record not in its list.
    int32_t Number(const Vertex* vertex) const { return NumberOf(vertex); }
    int32_t Number(const Linedef* linedef) const { return NumberOf(linedef); }
    int32_t Number(const Sector* sector) const { return NumberOf(sector); }
    int32_t Number(const Thing* thing) const { return NumberOf(thing); }

    // Adds a finding; the message is formatted as printf does.
    void Report(const char* check, Severity severity, int32_t kind, int32_t number, bool fixable, const char* format,
                ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 7, 8)))
#endif
        ;

private:
    int32_t NumberOf(const void* record) const;
    std::unordered_map<const void*, int32_t> numbers_;
};

// A vertex's whole-number position in the built map: the PWAD cuts its
// coordinates toward zero.
struct Place {
    int64_t x, y;
    bool operator==(const Place&) const = default;
    auto operator<=>(const Place&) const = default;
};
Place PwadPlace(const Vertex* vertex);

// Moves the vertex to (x, y) and joins it to what it lands on, as a drag
// does; false, with nothing changed, when the join is refused.
bool MoveVertexAndJoin(Vertex* vertex, float x, float y);

// A group of related checks: what it runs, the fixes of its findings (false
// when the finding is not one of its own, has no fix or no longer applies)
// and the checks it has.
struct CheckGroup {
    void (*run)(CheckContext& context);
    bool (*fix)(const Finding& finding);
    std::vector<CheckInfo> checks;
};

// The groups, in the order their checks are listed.
extern const CheckGroup vertexChecks;
extern const CheckGroup textureChecks;
extern const CheckGroup specialChecks;
extern const CheckGroup limitChecks;
extern const CheckGroup sectorChecks;
extern const CheckGroup lineChecks;
extern const CheckGroup thingChecks;

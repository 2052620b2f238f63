// Runs the groups of checks, orders their findings, and hands a finding to
// the group whose fix it is.
#include "checks/map_check.h"

#include <algorithm>
#include <cstdio>

#include "checks/check_context.h"
#include "model/contact.h"

namespace {

// The order here sets the order of findings within one severity, the group FixFinding tries first
// for a check id, and the order AllChecks lists the checks in.
const CheckGroup* const kGroups[] = {
    &vertexChecks, &sectorChecks, &lineChecks, &textureChecks, &thingChecks, &specialChecks, &limitChecks,
};

template <typename T>
void Collect(T* head, std::vector<T*>& out) {
    // Record numbers are positions in these vectors, so they follow the order of each linked list
    // from its head.
    for (T* r = head; r; r = r->next) out.push_back(r);
}

}  // namespace

CheckContext::CheckContext(const CheckOptions& checkOptions) : options(checkOptions) {
    Collect(::vertices, vertices);
    Collect(::linedefs, linedefs);
    Collect(::sectors, sectors);
    Collect(::things, things);
    const auto number = [this](const auto& records) {
        // Each kind is numbered from 0 on its own, so a vertex and a sector can both be number 3.
        for (std::size_t i = 0; i < records.size(); ++i) numbers_[records[i]] = static_cast<int32_t>(i);
    };
    number(vertices);
    number(linedefs);
    number(sectors);
    number(things);
}

int32_t CheckContext::NumberOf(const void* record) const {
    const auto at = numbers_.find(record);
    // Null, or a record not in the lists when the context was built, gives -1.
    return at == numbers_.end() ? -1 : at->second;
}

void CheckContext::Report(const char* check, Severity severity, int32_t kind, int32_t number, bool fixable,
                          const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // A message longer than 511 characters is cut off, because vsnprintf stops at the buffer's
    // size.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    findings.push_back(Finding{check, severity, kind, number, text, fixable});
}

// The casts truncate toward zero: 12.7 becomes 12 and -3.5 becomes -3.
Place PwadPlace(const Vertex* vertex) { return {static_cast<int32_t>(vertex->x), static_cast<int32_t>(vertex->y)}; }

bool MoveVertexAndJoin(Vertex* vertex, float x, float y) {
    MapTrial trial;
    const float oldX = vertex->x, oldY = vertex->y;
    vertex->x = x;
    vertex->y = y;
    // If joining fails, the trial's changes are rolled back and the coordinates are put back by
    // hand, so the vertex ends as it was.
    if (JoinContacts({vertex}, trial, false) != ContactProblem::kNone) {
        trial.Rollback();
        vertex->x = oldX;
        vertex->y = oldY;
        return false;
    }
    trial.Commit();
    return true;
}

std::vector<Finding> CheckMap(const CheckOptions& options) {
    CheckContext context(options);
    // Every group appends to the same findings list, in kGroups order.
    for (const CheckGroup* group : kGroups) group->run(context);
    // Severity first; within it the groups' order stays, as stable_sort keeps it.
    std::stable_sort(context.findings.begin(), context.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
    return context.findings;
}

bool FixFinding(const Finding& finding) {
    if (!finding.fixable) return false;
    for (const CheckGroup* group : kGroups) {
        for (const CheckInfo& info : group->checks) {
            // The first group that lists the id decides; a group without a fix gives false.
            if (finding.check == info.id) return group->fix && group->fix(finding);
        }
    }
    return false;
}

int FixAllFindings(const CheckOptions& options) {
    // A fix can renumber records or make another finding moot, so each round
    // fixes the findings of one check only, from the highest record number
    // down, and checks again.
    int fixes = 0;
    // The cap of 1000 rounds bounds the loop even if fixes keep producing new findings.
    for (int round = 0; round < 1000; ++round) {
        std::vector<Finding> findings = CheckMap(options);
        std::vector<Finding> mine;
        for (const Finding& f : findings) {
            // Findings come sorted by severity, so the first fixable one picks the check: the most
            // severe fixable check is fixed first.
            if (f.fixable && (mine.empty() || f.check == mine.front().check)) mine.push_back(f);
        }
        if (mine.empty()) break;
        std::stable_sort(mine.begin(), mine.end(),
                         [](const Finding& a, const Finding& b) { return a.number > b.number; });
        int fixedNow = 0;
        for (const Finding& f : mine) fixedNow += FixFinding(f) ? 1 : 0;
        // A round that fixes nothing would give the same findings again, so the loop stops.
        if (fixedNow == 0) break;
        fixes += fixedNow;
    }
    return fixes;
}

const char* SeverityName(Severity severity) {
    switch (severity) {
        case Severity::kError:
            return "error";
        case Severity::kWarning:
            return "warning";
        case Severity::kNote:
            return "note";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

std::string FindingObjectText(const Finding& finding) {
    switch (finding.kind) {
        case kObjectVertex:
            return "vertex " + std::to_string(finding.number);
        case kObjectLinedef:
            return "linedef " + std::to_string(finding.number);
        case kObjectSector:
            return "sector " + std::to_string(finding.number);
        case kObjectThing:
            return "thing " + std::to_string(finding.number);
        default:
            // kObjectNone and any unknown kind both read as the whole map.
            return "map";
    }
}

std::string FindingLine(const Finding& finding) {
    return std::string(SeverityName(finding.severity)) + "\t" + finding.check + "\t" + FindingObjectText(finding) +
           "\t" + finding.message;
}

const std::vector<CheckInfo>& AllChecks() {
    // The list is built once, on the first call, and reused after that.
    static const std::vector<CheckInfo> all = [] {
        std::vector<CheckInfo> list;
        for (const CheckGroup* group : kGroups) list.insert(list.end(), group->checks.begin(), group->checks.end());
        return list;
    }();
    return all;
}

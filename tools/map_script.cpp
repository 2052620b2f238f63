// Interpreter of map scripts.
#include "tools/map_script.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "app/check_list.h"
#include "app/commands.h"
#include "app/frame_close.h"
#include "app/frame_keys.h"
#include "app/frame_state.h"
#include "app/given_files.h"
#include "app/resource.h"
#include "dialogs/transform_form.h"
#include "model/editing.h"
#include "model/map.h"
#include "model/map_file.h"
#include "model/sector_drawing.h"
#include "platform/headless.h"
#include "view/map_input.h"
#include "view/view3d.h"
#include "view/view3d_mode.h"
#include "view/view_transform.h"

namespace {

// Shift held by "press shift": clicks and drags take it as the view's
// mouse messages do.
bool shiftHeld = false;
// The left button held by "down" until "up": moves meanwhile drag.
bool buttonHeld = false;

struct Pixel {
    int32_t x, y;
};

bool ToPixel(float x, float y, Pixel& pixel) {
    float px, py;
    MapToView(x, y, px, py);
    if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > 1e9f || std::fabs(py) > 1e9f) return false;
    pixel = {static_cast<int32_t>(std::lround(px)), static_cast<int32_t>(std::lround(py))};
    return true;
}

class Line {
public:
    explicit Line(const std::string& text) : in_(text) {}
    bool Word(std::string& word) { return static_cast<bool>(in_ >> word); }
    bool Number(float& value) {
        std::string word;
        if (!(in_ >> word)) return false;
        char* end = nullptr;
        value = std::strtof(word.c_str(), &end);
        return end != word.c_str() && *end == '\0' && std::isfinite(value);
    }
    bool Integer(int32_t& value) {
        float f;
        if (!Number(f) || f != std::floor(f) || std::fabs(f) > 2e9f) return false;
        value = static_cast<int32_t>(f);
        return true;
    }
    bool Point(Pixel& pixel) {
        float x, y;
        return Number(x) && Number(y) && ToPixel(x, y, pixel);
    }
    bool AtEnd() {
        in_ >> std::ws;
        return in_.peek() == std::char_traits<char>::eof();
    }
    std::string Rest() {
        std::string rest;
        std::getline(in_ >> std::ws, rest);
        return rest;
    }

private:
    std::istringstream in_;
};

// One command of the script language: its name, its arguments as the usage
// shows them, what it does, and its handler. A handler reads its arguments
// from the line; false means they could not be read (problem may say why).
struct ScriptCommand {
    const char* name;
    const char* arguments;
    const char* description;
    bool (*run)(Line& line, std::string& problem);
};

bool RunGrid(Line& line, std::string&) {
    int32_t n = 0;
    if (!line.Integer(n) || !(n == 0 || n == 8 || n == 16 || n == 32 || n == 64)) return false;
    gridSize = n;
    return true;
}

bool RunView(Line& line, std::string&) {
    float cx, cy, scale;
    if (!line.Number(cx) || !line.Number(cy) || !line.Number(scale) || !(scale > 0)) return false;
    viewCentreX = cx;
    viewCentreY = cy;
    viewScale = scale;
    SetViewSize(viewWidth, viewHeight);
    return true;
}

bool RunSize(Line& line, std::string&) {
    int32_t w = 0, h = 0;
    if (!line.Integer(w) || !line.Integer(h) || w < 1 || h < 1) return false;
    SetViewSize(w, h);
    return true;
}

bool RunMove(Line& line, std::string&) {
    Pixel a{};
    if (!line.Point(a)) return false;
    MapMouseMove(a.x, a.y, buttonHeld);
    return true;
}

bool RunClick(Line& line, std::string&) {
    Pixel a{};
    if (!line.Point(a)) return false;
    MapLeftButtonDown(a.x, a.y, shiftHeld);
    MapLeftButtonUp();
    return true;
}

bool RunDown(Line& line, std::string&) {
    Pixel a{};
    if (!line.Point(a)) return false;
    MapLeftButtonDown(a.x, a.y, shiftHeld);
    buttonHeld = true;
    return true;
}

bool RunUp(Line&, std::string&) {
    buttonHeld = false;
    MapLeftButtonUp();
    return true;
}

bool RunDrag(Line& line, std::string&) {
    Pixel a{}, b{};
    if (!line.Point(a) || !line.Point(b)) return false;
    MapLeftButtonDown(a.x, a.y, shiftHeld);
    MapMouseMove(b.x, b.y, true);
    MapLeftButtonUp();
    return true;
}

bool RunRightClick(Line& line, std::string&) {
    Pixel a{};
    if (!line.Point(a)) return false;
    MapRightButtonDown(a.x, a.y);
    return true;
}

bool RunMenu(Line& line, std::string&) {
    int32_t row = 0;
    if (!line.Integer(row)) return false;
    MapThingMenuChosen(row);
    return true;
}

enum class ModeKey { kControl, kAlt, kShift };

bool ReadModeKey(Line& line, ModeKey& key) {
    std::string word;
    if (!line.Word(word)) return false;
    if (word == "ctrl")
        key = ModeKey::kControl;
    else if (word == "alt")
        key = ModeKey::kAlt;
    else if (word == "shift")
        key = ModeKey::kShift;
    else
        return false;
    return true;
}

bool RunPress(Line& line, std::string&) {
    ModeKey key = ModeKey::kControl;
    Pixel a{};
    if (!ReadModeKey(line, key) || !line.Point(a)) return false;
    if (key == ModeKey::kControl) {
        ControlKeyDown(a.x, a.y);
    } else if (key == ModeKey::kAlt) {
        AltKeyDown(a.x, a.y);
    } else {
        // Shift alone changes nothing but what clicks do; the mouse is there.
        shiftHeld = true;
        MapMouseMove(a.x, a.y, false);
    }
    return true;
}

bool RunRelease(Line& line, std::string&) {
    ModeKey key = ModeKey::kControl;
    if (!ReadModeKey(line, key)) return false;
    if (key == ModeKey::kControl)
        ControlKeyUp();
    else if (key == ModeKey::kAlt)
        AltKeyUp();
    else
        shiftHeld = false;
    return true;
}

bool RunKey(Line& line, std::string&) {
    std::string word;
    if (!line.Word(word)) return false;
    // "ctrl+" and "shift+" in front hold those keys.
    bool control = false, shift = false;
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, held] : {std::pair<const char*, bool*>{"ctrl+", &control}, {"shift+", &shift}}) {
            const std::string p = prefix;
            if (word.size() > p.size() && word.compare(0, p.size(), p) == 0) {
                *held = true;
                word.erase(0, p.size());
                more = true;
            }
        }
    }
    // Through the frame's keys, as the editor takes them: Delete and F run
    // their commands, Enter the Edit command when it applies.
    static const struct {
        const char* word;
        FrameKey key;
    } kKeys[] = {{"enter", FrameKey::kEnter}, {"escape", FrameKey::kEscape}, {"delete", FrameKey::kDelete},
                 {"flip", FrameKey::kF},      {"n", FrameKey::kN},           {"o", FrameKey::kO},
                 {"s", FrameKey::kS},         {"y", FrameKey::kY},           {"z", FrameKey::kZ},
                 {"f1", FrameKey::kF1},       {"f7", FrameKey::kF7},         {"f8", FrameKey::kF8},
                 {"f9", FrameKey::kF9},       {"a", FrameKey::kA},           {"i", FrameKey::kI},
                 {"left", FrameKey::kLeft},   {"right", FrameKey::kRight},   {"up", FrameKey::kUp},
                 {"down", FrameKey::kDown},   {"c", FrameKey::kC},           {"x", FrameKey::kX},
                 {"v", FrameKey::kV},         {"d", FrameKey::kD},           {"m", FrameKey::kM},
                 {"tab", FrameKey::kTab}};
    for (const auto& k : kKeys) {
        if (word == k.word) {
            FrameKeyDown(k.key, shift, control, 0, 0);
            return true;
        }
    }
    return false;
}

bool RunSector(Line& line, std::string& problem) {
    std::vector<Pixel> corners;
    while (!line.AtEnd()) {
        Pixel a{};
        if (!line.Point(a)) return false;
        corners.push_back(a);
    }
    if (corners.size() < 3) {
        problem = "a sector needs at least three corners";
        return false;
    }
    ControlKeyDown(corners[0].x, corners[0].y);
    for (const Pixel& c : corners) {
        MapMouseMove(c.x, c.y, false);
        MapLeftButtonDown(c.x, c.y, false);
        // A drawing that began on a linedef ends where it meets one again.
        if (mapMode != MapMode::kDrawSector) break;
    }
    if (mapMode == MapMode::kDrawSector) EnterKeyDown();
    ControlKeyUp();
    return true;
}

bool RunInsert(Line& line, std::string&) {
    Pixel a{};
    if (!line.Point(a)) return false;
    AltKeyDown(a.x, a.y);
    MapLeftButtonDown(a.x, a.y, false);
    MapLeftButtonUp();
    AltKeyUp();
    return true;
}

bool RunThing(Line& line, std::string&) {
    int32_t row = 0;
    Pixel a{};
    if (!line.Integer(row) || !line.Point(a)) return false;
    if (MapRightButtonDown(a.x, a.y)) MapThingMenuChosen(row);
    return true;
}

bool RunSlot(Line& line, std::string&) {
    int32_t n = 0;
    if (!line.Integer(n) || n < 1 || n > 32) return false;
    mapSlot = n;
    return true;
}

bool RunClear(Line&, std::string&) {
    ClearMap();
    return true;
}

bool RunLoad(Line& line, std::string& problem) {
    const std::string path = line.Rest();
    if (path.empty()) return false;
    if (!LoadMapFile(path)) problem = "cannot load " + path;
    return problem.empty();
}

bool RunSave(Line& line, std::string& problem) {
    const std::string path = line.Rest();
    if (path.empty()) return false;
    SetMapFileName(path);
    if (!SaveMapFile()) problem = "cannot save " + path;
    return problem.empty();
}

bool RunCommandLine(Line& line, std::string& problem) {
    std::string name;
    if (!line.Word(name)) return false;
    const Command* command = FindCommandByName(name);
    if (!command) {
        problem = "unknown frame command '" + name + "'";
        return false;
    }
    RunCommand(command->id);
    return true;
}

// The transform dialog opened with T and answered with these fields; a
// field the dialog refuses fails the line with the dialog's message.
bool RunTransform(Line& line, std::string& problem) {
    TransformForm typed;
    if (!line.Word(typed.angle) || !line.Word(typed.scale)) return false;
    const bool centred = line.Word(typed.centreX);
    if (centred && !line.Word(typed.centreY)) return false;
    if (!CommandApplies(IDM_TRANSFORM)) return true;  // the key does nothing then
    const auto refusal = std::make_shared<std::string>();
    QueueDialogAction([typed, centred, refusal] {
        TransformForm form = LoadTransformForm();
        form.angle = typed.angle;
        form.scale = typed.scale;
        if (centred) {
            form.centreX = typed.centreX;
            form.centreY = typed.centreY;
        }
        const std::optional<FieldRefusal> refused = ApplyTransformForm(form);
        if (refused) *refusal = refused->message;
        return !refused;
    });
    RunCommand(IDM_TRANSFORM);
    if (refusal->empty()) return true;
    problem = *refusal;
    return false;
}

bool RunClose(Line&, std::string&) {
    CloseFrame();
    return true;
}

bool RunTimer(Line& line, std::string&) {
    int32_t seconds = 0;
    if (!line.Integer(seconds) || seconds < 0) return false;
    FrameTimerTick(seconds);
    return true;
}

bool RunRecent(Line& line, std::string&) {
    int32_t n = 0;
    if (!line.Integer(n) || n < 1 || n > IDM_RECENT_8 - IDM_RECENT_1 + 1) return false;
    RunCommand(IDM_RECENT_1 + n - 1);
    return true;
}

bool RunDrop(Line& line, std::string&) {
    const std::string path = line.Rest();
    if (path.empty()) return false;
    OpenGivenFile(path);
    return true;
}

bool RunAnswer(Line& line, std::string&) {
    static const struct {
        const char* word;
        Answer answer;
    } kAnswers[] = {{"yes", Answer::kYes}, {"no", Answer::kNo}, {"cancel", Answer::kCancel}};
    std::string word;
    if (!line.Word(word)) return false;
    for (const auto& a : kAnswers) {
        if (word != a.word) continue;
        QueueAnswer(a.answer);
        return true;
    }
    return false;
}

bool RunChoose(Line& line, std::string&) {
    const std::string path = line.Rest();
    if (path.empty()) return false;
    QueueChosenPath(path == "cancel" ? std::string() : path);
    return true;
}

// A row of the findings list clicked: the N-th finding, 1 the first, as the
// list shows them under their headings.
bool RunFinding(Line& line, std::string& problem) {
    int32_t n = 0;
    if (!line.Integer(n) || n < 1) return false;
    const std::vector<CheckListRow> rows = CheckListRows();
    int32_t seen = 0;
    for (const CheckListRow& row : rows) {
        if (row.heading || ++seen != n) continue;
        SelectFinding(row.finding);
        return true;
    }
    problem = "the findings list has no finding " + std::to_string(n);
    return false;
}

// The 3D view's inputs: keys held for some tics, the mouse turning, a
// click on a pixel of the frame, the camera put somewhere.
bool RunWalk(Line& line, std::string& problem) {
    static const struct {
        const char* word;
        WalkKey key;
    } kWalkWords[] = {{"forward", WalkKey::kForward},
                      {"back", WalkKey::kBack},
                      {"left", WalkKey::kStrafeLeft},
                      {"right", WalkKey::kStrafeRight},
                      {"turnleft", WalkKey::kTurnLeft},
                      {"turnright", WalkKey::kTurnRight},
                      {"up", WalkKey::kUp},
                      {"down", WalkKey::kDown},
                      {"run", WalkKey::kRun}};
    if (!view3d.active) {
        problem = "the 3D view is not shown";
        return false;
    }
    std::array<bool, kNumWalkKeys> held{};
    std::string word;
    while (line.Word(word)) {
        bool known = false;
        for (const auto& w : kWalkWords) {
            if (word != w.word) continue;
            held[static_cast<std::size_t>(w.key)] = known = true;
        }
        if (known) continue;
        char* end = nullptr;
        const long tics = std::strtol(word.c_str(), &end, 10);
        if (*end != '\0' || end == word.c_str() || tics < 0 || tics > 100000 || !line.AtEnd()) return false;
        view3d.walker.held = held;
        WalkView3dTics(static_cast<int32_t>(tics));
        view3d.walker.held = {};
        return true;
    }
    return false;
}

bool RunTurn(Line& line, std::string& problem) {
    int32_t pixels = 0;
    if (!line.Integer(pixels)) return false;
    if (!view3d.active) {
        problem = "the 3D view is not shown";
        return false;
    }
    MouseTurn(view3d.walker, pixels);
    return true;
}

bool RunClick3d(Line& line, std::string& problem) {
    int32_t px = 0, py = 0;
    if (!line.Integer(px) || !line.Integer(py)) return false;
    if (!view3d.active) {
        problem = "the 3D view is not shown";
        return false;
    }
    View3dPickAt(px, py);
    return true;
}

bool RunCamera(Line& line, std::string& problem) {
    float x = 0, y = 0;
    int32_t angle = 0;
    if (!line.Number(x) || !line.Number(y) || !line.Integer(angle)) return false;
    if (!view3d.active) {
        problem = "the 3D view is not shown";
        return false;
    }
    PlaceView3dCamera(x, y, angle);
    return true;
}

const ScriptCommand kCommands[] = {
    {"grid", "N", "grid of N map units (0, 8, 16, 32, 64)", RunGrid},
    {"view", "CX CY SCALE", "view centre and pixels per map unit", RunView},
    {"size", "W H", "view size in pixels (8192 by 8192 at first)", RunSize},
    {"move", "X Y", "mouse move (a drag after down)", RunMove},
    {"click", "X Y", "left click", RunClick},
    {"down", "X Y", "left button down", RunDown},
    {"up", "", "left button up", RunUp},
    {"drag", "X1 Y1 X2 Y2", "left button down at 1, moved to 2, released", RunDrag},
    {"rclick", "X Y", "right click; menu ROW then places a thing there", RunRightClick},
    {"menu", "ROW", "chooses ROW of the thing type menu", RunMenu},
    {"press", "ctrl|alt|shift X Y", "key down with the mouse at X Y (Shift: clicks add, drags add their box)",
     RunPress},
    {"release", "ctrl|alt|shift", "key up", RunRelease},
    {"key", "[ctrl+][shift+]KEY",
     "a key of the frame window: enter, escape, delete, flip, n, o, s, y, z, a, i, left, right, up, down, f1, f7, f8, "
     "f9, "
     "c, x, v, d, m, tab",
     RunKey},
    {"sector", "X1 Y1 X2 Y2 ...",
     "holds Ctrl, clicks every corner until the drawing ends, Enter if it has not, releases", RunSector},
    {"insert", "X Y", "holds Alt and clicks the linedef at X Y", RunInsert},
    {"thing", "ROW X Y", "right click at X Y and choose ROW of the thing table", RunThing},
    {"slot", "N", "map slot 1 to 32", RunSlot},
    {"clear", "", "the clear map command", RunClear},
    {"load", "PATH", "loads a map file", RunLoad},
    {"save", "PATH", "saves the map under PATH", RunSave},
    {"command", "NAME", "runs a command of the frame (new, open, save, saveas, build, play...)", RunCommandLine},
    {"transform", "ANGLE SCALE [X Y]",
     "the transform dialog (T) answered: ANGLE degrees counter-clockwise, SCALE (1.5 or 150%), about X Y or the "
     "selection's middle",
     RunTransform},
    {"close", "", "the frame's close box (Alt+F4)", RunClose},
    {"timer", "SECONDS", "the frame's timer at SECONDS: a backup when one is due", RunTimer},
    {"recent", "N", "chooses recent file N (1 is the newest) of the File menu", RunRecent},
    {"drop", "PATH", "a file dropped on the window (.kdm opens, .wad offers its levels)", RunDrop},
    {"finding", "N",
     "chooses the N-th finding (1 the first) of the findings list, as the list shows them; command checkshow, "
     "checkfix, checkhide then act on it",
     RunFinding},
    {"walk", "KEY... TICS",
     "in 3D, holds the keys for TICS tics: forward, back, left, right (sideways), turnleft, turnright, up, down, run",
     RunWalk},
    {"turn", "PIXELS", "in 3D, the mouse moved PIXELS right (left when negative) with the right button held", RunTurn},
    {"click3d", "PX PY", "in 3D, a left click on pixel PX PY of the frame (320x200, or 640x400)", RunClick3d},
    {"camera", "X Y ANGLE", "in 3D, the camera at X Y looking at ANGLE degrees, the eye at the floor there + 41",
     RunCamera},
    {"answer", "yes|no|cancel", "the answer to the next question the editor asks", RunAnswer},
    {"choose", "PATH|cancel", "what the next file dialog returns", RunChoose},
};

bool RunLine(const std::string& name, Line& line, std::string& problem) {
    for (const ScriptCommand& command : kCommands) {
        if (name != command.name) continue;
        // Load, save, drop and choose take the rest of the line as their path.
        return command.run(line, problem) && line.AtEnd();
    }
    problem = "unknown command '" + name + "'";
    return false;
}

}  // namespace

std::string MapScriptUsage() {
    std::string usage;
    for (const ScriptCommand& command : kCommands) {
        std::string head = std::string(command.name) + (*command.arguments ? " " : "") + command.arguments;
        head.resize(std::max<std::size_t>(head.size() + 2, 32), ' ');
        usage += "  " + head + command.description + "\n";
    }
    return usage;
}

void ResetScriptView() {
    viewCentreX = 0;
    viewCentreY = 0;
    viewScale = 1;
    SetViewSize(8192, 8192);
    shiftHeld = false;
    buttonHeld = false;
}

bool RunMapScript(const std::string& script, std::string& error) {
    if (viewWidth <= 0 || viewHeight <= 0) ResetScriptView();
    std::istringstream lines(script);
    std::string text;
    for (int number = 1; std::getline(lines, text); ++number) {
        const std::size_t comment = text.find('#');
        if (comment != std::string::npos) text.erase(comment);
        Line line(text);
        std::string command;
        if (!line.Word(command)) continue;
        std::string problem;
        if (!RunLine(command, line, problem)) {
            error =
                "line " + std::to_string(number) + ": " + (problem.empty() ? "cannot read '" + text + "'" : problem);
            return false;
        }
    }
    return true;
}

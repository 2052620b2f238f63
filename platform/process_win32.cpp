// Windows side of the game's process: CreateProcessW with its output caught
// in a temporary file, and Linux games started through Wine.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/shell.h"
#include "platform/win32.h"

namespace {

// What the game wrote is kept up to this many bytes from its end.
constexpr LONGLONG kOutputBytes = 64 * 1024;

bool UnderWine() {
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// A function of Wine's kernel32, looked up at run time: null on Windows.
template <typename Function>
Function WineFunction(const char* name) {
    if (!UnderWine()) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

// The Windows path Wine gives a Unix path; empty when it has none.
std::wstring DosPath(const char* unixPath) {
    using DosName = WCHAR*(CDECL*)(LPCSTR);
    static const DosName dosName = WineFunction<DosName>("wine_get_dos_file_name");
    if (!dosName) return L"";
    WCHAR* name = dosName(unixPath);
    if (!name) return L"";
    std::wstring result(name);
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::wstring TemporaryName() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH || !GetTempFileNameW(folder, L"kld", 0, name)) return L"";
    return name;
}

// The end of a file, as many bytes as kOutputBytes.
std::string ReadTail(HANDLE file) {
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size)) return "";
    LARGE_INTEGER from = {};
    from.QuadPart = size.QuadPart > kOutputBytes ? size.QuadPart - kOutputBytes : 0;
    if (!SetFilePointerEx(file, from, nullptr, FILE_BEGIN)) return "";
    std::string bytes(static_cast<std::size_t>(size.QuadPart - from.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return "";
    bytes.resize(read);
    return bytes;
}

std::string ReadTail(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    std::string bytes = ReadTail(file);
    CloseHandle(file);
    return bytes;
}

// The command line without its first entry (the program's name), from the
// blank that follows it.
std::string AfterFirstEntry(const std::string& commandLine) {
    std::size_t end = 0;
    if (!commandLine.empty() && commandLine[0] == '"') {
        end = commandLine.find('"', 1);
        end = end == std::string::npos ? commandLine.size() : end + 1;
    } else {
        end = commandLine.find(' ');
        if (end == std::string::npos) end = commandLine.size();
    }
    return commandLine.substr(end);
}

// Waits for the process while the window keeps painting; the frame refuses
// commands meanwhile.
void WaitPumping(HANDLE process) {
    while (MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        PlatformPumpMessages();
    }
}

// Wine starts a Linux program without a process handle to wait on and with
// output that does not reach the handles given to it. /bin/sh runs it
// instead, sends its output to a file and writes its exit status to another
// when it ends; the editor watches for that file. Nothing started: started
// stays false.
ProcessResult RunLinuxProgram(const std::string& executable, const std::string& commandLine,
                              const std::string& directory) {
    ProcessResult result;
    const std::wstring shell = DosPath("/bin/sh");
    const std::string game = PlatformUnixPath(executable);
    const std::wstring output = TemporaryName();
    const std::wstring status = TemporaryName();
    if (shell.empty() || game.empty() || output.empty() || status.empty()) return result;
    DeleteFileW(status.c_str());  // its coming into being says that the game ended
    const std::string outputUnix = PlatformUnixPath(Narrow(output));
    const std::string statusUnix = PlatformUnixPath(Narrow(status));
    // The script's quotes are escaped for the Windows command line, which
    // Wine splits into the arguments of sh.
    std::wstring line = Widen(
        "sh -c \"o=$1 s=$2; shift 2; \\\"$@\\\" >\\\"$o\\\" 2>&1; echo $? >\\\"$s.new\\\"; mv "
        "\\\"$s.new\\\" \\\"$s\\\"\" sh \"" +
        outputUnix + "\" \"" + statusUnix + "\" \"" + game + "\"" + AfterFirstEntry(commandLine));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const ULONGLONG began = GetTickCount64();
    if (!CreateProcessW(shell.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, Widen(directory).c_str(),
                        &startup, &process)) {
        DeleteFileW(output.c_str());
        return result;
    }
    result.started = true;
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    while (GetFileAttributesW(status.c_str()) == INVALID_FILE_ATTRIBUTES) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        PlatformPumpMessages();
    }
    result.seconds = static_cast<double>(GetTickCount64() - began) / 1000.0;
    const std::string code = ReadTail(status);
    result.ended = !code.empty();
    result.exitCode = std::strtoll(code.c_str(), nullptr, 10);
    result.output = ReadTail(output);
    DeleteFileW(status.c_str());
    DeleteFileW(output.c_str());
    return result;
}

}  // namespace

bool PlatformIsLinuxProgram(const std::string& executable) {
    if (!UnderWine()) return false;
    const HANDLE file = CreateFileW(Widen(executable).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char start[4] = {};
    DWORD read = 0;
    const BOOL ok = ReadFile(file, start, sizeof start, &read, nullptr);
    CloseHandle(file);
    if (!ok) return false;
    const std::string head(start, read);
    return head ==
               "\x7f"
               "ELF" ||
           head.rfind("#!", 0) == 0;
}

std::string PlatformUnixPath(const std::string& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    static const UnixName unixName = WineFunction<UnixName>("wine_get_unix_file_name");
    if (!unixName) return "";
    char* name = unixName(Widen(path).c_str());
    if (!name) return "";
    std::string result(name);  // in the Unix code page, UTF-8 on the systems Wine runs on
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

ProcessResult PlatformRunProcess(const std::string& executable, const std::string& commandLine,
                                 const std::string& directory) {
    if (PlatformIsLinuxProgram(executable)) {
        ProcessResult viaShell = RunLinuxProgram(executable, commandLine, directory);
        if (viaShell.started) return viaShell;
    }
    ProcessResult result;
    // The game's stdout and stderr go to a temporary file that vanishes when
    // the editor closes it.
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    const std::wstring outputName = TemporaryName();
    const HANDLE output =
        outputName.empty() ? INVALID_HANDLE_VALUE
                           : CreateFileW(outputName.c_str(), GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (output != INVALID_HANDLE_VALUE) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    std::wstring line = Widen(commandLine);
    PROCESS_INFORMATION process = {};
    const ULONGLONG began = GetTickCount64();
    result.started =
        CreateProcessW(Widen(executable).c_str(), line.data(), nullptr, nullptr, output != INVALID_HANDLE_VALUE, 0,
                       nullptr, Widen(directory).c_str(), &startup, &process) != FALSE;
    if (result.started && process.hProcess) {
        // Wine gives no handle for a Linux program: its end cannot be known.
        WaitPumping(process.hProcess);
        result.seconds = static_cast<double>(GetTickCount64() - began) / 1000.0;
        DWORD code = 0;
        result.ended = GetExitCodeProcess(process.hProcess, &code) != FALSE;
        result.exitCode = code;
        CloseHandle(process.hProcess);
    }
    if (result.started && process.hThread) CloseHandle(process.hThread);
    if (output != INVALID_HANDLE_VALUE) {
        result.output = ReadTail(output);
        CloseHandle(output);
    }
    return result;
}

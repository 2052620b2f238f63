// Files named by UTF-8 paths, and the code page of the text files the editor
// shares with the outside world (keldra.cfg, debug.txt are in code page 932).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// fopen with a UTF-8 path; null when the file cannot be opened.
std::FILE* OpenFile(const std::string& path, const char* mode);

// Reads the whole file into bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Replaces the file at path by bytes so that a failure never destroys the old
// file: the bytes go to a temporary file beside it, which is then renamed over
// it. With text set, "\n" is written as the platform's line end. False when
// anything failed; the old file is then as it was. A read-only file is never
// replaced (Windows refuses to, and the POSIX side refuses alike): false, and
// nothing is written.
bool WriteWholeFile(const std::string& path, const std::string& bytes, bool text);

// Creates a file that did not exist before (never opens an existing one);
// null when the file exists or cannot be made. With text set, "\n" is
// written as the platform's line end.
std::FILE* CreateNewFile(const std::string& path, bool text);

// Renames the file from over the file to, replacing it when it exists.
bool ReplaceFileWith(const std::string& from, const std::string& to);

bool FileExists(const std::string& path);
// Whether the file is there and read-only: Windows' read-only attribute; on
// POSIX no write permission bit at all, which Wine shows as that attribute
// (the bits, not whether this process may write: root may write anything).
bool IsReadOnlyFile(const std::string& path);
// Whether the two paths name one file: the same file when both exist (links
// and other spellings included), else the same text.
bool SameFile(const std::string& a, const std::string& b);
bool RemoveFile(const std::string& path);
// The user's folder for temporary files (Windows' TEMP; TMPDIR or /tmp on
// POSIX), without a separator at its end.
std::string TemporaryFolder();
// Makes the folder (its parent must be there); true when it is there after.
bool MakeFolder(const std::string& path);

// An exclusive lock on a file, held until it is destroyed or the process
// ends, however it ends; destroying it removes the file.
class FileLock {
public:
    virtual ~FileLock() = default;
};
// Locks the file at path, made when missing. Null when a lock on it is held
// already, by another process or by this one. Where the file cannot be made
// (the folder refuses files), a lock that holds nothing: nobody else can
// keep anything there either.
std::unique_ptr<FileLock> LockFile(const std::string& path);

// Conversions between the program's UTF-8 and code page 932 (Shift-JIS).
// Bytes that cannot be converted become '?'.
std::string Utf8ToCp932(std::string_view utf8);
std::string Cp932ToUtf8(std::string_view cp932);

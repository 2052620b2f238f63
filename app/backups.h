// Automatic backups of the map while it has unsaved changes, and the offer
// to restore them after the editor did not end cleanly.
//
// A backup is the map file's bytes written beside the map file (an untitled
// map's beside "untitled.kdm", in the working directory) as NAME.bak1 to
// NAME.bak3 in turn, through the same temporary file and rename as saving;
// nothing is built, and a state already backed up is not written again.
// Where the map's folder refuses new files, the editor says so once and
// writes them to the "backups" folder in the working directory (beside
// keldra.cfg) instead. While backups of unsaved work exist, a recovery note
// in the working directory names the map file and the backups, newest
// first. A save (or going back to the saved state) removes that note, a
// clean exit the note and the backups; the map file itself is never touched.
//
// Editors started in one working directory (all of them, usually: the
// editor's own folder) each take a number, the lowest no running editor
// holds, by locking "keldra.lock" (1) or "keldra-N.lock" (N = 2, 3...) for as
// long as they run. Number 1 keeps "keldra.recovery" and NAME.bak1..3;
// number N keeps "keldra-N.recovery" and NAME.N.bak1..3, so that two
// editors never write, offer or remove each other's backups or notes, even
// for two untitled maps. The lock goes with its editor however it ends: at
// the next start the notes of numbers nobody holds are offered.
#pragma once

#include <cstdint>
#include <string>

// The minutes between backups of a modified map ("backupminutes" in
// keldra.cfg, 3 at first); 0 or less: no backups.
extern float backupMinutes;

extern const char* const kRecoveryNote;  // "keldra.recovery": editor number 1's note

// Called now and then with the time in seconds (the frame's timer): once the
// map has stayed modified for the interval since it became modified or since
// the last backup, and differs from the last backup, writes the next backup.
// True when one was written.
bool BackupIfDue(double nowSeconds);

// The map file is the truth again (saved, loaded, undone to the saved state):
// the recovery note goes.
void ForgetBackups();

// At start-up: for each recovery note that no running editor holds, asks
// whether to restore it; Yes loads its newest backup that can be read (each
// one that cannot is named in a warning, and the next newest tried) as a
// modified map under the original map file's name. True when a backup was
// restored.
bool OfferBackupRecovery();

// A clean exit: the recovery note and the backups of this run go, and the
// editor's number is free again.
void EndBackups();

// The path of this editor's backup number 1 to 3 of a map file, beside it.
std::string BackupPath(const std::string& mapPath, int number);

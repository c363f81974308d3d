#pragma once

// Putting a finished file in place of an older one, for files that must never be seen half
// written (profiles, images): the new content is written beside the old file first and then
// moved over it in one step.

#include <cstdio>
#include <functional>
#include <string>

namespace platform {

// Creates a new file in the folder of `target`, under a short name that no file there has yet,
// and opens it for writing in binary mode: the staging file that is moved over `target` once it
// is complete. A user's file is never taken for it, whatever its name. Null (and `stagingName`
// empty) when no such file could be made, for instance when the folder does not exist.
std::FILE* CreateStagingFile(const std::string& target, std::string& stagingName);

// Writes what `file` buffers through to the disk itself (fsync / FlushFileBuffers), so that
// the staging file moved over a good file after a power cut holds its bytes. False when the
// system reports a failure.
bool FlushToDisk(std::FILE* file);

// Moves `from` over `to`, replacing `to` when it exists. Both names are in the system's own
// narrow encoding, the one fopen takes (the ANSI code page on Windows), so a name that opened
// a file also moves it. False when the move failed; both files are then as they were.
bool MoveFileOver(const std::string& from, const std::string& to);

// Makes the file `target` names reachable under a new name beside it, ".~" + its file name +
// "." + a number + ".kept" (the form Fennick's kept files always had), never over an existing
// file: a second link to it where the file system allows (the target then stays in place),
// else the target itself moved there. False (and `keptName` empty) when neither could be
// done; the target is then as it was. `beforeEachTry` (may be empty) hears each name before the
// file is linked or moved there, so that a run killed in the middle can be taken back from its
// journal.
bool KeepAside(const std::string& target, std::string& keptName,
               const std::function<void(const std::string&)>& beforeEachTry = {});

// For tests: KeepAside moves the target aside (true) as it must where the file system takes no
// second link to a file (FAT, and every folder on Windows, whose backend always moves it), so
// that the way a run keeps and puts back files there is tested on every system too.
void KeepAsideByMovingOnly(bool moveOnly);

// For tests: the next staging or kept-aside name is drawn from `seed` instead of a random
// seed, so that a test can put a file under the name the next call will try first. Once only.
// (The Windows backend's staging names come from GetTempFileNameA, which it does not reach.)
void SeedNextStagingName(unsigned seed);

}  // namespace platform

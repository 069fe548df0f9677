#pragma once
// Replacing files so that a power cut or a failure partway never leaves a folder without them:
// what both programs' updates do with the files they put in place.
#include <string>

namespace proto::files {

// Writes a folder's entries (new names, renames) to the disk. Returns errno, 0 on success.
int syncFolder(const std::string &folder);

// Gives `file`'s bytes a second name, `kept` (a new file): a hard link, else, where the file
// system has none, a copy written to the disk. Returns errno, 0 on success; on failure `kept`
// does not exist.
int keepUnderName(const std::string &file, const std::string &kept);

// False only when the file at `program` is known to be another file than the one this process
// runs (it was replaced since the process started); true when it is, or when that cannot be told.
bool runsFile(const std::string &program);

} // namespace proto::files

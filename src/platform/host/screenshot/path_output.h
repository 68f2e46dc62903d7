// A file the user names by its path (QUILVEN_SCREENSHOT, QUILVEN_RECORD),
// written by the rules every such file follows.
//
// The path is followed as open(2) follows it (write_target.h): a symbolic
// link leads on to the file it names, existing or not, but for another
// user's link in a sticky folder that anyone may write, which is refused.
// There, the file is written whole into a draft in the folder it is meant
// for (file_draft.h), and takes its place only when complete: a full disk
// or a file-size limit leaves what was there before, and nothing else.
// Only a regular file (or nothing) is replaced so: a FIFO or a character
// device (a pipe behind /dev/stdout, /dev/null) gets the bytes written
// straight into it as they come, and anything else (a terminal, a FIFO
// nothing reads from, a folder) is refused, and so is the picture the
// program is showing.
//
// A symbolic link the rule lets us follow is followed, whether its file
// exists or not, as an ordinary open follows it: the file lands where the
// link points (made there if new, by a draft in that folder, so that the
// folder's own permissions decide) and the link stays. A user who links
// ~/shot.png to ~/pictures/shot.png wants the picture in ~/pictures, as the
// shell's > would put it there; /dev/stdout is such a link too, and must
// lead to the pipe, never be replaced. Replacing the link itself instead
// would be no safer: the danger is a stranger's link, and the rule refuses
// it before anything is written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/screenshot/file_draft.h"
#include "platform/host/screenshot/write_target.h"

class PathOutput {
public:
    // Ready to take the file's bytes, its name ending in extension while it
    // is a draft; or refused().
    PathOutput(const std::string &path, const char *extension);
    PathOutput(const PathOutput &) = delete;
    PathOutput &operator=(const PathOutput &) = delete;
    ~PathOutput(); // what was not finished leaves no draft

    // Why nothing can be written there (a message), or empty.
    const std::string &refused() const { return refused_; }
    // Appends data; 0, or why not (an errno value).
    int write(const uint8_t *data, size_t size);
    // The file complete under its name, or the FIFO or device closed:
    // empty, or why not (a message).
    std::string finish();

private:
    std::string refused_;
    WriteTarget target_;
    int in_place_ = -1;               // a FIFO or a character device, written into
    std::unique_ptr<FileDraft> draft_; // a regular file's, or a new one's
};

// The file open on fd is the program's picture: no file written by path
// replaces it (pc.h gives the services this call).
void keep_from_screenshots(int fd);

// A file written whole into a new hidden file of its folder, which then
// takes the file's name in one step (a rename): every file quilven writes
// (a screenshot, a recording) gets its name so, and nobody ever sees one
// half written under it. A recording's draft grows for as long as it
// records.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// All of data into fd, through short writes and signals: 0, or why not (an
// errno value).
int write_all(int fd, const uint8_t *data, size_t size);

class FileDraft {
public:
    // In folder (a descriptor, or AT_FDCWD), its name ending in extension
    // (".png"), with the mode given or the one a new file gets.
    FileDraft(int folder, std::optional<mode_t> mode, const char *extension);
    FileDraft(const FileDraft &) = delete;
    FileDraft &operator=(const FileDraft &) = delete;
    ~FileDraft(); // a draft that took no name is removed

    // 0 while the draft can be written, else why not (an errno value), and
    // then there is none.
    int error() const { return error_; }
    // Appends data; 0, or why not (error()).
    int write(const uint8_t *data, size_t size);
    // Everything on the disk, the file closed; 0, or why not (error()).
    int finish();

    // The finished draft takes name in the folder, in place of what is
    // there, or only where nothing is (EEXIST otherwise: a symbolic link is
    // something, even one that leads nowhere). Either way the name itself
    // changes: nothing there is followed or written into. 0, or why not.
    int take(const char *name, bool replace);
    // The first of pattern's names (a printf pattern with one number, 0 to
    // 9999) that nothing has, taken as take(name, false) takes it: that
    // name, or empty with why set (a message).
    std::string take_numbered(const char *pattern, std::string &why);

private:
    void fail(int error); // the draft gone, for error

    int folder_;
    int fd_ = -1;
    std::string draft_;
    int error_ = 0;
    bool taken_ = false;
};

// The file a write to a path lands on, found as open(2) finds it under
// fs.protected_symlinks=1, whatever the machine's setting: the folders along
// the path are taken as the kernel takes them, and a symbolic link at the
// end is followed, link after link, but for one the kernel would not follow,
// a link in a sticky folder that anyone may write (/tmp) owned by neither
// this user (the effective user) nor the folder's owner. Such a link is
// another user's trap: root writing through it would write wherever that
// user chose.
//
// The folder found is held open, and what is then written goes into that
// folder by the name found, so that names changed on the way meanwhile do
// not move the write elsewhere.
#pragma once
#include <sys/stat.h>

#include <optional>
#include <string>

// A descriptor, closed with its holder.
class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : fd_(fd) {}
    OwnedFd(OwnedFd &&other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    OwnedFd &operator=(OwnedFd &&other) noexcept;
    OwnedFd(const OwnedFd &) = delete;
    OwnedFd &operator=(const OwnedFd &) = delete;
    ~OwnedFd();
    int get() const { return fd_; }

private:
    int fd_;
};

struct WriteTarget {
    OwnedFd folder;                  // the folder the write lands in
    std::string name;                // the name there
    std::optional<struct stat> there; // what holds that name now (no link: the end of the chain); none when nothing
    // The last link names no path, and the kernel jumps through it
    // (/proc/self/fd/1 on a pipe): name is that link's, there what it
    // reaches.
    bool jump = false;
    std::string why; // why there is no target (a message), or empty
};

WriteTarget write_target(const std::string &path);

#include "platform/host/screenshot/write_target.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/visible_text.h"

namespace {

constexpr int MAX_LINKS = 40; // as many as the kernel follows before ELOOP

// The folder and the last name of a path; a path that ends in a slash names
// its folder itself (".").
struct Parts {
    std::string folder, name;
};
Parts split(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    const std::string name = path.substr(slash + 1);
    return {slash == 0 ? std::string("/") : path.substr(0, slash), name.empty() ? std::string(".") : name};
}

// A link's text as a path for messages: beside the link, unless absolute.
std::string beside(const std::string &link, const std::string &text)
{
    const size_t slash = link.rfind('/');
    return text.starts_with('/') || slash == std::string::npos ? text : link.substr(0, slash + 1) + text;
}

// The kernel's rule for following a link (fs.protected_symlinks).
bool may_follow(const struct stat &link, const struct stat &folder)
{
    const bool sticky_for_all = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !sticky_for_all || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// The text of the link open on fd (O_PATH): empty, or why not.
std::string link_text(int fd, std::string &text)
{
    char buffer[PATH_MAX];
    const ssize_t n = readlinkat(fd, "", buffer, sizeof buffer);
    if (n < 0)
        return std::strerror(errno);
    if (static_cast<size_t>(n) == sizeof buffer)
        return std::strerror(ENAMETOOLONG);
    text.assign(buffer, static_cast<size_t>(n));
    return {};
}

} // namespace

OwnedFd &OwnedFd::operator=(OwnedFd &&other) noexcept
{
    std::swap(fd_, other.fd_);
    return *this;
}

OwnedFd::~OwnedFd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Link after link: the link's folder and the link itself are each looked at
// through a descriptor of their own, so that the rule is asked of the very
// link whose text is then read.
WriteTarget write_target(const std::string &path)
{
    WriteTarget at;
    std::string text = path;  // where the next step leads, from at.folder (or here, at first)
    std::string shown = path; // the same, for messages
    for (int links = 0;; ++links) {
        const auto [folder_part, name] = split(text);
        OwnedFd folder(openat(links == 0 ? AT_FDCWD : at.folder.get(), folder_part.c_str(),
                              O_PATH | O_DIRECTORY | O_CLOEXEC));
        OwnedFd file;
        if (folder.get() >= 0)
            file = OwnedFd(openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (file.get() < 0) {
            if (errno != ENOENT)
                at.why = std::strerror(errno);
            else if (struct stat reached; links > 0 && fstatat(at.folder.get(), at.name.c_str(), &reached, 0) == 0) {
                // The text leads nowhere, yet the kernel reaches a file
                // through the link: a link that names no path.
                at.there = reached;
                at.jump = true;
            } else if (folder.get() < 0) {
                at.why = std::strerror(ENOENT);
            } else {
                at.folder = std::move(folder);
                at.name = name;
                at.there.reset();
            }
            return at;
        }
        struct stat there {};
        if (fstat(file.get(), &there) != 0) {
            at.why = std::strerror(errno);
            return at;
        }
        at.folder = std::move(folder);
        at.name = name;
        at.there = there;
        if (!S_ISLNK(there.st_mode))
            return at;
        if (links == MAX_LINKS) {
            at.why = std::strerror(ELOOP);
            return at;
        }
        struct stat folder_stat {};
        if (fstat(at.folder.get(), &folder_stat) != 0) {
            at.why = std::strerror(errno);
            return at;
        }
        if (!may_follow(there, folder_stat)) {
            at.why = (links == 0 ? "it is" : "it leads to " + visible(shown) + ",") +
                     std::string(" a symbolic link of another user in a sticky folder that anyone may write,"
                                 " which is not followed");
            return at;
        }
        if (const std::string why = link_text(file.get(), text); !why.empty()) {
            at.why = why;
            return at;
        }
        shown = beside(shown, text);
    }
}

/*
 * Runs a command on a small tmpfs filled up beforehand and brings back what the disk held. The C++
 * side makes the folders and the argument list; the script mounts, fills, runs and copies out
 * inside the namespace that unshare creates.
 */
#include "full_disk.h"

#include <unistd.h>

#include <filesystem>

namespace {

// $0: the mount point, $1: given, $2: out, $3: the bytes left free, then
// the command. The status 125 says the disk could not be made.
const char SCRIPT[] = R"(
mount -t tmpfs -o size=256k quilven-full "$0" || exit 125
cp -a "$1"/. "$0"/ && cd "$0" || exit 125
cat /dev/zero >.filling 2>/dev/null
[ "$3" = 0 ] || truncate -s "-$3" .filling || exit 125
out=$2
shift 3
"$@"
status=$?
rm -f .filling
cp -a . "$out"/
exit $status
)";

// Clears whatever an earlier run left under the name. Callers put the process id in it, so test
// processes running at once do not share a folder.
std::string scratch_folder(const std::string &name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

} // namespace

bool full_disk_available()
{
    const std::string point = scratch_folder("quilven-full-probe-" + std::to_string(getpid()));
    // Tries a real mount, since a namespace could be granted and the mount in it still refused.
    const RunResult r =
        run_command({"unshare", "-rm", "sh", "-c", "mount -t tmpfs -o size=64k probe \"$0\"", point}, "");
    std::filesystem::remove_all(point);
    return r.status == 0;
}

RunResult run_on_full_disk(const std::vector<std::string> &argv, const std::string &given,
                           const std::string &out, const std::string &stdin_bytes,
                           const std::vector<std::string> &env_extra, size_t left_free)
{
    const std::string point = scratch_folder("quilven-full-" + std::to_string(getpid()));
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    // sh -c takes the first word after the script as $0, so point, given, out and left_free become
    // $0 to $3. The script's shift 3 leaves $0 alone and makes "$@" exactly argv.
    std::vector<std::string> command = {"unshare", "-rm", "sh", "-c", SCRIPT, point, given, out,
                                        std::to_string(left_free)};
    command.insert(command.end(), argv.begin(), argv.end());
    RunResult r = run_command(command, stdin_bytes, env_extra);
    // The mount went away with its namespace, so only the empty mount point is left to remove.
    std::filesystem::remove_all(point);
    return r;
}

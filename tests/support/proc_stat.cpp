/*
 * Samples a process's or thread's processor time from the kernel's text files. The other two
 * functions rest on the field splitter, and a share is the difference of two readings over the
 * time between them. A process that has gone gives an empty list, which becomes -1 further up.
 */
#include "proc_stat.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

// The command's name in parentheses may hold spaces, so counting starts
// after it.
std::vector<std::string> stat_fields(pid_t pid, pid_t tid)
{
    const std::string folder = "/proc/" + std::to_string(pid);
    std::ifstream in(tid ? folder + "/task/" + std::to_string(tid) + "/stat" : folder + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last parenthesis is sought because the name itself may contain one.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return {};
    // Placeholders, not values read: they put the state, the first word after the name, at index
    // 3.
    std::vector<std::string> fields{"", "pid", "comm"}; // field 1 at index 1
    std::istringstream rest(text.substr(close + 1));
    for (std::string f; rest >> f;)
        fields.push_back(f);
    return fields;
}

double cpu_seconds(pid_t pid, pid_t tid)
{
    const std::vector<std::string> f = stat_fields(pid, tid);
    if (f.size() <= 15)
        return -1;
    return static_cast<double>(std::stoull(f[14]) + std::stoull(f[15])) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

double cpu_share(pid_t pid, double seconds, pid_t tid)
{
    using Clock = std::chrono::steady_clock;
    const double before = cpu_seconds(pid, tid);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double after = cpu_seconds(pid, tid);
    // Divides by the time measured, since a sleep can overrun: 0.5 s used over 2 s gives 0.25, and
    // several busy threads can exceed 1.
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return before < 0 || after < 0 ? -1 : (after - before) / wall;
}

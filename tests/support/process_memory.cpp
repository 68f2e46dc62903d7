/*
 * Scans the process's status text for one line; without the file or that line the result is -1.
 */
#include "process_memory.h"

#include <fstream>
#include <string>

long resident_kb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    return -1;
}

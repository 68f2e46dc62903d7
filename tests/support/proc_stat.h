// What the kernel says of a running process, or of one of its threads:
// /proc/PID/stat, or /proc/PID/task/TID/stat (a process's main thread has
// TID == PID).
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// The fields, counted from 1 as proc(5) does (index 0 is empty); none when
// the process is gone.
std::vector<std::string> stat_fields(pid_t pid, pid_t tid = 0);

// The processor time used so far, user and system, in seconds; -1 when the
// process is gone.
double cpu_seconds(pid_t pid, pid_t tid = 0);

// Waits seconds and returns the processor seconds used a second meanwhile;
// -1 when the process is gone.
double cpu_share(pid_t pid, double seconds, pid_t tid = 0);

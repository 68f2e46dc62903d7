// A running process's memory as the kernel counts it.
#pragma once
#include <sys/types.h>

// Its resident set (VmRSS in /proc/PID/status) in kB; -1 once it has gone.
long resident_kb(pid_t pid);

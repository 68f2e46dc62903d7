// How the program ends, so that a script can tell a failure from a normal end.
#pragma once

inline constexpr int STATUS_ANSWERED = 0;   // --help or --version printed
inline constexpr int STATUS_NORMAL_END = 1; // after ESC, as the program has always ended
inline constexpr int STATUS_FAILURE = 2;    // every failure, after its one line on the console

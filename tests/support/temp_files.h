// Scratch files for tests. Suites run as separate processes at the same time
// (and several build trees may test at once), so each process gets a folder
// of its own.
#pragma once
#include <string>

// A path named name inside this process's scratch folder.
std::string temp_path(const std::string &name);

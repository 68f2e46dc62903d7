// The keys as the built program's --help lists them: the lines under
// "Keys:" and "Keys of the displays:", each the keys in a column of 12 and
// what they do, as the key card shows them too.
#pragma once
#include <string>
#include <vector>

std::vector<std::string> help_key_lines();
// The keys of a line, as its column has them ("I, F, M").
std::string keys_of(const std::string &line);

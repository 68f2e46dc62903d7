/*
 * Collects the key lines from the program's own --help output and cuts the key column out of one.
 */
#include "help_keys.h"

#include <sstream>
#include <stdexcept>

#include "run_program.h"

std::vector<std::string> help_key_lines()
{
    const RunResult help = run_program({"--help"}, "", {});
    if (help.status != 0)
        throw std::runtime_error("quilven --help failed: " + help.err);
    std::vector<std::string> lines;
    std::istringstream text(help.out);
    bool keys = false;
    for (std::string line; std::getline(text, line);) {
        // A heading opens a section, indented lines keep it open, and any other line, an empty one
        // too, closes it.
        keys = line == "Keys:" || line == "Keys of the displays:" || (keys && line.starts_with(" "));
        if (keys && line.starts_with(" "))
            lines.push_back(line);
    }
    return lines;
}

std::string keys_of(const std::string &line)
{
    std::string keys = line.substr(1, 12);
    // For an all-blank column the search gives npos, and npos + 1 is 0, so everything is erased.
    keys.erase(keys.find_last_not_of(' ') + 1);
    return keys;
}

/*
 * Makes the scratch folder with mkdtemp on the first call and keeps its path in a static, so later
 * calls share it.
 */
#include "temp_files.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

std::string temp_path(const std::string &name)
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quilven-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder");
        return pattern;
    }();
    return folder + "/" + name;
}

/*
 * Hands the scene's texture to a Python script through a scratch folder, then takes the timing
 * from the script's standard output and the pictures from raw files. Each setting travels as a
 * name=coefficients argument, and the same name picks the file read back. A run counts only if the
 * exit status, the timing and the windows are all good; otherwise the note says what failed.
 */
#include "pillow_run.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "peers.h"

namespace {

std::string quoted(const std::string &text) { return "'" + text + "'"; }

std::string coefficients(const ViewState &view)
{
    const Affine map = from_pixel_centres(window_to_texture(view));
    char text[256];
    // Seventeen significant digits bring a double back unchanged when parsed. The order is the row
    // for u, then the row for v, each with its offset last.
    std::snprintf(text, sizeof text, "%.17g,%.17g,%.17g,%.17g,%.17g,%.17g", map.ux, map.uy, map.u0, map.vx,
                  map.vy, map.v0);
    return text;
}

bool read_window(const std::string &path, Window &window)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that can't be opened yields no bytes, so this one test catches missing, short and
    // overlong files, and the window stays untouched.
    if (bytes.size() != window.size())
        return false;
    std::copy(bytes.begin(), bytes.end(), window.begin());
    return true;
}

// Writes the texture into out_dir, runs the script, reads its windows back.
PillowRun run_in(const std::string &python, const std::string &out_dir, int repeats)
{
    PillowRun run;
    prepare_scene();
    const std::string texture_path = out_dir + "/texture.raw";
    // The stream is a temporary, closed at the end of this statement, so the texture is complete
    // on disk before the script starts.
    std::ofstream(texture_path, std::ios::binary)
        .write(reinterpret_cast<const char *>(texture), TEXTURE_BYTES);

    std::string command = quoted(python) + " " + quoted(QUILVEN_SOURCE_DIR "/bench/pillow_peer.py") + " " +
                          quoted(texture_path) + " " + quoted(out_dir) + " " + std::to_string(repeats);
    for (const Setting &setting : settings())
        command += std::string(" ") + setting.name + "=" + coefficients(setting.view);
    FILE *script = popen(command.c_str(), "r");
    char line[512];
    std::string how;
    while (script && std::fgets(line, sizeof line, script)) {
        const std::string text = line;
        if (text.rfind("ns_per_call ", 0) == 0)
            run.ns_per_call = std::stod(text.substr(12));
        else if (text.rfind("how ", 0) == 0)
            how = text.substr(4, text.find_last_not_of('\n') - 3);
    }
    const int status = script ? pclose(script) : -1;
    bool windows = true;
    for (std::size_t i = 0; i < settings().size(); ++i)
        windows = windows && read_window(out_dir + "/pillow_" + settings()[i].name + ".raw", run.windows[i]);
    run.ran = status == 0 && run.ns_per_call > 0 && windows;
    run.note = run.ran ? how + " (" + python + ")" : "failed: " + command;
    return run;
}

} // namespace

PillowRun run_pillow(const std::string &python, int repeats)
{
    if (python.empty())
        return {false, "not run (no --python given)", 0, {}};
    std::string folder = (std::filesystem::temp_directory_path() / "quilven-bench-XXXXXX").string();
    // mkdtemp writes the real name over the X's in the string's own buffer, so folder names the
    // new directory from here on.
    if (!mkdtemp(folder.data()))
        return {false, "failed: no temporary folder for its files", 0, {}};
    const PillowRun run = run_in(python, folder, repeats);
    std::filesystem::remove_all(folder);
    return run;
}

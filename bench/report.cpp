/*
 * Looks up measurements and formats the text and CSV pieces the tables are assembled from.
 */
#include "report.h"

std::optional<Measurement> Report::measured(const std::string &benchmark)
{
    std::optional<Measurement> m = results.find(benchmark);
    // A missing result is recorded in a smoke run; either way the caller gets an empty optional to
    // handle.
    if (!m && smoke)
        problems.push_back(benchmark + " did not run");
    return m;
}

std::string number(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

void csv_row(FILE *file, std::initializer_list<std::string> fields)
{
    if (!file)
        return;
    // Empty before the first field, so no row starts with a comma. Fields are written unquoted and
    // must hold no commas.
    const char *separator = "";
    for (const std::string &field : fields) {
        std::fprintf(file, "%s%s", separator, field.c_str());
        separator = ",";
    }
    std::fprintf(file, "\n");
}

std::string describe(const char *name, const ViewState &view)
{
    char text[128];
    // Nine significant digits tell any two floats apart.
    std::snprintf(text, sizeof text, "%s (scale %.9g, angle %.9g)", name, view.scale, view.angle);
    return text;
}

void ratio_legend(std::initializer_list<std::pair<const char *, const char *>> columns)
{
    const char *separator = "  ";
    for (const auto &[column, than] : columns) {
        std::printf("%s%s: times faster than %s", separator, column, than);
        separator = "; ";
    }
    std::printf(" (bigger is faster).\n\n");
}

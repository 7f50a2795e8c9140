#include "help_format.h"

#include <memory>

namespace rnxmark {
namespace {

// Two runs an operator starts from: a shift, and a check against photos.
// Each example is a line of its own, what it does indented below it.
constexpr const char* examples =
    "Examples:\n"
    "  rnxmark -t 100 -d 250 site.obs\n"
    "      writes site_100ms_offset_dpl_tm_250ms_offset.obs, every mark 100 ms\n"
    "      later and each again 250 ms after that, and the backup site_backup.obs\n"
    "  rnxmark --check --photos DCIM --report site.html site.obs\n"
    "      matches the marks with the photos in DCIM and writes the page\n"
    "      site.html, but no backup and no output\n"
    "\n"
    "A FILE whose name starts with - goes after -- (rnxmark -t 5 -- -x.obs).";

class help_formatter : public CLI::Formatter {
public:
    help_formatter() {
        column_width(22);
        label("Positionals", "Files");
    }

    // CLI11 shows a positional as optional unless it is required, and
    // requiring it would refuse the files given after "--".
    std::string make_usage(const CLI::App*, std::string) const override {
        return std::string("Usage: ") + synopsis + "\n";
    }

    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
        return make_usage(app, name) + "\n" + make_description(app) + make_positionals(app) +
               make_groups(app, mode) + "\n" + make_footer(app);
    }
};

}  // namespace

void use_our_help_format(CLI::App& app) {
    app.formatter(std::make_shared<help_formatter>());
    app.set_help_flag("-h,--help", "show this help");
    app.footer(examples);
}

}  // namespace rnxmark

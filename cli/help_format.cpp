#include "help_format.h"

#include <memory>

namespace rnxmark {
namespace {

class help_formatter : public CLI::Formatter {
public:
    help_formatter() { column_width(22); }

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
}

}  // namespace rnxmark

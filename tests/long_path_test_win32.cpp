#include "files/long_path_win32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/platform.h"
#include "marks_file.h"
#include "run.h"
#include "run_log.h"
#include "temp_folder.h"

namespace rnxmark::platform {
namespace {

TEST(long_path, a_full_path_takes_the_extended_form_once) {
    struct path_case {
        const wchar_t* full;
        const wchar_t* extended;
    };
    const path_case cases[] = {
        {LR"(C:\Users\op\OneDrive - Firm\f.obs)", LR"(\\?\C:\Users\op\OneDrive - Firm\f.obs)"},
        {LR"(d:\f.obs)", LR"(\\?\d:\f.obs)"},
        {LR"(\\server\share\flights\f.obs)", LR"(\\?\UNC\server\share\flights\f.obs)"},
        {LR"(\\?\C:\f.obs)", LR"(\\?\C:\f.obs)"},
        {LR"(\\?\UNC\server\share\f.obs)", LR"(\\?\UNC\server\share\f.obs)"},
        {LR"(\\.\NUL)", LR"(\\.\NUL)"},
        {LR"(\??\C:\f.obs)", LR"(\??\C:\f.obs)"},
        // Not full: the caller makes them full first.
        {LR"(flights\f.obs)", LR"(flights\f.obs)"},
        {LR"(C:f.obs)", LR"(C:f.obs)"},
        {LR"(\f.obs)", LR"(\f.obs)"},
        {L"", L""},
    };
    for (const path_case& c : cases)
        EXPECT_EQ(long_path_of_full(c.full), std::wstring(c.extended)) << std::filesystem::path(c.full).string();
}

TEST(long_path, any_path_is_made_full_and_normal_first) {
    const std::wstring here = std::filesystem::current_path().native();
    struct path_case {
        std::filesystem::path given;
        std::wstring extended;
    };
    const path_case cases[] = {
        {LR"(C:/a/./b/../f.obs)", LR"(\\?\C:\a\f.obs)"},
        {LR"(C:\a\b/f.obs)", LR"(\\?\C:\a\b\f.obs)"},  // a folder as typed, a name as found
        {LR"(C:\a\b\..\..\f.obs)", LR"(\\?\C:\f.obs)"},
        {LR"(//server/share/f.obs)", LR"(\\?\UNC\server\share\f.obs)"},
        {L"f.obs", LR"(\\?\)" + here + LR"(\f.obs)"},
        {LR"(sub\..\f.obs)", LR"(\\?\)" + here + LR"(\f.obs)"},
    };
    for (const path_case& c : cases) EXPECT_EQ(long_path(c.given), c.extended) << c.given.string();
}

// Opened as a run opens its input: its folder first, then the file in it.
error_code open_by_path(const std::filesystem::path& path, scoped_file& file) {
    folder in;
    if (const error_code e = open_folder(folder_of(path), in)) return e;
    return open_input(in, path.filename(), file);
}

// A folder as typed with / and a name as found: both forms open.
TEST(long_path, paths_with_either_separator_open) {
    testing::temp_folder dir;
    testing::write_file(dir / "f.obs", "x");
    for (const std::wstring& path : {dir.path().native() + L"\\f.obs", dir.path().native() + L"/f.obs"}) {
        scoped_file file;
        EXPECT_EQ(open_by_path(path, file), 0) << std::filesystem::path(path).string() << " as "
                                             << std::filesystem::path(long_path(path)).string();
    }
}

// An input whose path is under 260 characters and whose output's is past
// it, written and run through the platform's own calls.
TEST(long_path, a_run_writes_an_output_past_260_characters) {
    testing::temp_folder dir;
    std::filesystem::path deep = dir.path();
    while (deep.native().size() < 200) deep /= L"Projects 2026 flights";
    std::filesystem::create_directories(long_path(deep));
    const std::filesystem::path input = deep / (std::wstring(250 - deep.native().size(), L'f') + L".obs");
    {
        folder in;  // held only while the input is made, as a run holds it
        ASSERT_EQ(open_folder(deep, in), 0);
        pending_file pending;
        ASSERT_EQ(create_pending(in, 0644, pending), 0);
        const std::string bytes = testing::marks_file(3);
        ASSERT_EQ(write_all(pending.file.get(), bytes.data(), bytes.size()), 0);
        ASSERT_EQ(name_pending(pending, in, input.filename()), 0);
    }

    run_settings settings;
    settings.log_file = utf8_from_path(input);
    settings.shift = {100, 250};
    silent_log log;
    EXPECT_EQ(run(settings, log), run_outcome::written);
    const std::filesystem::path output = deep / (input.stem().native() + L"_100ms_offset_dpl_tm_250ms_offset.obs");
    EXPECT_GT(output.native().size(), 260u);
    scoped_file written;
    EXPECT_EQ(open_by_path(output, written), 0);
    written.close();
    std::error_code ignored;
    std::filesystem::remove_all(long_path(dir.path() / L"Projects 2026 flights"), ignored);
}

}  // namespace
}  // namespace rnxmark::platform

// The photos' folder walk where a POSIX file system's permissions show it:
// a photo the walk cannot look at is never passed over in silence.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "environment.h"
#include "exif_photo.h"
#include "photos/photo_folder.h"
#include "run_error.h"
#include "temp_folder.h"

namespace rnxmark {
namespace {

namespace fs = std::filesystem;

// A link on the card to a photo in a folder the reader may not enter: the
// read stops and names the link, where it once counted one photo less.
// Root enters any folder, so the read runs as nobody then.
TEST(photo_folder, a_link_to_a_photo_that_cannot_be_looked_at_stops_the_read_naming_it) {
    testing::temp_folder top;
    testing::write_card(top / "card", {1.0, 2.0, 3.0});
    fs::create_directory(top / "private");
    testing::write_file(top / "private" / "DSC00004.JPG", testing::jpeg_with_exif(testing::tags_at(12 * 3600 + 4.0)));
    const fs::path link = top / "card" / "DCIM" / "100MSDCF" / "DSC00004.JPG";
    ASSERT_TRUE(testing::make_symbolic_link("../../../private/DSC00004.JPG", link));
    ::chmod(top.path().c_str(), 0755);
    ::chmod((top / "private").c_str(), 0600);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        constexpr uid_t nobody = 65534;
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) _exit(102);
        std::string said;
        try {
            said = "read " + std::to_string(read_photo_folder(top / "card").photos.size()) + " photos";
        } catch (const run_error& e) {
            said = e.what();
        }
        const bool written = ::write(ends[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        _exit(written ? 0 : 103);
    }
    ::close(ends[1]);
    std::string said;
    char block[512];
    for (ssize_t got; (got = ::read(ends[0], block, sizeof block)) > 0;) said.append(block, static_cast<std::size_t>(got));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod((top / "private").c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(said, "cannot read " + quoted(link) + ": Permission denied");
}

}  // namespace
}  // namespace rnxmark

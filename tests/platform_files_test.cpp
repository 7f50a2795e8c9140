// The platform's files, taken one by one: the copy through our own memory
// (the only one on Windows, the fallback elsewhere), files that appear
// under their name only once they are named, and such a file filled from
// bytes that have no file to copy from.
#include <gtest/gtest.h>

#include <cerrno>

#include "memory_bytes.h"
#include "files/output_file.h"
#include "files/platform.h"
#include "run_error.h"
#include "temp_folder.h"

namespace rnxmark {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::temp_folder;
using testing::write_file;

// The names a folder shows, less the hidden ones of files being written
// (Windows shows those; Linux has no name for them yet).
std::vector<std::string> visible_names(const temp_folder& dir) {
    std::vector<std::string> names;
    for (const std::string& name : dir.names())
        if (!name.starts_with(".rnxmark-")) names.push_back(name);
    return names;
}

TEST(copy_through_buffer, copies_block_by_block_and_says_when_the_source_ends_early) {
    temp_folder dir;
    write_file(dir / "from", "0123456789abcdef");
    platform::folder in;
    ASSERT_EQ(platform::open_folder(dir.path(), in), 0);
    platform::scoped_file from;
    ASSERT_EQ(platform::open_input(in, "from", from), 0);
    platform::pending_file to;
    ASSERT_EQ(platform::create_pending(in, 0644, to), 0);
    char block[3];
    // Ten bytes through three: three whole blocks and one byte.
    const platform::copy_result whole = platform::copy_through_buffer(from.get(), 2, 10, to.file.get(), block);
    EXPECT_EQ(whole.error, 0);
    // Five asked, two there.
    const platform::copy_result short_source = platform::copy_through_buffer(from.get(), 14, 5, to.file.get(), block);
    EXPECT_EQ(short_source.error, ENODATA);
    EXPECT_TRUE(short_source.reading);
    ASSERT_EQ(platform::name_pending(to, in, "to"), 0);
    EXPECT_EQ(read_file(dir / "to"), "23456789abef");
}

TEST(pending_file, appears_only_when_named_and_leaves_nothing_when_discarded) {
    temp_folder dir;
    write_file(dir / "out", "older");
    platform::folder in;
    ASSERT_EQ(platform::open_folder(dir.path(), in), 0);
    const std::string text = "new and whole";
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "discarded");
        platform::pending_file pending;
        ASSERT_EQ(platform::create_pending(in, 0644, pending), 0);
        ASSERT_EQ(platform::write_all(pending.file.get(), text.data(), text.size()), 0);
        EXPECT_EQ(visible_names(dir), std::vector<std::string>{"out"});
        EXPECT_EQ(read_file(dir / "out"), "older");
        if (named) {
            ASSERT_EQ(platform::name_pending(pending, in, "out"), 0);
            EXPECT_EQ(read_file(dir / "out"), text);
        }
        platform::discard_pending(pending, in);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"out"});
        EXPECT_EQ(read_file(dir / "out"), named ? text : "older");
    }
}

// Bytes in memory give the kernel nothing to copy from: the output file reads
// them through its own spare block (1 MiB), so a range of several blocks, at
// an offset, lands whole between what was written around it, and bytes that
// end before the range does fail the copy as a changed input, leaving no file.
TEST(output_file, copies_bytes_without_a_file_through_its_spare_block) {
    temp_folder dir;
    std::string bytes((std::size_t{5} << 20) / 2 + 7, ' ');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
    const testing::memory_source from(bytes, dir / "in.obs");
    {
        output_file out(dir / "out.obs", 0644);
        out.write("head|");
        out.copy(from, 5, bytes.size() - 8);
        out.write("|tail");
        out.commit();
    }
    EXPECT_EQ(read_file(dir / "out.obs"), "head|" + bytes.substr(5, bytes.size() - 8) + "|tail");

    testing::memory_source shrunk(bytes, dir / "in.obs");
    shrunk.change_to(bytes.substr(0, std::size_t{3} << 19));
    {
        output_file out(dir / "other.obs", 0644);
        try {
            out.copy(shrunk, 0, bytes.size());
            ADD_FAILURE() << "the copy went past the bytes' end";
        } catch (const run_error& e) {
            EXPECT_EQ(std::string(e.what()), "cannot read " + quoted(dir / "in.obs") + ": the file changed during the run");
        }
    }
    EXPECT_EQ(visible_names(dir), std::vector<std::string>{"out.obs"});
}

}  // namespace
}  // namespace rnxmark

// Reading a scenario file: every file that cannot be a scenario fails with the reason.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/scenario/script.h"
#include "tests/support/temp_folder.h"

namespace triform::test {
namespace {

// Messages are compared whole, so a change of wording in the loader needs the same change here.
TEST(ScriptLoad, FilesThatCannotBeAScenarioSayWhy) {
    TempFolder folder;
    TempFolder::write(folder / "empty.scn", "");
    TempFolder::write(folder / "comments.scn", "# nothing to do\n\n   # still nothing\n");
    // One byte over the limit. The content is a single long comment, so the row also shows that
    // size is reported ahead of "holds no command".
    TempFolder::write(folder / "huge.scn", std::string(Script::kMaxBytes + 1, '#'));
    std::filesystem::create_directory(folder / "folder.scn");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. A
    // loader that did not refuse it by file type could hang the test; /dev/zero, in the table
    // below, would never reach an end of file.
    ASSERT_EQ(::mkfifo((folder / "pipe.scn").c_str(), 0600), 0);
    const struct {
        std::filesystem::path file;
        std::string error;
    } cases[] = {
        {folder / "none.scn", "cannot read the file (No such file or directory)"},
        {folder / "folder.scn", "cannot read the file (it is a folder, not a file)"},
        {folder / "pipe.scn", "cannot read the file (not a regular file)"},
        {"/dev/zero", "cannot read the file (not a regular file)"},
        {folder / "huge.scn", "cannot read the file (larger than 1048576 bytes)"},
        {folder / "empty.scn", "the file is empty"},
        {folder / "comments.scn", "the file holds no command"},
    };
    for (const auto& c : cases) {
        Script script;
        std::string error;
        EXPECT_FALSE(script.load(c.file, error)) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
    }
}

// An expectation is recognised by a command's first word, and just when that word is unquoted. The
// word "expect" inside a comment does not count either.
TEST(ScriptLoad, AFileWithCommandsTellsWhetherItExpectsAnything) {
    Script script;
    std::string error;
    ASSERT_TRUE(script.parse("load Probe\n# expect nothing\nframes 2\n", error));
    EXPECT_FALSE(script.hasExpectation());
    ASSERT_TRUE(script.parse("load Probe\n\"expect\" scene Probe\n", error));
    EXPECT_FALSE(script.hasExpectation());  // a quoted word is a text, not the command
    ASSERT_TRUE(script.parse("load Probe\nexpect scene Probe\n", error));
    EXPECT_TRUE(script.hasExpectation());
}

}  // namespace
}  // namespace triform::test

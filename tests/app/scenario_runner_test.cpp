// The runner's data folders: one left behind by a runner that was killed is removed at the next
// start; nothing else in the temporary folder is touched.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/scenario/scenario_runner.h"

namespace triform::test {
namespace {

namespace fs = std::filesystem;

pid_t aPidThatIsGone() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(ScenarioRunnerDataFolders, OnlyFoldersOfRunnersThatAreGoneAreRemoved) {
    const fs::path tmp = fs::temp_directory_path();
    const std::string gone = "triform-scenario-" + std::to_string(aPidThatIsGone()) + "-";
    const std::string live = "triform-scenario-" + std::to_string(::getppid()) + "-";
    const fs::path abandoned = tmp / (gone + "aB3xYz");
    const fs::path running = tmp / (live + "Qw3rTy");
    const fs::path notOurs = tmp / "triform-scenario-notapid-x1";
    const fs::path aFile = tmp / (gone + "file");
    fs::create_directories(abandoned / "inner");
    std::ofstream(abandoned / "inner" / "preferences.txt") << "x";
    fs::create_directories(running);
    fs::create_directories(notOurs);
    std::ofstream(aFile) << "x";

    EXPECT_GE(ScenarioRunner::removeAbandonedDataFolders(), 1);
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(notOurs));
    EXPECT_TRUE(fs::exists(aFile));
    for (const fs::path& p : {running, notOurs, aFile}) fs::remove_all(p);
}

}  // namespace
}  // namespace triform::test

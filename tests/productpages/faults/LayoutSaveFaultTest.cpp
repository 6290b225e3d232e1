// The layout save under faults of its environment, made by the fault-injection library through
// LD_PRELOAD in a program that saves as the layout editor does: a read, an open, a write, a sync, a
// close or the rename that fails. Every fault ends with an error that names the file and the reason;
// the previous file stays byte for byte and no temporary file is left behind.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// POSIX leaves the declaration of this variable to the program. The child's environment is built
// from it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;

// In a sanitizer build the sanitizer's runtime must come before the library.
std::string preloadList() {
    // Looks through this process's own memory map for a loaded sanitizer runtime. The path is the
    // part of a map line from its first slash on, so a line ending in "/usr/lib/libasan.so.8"
    // yields just that path, which goes in front of the fault library with a colon between them.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (const auto at = line.find('/');
            at != std::string::npos && line.find("libasan.so") != std::string::npos)
            return line.substr(at) + ":" + MEMQUILL_FAULTINJECT;
    // No shared sanitizer runtime is mapped here, so the fault library is preloaded alone.
    return MEMQUILL_FAULTINJECT;
}

// The status is the exit code, 128 plus the signal number after a death by signal, or -1 when the
// program never started.
struct Outcome {
    int status = -1;
    std::string err;
};

// Runs the probe on the file in a child process and waits for it, so the preloaded library acts on
// the child and not on the test itself. An empty env means a run with nothing preloaded.
Outcome save(const mq::test::TempDir& dir, const fs::path& file, const Env& env) {
    const std::string errFile = (dir.path() / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // One test saves twice with the same stderr file. Truncating it keeps the first run's text out
    // of the second run's message.
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> strings{MEMQUILL_LAYOUT_SAVE_PROBE, file.string()};
    // The pointers lead into the buffers of the strings, so the list of strings must be complete
    // before they are taken and must not change until the spawn.
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    // Inherited preload and MEMQUILL_ settings are dropped, so the child sees just those of the
    // case at hand, with no second value for a name.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("LD_PRELOAD=") &&
            !std::string_view(*e).starts_with("MEMQUILL_"))
            envStrings.emplace_back(*e);
    if (!env.empty()) envStrings.push_back("LD_PRELOAD=" + preloadList());
    for (const auto& [name, value] : env)
        envStrings.push_back(name + "=" + value);
    // Taken after the last string is added, since growing the vector of strings would move them
    // and leave these pointers dangling.
    std::vector<char*> envp;
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, which is why the message below uses the result
    // and not errno.
    const int spawned =
        posix_spawn(&pid, MEMQUILL_LAYOUT_SAVE_PROBE, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome run;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start the probe: " << std::strerror(spawned);
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A crash cannot pass for an ordinary end: signal 11 gives 139, which is neither the 0 nor the
    // 1 that the test expects.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.err = mq::test::readFile(errFile);
    return run;
}

// What stands in the file's place after the fault.
enum class Left { Previous, Saved };

struct Fault {
    const char* name;
    Env env; // "{file}" and "{folder}" in MEMQUILL_FAULT_PATH stand for the layout file and its folder
    const char* reason; // in the message; empty for a fault that is no failure
    Left left;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Fault.
// Failures then show the case's name instead of its raw bytes.
void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

const std::string kPrevious = "[Other]\nKept=yes\n\n[TabBook]\nPages=0\n";

class LayoutSaveFaults : public testing::TestWithParam<Fault> {};

// A faultless save of the same text in a sibling folder gives the expected result first. The
// faulty run is then judged by its exit status, its message, the file's content and the names in
// its folder.
TEST_P(LayoutSaveFaults, EndWithAnErrorAndLeaveTheFileWhole) {
    mq::test::TempDir dir;
    // This folder may hold nothing but the layout file, as the last check lists it. The stderr
    // text, the fault report and the reference therefore lie outside it.
    fs::create_directories(dir.path() / "layout");
    const fs::path file = dir.path() / "layout" / "PRODUCTS.INI";
    // What a faultless save makes of the previous file.
    const fs::path reference = dir.write("reference/PRODUCTS.INI", kPrevious);
    ASSERT_EQ(save(dir, reference, {}).status, 0);
    const std::string saved = mq::test::readFile(reference);
    // If both texts were equal, the content check could not tell Previous from Saved.
    ASSERT_NE(saved, kPrevious);

    dir.write("layout/PRODUCTS.INI", kPrevious);
    // A copy, because the parameter is constant and the real paths are known only once the
    // temporary folder exists.
    Env env = GetParam().env;
    std::string& pattern = env["MEMQUILL_FAULT_PATH"];
    if (pattern == "{file}") pattern = file.string();
    // The star stands for the part of the temporary file's name that the test does not know in
    // advance.
    if (pattern == "{temporary}") pattern = file.string() + ".tmp-*";
    if (pattern == "{folder}") pattern = file.parent_path().string();
    env["MEMQUILL_FAULT_REPORT"] = (dir.path() / "faults").string();
    const Outcome run = save(dir, file, env);

    // Without this check ShortWrites would pass even if no fault took place, since it expects a
    // normal save.
    EXPECT_FALSE(mq::test::readFile(dir.path() / "faults").empty()) << "the fault was never made";
    if (*GetParam().reason) {
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
    } else {
        EXPECT_EQ(run.status, 0) << run.err;
    }
    // Checked apart from the exit status, because SyncingTheFolder reports an error and yet leaves
    // the new content.
    EXPECT_EQ(mq::test::readFile(file), GetParam().left == Left::Previous ? kPrevious : saved);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    // The order of a directory listing is unspecified, which does not matter here as exactly one
    // name is expected.
    EXPECT_EQ(names, std::vector<std::string>{"PRODUCTS.INI"}) << "a temporary file was left behind";
}

// Several cases share a reason, such as EIO for the read, both syncs and the close, so the message
// alone does not tell which operation failed.
INSTANTIATE_TEST_SUITE_P(Layout, LayoutSaveFaults,
                         testing::Values(Fault{"ReadingThePreviousFile",
                                               {{"MEMQUILL_FAULT_OP", "read"},
                                                {"MEMQUILL_FAULT_PATH", "{file}"},
                                                {"MEMQUILL_FAULT_ERRNO", "EIO"}},
                                               "Input/output error",
                                               Left::Previous},
                                         Fault{"CreatingTheTemporaryFile",
                                               {{"MEMQUILL_FAULT_OP", "open"},
                                                {"MEMQUILL_FAULT_PATH", "{temporary}"},
                                                {"MEMQUILL_FAULT_ERRNO", "EACCES"}},
                                               "Permission denied",
                                               Left::Previous},
                                         Fault{"DiskFullPartWay",
                                               {{"MEMQUILL_FAULT_OP", "write"},
                                                {"MEMQUILL_FAULT_PATH", "{temporary}"},
                                                {"MEMQUILL_FAULT_ERRNO", "ENOSPC"},
                                                {"MEMQUILL_FAULT_AT_BYTE", "20"}},
                                               "No space left on device",
                                               Left::Previous},
                                         Fault{"ShortWrites",
                                               {{"MEMQUILL_FAULT_OP", "write"},
                                                {"MEMQUILL_FAULT_PATH", "{temporary}"},
                                                {"MEMQUILL_FAULT_ERRNO", "short"}},
                                               "",
                                               Left::Saved},
                                         Fault{"SyncingTheTemporaryFile",
                                               {{"MEMQUILL_FAULT_OP", "fsync"},
                                                {"MEMQUILL_FAULT_PATH", "{temporary}"},
                                                {"MEMQUILL_FAULT_ERRNO", "EIO"}},
                                               "Input/output error",
                                               Left::Previous},
                                         Fault{"ClosingTheTemporaryFile",
                                               {{"MEMQUILL_FAULT_OP", "close"},
                                                {"MEMQUILL_FAULT_PATH", "{temporary}"},
                                                {"MEMQUILL_FAULT_ERRNO", "EIO"}},
                                               "Input/output error",
                                               Left::Previous},
                                         Fault{"RenamingOverTheFile",
                                               {{"MEMQUILL_FAULT_OP", "rename"},
                                                {"MEMQUILL_FAULT_PATH", "{temporary}"},
                                                {"MEMQUILL_FAULT_ERRNO", "ENOSPC"}},
                                               "No space left on device",
                                               Left::Previous},
                                         // The new file is in place; the failed folder sync is still
                                         // reported, as the rename may not survive a crash.
                                         Fault{"SyncingTheFolder",
                                               {{"MEMQUILL_FAULT_OP", "fsync"},
                                                {"MEMQUILL_FAULT_PATH", "{folder}"},
                                                {"MEMQUILL_FAULT_ERRNO", "EIO"}},
                                               "Input/output error",
                                               Left::Saved}),
                         [](const testing::TestParamInfo<Fault>& info) {
                             // GoogleTest makes this the last part of the test's name, so each
                             // case needs a unique name of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

} // namespace

// The layout save under faults of its environment, made by the fault-injection library through
// LD_PRELOAD in a program that saves as the layout editor does: a read, an open, a write, a sync, a
// close or the rename that fails. Every fault ends with an error that names the file and the reason;
// the previous file stays byte for byte and no temporary file is left behind.
#include "support/FaultRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using mq::test::Env;
using mq::test::Outcome;

mq::test::Outcome save(const mq::test::TempDir& dir, const fs::path& file, const mq::test::Env& env) {
    return mq::test::runProgram(MEMQUILL_LAYOUT_SAVE_PROBE, MEMQUILL_FAULTINJECT, dir, {file.string()}, "",
                                env);
}

// What stands in the file's place after the fault.
enum class Left { Previous, Saved };

struct Fault {
    const char* name;
    Env env; // MEMQUILL_FAULT_PATH "{file}", "{temporary}", "{folder}": the file, its temporary, its folder
    const char* reason; // in the message; empty for a fault that is no failure
    Left left;
};
void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

const std::string kPrevious = "[Other]\nKept=yes\n\n[TabBook]\nPages=0\n";

class LayoutSaveFaults : public testing::TestWithParam<Fault> {};

TEST_P(LayoutSaveFaults, EndWithAnErrorAndLeaveTheFileWhole) {
    mq::test::TempDir dir;
    fs::create_directories(dir.path() / "layout");
    const fs::path file = dir.path() / "layout" / "PRODUCTS.INI";
    // What a faultless save makes of the previous file.
    const fs::path reference = dir.write("reference/PRODUCTS.INI", kPrevious);
    ASSERT_EQ(save(dir, reference, {}).status, 0);
    const std::string saved = mq::test::readFile(reference);
    ASSERT_NE(saved, kPrevious);

    dir.write("layout/PRODUCTS.INI", kPrevious);
    Env env = GetParam().env;
    std::string& pattern = env["MEMQUILL_FAULT_PATH"];
    if (pattern == "{file}") pattern = file.string();
    if (pattern == "{temporary}") pattern = file.string() + ".tmp-*";
    if (pattern == "{folder}") pattern = file.parent_path().string();
    env["MEMQUILL_FAULT_REPORT"] = (dir.path() / "faults").string();
    const Outcome run = save(dir, file, env);

    EXPECT_FALSE(mq::test::readFile(dir.path() / "faults").empty()) << "the fault was never made";
    if (*GetParam().reason) {
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
    } else {
        EXPECT_EQ(run.status, 0) << run.err;
    }
    EXPECT_EQ(mq::test::readFile(file), GetParam().left == Left::Previous ? kPrevious : saved);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"PRODUCTS.INI"}) << "a temporary file was left behind";
}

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
                                               "cannot be written to",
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
                             return std::string(info.param.name);
                         });

// A save killed part way (a crash, a power cut) leaves its temporary file beside the previous file;
// the next save of the file removes it.
TEST(LayoutSaveKilled, TheNextSaveRemovesWhatTheKilledSaveLeft) {
    mq::test::TempDir dir;
    const fs::path file = dir.write("layout/PRODUCTS.INI", kPrevious);
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    // Each killed save leaves its own temporary file, and the second removes the first's.
    std::vector<std::string> left;
    for (const char* op : {"fsync", "rename"}) {
        const Outcome killed = save(dir, file,
                                    {{"MEMQUILL_FAULT_OP", op},
                                     {"MEMQUILL_FAULT_PATH", file.string() + ".tmp-*"},
                                     {"MEMQUILL_FAULT_ERRNO", "kill"}});
        EXPECT_EQ(killed.status, 128 + SIGKILL) << op;
        EXPECT_EQ(mq::test::readFile(file), kPrevious) << op;
        const std::vector<std::string> now = names();
        ASSERT_EQ(now.size(), 2u) << op;
        EXPECT_EQ(now[0], "PRODUCTS.INI");
        EXPECT_TRUE(now[1].starts_with("PRODUCTS.INI.tmp-")) << now[1];
        EXPECT_NE(now[1], left.empty() ? "" : left[1]) << "the first leftover is gone";
        left = now;
    }

    const Outcome next = save(dir, file, {});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_NE(mq::test::readFile(file), kPrevious);
    EXPECT_EQ(names(), std::vector<std::string>{"PRODUCTS.INI"});
}

} // namespace

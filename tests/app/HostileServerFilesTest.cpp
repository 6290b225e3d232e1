// File › Open, Open recent and "memquill FILE" on files made to hurt: a FIFO, a device, a folder, a
// huge file, bytes a message must not print raw and a value the format must not cut. Each ends at
// once with an error box that says why, and the calculator stays closed.
#include "app/AppTest.h"

#include "app/MQUIL.h"
#include "windows/calculator/KVCalc.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using mq::ui::BoxKind;
namespace fs = std::filesystem;

struct HostileCase {
    const char* name;
    std::function<fs::path(const mq::test::TempDir&)> make;
    std::string message; // after "Cannot open the server file FILE: "; "{file}" stands for the file
};
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileServerFiles : public mq::test::AppTest, public testing::WithParamInterface<HostileCase> {
protected:
    void SetUp() override { startUp(); }
};

TEST_P(HostileServerFiles, EndAtOnceWithAnErrorBox) {
    const HostileCase& c = GetParam();
    const fs::path file = c.make(dir);
    // The file is named once: with its line when the message has one.
    std::string message = c.message;
    if (message.starts_with("{file}"))
        message.replace(0, 6, file.string());
    else
        message = file.string() + ": " + message;
    expectBox(BoxKind::Error, QString::fromStdString("Cannot open the server file " + message));

    const auto start = std::chrono::steady_clock::now();
    forms.MainForm->openServer(file);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_LT(elapsed, std::chrono::seconds(1));
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_FALSE(forms.FormKV->isVisible());
    EXPECT_TRUE(state.Session.recent().files().empty());
}

fs::path fifo(const mq::test::TempDir& dir) {
    const fs::path path = dir.path() / "fifo.mqs";
    EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
    return path;
}

fs::path sparse(const mq::test::TempDir& dir) {
    const fs::path path = dir.write("huge.mqs", "[server]\nedition = 1\n");
    EXPECT_EQ(::truncate(path.c_str(), off_t{200} << 20), 0);
    return path;
}

fs::path written(const mq::test::TempDir& dir, const std::string& text) {
    return dir.write("server.mqs", text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileServerFiles,
    testing::Values(
        HostileCase{"FifoWithoutAWriter", fifo, "it is not a regular file"},
        HostileCase{"EndlessDevice", [](const auto&) { return fs::path("/dev/zero"); },
                    "it is not a regular file"},
        HostileCase{"Folder", [](const auto& dir) { return dir.path(); }, "Is a directory"},
        HostileCase{"TwoHundredMegabytes", sparse, "it is larger than 1 MiB (1048576 bytes)"},
        HostileCase{"ValueLongerThanTheFormatHolds",
                    [](const auto& dir) {
                        return written(dir, "[server]\nedition = 3\nraw-mb = 2048\nmodules = kitman" +
                                                std::string(1017, ' ') + ",queman\n");
                    },
                    "{file}:4: key 'modules' has a value of 1030 bytes, longer than a file value can be "
                    "(1023 bytes)"},
        HostileCase{"NulByte",
                    [](const auto& dir) {
                        return written(dir, std::string("[server]\nedition = 3\nclients = a\0b\n", 35));
                    },
                    "{file}:3: key 'clients' needs a whole number, not 'a\\0b'"},
        HostileCase{"EscapeSequences",
                    [](const auto& dir) { return written(dir, "[server]\nedition = 3\n\x1B]0;x\x07 = 1\n"); },
                    "{file}:3: unknown key '\\x1B]0;x\\x07'"},
        HostileCase{
            "KeyBehindACarriageReturn",
            [](const auto& dir) { return written(dir, "[server]\nedition = 3\n; note\rclients = 5\n"); },
            "{file}:3: a carriage return inside the line, where other programs start a new line: save "
            "the file with LF or CRLF line ends"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

} // namespace

// Start-up on settings files that are broken, huge or made to hurt: each one either ends the tool
// with its message or starts it, in bounded time, and never crashes.
#include "app/AppTest.h"
#include "app/Startup.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <functional>
#include <random>
#include <regex>
#include <string>

namespace {

using mq::test::AppTest;
using mq::test::ToolEnded;
using mq::ui::BoxKind;

std::string shipped() {
    return mq::test::shippedSettings();
}

// `text` with `insert` put in front of the line that starts with `line`.
std::string before(std::string text, const std::string& line, const std::string& insert) {
    // The leading line break ties the match to the start of a line, so the key is not found inside
    // another one. The file's very first line therefore cannot be named. The insert goes in one
    // character further on, after that line break.
    const auto at = text.find("\n" + line);
    EXPECT_NE(at, std::string::npos) << line;
    if (at != std::string::npos) text.insert(at + 1, insert);
    return text;
}

// Changes the first occurrence only. A text that is not found fails the test but still returns the
// settings unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string randomBytes(std::size_t size) {
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937_64 random(20261217);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

// Keys that fill most of the 4 MiB a settings file may hold.
std::string manyKeys() {
    // The 200,000 lines come to about 2.8 million bytes, which leaves room for the shipped text
    // below the limit.
    std::string keys;
    for (int k = 1; k <= 200'000; ++k)
        keys += "X" + std::to_string(k) + "=" + std::to_string(k) + "\n";
    return keys;
}

// The extension pages switched on, with the given [PRODUCTS] section and page sections.
std::string withPages(const std::string& products) {
    // The search text includes the section's header, so `products` must bring its own [PRODUCTS]
    // line.
    return replaced(mq::test::settingsWith("Product_Extension=NO", "Product_Extension=YES"),
                    "[PRODUCTS]\nPages=0\n", products);
}

// Every page refers to the one section [Tape], so the file stays small while the components
// multiply: 999 pages with 2 labels each make 1998.
std::string manyPages(int pages, int labelsEach) {
    std::string products = "[PRODUCTS]\nPages=" + std::to_string(pages) + "\n";
    for (int p = 1; p <= pages; ++p)
        products += "P" + std::to_string(p) + "=Tape\n";
    products += "[Tape]\nTitle=Tape\nMaxLBComponent=" + std::to_string(labelsEach) + "\n";
    return withPages(products);
}

struct HostileCase {
    const char* name;
    // A function instead of a finished text, so that the megabytes of a case are built only when
    // its test runs.
    std::function<std::string()> settings;
    const char* message; // null: the tool starts; "{file}" stands for the settings file
};
// Keeps GoogleTest from printing the struct's raw bytes as the parameter.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileSettings : public AppTest, public testing::WithParamInterface<HostileCase> {};

// One body serves both outcomes. With a message, the error box is announced before start-up runs,
// and start-up must then end the tool with a status other than 0. Without one, start-up must
// return normally, having gone through every window. The time limit holds for both.
TEST_P(HostileSettings, EndWithTheirMessageOrStartInBoundedTime) {
    const HostileCase& c = GetParam();
    useSettings(c.settings());
    if (c.message) {
        QString message = c.message;
        // The message names the file by its full path, which is known only once the fixture has
        // made its temporary folder.
        message.replace("{file}", QString::fromStdString((dir.path() / "mquil.ini").string()));
        expectBox(BoxKind::Error, message);
    }

    const auto start = std::chrono::steady_clock::now();
    bool ended = false;
    try {
        startUp();
    } catch (const ToolEnded& end) {
        // Start-up's end of the tool reaches the test as this exception, so the process lives on
        // and the checks below still run.
        ended = true;
        EXPECT_NE(end.status, 0);
    }
    // Taken after the try block, so it covers a start-up that ended early as well as one that
    // finished.
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (c.message) {
        EXPECT_TRUE(ended) << "the tool did not end";
    } else {
        EXPECT_FALSE(ended);
        // Tells a complete start-up from one that returned early without an error.
        EXPECT_EQ(created.size(), mq::app::windowOrder().size()) << "every window was checked";
        // Every window builds with these texts, in the same bounded time.
        mq::app::buildEveryWindow(forms, state);
    }
    EXPECT_LT(seconds, 30.0) << "start-up took " << seconds << " s";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The cases keep only a pointer into this string, so it has to live as long as the tests do; a
// temporary would leave them dangling.
const std::string kMissingLanguage = "Missing language in MQUIL.INI file!";

// Several cases sit on either side of a limit. Three megabytes added to the shipped text still fit
// in a settings file, while a comment of 4 MiB is too large by itself. A page count of 2147483647
// is read as a number and refused as too many, but 99999999999 does not fit 32 bits and is refused
// as invalid. 999 pages with 1998 components stay just within both maximums and must start.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileSettings,
    testing::Values(
        HostileCase{"RandomBytes", [] { return randomBytes(1 << 20); }, kMissingLanguage.c_str()},
        HostileCase{"RandomBytesAfterAValidFile", [] { return shipped() + randomBytes(1 << 20); }, nullptr},
        HostileCase{"ThreeMegabyteValue",
                    [] { return before(shipped(), "A1=", "Z1=" + std::string(3 << 20, 'v') + "\n"); },
                    nullptr},
        HostileCase{"ThreeMegabyteLineWithoutEnd", [] { return shipped() + std::string(3 << 20, '['); },
                    nullptr},
        HostileCase{"ThreeMegabyteSectionName",
                    [] { return before(shipped(), "[ENG]", "[" + std::string(3 << 20, 'S') + "]\nA1=x\n"); },
                    nullptr},
        HostileCase{"ManyKeysInTheLanguageSection", [] { return before(shipped(), "A1=", manyKeys()); },
                    nullptr},
        HostileCase{"ManySections",
                    [] {
                        std::string sections;
                        // Empty sections, about 2.9 million bytes in all, so it is their number
                        // that is tried and not the file size limit.
                        for (int s = 1; s <= 300'000; ++s)
                            sections += "[S" + std::to_string(s) + "]\n";
                        return before(shipped(), "[ENG]", sections);
                    },
                    nullptr},
        HostileCase{"LargerThanASettingsFileMayBe",
                    [] { return before(shipped(), "[ENG]", "; " + std::string(4 << 20, 'c') + "\n"); },
                    "Cannot read the settings file {file}: it is larger than 4 MiB (4194304 bytes)"},
        HostileCase{"NoSettingsSection",
                    [] { return mq::test::settingsWith("\n[MQUIL]\n", "\n[MQUIL-GONE]\n"); },
                    kMissingLanguage.c_str()},
        HostileCase{"NoLanguageSection", [] { return mq::test::settingsWith("\n[ENG]\n", "\n[ENG-GONE]\n"); },
                    kMissingLanguage.c_str()},
        HostileCase{"NoProductsSection",
                    [] { return mq::test::settingsWith("\n[PRODUCTS]\n", "\n[PRODUCTS-GONE]\n"); },
                    "KVprod: Missing Product_Extension in MQUIL.INI file!"},
        HostileCase{"EveryValueError",
                    [] { return std::regex_replace(shipped(), std::regex("=[^\n]*"), "=ERROR"); },
                    kMissingLanguage.c_str()},
        HostileCase{"EveryTextError",
                    [] {
                        const std::string text = shipped();
                        // The cut falls before the [ENG] header, so the settings above it keep
                        // their values and only what follows becomes ERROR. The pattern stops at
                        // each line end, which leaves keys and section headers in place.
                        const auto eng = text.find("\n[ENG]\n");
                        return text.substr(0, eng) +
                               std::regex_replace(text.substr(eng), std::regex("=[^\n]*"), "=ERROR");
                    },
                    kMissingLanguage.c_str()},
        HostileCase{
            "HugePageCount", [] { return withPages("[PRODUCTS]\nPages=2147483647\n"); },
            "KVprod: Too many pages in \"Pages=\" of MQUIL.INI file (at most 999)! Read documentation."},
        HostileCase{"PageCountBeyondThirtyTwoBits",
                    [] { return withPages("[PRODUCTS]\nPages=99999999999\n"); },
                    "KVprod: Invalid \"Pages=\" in MQUIL.INI file! Read documentation."},
        HostileCase{"HugeComponentCount", [] { return manyPages(1, 2147483647); },
                    "KVprod: Too many components in section [Tape] of MQUIL.INI file (at most 2000 in all "
                    "pages)! Read documentation."},
        HostileCase{"MostPagesAndComponentsAllowed", [] { return manyPages(999, 2); }, nullptr}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

} // namespace

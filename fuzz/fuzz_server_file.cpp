// The server file's format, both ways: any bytes are read as a server file, the server is built and
// saved, and the saved text is read again. What was read and what a save writes must agree: the
// saved text reads back as the same options, builds the same server with the same figures (or fails
// the same way), and saving it again writes the same text.

#include "FuzzCheck.h"

#include "model/Calculation.h"
#include "server/Options.h"
#include "server/ServerFile.h"
#include "server/SizingFile.h"
#include "settings/Errors.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr std::string_view kFile = "fuzz.mqs";

// What building and calculating a server gives: its figures and texts, or the message it fails with.
struct Outcome {
    std::string failure;
    mq::Figures figures{};
    mq::CalcResult result{};
};

// The server a set of options builds, calculated; `built` receives it before the calculation.
Outcome outcome(const mq::server::Given& given, std::optional<mq::server::ServerDocument>* built = nullptr) {
    Outcome out;
    try {
        mq::server::ServerDocument server = mq::server::buildServer(given);
        if (built) *built = server;
        server.calculate();
        const mq::server::ServerDocument::Calculator& c = server.calculator();
        out.figures = server.figures();
        out.result = {c.totalFiles.value(), {c.resultKb, c.resultMb}};
    } catch (const mq::server::UsageError& e) {
        out.failure = std::string("usage: ") + e.what();
    } catch (const mq::ConversionError& e) {
        out.failure = std::string("conversion: ") + e.what();
    }
    return out;
}

bool sameOutcome(const Outcome& a, const Outcome& b) {
    if (a.failure != b.failure) return false;
    if (!a.failure.empty()) return true;
    return std::memcmp(&a.figures, &b.figures, sizeof a.figures) == 0 &&
           a.result.totalFiles == b.result.totalFiles && a.result.texts.totalKB == b.result.texts.totalKB &&
           a.result.texts.totalMB == b.result.texts.totalMB;
}

bool sameOptions(const mq::server::Given& a, const mq::server::Given& b) {
    if (a.present() != b.present()) return false;
    for (std::size_t i = 0; i < mq::server::kServerOptionCount; ++i) {
        const auto id = static_cast<mq::server::Opt>(i);
        if (a.has(id) && a.value(id) != b.value(id)) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Read.
    mq::server::Given read(mq::server::Source::File);
    try {
        mq::server::readSizingText(mq::fuzz::asText(data, size), kFile, read);
    } catch (const mq::server::UsageError& e) {
        FUZZ_CHECK(std::string_view(e.what()).starts_with(std::string(kFile) + ":"));
        return 0;
    }
    // Build, and save what was read: every value a file gives, a file can hold.
    std::optional<mq::server::ServerDocument> server;
    const Outcome built = outcome(read, &server);
    const std::string saved = mq::server::serverFileText(read);

    // Read again and compare.
    mq::server::Given again(mq::server::Source::File);
    try {
        mq::server::readSizingText(saved, kFile, again);
    } catch (const mq::server::UsageError& e) {
        std::fprintf(stderr, "the saved text does not read back: %s\n", e.what());
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(sameOptions(read, again));
    FUZZ_CHECK(sameOutcome(built, outcome(again)));
    FUZZ_CHECK(mq::server::serverFileText(again) == saved);

    // The server as the windows save it reads back as a server of the same figures, and saved
    // again, as the same text.
    if (!server) return 0;
    const std::string document = mq::server::serverText(*server);
    mq::server::Given reopened(mq::server::Source::File);
    mq::server::readSizingText(document, kFile, reopened);
    std::optional<mq::server::ServerDocument> second;
    FUZZ_CHECK(sameOutcome(built, outcome(reopened, &second)));
    FUZZ_CHECK(second && mq::server::serverText(*second) == document);
    return 0;
}

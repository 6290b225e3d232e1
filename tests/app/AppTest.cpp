/*
 * Gives start-up tests a closed-off environment and the data they compare against. The fixture's
 * constructor saves the current folder and the audio variables, then points them at the temporary
 * folder; its destructor destroys the windows and puts the saved values back. In between, startUp
 * runs the real start-up and records the gauge values and windows it reports, which a test can
 * hold against expectedGauge. The other helpers build a playable music file and edited settings
 * texts.
 */
#include "app/AppTest.h"

#include <QCoreApplication>
#include <QEvent>

#include <optional>

namespace mq::test {

namespace {
void restoreEnv(const char* name, const std::optional<QByteArray>& value) {
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

// Keeps an unset variable apart from one set to an empty value, so that restoreEnv can unset the
// first and set the second again.
std::optional<QByteArray> env(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qgetenv(name);
}

// Writes the lowest `bytes` bytes of the value, highest first: 480 in two bytes becomes 01 E0.
void appendBigEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}
} // namespace

std::string smallMidiFile() {
    // One track at 480 ticks per quarter note and the default 120 beats per minute.
    std::string track;
    const auto event = [&track](std::initializer_list<int> bytes) {
        for (int b : bytes)
            track.push_back(static_cast<char>(b));
    };
    event({0x00, 0xC0, 115}); // wood block: it dies away at once, so the piece ends soon
    for (int note : {60, 64, 67}) {
        event({0x00, 0x90, note, 0x70});
        // The delay 81 70 is a variable-length number: 1 * 128 + 112 = 240 ticks, a quarter of a
        // second at this tempo.
        event({0x81, 0x70, 0x80, note, 0x40}); // off after 240 ticks
    }
    event({0x00, 0xFF, 0x2F, 0x00}); // end of track

    std::string file = "MThd";
    appendBigEndian(file, 6, 4);
    appendBigEndian(file, 0, 2);   // format 0
    appendBigEndian(file, 1, 2);   // one track
    appendBigEndian(file, 480, 2); // ticks per quarter note
    file += "MTrk";
    // The chunk length comes before the data, so the track must be complete by now; here it is 3 +
    // 3 * 9 + 4 = 34 bytes.
    appendBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
    return file + track;
}

std::string settingsWith(std::string_view shippedLine, std::string_view replacement) {
    std::string text = shippedSettings();
    const auto at = text.find(shippedLine);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // the text returned unchanged.
    EXPECT_NE(at, std::string::npos) << shippedLine;
    if (at != std::string::npos) text.replace(at, shippedLine.size(), replacement);
    return text;
}

std::vector<int> expectedGauge(bool musicStarts) {
    std::vector<int> values;
    const auto run = [&values](int from, int to) {
        for (int v = from; v <= to; ++v)
            values.push_back(v);
    };
    // The runs include both ends, so 10 appears twice, and so does 40 when the music starts.
    // Without music the values go from 20 straight to 40.
    run(0, 10);
    run(10, 20);
    if (musicStarts) {
        values.insert(values.end(), {23, 26, 29, 32});
        run(33, 40);
    }
    run(40, 60);
    values.insert(values.end(), {70, 80, 90, 100});
    return values;
}

AppTest::AppTest() : audioFile(dir.path() / "music.wav") {
    previousDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    previousDriver_ = env("MEMQUILL_AUDIO_DRIVER");
    previousFile_ = env("MEMQUILL_AUDIO_FILE");
    setAudioDriver("file");
    qputenv("MEMQUILL_AUDIO_FILE", QByteArray::fromStdString(audioFile.string()));
}

AppTest::~AppTest() {
    app::destroyWindows(forms);
    app::loadQtTranslations({}); // the next test starts with Qt's English texts
    // The splash, released during start-up, goes with the deferred deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The temporary folder belongs to the base class, which is destroyed after this body, so the
    // process leaves the folder first.
    std::filesystem::current_path(previousDir_);
    restoreEnv("MEMQUILL_AUDIO_DRIVER", previousDriver_);
    restoreEnv("MEMQUILL_AUDIO_FILE", previousFile_);
}

void AppTest::startUp(const app::StartupHooks& watch) {
    SettingsDirectories dirs;
    dirs.windowsDir = dir.path();
    dirs.systemDir = dir.path() / "system";
    app::StartupHooks hooks;
    hooks.gauge = [this, watch](int value) {
        // Recorded before the test's own hook runs, so the hook already finds this value in
        // `gauge`.
        gauge.push_back(value);
        if (watch.gauge) watch.gauge(value);
    };
    hooks.checked = [this, watch](std::string_view name, QWidget* window) {
        created.emplace_back(name);
        if (watch.checked) watch.checked(name, window);
    };
    app::startUp(forms, state, dirs, hooks);
}

void AppTest::putMusicFile() const {
    dir.write("mquil.MID", smallMidiFile());
}

void AppTest::setAudioDriver(const char* driver) {
    qputenv("MEMQUILL_AUDIO_DRIVER", driver);
}

} // namespace mq::test

/*
 * Plays a small MIDI file through MidiPlayer with the driver set to "file", so that the sound
 * lands in a WAV file that can be measured. The tests take the player through open, play, stop and
 * close and check its state and error code between the steps. One test reads the samples back once
 * the player is gone, a table of failing setups covers the codes 1 to 4, and the last opens a
 * closed player again. The temporary folder is declared before the player in each test, so it
 * outlives the player.
 */
#include "app/AppTest.h"

#include "audio/MidiPlayer.h"

#include <QTest>

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

using mq::test::TempDir;
using mq::ui::MidiOutput;
using mq::ui::MidiPlayer;

MidiOutput toFile(const std::filesystem::path& wav) {
    MidiOutput output;
    output.driver = "file";
    output.audioFile = wav;
    return output;
}

// The largest absolute 16-bit sample of a WAV file's data chunk, or nothing if it is no WAV file.
std::optional<int> peakOfWav(const std::string& wav) {
    // The length is tested first because compare throws when its start lies past the end of the
    // string.
    if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    std::size_t at = 12;
    while (at + 8 <= wav.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, wav.data() + at + 4, 4);
        if (wav.compare(at, 4, "data") == 0) {
            int peak = 0;
            // The size in the chunk header may reach past the end of the file, so the range is cut
            // to the bytes there are. The loop then leaves out an odd last byte, which is only
            // half a sample.
            const std::size_t end = std::min(wav.size(), at + 8 + size);
            for (std::size_t i = at + 8; i + 1 < end; i += 2) {
                std::int16_t sample = 0;
                std::memcpy(&sample, wav.data() + i, 2);
                // Widened to int first: the absolute value of -32768 is 32768, which 16 signed
                // bits cannot hold.
                peak = std::max(peak, std::abs(static_cast<int>(sample)));
            }
            return peak;
        }
        // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

TEST(MidiPlayer, PlaysAStandardMidiFileOnceThroughTheSynthesiser) {
    TempDir dir;
    dir.write("mquil.mid", mq::test::smallMidiFile());
    const auto wav = dir.path() / "out.wav";
    {
        // The file was written as mquil.mid, so open has to find it whatever the case of its name.
        MidiPlayer player(dir.path() / "MQUIL.MID", toFile(wav));
        ASSERT_TRUE(player.open()) << player.errorText();
        ASSERT_TRUE(player.play());
        EXPECT_EQ(player.errorCode(), 0);
        EXPECT_TRUE(player.isPlaying()) << "play returns at once";
        QElapsedTimer waited;
        waited.start();
        // qWait keeps the event loop running between the checks; the limit of 10 seconds turns a
        // piece that never ends into a failure instead of a hang.
        while (player.isPlaying() && waited.elapsed() < 10000)
            QTest::qWait(50);
        EXPECT_FALSE(player.isPlaying()) << "the piece ends and is not repeated";
        player.close();
        EXPECT_FALSE(player.isOpen());
    }
    const auto peak = peakOfWav(mq::test::readFile(wav));
    ASSERT_TRUE(peak) << "no WAV file written";
    EXPECT_GT(*peak, 1000) << "the rendered sound is silent";
}

struct OpenFailure {
    const char* name;
    std::optional<std::string> file; // the music file's content; none: no file
    const char* driver;
    const char* soundFont; // null: the default
    int code;
    const char* text;
};
void PrintTo(const OpenFailure& c, std::ostream* os) {
    *os << c.name;
}

class MidiPlayerOpen : public testing::TestWithParam<OpenFailure> {};

TEST_P(MidiPlayerOpen, FailsWithItsCodeAndLaterCommandsKeepIt) {
    const OpenFailure& c = GetParam();
    TempDir dir;
    if (c.file) dir.write("MQUIL.mid", *c.file);
    MidiOutput output = toFile(dir.path() / "out.wav");
    output.driver = c.driver;
    if (c.soundFont) output.soundFont = c.soundFont;
    MidiPlayer player(dir.path() / "MQUIL.mid", output);

    EXPECT_FALSE(player.open());
    EXPECT_FALSE(player.isOpen());
    EXPECT_EQ(player.errorCode(), c.code);
    EXPECT_EQ(player.errorText(), c.text);
    // Play and stop fail because the player is not open; close does nothing. None touches the code.
    EXPECT_FALSE(player.play());
    EXPECT_FALSE(player.stop());
    player.close();
    EXPECT_EQ(player.errorCode(), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, MidiPlayerOpen,
    testing::Values(OpenFailure{"NoFile", std::nullopt, "file", nullptr, 1,
                                "The music file could not be found in the current folder."},
                    OpenFailure{"NotAMidiFile", "just text", "file", nullptr, 2,
                                "The music file is not a standard MIDI file."},
                    OpenFailure{"NoSoundFont", mq::test::smallMidiFile(), "file", "/nonexistent/none.sf2", 3,
                                "The SoundFont could not be loaded."},
                    OpenFailure{"NoAudioDevice", mq::test::smallMidiFile(), "no-such-driver", nullptr, 4,
                                "The audio output could not be opened."}),
    [](const testing::TestParamInfo<OpenFailure>& info) { return std::string(info.param.name); });

TEST(MidiPlayer, StopsAndClosesCleanlyAndReopens) {
    TempDir dir;
    dir.write("MQUIL.MID", mq::test::smallMidiFile());
    MidiPlayer player(dir.path() / "MQUIL.mid", toFile(dir.path() / "out.wav"));
    ASSERT_TRUE(player.open());
    ASSERT_TRUE(player.play());
    EXPECT_TRUE(player.stop());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.errorCode(), 0);
    player.close();
    EXPECT_FALSE(player.isOpen());
    EXPECT_TRUE(player.open()) << "a closed player opens again";
    EXPECT_TRUE(player.play());
    // The test ends while the piece plays, so the destructor also has to cope with an open,
    // playing player.
    EXPECT_TRUE(player.isPlaying());
}

} // namespace

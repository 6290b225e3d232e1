#pragma once

#include "app/Startup.h"
#include "support/UiTest.h"

#include <QByteArray>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::test {

// A small standard MIDI file: three wood-block notes, under a second long.
std::string smallMidiFile();

// The shipped settings with one line of section [MQUIL] replaced ("Music=ON" by "Music=OFF").
std::string settingsWith(std::string_view shippedLine, std::string_view replacement);

// The gauge values of the start-up table: 0 to 10, 10 to 20, the music steps when the music starts,
// 40 to 60, then 70, 80, 90, 100.
std::vector<int> expectedGauge(bool musicStarts);

// Start-up tests: the settings file in the temporary folder is the user folder's, the temporary
// folder is the current folder (where the music file is looked for), and the music goes to
// FluidSynth's file driver unless a test says otherwise.
class AppTest : public UiTest {
protected:
    AppTest();
    ~AppTest() override;

    // Runs start-up with the temporary folder as the user folder and its "system" subfolder as the
    // machine-wide one, recording the gauge and the windows start-up went through (the main window
    // built, every other one's texts checked); `watch` sees them too.
    void startUp(const app::StartupHooks& watch = {});
    void putMusicFile() const;
    void setAudioDriver(const char* driver);

    std::vector<int> gauge;
    // The windows start-up went through, in order: the main window created, every other window
    // made ready to be created on first use.
    std::vector<std::string> created;
    std::filesystem::path audioFile;

private:
    std::filesystem::path previousDir_;
    std::optional<QByteArray> previousDriver_, previousFile_;
};

} // namespace mq::test

#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace mq::ui {

// Where the player's sound goes. The real program takes it from the environment:
//   MEMQUILL_AUDIO_DRIVER  a FluidSynth audio driver ("alsa", "pulseaudio", "file", ...);
//                          unset: FluidSynth's default
//   MEMQUILL_SOUNDFONT     the General MIDI SoundFont; unset: /usr/share/sounds/sf2/default-GM.sf2
//   MEMQUILL_AUDIO_FILE    the file the "file" driver writes (a .wav name gives a WAV file)
struct MidiOutput {
    std::string driver;
    std::filesystem::path soundFont = "/usr/share/sounds/sf2/default-GM.sf2";
    std::filesystem::path audioFile;

    static MidiOutput fromEnvironment();
};

// The player's error codes: the result of its last device command.
enum MidiError : int {
    MidiOk = 0,
    MidiFileNotFound = 1,  // the music file is not there
    MidiFileInvalid = 2,   // the music file is not a standard MIDI file
    MidiNoSoundFont = 3,   // the SoundFont could not be loaded
    MidiNoAudioDevice = 4, // the audio output could not be opened
    MidiSynthFailed = 5,   // the synthesiser refused a command
    MidiNoSynthesiser = 6, // the synthesiser library could not be loaded
};

// A MIDI file player on the FluidSynth synthesiser, with the operations of a media player:
// open fails when the file or the device cannot be opened; play and stop fail only when the player
// is not open (what the synthesiser reports then is recorded as the error code); close never fails.
// A command that fails because the player is not open leaves the error code as it was.
class MidiPlayer {
public:
    // `fileName` is matched without regard to case; a relative name is looked for in the current
    // folder when the player is opened.
    explicit MidiPlayer(std::filesystem::path fileName, MidiOutput output = MidiOutput::fromEnvironment());
    ~MidiPlayer(); // closes an open device without a word
    MidiPlayer(const MidiPlayer&) = delete;
    MidiPlayer& operator=(const MidiPlayer&) = delete;

    // Loads the synthesiser library on first use, then the SoundFont (its samples are read when a piece first
    // needs them, so opening is quick) and opens the audio output.
    bool open();
    // Starts the piece from its beginning and returns at once; it plays once.
    bool play();
    bool stop();
    void close();

    bool isOpen() const;
    bool isPlaying() const;
    // The music file as it is found now, its name matched without regard to case.
    std::optional<std::filesystem::path> findFile() const;

    int errorCode() const { return error_; }
    std::string errorText() const { return errorText(error_); }
    static std::string errorText(int code);

private:
    struct Device;
    bool fail(MidiError code);

    std::filesystem::path fileName_;
    MidiOutput output_;
    std::unique_ptr<Device> device_;
    int error_ = MidiOk;
};

} // namespace mq::ui

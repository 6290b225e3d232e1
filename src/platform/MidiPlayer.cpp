/*
 * Plays one MIDI file through FluidSynth. open() builds settings, synthesiser and audio driver in
 * a local Device and hands it to device_ once the whole chain works, so a set device_ means the
 * player is open. play() and stop() need that and return false without it; with it they return
 * true and leave the outcome in error_, which errorText() can put into words. close() drops the
 * Device, whose destructor releases the library objects; open() and the destructor both go through
 * it.
 */
#include "platform/MidiPlayer.h"

#include "settings/Settings.h"

#include <fluidsynth.h>

#include <cstdlib>

namespace mq::ui {

namespace fs = std::filesystem;

MidiOutput MidiOutput::fromEnvironment() {
    MidiOutput output;
    const auto env = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    output.driver = env("MEMQUILL_AUDIO_DRIVER");
    // An unset or empty variable leaves the sound font the MidiOutput started with; the driver and
    // audio file become empty instead, which open() reads as not set.
    if (auto soundFont = env("MEMQUILL_SOUNDFONT"); !soundFont.empty()) output.soundFont = soundFont;
    output.audioFile = env("MEMQUILL_AUDIO_FILE");
    return output;
}

// The synthesiser, its audio output and the piece; torn down in the reverse order.
struct MidiPlayer::Device {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    fluid_player_t* player = nullptr;
    fs::path file;

    ~Device() {
        // The driver's thread runs the player, so it stops first.
        if (driver) delete_fluid_audio_driver(driver);
        // The player uses the synth and the synth uses the settings, so each goes before what it
        // depends on.
        if (player) delete_fluid_player(player);
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

MidiPlayer::MidiPlayer(fs::path fileName, MidiOutput output)
    : fileName_(std::move(fileName)), output_(std::move(output)) {}

MidiPlayer::~MidiPlayer() {
    close();
}

bool MidiPlayer::fail(MidiError code) {
    error_ = code;
    return false;
}

bool MidiPlayer::open() {
    close();
    const auto file = findFile();
    if (!file) return fail(MidiFileNotFound);
    if (!fluid_is_midifile(file->c_str())) return fail(MidiFileInvalid);

    // The early returns below destroy this local, and ~Device skips the parts that are still null.
    auto device = std::make_unique<Device>();
    device->file = *file;
    device->settings = new_fluid_settings();
    if (!device->settings) return fail(MidiSynthFailed);
    // Only the preset headers are read now; samples follow when a piece selects them. This keeps
    // opening (and so the start of the tool) short.
    fluid_settings_setint(device->settings, "synth.dynamic-sample-loading", 1);
    if (!output_.driver.empty() &&
        fluid_settings_setstr(device->settings, "audio.driver", output_.driver.c_str()) != FLUID_OK)
        return fail(MidiNoAudioDevice);
    if (!output_.audioFile.empty())
        fluid_settings_setstr(device->settings, "audio.file.name", output_.audioFile.c_str());

    device->synth = new_fluid_synth(device->settings);
    if (!device->synth) return fail(MidiSynthFailed);
    if (fluid_synth_sfload(device->synth, output_.soundFont.c_str(), 1) == FLUID_FAILED)
        return fail(MidiNoSoundFont);
    device->driver = new_fluid_audio_driver(device->settings, device->synth);
    if (!device->driver) return fail(MidiNoAudioDevice);

    device_ = std::move(device);
    error_ = MidiOk;
    return true;
}

bool MidiPlayer::play() {
    if (!device_) return false;
    // A fresh player for every start, so the piece begins at its start and plays once.
    if (device_->player) {
        fluid_player_stop(device_->player);
        delete_fluid_player(device_->player);
        device_->player = nullptr;
    }
    // Clears notes and controller settings the previous run left on the synth.
    fluid_synth_system_reset(device_->synth);
    device_->player = new_fluid_player(device_->synth);
    if (!device_->player) {
        error_ = MidiSynthFailed;
        // True even on failure: the return value tells that a device was open, and error_ what
        // became of the command.
        return true;
    }
    // The count is the number of times to play: 1 is once, -1 would repeat without end.
    fluid_player_set_loop(device_->player, 1);
    if (fluid_player_add(device_->player, device_->file.c_str()) != FLUID_OK)
        error_ = MidiFileInvalid;
    else if (fluid_player_play(device_->player) != FLUID_OK)
        error_ = MidiSynthFailed;
    else
        error_ = MidiOk;
    return true;
}

bool MidiPlayer::stop() {
    if (!device_) return false;
    error_ = MidiOk;
    if (device_->player && fluid_player_stop(device_->player) != FLUID_OK) error_ = MidiSynthFailed;
    // Channel -1 means all channels; stopping the player alone can leave held notes sounding.
    if (fluid_synth_all_sounds_off(device_->synth, -1) != FLUID_OK) error_ = MidiSynthFailed;
    return true;
}

void MidiPlayer::close() {
    if (!device_) return;
    device_.reset();
    error_ = MidiOk;
}

std::optional<fs::path> MidiPlayer::findFile() const {
    // A bare name such as "tune.mid" has no parent path, so the search runs in the current folder.
    const fs::path dir = fileName_.has_parent_path() ? fileName_.parent_path() : fs::path(".");
    return findFileNoCase(dir, fileName_.filename().string());
}

bool MidiPlayer::isOpen() const {
    return device_ != nullptr;
}

bool MidiPlayer::isPlaying() const {
    return device_ && device_->player && fluid_player_get_status(device_->player) == FLUID_PLAYER_PLAYING;
}

std::string MidiPlayer::errorText(int code) {
    switch (code) {
    case MidiOk:
        return "The command completed successfully.";
    case MidiFileNotFound:
        return "The music file could not be found in the current folder.";
    case MidiFileInvalid:
        return "The music file is not a standard MIDI file.";
    case MidiNoSoundFont:
        return "The SoundFont could not be loaded.";
    case MidiNoAudioDevice:
        return "The audio output could not be opened.";
    case MidiSynthFailed:
        return "The synthesiser could not carry out the command.";
    }
    // Reached for a code outside the cases above.
    return "Unknown error.";
}

} // namespace mq::ui

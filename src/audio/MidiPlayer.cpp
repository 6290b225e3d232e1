/*
 * Plays one MIDI file through FluidSynth, whose functions are reached by pointers looked up at run
 * time. open() finds the file, fetches the pointers and builds a Device: settings first, then
 * synthesiser, SoundFont and audio driver. play() adds a player to that Device and stop() halts
 * it, so both need an open() that succeeded; close() and the destructor drop the Device. Outcomes
 * are kept in error_, which errorText() puts into words.
 */
#include "audio/MidiPlayer.h"

#include "settings/Settings.h"

#include <fluidsynth.h>

#include <dlfcn.h>

#include <cstdlib>

namespace mq::ui {

namespace fs = std::filesystem;

namespace {

// FluidSynth and the audio libraries it brings (SDL, PulseAudio, JACK, sndfile, ...) are loaded
// when the player is first opened, not when the tool starts: most runs never play a note, and
// loading them would add a third to the time the tool takes to put its main window on screen.
#define MQ_FLUID_FUNCTIONS(X)                                                                                \
    X(fluid_is_midifile)                                                                                     \
    X(new_fluid_settings)                                                                                    \
    X(delete_fluid_settings)                                                                                 \
    X(fluid_settings_setint)                                                                                 \
    X(fluid_settings_setstr)                                                                                 \
    X(new_fluid_synth)                                                                                       \
    X(delete_fluid_synth)                                                                                    \
    X(fluid_synth_sfload)                                                                                    \
    X(fluid_synth_system_reset)                                                                              \
    X(fluid_synth_all_sounds_off)                                                                            \
    X(new_fluid_audio_driver)                                                                                \
    X(delete_fluid_audio_driver)                                                                             \
    X(new_fluid_player)                                                                                      \
    X(delete_fluid_player)                                                                                   \
    X(fluid_player_set_loop)                                                                                 \
    X(fluid_player_add)                                                                                      \
    X(fluid_player_play)                                                                                     \
    X(fluid_player_stop)                                                                                     \
    X(fluid_player_get_status)

// One pointer for each name in the list above, typed from the library's own header, so a call
// through it is checked like a direct call. A function used below must be in that list.
struct Fluid {
#define MQ_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    MQ_FLUID_FUNCTIONS(MQ_FLUID_POINTER)
#undef MQ_FLUID_POINTER
};

// The library's functions, or null when it cannot be loaded. Loaded once; it stays for the run.
const Fluid* fluid() {
    // The static runs its initialiser once, on the first call. A failure is remembered as well:
    // later calls get null again without another attempt.
    static const Fluid* const loaded = []() -> const Fluid* {
        // RTLD_NOW resolves the library's symbols here, so a broken installation fails at this
        // point and not in the middle of a call. The handle is not closed, which keeps the
        // pointers valid.
        void* handle = dlopen(MEMQUILL_FLUIDSYNTH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return nullptr;
        static Fluid functions;
        bool complete = true;
#define MQ_FLUID_LOAD(name)                                                                                  \
    functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                              \
    complete = complete && functions.name != nullptr;
        // A single missing function turns the whole result into null, so callers need not test
        // separate pointers.
        MQ_FLUID_FUNCTIONS(MQ_FLUID_LOAD)
#undef MQ_FLUID_LOAD
        return complete ? &functions : nullptr;
    }();
    return loaded;
}

} // namespace

MidiOutput MidiOutput::fromEnvironment() {
    MidiOutput output;
    const auto env = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    output.driver = env("MEMQUILL_AUDIO_DRIVER");
    // An unset variable and an empty one count the same; either keeps the default SoundFont.
    if (auto soundFont = env("MEMQUILL_SOUNDFONT"); !soundFont.empty()) output.soundFont = soundFont;
    output.audioFile = env("MEMQUILL_AUDIO_FILE");
    return output;
}

// The synthesiser, its audio output and the piece; torn down in the reverse order.
struct MidiPlayer::Device {
    explicit Device(const Fluid& functions) : f(functions) {}
    const Fluid& f;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    fluid_player_t* player = nullptr;
    fs::path file;

    // The members are tested because open() may give up halfway and destroy a Device that has only
    // some of them.
    ~Device() {
        // The driver's thread runs the player, so it stops first.
        if (driver) f.delete_fluid_audio_driver(driver);
        // The player was made on the synthesiser and the synthesiser on the settings, so each goes
        // before what it was built from.
        if (player) f.delete_fluid_player(player);
        if (synth) f.delete_fluid_synth(synth);
        if (settings) f.delete_fluid_settings(settings);
    }
};

MidiPlayer::MidiPlayer(fs::path fileName, MidiOutput output)
    : fileName_(std::move(fileName)), output_(std::move(output)) {}

// Device is complete only in this file, so the destructor that deletes it has to be defined here
// and not in the header.
MidiPlayer::~MidiPlayer() {
    close();
}

bool MidiPlayer::fail(MidiError code) {
    error_ = code;
    return false;
}

// Any device already open is closed first, so a failed reopening leaves the player closed. The new
// Device stays in a local variable until all steps have worked; an early return destroys whatever
// was built so far.
bool MidiPlayer::open() {
    close();
    const auto file = findFile();
    if (!file) return fail(MidiFileNotFound);
    const Fluid* f = fluid();
    if (!f) return fail(MidiNoSynthesiser);
    if (!f->fluid_is_midifile(file->c_str())) return fail(MidiFileInvalid);

    auto device = std::make_unique<Device>(*f);
    device->file = *file;
    device->settings = f->new_fluid_settings();
    if (!device->settings) return fail(MidiSynthFailed);
    // Only the preset headers are read now; samples follow when a piece selects them. This keeps
    // opening (and so the start of the tool) short.
    f->fluid_settings_setint(device->settings, "synth.dynamic-sample-loading", 1);
    // The driver name and output file are set before the synthesiser and the driver are created
    // from these settings. An empty name leaves FluidSynth's default in place.
    if (!output_.driver.empty() &&
        f->fluid_settings_setstr(device->settings, "audio.driver", output_.driver.c_str()) != FLUID_OK)
        return fail(MidiNoAudioDevice);
    if (!output_.audioFile.empty())
        f->fluid_settings_setstr(device->settings, "audio.file.name", output_.audioFile.c_str());

    device->synth = f->new_fluid_synth(device->settings);
    if (!device->synth) return fail(MidiSynthFailed);
    // The call returns the SoundFont's id on success, so only FLUID_FAILED counts as an error. The
    // last argument makes the channels pick up their presets from the new SoundFont.
    if (f->fluid_synth_sfload(device->synth, output_.soundFont.c_str(), 1) == FLUID_FAILED)
        return fail(MidiNoSoundFont);
    device->driver = f->new_fluid_audio_driver(device->settings, device->synth);
    if (!device->driver) return fail(MidiNoAudioDevice);

    device_ = std::move(device);
    error_ = MidiOk;
    return true;
}

// False means only that nothing is open. Once a device exists the result is true, even if starting
// fails; the caller reads errorCode() for that.
bool MidiPlayer::play() {
    if (!device_) return false;
    const Fluid& f = device_->f;
    // A fresh player for every start, so the piece begins at its start and plays once.
    if (device_->player) {
        f.fluid_player_stop(device_->player);
        f.delete_fluid_player(device_->player);
        device_->player = nullptr;
    }
    // The reset clears programs, controllers and notes that the previous run left on the channels.
    f.fluid_synth_system_reset(device_->synth);
    device_->player = f.new_fluid_player(device_->synth);
    if (!device_->player) {
        error_ = MidiSynthFailed;
        return true;
    }
    // A count of 1 gives a single pass; -1 would repeat without end.
    f.fluid_player_set_loop(device_->player, 1);
    // Adding only queues the file and playing starts it, so the second call is made only if the
    // first worked, and error_ tells which one failed.
    if (f.fluid_player_add(device_->player, device_->file.c_str()) != FLUID_OK)
        error_ = MidiFileInvalid;
    else if (f.fluid_player_play(device_->player) != FLUID_OK)
        error_ = MidiSynthFailed;
    else
        error_ = MidiOk;
    return true;
}

// Before the first play() there is no player, and only the synthesiser is silenced.
bool MidiPlayer::stop() {
    if (!device_) return false;
    const Fluid& f = device_->f;
    error_ = MidiOk;
    if (device_->player && f.fluid_player_stop(device_->player) != FLUID_OK) error_ = MidiSynthFailed;
    // Stopping the player sends no more events, but notes already sounding could ring on; -1
    // silences them on all channels.
    if (f.fluid_synth_all_sounds_off(device_->synth, -1) != FLUID_OK) error_ = MidiSynthFailed;
    return true;
}

// With nothing open the error code is left alone, so the reason for a failed open() can still be
// read after close().
void MidiPlayer::close() {
    if (!device_) return;
    device_.reset();
    error_ = MidiOk;
}

// Only the last part of the path is matched without regard to case; the folder is used as written.
// "music/A.MID" looks for "A.MID" in "music", and a bare "A.MID" looks in ".".
std::optional<fs::path> MidiPlayer::findFile() const {
    const fs::path dir = fileName_.has_parent_path() ? fileName_.parent_path() : fs::path(".");
    return findFileNoCase(dir, fileName_.filename().string());
}

bool MidiPlayer::isOpen() const {
    return device_ != nullptr;
}

// The tests run from left to right, so the library is asked only when both a device and a player
// exist.
bool MidiPlayer::isPlaying() const {
    return device_ && device_->player &&
           device_->f.fluid_player_get_status(device_->player) == FLUID_PLAYER_PLAYING;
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
    case MidiNoSynthesiser:
        return "The synthesiser library could not be loaded.";
    }
    return "Unknown error.";
}

} // namespace mq::ui

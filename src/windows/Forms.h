#pragma once

#include <QScopedValueRollback>

#include <functional>
#include <utility>
#include <vector>

class TFormKV;
class TFormFileCache;
class TFormZLM;
class TFormHelpNS;
class TFormMRX;
class TFormTDS;
class TFormStats;
class TFormHLPmac;
class TFormAvgFile;
class TFormProd;
class TFormHLPpq;
class TFormChart;
class TFormGrowth;
class TFormCompare;
class TFormMeasure;

namespace mq::ui {

class Form;

// One window of the registry. Start-up gives it a builder, and the window is built when it is first
// used: reading the slot builds it. A window may also be put into it directly (a test does). Null
// while there is neither a window nor a builder.
template <class W> class WindowSlot {
public:
    WindowSlot() = default;
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;

    WindowSlot& operator=(W* window) {
        window_ = window;
        return *this;
    }

    // The window, built now if it is not yet; null when it cannot be.
    W* get() const {
        if (!window_ && build_ && !building_) {
            const QScopedValueRollback building(building_, true);
            build_();
        }
        return window_;
    }
    operator W*() const { return get(); }
    W* operator->() const { return get(); }

    // The window if it has been built, without building it.
    W* built() const { return window_; }
    // Whether the window is there or can be built.
    bool available() const { return window_ != nullptr || static_cast<bool>(build_); }

    // `build` creates the window and puts it into this slot.
    void setBuilder(std::function<void()> build) { build_ = std::move(build); }
    // Hands the window over (null if it was never built) and forgets the builder.
    W* release() {
        build_ = nullptr;
        return std::exchange(window_, nullptr);
    }

private:
    W* window_ = nullptr;
    std::function<void()> build_;
    mutable bool building_ = false;
};

// The windows of the subsystems, one object each, in the order in which start-up checks their texts
// (windows/table gives each its builder); a window reaches another through the registry it was given
// and is built when first reached. The application shell extends it with its own windows.
struct WindowRegistry {
    WindowSlot<TFormKV> FormKV;
    WindowSlot<TFormFileCache> FormFileCache;
    WindowSlot<TFormZLM> FormZLM;
    WindowSlot<TFormHelpNS> FormHelpNS;
    WindowSlot<TFormMRX> FormMRX;
    WindowSlot<TFormTDS> FormTDS;
    WindowSlot<TFormStats> FormStats;
    WindowSlot<TFormHLPmac> FormHLPmac;
    WindowSlot<TFormAvgFile> FormAvgFile;
    WindowSlot<TFormProd> FormProd;
    WindowSlot<TFormHLPpq> FormHLPpq;
    // The planning views: the memory chart (opened from the statistics window), the growth and the
    // comparison (from the calculator).
    WindowSlot<TFormChart> FormChart;
    WindowSlot<TFormGrowth> FormGrowth;
    WindowSlot<TFormCompare> FormCompare;
    // The measurement of a folder (from the calculator).
    WindowSlot<TFormMeasure> FormMeasure;
    // Every window that exists, as a view of the server document.
    std::vector<mq::ui::Form*> views;
    // Shows the calculator with the server of the session as it is (opened or new), modally unless
    // it is on screen already.
    std::function<void()> showServer;
};

} // namespace mq::ui

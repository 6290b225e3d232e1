// A Qt generic plugin that measures the start-up of any Qt Widgets program without changing it:
// with QT_QPA_GENERIC_PLUGINS=memquillstartupprobe and MEMQUILL_STARTUP_PROBE=NAME[,NAME...], Qt
// loads it into the program, and once a top-level window whose object name is one of the NAMEs has
// painted its first frame, it prints
//   startup-probe NAME <expose µs> <expose CPU µs> <frame µs> <frame CPU µs>
// on standard output: the wall clock (microseconds since the epoch) and the CPU the process has used
// (microseconds) when the window's first expose event arrived (or its first paint began, when the
// program painted it before the event came), and when its first frame was painted. The frame ends
// when the window has handled that expose event (painted and handed to the window system), or,
// for a frame the program paints itself before the event, when its last widget has painted.
// Once the last NAME has painted it ends the program's event loops, so that the program quits the
// ordinary way (a window named before it that never comes is not waited for); with
// MEMQUILL_STARTUP_PROBE_EXIT=1 it ends the process on the spot instead, so that an instruction
// count (callgrind) covers start-up only. Under callgrind it also dumps the count at each of those
// moments ("NAME-expose", "NAME-frame"; a frame the program paints itself is dumped at the next
// event after it), so that one run splits start-up at its windows' first frames.
#include <QApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QHash>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define MEMQUILL_PROBE_DUMP(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define MEMQUILL_PROBE_DUMP(name)
#endif

namespace {

struct Moment {
    long long wall = 0;
    long long cpu = 0;
};

Moment now() {
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return {static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(wall).count()),
            static_cast<long long>(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000};
}

class ExposeProbe : public QObject {
public:
    ExposeProbe(QList<QByteArray> windowNames, bool exitAtOnce)
        : pending_(std::move(windowNames)), last_(pending_.back()), exitAtOnce_(exitAtOnce) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (forwarding_ > 0 || pending_.isEmpty()) return false;
        if (event->type() == QEvent::Expose) return expose(watched, event);
        if (event->type() == QEvent::Paint) return paint(watched, event);
        // The first event after a run of paints: the frame that the program painted is complete.
        if (!painting_.isEmpty()) framed(std::exchange(painting_, {}), lastPaint_);
        return false;
    }

private:
    // The window handles the event here, through the ordinary delivery, so that the moment after
    // it is known; the original delivery then stops.
    void forward(QObject* receiver, QEvent* event) {
        ++forwarding_;
        QCoreApplication::sendEvent(receiver, event);
        --forwarding_;
    }

    bool expose(QObject* watched, QEvent* event) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || !window->isExposed()) return false;
        const QByteArray name = watchedName(window);
        if (name.isEmpty()) return false;
        if (!painting_.isEmpty()) framed(std::exchange(painting_, {}), lastPaint_);
        if (!pending_.contains(name)) return false;
        started(name);
        forward(watched, event);
        framed(name, now());
        return true;
    }

    bool paint(QObject* watched, QEvent* event) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        const QByteArray name = watchedName(widget->window()->windowHandle());
        if (name.isEmpty() || !pending_.contains(name)) return false;
        if (painting_ != name) {
            if (!painting_.isEmpty()) framed(std::exchange(painting_, {}), lastPaint_);
            started(name);
            painting_ = name;
        }
        forward(watched, event);
        lastPaint_ = now();
        return true;
    }

    void started(const QByteArray& name) {
        if (exposed_.contains(name)) return;
        exposed_.insert(name, now());
        MEMQUILL_PROBE_DUMP((name + "-expose").constData());
    }

    void framed(const QByteArray& name, Moment frame) {
        MEMQUILL_PROBE_DUMP((name + "-frame").constData());
        const Moment exposed = exposed_.value(name);
        std::printf("startup-probe %s %lld %lld %lld %lld\n", name.constData(), exposed.wall, exposed.cpu,
                    frame.wall, frame.cpu);
        std::fflush(stdout);
        pending_.removeAll(name);
        if (name != last_) return;
        pending_.clear();
        if (exitAtOnce_) std::_Exit(0);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }

    QByteArray watchedName(QWindow* window) const {
        if (!window) return {};
        for (const QByteArray& name : pending_) {
            if (window->objectName() == name) return name;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->windowHandle() == window && widget->objectName() == name) return name;
        }
        return {};
    }

    QList<QByteArray> pending_;
    QByteArray last_;
    bool exitAtOnce_;
    int forwarding_ = 0;
    QHash<QByteArray, Moment> exposed_;
    QByteArray painting_; // the window whose paints are running, until another event comes
    Moment lastPaint_;
};

} // namespace

class StartupProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startup_probe.json")
public:
    QObject* create(const QString&, const QString&) override {
        const QList<QByteArray> names = qgetenv("MEMQUILL_STARTUP_PROBE").split(',');
        if (names.isEmpty() || names.front().isEmpty() || !qApp) return nullptr;
        // The application owns the plugin's object and deletes it when it ends.
        auto* probe = new ExposeProbe(names, qgetenv("MEMQUILL_STARTUP_PROBE_EXIT") == "1");
        qApp->installEventFilter(probe);
        return probe;
    }
};

#include "startup_probe.moc"

// A Qt generic plugin that measures the start-up of any Qt Widgets program without changing it:
// with QT_QPA_GENERIC_PLUGINS=memquillstartupprobe and MEMQUILL_STARTUP_PROBE=NAME, Qt loads it into
// the program, and when the top-level window whose object name is NAME is first exposed, it prints
// "startup-probe <microseconds since the epoch> <microseconds of CPU the process has used>" on
// standard output and ends the program's event loops, so that the program quits the ordinary way.
#include <QApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

class ExposeProbe : public QObject {
public:
    explicit ExposeProbe(QByteArray windowName) : windowName_(std::move(windowName)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_ || event->type() != QEvent::Expose) return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || !window->isExposed() || !isWatchedWindow(window)) return false;
        done_ = true;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        std::printf(
            "startup-probe %lld %lld\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()),
            static_cast<long long>(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return false;
    }

private:
    bool isWatchedWindow(QWindow* window) const {
        if (window->objectName() == windowName_) return true;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == window && widget->objectName() == windowName_) return true;
        return false;
    }

    QByteArray windowName_;
    bool done_ = false;
};

} // namespace

class StartupProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startup_probe.json")
public:
    QObject* create(const QString&, const QString&) override {
        const QByteArray name = qgetenv("MEMQUILL_STARTUP_PROBE");
        if (name.isEmpty() || !qApp) return nullptr;
        // The application owns the plugin's object and deletes it when it ends.
        auto* probe = new ExposeProbe(name);
        qApp->installEventFilter(probe);
        return probe;
    }
};

#include "startup_probe.moc"

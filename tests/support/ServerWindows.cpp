/*
 * Drives the application's real windows for tests and reads back what they produce. The
 * constructor has the windows built and keeps a handle to those the tests use; openAndCalculate
 * then loads a server file into the calculator and clicks its button, and whileOpen works inside a
 * modal window. The estimator runs in this process, so its output can be set against the windows'
 * figures. The free functions at the end turn PDF and SVG output into strings a test can check.
 */
#include "support/ServerWindows.h"

#include "cli/Estimator.h"
#include "server/ServerFile.h"
#include "windows/ServerCommands.h"
#include "windows/calculator/KVCalc.h"
#include "windows/products/KVprod.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVmrx.h"
#include "windows/sizing/KVtds.h"
#include "windows/sizing/KVzlm.h"
#include "windows/stats/KVstats.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <cstdio>
#include <sstream>

namespace mq::test {

ServerWindows::ServerWindows() {
    useWindows({"FormKV", "FormFileCache", "FormZLM", "FormMRX", "FormTDS", "FormStats", "FormAvgFile",
                "FormProd", "FormChart", "FormGrowth", "FormCompare", "FormMeasure"});
    // In start-up's order.
    kv = forms.FormKV;
    fileCache = forms.FormFileCache;
    zlm = forms.FormZLM;
    mrx = forms.FormMRX;
    tds = forms.FormTDS;
    stats = forms.FormStats;
    avgFile = forms.FormAvgFile;
    prod = forms.FormProd;
}

ServerWindows::~ServerWindows() = default;

std::filesystem::path ServerWindows::serverFile(const std::string& name, const std::string& text) const {
    return dir.write(name, text);
}

// A failed ASSERT leaves only this function, so the calling test carries on unless it checks for a
// fatal failure itself.
void ServerWindows::openAndCalculate(const std::filesystem::path& file) {
    // A Calculate that raised Total Files changed the open server: its changes are let go.
    if (state.Session.hasUnsavedChanges())
        expectBox(ui::BoxKind::UnsavedChanges,
                  QString::fromStdString("The server " + state.Session.file().filename().string() +
                                         " has changes that are not saved. Save them?"),
                  ui::Answer::Discard);
    ASSERT_TRUE(kv->commands().read(file));
    kv->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kv.get()));
    QTest::mouseClick(kv->findChild<QPushButton*>("BtnCalc"), Qt::LeftButton);
}

void ServerWindows::whileOpen(QAction* command, const std::function<QWidget*()>& window,
                              const std::function<void()>& work) {
    bool ran = false;
    // Queued before the trigger because a modal window holds trigger() until it closes; the timer
    // fires from that window's own event loop.
    QTimer::singleShot(0, [&] {
        ran = true;
        QWidget* shown = window();
        if (!shown || QApplication::activeModalWidget() != shown) {
            ADD_FAILURE() << "the window is not shown modally";
            // Closing whichever modal window did come up lets trigger() return instead of hanging
            // the test.
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            return;
        }
        // The window manager's part: the window shown gets the activation, which keys need.
        shown->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
        work();
        if (shown->isVisible()) shown->close();
    });
    command->trigger();
    EXPECT_TRUE(ran) << command->objectName().toStdString() << " showed no window";
}

std::string ServerWindows::estimator(const std::vector<std::string>& args) {
    // The views point into the strings of `args`, which outlive the call.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out, err;
    EXPECT_EQ(cli::run(views, out, err), cli::Ok) << err.str();
    return out.str();
}

std::string pdfText(const std::filesystem::path& pdf) {
    std::string out;
    if (FILE* pipe = popen(("pdftotext -layout '" + pdf.string() + "' -").c_str(), "r")) {
        char buffer[4096];
        // Only the last read is short: 5000 bytes arrive as 4096, then 904, and the next read
        // returns 0 and ends the loop.
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::string svgFault(const QByteArray& drawing) {
    QXmlStreamReader xml(drawing);
    // atEnd() also turns true at a parse error, so malformed input ends the loop and is told apart
    // afterwards.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) return "not well-formed: " + xml.errorString().toStdString();
    if (!QSvgRenderer(drawing).isValid()) return "not a drawing the SVG renderer takes";
    return {};
}

} // namespace mq::test

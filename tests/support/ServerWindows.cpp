#include "support/ServerWindows.h"

#include "cli/Estimator.h"
#include "server/ServerFile.h"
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

namespace {
template <class Window>
void create(std::unique_ptr<Window>& window, ui::WindowSlot<Window>& entry, ui::Forms& forms,
            ui::AppState& state) {
    window = std::make_unique<Window>(forms, state);
    entry = window.get();
}
} // namespace

ServerWindows::ServerWindows() {
    // In start-up's order; each creation handler runs once all are built.
    create(kv, forms.FormKV, forms, state);
    create(fileCache, forms.FormFileCache, forms, state);
    create(zlm, forms.FormZLM, forms, state);
    create(mrx, forms.FormMRX, forms, state);
    create(tds, forms.FormTDS, forms, state);
    create(stats, forms.FormStats, forms, state);
    create(avgFile, forms.FormAvgFile, forms, state);
    create(prod, forms.FormProd, forms, state);
    for (ui::Form* window :
         std::initializer_list<ui::Form*>{kv.get(), fileCache.get(), zlm.get(), mrx.get(), tds.get(),
                                          stats.get(), avgFile.get(), prod.get()})
        window->FormCreate();
}

ServerWindows::~ServerWindows() = default;

std::filesystem::path ServerWindows::serverFile(const std::string& name, const std::string& text) const {
    return dir.write(name, text);
}

void ServerWindows::openAndCalculate(const std::filesystem::path& file) {
    // A Calculate that raised Total Files changed the open server: its changes are let go.
    if (server::hasUnsavedChanges(state.Server))
        expectBox(ui::BoxKind::UnsavedChanges,
                  QString::fromStdString("The server " + state.Server.file().filename().string() +
                                         " has changes that are not saved. Save them?"),
                  ui::Answer::Discard);
    ASSERT_TRUE(kv->readServer(file));
    kv->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kv.get()));
    QTest::mouseClick(kv->findChild<QPushButton*>("BtnCalc"), Qt::LeftButton);
}

void ServerWindows::whileOpen(QAction* command, const std::function<QWidget*()>& window,
                              const std::function<void()>& work) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        QWidget* shown = window();
        if (!shown || QApplication::activeModalWidget() != shown) {
            ADD_FAILURE() << "the window is not shown modally";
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
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out, err;
    EXPECT_EQ(cli::run(views, out, err), cli::Ok) << err.str();
    return out.str();
}

std::string pdfText(const std::filesystem::path& pdf) {
    std::string out;
    if (FILE* pipe = popen(("pdftotext -layout '" + pdf.string() + "' -").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::string svgFault(const QByteArray& drawing) {
    QXmlStreamReader xml(drawing);
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) return "not well-formed: " + xml.errorString().toStdString();
    if (!QSvgRenderer(drawing).isValid()) return "not a drawing the SVG renderer takes";
    return {};
}

} // namespace mq::test

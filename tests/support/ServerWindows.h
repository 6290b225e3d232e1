#pragma once

#include "support/UiTest.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QByteArray;
class QWidget;
class TFormKV;
class TFormFileCache;
class TFormZLM;
class TFormMRX;
class TFormTDS;
class TFormStats;
class TFormAvgFile;
class TFormProd;

namespace mq::test {

// The calculator with every sizing dialog, the products window and the statistics window, built
// from the window table; a server is entered by opening its file, as File > Open server does,
// and calculated.
class ServerWindows : public UiTest {
protected:
    ServerWindows();
    ~ServerWindows() override;

    // Writes `text` as a server file `name` in the test's folder and returns its path.
    std::filesystem::path serverFile(const std::string& name, const std::string& text) const;
    // Opens the file in the calculator, shows it and presses Calculate.
    void openAndCalculate(const std::filesystem::path& file);

    // Triggers `command`, which shows `window` modally, and runs `work` while it is open; the
    // window is closed afterwards if `work` left it open.
    static void whileOpen(QAction* command, const std::function<QWidget*()>& window,
                          const std::function<void()>& work);

    // The standard output of the estimator run with these arguments in this process; its exit
    // status must be 0.
    static std::string estimator(const std::vector<std::string>& args);

    Built<TFormKV> kv;
    Built<TFormFileCache> fileCache;
    Built<TFormZLM> zlm;
    Built<TFormMRX> mrx;
    Built<TFormTDS> tds;
    Built<TFormStats> stats;
    Built<TFormAvgFile> avgFile;
    Built<TFormProd> prod;
};

// What is wrong with an SVG drawing: not well-formed XML, or not a drawing Qt's renderer takes;
// empty when nothing is.
std::string svgFault(const QByteArray& drawing);

// The lines of a PDF as poppler's pdftotext reads them (-layout), pages split by form feeds.
std::string pdfText(const std::filesystem::path& pdf);

} // namespace mq::test

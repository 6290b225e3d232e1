// Two servers side by side: the calculator's server and another server file.
#include "support/Lines.h"
#include "support/ServerWindows.h"

#include "widgets/FileDialog.h"
#include "widgets/OpenDialog.h"
#include "widgets/Printing.h"
#include "windows/ServerCommands.h"
#include "windows/calculator/KVCalc.h"
#include "windows/compare/KVcompare.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <sstream>

namespace {

using mq::test::lines;
using mq::test::widget;

const char* const kServerA = "[server]\nedition = 3\nraw-mb = 2048\nclients = 250\ntotal-files = 200000\n"
                             "modules = kitman\n";
const char* const kServerB = "[server]\nedition = 4\nraw-mb = 4096\nclients = 250\ntotal-files = 200000\n"
                             "mrx-mb = 16\nnms = true\nmac-files = 300\n";

class CompareWindow : public mq::test::ServerWindows {
protected:
    CompareWindow() {
        mq::ui::setOpenResponder([this](const mq::ui::OpenRequest& request, QString& chosen) {
            openRequests.push_back(request);
            chosen = QString::fromStdString(answer.string());
            return !answer.empty();
        });
        // The calculator saves to saved.mqs; an export goes where the test says.
        mq::ui::setSaveResponder([this](const mq::ui::SaveRequest& request, QString& chosen) {
            const auto file = request.filter.contains("*.mqs") ? dir.path() / "saved.mqs" : exportTo(request);
            chosen = QString::fromStdString(file.string());
            return !file.empty();
        });
    }
    ~CompareWindow() override {
        mq::ui::setOpenResponder(nullptr);
        mq::ui::setSaveResponder(nullptr);
    }

    // Opens `a` in the calculator and saves it as the calculator holds it (the options a file of
    // the windows has), or shows edition 3 without a file; then compares it with the file the open
    // dialog answers. Returns the saved file.
    std::filesystem::path whileCompared(const std::filesystem::path& a,
                                        const std::function<void(TFormCompare& window)>& work) {
        std::filesystem::path saved;
        if (a.empty()) {
            state.Session.document().selectEdition(3, 5120);
        } else {
            EXPECT_TRUE(kv->commands().read(a));
        }
        kv->showModeless();
        EXPECT_TRUE(QTest::qWaitForWindowActive(kv.get()));
        if (!a.empty()) {
            saved = dir.path() / "saved.mqs";
            widget<QAction>(kv, "SaveServerAs1")->trigger();
        }
        whileOpen(
            widget<QAction>(kv, "Compare1"), [this]() -> QWidget* { return forms.FormCompare; },
            [&] { work(*forms.FormCompare); });
        return saved;
    }

    std::filesystem::path answer;
    std::vector<mq::ui::OpenRequest> openRequests;
    std::function<std::filesystem::path(const mq::ui::SaveRequest&)> exportTo =
        [](const mq::ui::SaveRequest&) { return std::filesystem::path(); };
};

// The view holds what --compare prints: the text, line for line, and the grids its rows, the rows
// whose values differ marked for the eye and for a screen reader.
TEST_F(CompareWindow, ShowsWhatTheEstimatorsCompareprints) {
    const auto a = serverFile("a.mqs", kServerA);
    answer = serverFile("b.mqs", kServerB);
    const auto saved = dir.path() / "saved.mqs";
    std::string expected;
    whileCompared(a, [&](TFormCompare& window) {
        expected = estimator({"--compare", saved.string(), answer.string()});
        EXPECT_EQ(window.text().toStdString(), expected);
        const std::vector<std::string> text = lines(expected);
        EXPECT_EQ(widget<QLabel>(&window, "LabelA")->text().toStdString(), text[0]);
        EXPECT_EQ(widget<QLabel>(&window, "LabelB")->text().toStdString(), text[1]);
        auto* figures = widget<QTableWidget>(&window, "GridFigures");
        const auto blank = std::find(text.begin() + 4, text.end(), "");
        ASSERT_EQ(figures->rowCount(), blank - text.begin() - 4);
        int differing = 0;
        for (int r = 0; r < figures->rowCount(); ++r) {
            // The row's cells are the columns of its line: name, A, B and B - A.
            std::istringstream line(text[4 + static_cast<std::size_t>(r)]);
            std::string name, va, vb, difference;
            line >> name >> va >> vb >> difference;
            EXPECT_EQ(figures->item(r, 1)->text().toStdString(), name);
            EXPECT_EQ(figures->item(r, 2)->text().toStdString(), va) << name;
            EXPECT_EQ(figures->item(r, 3)->text().toStdString(), vb) << name;
            EXPECT_EQ(figures->item(r, 4)->text().toStdString(), difference) << name;
            const bool differs = va != vb;
            differing += differs;
            EXPECT_EQ(figures->item(r, 0)->text(), differs ? QString::fromUtf8("\u2260") : QString()) << name;
            EXPECT_EQ(figures->item(r, 0)->data(Qt::AccessibleTextRole).toString(), differs ? "differs" : "")
                << name;
            EXPECT_EQ(figures->item(r, 1)->font().bold(), differs) << name;
        }
        EXPECT_GT(differing, 5);
        EXPECT_EQ(widget<QLabel>(&window, "LabelInputs")->text(), "Inputs that differ");
        const auto inputs =
            std::find(text.begin(), text.end(), "input                            A               B");
        ASSERT_NE(inputs, text.end());
        EXPECT_EQ(widget<QTableWidget>(&window, "GridInputs")->rowCount(), text.end() - inputs - 1);
    });
    ASSERT_EQ(openRequests.size(), 1u);
    EXPECT_EQ(openRequests[0].caption, "Compare with server file");
    EXPECT_EQ(openRequests[0].filters, "Server files (*.mqs);;All files (*)");
}

TEST_F(CompareWindow, NamesAServerNotYetSaved) {
    answer = serverFile("b.mqs", "[server]\nedition = 3\n");
    whileCompared({}, [&](TFormCompare& window) {
        EXPECT_EQ(widget<QLabel>(&window, "LabelA")->text(), "A: this server (not saved)");
        EXPECT_TRUE(window.text().startsWith("A: this server (not saved)\nB: "));
    });
}

TEST_F(CompareWindow, SaysWhenTheInputsAreTheSame) {
    // The server compared with itself as saved.
    const auto a = serverFile("a.mqs", kServerA);
    answer = dir.path() / "saved.mqs";
    whileCompared(a, [&](TFormCompare& window) {
        EXPECT_EQ(widget<QLabel>(&window, "LabelInputs")->text(), "The inputs are the same.");
        EXPECT_FALSE(widget<QTableWidget>(&window, "GridInputs")->isVisible());
        EXPECT_TRUE(window.text().endsWith("\nThe inputs are the same.\n"));
    });
}

// Copied and exported as text, the comparison is what --compare prints; the PDF has its lines.
TEST_F(CompareWindow, CopiesAndExportsItsText) {
    const auto a = serverFile("a.mqs", kServerA);
    answer = serverFile("b.mqs", kServerB);
    const auto txt = dir.path() / "comparison.txt", pdf = dir.path() / "comparison.pdf";
    exportTo = [&](const mq::ui::SaveRequest& request) { return request.filter.contains("txt") ? txt : pdf; };
    std::string expected;
    whileCompared(a, [&](TFormCompare& window) {
        expected = estimator({"--compare", (dir.path() / "saved.mqs").string(), answer.string()});
        QTest::mouseClick(widget<QPushButton>(&window, "BtnCompareCopy"), Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    });
    EXPECT_EQ(mq::test::readFile(txt), expected);
    const std::string printed = mq::test::pdfText(pdf);
    for (const std::string& line :
         {std::string("BaseCoreOS"), std::string("TotalSRVkb"), std::string("mrx-mb")})
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
}

// A file that is not a server file is refused with the reason, naming the file and its line.
TEST_F(CompareWindow, AFileThatIsNoServerIsRefusedAndNothingOpens) {
    const auto a = serverFile("a.mqs", kServerA);
    answer = serverFile("b.mqs", "[server]\nedition = 3\nclients = many\n");
    kv->commands().read(a);
    kv->showModeless();
    expectBox(mq::ui::BoxKind::Error,
              "Cannot compare with the server file: " + QString::fromStdString(answer.string()) +
                  ":3: key 'clients' needs a whole number, not 'many'");
    widget<QAction>(kv, "Compare1")->trigger();
    EXPECT_EQ(forms.FormCompare.built(), nullptr);
    // Cancelling the dialog compares nothing.
    answer.clear();
    widget<QAction>(kv, "Compare1")->trigger();
    EXPECT_EQ(forms.FormCompare.built(), nullptr);
}

// A sub-total text that is not a whole number is refused as the estimator refuses it: at the file's
// line, by its key, its bytes shown visibly.
TEST_F(CompareWindow, ASubTotalThatIsNoNumberIsRefusedAtItsLineAndKey) {
    answer = serverFile("b.mqs", "[server]\nedition = 3\nmodules-kb = 1\x1B[2J\n");
    state.Session.document().selectEdition(3, 5120);
    kv->showModeless();
    expectBox(mq::ui::BoxKind::Error,
              "Cannot compare with the server file: " + QString::fromStdString(answer.string()) +
                  ":3: key 'modules-kb': '1\\x1B[2J' is not a valid integer value");
    widget<QAction>(kv, "Compare1")->trigger();
    EXPECT_EQ(forms.FormCompare.built(), nullptr);
}

} // namespace

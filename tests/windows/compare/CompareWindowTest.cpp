// Two servers side by side: the calculator's server and another server file.
#include "support/Lines.h"
#include "support/ServerWindows.h"

#include "settings/Settings.h"
#include "widgets/FileDialog.h"
#include "widgets/LanguageTexts.h"
#include "widgets/OpenDialog.h"
#include "widgets/Printing.h"
#include "windows/ServerCommands.h"
#include "windows/calculator/KVCalc.h"
#include "windows/compare/KVcompare.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <span>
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

// The report's label of every figure and the calculator's or dialog's label of every input, by
// their keys (a heading first where the label alone is not clear), and the unit the name gets.
struct Named {
    const char* id;
    std::vector<const char*> keys;
    const char* unit = nullptr;
};
const Named kFigureLabels[] = {
    {"OSFlag", {"CP12"}},
    {"BaseCoreOS", {"F19"}, "F53"},
    {"FileCacheMem", {"F16"}, "F53"},
    {"BlockSize", {"F25"}, "F53"},
    {"UsableDiskMB", {"F21"}, "F54"},
    {"TotalDiskBlocks", {"F27"}},
    {"DiskBlocksMB", {"F26"}},
    {"MediaMem", {"F28"}, "F53"},
    {"DETcompMem", {"F32"}, "F53"},
    {"DETsuballocMem", {"F31"}, "F53"},
    {"DETtotalMem", {"F30"}, "F53"},
    {"CacheFATmem", {"F29"}, "F53"},
    {"CDTotalMem", {"F34"}, "F53"},
    {"CDFAT", {"F36"}, "F53"},
    {"CDDET", {"F35"}, "F53"},
    {"TotalSRVkb", {"F38"}, "F53"},
    {"NSDETmac", {"F33", "F47"}, "F53"},
    {"NSDETos2", {"F33", "F48"}, "F53"},
    {"NSDETnfs", {"F33", "F49"}, "F53"},
    {"NSTotalMem", {"F33"}, "F53"},
    {"AvgFileNumber", {"F24"}},
    {"AvgFileSize", {"F22"}, "F53"},
    {"ETotalFiles", {"F23"}},
    {"ETotalMemKB", {"D14"}},
    {"ETotalMemMB", {"D15"}},
    {"EZlmTotalMem", {"F12"}, "F53"},
    {"EProductTotalMem", {"F37"}, "F53"},
    {"ETdsTotalMem", {"F13"}, "F53"},
    {"EMrxTotalMem", {"F14"}, "F53"},
    {"MacMem", {"F40"}, "F53"},
    {"RouterMem", {"F41"}, "F53"},
    {"AgentsMem", {"F42"}, "F53"},
    {"VideoMem", {"F46"}, "F53"},
    {"ConnectMem", {"F45"}, "F53"},
    {"GroupwareMem", {"CP22"}, "F53"},
    {"TotalProdMem", {"K2"}},
    {"TotalRcvBufs", {"F41", "K16"}},
    {"EditProcTyp", {"K30"}},
    {"format", {"CP17"}},
    {"version", {"CP18"}},
};
const Named kInputLabels[] = {
    {"edition", {"CP12"}},
    {"raw-mb", {"D2"}},
    {"mac-files", {"F33", "F47", "D9"}},
    {"mrx-mb", {"H1", "H2"}},
    {"modules", {"I1", "I2"}},
    {"nms", {"K17"}},
    {"groupware", {"CP16", "K22"}},
    {"groupware-access", {"CP16", "K23"}},
    {"modules-other-kb", {"I1", "I3"}, "F53"},
};

// A text of the settings' language section as a name: without "&" and the colon at its end.
QString label(const mq::SettingsReader& settings, const char* key) {
    QString l = QString::fromStdString(settings.text(key));
    l.remove('&');
    l = l.trimmed();
    while (l.endsWith(':'))
        l.chop(1);
    return l.trimmed();
}

QString nameOf(const mq::SettingsReader& settings, const Named& named) {
    QStringList parts;
    for (const char* key : named.keys)
        parts << label(settings, key);
    QString name = parts.join(QString::fromUtf8(" \u2013 "));
    if (named.unit) name += " (" + label(settings, named.unit) + ")";
    return name;
}

// A value of --compare as the language writes it: numbers with its separators, names in its words.
QString inLanguage(const mq::SettingsReader& settings, const QLocale& locale, const std::string& id,
                   const std::string& value) {
    const QString v = QString::fromStdString(value);
    if (id == "OSFlag" || id == "edition")
        return v == "3" ? "Korvane Brio" : v == "4" ? "Korvane Mirrax Brio" : v;
    if (id == "EditProcTyp") return v == "\"\"" ? "-" : QString::fromStdString(settings.text("K40"));
    if (id == "version") return v;
    if (id == "nms" || id == "groupware")
        return QString::fromStdString(settings.text(v == "true" ? "CP13" : "CP14"));
    if (id == "groupware-access" && v == "direct-mapped") return QString::fromStdString(settings.text("K25"));
    if (v == "same" || v == "differs")
        return QString::fromStdString(settings.text(v == "same" ? "CP15" : "CP7"));
    static const QRegularExpression number(QStringLiteral("^([-+]?)(\\d+)(\\.(\\d+))?$"));
    const QRegularExpressionMatch m = number.match(v);
    if (!m.hasMatch()) return v;
    QString text = m.captured(1) + locale.toString(m.captured(2).toLongLong());
    if (m.hasCaptured(4)) text += locale.decimalPoint() + m.captured(4);
    return text;
}

struct Row {
    QString name, a, b, difference;
    bool differs;
    bool operator==(const Row&) const = default;
};
void PrintTo(const Row& r, std::ostream* out) {
    *out << r.name.toStdString() << " | " << r.a.toStdString() << " | " << r.b.toStdString() << " | "
         << r.difference.toStdString();
}

// The rows of a grid as the window shows them.
std::vector<Row> shownRows(const QTableWidget* grid) {
    std::vector<Row> rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows.push_back({grid->item(r, 1)->text(), grid->item(r, 2)->text(), grid->item(r, 3)->text(),
                        grid->columnCount() > 4 ? grid->item(r, 4)->text() : QString(),
                        !grid->item(r, 0)->text().isEmpty()});
    return rows;
}

// The table the comparison must show: the lines of --compare (its identifiers and values), each
// named by its label and its values written in the language.
std::pair<std::vector<Row>, std::vector<Row>>
expectedRows(const std::string& compared, const mq::SettingsReader& settings, const QLocale& locale) {
    std::vector<Row> figures, inputs;
    const std::vector<std::string> text = lines(compared);
    bool inInputs = false;
    for (std::size_t i = 4; i < text.size(); ++i) {
        if (text[i].empty()) continue;
        if (text[i].starts_with("input ")) {
            inInputs = true;
            continue;
        }
        std::istringstream line(text[i]);
        std::string id, a, b, difference;
        line >> id >> a >> b;
        if (id == "EditProcTyp" && b == "486,")
            b = "486, better Pentium-90", line >> difference >> difference;
        line >> difference;
        const auto& table =
            inInputs ? std::span<const Named>(kInputLabels) : std::span<const Named>(kFigureLabels);
        const auto named =
            std::find_if(table.begin(), table.end(), [&](const Named& n) { return n.id == id; });
        EXPECT_NE(named, table.end()) << id;
        if (named == table.end()) continue;
        Row row{nameOf(settings, *named),
                inLanguage(settings, locale, id, a),
                inLanguage(settings, locale, id, b),
                {},
                a != b};
        if (!inInputs)
            row.difference = (id == "OSFlag" || id == "EditProcTyp" || id == "version")
                                 ? QString::fromStdString(settings.text(a != b ? "CP7" : "CP15"))
                                 : inLanguage(settings, locale, id, difference);
        (inInputs ? inputs : figures).push_back(row);
    }
    return {figures, inputs};
}

const char* const kServerBGroupware =
    "[server]\nedition = 4\nraw-mb = 4096\nclients = 250\ntotal-files = 200000\n"
    "mrx-mb = 16\nnms = true\nmac-files = 300\ngroupware = true\n"
    "groupware-access = direct-mapped\n";

// In German, each figure is named by the report's label and each input by its window's, the values
// are German words and numbers: the table of --compare, in the user's words.
TEST_F(CompareWindow, ShowsEveryRowInTheLanguagesWords) {
    useSettings(mq::test::shippedSettings().replace(mq::test::shippedSettings().find("Language=ENGLISH"), 16,
                                                    "Language=GERMAN"));
    const mq::SettingsReader settings(state.SettingsPath, state.SettingsCache);
    const auto a = serverFile("a.mqs", kServerA);
    answer = serverFile("b.mqs", kServerBGroupware);
    const auto saved = dir.path() / "saved.mqs";
    whileCompared(a, [&](TFormCompare& window) {
        const auto [figures, inputs] = expectedRows(estimator({"--compare", saved.string(), answer.string()}),
                                                    settings, QLocale(QLocale::German, QLocale::Germany));
        auto* gridFigures = widget<QTableWidget>(&window, "GridFigures");
        auto* gridInputs = widget<QTableWidget>(&window, "GridInputs");
        EXPECT_EQ(shownRows(gridFigures), figures);
        EXPECT_EQ(shownRows(gridInputs), inputs);
        EXPECT_EQ(figures.size(), 40u);
        EXPECT_EQ(inputs.size(), 9u);
        // German words where the estimator writes its own.
        EXPECT_EQ(figures[2].name, "Datei-Cache der Clients (KB)");
        EXPECT_EQ(figures[15].a, "83.111,1");
        EXPECT_EQ(inputs.back().b, "Direkt");
        EXPECT_EQ(widget<QLabel>(&window, "LabelA")->text(), "A: " + QString::fromStdString(saved.string()));
        EXPECT_EQ(widget<QLabel>(&window, "LabelInputs")->text(), "Abweichende Eingaben");
        for (int r = 0; r < gridFigures->rowCount(); ++r) {
            const bool differs = figures[static_cast<std::size_t>(r)].differs;
            EXPECT_EQ(gridFigures->item(r, 0)->data(Qt::AccessibleTextRole).toString(),
                      differs ? "abweichend" : "");
            EXPECT_EQ(gridFigures->item(r, 1)->font().bold(), differs);
        }
        // The tables have names a screen reader says; the Ok button the designed windows' text.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(gridFigures)->text(QAccessible::Name),
                  "Werte der beiden Server");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(gridInputs)->text(QAccessible::Name),
                  "Abweichende Eingaben");
        EXPECT_EQ(widget<QPushButton>(&window, "BtnCompareOK")->text(), "OK");
        // Every column shows its longest text whole: nothing to scroll sideways.
        for (QTableWidget* grid : {gridFigures, gridInputs}) {
            EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << grid->objectName().toStdString();
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int col = 1; col < grid->columnCount(); ++col) {
                    const QTableWidgetItem* item = grid->item(r, col);
                    EXPECT_LE(QFontMetrics(item->font()).horizontalAdvance(item->text()),
                              grid->columnWidth(col))
                        << item->text().toStdString();
                }
        }
    });
}

// "Only the rows that differ", by its letter: the window, Copy, the text export and the PDF hold
// the same rows, their columns aligned for the longest text.
TEST_F(CompareWindow, ShowsOnlyTheRowsThatDifferAndExportsWhatItShows) {
    useSettings(mq::test::shippedSettings().replace(mq::test::shippedSettings().find("Language=ENGLISH"), 16,
                                                    "Language=GERMAN"));
    const mq::SettingsReader settings(state.SettingsPath, state.SettingsCache);
    const auto a = serverFile("a.mqs", kServerA);
    answer = serverFile("b.mqs", kServerBGroupware);
    const auto saved = dir.path() / "saved.mqs";
    const auto txt = dir.path() / "comparison.txt", pdf = dir.path() / "comparison.pdf";
    exportTo = [&](const mq::ui::SaveRequest& request) { return request.filter.contains("txt") ? txt : pdf; };
    QString copied;
    std::vector<Row> differing;
    whileCompared(a, [&](TFormCompare& window) {
        const auto [figures, inputs] = expectedRows(estimator({"--compare", saved.string(), answer.string()}),
                                                    settings, QLocale(QLocale::German, QLocale::Germany));
        std::copy_if(figures.begin(), figures.end(), std::back_inserter(differing),
                     [](const Row& r) { return r.differs; });
        ASSERT_GT(differing.size(), 5u);
        ASSERT_LT(differing.size(), figures.size());
        auto* only = widget<QCheckBox>(&window, "CBoxOnlyDiffering");
        EXPECT_EQ(only->text(), "&Nur abweichende Zeilen zeigen");
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, Qt::Key_N, Qt::AltModifier);
        // A letter clicks a check box as the mouse does, a moment later.
        ASSERT_TRUE(QTest::qWaitFor([only] { return only->isChecked(); }));
        EXPECT_EQ(shownRows(widget<QTableWidget>(&window, "GridFigures")), differing);
        QTest::mouseClick(widget<QPushButton>(&window, "BtnCompareCopy"), Qt::LeftButton);
        copied = QApplication::clipboard()->text();
        EXPECT_EQ(copied, window.text());
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    });
    // The text: the two servers, the header, one line per shown row with its cells, columns aligned.
    const std::vector<std::string> text = lines(copied.toStdString());
    EXPECT_EQ(mq::test::readFile(txt), copied.toStdString());
    ASSERT_GE(text.size(), 4 + differing.size());
    EXPECT_EQ(text[0], "A: " + saved.string());
    const QString header = QString::fromStdString(text[3]);
    EXPECT_TRUE(header.contains("Wert")) << text[3];
    for (std::size_t i = 0; i < differing.size(); ++i) {
        const QString line = QString::fromStdString(text[4 + i]);
        const Row& row = differing[i];
        EXPECT_TRUE(line.startsWith(QString::fromUtf8("\u2260 ") + row.name)) << text[4 + i];
        // Right-aligned under their headings: every value column ends where its heading ends.
        EXPECT_TRUE(line.endsWith("  " + row.difference)) << text[4 + i];
        EXPECT_EQ(line.size(), header.size()) << text[4 + i];
        EXPECT_EQ(line.indexOf("  " + row.b + "  ") + 2 + row.b.size(), header.indexOf("  B  ") + 3)
            << text[4 + i];
    }
    EXPECT_EQ(text[4 + differing.size()], "");
    // The PDF holds the same rows.
    const std::string printed = mq::test::pdfText(pdf);
    for (const Row& row : differing)
        EXPECT_NE(printed.find(row.name.toStdString()), std::string::npos) << row.name.toStdString() << "\n"
                                                                           << printed;
    EXPECT_EQ(printed.find(label(settings, "F25").toStdString()), std::string::npos)
        << "an equal row was printed";
}

TEST_F(CompareWindow, NamesAServerNotYetSaved) {
    answer = serverFile("b.mqs", "[server]\nedition = 3\n");
    whileCompared({}, [&](TFormCompare& window) {
        EXPECT_EQ(widget<QLabel>(&window, "LabelA")->text(), "A: this server (not saved)");
        EXPECT_TRUE(window.text().startsWith("A: this server (not saved)\nB: "));
    });
}

// French puts a blank before a colon, in the lines the window builds too.
TEST_F(CompareWindow, WritesTheLanguagesPunctuation) {
    useSettings(mq::test::shippedSettings().replace(mq::test::shippedSettings().find("Language=ENGLISH"), 16,
                                                    "Language=FRENCH"));
    answer = serverFile("b.mqs", "[server]\nedition = 3\n");
    whileCompared({}, [&](TFormCompare& window) {
        EXPECT_EQ(widget<QLabel>(&window, "LabelA")->text(),
                  QString::fromUtf8("A : ce serveur (non enregistré)"));
        EXPECT_TRUE(window.text().startsWith(QString::fromUtf8("A : ce serveur (non enregistré)\nB : ")));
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
    // A file that cannot be read: the server file by its name and the reason, as every server-file
    // message says it.
    answer = dir.path() / "missing.mqs";
    expectBox(mq::ui::BoxKind::Error,
              "Cannot compare with the server file: " + QString::fromStdString(answer.string()) +
                  ": No such file or directory");
    widget<QAction>(kv, "Compare1")->trigger();
    EXPECT_EQ(forms.FormCompare.built(), nullptr);
    // Cancelling the dialog compares nothing.
    answer.clear();
    widget<QAction>(kv, "Compare1")->trigger();
    EXPECT_EQ(forms.FormCompare.built(), nullptr);
}

// In German the reason is German too, the file and its line in front of it as in English.
TEST_F(CompareWindow, SaysWhyAFileIsRefusedInTheLanguage) {
    useSettings(mq::test::shippedSettings().replace(mq::test::shippedSettings().find("Language=ENGLISH"), 16,
                                                    "Language=GERMAN"));
    mq::ui::setLanguageTexts(mq::SettingsReader(state.SettingsPath, state.SettingsCache));
    const auto a = serverFile("a.mqs", kServerA);
    kv->commands().read(a);
    kv->showModeless();
    const QString refused = QString::fromUtf8("Vergleich mit der Serverdatei nicht möglich: ");
    answer = serverFile("b.mqs", "[server]\nedition = 3\nclients = many\n");
    expectBox(mq::ui::BoxKind::Error,
              refused + QString::fromStdString(answer.string()) +
                  QString::fromUtf8(":3: Schlüssel 'clients' braucht eine ganze Zahl, nicht 'many'"));
    widget<QAction>(kv, "Compare1")->trigger();
    answer = serverFile("c.mqs", "; no server here\n");
    expectBox(mq::ui::BoxKind::Error,
              refused + QString::fromStdString(answer.string()) + ": hat keinen Abschnitt [server]");
    widget<QAction>(kv, "Compare1")->trigger();
    answer = serverFile("d.mqs", "[server]\nedition = 3\nmodules-kb = 1x\n");
    expectBox(mq::ui::BoxKind::Error,
              refused + QString::fromStdString(answer.string()) +
                  QString::fromUtf8(":3: Schlüssel 'modules-kb': '1x' ist keine gültige ganze Zahl"));
    widget<QAction>(kv, "Compare1")->trigger();
    mq::ui::clearLanguageTexts();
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

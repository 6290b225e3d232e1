// What if the server grows: the growth window opened from the calculator's context menu.
#include "support/ServerWindows.h"
#include "support/UserActions.h"

#include "widgets/Controls.h"
#include "widgets/FileDialog.h"
#include "widgets/Printing.h"
#include "windows/calculator/KVCalc.h"
#include "windows/growth/KVgrowth.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

namespace {

using mq::test::widget;

// The value of a key in the estimator's JSON result.
std::string jsonValue(const std::string& json, const std::string& key) {
    const auto at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return {};
    const auto start = at + key.size() + 3;
    const auto end = json.find_first_of(",}", start);
    std::string value = json.substr(start, end - start);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

const char* const kServer = "[server]\nedition = 3\nraw-mb = 2048\nclients = 250\ntotal-files = 1000\n"
                            "groupware-users = 20\nmac-files = 5000\n";

class GrowthWindow : public mq::test::ServerWindows {
protected:
    ~GrowthWindow() override {
        mq::ui::setSaveResponder(nullptr);
        mq::ui::setPrintResponder(nullptr);
    }

    // Opens the server in the calculator and the growth window from its context menu.
    void whileGrowthShown(const char* server, const std::function<void(TFormGrowth& window)>& work) {
        file = serverFile("server.mqs", server);
        openAndCalculate(file);
        whileOpen(
            widget<QAction>(kv, "Growth1"), [this]() -> QWidget* { return forms.FormGrowth; },
            [&] { work(*forms.FormGrowth); });
    }

    static const mq::growth::GrowthPlot& plotOf(TFormGrowth& window) {
        return widget<mq::growth::GrowthView>(&window, "GrowthView")->plot();
    }

    // Types into a field of the window and moves on, as a user does.
    static void enter(TFormGrowth& window, const char* field, const QString& text) {
        auto* edit = widget<mq::ui::SpinEdit>(&window, field);
        mq::test::typeInto(edit, text);
        mq::test::leaveField(edit);
    }

    static void choose(TFormGrowth& window, const QString& input) {
        auto* box = widget<QComboBox>(&window, "CBoxInput");
        const int index = box->findText(input);
        ASSERT_GE(index, 0) << input.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // What the estimator says for the server file with the key at this value.
    std::string single(const std::string& key, double value) const {
        return estimator(
            {"--config", file.string(), "--" + key, std::to_string(static_cast<long long>(value))});
    }

    std::filesystem::path file;
};

// Every point is the estimate of the server with that input: at every band of the file cache, and
// for the total files, where the calculation raises them.
TEST_F(GrowthWindow, EveryPointIsTheEstimateOfTheServerWithThatInput) {
    whileGrowthShown(kServer, [&](TFormGrowth& window) {
        const mq::growth::GrowthPlot& clients = plotOf(window);
        ASSERT_EQ(clients.x.size(), 1000u) << "clients 1 to 1000, each";
        for (std::size_t i : {0, 98, 99, 248, 249, 498, 499, 999}) {
            const std::string json = single("clients", clients.x[i]);
            EXPECT_EQ(clients.x[i], static_cast<double>(i + 1));
            EXPECT_EQ(static_cast<float>(clients.kb[i]),
                      std::strtof(jsonValue(json, "TotalSRVkb").c_str(), nullptr));
            EXPECT_EQ(clients.mb[i], std::stod(jsonValue(json, "ETotalMemMB")));
        }
        choose(window, "Total files");
        enter(window, "EFrom", "100");
        enter(window, "ETo", "400000");
        enter(window, "EStep", "13");
        const mq::growth::GrowthPlot& files = plotOf(window);
        ASSERT_EQ(files.x.size(), 30762u);
        // 174762.67 files fit on the disk: fewer are raised to 174763.
        for (std::size_t i : {0, 13434, 13436, 30761}) {
            const std::string json = single("total-files", files.x[i]);
            EXPECT_EQ(static_cast<float>(files.kb[i]),
                      std::strtof(jsonValue(json, "TotalSRVkb").c_str(), nullptr))
                << files.x[i];
        }
        EXPECT_EQ(jsonValue(single("total-files", files.x[0]), "ETotalFiles"), "174763");
    });
}

// The crossing is the estimator's: the first point that needs more than the RAM, marked on the plot
// and said in words; the point before it needs no more.
TEST_F(GrowthWindow, MarksAndSaysWhereTheNeedCrossesTheInstalledRam) {
    whileGrowthShown(kServer, [&](TFormGrowth& window) {
        EXPECT_EQ(window.crossingText(), "Enter the installed RAM to see where this server outgrows it.");
        enter(window, "ERam", "90");
        const mq::growth::GrowthPlot& plot = plotOf(window);
        ASSERT_TRUE(plot.crossing.has_value());
        const std::string row =
            estimator({"--config", file.string(), "--sweep", "clients=1:1000", "--crossing", "90"});
        const std::string clients = jsonValue(row.substr(row.find("\"inputs\"")), "clients");
        EXPECT_EQ(plot.x[*plot.crossing], std::stod(clients));
        EXPECT_EQ(window.crossingText().toStdString(),
                  "From " + clients + " clients this server needs more than 90 MB.");
        EXPECT_GT(plot.kb[*plot.crossing], 90 * 1024);
        ASSERT_GT(*plot.crossing, 0u);
        EXPECT_LE(plot.kb[*plot.crossing - 1], 90 * 1024);
        // A screen reader reads what the plot paints: its axes with their ranges, its legend and the
        // ringed point, then the sentence.
        QAccessibleInterface* read =
            QAccessible::queryAccessibleInterface(widget<mq::growth::GrowthView>(&window, "GrowthView"));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text(QAccessible::Name), "Server memory: Clients from 1 to 1,000");
        const QLocale english(QLocale::English, QLocale::UnitedKingdom);
        double top = 90 * 1024; // the highest need or the RAM, as the plot's axes reach it
        for (std::size_t i = 0; i < plot.kb.size(); ++i)
            top = std::max({top, plot.kb[i], plot.mb[i] * 1024});
        const std::vector<double> kbTicks = mq::growth::axisTicks(0, top * 1.05, 6);
        const std::vector<double> mbTicks = mq::growth::axisTicks(0, top * 1.05 / 1024, 6);
        EXPECT_EQ(read->text(QAccessible::Description),
                  "Horizontal axis: Clients from 1 to 1,000. Left axis: kb from 0 to " +
                      english.toString(static_cast<qlonglong>(kbTicks.back())) +
                      ". Right axis: MB from 0 to " +
                      english.toString(static_cast<qlonglong>(mbTicks.back())) +
                      ". Legend: Server memory (kb), Suggested (MB), Installed RAM. Ringed point: " +
                      QString::fromStdString(clients) + " clients, " +
                      english.toString(plot.kb[*plot.crossing], 'f', 2) + " kb. " + window.crossingText());

        enter(window, "ERam", "1000");
        EXPECT_FALSE(plotOf(window).crossing.has_value());
        EXPECT_EQ(window.crossingText(), "Up to 1,000 clients this server needs no more than 1,000 MB.");
    });
}

TEST_F(GrowthWindow, SaysTheCrossingInTheWindowsLanguageWithItsDigitGrouping) {
    useSettings(mq::test::shippedSettings().replace(mq::test::shippedSettings().find("Language=ENGLISH"), 16,
                                                    "Language=GERMAN"));
    kv->FormCreate();
    whileGrowthShown(kServer, [&](TFormGrowth& window) {
        EXPECT_EQ(window.windowTitle(), "Was wäre, wenn der Server wächst");
        choose(window, "Dateien gesamt");
        enter(window, "ERam", "100");
        const mq::growth::GrowthPlot& plot = plotOf(window);
        ASSERT_TRUE(plot.crossing.has_value());
        const QString value =
            QLocale(QLocale::German).toString(static_cast<qlonglong>(plot.x[*plot.crossing]));
        EXPECT_TRUE(value.contains('.')) << value.toStdString();
        EXPECT_EQ(window.crossingText(), "Ab " + value + " Dateien braucht dieser Server mehr als 100 MB.");
        const QString described =
            QAccessible::queryAccessibleInterface(widget<mq::growth::GrowthView>(&window, "GrowthView"))
                ->text(QAccessible::Description);
        EXPECT_TRUE(described.startsWith("Waagerechte Achse: Dateien gesamt von "))
            << described.toStdString();
        EXPECT_TRUE(described.contains("Legende: Serverspeicher (KB), Empfohlen (MB), Installierter RAM."))
            << described.toStdString();
        EXPECT_TRUE(described.contains("Markierter Punkt: " + value + " Dateien, "))
            << described.toStdString();
    });
}

// The inputs the edition offers: the groupware page and the directory work for editions 3 to 6.
TEST_F(GrowthWindow, OffersTheInputsOfTheEdition) {
    const auto inputs = [](TFormGrowth& window) {
        QStringList names;
        auto* box = widget<QComboBox>(&window, "CBoxInput");
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        return names;
    };
    whileGrowthShown("[server]\nedition = 1\nraw-mb = 1024\n", [&](TFormGrowth& window) {
        EXPECT_EQ(inputs(window),
                  QStringList({"Clients", "Total files", "Raw capacity (MB)", "OS/2 name space files",
                               "Macintosh name space files", "NFS name space files"}));
    });
    whileGrowthShown(kServer, [&](TFormGrowth& window) {
        EXPECT_EQ(inputs(window).size(), 9);
        choose(window, "Directory user objects");
        EXPECT_EQ(widget<mq::ui::SpinEdit>(&window, "ETo")->value(), 1000000);
        EXPECT_EQ(plotOf(window).x.size(), 1001u);
    });
}

TEST_F(GrowthWindow, RefusesMorePointsThanItCanShowAtOnce) {
    whileGrowthShown(kServer, [&](TFormGrowth& window) {
        choose(window, "OS/2 name space files");
        enter(window, "EStep", "1");
        EXPECT_TRUE(plotOf(window).x.empty());
        EXPECT_EQ(window.crossingText(), "10,000,000 points are too many: choose a step of at least 10.");
    });
}

struct FieldCase {
    const char* name;
    const char* input; // chosen first
    const char* field;
    const char* typed;
    const char* message;
};

void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

class GrowthFields : public GrowthWindow, public testing::WithParamInterface<FieldCase> {};

// Every field is checked as it is left: what it does not take is said in a box, the field is
// marked and keeps the text for the user to mend, the focus goes back to it, and no plot or sentence
// is drawn from a range the user did not enter. Mended, the plot comes back.
TEST_P(GrowthFields, SayWhatTheyDoNotTakeAsTheyAreLeft) {
    const FieldCase& c = GetParam();
    whileGrowthShown(kServer, [&](TFormGrowth& window) {
        choose(window, c.input);
        enter(window, "ERam", "90");
        ASSERT_FALSE(plotOf(window).x.empty());
        if (std::string(c.name) == "FromAboveTo") enter(window, "ETo", "400");
        auto* field = widget<mq::ui::SpinEdit>(&window, c.field);
        const QString before = field->text();
        expectBox(mq::ui::BoxKind::Error, c.message);
        mq::test::typeInto(field, c.typed);
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(boxes().size(), 1u);
        EXPECT_EQ(mq::test::focused(), field) << "the focus is back in the field";
        EXPECT_EQ(field->text(), c.typed) << "the text stays as typed";
        EXPECT_EQ(field->accessibleDescription(), c.message);
        EXPECT_FALSE(field->styleSheet().isEmpty()) << "the field is marked";
        EXPECT_TRUE(plotOf(window).x.empty()) << "no plot of a range the user did not enter";
        EXPECT_EQ(window.crossingText(), c.message);
        EXPECT_FALSE(plotOf(window).title.contains(" to ")) << plotOf(window).title.toStdString();

        // Show says it again only for another text; the focus stays in the field.
        QTest::mouseClick(widget<QPushButton>(&window, "BtnGrowthShow"), Qt::LeftButton);
        EXPECT_EQ(boxes().size(), 1u);
        EXPECT_EQ(mq::test::focused(), field);
        EXPECT_TRUE(plotOf(window).x.empty());

        // Mended, the mark goes and the plot comes back.
        mq::test::typeInto(field, before);
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_NE(mq::test::focused(), field);
        EXPECT_TRUE(field->styleSheet().isEmpty());
        EXPECT_TRUE(field->accessibleDescription().isEmpty());
        EXPECT_FALSE(plotOf(window).x.empty());
        EXPECT_TRUE(window.crossingText().contains("90 MB")) << window.crossingText().toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(
    GrowthWindow, GrowthFields,
    testing::Values(
        FieldCase{"ToAboveItsRange", "Total files", "ETo", "3000000000",
                  "The field \"To\" takes a number from 100 to 2,000,000; 3000000000 is outside that range."},
        FieldCase{"ToTooLongForAnyNumber", "Total files", "ETo", "99999999999999999999",
                  "The field \"To\" takes a number from 100 to 2,000,000; 99999999999999999999 is outside "
                  "that range."},
        FieldCase{"ToLetters", "Clients", "ETo", "abc",
                  "The field \"To\" needs a whole number; \"abc\" is not one."},
        FieldCase{"FromEmpty", "Clients", "EFrom", "",
                  "The field \"From\" needs a whole number; \"\" is not one."},
        FieldCase{"StepZero", "Clients", "EStep", "0",
                  "The field \"Step\" takes a number from 1 to 999; 0 is outside that range."},
        FieldCase{"RamAbove2To31", "Clients", "ERam", "2147483648",
                  "The field \"Installed RAM (MB)\" takes a number from 0 to 2,147,483,647; 2147483648 is "
                  "outside that range."},
        FieldCase{"FromAboveTo", "Clients", "EFrom", "500",
                  "The field \"From\" cannot be more than the field \"To\": 500 is more than 400."}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// A field checked in German says so in German.
TEST_F(GrowthWindow, SaysWhatAFieldDoesNotTakeInTheWindowsLanguage) {
    useSettings(mq::test::shippedSettings().replace(mq::test::shippedSettings().find("Language=ENGLISH"), 16,
                                                    "Language=GERMAN"));
    kv->FormCreate();
    whileGrowthShown(kServer, [&](TFormGrowth& window) {
        auto* field = widget<mq::ui::SpinEdit>(&window, "ETo");
        expectBox(mq::ui::BoxKind::Error, "Das Feld „Bis“ braucht eine ganze Zahl; „abc“ ist keine.");
        mq::test::typeInto(field, "abc");
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(mq::test::focused(), field);
    });
}

// PNG and SVG are whole files (the SVG parses and carries the plot's title and sentence); the print
// has the title and the sentence.
TEST_F(GrowthWindow, PrintsAndExportsThePlotWithItsSentence) {
    const auto png = dir.path() / "growth.png", svg = dir.path() / "growth.svg",
               pdf = dir.path() / "growth.pdf";
    mq::ui::setSaveResponder([&](const mq::ui::SaveRequest& request, QString& chosen) {
        chosen = QString::fromStdString((request.filter.contains("png") ? png : svg).string());
        return true;
    });
    mq::ui::setPrintResponder([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    });
    QString title, sentence;
    QSize shown;
    whileGrowthShown(kServer, [&](TFormGrowth& window) {
        enter(window, "ERam", "90");
        title = plotOf(window).title;
        sentence = window.crossingText();
        shown = widget<mq::growth::GrowthView>(&window, "GrowthView")->size();
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QTest::mouseClick(widget<QPushButton>(&window, "BtnGrowthSVG"), Qt::LeftButton);
        QTest::mouseClick(widget<QPushButton>(&window, "BtnGrowthPrint"), Qt::LeftButton);
    });
    EXPECT_EQ(title, "Server memory: Clients from 1 to 1,000");
    const QImage image(QString::fromStdString(png.string()), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), shown * 2);
    const QByteArray drawing = QByteArray::fromStdString(mq::test::readFile(svg));
    EXPECT_EQ(mq::test::svgFault(drawing), "");
    EXPECT_TRUE(drawing.contains("<title>" + title.toUtf8() + "</title>"));
    EXPECT_TRUE(drawing.contains(sentence.toUtf8()));
    const std::string printed = mq::test::pdfText(pdf);
    EXPECT_NE(printed.find(title.toStdString()), std::string::npos) << printed;
    EXPECT_NE(printed.find(sentence.toStdString()), std::string::npos) << printed;
}

// A value the calculator holds but no server file can (typed, not yet left) is plotted as the
// calculator holds it: the plot is of the server on screen, not of a file.
TEST_F(GrowthWindow, PlotsAServerNoFileCanHold) {
    file = serverFile("server.mqs", kServer);
    openAndCalculate(file);
    widget<QLineEdit>(kv, "EClients")->setText("5000");
    ASSERT_THROW(state.Session.options(), mq::server::UsageError);
    whileOpen(
        widget<QAction>(kv, "Growth1"), [this]() -> QWidget* { return forms.FormGrowth; },
        [&] {
            choose(*forms.FormGrowth, "Total files");
            const mq::growth::GrowthPlot& plot = plotOf(*forms.FormGrowth);
            ASSERT_FALSE(plot.x.empty());
            mq::server::ServerDocument calculated = state.Session.document();
            calculated.typeField(mq::server::Field::TotalFiles,
                                 std::to_string(static_cast<long long>(plot.x.back())));
            calculated.calculate();
            EXPECT_EQ(plot.kb.back(), calculated.figures().TotalSRVkb);
        });
}

} // namespace

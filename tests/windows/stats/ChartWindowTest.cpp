// The memory chart of the statistics window: the figures of --explain, read by a screen reader,
// told apart in black and white, copied, printed and exported.
#include "support/Lines.h"
#include "support/ServerWindows.h"

#include "model/Breakdown.h"
#include "widgets/FileDialog.h"
#include "widgets/Printing.h"
#include "windows/calculator/KVCalc.h"
#include "windows/stats/KVchart.h"
#include "windows/stats/KVstats.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>

#include <set>

namespace {

using mq::report::BreakdownChart;
using mq::test::lines;
using mq::test::widget;

std::string trimmed(const std::string& s) {
    const auto start = s.find_first_not_of(' ');
    return start == std::string::npos ? "" : s.substr(start, s.find_last_not_of(' ') - start + 1);
}

// Every number of a text of the estimator ("82239.77", "-5.00") as `locale` writes it.
std::string localNumbers(const std::string& text, const QLocale& locale) {
    static const QRegularExpression number(QStringLiteral("(\\d+)(\\.(\\d+))?"));
    QString out;
    qsizetype at = 0;
    const QString in = QString::fromStdString(text);
    for (auto it = number.globalMatch(in); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += in.mid(at, m.capturedStart() - at);
        out += locale.toString(m.captured(1).toLongLong());
        if (m.hasCaptured(3)) out += locale.decimalPoint() + m.captured(3);
        at = m.capturedEnd();
    }
    return (out + in.mid(at)).toStdString();
}

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

struct ChartCase {
    const char* rule;
    const char* server;
};

void PrintTo(const ChartCase& c, std::ostream* out) {
    *out << c.rule;
}

class ChartWindow : public mq::test::ServerWindows {
protected:
    ~ChartWindow() override {
        mq::ui::setSaveResponder(nullptr);
        mq::ui::setPrintResponder(nullptr);
    }

    // Opens the statistics window, then its chart, and runs `work` while the chart is shown.
    void whileChartShown(const std::function<void(TFormChart& chart)>& work) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            whileOpen(
                widget<QAction>(stats.get(), "Chart1"), [this] { return stats->chartWindow(); },
                [&] {
                    ran = true;
                    work(*stats->chartWindow());
                });
            stats->close();
        });
        QTest::mouseClick(widget<QPushButton>(kv, "BtnDetails"), Qt::LeftButton);
        EXPECT_TRUE(ran) << "the chart was not shown";
    }

    const BreakdownChart& chartOf(TFormChart& window) {
        return widget<mq::report::ChartView>(&window, "ChartView")->chart();
    }

    // A server whose chart has bars of every kind: zero, the rounding, large and small.
    std::filesystem::path calculatedServer() {
        const auto file =
            serverFile("server.mqs", "[server]\nedition = 4\nraw-mb = 16000\nclients = 250\n"
                                     "total-files = 400000\nmac-files = 20000\ncd-mb = 650\n"
                                     "cd-files = 30000\nmodules-kb = 1234\nproducts-kb = 2000\n");
        openAndCalculate(file);
        return file;
    }
};

class ChartFigures : public ChartWindow, public testing::WithParamInterface<ChartCase> {};

// Every bar is a line of --explain: the same part, kilobytes and share, in the same order, with the
// same total.
TEST_P(ChartFigures, AreThoseOfTheEstimatorsExplanation) {
    const auto file = serverFile("server.mqs", GetParam().server);
    openAndCalculate(file);
    const std::vector<std::string> explain = lines(estimator({"--config", file.string(), "--explain"}));
    ASSERT_GE(explain.size(), 3u);
    whileChartShown([&](TFormChart& window) {
        const BreakdownChart& chart = chartOf(window);
        ASSERT_EQ(chart.bars.size(), explain.size() - 2);
        const std::string head = explain[0]; // "Total server memory 82239.77 kb, suggested 80 MB"
        // In the language's number format: "82,239.77" in English.
        EXPECT_EQ(chart.total.toStdString(), localNumbers(head, kEnglish));
        for (std::size_t i = 0; i < chart.bars.size(); ++i) {
            const std::string& line = explain[i + 2];
            const std::string kb = trimmed(line.substr(0, 12)), percent = trimmed(line.substr(12, 9));
            const std::string key = trimmed(line.substr(23, 18));
            const mq::report::ChartBar& bar = chart.bars[i];
            EXPECT_EQ(std::string(mq::memoryPartKey(bar.part)), key) << line;
            // A share that rounds to zero reads 0.00 % in the chart, without the sign.
            const std::string share = percent == "-0.00" ? "0.00" : percent;
            EXPECT_EQ(bar.value.toStdString(), localNumbers(kb + " kb, " + share + " %", kEnglish)) << line;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    StatsWindow, ChartFigures,
    testing::Values(
        ChartCase{"TheLeastServer", "[server]\nedition = 1\nraw-mb = 256\n"},
        ChartCase{
            "TheFullExample",
            "[server]\nedition = 3\nraw-mb = 2048\nmirror = true\nblock-kb = 8\ncompression = true\n"
            "suballocation = true\nclients = 250\ntotal-files = 50000\nos2-files = 100000\nos2-sub = true\n"
            "mac-files = 20000\ncd-mb = 650\ncd-files = 10000\nmodules-kb = 1500\n"},
        ChartCase{
            "DialogsAndPages",
            "[server]\nedition = 4\nraw-mb = 900000\navg-file-kb = 1\nclients = 505\nfile-cache-kb = 1\n"
            "tds-users = 77\nmrx-mb = 16\nmodules = kitman\ngroupware-users = 999\n"
            "router-protocols = ppp\nrouter-ppp-links = 7\nnfs-files = 33\n"},
        ChartCase{"ANegativeSubTotal", "[server]\nedition = 2\nraw-mb = 512\nmodules-kb = -9000\n"}),
    [](const testing::TestParamInfo<ChartCase>& info) { return std::string(info.param.rule); });

// Each bar is an item that Tab reaches and a screen reader reads as its text.
TEST_F(ChartWindow, EveryBarIsReadAsText) {
    calculatedServer();
    whileChartShown([&](TFormChart& window) {
        const auto* view = widget<mq::report::ChartView>(&window, "ChartView");
        const BreakdownChart& chart = view->chart();
        ASSERT_EQ(view->barItems().size(), chart.bars.size());
        ASSERT_FALSE(chart.bars.empty());
        for (std::size_t i = 0; i < chart.bars.size(); ++i) {
            QLabel* item = view->barItems()[i];
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(item);
            ASSERT_TRUE(read);
            // Its name is the part, its description the figures: each said once.
            EXPECT_EQ(read->text(QAccessible::Name), chart.bars[i].label);
            EXPECT_EQ(read->text(QAccessible::Description), chart.bars[i].value);
            EXPECT_EQ(item->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        }
        EXPECT_EQ(chart.bars.front().text(), "Client file cache: 70,000.00 kb, 52.50 %");
        // The rounding takes a hundredth of a kilobyte away: its share reads 0.00 %, without a sign.
        EXPECT_EQ(chart.bars.back().part, mq::MemoryPart::Rounding);
        EXPECT_TRUE(chart.bars.back().text().endsWith(": -0.01 kb, 0.00 %"))
            << chart.bars.back().text().toStdString();
        // Tab goes from one bar to the next, largest first.
        view->barItems()[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(view->barItems()[0], Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), view->barItems()[1]);
    });
}

// Every part has a hatching of its own, so that a black-and-white print tells the parts apart by
// their patterns, not by a shade alone.
TEST(PartLooks, TellEveryPartApartInGreyscale) {
    std::set<mq::report::Hatch> hatches;
    for (std::size_t a = 0; a < mq::kMemoryPartCount; ++a)
        EXPECT_TRUE(hatches.insert(mq::report::partLook(static_cast<mq::MemoryPart>(a)).hatch).second)
            << mq::memoryPartKey(static_cast<mq::MemoryPart>(a)) << " shares its hatching";
}

// A part under 1 % still shows its hatching: its bar is as wide as its pattern needs. The rounding,
// a few hundredths of a kilobyte, reads 0.00 %, without a sign.
TEST(ChartLayout, GivesAPartTooSmallForItsHatchingTheWidthItNeeds) {
    mq::report::BreakdownChart chart;
    chart.bars = {{mq::MemoryPart::FileCacheMem, 100000, "Client file cache", "100000.00 kb, 99.99 %", {}},
                  {mq::MemoryPart::Modules, 5, "Loaded ZLMs", "5.00 kb, 0.01 %", {}},
                  {mq::MemoryPart::Products, 0, "Installed products", "0.00 kb, 0.00 %", {}},
                  {mq::MemoryPart::Rounding, -0.01L, "Rounding", "-0.01 kb, 0.00 %", {}}};
    QImage device(10, 10, QImage::Format_RGB32);
    QFont font;
    font.setPixelSize(12);
    const QRectF area(0, 0, 600, 200);
    const mq::report::ChartLayout layout = mq::report::layOutChart(chart, font, &device, area);
    const qreal least = QFontMetricsF(font, &device).height(); // two hatching lines and more
    EXPECT_GE(layout.bars[1].width(), least) << "a part of 0.01 %";
    EXPECT_GE(layout.bars[3].width(), least) << "the rounding below 0";
    EXPECT_LE(layout.bars[3].right(), layout.zero + 0.01);
    EXPECT_GE(layout.bars[3].left(), layout.labelRight) << "left of the axis, clear of the labels";
    EXPECT_EQ(layout.bars[2].width(), 0) << "an empty part has no bar";
    EXPECT_GT(layout.bars[0].width(), layout.bars[1].width() * 10);
    EXPECT_LE(layout.bars[0].right(), layout.valueLeft);
}

TEST_F(ChartWindow, CopiesItsFiguresAsText) {
    calculatedServer();
    whileChartShown([&](TFormChart& window) {
        QTest::mouseClick(widget<QPushButton>(&window, "BtnChartCopy"), Qt::LeftButton);
        const BreakdownChart& chart = chartOf(window);
        QString expected = chart.title + "\n" + chart.total + "\n";
        for (const auto& bar : chart.bars)
            expected += bar.text() + "\n";
        EXPECT_EQ(QApplication::clipboard()->text(), expected);
    });
}

// PNG and SVG are whole files: the image decodes at twice the window's size, the drawing parses
// and carries every label.
TEST_F(ChartWindow, ExportsAWholePngAndAnSvgThatParses) {
    calculatedServer();
    const auto png = dir.path() / "chart.png", svg = dir.path() / "chart.svg";
    std::vector<mq::ui::SaveRequest> requests;
    mq::ui::setSaveResponder([&](const mq::ui::SaveRequest& request, QString& chosen) {
        requests.push_back(request);
        chosen = QString::fromStdString((request.filter.contains("png") ? png : svg).string());
        return true;
    });
    QSize shown;
    BreakdownChart chart;
    whileChartShown([&](TFormChart& window) {
        shown = widget<mq::report::ChartView>(&window, "ChartView")->size();
        chart = chartOf(window);
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    });
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].caption, "Export as PNG");
    EXPECT_EQ(requests[0].filter, "PNG images (*.png)");
    EXPECT_EQ(requests[1].filter, "SVG drawings (*.svg)");

    const QImage image(QString::fromStdString(png.string()), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), shown * 2);
    int coloured = 0; // the bars
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            coloured += qRed(image.pixel(x, y)) != qBlue(image.pixel(x, y));
    EXPECT_GT(coloured, 500) << "the bars are drawn";

    const QByteArray drawing = QByteArray::fromStdString(mq::test::readFile(svg));
    EXPECT_EQ(mq::test::svgFault(drawing), "");
    for (const auto& bar : chart.bars)
        EXPECT_TRUE(drawing.contains(bar.label.toUtf8())) << bar.label.toStdString();
    EXPECT_TRUE(drawing.contains("<title>" + chart.title.toUtf8() + "</title>"));
}

// The SVG drawing keeps the hatching inside the bars, as the PNG does: every line and mark of the
// hatching lies in a bar, none across the labels or the figures.
TEST_F(ChartWindow, TheSvgKeepsEveryHatchingInsideItsBar) {
    calculatedServer();
    const auto svg = dir.path() / "chart.svg";
    mq::ui::setSaveResponder([&](const mq::ui::SaveRequest&, QString& chosen) {
        chosen = QString::fromStdString(svg.string());
        return true;
    });
    BreakdownChart chart;
    QFont font;
    whileChartShown([&](TFormChart& window) {
        chart = chartOf(window);
        font = widget<mq::report::ChartView>(&window, "ChartView")->font();
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    });
    QXmlStreamReader xml(QByteArray::fromStdString(mq::test::readFile(svg)));
    QSizeF size;
    std::vector<QLineF> lines;
    std::vector<QPointF> marks;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        const auto number = [&](const char* name) { return a.value(name).toDouble(); };
        if (xml.name() == u"svg") {
            const QStringList box = a.value("viewBox").toString().split(' ', Qt::SkipEmptyParts);
            ASSERT_EQ(box.size(), 4);
            size = QSizeF(box[2].toDouble(), box[3].toDouble());
        } else if (xml.name() == u"polyline") {
            std::vector<QPointF> points;
            for (const QString& pair : a.value("points").toString().split(' ', Qt::SkipEmptyParts)) {
                const QStringList xy = pair.split(',');
                if (xy.size() == 2) points.emplace_back(xy[0].toDouble(), xy[1].toDouble());
            }
            if (points.size() == 2) lines.emplace_back(points[0], points[1]);
        } else if (xml.name() == u"line") {
            lines.emplace_back(number("x1"), number("y1"), number("x2"), number("y2"));
        } else if (xml.name() == u"ellipse" || xml.name() == u"circle") {
            marks.emplace_back(number("cx"), number("cy"));
        } else if (a.hasAttribute("transform")) {
            EXPECT_EQ(a.value("transform").toString(), QString("matrix(1,0,0,1,0,0)"))
                << "the test reads untransformed points";
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    ASSERT_FALSE(size.isEmpty());
    QSvgGenerator device; // the export's device: its pixels
    device.setResolution(96);
    const mq::report::ChartLayout layout =
        mq::report::layOutChart(chart, font, &device, QRectF(QPointF(), size));
    const auto inABar = [&](QPointF p) {
        return std::any_of(layout.bars.begin(), layout.bars.end(),
                           [&](const QRectF& bar) { return bar.adjusted(-0.5, -0.5, 0.5, 0.5).contains(p); });
    };
    int hatching = 0;
    for (const QLineF& line : lines) {
        if (std::abs(line.x1() - layout.zero) < 1 && std::abs(line.x2() - layout.zero) < 1)
            continue; // the axis
        EXPECT_TRUE(inABar(line.p1()) && inABar(line.p2()))
            << "a line from " << line.x1() << "," << line.y1() << " to " << line.x2() << "," << line.y2();
        ++hatching;
    }
    for (const QPointF& mark : marks)
        EXPECT_TRUE(inABar(mark)) << "a mark at " << mark.x() << "," << mark.y();
    EXPECT_GT(hatching, 20) << "the hatching is drawn";
}

// The report's PDF ends with a page of the chart, whose text has every label and figure.
TEST_F(ChartWindow, TheReportsPdfGetsAPageWithTheChart) {
    calculatedServer();
    const auto pdf = dir.path() / "report.pdf";
    mq::ui::setSaveResponder([&](const mq::ui::SaveRequest&, QString& chosen) {
        chosen = QString::fromStdString(pdf.string());
        return true;
    });
    BreakdownChart chart;
    whileChartShown([&](TFormChart& window) { chart = chartOf(window); });
    bool exported = false;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(stats.get()));
        QTest::keyClick(stats.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        exported = true;
        stats->close();
    });
    QTest::mouseClick(widget<QPushButton>(kv, "BtnDetails"), Qt::LeftButton);
    ASSERT_TRUE(exported);
    const std::string text = mq::test::pdfText(pdf);
    const auto lastPage = text.substr(text.rfind('\f', text.size() - 2) + 1);
    EXPECT_NE(text.find("Korvane Server Memory Statistics"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << "the report's page, then the chart's";
    EXPECT_NE(lastPage.find(chart.title.toStdString()), std::string::npos) << lastPage;
    for (const auto& bar : chart.bars) {
        EXPECT_NE(lastPage.find(bar.label.toStdString()), std::string::npos) << bar.label.toStdString();
        EXPECT_NE(lastPage.find(bar.value.toStdString()), std::string::npos) << bar.value.toStdString();
    }
}

TEST_F(ChartWindow, PrintsTheChartOnAPage) {
    calculatedServer();
    const auto pdf = dir.path() / "printed.pdf";
    mq::ui::setPrintResponder([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    });
    BreakdownChart chart;
    whileChartShown([&](TFormChart& window) {
        chart = chartOf(window);
        QTest::mouseClick(widget<QPushButton>(&window, "BtnChartPrint"), Qt::LeftButton);
    });
    const std::string text = mq::test::pdfText(pdf);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1) << text;
    for (const auto& bar : chart.bars)
        EXPECT_NE(text.find(bar.label.toStdString()), std::string::npos) << bar.label.toStdString();
}

// A sub-total typed over after Calculate stops the report at its line (the show says so); Print
// prints the report as far as it goes, without a chart it cannot make.
TEST_F(ChartWindow, AReportCutShortByABadSubTotalPrintsWithoutTheChart) {
    calculatedServer();
    widget<QLineEdit>(kv, "EZlmTotalMem")->setText("x1");
    expectBox(mq::ui::BoxKind::Error, "Loaded ZLMs: 'x1' is not a valid integer value");
    const auto pdf = dir.path() / "printed.pdf";
    mq::ui::setPrintResponder([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    });
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(widget<QPushButton>(stats.get(), "BtnStatsPrint"), Qt::LeftButton);
        stats->close();
    });
    QTest::mouseClick(widget<QPushButton>(kv, "BtnDetails"), Qt::LeftButton);
    const std::string text = mq::test::pdfText(pdf);
    EXPECT_NE(text.find("Korvane Server Memory Statistics"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1) << text;
    EXPECT_EQ(text.find("Server memory by component"), std::string::npos) << text;
}

TEST_F(ChartWindow, SpeaksTheWindowsLanguage) {
    useSettings(mq::test::shippedSettings().replace(mq::test::shippedSettings().find("Language=ENGLISH"), 16,
                                                    "Language=GERMAN"));
    stats->FormCreate();
    calculatedServer();
    whileChartShown([&](TFormChart& window) {
        EXPECT_EQ(window.windowTitle(), "Speicher nach Bestandteilen");
        const BreakdownChart& chart = chartOf(window);
        EXPECT_EQ(chart.bars.front().label, "Datei-Cache der Clients");
        // German numbers and the unit of the designed windows.
        EXPECT_EQ(chart.total, "Serverspeicher gesamt 133.329,19 KB, empfohlen 130 MB");
        EXPECT_EQ(chart.bars.front().value, "70.000,00 KB, 52,50 %");
        EXPECT_EQ(widget<QPushButton>(&window, "BtnChartPNG")->text(), "Als P&NG exportieren...");
        EXPECT_EQ(widget<QPushButton>(&window, "BtnChartOK")->text(), "OK"); // S6, as every designed window
    });
}

// A language section written before the chart has none of its keys: the English texts stand in.
TEST_F(ChartWindow, ALanguageWithoutItsKeysShowsTheBuiltInEnglish) {
    useSettings(mq::test::settingsWithout({"CH1", "CH2", "CH3", "CH4", "CH6", "CH7"}));
    stats->FormCreate();
    calculatedServer();
    whileChartShown([&](TFormChart& window) {
        EXPECT_EQ(window.windowTitle(), "Memory by Component");
        EXPECT_EQ(chartOf(window).title, "Server memory by component");
        EXPECT_EQ(chartOf(window).bars.front().value, "70,000.00 kb, 52.50 %");
        EXPECT_EQ(widget<QAction>(stats.get(), "Chart1")->text(), "C&hart...");
    });
}

} // namespace

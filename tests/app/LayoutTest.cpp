// In every shipped language, every text of every window fits its control and keeps clear of its
// neighbours: nothing cut off, nothing running into the next text or field.
#include "app/AppTest.h"
#include "model/Edition.h"

#include "app/About.h"
#include "app/MQUIL.h"
#include "support/ShippedLanguages.h"
#include "widgets/Controls.h"
#include "windows/calculator/KVCalc.h"
#include "windows/help/HLPmac.h"
#include "windows/help/HLPns.h"
#include "windows/help/HLPpq.h"
#include "windows/products/KVprod.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVmrx.h"
#include "windows/sizing/KVtds.h"
#include "windows/sizing/KVzlm.h"
#include "windows/stats/KVstats.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>

#include <QDir>
#include <QPixmap>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using mq::test::AppTest;
using mq::test::widget;

// Texts closer than this to each other, or to a control beside them, read as touching.
constexpr int kGap = 2;

using Language = mq::test::ShippedLanguage;

QString shown(QString text) {
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove('&').replace('\x01', '&');
}

std::string where(const QWidget* w) {
    return w->window()->objectName().toStdString() + "/" + w->objectName().toStdString() + " \"" +
           w->property("shownText").toString().toStdString() + "\"";
}

// The rectangle, in the parent's coordinates, that a control's text takes; empty for a control whose
// text is not checked. Adds a failure when the text does not fit the control.
QRect textRect(QWidget* w, std::vector<std::string>& faults) {
    const QFontMetrics metrics(w->font());
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText) return {};
        const QString text = shown(label->text());
        label->setProperty("shownText", text);
        const QRect area = label->contentsRect().translated(label->pos());
        const int width = metrics.horizontalAdvance(text);
        if (width > area.width())
            faults.push_back(where(label) + " is " + std::to_string(width) + " px wide in a label of " +
                             std::to_string(area.width()));
        QRect text_(area.left(), area.top(), std::min(width, area.width()), area.height());
        if (label->alignment() & Qt::AlignRight) text_.moveRight(area.right());
        if (label->alignment() & Qt::AlignHCenter)
            text_.moveLeft(area.left() + (area.width() - text_.width()) / 2);
        return text_;
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* button = static_cast<QAbstractButton*>(w);
        if (button->text().isEmpty()) return {};
        const QString text = shown(button->text());
        button->setProperty("shownText", text);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool check = qobject_cast<QCheckBox*>(w);
        const QRect contents = button->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
        const int width = metrics.horizontalAdvance(text);
        if (width > contents.width())
            faults.push_back(where(button) + " is " + std::to_string(width) + " px wide in " +
                             std::to_string(contents.width()) + " px beside its box");
        return QRect(contents.left(), 0, std::min(width, contents.width()), button->height())
            .translated(button->pos());
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        if (button->text().isEmpty()) return {};
        const QString text = shown(button->text());
        button->setProperty("shownText", text);
        // A picture beside the text takes its own width and the style's 4 px before the text.
        const int picture = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int width = metrics.horizontalAdvance(text) + picture;
        if (width + 2 * kGap > button->width())
            faults.push_back(where(button) + " is " + std::to_string(width) + " px wide on a button of " +
                             std::to_string(button->width()));
        return {};
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        // Each line of a text is one line on screen: a line too long for the memo wraps, and a word
        // or two then stand on a line of their own.
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
            if (block.layout() && block.layout()->lineCount() > 1)
                faults.push_back(where(memo) + " line \"" + block.text().toStdString() + "\" wraps onto " +
                                 std::to_string(block.layout()->lineCount()) + " lines");
        return {};
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        const QString text = shown(group->title());
        group->setProperty("shownText", text);
        if (!text.isEmpty() && metrics.horizontalAdvance(text) + 4 * kGap > group->width())
            faults.push_back(where(group) + " is " + std::to_string(metrics.horizontalAdvance(text)) +
                             " px wide over a frame of " + std::to_string(group->width()));
        return {};
    }
    return {};
}

// Controls that a text beside them must keep clear of.
bool isField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPushButton*>(w) ||
           w->inherits("QToolButton") || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QRadioButton*>(w);
}

void checkChildren(QWidget* parent, std::vector<std::string>& faults) {
    struct Placed {
        QWidget* widget;
        QRect text;
    };
    std::vector<Placed> texts;
    std::vector<QWidget*> fields;
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || w->isHidden()) continue;
        const QRect text = textRect(w, faults);
        if (!text.isEmpty()) texts.push_back({w, text});
        if (isField(w)) fields.push_back(w);
        checkChildren(w, faults);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QRect near = texts[i].text.adjusted(-kGap, 0, kGap, 0);
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (near.intersects(texts[j].text))
                faults.push_back(where(texts[i].widget) + " touches " + where(texts[j].widget));
        for (QWidget* field : fields)
            if (field != texts[i].widget && near.intersects(field->geometry()))
                faults.push_back(where(texts[i].widget) + " touches " + field->objectName().toStdString());
    }
}

// With MEMQUILL_PIXEL_DIR set, every window state the test looks at is also saved as a picture
// there, so that two builds can be compared pixel by pixel (scripts/pixels.sh).
class Pictures {
public:
    explicit Pictures(const char* language) : dir_(qEnvironmentVariable("MEMQUILL_PIXEL_DIR")) {
        if (!dir_.isEmpty()) dir_ += "/" + QString::fromLatin1(language);
        if (!dir_.isEmpty() && !QDir().mkpath(dir_)) ADD_FAILURE() << "cannot create " << dir_.toStdString();
    }
    void take(QWidget* window, const QString& name) {
        if (dir_.isEmpty()) return;
        const QString file = dir_ + "/" + name + ".png";
        if (!window->grab().save(file)) ADD_FAILURE() << "cannot write " << file.toStdString();
    }

private:
    QString dir_;
};

class Layout : public AppTest, public testing::WithParamInterface<Language> {};

TEST_P(Layout, EveryTextFitsItsControlAndKeepsClearOfItsNeighbours) {
    useSettings(mq::test::settingsWith("Language=ENGLISH", mq::test::settingLine(GetParam())));
    startUp();
    ASSERT_TRUE(forms.FormKV);
    std::vector<std::string> faults;
    Pictures pictures(GetParam().name);
    const std::vector<QWidget*> windows{forms.MainForm,   forms.AboutBox,    forms.FormFileCache,
                                        forms.FormZLM,    forms.FormMRX,     forms.FormTDS,
                                        forms.FormStats,  forms.FormAvgFile, forms.FormProd,
                                        forms.FormHelpNS, forms.FormHLPmac,  forms.FormHLPpq};
    // On screen, as the user sees them: controls such as the radio groups place their items when shown.
    for (QWidget* window : windows) {
        window->show();
        checkChildren(window, faults);
        pictures.take(window, window->objectName());
        window->hide();
    }
    // Every page of the products window, not only the one on display.
    forms.FormProd->show();
    for (int page = 0; page < widget<QTabWidget>(forms.FormProd, "TabBook")->count(); ++page) {
        widget<QTabWidget>(forms.FormProd, "TabBook")->setCurrentIndex(page);
        checkChildren(widget<QTabWidget>(forms.FormProd, "TabBook")->widget(page), faults);
        pictures.take(forms.FormProd, QString("FormProd-page%1").arg(page));
    }
    // The first four pages again with their products switched on.
    widget<QCheckBox>(forms.FormProd, "CBoxKVMacEnable")->setChecked(true);
    widget<QCheckBox>(forms.FormProd, "CBoxQRXenabled")->setChecked(true);
    widget<QCheckBox>(forms.FormProd, "CBsna")->setChecked(true);
    widget<QCheckBox>(forms.FormProd, "CBppp")->setChecked(true);
    widget<QCheckBox>(forms.FormProd, "CBVideo")->setChecked(true);
    widget<mq::ui::RadioGroup>(forms.FormProd, "RBtnPostora")->setItemIndex(1);
    for (int page = 0; page < 4; ++page) {
        widget<QTabWidget>(forms.FormProd, "TabBook")->setCurrentIndex(page);
        pictures.take(forms.FormProd, QString("FormProd-on-page%1").arg(page));
    }
    forms.FormProd->hide();
    // The calculator shows other controls for each edition, and the CD group with CD support.
    for (int edition = 1; edition <= 6; ++edition) {
        state.Session.document().selectEdition(edition, mq::findEdition(edition)->baseCoreOS);
        forms.FormKV->showModeless();
        if (widget<QCheckBox>(forms.FormKV, "CBoxCDSupport")->isVisibleTo(forms.FormKV))
            widget<QCheckBox>(forms.FormKV, "CBoxCDSupport")->setChecked(true);
        checkChildren(forms.FormKV, faults);
        pictures.take(forms.FormKV, QString("FormKV-edition%1").arg(edition));
        forms.FormKV->close();
    }
    // The report of a calculated server, in both levels of detail.
    state.Session.document().selectEdition(6, mq::findEdition(6)->baseCoreOS);
    forms.FormKV->showModeless();
    forms.FormKV->BtnCalcClick();
    forms.FormKV->close();
    forms.FormStats->show();
    pictures.take(forms.FormStats, "FormStats-report");
    forms.FormStats->BtnMoreDClick();
    pictures.take(forms.FormStats, "FormStats-report-more");
    forms.FormStats->hide();
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, Layout, testing::ValuesIn(mq::test::kShippedLanguages),
                         [](const testing::TestParamInfo<Language>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

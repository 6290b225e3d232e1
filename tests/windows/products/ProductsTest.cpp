/*
 * Builds the calculator and the products window for a test and offers short ways to open, click
 * and read them. The constructor has the base class create both windows, keeps them in kv and prod
 * and selects edition 3 in the shared session; the helpers then look controls up by object name.
 * total() reads the products window and handedOver() the calculator, so a test can compare both
 * sides of the hand-over.
 */
#include "windows/products/ProductsTest.h"
#include "model/Edition.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace mq::test {

ProductsTest::ProductsTest() {
    useWindows({"FormKV", "FormProd"});
    kv = forms.FormKV;
    prod = forms.FormProd;
    setEdition(3);
}

ProductsTest::~ProductsTest() = default;

void ProductsTest::setEdition(std::int32_t osFlag) {
    // The result of findEdition is used at once, so osFlag has to be an edition it knows.
    state.Session.document().selectEdition(osFlag, mq::findEdition(osFlag)->baseCoreOS);
}

void ProductsTest::open(int page) {
    widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(page);
    prod->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prod.get()));
}

void ProductsTest::click(QAbstractButton* button) {
    // Qt ignores a click on a disabled button, so this turns one into a failure. The assertion
    // leaves only click(); the calling test goes on.
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    // On the box or the item's circle, whatever the control's width.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

std::array<mq::ui::SpinEdit*, kMacFields.size()> ProductsTest::macFields() const {
    std::array<mq::ui::SpinEdit*, kMacFields.size()> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = widget<mq::ui::SpinEdit>(prod, std::string(kMacFields[i].spin.name).c_str());
    return fields;
}

std::array<QLabel*, kMacFields.size()> ProductsTest::macLabels() const {
    std::array<QLabel*, kMacFields.size()> labels{};
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i] = widget<QLabel>(prod, std::string(kMacFields[i].label).c_str());
    return labels;
}

std::array<QCheckBox*, kProtocolCount> ProductsTest::protocolBoxes() const {
    std::array<QCheckBox*, kProtocolCount> boxes{};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = widget<QCheckBox>(prod, std::string(kProtocols[i].checkBox).c_str());
    return boxes;
}

QString ProductsTest::total() const {
    return widget<mq::ui::Edit>(prod, "EProdTotalmem")->text();
}

QString ProductsTest::handedOver() const {
    return widget<ui::Edit>(kv, "EProductTotalMem")->text();
}

std::string settingsWithDebug(const std::string& value) {
    std::string text = shippedSettings();
    // The leading line break ties the match to the start of a line and counts among the 9
    // characters replaced.
    const auto at = text.find("\nDEBUG=NO");
    if (at == std::string::npos)
        ADD_FAILURE() << "the shipped settings have no DEBUG=NO line";
    else
        text.replace(at, 9, "\nDEBUG=" + value);
    return text;
}

} // namespace mq::test

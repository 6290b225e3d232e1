/*
 * Builds the settings text and the two windows that the product window tests work on. text() swaps
 * fixed lines of the shipped settings for a test's own values, and create() passes that text on
 * before it creates the calculator and then the products window. open() works on prod, so it has
 * to follow create().
 */
#include "windows/productpages/ProductWindowTest.h"
#include "model/Edition.h"

#include "widgets/EventGuard.h"

#include <QTest>

namespace mq::test {

namespace {

void replaceLine(std::string& text, const std::string& line, const std::string& by) {
    // The newlines on both sides make this a whole-line match, so "DEBUG=NO" is not found inside a
    // longer line; replacing from at + 1 keeps the leading newline.
    const auto at = text.find("\n" + line + "\n");
    if (at == std::string::npos) {
        ADD_FAILURE() << "the shipped settings have no line " << line;
        return;
    }
    text.replace(at + 1, line.size(), by);
}

} // namespace

std::string ProductSettings::text() const {
    std::string text = shippedSettings();
    replaceLine(text, "Product_Extension=NO", "Product_Extension=" + extension);
    replaceLine(text, "DEBUG=NO", "DEBUG=" + debug);
    replaceLine(text, "Product_Path=./", "Product_Path=" + productPath);
    replaceLine(text, "[PRODUCTS]\nPages=0", products);
    return text;
}

ProductWindowTest::~ProductWindowTest() = default;

void ProductWindowTest::create(const ProductSettings& settings) {
    useSettings(settings.text());
    useWindows({"FormKV", "FormProd"});
    kv = forms.FormKV;
    state.Session.document().selectEdition(3, mq::findEdition(3)->baseCoreOS);
    // Start-up runs every creation handler under the event guard; a window that ends the tool while
    // it is created is there all the same.
    try {
        ui::runGuarded(nullptr, [this] { prod = forms.FormProd; });
    } catch (...) {
        prod = forms.FormProd.built();
        throw;
    }
}

void ProductWindowTest::open(int page) {
    widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(page);
    prod->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prod.get()));
}

} // namespace mq::test

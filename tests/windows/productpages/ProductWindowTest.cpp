#include "windows/productpages/ProductWindowTest.h"
#include "model/Edition.h"

#include "widgets/EventGuard.h"

#include <QTest>

namespace mq::test {

namespace {

void replaceLine(std::string& text, const std::string& line, const std::string& by) {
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

ProductWindowTest::~ProductWindowTest() {
    forms.FormProd = nullptr;
    prod.reset();
    forms.FormKV = nullptr;
    kv.reset();
}

void ProductWindowTest::create(const ProductSettings& settings) {
    useSettings(settings.text());
    kv = std::make_unique<TFormKV>(forms, state);
    forms.FormKV = kv.get();
    kv->FormCreate();
    state.Server.selectEdition(3, mq::findEdition(3)->baseCoreOS);
    prod = std::make_unique<TFormProd>(forms, state);
    forms.FormProd = prod.get();
    // Start-up runs every creation handler under the event guard.
    ui::runGuarded(nullptr, [this] { prod->FormCreate(); });
}

void ProductWindowTest::open(int page) {
    widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(page);
    prod->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prod.get()));
}

} // namespace mq::test

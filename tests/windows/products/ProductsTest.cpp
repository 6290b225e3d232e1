#include "windows/products/ProductsTest.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace mq::test {

ProductsTest::ProductsTest() {
    kv = std::make_unique<TFormKV>(forms, state);
    forms.FormKV = kv.get();
    kv->FormCreate();
    prod = std::make_unique<TFormProd>(forms, state);
    forms.FormProd = prod.get();
    prod->FormCreate();
    setEdition(3);
}

ProductsTest::~ProductsTest() {
    forms.FormProd = nullptr;
    prod.reset();
    forms.FormKV = nullptr;
    kv.reset();
}

void ProductsTest::setEdition(std::int32_t osFlag) {
    kv->setOsFlag(osFlag);
}

void ProductsTest::open(int page) {
    prod->TabBook->setCurrentIndex(page);
    prod->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prod.get()));
}

void ProductsTest::click(QAbstractButton* button) {
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    // On the box or the item's circle, whatever the control's width.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void ProductsTest::typeInto(QLineEdit* field, const QString& text) {
    ASSERT_TRUE(field->isEnabled()) << field->objectName().toStdString();
    if (!field->hasFocus()) QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
    ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

void ProductsTest::leave(QWidget* field) {
    ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString();
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_FALSE(field->hasFocus()) << field->objectName().toStdString();
}

QString ProductsTest::total() const {
    return prod->EProdTotalmem->text();
}

QString ProductsTest::handedOver() const {
    return widget<ui::Edit>(kv, "EProductTotalMem")->text();
}

std::string settingsWithDebug(const std::string& value) {
    std::string text = shippedSettings();
    const auto at = text.find("\nDEBUG=NO");
    if (at == std::string::npos)
        ADD_FAILURE() << "the shipped settings have no DEBUG=NO line";
    else
        text.replace(at, 9, "\nDEBUG=" + value);
    return text;
}

} // namespace mq::test

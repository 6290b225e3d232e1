#pragma once

#include "support/UiTest.h"
#include "windows/calculator/KVCalc.h"
#include "windows/products/KVprod.h"
#include "windows/products/LayoutEditor.h"

#include <QString>
#include <QTabWidget>

#include <memory>
#include <ostream>
#include <string>

namespace mq::test {

// The settings of a run: the shipped file with its [MQUIL] switches set and its [PRODUCTS] section
// replaced by `products`, which may bring page sections of its own.
struct ProductSettings {
    std::string extension = "NO";
    std::string debug = "NO";
    std::string productPath = "./";
    std::string products = "[PRODUCTS]\nPages=0\n";

    std::string text() const;
};

// The products window with the calculator it hands its total to, created as start-up creates them.
class ProductWindowTest : public UiTest {
protected:
    ~ProductWindowTest() override;

    // Creates both windows with these settings; a fatal settings error ends the tool (ToolEnded).
    void create(const ProductSettings& settings);
    // Shows the products window, modeless, on a notebook page.
    void open(int page);

    LayoutEditor& editor() const { return *prod->layoutEditor(); }
    QTabWidget* tabs() const { return widget<QTabWidget>(prod, "TabBook"); }
    // A control of the products window by its name; fails the test when there is none.
    template <class T = QWidget> T* named(const QString& name) const {
        T* found = prod->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    Built<TFormKV> kv;
    Built<TFormProd> prod;
};

} // namespace mq::test

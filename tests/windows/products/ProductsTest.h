#pragma once

#include "support/UiTest.h"
#include "support/UserActions.h"
#include "windows/calculator/KVCalc.h"
#include "windows/products/KVprod.h"

#include <QString>

#include <array>
#include <memory>
#include <ostream>
#include <string>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

// Figures compare to the last bit: the expected value is a double, so a literal that no float can
// hold fails instead of being rounded to the figure.
#define EXPECT_FIGURE(actual, expected) EXPECT_EQ(static_cast<double>(actual), (expected))

namespace mq::test {

// The products window with the calculator it hands its total to, both created as start-up creates
// them; the calculator's edition is 3 unless a test sets another.
class ProductsTest : public UiTest {
protected:
    ProductsTest();
    ~ProductsTest() override;

    // Shows the window on a page, modeless, and waits until it has the focus.
    void open(int page);
    void setEdition(std::int32_t osFlag);

    // A click on a box, a radio item or a button: on the box or the item's circle, whatever the
    // control's width.
    static void click(QAbstractButton* button);

    // The controls of a page that come in a table, in the table's order.
    std::array<mq::ui::SpinEdit*, kMacFields.size()> macFields() const;
    std::array<QLabel*, kMacFields.size()> macLabels() const;
    std::array<QCheckBox*, kProtocolCount> protocolBoxes() const;

    QString total() const;
    // The calculator's products sub-total, which every close of the window writes.
    QString handedOver() const;

    Built<TFormKV> kv;
    Built<TFormProd> prod;
};

// The shipped settings with "DEBUG=NO" of section [MQUIL] replaced.
std::string settingsWithDebug(const std::string& value);

} // namespace mq::test

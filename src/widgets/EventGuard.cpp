/*
 * Runs window handlers and turns two kinds of exception into something the user sees. A conversion
 * error is worded with the field's spoken name, looked up from its object name, and shown in a
 * box; a fatal settings error goes to fatalExit. Other exceptions pass through to the caller. The
 * torn-down mark is a dynamic property on the window, tested before the handler starts.
 */
#include "widgets/EventGuard.h"

#include "settings/Errors.h"
#include "settings/KeyTables.h"
#include "widgets/LanguageTexts.h"
#include "widgets/MessageBox.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace mq::ui {

namespace {
constexpr char kTornDown[] = "memquillTornDown";
}

namespace {
// The name a screen reader gives the control `name`: in `owner`'s window first, else in any window.
QString controlName(const QWidget* owner, const std::string& name) {
    const QString objectName = QString::fromStdString(name);
    QWidget* control = owner ? owner->window()->findChild<QWidget*>(objectName) : nullptr;
    // Reached with a control already found, the loop stops at once, so the owner's window wins
    // over another window using the same object name.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (control) break;
        control = window->findChild<QWidget*>(objectName);
    }
    if (!control) return {};
    // Strips the mnemonic mark but keeps an escaped ampersand: "&Size" gives "Size", "A && B"
    // gives "A & B".
    for (const QLabel* label : control->window()->findChildren<QLabel*>())
        if (label->buddy() == control) return label->text().remove(QRegularExpression("&(?!&)")).simplified();
    if (!control->accessibleName().isEmpty()) return control->accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face ? face->text(QAccessible::Name) : QString();
}

QString conversionText(const QWidget* owner, const ConversionError& e) {
    const QString text = QString::fromStdString(e.text);
    const QString field = e.field.empty() ? QString() : controlName(owner, e.field);
    if (field.isEmpty()) return languageText(texts::shared::NotInteger).arg(text);
    return languageText(texts::shared::NotIntegerIn).arg(text, field);
}
} // namespace

void markTornDown(QWidget* window) {
    window->setProperty(kTornDown, true);
}

void runGuarded(QWidget* owner, const std::function<void()>& handler) {
    // A null owner skips this test and its handler still runs; a window without the property reads
    // as false.
    if (owner && owner->property(kTornDown).toBool()) return;
    try {
        handler();
    } catch (const ConversionError& e) {
        showBox(owner, BoxKind::Error, conversionText(owner, e));
    } catch (const FatalSettingsError& e) {
        fatalExit(owner, QString::fromStdString(e.what()));
    }
}

} // namespace mq::ui

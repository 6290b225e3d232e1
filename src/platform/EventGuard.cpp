/*
 * Turns the two exception types that handlers report to the user into message boxes; an exception
 * of another type passes through to the caller.
 */
#include "platform/EventGuard.h"

#include "core/Errors.h"
#include "platform/MessageBox.h"

#include <QString>

namespace mq::ui {

void runGuarded(QWidget* owner, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const ConversionError& e) {
        showBox(owner, BoxKind::Error, QString::fromStdString(e.what()));
    } catch (const FatalSettingsError& e) {
        fatalExit(owner, QString::fromStdString(e.what()));
    }
}

} // namespace mq::ui

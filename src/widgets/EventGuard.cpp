#include "widgets/EventGuard.h"

#include "settings/Errors.h"
#include "widgets/MessageBox.h"

#include <QString>
#include <QVariant>
#include <QWidget>

namespace mq::ui {

namespace {
constexpr char kTornDown[] = "memquillTornDown";
}

void markTornDown(QWidget* window) {
    window->setProperty(kTornDown, true);
}

void runGuarded(QWidget* owner, const std::function<void()>& handler) {
    if (owner && owner->property(kTornDown).toBool()) return;
    try {
        handler();
    } catch (const ConversionError& e) {
        showBox(owner, BoxKind::Error, QString::fromStdString(e.what()));
    } catch (const FatalSettingsError& e) {
        fatalExit(owner, QString::fromStdString(e.what()));
    }
}

} // namespace mq::ui

#include "widgets/FitText.h"

#include "widgets/Controls.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace mq::ui {

void fitLinesToWidth(Memo* memo) {
    constexpr int kSmallest = 9;   // pixels: the smallest size that still reads well
    constexpr int kCursorRoom = 4; // the text layout keeps a few pixels free at the right

    const int room =
        memo->contentsRect().width() - 2 * static_cast<int>(memo->document()->documentMargin()) - kCursorRoom;
    const auto fits = [memo, room](const QFont& font) {
        const QFontMetrics metrics(font);
        for (const QString& line : memo->lines())
            if (metrics.horizontalAdvance(line) > room) return false;
        return true;
    };
    // Start from the window's own size each time, so that shorter lines get the full size back.
    QFont font = memo->parentWidget() ? memo->parentWidget()->font() : memo->font();
    const int designed = QFontInfo(font).pixelSize();
    for (int size = designed; size >= kSmallest; --size) {
        font.setPixelSize(size);
        if (fits(font)) break;
    }
    memo->setFont(font);
}

} // namespace mq::ui

#include "widgets/Controls.h"

#include "model/Configuration.h"
#include "model/Numbers.h"
#include "settings/KeyTables.h"
#include "widgets/Access.h"
#include "widgets/DeferredIcon.h"
#include "widgets/EventGuard.h"
#include "widgets/LanguageTexts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QFontMetricsF>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVariant>

namespace mq::ui {

namespace {
constexpr int kArrowWidth = 15;

void runAction(QWidget* source, const std::function<void()>& action) {
    if (action) runGuarded(source->window(), action);
}

// A field narrower than its text shows the start of a text set from code, as the user reads it (and
// a missing text's "ERR_" marker stays in sight); the cursor a text leaves behind would show its end.
// A text set again unchanged moves only the cursor. What the user selects and types (which marks the
// field modified until the code sets its text again) keeps the cursor where the user puts it, and so
// does a text set while the user is in the field.
void showStartOfTextSetFromCode(QLineEdit* field) {
    field->setCursorPosition(0);
    const auto toStart = [field] {
        if (!field->hasFocus() && !field->isModified() && !field->hasSelectedText() &&
            field->cursorPosition() != 0)
            field->setCursorPosition(0);
    };
    QObject::connect(field, &QLineEdit::textChanged, field, toStart);
    QObject::connect(field, &QLineEdit::cursorPositionChanged, field, toStart);
}
} // namespace

SpinEdit::SpinEdit(QWidget* parent, const QString& name, std::int32_t minimum, std::int32_t maximum,
                   std::int32_t step, const QString& text)
    : QLineEdit(text, parent), minimum_(minimum), maximum_(maximum), step_(step) {
    setObjectName(name);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // Named for screen readers; the field itself is named by its label.
    up_->setAccessibleName(languageText(texts::shared::Up));
    down_->setAccessibleName(languageText(texts::shared::Down));
    for (QToolButton* b : {up_, down_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setCursor(Qt::ArrowCursor);
        b->setIconSize(QSize(7, 5));
    }
    // The arrows bring the focus to the field first, as clicking into it would.
    connect(up_, &QToolButton::pressed, this, [this] { setFocus(Qt::MouseFocusReason); });
    connect(down_, &QToolButton::pressed, this, [this] { setFocus(Qt::MouseFocusReason); });
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
    setTextMargins(0, 0, kArrowWidth, 0);
    showStartOfTextSetFromCode(this);
    connect(this, &QLineEdit::textChanged, this, [this] { runAction(this, change_); });
}

SpinEdit::SpinEdit(QWidget* parent, const FieldSpec& range)
    : SpinEdit(parent, QString::fromUtf8(range.name.data(), static_cast<qsizetype>(range.name.size())),
               range.minimum, range.maximum, range.step,
               QString::fromUtf8(range.designText.data(), static_cast<qsizetype>(range.designText.size()))) {}

std::int32_t SpinEdit::value() const {
    return spinRead(text().toStdString(), minimum_);
}

std::int32_t SpinEdit::boundedValue() const {
    return clampToRange(value(), minimum_, maximum_);
}

void SpinEdit::setValue(std::int64_t value) {
    setText(QString::number(clampToRange(value, minimum_, maximum_)));
}

void SpinEdit::onChange(std::function<void()> action) {
    change_ = std::move(action);
}
void SpinEdit::onExit(std::function<void()> action) {
    exit_ = std::move(action);
}

void SpinEdit::stepBy(int steps) {
    if (isReadOnly()) return;
    setValue(static_cast<std::int64_t>(value()) + static_cast<std::int64_t>(steps) * step_);
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only the focus moving to another control of the window leaves the field. When the window is
    // hidden or another window becomes active, the field keeps the value as typed, and the window
    // does not change behind the user's back after it handed its total over.
    if (!leavesField(event->reason())) return;
    leave();
}

void SpinEdit::leave() {
    runAction(this, exit_);
    if (!clampOnLeave_) return;
    const std::int32_t current = value();
    if (clampToRange(current, minimum_, maximum_) != current) setValue(current);
}

bool SpinEdit::leavesField(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        stepBy(1);
        return;
    }
    if (event->key() == Qt::Key_Down) {
        stepBy(-1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    const int h = height() / 2;
    up_->setGeometry(width() - kArrowWidth - 1, 1, kArrowWidth, h - 1);
    down_->setGeometry(width() - kArrowWidth - 1, h, kArrowWidth, height() - h - 1);
}

Edit::Edit(QWidget* parent, const QString& name, const QString& text) : QLineEdit(text, parent) {
    setObjectName(name);
    showStartOfTextSetFromCode(this);
}

void Edit::onChange(std::function<void()> action) {
    connect(this, &QLineEdit::textChanged, this,
            [this, action = std::move(action)] { runAction(this, action); });
}

RadioGroup::RadioGroup(QWidget* parent, const QString& name, const QString& title, const QStringList& items,
                       int columns)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)), columns_(columns) {
    setObjectName(name);
    group_->setExclusive(true);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(name + "_" + QString::number(i));
        group_->addButton(button, i);
    }
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) runAction(this, change_);
    });
}

int RadioGroup::itemIndex() const {
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (index == itemIndex()) return;
    if (index < 0 || index >= count()) {
        // No item selected: an exclusive group must let go of its checked button first.
        group_->setExclusive(false);
        if (auto* checked = group_->checkedButton()) checked->setChecked(false);
        group_->setExclusive(true);
        return;
    }
    group_->button(index)->setChecked(true);
}

void RadioGroup::onChange(std::function<void()> action) {
    change_ = std::move(action);
}
QRadioButton* RadioGroup::item(int index) const {
    return qobject_cast<QRadioButton*>(group_->button(index));
}
int RadioGroup::count() const {
    return static_cast<int>(group_->buttons().size());
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    // Items fill the space below the title in columns, as a radio group lays them out.
    const int n = count();
    if (n == 0) return;
    const int rows = (n + columns_ - 1) / columns_;
    const int top = 15;
    const int usableHeight = height() - top - 4;
    const int columnWidth = (width() - 8) / columns_;
    const int rowHeight = std::max(1, usableHeight / rows);
    for (int i = 0; i < n; ++i) {
        const int column = i / rows;
        const int row = i % rows;
        group_->button(i)->setGeometry(8 + column * columnWidth, top + row * rowHeight, columnWidth - 4,
                                       std::min(rowHeight, 17));
    }
}

Memo::Memo(QWidget* parent, const QString& name, const QStringList& lines) : QPlainTextEdit(parent) {
    setObjectName(name);
    setReadOnly(true);
    setLines(lines);
}

void Memo::clearLines() {
    setLines({});
}

void Memo::addLine(const QString& line) {
    lines_.append(line);
    setPlainText(lines_.join('\n'));
    refit();
}

void Memo::setLines(const QStringList& lines) {
    lines_ = lines;
    setPlainText(lines_.join('\n'));
    refit();
}

void Memo::setFitLines(bool fit) {
    if (fit) document()->setDocumentMargin(2);
    setFitRule(fit ? [](Memo* memo) { memo->fitFont(); } : std::function<void(Memo*)>());
}

void Memo::setFitRule(std::function<void(Memo*)> rule) {
    fitRule_ = std::move(rule);
    refit();
}

void Memo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    refit();
}

void Memo::showEvent(QShowEvent* event) {
    if (refitPending_) refit();
    QPlainTextEdit::showEvent(event);
}

void Memo::refit() {
    if (!fitRule_) return;
    if (!isVisible()) {
        refitPending_ = true;
        return;
    }
    refitPending_ = false;
    fitRule_(this);
}

void Memo::fitFont() {
    constexpr int kSmallest = 8;
    QFont font = QApplication::font(this);
    const int largest = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    const qreal margins = 2 * document()->documentMargin() + 2;
    const QRect box = contentsRect();
    for (int size = largest; size >= kSmallest; --size) {
        font.setPixelSize(size);
        const QFontMetricsF metrics(font);
        qreal widest = 0;
        for (const QString& line : lines_) {
            qsizetype end = line.size();
            while (end > 0 && line[end - 1].isSpace()) // trailing blanks do not wrap a line
                --end;
            widest = std::max(widest, metrics.horizontalAdvance(line.left(end)));
        }
        if (widest + margins <= box.width() &&
            metrics.lineSpacing() * lines_.size() + margins <= box.height())
            break;
    }
    setFont(font);
}

Bevel::Bevel(QWidget* parent, const QString& name, QFrame::Shape shape, QFrame::Shadow shadow)
    : QFrame(parent) {
    setObjectName(name);
    setFrameShape(shape);
    setFrameShadow(shadow);
}

void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                  int height) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(left, top);
    if (width > 0)
        label->resize(width, height > 0 ? height : label->sizeHint().height());
    else
        label->adjustSize();
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, int left, int top,
                        int width, int height) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // A designed caption may keep a blank at its end ("Weblarch "); the name a screen reader says
    // does not.
    if (text != text.trimmed()) button->setAccessibleName(QString(text).remove('&').trimmed());
    place(button, left, top, width, height);
    return button;
}

QPushButton* makeNoFocusButton(QWidget* parent, const QString& name, const QString& text, int left, int top,
                               int width, int height) {
    auto* button = makeButton(parent, name, text, left, top, width, height);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

namespace {

// The style's icons are found by searching the icon theme and reading image files; each picture
// is read once, when a button first shows it, and kept with the application's style.
QIcon stylePicture(Picture picture) {
    QStyle* style = QApplication::style();
    const char* const key = picture == Picture::Clear ? "memquillClearIcon" : "memquillHelpIcon";
    const QVariant kept = style->property(key);
    if (kept.isValid()) return kept.value<QIcon>();
    const QIcon icon = style->standardIcon(picture == Picture::Clear ? QStyle::SP_DialogResetButton
                                                                     : QStyle::SP_MessageBoxQuestion);
    style->setProperty(key, QVariant::fromValue(icon));
    return icon;
}

} // namespace

QToolButton* makePictureButton(QWidget* parent, const QString& name, Picture picture, int left, int top,
                               int width, int height) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(deferredIcon([picture] { return stylePicture(picture); }));
    if (picture == Picture::Clear) {
        // A clear button takes no focus, so the field being edited keeps it; a key reaches it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(languageText(texts::shared::Clear));
        addButtonKey(button, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    } else {
        // Tab reaches a help button; a click still leaves the focus where it is.
        button->setFocusPolicy(Qt::TabFocus);
        button->setAccessibleName(languageText(texts::shared::Help));
    }
    button->setAutoRaise(false);
    place(button, left, top, width, height);
    return button;
}

QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& text, int left, int top,
                        int width, int height) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    place(box, left, top, width, height);
    return box;
}

QGroupBox* makeGroup(QWidget* parent, const QString& name, const QString& title, int left, int top, int width,
                     int height) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    place(group, left, top, width, height);
    return group;
}

void setTextColor(QWidget* widget, const QColor& color, bool bold) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
    if (bold) {
        QFont font = widget->font();
        font.setBold(true);
        widget->setFont(font);
    }
}

void onToggle(QCheckBox* box, std::function<void()> action) {
    QObject::connect(box, &QCheckBox::toggled, box,
                     [box, action = std::move(action)] { runAction(box, action); });
}

void onClick(QAbstractButton* button, std::function<void()> action) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, action = std::move(action)] { runAction(button, action); });
}

} // namespace mq::ui

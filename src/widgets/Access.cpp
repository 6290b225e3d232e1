#include "widgets/Access.h"

#include "settings/KeyTables.h"
#include "widgets/Controls.h"
#include "widgets/LanguageTexts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <vector>

namespace mq::ui {

namespace {

std::vector<QWidget*> childWidgets(const QWidget* parent) {
    std::vector<QWidget*> children;
    for (QObject* child : parent->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) children.push_back(w);
    return children;
}

// Rows from top to bottom: a control belongs to the row of the first control above it when it
// begins above that control's middle. Each row from left to right.
std::vector<QWidget*> readingOrder(std::vector<QWidget*> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    std::vector<QWidget*> ordered;
    for (auto row = items.begin(); row != items.end();) {
        const int middle = (*row)->y() + (*row)->height() / 2;
        auto end = std::find_if(row, items.end(), [middle](const QWidget* w) { return w->y() >= middle; });
        if (end == row) ++end;
        std::stable_sort(row, end, [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        ordered.insert(ordered.end(), row, end);
        row = end;
    }
    return ordered;
}

bool isTabStop(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

void collectTabStops(QWidget* container, std::vector<QWidget*>& stops) {
    if (auto* group = dynamic_cast<RadioGroup*>(container)) {
        for (int i = 0; i < group->count(); ++i)
            stops.push_back(group->item(i));
        return;
    }
    // Only what Tab can stop at forms the rows: a picture or a frame beside them does not.
    std::vector<QWidget*> children = childWidgets(container);
    std::erase_if(children, [](const QWidget* child) {
        const QList<QWidget*> inside = child->findChildren<QWidget*>();
        return !isTabStop(child) && std::none_of(inside.begin(), inside.end(), isTabStop);
    });
    for (QWidget* child : readingOrder(children)) {
        if (isTabStop(child)) stops.push_back(child);
        collectTabStops(child, stops);
    }
}

QString plain(const QString& text) {
    QString stripped = text;
    stripped.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return stripped.simplified();
}

bool hasWords(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// How far `field` is from `label` when the label names it: beside it on its row, or just above it.
std::optional<int> namingDistance(const QLabel* label, const QLineEdit* field) {
    constexpr int kSlack = 4, kFarthestBeside = 160, kFarthestBelow = 12;
    const QRect l = label->geometry(), f = field->geometry();
    const int middle = f.center().y();
    if (middle >= l.top() - kSlack && middle <= l.bottom() + kSlack && f.left() >= l.right() - kSlack &&
        f.left() - l.right() <= kFarthestBeside)
        return f.left() - l.right();
    const bool overlaps = f.left() <= l.right() && l.left() <= f.right();
    if (overlaps && f.top() >= l.bottom() - kSlack && f.top() - l.bottom() <= kFarthestBelow)
        return f.top() - l.bottom();
    return std::nullopt;
}

bool onRowLeftOf(const QWidget* w, const QWidget* field) {
    const int middle = w->geometry().center().y();
    return w->parentWidget() == field->parentWidget() && middle >= field->y() - 2 &&
           middle <= field->geometry().bottom() + 2 && w->geometry().right() <= field->x() + 4;
}

// The title of the group or the caption of the page that holds `w`.
QString containerTitle(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (const auto* group = qobject_cast<const QGroupBox*>(p); group && hasWords(group->title()))
            return plain(group->title());
        if (const auto* stack = qobject_cast<const QStackedWidget*>(p->parentWidget()))
            if (const auto* book = qobject_cast<const QTabWidget*>(stack->parentWidget()))
                return plain(book->tabText(book->indexOf(const_cast<QWidget*>(p))));
    }
    return {};
}

// The name of a field that no label names: the text beside it, else its place's title or tip.
QString besideName(const QLineEdit* field) {
    const QCheckBox* box = nullptr;
    std::vector<const QLabel*> labels;
    for (QWidget* w : childWidgets(field->parentWidget())) {
        if (!onRowLeftOf(w, field)) continue;
        if (auto* b = qobject_cast<QCheckBox*>(w); b && (!box || b->x() > box->x())) box = b;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) labels.push_back(l);
    }
    if (box) {
        const auto* group = qobject_cast<const QGroupBox*>(field->parentWidget());
        const QString title = group ? plain(group->title()) : QString();
        return title.isEmpty() ? plain(box->text()) : title + ' ' + plain(box->text());
    }
    if (!labels.empty()) {
        std::sort(labels.begin(), labels.end(),
                  [](const QLabel* a, const QLabel* b) { return a->x() < b->x(); });
        QStringList texts;
        for (const QLabel* l : labels)
            texts << plain(l->text());
        return texts.join(' ');
    }
    if (QString title = containerTitle(field); !title.isEmpty()) return title;
    return field->toolTip();
}

// What a screen reader says for `w` now: its own name, else its label's text, else Qt's.
QString spokenName(QWidget* w) {
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w))
        return face->text(QAccessible::Name).simplified();
    return {};
}

QString withoutColon(QString name) {
    name = name.trimmed();
    while (name.endsWith(':'))
        name.chop(1);
    return name.trimmed();
}

// A spin field's arrows say which field they step.
void nameArrows(SpinEdit* field) {
    const QString fieldName = withoutColon(spokenName(field));
    for (QToolButton* arrow : field->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        const QString word =
            languageText(arrow->arrowType() == Qt::UpArrow ? texts::shared::Up : texts::shared::Down);
        arrow->setAccessibleName(fieldName.isEmpty() ? word : fieldName + ": " + word);
    }
}

// Controls of one window that would be said alike (the "Files:" box of each name space, the
// "Details" button of each sub-total) are told apart by the title of the group each stands in: the
// title and the control's text, or the title alone where a field of the group already reads as the
// first ("OS/2 Files:" is the count of files; its box that loads the name space is "OS/2").
void distinguishNames(QWidget* window) {
    std::vector<std::pair<QWidget*, QString>> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w)) continue;
        if (qobject_cast<QToolButton*>(w) && dynamic_cast<SpinEdit*>(w->parentWidget())) continue;
        const QString name = spokenName(w);
        if (!name.isEmpty()) controls.emplace_back(w, name);
    }
    std::vector<QString> taken;
    for (const auto& entry : controls)
        taken.push_back(entry.second);
    const auto isTaken = [&taken](const QString& name) {
        return std::find(taken.begin(), taken.end(), name) != taken.end();
    };
    for (const auto& [control, name] : controls) {
        const auto alike = std::count_if(controls.begin(), controls.end(),
                                         [&](const auto& other) { return other.second == name; });
        if (alike < 2) continue;
        const QString title = containerTitle(control);
        if (title.isEmpty() || name.startsWith(title)) continue;
        for (const QString& candidate : {title + ' ' + name, title}) {
            if (isTaken(candidate)) continue;
            control->setAccessibleName(candidate);
            taken.push_back(candidate);
            break;
        }
    }
}

} // namespace

void orderTabsByPlace(QWidget* window) {
    std::vector<QWidget*> stops;
    collectTabStops(window, stops);
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void nameControls(QWidget* window) {
    const QList<QLabel*> allLabels = window->findChildren<QLabel*>();
    const QList<QLineEdit*> fields = window->findChildren<QLineEdit*>();

    // Each label names at most one field and each field has at most one label: the nearest pairs
    // first.
    struct Pair {
        QLabel* label;
        QLineEdit* field;
        int distance;
    };
    std::vector<Pair> pairs;
    for (QLabel* label : allLabels) {
        if (!hasWords(label->text())) continue;
        for (QLineEdit* field : fields)
            if (field->parentWidget() == label->parentWidget())
                if (const auto d = namingDistance(label, field)) pairs.push_back({label, field, *d});
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.distance < b.distance; });
    std::vector<QLabel*> usedLabels;
    std::vector<QLineEdit*> named;
    for (const Pair& p : pairs) {
        if (std::find(usedLabels.begin(), usedLabels.end(), p.label) != usedLabels.end() ||
            std::find(named.begin(), named.end(), p.field) != named.end())
            continue;
        if (p.label->buddy() && p.label->buddy() != p.field) continue;
        p.label->setBuddy(p.field);
        usedLabels.push_back(p.label);
        named.push_back(p.field);
    }
    for (QLabel* label : allLabels)
        if (QWidget* buddy = label->buddy()) named.push_back(qobject_cast<QLineEdit*>(buddy));

    for (QLineEdit* field : fields)
        if (std::find(named.begin(), named.end(), field) == named.end())
            field->setAccessibleName(besideName(field));

    // A text view is named by its place, else by its window's caption.
    for (QPlainTextEdit* view : window->findChildren<QPlainTextEdit*>()) {
        const QString title = containerTitle(view);
        view->setAccessibleName(title.isEmpty() ? window->windowTitle() : title);
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() && !button->toolTip().isEmpty())
            button->setAccessibleName(button->toolTip());
        // A text with blanks around it is said without them.
        else if (button->text() != button->text().trimmed())
            button->setAccessibleName(plain(button->text()));
    }
    // A group inside a group (a name space's row, the block sizes) is named by its own title, not by
    // the title around it.
    for (QGroupBox* group : window->findChildren<QGroupBox*>())
        if (hasWords(group->title())) group->setAccessibleName(plain(group->title()));
    distinguishNames(window);
    for (QLineEdit* field : window->findChildren<QLineEdit*>())
        if (auto* spin = dynamic_cast<SpinEdit*>(field)) nameArrows(spin);
}

void addButtonKey(QAbstractButton* button, const QKeySequence& keys) {
    auto* shortcut = new QShortcut(keys, button->parentWidget());
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isVisible() && button->isEnabled()) button->click();
    });
}

} // namespace mq::ui

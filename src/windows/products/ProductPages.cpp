/*
 * Turns page definitions into widgets on notebook pages and reads the widgets back into a
 * snapshot. BuildProductPages adds a page for each definition, createPageComponent makes its
 * controls, and the list records every control with its kind, which later decides how its text is
 * read. The snapshot takes names, texts and places from the live widgets, so changes made since
 * their creation are included.
 */
#include "windows/products/ProductPages.h"
#include "widgets/Text.h"

#include "widgets/Controls.h"
#include "windows/products/ProcBevel.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

namespace mq {

using mq::ui::qs;

namespace {

// The casts are unchecked, so kind must be the one the widget was made with; snapshot passes the
// pair as add stored it. A frame carries no text and gives an empty string.
std::string textOf(ComponentKind kind, const QWidget* widget) {
    switch (kind) {
    case ComponentKind::Label:
        return static_cast<const QLabel*>(widget)->text().toStdString();
    case ComponentKind::Edit:
        return static_cast<const QLineEdit*>(widget)->text().toStdString();
    case ComponentKind::CheckBox:
        return static_cast<const QCheckBox*>(widget)->text().toStdString();
    case ComponentKind::Frame:
        break;
    }
    return {};
}

} // namespace

QWidget* createPageComponent(QWidget* page, const PageComponent& c) {
    const QString name = qs(c.name);
    QWidget* widget = nullptr;
    // The defined height survives only for a frame; the other three cases overwrite it.
    int height = c.height;
    switch (c.kind) {
    case ComponentKind::Label: {
        auto* label = new QLabel(qs(c.text), page);
        label->setObjectName(name);
        height = label->sizeHint().height();
        widget = label;
        break;
    }
    case ComponentKind::Edit:
        widget = new ui::Edit(page, name, qs(c.text));
        height = kPageEditHeight;
        break;
    case ComponentKind::CheckBox:
        widget = new QCheckBox(qs(c.text), page);
        widget->setObjectName(name);
        height = kPageCheckBoxHeight;
        break;
    case ComponentKind::Frame:
        widget = new ShapeBevel(page, name, c.shape);
        // A frame is drawn around fields; it must not cover them nor take their clicks.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
    }
    ui::place(widget, c.left, c.top, c.width, height);
    // A new child is stacked above its siblings, so without this a frame defined after a field
    // would be drawn over it.
    if (c.kind == ComponentKind::Frame) widget->lower();
    // A child added to a page that is already visible stays hidden until it is shown.
    widget->show();
    return widget;
}

void ProductComponents::add(ComponentKind kind, QWidget* widget) {
    items_.push_back({kind, widget});
}

std::optional<ComponentKind> ProductComponents::kindOf(const QWidget* widget) const {
    for (const Item& item : items_)
        if (item.widget == widget) return item.kind;
    return std::nullopt;
}

LayoutSnapshot ProductComponents::snapshot(const QTabWidget* tabBook) const {
    LayoutSnapshot layout;
    for (int i = LastBuiltInPage + 1; i < tabBook->count(); ++i)
        layout.extensionCaptions.push_back(tabBook->tabText(i).toStdString());
    layout.displayedIndex = tabBook->currentIndex();
    layout.displayedCaption = tabBook->tabText(layout.displayedIndex).toStdString();
    for (const Item& item : items_) {
        // QPointer turns null when its widget is destroyed, so a deleted component drops out of
        // the snapshot while its entry stays in the list.
        if (!item.widget) continue;
        PlacedComponent placed;
        placed.notebookIndex = tabBook->indexOf(item.widget->parentWidget());
        PageComponent& c = placed.component;
        c.kind = item.kind;
        c.name = item.widget->objectName().toStdString();
        c.text = textOf(item.kind, item.widget);
        const QRect r = item.widget->geometry();
        c.left = r.left();
        c.top = r.top();
        c.width = r.width();
        c.height = r.height();
        // The cast also matches TProcBevel, which derives from ShapeBevel; for other widgets the
        // component's default shape stays.
        if (const auto* frame = dynamic_cast<const ShapeBevel*>(item.widget.data())) c.shape = frame->shape();
        layout.components.push_back(std::move(placed));
    }
    return layout;
}

void BuildProductPages(QTabWidget* tabBook, const SettingsReader& settings, ProductComponents& components) {
    // Read whole first: a faulty definition ends the tool before any page is added.
    const std::vector<ExtensionPage> pages = readProductPages(settings);
    for (const ExtensionPage& definition : pages) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("ExtensionPage%1").arg(definition.number));
        tabBook->setCurrentIndex(tabBook->addTab(page, qs(definition.caption)));
        for (const PageComponent& c : definition.components)
            components.add(c.kind, createPageComponent(page, c));
    }
    tabBook->setCurrentIndex(0);
}

} // namespace mq

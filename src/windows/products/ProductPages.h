#pragma once

#include "model/LayoutFile.h"
#include "model/PageDefinition.h"

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <vector>

class QTabWidget;

namespace mq {

// Heights that the three kinds without a height key keep; a label takes its font's height.
inline constexpr int kPageEditHeight = 21;
inline constexpr int kPageCheckBoxHeight = 17;

// Creates a label, entry field, check box or frame on a product page with its name, text, place and
// size, and no event handlers. Frames take their shape and carry no text.
QWidget* createPageComponent(QWidget* page, const PageComponent& component);

// The components made for product pages, by the page builder and by the layout editor, in the order
// they were made: what a save of the layout goes through.
class ProductComponents {
public:
    void add(ComponentKind kind, QWidget* widget);
    // The kind of a component made for a product page; nothing for any other control.
    std::optional<ComponentKind> kindOf(const QWidget* widget) const;
    std::size_t size() const { return items_.size(); }

    // The notebook and these components as they stand now, for the layout file.
    LayoutSnapshot snapshot(const QTabWidget* tabBook) const;

private:
    struct Item {
        ComponentKind kind;
        QPointer<QWidget> widget;
    };
    std::vector<Item> items_;
};

// Adds the extension pages of the page definition in the settings file after the built-in pages of
// the products window's notebook, with their components in the given order, and ends with page 0
// on display. Throws FatalSettingsError as readProductPages does; nothing is added then.
void BuildProductPages(QTabWidget* tabBook, const SettingsReader& settings, ProductComponents& components);

} // namespace mq

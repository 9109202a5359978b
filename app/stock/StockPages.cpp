/*
 * Builds a titled page: the given child becomes the body of a scaffold under an app bar, and the
 * scaffold fills the page without margins.
 */
#include "stock/StockPages.h"

#include "ui/Scaffold.h"

#include <QVBoxLayout>

namespace kestrova {

TabPage::TabPage(const QString& title, QWidget* child, QWidget* parent) : QWidget(parent), _child(child) {
    setObjectName(QStringLiteral("stockTabPage"));
    auto* scaffold = new ui::Scaffold;
    scaffold->setAppBar(new ui::AppBar(title));
    scaffold->setBody(child);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scaffold);
}

} // namespace kestrova

/*
 * Shows a translated section title at the top left of an otherwise empty page. The text is
 * translated once, at construction.
 */
#include "shell/SectionPlaceholder.h"

#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/Labels.h"

#include <QVBoxLayout>

namespace kestrova {

SectionPlaceholder::SectionPlaceholder(const QString& titleKey, QWidget* parent) : QWidget(parent) {
    setObjectName("section_" + titleKey);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 24);
    auto* title = new ui::Label(kestrova::tr(titleKey), theme().text.headlineSmall.withWeight(700), this);
    title->setObjectName("sectionTitle");
    col->addWidget(title, 0, Qt::AlignLeft | Qt::AlignTop);
    // The stretch takes the remaining height and keeps the title at the top.
    col->addStretch();
}

} // namespace kestrova

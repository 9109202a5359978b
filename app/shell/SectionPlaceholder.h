#pragma once
// A section's page until the section itself is built: its title on the page background.
#include <QString>
#include <QWidget>

namespace kestrova {

class SectionPlaceholder : public QWidget {
public:
    explicit SectionPlaceholder(const QString& titleKey, QWidget* parent = nullptr);
};

} // namespace kestrova

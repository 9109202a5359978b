#pragma once

// Shared bits of the UI layer's suites: a page with a name, and a recorder of route results in the
// order they arrive.

#include "TestSupport.h"

#include <ui/Async.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QLabel>
#include <QStringList>

namespace kestrova::uitest {

inline QWidget* namedPage(const QString& name) {
    auto* page = new QLabel(name);
    page->setObjectName(name);
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    return page;
}

inline ui::AppRoute* pageRoute(const QString& name, qreal maxWidth = ui::AppRoute::unlimited) {
    return new ui::AppRoute([name] { return namedPage(name); }, maxWidth);
}

// Appends "name=value" to `log` when `task` completes.
inline void record(QCoro::Task<QVariant> task, QStringList* log, QString name) {
    ui::spawn([](QCoro::Task<QVariant> t, QStringList* l, QString n) -> QCoro::Task<> {
        const QVariant v = co_await std::move(t);
        l->append(n + QLatin1Char('=') + (v.isValid() ? v.toString() : QStringLiteral("{}")));
    }(std::move(task), log, std::move(name)));
}

} // namespace kestrova::uitest

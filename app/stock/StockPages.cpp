#include "stock/StockPages.h"

#include "core/Tr.h"
#include "ui/Modals.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"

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

QCoro::Task<> showAiInsight(QWidget* context, AiInsight kind, QString locationId) {
    Q_UNUSED(kind);
    Q_UNUSED(locationId);
    auto dialog = ui::showDialog(context, []() -> QWidget* {
        auto* close = new ui::TextButton(kestrova::tr("close"));
        close->setObjectName(QStringLiteral("aiInsightClose"));
        auto* box = new ui::AlertDialog(kestrova::tr("an_ai_btn_inventory"), kestrova::tr("sk_ai_unavailable"), {close});
        box->setObjectName(QStringLiteral("aiInsightDialog"));
        QObject::connect(close, &QPushButton::clicked, box, [box] {
            if (ui::Route* r = ui::Route::of(box)) r->close();
        });
        return box;
    });
    co_await std::move(dialog);
}

} // namespace kestrova

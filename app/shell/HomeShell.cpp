#include "shell/HomeShell.h"

#include "core/Async.h"
#include "core/Session.h"
#include "core/Tr.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {

HomeShell::HomeShell(QWidget* parent) : QWidget(parent) {
    setObjectName("homeShell");
    auto* box = new QVBoxLayout(this);
    auto* title = new QLabel(Session::instance().org().value("name").toString(), this);
    title->setObjectName("shellTitle");
    auto* out = new QPushButton(kestrova::tr("sign_out"), this);
    out->setObjectName("shellSignOut");
    connect(out, &QPushButton::clicked, this, [] { spawn(Session::instance().signOut(), "sign-out"); });
    box->addWidget(title);
    box->addWidget(out, 0, Qt::AlignLeft);
    box->addStretch();
}

} // namespace kestrova

// The shape of the source tree, read from the sources themselves.
//
// Include direction: host/ and engine/ include nothing of app/, and nothing in the product
// includes devserver/. Inside app/, dependencies point down: the core (app/core, without its
// start-up, the composition root) includes nothing above it; app/ui builds on the core; the kit
// (app/shell/kit) on app/ui and the core; the shell reaches sections only through the registries
// they fill; the trade layer (app/trade: what every section sells with) builds on the shell and
// includes no section, and no layer beneath it includes it; a section includes another section's
// header only where that section offers it as a shared type or service (the table `_offered` in
// LayoutRules.cpp), never another section's screen.
//
// Colours: no colour literal in app/ outside the theme (app/core/Theme.h and Theme.cpp): no
// "#RRGGBB" text, QColor built from numbers, 0xRRGGBB / 0xAARRGGBB number, CSS rgb()/rgba() or Qt
// named colour other than Qt::transparent.
//
// The few findings that stay (an include kept on purpose, literals that are not colours of the
// palette) are listed with their reason in `_knownIncludes` and `_knownColours`; an entry that no
// longer matches anything fails too, so that the lists only shrink.

#include "LayoutRules.h"

#include <QSet>
#include <QtTest>

#include <functional>

using layout::Finding;
using layout::Source;

namespace {

// A finding that is known and explained: in files under `where` (a folder or a file), `what`.
struct Known {
    const char* where;
    const char* what; // the include's path or the literal, as written
    const char* why;
};

// Includes of another section that are kept, each with its reason; delete an entry once its include is gone.
const QList<Known> _knownIncludes{};

const QList<Known> _knownColours{
    // Not colours of the palette: painting arithmetic, and a colour that the service sends.
    {"app/ui/Paint.cpp", "Qt::black", "the coverage of the shadow's alpha mask"},
    {"app/ui/Paint.cpp", "QColor(0, 0, 0, 0)", "the blend of two fully transparent colours"},
    {"app/till/catalog/CatalogPane.cpp", "0xFF000000u",
     "the opaque alpha of a category colour the service sends"},
};

QStringList texts(const QList<Finding>& findings) {
    QStringList out;
    for (const Finding& f : findings)
        out << f.what;
    return out;
}

// The findings that no entry of `known` explains, each as `describe` puts it, then the entries
// that explain nothing any more.
QStringList unexplained(const QList<Finding>& findings, const QList<Known>& known, const char* listName,
                        const std::function<QString(const Finding&)>& describe) {
    QStringList out;
    QSet<qsizetype> used;
    for (const Finding& f : findings) {
        bool explained = false;
        for (qsizetype k = 0; k < known.size(); ++k)
            if (f.file.startsWith(QLatin1String(known[k].where)) && f.what == QLatin1String(known[k].what)) {
                explained = true;
                used.insert(k);
            }
        if (!explained) out << describe(f);
    }
    for (qsizetype k = 0; k < known.size(); ++k)
        if (!used.contains(k))
            out << QStringLiteral("%1 under %2 is no longer found: remove its entry from %3")
                       .arg(QLatin1String(known[k].what), QLatin1String(known[k].where),
                            QLatin1String(listName));
    return out;
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void includeRules_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("refused");
        const auto row = [](const char* name, const char* file, const char* line, bool refused) {
            QTest::newRow(name) << QString(file) << QString(line) << refused;
        };
        row("a section uses the core", "app/till/X.cpp", "#include \"core/Api.h\"", false);
        row("a section uses the ui and the kit", "app/till/X.cpp", "#include \"shell/kit/Table.h\"", false);
        row("a section uses the shell's registry", "app/catalog/X.cpp", "#include \"shell/DetailPages.h\"",
            false);
        row("a section uses an offered service", "app/orders/X.cpp", "#include \"stock/StockHelpers.h\"", false);
        row("an offered header in a sub-folder", "app/catalog/a/X.cpp", "#include \"stock/x/StockHelpers.h\"",
            false);
        row("a section uses the trade layer", "app/orders/X.cpp", "#include \"trade/Checkout.h\"", false);
        row("a section uses the trade layer's sub-folder", "app/orders/a/X.cpp",
            "#include \"trade/payment/PaymentSheet.h\"", false);
        row("a section includes the till's folder", "app/orders/X.cpp", "#include \"till/Cart.h\"", true);
        row("a section includes another's sub-folder", "app/sales/X.cpp", "#include \"till/held/HeldViews.h\"",
            true);
        row("the trade layer uses the shell's doors", "app/trade/X.cpp", "#include \"shell/Doors.h\"", false);
        row("the trade layer uses the kit", "app/trade/a/X.cpp", "#include \"shell/kit/Tone.h\"", false);
        row("the trade layer includes a section", "app/trade/X.cpp", "#include \"till/TillScreen.h\"", true);
        row("the trade layer includes an offered header", "app/trade/X.cpp", "#include \"stock/StockHelpers.h\"",
            true);
        row("the trade layer includes the start-up", "app/trade/X.cpp", "#include \"core/startup/Entry.h\"",
            true);
        row("the shell includes the trade layer", "app/shell/X.cpp", "#include \"trade/Cart.h\"", true);
        row("the kit includes the trade layer", "app/shell/kit/X.cpp", "#include \"trade/Cart.h\"", true);
        row("the core includes the trade layer", "app/core/X.cpp", "#include \"trade/Cart.h\"", true);
        row("a section's own sub-folders", "app/catalog/a/X.cpp",
            "#include \"catalog/b/ProductEditScreen.h\"", false);
        row("a section includes another's screen", "app/till/X.cpp",
            "#include \"customers/CustomerEditScreen.h\"", true);
        row("a section includes the start-up", "app/till/X.cpp", "#include \"core/startup/Entry.h\"", true);
        row("the core includes the ui", "app/core/Toast.cpp", "#include \"ui/ToastArea.h\"", true);
        row("the core includes a section", "app/core/X.cpp", "  #  include \"till/Cart.h\"", true);
        row("the core includes the shell", "app/core/X.h", "#include \"shell/HomeShell.h\"", true);
        row("the start-up assembles screens", "app/core/startup/X.cpp", "#include \"shell/HomeShell.h\"",
            false);
        row("the ui includes the kit", "app/ui/X.cpp", "#include \"shell/kit/Panel.h\"", true);
        row("the kit includes the ui", "app/shell/kit/X.cpp", "#include \"ui/Paint.h\"", false);
        row("the kit includes the shell", "app/shell/kit/X.cpp", "#include \"shell/AdaptiveModal.h\"", true);
        row("the shell includes a section", "app/shell/X.cpp", "#include \"till/TillScreen.h\"", true);
        row("the engine includes app", "engine/X.cpp", "#include <core/Api.h>", true);
        row("the host includes its own", "host/X.cpp", "#include \"plugins/Share.h\"", false);
        row("the host includes the engine", "host/X.cpp", "#include <engine/Channels.h>", false);
        row("the product includes devserver", "app/till/X.cpp", "#include \"devserver/DevServer.h\"", true);
        row("a system header", "app/core/X.cpp", "#include <QWidget>", false);
        row("a commented-out include", "app/core/X.cpp", "// #include \"ui/ToastArea.h\"", false);
        row("an include inside a block comment", "app/core/X.cpp", "/*\n#include \"ui/ToastArea.h\"\n*/",
            false);
    }

    void includeRules() {
        QFETCH(QString, file);
        QFETCH(QString, line);
        QFETCH(bool, refused);
        const QStringList folders{"core",      "ui",    "shell",   "trade",   "till",    "orders",
                                  "customers", "stock", "catalog", "settings", "sales"};
        const QList<Finding> found =
            layout::includeFindings({{file, "#pragma once\n" + line + "\n"}}, folders);
        QCOMPARE(found.size(), refused ? 1 : 0);
        if (refused) QCOMPARE(found.first().line, 2);
    }

    void colourLiterals_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("literals");
        const auto row = [](const char* name, const char* code, QStringList literals) {
            QTest::newRow(name) << QString(code) << literals;
        };
        row("hex text", "const QColor c(\"#2563EB\");", {"#2563EB"});
        row("short hex text", "const QColor c(\"#fff\");", {"\"#fff\""});
        row("hex in a style sheet", "w->setStyleSheet(\"QLabel { color: #2563ebff; }\");", {"#2563ebff"});
        row("numbers", "p.setPen(QColor(0x25, 0x63, 0xEB));", {"QColor(0x25, 0x63, 0xEB)"});
        row("a named colour variable", "static const QColor grey(158, 158, 158, 40);",
            {"QColor grey(158, 158, 158, 40)"});
        row("braces", "const QColor line{0xE4, 0xE7, 0xEC};", {"QColor line{0xE4, 0xE7, 0xEC}"});
        row("a factory", "return QColor::fromRgba(0xFF2563EB);", {"QColor::fromRgba(0xFF2563EB)"});
        row("a setter", "c.setRgb(37, 99, 235);", {"setRgb(37, 99, 235)"});
        row("a colour number", "constexpr QRgb accent = 0xFF2563EBu;", {"0xFF2563EBu"});
        row("css rgba", "css += \"background: rgba(37, 99, 235, 0.5);\";", {"rgba(37, 99, 235, 0.5)"});
        row("a Qt colour", "p.fillRect(r, Qt::white);", {"Qt::white"});
        row("two on a line after a url", "auto u = \"http://x\"; QColor a(\"#101828\"), b(Qt::red);",
            {"#101828", "Qt::red"});
        row("transparent", "p.setBrush(QColor(Qt::transparent));", {});
        row("a token", "p.setPen(theme().colors.accent);", {});
        row("a computed colour", "QColor::fromRgbF(mix(a.redF(), b.redF()), g, b, alpha);", {});
        row("an alpha method", "const QRgb v = color.rgba();", {});
        row("a line comment", "p.setPen(c); // #2563EB: the accent, QColor(0x25, 0x63, 0xEB)", {});
        row("a block comment", "/* the accent: #2563EB */ p.setPen(c);", {});
        row("a small number", "const int mask = 0xFF;", {});
    }

    void colourLiterals() {
        QFETCH(QString, code);
        QFETCH(QStringList, literals);
        QCOMPARE(texts(layout::colourFindings({{"app/x/X.cpp", code}})), literals);
    }

    void includeDirection() {
        const QStringList folders = layout::appFolders();
        QVERIFY2(folders.contains("core") && folders.contains("shell"),
                 qPrintable("app/ not found under " + layout::root()));
        const QStringList refused =
            unexplained(layout::includeFindings(layout::sourcesUnder({"app", "host", "engine"}), folders),
                        _knownIncludes, "_knownIncludes", [](const Finding& f) {
                            return QStringLiteral("%1:%2 includes \"%3\": %4")
                                .arg(f.file)
                                .arg(f.line)
                                .arg(f.what, f.reason);
                        });
        QVERIFY2(refused.isEmpty(), qPrintable("\n" + refused.join(u'\n')));
    }

    void noColourLiteralOutsideTheTheme() {
        QList<Source> sources = layout::sourcesUnder({"app"});
        QVERIFY2(!sources.isEmpty(), qPrintable("app/ not found under " + layout::root()));
        sources.removeIf([](const Source& s) {
            return s.path == QLatin1String("app/core/Theme.h") ||
                   s.path == QLatin1String("app/core/Theme.cpp");
        });
        const QStringList refused = unexplained(
            layout::colourFindings(sources), _knownColours, "_knownColours", [](const Finding& f) {
                return QStringLiteral(
                           "%1:%2: %3 (a colour is a theme token of app/core/Theme.h, with a comment on "
                           "where it is used)")
                    .arg(f.file)
                    .arg(f.line)
                    .arg(f.what);
            });
        QVERIFY2(refused.isEmpty(), qPrintable("\n" + refused.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"

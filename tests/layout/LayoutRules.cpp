// The include direction and the colour literals of the source tree, read from the sources.

#include "LayoutRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace layout {

namespace {

// The headers a section offers the others: the shared types and services. A section's screens are
// reached through the doors the owning section fills at start-up (registerOrderForm, SectionPage,
// DetailPage, SettingsTabContent), so a screen's header is never on this list. Headers are named
// by file, wherever they stand in the section's folder.
const QHash<QString, QStringList> _offered{
    // The error text and quantity parsing every stock-like screen shares.
    {QStringLiteral("stock"), {"StockHelpers.h"}},
    // The settings hub's door through which other sections bring their tabs.
    {QStringLiteral("settings"), {"SettingsGroups.h"}},
    // The sale record's readers and its status pill, which the dashboard's recent sales show; the
    // doors through which the sale detail shows the bouquets section's views.
    {QStringLiteral("sales"), {"SaleRecord.h", "SaleDoors.h"}},
    // The doors through which the order detail shows the bouquets section's views; the order
    // record's readers and status pill, which the desktop dashboard's orders show.
    {QStringLiteral("orders"), {"OrderDetailModel.h", "OrderRecord.h"}},
    // The lenient readers, windows and table of the analytics views, which the AI views share, and
    // the door of the analytics screen's AI tab; the chart and the period menu of the desktop
    // dashboard and the desktop AI report page.
    {QStringLiteral("analytics"),
     {"AnHelpers.h", "AnRange.h", "AnTable.h", "AnViews.h", "AnDoors.h", "AnChart.h", "ChartGeometry.h",
      "PeriodMenu.h"}},
};

int lineAt(const QString& text, qsizetype offset) {
    return int(QStringView(text).left(offset).count(u'\n')) + 1;
}

} // namespace

// ---- reading the sources ----

QString withoutComments(const QString& src) {
    QString out = src;
    const qsizetype n = src.size();
    qsizetype i = 0;
    const auto blankTo = [&](qsizetype end) {
        for (; i < end && i < n; ++i)
            if (out[i] != u'\n') out[i] = u' ';
    };
    while (i < n) {
        const QChar c = src[i];
        const QChar next = i + 1 < n ? src[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            const qsizetype end = src.indexOf(u'\n', i);
            blankTo(end < 0 ? n : end);
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = src.indexOf(QStringLiteral("*/"), i + 2);
            blankTo(end < 0 ? n : end + 2);
        } else if (c == u'"' && i > 0 && src[i - 1] == u'R') {
            // A raw string: R"delimiter( ... )delimiter".
            const qsizetype open = src.indexOf(u'(', i);
            const QString close = u')' + src.mid(i + 1, open - i - 1) + u'"';
            const qsizetype end = open < 0 ? -1 : src.indexOf(close, open);
            i = end < 0 ? n : end + close.size();
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && src[i - 1].isDigit() && next.isLetterOrNumber()))) {
            // A string or character literal; a quote between digits separates them (1'000).
            qsizetype j = i + 1;
            while (j < n && src[j] != c && src[j] != u'\n')
                j += src[j] == u'\\' ? 2 : 1;
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

QString root() {
    return QStringLiteral(KESTROVA_SOURCE_DIR);
}

QList<Source> sourcesUnder(const QStringList& folders) {
    QList<Source> out;
    const QDir top(root());
    for (const QString& folder : folders) {
        QDirIterator it(top.absoluteFilePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                out.append({top.relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll())});
        }
    }
    std::sort(out.begin(), out.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
    return out;
}

QStringList appFolders() {
    return QDir(root() + QStringLiteral("/app")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// ---- the include direction ----

namespace {

// The layer of a path inside app/ ("core/startup/Entry.cpp", "trade/Cart.h"): "core/startup",
// "core", "ui", "shell/kit", "shell", "trade" or the section's folder.
QString unitOf(const QString& insideApp) {
    if (insideApp.startsWith(QLatin1String("core/startup/"))) return QStringLiteral("core/startup");
    if (insideApp.startsWith(QLatin1String("shell/kit/"))) return QStringLiteral("shell/kit");
    return insideApp.section(u'/', 0, 0);
}

bool isSection(const QString& unit) {
    static const QSet<QString> layers{"core", "core/startup", "ui", "shell/kit", "shell", "trade"};
    return !layers.contains(unit);
}

// Why the file `path` may not include `include`, or nothing when it may. `folders` are app's.
QString includeRule(const QString& path, const QString& include, const QStringList& folders) {
    if (include.startsWith(QLatin1String("devserver/")))
        return QStringLiteral(
            "nothing in the product includes devserver/: it stands in for the service in tests "
            "and runs");
    const bool intoApp = folders.contains(include.section(u'/', 0, 0)) && include.contains(u'/');
    if (path.startsWith(QLatin1String("host/")) || path.startsWith(QLatin1String("engine/")))
        return intoApp
                   ? QStringLiteral("host/ and engine/ include nothing of app/: the engine loads App at run "
                                    "time, and the host and App meet only on plug-in channels")
                   : QString();
    if (!path.startsWith(QLatin1String("app/")) || !intoApp) return {};
    const QString from = unitOf(path.mid(4));
    const QString to = unitOf(include);
    if (from == to || from == QLatin1String("core/startup")) return {};
    if (from == QLatin1String("core"))
        return QStringLiteral(
            "the core includes nothing above it (app/ui, app/shell, a section): the start-up "
            "(app/core/startup) alone assembles screens, and the ui registers itself with the core");
    if (to == QLatin1String("core")) return {};
    if (from == QLatin1String("ui")) return QStringLiteral("app/ui builds on the core only");
    if (from == QLatin1String("shell/kit"))
        return to == QLatin1String("ui") ? QString()
                                         : QStringLiteral("the kit builds on app/ui and the core only");
    if (to == QLatin1String("core/startup"))
        return from == QLatin1String("shell")
                   ? QString()
                   : QStringLiteral("the start-up is the composition root: no section includes it");
    if (to == QLatin1String("trade"))
        return from == QLatin1String("shell")
                   ? QStringLiteral(
                         "the shell builds on the kit, the ui and the core; the trade layer (app/trade) "
                         "stands above it, between the shell and the sections")
                   : QString();
    if (from == QLatin1String("trade"))
        return isSection(to)
                   ? QStringLiteral("the trade layer (app/trade) serves every section and includes none: "
                                    "what it needs of a section comes through the shell's doors")
                   : QString();
    if (!isSection(to)) return {}; // the ui layer, the kit and the shell's registries serve every section
    if (from == QLatin1String("shell"))
        return QStringLiteral("the shell reaches a section only through the registries the section fills at "
                              "start-up (SectionPage, DetailPage)");
    const QStringList offered = _offered.value(to);
    if (offered.contains(include.section(u'/', -1))) return {};
    return QStringLiteral(
               "a section opens another section's screen through a door the owner fills at start-up "
               "(registerOrderForm, SectionPage, DetailPage, SettingsTabContent) and includes another "
               "section's header only for the shared types and services it offers; %1 offers %2. What "
               "every section sells with lives in app/trade; if this header is another such type or "
               "service, add it to `_offered` in tests/layout/LayoutRules.cpp")
        .arg(to, offered.isEmpty() ? QStringLiteral("none") : offered.join(QStringLiteral(", ")));
}

} // namespace

QList<Finding> includeFindings(const QList<Source>& sources, const QStringList& folders) {
    static const QRegularExpression include(QStringLiteral(R"(^[ \t]*#[ \t]*include[ \t]*[<"]([^>"]+)[>"])"),
                                            QRegularExpression::MultilineOption);
    QList<Finding> out;
    for (const Source& s : sources) {
        const QString code = withoutComments(s.text);
        for (auto it = include.globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString reason = includeRule(s.path, m.captured(1), folders);
            if (!reason.isEmpty())
                out.append({s.path, lineAt(code, m.capturedStart()), m.captured(1), reason});
        }
    }
    return out;
}

// ---- colour literals ----

QList<Finding> colourFindings(const QList<Source>& sources) {
    static const QRegularExpression literal(QStringLiteral(
        R"("#[0-9A-Fa-f]{3}"|#[0-9A-Fa-f]{6}(?:[0-9A-Fa-f]{2})?\b)"
        R"(|\bQColor\s*(?:\w+\s*)?[({]\s*(?:0x[0-9A-Fa-f]+|\d)[^(){};]*[)}])"
        R"(|\bQColor::from(?:Rgb|Rgba|RgbF|Rgba64|Hsv|HsvF|Hsl|HslF|Cmyk|CmykF)\s*\(\s*(?:0x[0-9A-Fa-f]+|[\d.])[^();]*\))"
        R"(|\bset(?:Rgb|Rgba|RgbF|Hsv|HsvF|Hsl|HslF)\s*\(\s*(?:0x[0-9A-Fa-f]+|[\d.])[^();]*\))"
        R"(|\b0x[0-9A-Fa-f]{6}(?:[0-9A-Fa-f]{2})?[uUlL]*\b)"
        R"(|\brgba?\(\s*\d[^)]*\))"
        R"(|\bQt::(?:white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan|magenta|darkMagenta)"
        R"(|yellow|darkYellow|gray|darkGray|lightGray)\b)"));
    QList<Finding> out;
    for (const Source& s : sources) {
        const QString code = withoutComments(s.text);
        for (auto it = literal.globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out.append({s.path, lineAt(code, m.capturedStart()), m.captured(0), {}});
        }
    }
    return out;
}

} // namespace layout

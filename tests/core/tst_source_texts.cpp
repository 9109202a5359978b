// Scans the application's sources: every literal key given to `tr` has Russian, Uzbek and English
// texts, and no class derived from QObject calls an unqualified `tr`, which there is Qt's own and
// silently shows the key.

#include "core/i18n/TextCatalog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace kestrova::i18n;

namespace scan {

// Letters and digits are judged by Unicode, so this is wider than ASCII identifiers.
bool _isIdent(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The identifier or number that ends just before `pos`.
QStringView _tokenBefore(const QString& s, qsizetype pos) {
    // The result is a view into `s` and must not outlive it. It is empty when the character before
    // `pos` is not part of a word. In u8R"(x)" with `pos` at the first quote it is u8R.
    qsizetype start = pos;
    while (start > 0 && _isIdent(s[start - 1]))
        --start;
    return QStringView(s).mid(start, pos - start);
}

// The source with comments blanked; with `code`, string and character literals and preprocessor
// lines blanked too, which leaves the code's structure. Blanks keep every offset and line break.
QString stripped(const QString& src, bool code) {
    // One pass over `src`; blanks go into the copy only, so what is read is never affected by what
    // was already blanked. Each branch moves `i` past the whole comment or literal, which keeps a
    // // inside a string from being taken for a comment.
    QString out = src;
    const qsizetype n = src.size();
    // The bound on `n` matters because an unclosed literal ending in a backslash can push `to`
    // past the end.
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out[k] != u'\n') out[k] = u' ';
    };
    bool lineStart = true;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = src[i];
        if (c == u'\n') {
            lineStart = true;
            ++i;
            continue;
        }
        // A directive goes on over a line break that follows a backslash. At j == i the character
        // is the #, so src[j - 1] is not read there and i == 0 is fine. The final line break is
        // left for the next round, which sets `lineStart` again.
        if (code && lineStart && c == u'#') {
            qsizetype j = i;
            while (j < n && !(src[j] == u'\n' && src[j - 1] != u'\\'))
                ++j;
            blank(i, j);
            i = j;
            continue;
        }
        // Spaces leave the flag alone, so an indented # still starts a directive.
        if (!c.isSpace()) lineStart = false;
        if (c == u'/' && i + 1 < n && src[i + 1] == u'/') {
            qsizetype j = src.indexOf(u'\n', i);
            if (j < 0) j = n;
            blank(i, j);
            i = j;
        } else if (c == u'/' && i + 1 < n && src[i + 1] == u'*') {
            qsizetype j = src.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            blank(i, j);
            i = j;
        } else if (c == u'"') {
            // The prefix letters were already passed as ordinary characters, so it takes a look
            // back to tell a raw string from a plain one.
            const QStringView prefix = _tokenBefore(src, i);
            if (prefix == u"R" || prefix == u"u8R" || prefix == u"uR" || prefix == u"UR" || prefix == u"LR") {
                const qsizetype open = src.indexOf(u'(', i);
                // The delimiter between the quote and the bracket is part of the end mark: for
                // R"x(ab)x" it is )x", so a bare )" inside the text does not end the literal.
                const QString end = u')' + src.mid(i + 1, open - i - 1) + u'"';
                qsizetype j = open < 0 ? -1 : src.indexOf(end, open);
                j = j < 0 ? n : j + end.size();
                if (code) blank(i + 1, j - 1);
                i = j;
                continue;
            }
            // A backslash takes the next character with it, so \" does not close the string. A
            // line break does, which confines a stray quote to its own line.
            qsizetype j = i + 1;
            while (j < n && src[j] != u'"' && src[j] != u'\n')
                j += src[j] == u'\\' ? 2 : 1;
            // The quotes stay, only the content goes, so the structure still shows that a literal
            // stood here.
            if (code) blank(i + 1, j);
            i = j + 1;
        } else if (c == u'\'') {
            // In 1'000 the word before the quote is 1, which is no literal prefix; without this
            // test the rest of the line would be read as a character literal.
            const QStringView prefix = _tokenBefore(src, i);
            const bool literal =
                prefix.isEmpty() || prefix == u"u8" || prefix == u"u" || prefix == u"U" || prefix == u"L";
            if (!literal) { // a digit separator, as in 1'000
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && src[j] != u'\'' && src[j] != u'\n')
                j += src[j] == u'\\' ? 2 : 1;
            if (code) blank(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// Lines count from 1. Blanking keeps offsets and line breaks, so an offset found in stripped text
// gives the right line in the source too, and the other way round.
int lineOf(const QString& s, qsizetype pos) {
    return 1 + int(QStringView(s).left(pos).count(u'\n'));
}

// The offset of the bracket that closes the one at `open`, or the end of the text.
qsizetype matchClose(const QString& code, qsizetype open) {
    // The character at `open` must be an opening bracket, and the text should have its literals
    // blanked, as brackets in them would be counted. Only the same kind is counted: in (a(b)c)
    // from 0 the depth goes 1, 2, 1, 0 and the result is 6.
    const QChar o = code[open];
    const QChar c = o == u'{' ? u'}' : o == u'(' ? u')' : u']';
    int depth = 0;
    for (qsizetype k = open; k < code.size(); ++k) {
        if (code[k] == o)
            ++depth;
        else if (code[k] == c && --depth == 0)
            return k;
    }
    // With no partner the result is one past the last character, so callers check the bounds
    // before they read there.
    return code.size();
}

struct Call {
    // Counted from 1; `key` is the text between the quotes as written, with escapes not decoded.
    int line;
    QString key;
};

// The keys given to `tr` (ours, qualified or not) as one literal.
QList<Call> literalTrKeys(const QString& src) {
    // Takes tr after kestrova:: or with nothing that qualifies it. The look-behind rules out
    // QObject::tr, x.tr, p->tr and words that merely end in tr. Group 1 is the tr itself, so its
    // offset marks the call in either form.
    static const QString lead = QStringLiteral(R"x((?:\bkestrova\s*::\s*|(?<![\w.>:~]))(tr)\s*\(\s*)x");
    // Quotes are written \x22: moc misreads a raw string that holds ")" before a quote.
    static const QString literal =
        QStringLiteral(R"x((?:u8|u|L)?\x22((?:[^\x22\\\n]|\\.)*)\x22(?:_s|_L1)?\s*)x");
    // The closing bracket must follow the literal directly. tr("role_" + role) is therefore
    // skipped, since its key is known only at run time.
    static const QRegularExpression plain(lead + literal + QStringLiteral(R"x(\))x"));
    // The same for a literal inside a Qt string wrapper. It wants both closing brackets in a row,
    // so QStringLiteral("prefix_") + v is skipped as well.
    static const QRegularExpression wrapped(
        lead + QStringLiteral(R"x((?:QStringLiteral|QLatin1String(?:View)?|QString(?:View)?)\s*\(\s*)x") +
        literal + QStringLiteral(R"x(\)\s*\))x"));
    // The keys are read from `text`, where literals are intact, and checked against `code`, where
    // their contents are spaces. This works because both keep the offsets of `src`.
    const QString text = stripped(src, false);
    const QString code = stripped(src, true);
    // Keyed by offset, so the calls come out in source order although the two patterns run one
    // after the other.
    QMap<qsizetype, Call> calls;
    for (const QRegularExpression* re : {&plain, &wrapped}) {
        for (auto it = re->globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            // A match inside a string literal is no call.
            if (QStringView(code).mid(m.capturedStart(1), 2) != u"tr") continue;
            calls.insert(m.capturedStart(1), Call{lineOf(src, m.capturedStart(1)), m.captured(2)});
        }
    }
    return calls.values();
}

// One call to change: `className` is the class in whose body or member function it was found.
struct Finding {
    QString file;
    int line;
    QString className;
};

// Calls of an unqualified `tr` inside classes that inherit Qt's `tr`: classes declared with
// Q_OBJECT or Q_GADGET and every class derived from a Qt class or from such a class, in their
// bodies and in their member functions defined outside them.
QList<Finding> unqualifiedTrInQtClasses(const QMap<QString, QString>& files) {
    // `open` and `close` are the offsets of the body's braces; `bases` holds bare names without
    // namespace or template arguments.
    struct ClassInfo {
        QString file, name;
        QStringList bases;
        bool macro = false;
        qsizetype open = 0, close = 0;
    };
    // Group 1 is the name and group 2 the list of bases. Macros in capitals, alignas and
    // attributes may stand before the name. The opening brace is required, so a forward
    // declaration does not match.
    static const QRegularExpression head(QStringLiteral(
        R"x(\b(?:class|struct)\s+(?:(?:[A-Z][A-Z0-9_]*|alignas\s*\([^)]*\)|\[\[[^\]]*\]\])\s+)*(\w+)\s*(?:final\s*)?(?::(?!:)([^;{}]*))?\{)x"));
    static const QRegularExpression macro(QStringLiteral(R"x(\bQ_(?:OBJECT|GADGET)\b)x"));
    static const QRegularExpression templateArgs(QStringLiteral(R"x(<[^<>]*>)x"));
    static const QRegularExpression baseName(QStringLiteral(R"x([A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*)x"));
    static const QRegularExpression qtName(QStringLiteral(R"x(^Q[A-Z])x"));
    // Matches calls such as Panel::count() as well as definitions; what follows the parameters
    // decides later which one it is.
    static const QRegularExpression member(
        QStringLiteral(R"x(\b(\w+)\s*(?:<[^<>;{}()]*>)?\s*::\s*~?\w+\s*\()x"));
    // What may stand between the parameters and the body of a definition, up to a trailing return
    // type.
    static const QRegularExpression qualifiers(QStringLiteral(
        R"x(^\s*(?:(?:const|noexcept|override|final|volatile|&&|&)\s*)*(?:->\s*[\w:<>,\s*&]+)?$)x"));
    // \G ties the match to the given offset, so it cannot skip ahead to a later name.
    static const QRegularExpression initName(QStringLiteral(R"x(\G\s*[\w:]+\s*(?:<[^<>;{}()]*>)?\s*)x"));
    // Unlike literalTrKeys this does not look at the argument, so a key put together at run time
    // counts too.
    static const QRegularExpression unqualified(QStringLiteral(R"x((?<![\w.>:~])tr\s*\()x"));

    QMap<QString, QString> codes;
    QList<ClassInfo> classes;
    for (auto f = files.cbegin(); f != files.cend(); ++f) {
        const QString code = stripped(f.value(), true);
        codes.insert(f.key(), code);
        for (auto it = head.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            ClassInfo c;
            c.file = f.key();
            c.name = m.captured(1);
            c.open = m.capturedEnd() - 1;
            c.close = matchClose(code, c.open);
            QString bases = m.captured(2);
            // Each pass removes the innermost template arguments, until nothing changes:
            // Base<List<A, B>> becomes Base<List>, then Base. Otherwise A and B would be taken for
            // bases.
            for (QString prev; prev != bases;)
                prev = bases, bases.replace(templateArgs, QString());
            for (auto b = baseName.globalMatch(bases); b.hasNext();) {
                // Only the last part of a qualified name is kept, so classes are matched by bare
                // name, whatever their namespace.
                const QString name = b.next().captured().split(QStringLiteral("::")).last().trimmed();
                if (name != u"public" && name != u"protected" && name != u"private" && name != u"virtual")
                    c.bases << name;
            }
            // Only the class's own macro counts, not one of a nested class.
            int depth = 0;
            for (qsizetype k = c.open + 1; k < c.close && !c.macro; ++k) {
                if (code[k] == u'{')
                    ++depth;
                else if (code[k] == u'}')
                    --depth;
                else if (depth == 0 && code[k] == u'Q' && (k == 0 || !_isIdent(code[k - 1])))
                    c.macro = macro
                                  .match(code, k, QRegularExpression::NormalMatch,
                                         QRegularExpression::AnchorAtOffsetMatchOption)
                                  .hasMatch();
            }
            classes << c;
        }
    }

    QSet<QString> qt;
    for (const ClassInfo& c : classes)
        if (c.macro) qt.insert(c.name);
    // A class may be listed before its base, so passes repeat until one adds nothing. With A : B
    // ahead of B : QWidget, the first pass adds B and the second adds A. The set only grows, so
    // the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (const ClassInfo& c : classes) {
            if (qt.contains(c.name)) continue;
            for (const QString& b : c.bases) {
                // A name made of Q and a capital is taken as Qt's without being declared in
                // `files`; this is how Row : QStyledItemDelegate gets in.
                if (qt.contains(b) || qtName.match(b).hasMatch()) {
                    qt.insert(c.name);
                    grew = true;
                    break;
                }
            }
        }
    }

    // A stretch of one file in which an unqualified tr would be the inherited one.
    struct Region {
        QString file, className;
        qsizetype from, to;
    };
    QList<Region> regions;
    for (const ClassInfo& c : classes)
        if (qt.contains(c.name)) regions << Region{c.file, c.name, c.open, c.close};
    // Runs after `qt` is complete and over all files, since a member function is often defined in
    // another file than its class.
    for (auto f = codes.cbegin(); f != codes.cend(); ++f) {
        const QString& code = f.value();
        for (auto it = member.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            if (!qt.contains(m.captured(1))) continue;
            const qsizetype paramsEnd = matchClose(code, m.capturedEnd() - 1);
            qsizetype k = paramsEnd + 1;
            // The first of these characters tells the cases apart: a semicolon ends a declaration
            // or call, an equals sign leads to default or delete, and a brace may open the body.
            while (k < code.size() && !QStringView(u"{;}=()").contains(code[k]))
                ++k;
            if (k >= code.size()) continue;
            const QString tail = code.mid(paramsEnd + 1, k - paramsEnd - 1);
            qsizetype body = -1;
            const QString trimmedTail = tail.trimmed();
            if (code[k] == u'{' && qualifiers.match(tail).hasMatch()) {
                body = k;
            } else if (trimmedTail.startsWith(u':') && !trimmedTail.startsWith(QStringLiteral("::"))) {
                // A constructor's member initialisers, then its body.
                qsizetype p = code.indexOf(u':', paramsEnd + 1) + 1;
                // For ": QObject(parent), _title(x) {" each round takes a name and its bracketed
                // value; the comma leads to the next round and the brace is the body. In "flag ?
                // Panel::count() : Other::count();" a semicolon follows instead, so `body` stays
                // -1 and no region is made.
                while (true) {
                    const auto name = initName.match(code, p);
                    if (!name.hasMatch() || name.capturedLength() == 0) break;
                    p = name.capturedEnd();
                    if (p >= code.size() || (code[p] != u'(' && code[p] != u'{')) break;
                    p = matchClose(code, p) + 1;
                    while (p < code.size() && code[p].isSpace())
                        ++p;
                    if (p < code.size() && code[p] == u',') {
                        ++p;
                        continue;
                    }
                    // An initialiser's own brace comes right after its name and was skipped above,
                    // so a brace here opens the body.
                    if (p < code.size() && code[p] == u'{') body = p;
                    break;
                }
            }
            // The region starts at the qualified name and not at the body, so a tr in the member
            // initialisers is found too.
            if (body >= 0)
                regions << Region{f.key(), m.captured(1), m.capturedStart(), matchClose(code, body)};
        }
    }

    // Regions can overlap, as with a nested class. The key of file and offset reports a call once,
    // under the first region that holds it, and sorts the result.
    QMap<QPair<QString, qsizetype>, Finding> findings;
    for (const Region& r : regions) {
        const QString& code = codes[r.file];
        for (auto it = unqualified.globalMatch(code, r.from); it.hasNext();) {
            const auto m = it.next();
            // Matches come in rising order, so the first one past the region ends the search.
            if (m.capturedStart() > r.to) break;
            const auto at = qMakePair(r.file, m.capturedStart());
            if (!findings.contains(at))
                findings.insert(at, Finding{r.file, lineOf(code, m.capturedStart()), r.className});
        }
    }
    return findings.values();
}

// The keys of `calls` that lack a Russian, an Uzbek or an English text.
QStringList missingKeys(const QList<Call>& calls, const TextCatalog& catalog) {
    QStringList missing;
    for (const Call& c : calls) {
        // A null entry is an unknown key; an entry with one empty text is just as incomplete. A
        // key used in several calls is listed once for each.
        const TextEntry* e = catalog.entry(c.key);
        if (!e || e->ru.isEmpty() || e->uz.isEmpty() || e->en.isEmpty()) missing << c.key;
    }
    return missing;
}

} // namespace scan

namespace {

// Fixture sources are written line by line: moc cannot read raw strings that span lines.
QString _lines(std::initializer_list<const char*> lines) {
    QStringList all;
    for (const char* l : lines)
        all << QString::fromUtf8(l);
    return all.join(u'\n') + u'\n';
}

// The tests expect line numbers that count these entries from 1, so an entry added in the middle
// shifts them.
const QString _keysFixture = _lines({
    "#include \"core/Tr.h\"",
    "// tr(\"commented_out\") is not a call",
    "/* tr(\"block_comment\") */",
    "namespace kestrova {",
    "QString a() { return tr(\"till\"); }",
    "QString b() { return kestrova::tr(\"surely_missing_key\"); }",
    "QString c(const QString& role) { return tr(\"role_\" + role); }",
    "QString d() { return tr(QStringLiteral(\"pick_to_open\")); }",
    "QString e() { return QObject::tr(\"qt_own\"); }",
    "QString f() { return tr(u\"home\"_s); }",
    "const char* g = \"x tr(\\\"in_a_string\\\") y\";",
    "QString h(const QString& v) { return tr(QStringLiteral(\"prefix_\") + v); }",
    "}",
});

const QString _classHeader = _lines({
    "class Panel : public QObject {",
    "    Q_OBJECT",
    "public:",
    "    explicit Panel(QObject* parent);",
    "    void show();",
    "    QString inlineOk() const { return kestrova::tr(\"panel_ok\"); }",
    "    QString inlineBad() const { return tr(\"inline_bad\"); }",
    "signals:",
    "    void changed();",
    "};",
    "class Plain {",
    "    QString fine() const { return tr(\"plain_ok\"); }",
    "};",
    "struct Row : QStyledItemDelegate {",
    "    QString bad() const { return tr(\"delegate_bad\"); }",
    "};",
});

// Covers initialisers, a lambda and a class derived from Panel, which is declared in the other
// fixture. The last line looks like a constructor with initialisers but is a conditional
// expression.
const QString _classSource = _lines({
    "#include \"Panel.h\"",
    "Panel::Panel(QObject* parent) : QObject(parent), _title(tr(\"init_bad\")) {",
    "    connect(this, &Panel::changed, this, [this] { setObjectName(tr(\"lambda_bad\")); });",
    "}",
    "void Panel::show() {",
    "    // tr(\"in_comment\") is not a call",
    "    const char* s = \"tr(\\\"in_string\\\") y\";",
    "    qDebug() << QObject::tr(\"qualified\") << kestrova::tr(\"ours\");",
    "}",
    "QString helper() { return tr(\"free_function_ok\"); }",
    "class View : public Panel {",
    "public:",
    "    QString t() const;",
    "};",
    "QString View::t() const { return tr(\"derived_bad\"); }",
    "int n = flag ? Panel::count() : Other::count();",
});

// clang-format off
constexpr TextEntry _fixtureEntries[] = {
    {u"till", u"Касса", u"", u"Till"},
    {u"pick_to_open", u"Выберите", u"Tanlang", u"Pick"},
    {u"home", u"Сводка", u"Xulosa", u"Overview"},
};
// clang-format on

// The application's source tree, found from this test's own source folder.
QString _appDir() {
    // QFINDTESTDATA gives an empty string when the file is not found, and that is passed on as an
    // empty path.
    const QString header = QFINDTESTDATA("../../app/core/Tr.h");
    return header.isEmpty() ? QString()
                            : QFileInfo(header).absoluteDir().absoluteFilePath(QStringLiteral(".."));
}

QMap<QString, QString> _appSources() {
    QMap<QString, QString> files;
    const QDir app(_appDir());
    QDirIterator it(app.absolutePath(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files.insert(app.relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll()));
    }
    return files;
}

} // namespace

// The first three tests prove the scanner on the fixtures; the last two run it over the
// application's sources.
class TestSourceTexts : public QObject {
    Q_OBJECT

private slots:
    void literalKeysAreFound() {
        const QList<scan::Call> calls = scan::literalTrKeys(_keysFixture);
        QStringList keys;
        QList<int> lines;
        for (const scan::Call& c : calls)
            keys << c.key, lines << c.line;
        QCOMPARE(keys, QStringList({"till", "surely_missing_key", "pick_to_open", "home"}));
        QCOMPARE(lines, QList<int>({5, 6, 8, 10}));
    }

    void missingTextsAreReported() {
        const QList<scan::Call> calls = scan::literalTrKeys(_keysFixture);
        QCOMPARE(scan::missingKeys(calls, TextCatalog::builtIn()), QStringList({"surely_missing_key"}));
        // A key whose Uzbek text is missing counts as missing too.
        const TextCatalog fixture(_fixtureEntries, {}, {});
        // "till" has an entry here, but its Uzbek text is empty.
        QCOMPARE(scan::missingKeys(calls, fixture), QStringList({"till", "surely_missing_key"}));
    }

    void unqualifiedTrInQtClassesIsFound() {
        const QList<scan::Finding> findings =
            scan::unqualifiedTrInQtClasses({{"x/Panel.h", _classHeader}, {"x/Panel.cpp", _classSource}});
        QStringList seen;
        for (const scan::Finding& f : findings)
            seen << QStringLiteral("%1:%2 %3").arg(f.file).arg(f.line).arg(f.className);
        seen.sort();
        QCOMPARE(seen, QStringList({"x/Panel.cpp:15 View", "x/Panel.cpp:2 Panel", "x/Panel.cpp:3 Panel",
                                    "x/Panel.h:15 Row", "x/Panel.h:7 Panel"}));
    }

    void everyLiteralKeyOfTheAppHasItsTexts() {
        const QMap<QString, QString> files = _appSources();
        // An empty path would make QDir the working directory, so the check asks for a known file
        // and not merely for some files.
        QVERIFY2(files.contains("core/Tr.h"), qPrintable("application sources not found under " + _appDir()));
        QStringList missing;
        for (auto f = files.cbegin(); f != files.cend(); ++f)
            for (const QString& key :
                 scan::missingKeys(scan::literalTrKeys(f.value()), TextCatalog::builtIn()))
                missing << f.key() + QStringLiteral(": ") + key;
        // Everything is gathered before the check, so one run lists all the missing keys with
        // their files.
        QVERIFY2(missing.isEmpty(),
                 qPrintable("keys without Russian, Uzbek and English texts:\n" + missing.join('\n')));
    }

    void noQtClassOfTheAppCallsUnqualifiedTr() {
        const QMap<QString, QString> files = _appSources();
        QVERIFY(!files.isEmpty());
        QStringList faults;
        for (const scan::Finding& f : scan::unqualifiedTrInQtClasses(files))
            faults
                << QStringLiteral("%1:%2 in %3: write kestrova::tr").arg(f.file).arg(f.line).arg(f.className);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

// Only files and strings are handled, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestSourceTexts)
#include "tst_source_texts.moc"

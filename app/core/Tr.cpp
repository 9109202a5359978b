#include "core/Tr.h"

#include "core/Format.h"
#include "core/Language.h"
#include "core/Plural.h"
#include "core/i18n/TextCatalog.h"

#include <QHash>

#include <cmath>

namespace kestrova {

namespace {

// The tables are constants, so a found text is handed out without copying it.
QString _wrap(QStringView text) {
    return QString::fromRawData(text.data(), text.size());
}

// A found text as it is shown: another language's text standing in for a right-to-left one is set
// apart as a left-to-right isolate, so that its own punctuation stays at its own end ("Order no."
// instead of ".Order no" in Arabic).
QString _shown(QStringView text, bool fellBack) {
    return fellBack && rightToLeft() ? ltrValue(text.toString()) : _wrap(text);
}

qint64 _roundHalfAway(double value) {
    if (!std::isfinite(value)) return 0;
    // Beyond this no count is meaningful, and llround would overflow.
    constexpr double limit = 9.0e18;
    if (value > limit) return qint64(limit);
    if (value < -limit) return -qint64(limit);
    return std::llround(value);
}

} // namespace

QString tr(const QString& key) {
    bool fellBack = false;
    const QStringView text = i18n::TextCatalog::builtIn().find(key, language(), &fellBack);
    return text.isNull() ? key : _shown(text, fellBack);
}

QString tr(const char* key) {
    if (!key) return {};
    // Keys are short ASCII words: widen them on the stack for the lookup.
    constexpr qsizetype capacity = 96;
    char16_t buffer[capacity];
    qsizetype n = 0;
    for (; key[n] != '\0'; ++n) {
        const auto c = static_cast<unsigned char>(key[n]);
        if (n == capacity || c >= 0x80) return tr(QString::fromUtf8(key));
        buffer[n] = char16_t(c);
    }
    bool fellBack = false;
    const QStringView text = i18n::TextCatalog::builtIn().find(QStringView(buffer, n), language(), &fellBack);
    return text.isNull() ? QString::fromLatin1(key, n) : _shown(text, fellBack);
}

namespace {

// For one language: each text that has an abbreviation, and the abbreviation's key. Built at the
// first question in that language; the first key in table order wins for a text shared by several.
QHash<QString, QString> _shortKeys(const QString& lang) {
    const i18n::TextCatalog& catalog = i18n::TextCatalog::builtIn();
    QHash<QString, QString> out;
    const auto add = [&](QStringView key) {
        if (!key.endsWith(u"_short")) return;
        bool baseFellBack = false;
        bool shortFellBack = false;
        const QStringView base = catalog.find(key.chopped(6), lang, &baseFellBack);
        const QStringView abbreviation = catalog.find(key, lang, &shortFellBack);
        if (base.isEmpty() || abbreviation.isEmpty() || baseFellBack != shortFellBack) return;
        const QString text = base.toString();
        if (!out.contains(text)) out.insert(text, key.toString());
    };
    for (const i18n::TextEntry& e : i18n::primaryTexts())
        add(e.key);
    for (const i18n::TextEntry& e : i18n::secondaryTexts())
        add(e.key);
    for (QStringView key : catalog.languageKeys(lang))
        add(key);
    return out;
}

} // namespace

QString trShort(const QString& shown) {
    static QHash<QString, QHash<QString, QString>> byLanguage;
    const QString& lang = language();
    auto it = byLanguage.find(lang);
    if (it == byLanguage.end()) it = byLanguage.insert(lang, _shortKeys(lang));
    // A text standing in from another language comes isolated; the tables hold it bare.
    QString bare = shown;
    if (bare.size() >= 2 && bare.front() == QChar(ltrIsolate) && bare.back() == QChar(popIsolate))
        bare = bare.mid(1, bare.size() - 2);
    const QString key = it->value(bare);
    return key.isEmpty() ? QString() : tr(key);
}

QString itemsCount(double count) {
    const qint64 n = _roundHalfAway(count);
    const QString number = QString::number(n);
    const QString& lang = language();
    if (lang == u"ru") {
        const qint64 r10 = ((n % 10) + 10) % 10;
        const qint64 r100 = ((n % 100) + 100) % 100;
        if (r10 == 1 && r100 != 11) return number + QStringLiteral(" товар");
        if (r10 >= 2 && r10 <= 4 && (r100 < 12 || r100 > 14)) return number + QStringLiteral(" товара");
        return number + QStringLiteral(" товаров");
    }
    if (lang == u"uz") return number + QStringLiteral(" ta mahsulot");
    if (lang == u"es") return number + (n == 1 ? QStringLiteral(" producto") : QStringLiteral(" productos"));
    if (lang == u"pt") return number + (n == 1 ? QStringLiteral(" produto") : QStringLiteral(" produtos"));
    if (lang == u"tr") return number + QStringLiteral(" ürün");
    if (lang == u"ar") return number + QStringLiteral(" منتج");
    if (lang == u"id") return number + QStringLiteral(" produk");
    if (lang == u"vi") return number + QStringLiteral(" sản phẩm");
    if (lang == u"fr") return number + (n == 1 ? QStringLiteral(" produit") : QStringLiteral(" produits"));
    return number + (n == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

QString trCount(const char* key, qint64 n, const QString& shown) {
    const QString& lang = language();
    const char* form = "_many";
    if (lang == u"ru") {
        const qint64 r10 = ((n % 10) + 10) % 10;
        const qint64 r100 = ((n % 100) + 100) % 100;
        if (r10 == 1 && r100 != 11)
            form = "_one";
        else if (r10 >= 2 && r10 <= 4 && (r100 < 12 || r100 > 14))
            form = "_few";
    } else if (lang == u"fr") {
        if (n == 0 || n == 1) form = "_one";
    } else if (lang == u"en" || lang == u"es" || lang == u"pt") {
        if (n == 1) form = "_one";
    }
    return tr(QString::fromLatin1(key) + QLatin1String(form))
        .replace(QStringLiteral("{n}"), shown.isEmpty() ? QString::number(n) : shown);
}

QString permissionLabelKey(const QString& permission) {
    if (permission == u"pos") return QStringLiteral("till");
    if (permission == u"orders" || permission == u"sales" || permission == u"products") return permission;
    return QStringLiteral("sec_") + permission;
}

} // namespace kestrova

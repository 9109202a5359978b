/*
 * Turns an inquiry's loosely typed JSON fields into the texts, colours and checks its views use. A
 * text field that is missing or of another type reads as empty, and the title and subtitle leave
 * empty texts out. Phone numbers are reduced to their digits, so spaces and brackets in them do
 * not matter.
 */
#include "orders/inquiries/InquiryRecord.h"

#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Tr.h"

namespace kestrova {

namespace {

QString _digitsOf(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Only ASCII digits count; QChar::isDigit() would also let digits of other scripts into the
    // phone link.
    for (const QChar ch : text)
        if (ch >= u'0' && ch <= u'9') out.append(ch);
    return out;
}

} // namespace

QString inquiryStatusLabel(const QString& status) {
    return kestrova::tr(QStringLiteral("inq_") + status);
}

Tone inquiryStatusTone(const QString& status) {
    if (status == u"new") return Tone::info;
    if (status == u"in_progress") return Tone::warning;
    if (status == u"resolved") return Tone::success;
    if (status == u"spam") return Tone::danger;
    return Tone::neutral;
}

QColor inquiryStatusColour(const QString& status) {
    if (status == u"new") return analyticsColors().accent;          // #2563EB
    if (status == u"in_progress") return stocktakeColors().draft;   // #EF6C00
    if (status == u"resolved") return analyticsColors().good;       // #388E3C
    // Spam shares the grey with unknown statuses here, while its tone is danger.
    return analyticsColors().grey;                                  // #667085
}

bool inquiryOpen(const QString& status) {
    return status != u"resolved" && status != u"spam";
}

QString outcomeLabel(const QString& outcome) {
    return kestrova::tr(QStringLiteral("outcome_") + outcome);
}

QString inquiryText(const QJsonObject& inquiry, const QString& key) {
    const QJsonValue v = inquiry.value(key);
    return v.isString() ? v.toString() : QString();
}

QString inquiryTitle(const QJsonObject& inquiry) {
    for (const char* key : {"customerName", "customerPhone"}) {
        const QString text = inquiryText(inquiry, QString::fromLatin1(key));
        if (!text.isEmpty()) return text;
    }
    return QStringLiteral("-");
}

QString inquirySubtitle(const QJsonObject& inquiry) {
    QStringList parts;
    // Without a product, toObject() gives an empty object and so an empty name, which adds no
    // stray separator.
    const QString product =
        inquiryText(inquiry.value(QStringLiteral("product")).toObject(), QStringLiteral("name"));
    if (!product.isEmpty()) parts << product;
    const QString message = inquiryText(inquiry, QStringLiteral("message"));
    if (!message.isEmpty()) parts << message;
    return parts.join(QStringLiteral(" · "));
}

QString inquiryTelUrl(const QString& phone) {
    const QString digits = _digitsOf(phone);
    if (digits.isEmpty()) return {};
    // Blanks before the plus are ignored: " +1 (23) 45" becomes "tel:+12345".
    const bool plus = phone.trimmed().startsWith(u'+');
    return QStringLiteral("tel:") + (plus ? QStringLiteral("+") : QString()) + digits;
}

bool canDeleteNote(const QJsonObject& note, const QString& userId) {
    const QJsonValue kind = note.value(QStringLiteral("kind"));
    if (!kind.isUndefined() && !kind.isNull() && kind.toString() != u"note") return false;
    const QString author = idText(note.value(QStringLiteral("authorId")));
    // An empty author is refused first, or a note without one would match an empty userId.
    if (author.isEmpty() || author != userId) return false;
    // Only a literal true blocks the deletion; an absent key reads as undefined and passes.
    return note.value(QStringLiteral("_queued")) != QJsonValue(true);
}

std::optional<QJsonObject> matchCustomerByPhone(const QString& phone, const QList<QJsonObject>& customers) {
    const QString digits = _digitsOf(phone);
    if (digits.isEmpty()) return std::nullopt;
    // Nine digits leave out a country code or leading zero: "0123456789" and "+99 123 456 789"
    // share the tail 123456789.
    const QString tail = digits.right(9);
    const QString key = QStringLiteral("phone");
    for (const QJsonObject& customer : customers) {
        const QJsonValue value = customer.value(key);
        if (!value.isString()) continue;
        // The phone's digits read from its end against the tail's, without copying them out.
        const QString theirs = value.toString();
        // Counts the tail's digits still to be matched. Against the tail 345, "12-345" brings it
        // to 0, while "45" leaves 1 and is no match.
        qsizetype want = tail.size();
        for (qsizetype i = theirs.size() - 1; i >= 0 && want > 0; --i) {
            const QChar ch = theirs.at(i);
            if (ch < u'0' || ch > u'9') continue;
            if (ch != tail.at(want - 1)) break;
            --want;
        }
        if (want == 0) return customer;
    }
    return std::nullopt;
}

} // namespace kestrova

// Storefront inquiries: the list by status, one inquiry with its note thread, changes of its
// status and outcome, and notes added by the signed-in user and deleted only by their author.
// Spam stays out of the list unless it is asked for by its status or with "includeSpam".
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/StoreRoutes.h"

namespace kestrova::dev {

namespace {

// Serves a shop's inquiries and their notes. Notes have no collection of their own but sit in an
// array inside the inquiry's row, so adding or deleting one rewrites that row. Routes that know
// the inquiry's id fetch the row, change it and hand it back with put. Deleting a note starts from
// the note's id alone, so it searches the shop's inquiries and writes through a reference to the
// collection.
const QString _inquiryRows = QStringLiteral("inquiries");

Response _inquiryMissing() {
    return Response::error(404, "Inquiry not found");
}

// Where the note with `noteId` sits: the inquiry's index in the collection and the note's index.
std::optional<std::pair<qsizetype, qsizetype>> _findNote(QJsonArray& rows, const QString& noteId) {
    // Walks the inquiries in order and stops at the first match; a row without notes reads as an
    // empty array. The two indexes hold only until the rows or their notes change, so the caller
    // has to use them at once.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonArray notes = rows.at(i).toObject().value("notes").toArray();
        for (qsizetype n = 0; n < notes.size(); ++n)
            if (idText(notes.at(n).toObject().value("id")) == noteId) return std::pair{i, n};
    }
    return std::nullopt;
}

void _registerInquiryRoutes(DevServer& s) {
    s.route("GET", "/inquiries", [](DevServer& s, const Request& r, const Context& c) {
        // Presence is tested apart from the value: an empty "status" still filters, and then
        // matches only rows without a status text.
        const bool byStatus = r.query.contains("status");
        const QString status = r.query.value("status");
        const bool spam = r.query.value("includeSpam") == QStringLiteral("true");
        QJsonArray rows;
        for (const QJsonValue& v : s.collection(c.orgId, _inquiryRows)) {
            QJsonObject row = v.toObject();
            const QString rowStatus = row.value("status").toString();
            // A given status must match exactly and makes "includeSpam" irrelevant, so "spam"
            // lists the spam alone. Without one, only spam is dropped, and "includeSpam" set to
            // "true" keeps it too.
            if (byStatus ? rowStatus != status : (rowStatus == u"spam" && !spam)) continue;
            row.remove("notes"); // the thread is read with the inquiry itself
            rows.append(row);
        }
        return paged(r, rows);
    });

    s.route("GET", "/inquiries/:id", [](DevServer& s, const Request&, const Context& c) {
        const auto row = s.get(c.orgId, _inquiryRows, c.params.value(0));
        if (!row) return _inquiryMissing();
        QJsonObject out = *row;
        // The reader gets an array even before the first note; it is added to the answer, not
        // stored.
        if (!out.value("notes").isArray()) out.insert("notes", QJsonArray());
        return Response::json(out);
    });

    s.route("PATCH", "/inquiries/:id", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _inquiryRows, c.params.value(0));
        if (!row) return _inquiryMissing();
        if (!r.json().isObject()) return Response::error(400, "Body must be an object");
        const QJsonObject body = r.object();
        static const QStringList statuses{"new", "in_progress", "resolved", "spam"};
        static const QStringList outcomes{"sold", "no_purchase", "other"};
        if (body.contains("status")) {
            const QString status = body.value("status").toString();
            // A status that is not text reads as empty and is refused here as well.
            if (!statuses.contains(status)) return Response::error(422, "Unknown inquiry status");
            row->insert("status", status);
            // An outcome belongs to a resolved inquiry, so reopening one from "resolved" to
            // "in_progress" drops its "sold". This has to run before the outcome below is read: a
            // change that carries both "resolved" and "sold" then ends with both.
            if (status != u"resolved") row->remove("outcome");
        }
        if (body.contains("outcome")) {
            const QString outcome = body.value("outcome").toString();
            if (!outcomes.contains(outcome)) return Response::error(422, "Unknown inquiry outcome");
            row->insert("outcome", outcome);
        }
        row->insert("updatedAt", nowIso());
        // The refusals above return before this call, so a change with a good status and an
        // unknown outcome is not put.
        s.put(c.orgId, _inquiryRows, *row);
        return Response::json(*row);
    });

    s.route("POST", "/inquiries/:id/notes", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _inquiryRows, c.params.value(0));
        if (!row) return _inquiryMissing();
        // Blank text trims to nothing and is refused, as is a body that is missing or not text.
        const QString body = r.object().value("body").toString().trimmed();
        if (body.isEmpty()) return Response::error(422, "A note needs a text");
        const QJsonObject author = publicUser(s, c.userId, c.orgId);
        // The author's name is kept as it is at the time of writing; the id beside it decides
        // later who may delete the note.
        const QJsonObject note{{"id", s.nextId("inote")},
                               {"body", body},
                               {"kind", "note"},
                               {"authorId", c.userId},
                               {"author", QJsonObject{{"name", author.value("name")}}},
                               {"createdAt", nowIso()}};
        // toArray gives a separate array, empty for the first note, so the longer thread must be
        // inserted back into the row.
        QJsonArray notes = row->value("notes").toArray();
        notes.append(note);
        row->insert("notes", notes);
        s.put(c.orgId, _inquiryRows, *row);
        return Response::json(note, 201);
    });

    s.route("DELETE", "/inquiries/notes/:id", [](DevServer& s, const Request&, const Context& c) {
        // Must stay a reference: the replace below has to reach the stored collection, not a copy.
        QJsonArray& rows = s.collection(c.orgId, _inquiryRows);
        const auto at = _findNote(rows, c.params.value(0));
        if (!at) return Response::error(404, "Note not found");
        QJsonObject row = rows.at(at->first).toObject();
        QJsonArray notes = row.value("notes").toArray();
        // Checked once the note is found, so an unknown id answers 404 and another user's note
        // 403.
        if (idText(notes.at(at->second).toObject().value("authorId")) != c.userId)
            return Response::error(403, "Only the author may delete this note");
        // The row and its notes are copies, so the change goes back outwards: notes into the row,
        // then the row into the collection at the index found.
        notes.removeAt(at->second);
        row.insert("notes", notes);
        rows.replace(at->first, row);
        return Response::empty();
    });
}

ModuleRegistration _reg("inquiries", _registerInquiryRoutes);

} // namespace

} // namespace kestrova::dev

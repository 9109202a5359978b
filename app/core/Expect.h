#pragma once

#include <QJsonValue>
#include <QString>

namespace kestrova {

// What the 2xx answer of a write must be to count as the service's answer. Anything else (an
// empty body where a record is due, a portal's page, half a document, an object of another shape)
// is no answer: the write is kept for later or reported as unanswered, never taken as done.
enum class Expect {
    Record,  // an object with an "id": a creation, or the record its path returns
    Object,  // an object
    List,    // a list
    Json,    // an object or a list
    Nothing, // whatever comes, an empty body included: a deletion, a mark-as-read, a 204
};

// Whether a 2xx answer with this status and decoded body (undefined when empty) is what `expect`
// asks for. A 204 ("no content") answers only a write that expects nothing.
bool answersAs(Expect expect, int status, const QJsonValue& body);

// The name kept with a queued write ("record", "object", "list", "json", "nothing"), and back;
// an unknown name reads as none.
QString expectName(Expect expect);
bool expectFromName(const QString& name, Expect* out);

// What a write of this method answers when its caller says nothing else: a deletion may answer
// nothing, every other write a JSON object or list.
inline Expect defaultExpect(const QString& method) {
    return method == QLatin1String("DELETE") ? Expect::Nothing : Expect::Json;
}

} // namespace kestrova

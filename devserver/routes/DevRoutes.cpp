// Routes under "/dev" for exercising the client's API layer: paged and bare lists, a collection
// of rows with every write, answers that are plain text, not UTF-8 or a file, and a multipart
// echo. Slow answers and dropped connections are scripted on any of them (Script::Delay, Drop).
#include "DevServer.h"

namespace kestrova::dev {

namespace {

const QString _things = QStringLiteral("dev_things");

QJsonArray _rows(int count) {
    QJsonArray rows;
    for (int i = 1; i <= count; ++i)
        rows.append(QJsonObject{{"id", QStringLiteral("r%1").arg(i)}, {"n", i}});
    return rows;
}

QByteArray _param(const QByteArray& header, const QByteArray& name) {
    // name="value" with the value taken as sent, up to the closing quote.
    const QByteArray marker = name + "=\"";
    const qsizetype at = header.indexOf(marker);
    if (at < 0) return {};
    const qsizetype from = at + marker.size();
    const qsizetype to = header.indexOf('"', from);
    return to < 0 ? header.mid(from) : header.mid(from, to - from);
}

// The parts of a multipart/form-data body, each with its headers (names in lower case).
QJsonArray _multipart(const Request& r) {
    const QByteArray type = r.header("content-type");
    const qsizetype b = type.indexOf("boundary=");
    if (b < 0) return {};
    QByteArray boundary = type.mid(b + 9).trimmed();
    if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    QJsonArray parts;
    qsizetype pos = r.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (r.body.mid(pos, 2) == "--") break;
        pos += 2; // CRLF after the delimiter
        const qsizetype headEnd = r.body.indexOf("\r\n\r\n", pos);
        const qsizetype next = r.body.indexOf("\r\n" + delimiter, pos);
        if (headEnd < 0 || next < 0 || headEnd > next) break;
        QJsonObject headers;
        QByteArray disposition;
        for (const QByteArray& line : r.body.mid(pos, headEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            headers.insert(QString::fromUtf8(name), QString::fromUtf8(value));
            if (name == "content-disposition") disposition = value;
        }
        const QByteArray content = r.body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(QJsonObject{{"headers", headers},
                                 {"name", QString::fromUtf8(_param(disposition, "name"))},
                                 {"filename", QString::fromUtf8(_param(disposition, "filename"))},
                                 {"size", content.size()},
                                 {"b64", QString::fromLatin1(content.toBase64())}});
        pos = next + 2;
    }
    return parts;
}

void _register(DevServer& s) {
    // "/dev/rows/<count>": a paged list of synthetic rows; "/dev/list/<count>": the bare list.
    s.route("GET", "/dev/rows/:count", [](DevServer&, const Request& r, const Context& c) {
        return paged(r, _rows(c.params.value(0).toInt()));
    });
    s.route("GET", "/dev/list/:count", [](DevServer&, const Request&, const Context& c) {
        return Response::json(_rows(c.params.value(0).toInt()));
    });

    // A collection of the caller's shop that tests fill and change with withData.
    s.route("GET", "/dev/things", [](DevServer& s, const Request& r, const Context& c) {
        return paged(r, s.collection(c.orgId, _things));
    });
    s.route("GET", "/dev/things/:id", [](DevServer& s, const Request&, const Context& c) {
        const auto row = s.get(c.orgId, _things, c.params.value(0));
        return row ? Response::json(*row) : Response::error(404, "Not found");
    });
    s.route("POST", "/dev/things", [](DevServer& s, const Request& r, const Context& c) {
        return Response::json(s.insert(c.orgId, _things, r.object()), 201);
    });
    const Handler change = [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _things, c.params.value(0));
        if (!row) return Response::error(404, "Not found");
        const QJsonObject body = r.object();
        for (auto it = body.begin(); it != body.end(); ++it)
            row->insert(it.key(), it.value());
        row->insert("id", c.params.value(0));
        s.put(c.orgId, _things, *row);
        return Response::json(*row);
    };
    s.route("PATCH", "/dev/things/:id", change);
    s.route("PUT", "/dev/things/:id", change);
    s.route("DELETE", "/dev/things/:id", [](DevServer& s, const Request& r, const Context& c) {
        if (!s.remove(c.orgId, _things, c.params.value(0))) return Response::error(404, "Not found");
        // A body (such as a reason) is echoed so that tests see it arrived.
        return r.body.isEmpty()
                   ? Response::empty(204)
                   : Response::json(QJsonObject{{"deleted", c.params.value(0)}, {"body", r.json()}});
    });

    // Answers that are not JSON: plain text and bytes that are not UTF-8, with any status.
    s.route("GET", "/dev/text/:status", [](DevServer&, const Request&, const Context& c) {
        return Response::raw("plain words, not JSON", "text/plain", c.params.value(0).toInt());
    });
    s.route("GET", "/dev/bytes/:status", [](DevServer&, const Request&, const Context& c) {
        return Response::raw(QByteArray("{\"name\":\"\xff\xfe\"}"), "application/json",
                             c.params.value(0).toInt());
    });

    // A spreadsheet-like file.
    s.route("GET", "/dev/file", [](DevServer&, const Request& r, const Context&) {
        QByteArray bytes("PK\x03\x04", 4);
        bytes += "sheet:" + r.query.value("name").toUtf8();
        return Response::raw(bytes, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    });

    // Multipart echo: the parts as the server parsed them.
    s.route("POST", "/dev/upload", [](DevServer&, const Request& r, const Context&) {
        return Response::json(QJsonObject{{"contentType", QString::fromUtf8(r.header("content-type"))},
                                          {"parts", _multipart(r)}},
                              201);
    });
}

ModuleRegistration _reg("dev", _register);

} // namespace

} // namespace kestrova::dev

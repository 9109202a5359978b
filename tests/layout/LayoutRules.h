#pragma once

// The rules of the source tree that tst_layout checks, as functions of the sources' texts, so
// that the suite can show each rule on a small fixture as well as run it over the real tree.

#include <QList>
#include <QString>
#include <QStringList>

namespace layout {

struct Source {
    QString path; // from the project's root: "app/till/TillScreen.cpp"
    QString text;
};

struct Finding {
    QString file;
    int line = 0;
    QString what;   // the include's path or the colour literal
    QString reason; // why the include is refused; empty for colours
};

// The text with every comment blanked; string and character literals stay (a colour is often a
// string). Blanks keep offsets and line breaks, so that line numbers stay true.
QString withoutComments(const QString& src);

// The project's root folder, every .cpp and .h file under the given folders of it (by path from
// the root), and the folders directly under app/ (the core, the ui layer, the shell, the sections).
QString root();
QList<Source> sourcesUnder(const QStringList& folders);
QStringList appFolders();

// The includes that break the include direction; `folders` are app's own.
QList<Finding> includeFindings(const QList<Source>& sources, const QStringList& folders);

// The colour literals, wherever they stand.
QList<Finding> colourFindings(const QList<Source>& sources);

} // namespace layout

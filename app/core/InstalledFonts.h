#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace kestrova::installedfonts {

// The installed fonts of one family, as the font database read them (none where the installed
// fonts are not read through fontconfig).
class Family {
public:
    explicit Family(const QString& name);

    const QString& name() const { return _name; }

    // Whether the installed fonts draw a style of the family from exactly these bytes: one
    // installed file holds them, and every other installed font of the family in that style
    // (weight, slant and width) is another such copy. Then that style is drawn from the same
    // glyphs whether or not this copy is registered too.
    bool drawsStyleFrom(QByteArrayView font) const;

private:
    struct Font {
        QString file;
        qint64 size = -1;
        double weight = 0;
        int slant = 0;
        int width = 0;
    };
    QString _name;
    std::vector<Font> _fonts;
};

} // namespace kestrova::installedfonts

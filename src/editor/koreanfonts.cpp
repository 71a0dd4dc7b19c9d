/*
 * Registers with QFont, for the whole process, each listed Windows face name as substituted by its
 * nanum face.
 */
#include "editor/koreanfonts.h"

#include "core/koreanfontnames.h"

#include <QFont>

namespace KoreanFonts {

void installSubstitutions()
{
    for (const KoreanFontNames::Face& face : KoreanFontNames::faces())
        QFont::insertSubstitution(face.windows.toString(), face.nanum.toString());
}

} // namespace KoreanFonts

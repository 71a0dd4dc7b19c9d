/*
 * Maps the Windows Gulim faces named in stored files to the Nanum faces drawn here, through one
 * fixed table.
 */
#include "core/koreanfontnames.h"

#include <array>

namespace KoreanFontNames {
namespace {
constexpr std::array<Face, 4> Faces{{
    {u"굴림체", u"NanumGothicCoding"},
    {u"GulimChe", u"NanumGothicCoding"},
    {u"굴림", u"NanumGothic"},
    {u"Gulim", u"NanumGothic"},
}};
} // namespace

std::span<const Face> faces()
{
    return Faces;
}

QString family(const QString& storedName)
{
    // The first case-insensitive match wins; an unknown name comes back unchanged.
    for (const Face& face : Faces)
        if (storedName.compare(face.windows, Qt::CaseInsensitive) == 0)
            return face.nanum.toString();
    return storedName;
}

} // namespace KoreanFontNames

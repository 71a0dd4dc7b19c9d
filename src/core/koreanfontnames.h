#pragma once

#include <QString>
#include <QStringView>
#include <span>

// The Windows faces that stored texts and backgrounds name, and the Nanum faces of Debian's
// fonts-nanum that draw them here: "굴림체" (GulimChe) → NanumGothicCoding, "굴림" (Gulim) →
// NanumGothic. The one table for every place that draws such a name.
namespace KoreanFontNames {

struct Face
{
    QStringView windows;
    QStringView nanum;
};

std::span<const Face> faces();

// The Nanum face for a stored name (Latin names in any case); any other name as it is.
QString family(const QString& storedName);

} // namespace KoreanFontNames

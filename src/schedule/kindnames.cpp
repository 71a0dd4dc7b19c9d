/*
 * Maps kinds 1 and 2 to names; every other value, 0 included, maps to empty text.
 */
#include "kindnames.h"

QString KindNames::name(int kind)
{
    switch (kind) {
    case Image:
        return QStringLiteral("이미지");
    case DataScreen:
        return QStringLiteral("데이터");
    default:
        return {};
    }
}

/*
 * Looks effect names up by code in a fixed table of UTF-8 strings, converting each to QString on
 * every call.
 */
#include "effecttable.h"

#include <array>

namespace {

const std::array<const char*, EffectTable::Count> Names = {
    "정지",           "왼쪽흐름", "오른쪽흐름", "위로흐름",      "아래로흐름",   "깜박이며좌흐름",
    "깜박이며우흐름", "깜빡임",   "커튼인",     "커튼아웃",      "세로커튼아웃", "가로모듈합치기",
    "스프레이",       "블라인드", "레이저",     "오른쪽으로표출"};

} // namespace

QString EffectTable::name(int code)
{
    // Codes read from a file may fall outside the table; these index nothing.
    if (code < 0 || code >= Count)
        return {};
    return QString::fromUtf8(Names[size_t(code)]);
}

QStringList EffectTable::names()
{
    QStringList all;
    for (const char* name : Names)
        all.append(QString::fromUtf8(name));
    return all;
}

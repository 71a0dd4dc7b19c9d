#pragma once

// The Windows faces that stored texts name, drawn with the Nanum faces of Debian's fonts-nanum:
// "굴림체" (GulimChe) with NanumGothicCoding, "굴림" (Gulim) with NanumGothic. Font
// substitutions are process-wide in Qt; installing them twice is harmless.
namespace KoreanFonts {

void installSubstitutions();

} // namespace KoreanFonts

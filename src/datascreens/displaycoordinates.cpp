/*
 * Builds the "d" payload in one pass. Each used field is appended as it is met, and byte 1 is
 * reserved for the count and filled in once the loop has seen every field.
 */
#include "datascreens/displaycoordinates.h"

QByteArray EncodeDisplayCoordinates(int screenNumber, const DisplayFields& fields)
{
    const auto low = [](int value) { return char(value & 0xFF); };
    QByteArray payload;
    payload += low(screenNumber);
    payload += char(0); // the count, set below
    int count = 0;
    for (const DisplayField& f : fields) {
        if (!f.Use)
            continue;
        payload += low(f.X >> 8);
        payload += low(f.X);
        payload += low(f.Y >> 8);
        payload += low(f.Y);
        payload += low(f.FontType);
        payload += char(f.Color);
        payload += low(f.MemAddr);
        payload += low(f.TotalLen);
        payload += low(f.DotLen);
        payload += ' ';
        ++count;
    }
    payload[1] = char(count);
    // Pads with one space for each slot not in use, so each used field adds 9 bytes net: its
    // 10-byte record minus the pad it replaces.
    payload += QByteArray(DataScreen::FieldSlots - count, ' ');
    return payload;
}

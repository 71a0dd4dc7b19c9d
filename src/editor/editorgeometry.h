#pragma once

#include <QString>

class IniFile;

// The editor's board geometry, kept beside each text in its side file "name.rtf.ini".
struct EditorGeometry
{
    // Module counts beyond this are refused: 64 modules are 1,024 pixels, four boards wide.
    static constexpr int MaxModules = 64;

    int moduleWidth = 16;     // module columns of 16 pixels
    int moduleHeight = 3;     // module rows of 16 pixels
    int realModuleWidth = 16; // stored and read back only
    int realModuleHeight = 3;
    int shiftX = 0; // pixels between surface and board picture; any integer
    int shiftY = 0;
    int lineSpacing = 1; // 1 base spacing, 2 narrow spacing

    // The reset state for a new text of the given module counts.
    static EditorGeometry reset(int modulesX, int modulesY);

    // Reads the side file's keys; each missing or unreadable key takes its reset value, and so
    // does a module count outside 1 to MaxModules or a spacing other than 1 or 2.
    static EditorGeometry fromIni(const IniFile& ini, int modulesX, int modulesY);
    // Writes the seven keys in their order, as decimal integers.
    void writeTo(IniFile& ini) const;

    // "%s.ini" of the text file's full path.
    static QString sideFilePath(const QString& textPath)
    {
        return textPath + QStringLiteral(".ini");
    }

    int boardWidth() const { return moduleWidth * 16; }
    int boardHeight() const { return moduleHeight * 16; }
    // The editing surface: half as high again in narrow spacing.
    int surfaceHeight() const { return moduleHeight * (lineSpacing == 2 ? 24 : 16); }

    bool operator==(const EditorGeometry&) const = default;
};

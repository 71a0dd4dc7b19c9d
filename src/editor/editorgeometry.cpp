/*
 * Maps EditorGeometry to and from the seven integer keys of the side file. Reading falls back to
 * the given module counts, zero shift and base spacing.
 */
#include "editor/editorgeometry.h"

#include "core/inifile.h"

EditorGeometry EditorGeometry::reset(int modulesX, int modulesY)
{
    EditorGeometry g;
    g.moduleWidth = g.realModuleWidth = modulesX;
    g.moduleHeight = g.realModuleHeight = modulesY;
    return g;
}

EditorGeometry EditorGeometry::fromIni(const IniFile& ini, int modulesX, int modulesY)
{
    EditorGeometry g;
    g.moduleWidth = ini.readInteger(u"Module", u"Width", modulesX);
    g.moduleHeight = ini.readInteger(u"Module", u"Height", modulesY);
    // The real module counts are taken as read, with no range check, unlike the module counts
    // below.
    g.realModuleWidth = ini.readInteger(u"Real Module", u"Width", modulesX);
    g.realModuleHeight = ini.readInteger(u"Real Module", u"Height", modulesY);
    g.shiftX = ini.readInteger(u"Shift Dot", u"X", 0);
    g.shiftY = ini.readInteger(u"Shift Dot", u"Y", 0);
    g.lineSpacing = ini.readInteger(u"Option", u"Value", 1);
    // A width of 0 or 65, for example, reverts to modulesX.
    const auto sound = [](int modules) { return modules >= 1 && modules <= MaxModules; };
    if (!sound(g.moduleWidth))
        g.moduleWidth = modulesX;
    if (!sound(g.moduleHeight))
        g.moduleHeight = modulesY;
    // Any spacing but 2, such as 0 or 3, becomes base spacing 1, so surfaceHeight and boardImage
    // only ever see the two cases.
    if (g.lineSpacing != 2)
        g.lineSpacing = 1;
    return g;
}

void EditorGeometry::writeTo(IniFile& ini) const
{
    ini.writeInteger(u"Module", u"Width", moduleWidth);
    ini.writeInteger(u"Module", u"Height", moduleHeight);
    ini.writeInteger(u"Real Module", u"Width", realModuleWidth);
    ini.writeInteger(u"Real Module", u"Height", realModuleHeight);
    ini.writeInteger(u"Shift Dot", u"X", shiftX);
    ini.writeInteger(u"Shift Dot", u"Y", shiftY);
    ini.writeInteger(u"Option", u"Value", lineSpacing);
}

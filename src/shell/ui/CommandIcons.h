// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace corvix {

// The pictures of the commands of every window. The desktop's icon theme comes first, by the
// freedesktop names, so the program looks like the rest of the desktop; where the theme has
// no such icon, a picture drawn here stands in.
class CommandIcons {
public:
    enum class Picture {
        Terminal,
        Display,
        PanelList,
        TraceList,
        FrontPanel,
        MassStorage,
        Find,
        Clock,
        Firmware,
        Convert,
        BatchConvert,
        Exit,
        Cascade,
        Tile,
        CloseAll,
        WhatsNew,
        About,
        Remote,
        Local,
        DeviceClear,
        SerialPoll,
        AutoRefresh,
        Refresh,
        Settings,
        Save,
        SaveAs,
        Delete,
        EditMacros,
        Macro,
        Copy,
        FullSize,
        FitSize,
        WhiteBackground,
        BlackAndWhite,
        MultipleWindows,
        InvertCrop,
        Annotate,
        RemoveAnnotations,
        Print,
        PrintPreview,
        GetBinary,
        GetText,
        SendToMemory,
        Properties,
        Plot,
        TimeCursors,
        LevelCursors,
        AddTrace,
        Add,
    };

    static QIcon icon(Picture picture);
    // The picture drawn here, whatever the theme holds; for looking at all of them at once.
    static QIcon drawnIcon(Picture picture);
    static constexpr int kPictureCount = static_cast<int>(Picture::Add) + 1;
};

}  // namespace corvix

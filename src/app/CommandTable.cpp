#include "app/CommandTable.h"

namespace cb {

namespace {

using K = CommandSpec;

CommandSpec cmd(const char* name, const char* caption, const char* hint = "", const char* shortcut = "")
{
    CommandSpec c;
    c.name = name;
    c.caption = caption;
    c.hint = hint;
    c.shortcut = shortcut;
    return c;
}

CommandSpec check(CommandSpec c)
{
    c.checkable = true;
    return c;
}

CommandSpec here(CommandSpec c)
{
    c.builtHere = true;
    return c;
}

CommandSpec hidden(CommandSpec c)
{
    c.hidden = true;
    return c;
}

CommandSpec sep(const char* name = "")
{
    CommandSpec c;
    c.kind = K::Separator;
    c.name = name;
    return c;
}

CommandSpec sub(const char* name, const char* caption)
{
    CommandSpec c;
    c.kind = K::SubmenuBegin;
    c.name = name;
    c.caption = caption;
    return c;
}

CommandSpec endSub()
{
    CommandSpec c;
    c.kind = K::SubmenuEnd;
    return c;
}

} // namespace

const QList<MenuSpec>& mainMenuTable()
{
    static const QList<MenuSpec> table = {
        {"File1", "&File", {
            cmd("mnuNew", "&New (Manual Entry)", "New Entry|Creates a new manual entry", "Ctrl+N"),
            cmd("mnuSave", "&Save", "Save Clip|Save all changes"),
            cmd("SaveAs1", "Save &As ...", "Save As|Save selected clip to file"),
            sub("MergeClips1", "&Merge Clips"),
                cmd("ToNewClip1", "To New &Clip", "|Merge the selected clips into a new clip"),
                cmd("ToFile1", "To &File", "|Merge the selected clips into a file"),
            endSub(),
            cmd("ExportCategoryList1", "&Export Category List", "|Export category details to file"),
            sep(),
            cmd("Print1", "&Print ...", "|Print current clip", "Ctrl+P"),
            cmd("PrintPreview1", "Print Pre&view ...", "|Preview Clip"),
            cmd("PageSetup1", "Page Set&up ...", "|Page Setup Options"),
            cmd("PrintSelectedClips1", "P&rint Selected Clips", "|Print all selected clips"),
            sep(),
            cmd("mnuSMTP", "Send Clip by Emai&l...", "Email Clip|Send Clip by Email"),
            sep(),
            cmd("mnuBackup", "&Backup Database", "|Backup Database"),
            sep(),
            here(cmd("mnuHide", "&Hide Cuttlebox", "|Hide Cuttlebox")),
            here(cmd("mnuExit", "E&xit", "|Exit Cuttlebox")),
        }},
        {"Edit1", "&Edit", {
            cmd("mnuUndo", "&Undo", "Undo|Undo the last change", "Ctrl+Z"),
            sep(),
            cmd("mnuCut", "Cu&t", "Cut|Cut clip or selected text", "Ctrl+X"),
            cmd("mnuCopy", "&Copy", "Copy|Copy clip or selected text", "Ctrl+C"),
            cmd("mnuPaste", "&Paste", "Paste|Paste into the clip", "Ctrl+V"),
            cmd("popDetDel", "&Delete", "Delete Clip|Delete the selected clips", "Shift+Del"),
            cmd("mnuSelectAll", "Select &All", "|Select all clips", "Ctrl+A"),
            sep(),
            cmd("mnuClipFont", "Clip F&ont...", "Font|Change the font of the clip"),
            sep(),
            cmd("mnuFindInClip", "&Find Within Clip...", "|Find text within the clip", "Ctrl+F"),
            cmd("mnuReplaceInClip", "R&eplace Within Clip...", "|Replace text within the clip", "Ctrl+R"),
            cmd("Find1", "&Search Clips...", "Search|Search clips", "Ctrl+Alt+F"),
        }},
        {"View1", "&View", {
            cmd("mnuToggleClipComments", "&Toggle Clip/Comments", "|Switch between the clip and its comments", "Ctrl+T"),
            check(cmd("mnuFullPane", "&Full Pane View", "Toggle full view|Show the viewer over the whole window", "F11")),
            check(cmd("mnuHotkeyOnly", "&HotKey Items Only", "|List only clips that carry a hotkey")),
            sep(),
            cmd("Refresh1", "&Refresh", "|Reload the category tree", "F5"),
        }},
        {"Categories1", "&Categories", {
            cmd("mnuCategory", "&New Category", "New Category|Create a new category", "Ctrl+Ins"),
            cmd("mnuRename", "&Rename Category", "|Rename the selected category"),
            cmd("mnuDelete", "&Delete Category", "|Delete the selected category", "Ctrl+Del"),
            check(cmd("mnuDefault", "Set as De&fault", "|Make the selected category the default")),
            sep(),
            cmd("mnuCatProps", "Category &Properties", "|Edit the purge rule of the category"),
        }},
        {"Tools1", "&Tools", {
            check(cmd("mnuCapOn", "Capture O&n", "|Switch clip capture on and off")),
            check(cmd("mnuPause", "Pause Capture", "|Store nothing until capture is resumed")),
            check(cmd("mnuAutoPaste", "&AutoPaste On", "|Allow copy to paste into active app")),
            check(cmd("mnuAppend", "Appen&d Clips", "|Append new clips together")),
            check(cmd("mnuRulesOn", "&Rules Enabled", "|Enable/Disable rules")),
            check(cmd("WindowRouting1", "&Window Routing...", "Window Routing|Send Incoming Clips to Specified Window")),
            sep(),
            cmd("Filters1", "&Filters / Rules", "Filters and Rules|Edit filters and rules"),
            cmd("mnuProcessRules", "Filter Sel&ected Clips", "|Process Category Transfer Filters"),
            sep(),
            cmd("mnuProp", "&Item Properties", "Clip Properties|Display/Edit Clip properties"),
            cmd("mnuLaunchURL", "&Launch URL", "Launch URL|Choose browser in options", "Ctrl+L"),
            check(cmd("mnuURLOnSelect", "Launch &URL on Select", "|Launch URL when clip is selected")),
            cmd("mnuViewHTML", "View as &HTML", "|Show the clip as a web page"),
            sep(),
            sub("ChangeCase1", "Change Ca&se..."),
                cmd("mnuUpperCase", "&Upper Case"),
                cmd("mnuLowerCase", "&Lower Case"),
                cmd("mnuMixedCase", "&Mixed Case"),
                cmd("mnuToggleCase", "&Toggle Case"),
            endSub(),
            cmd("mnuReformat", "Reforma&t Clip", "Reformat Clip|Join the lines of the clip"),
            cmd("mnuSpellCheck", "Spell &Check Clip", "Spell Check|Check the spelling of the clip"),
            sep(),
            cmd("CaptureScreen1", "Capture Screen", "|Copies entire screen", "Shift+F12"),
            cmd("CaptureScreenArea1", "Capture Screen Area", "|Copy a part of the screen", "Ctrl+Shift+F12"),
            sep(),
            cmd("mnuEmptyTrash", "E&mpty Trash", "Empty Trash|Delete every clip in the Trash"),
            cmd("mnuPack", "&Pack Database", "|Compact the database file"),
            sep(),
            cmd("Options2", "&Options ...", "|Display Cuttlebox options"),
        }},
        {"Help1", "&Help", {
            here(cmd("HelpContents1", "&Contents", "Help|Show Help Contents", "F1")),
            hidden(sep("N25")),
            hidden(cmd("ReconnecttoClipboardChain1", "&Reconnect to Clipboard Chain",
                       "|Re-establish link in Clipboard Chain")),
            sep(),
            here(cmd("About1", "&About Cuttlebox", "|About Cuttlebox")),
        }},
    };
    return table;
}

const QList<CommandSpec>& trayMenuTable()
{
    static const QList<CommandSpec> table = {
        here(cmd("ShowCuttlebox1", "Hide Cuttlebox")),
        check(cmd("popCapOn", "Capture On")),
        check(cmd("popPause", "Pause Capture")),
        check(cmd("popAutoPaste", "AutoPaste On")),
        cmd("Options1", "Options ..."),
        cmd("mnuDefCat", "Set Default Category"),
        sep(),
        cmd("CaptureScreen1", "Capture Screen"),
        cmd("CaptureScreenArea1", "Capture Screen Area"),
        sep(),
        here(cmd("ExitCuttlebox1", "Exit Cuttlebox")),
        sep(),
        cmd("MoveClip1", "Move Last Clip ..."),
        cmd("RecentClips1", "Copy Clip ..."),
    };
    return table;
}

const QList<ToolbarSpec>& toolbarTable()
{
    static const QList<ToolbarSpec> table = {
        {"mnuNew", "New Entry|Creates a new manual entry", "document-new"},
        {"mnuCategory", "New Category|Create a new category", "folder-new"},
        {"mnuSave", "Save Clip|Save all changes", "document-save"},
        {"SaveAs1", "Save As|Save selected clip to file", "document-save-as"},
        {"", "", ""},
        {"mnuCopy", "Copy|Copy clip or selected text", "edit-copy"},
        {"popDetDel", "Delete Clip|Delete the selected clips", "edit-delete"},
        {"mnuProp", "Clip Properties|Display/Edit Clip properties", "document-properties"},
        {"mnuClipFont", "Font|Change the font of the clip", "preferences-desktop-font"},
        {"mnuReformat", "Reformat Clip|Join the lines of the clip", "format-justify-fill"},
        {"mnuSpellCheck", "Spell Check|Check the spelling of the clip", "tools-check-spelling"},
        {"", "", ""},
        {"Print1", "Print|Print current clip", "document-print"},
        {"mnuSMTP", "Email Clip|Send Clip by Email", "mail-send"},
        {"mnuLaunchURL", "Launch URL|Choose browser in options", "internet-web-browser"},
        {"Find1", "Search|Search clips", "edit-find"},
        {"", "", ""},
        {"Filters1", "Filters and Rules|Edit filters and rules", "view-filter"},
        {"WindowRouting1", "Window Routing|Send Incoming Clips to Specified Window", "mail-forward"},
        {"mnuEmptyTrash", "Empty Trash|Delete every clip in the Trash", "user-trash"},
        {"mnuFullPane", "Toggle full view|Show the viewer over the whole window", "view-fullscreen"},
        {"", "", ""},
        {"HelpContents1", "Help|Show Help Contents", "help-contents"},
    };
    return table;
}

QString longHint(const QString& hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString shortHint(const QString& hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

} // namespace cb

#include "browse/WelcomeClip.h"

#include "capture/ClipCreator.h"
#include "store/ContentBuffers.h"

namespace cb {

QString welcomeDocumentHtml()
{
    // Product name in blue, the word clip in dark-red italics, web browser in bold.
    return QStringLiteral(R"(<html><body style="font-family:Arial; font-size:10pt; color:#000000">
<h1 style="font-size:18pt">Welcome to <span style="color:#0000ff">Cuttlebox</span> )" CB_VERSION R"(</h1>
<h2 style="font-size:13pt">Overview</h2>
<p><span style="color:#0000ff">Cuttlebox</span> keeps a history of your clipboard. Whatever you copy
with Ctrl+C &mdash; a sentence from a document, a picture, a list of files &mdash; becomes a
<i><span style="color:#8b0000">clip</span></i>. Where the clipboard itself only ever holds the last
thing you copied, <span style="color:#0000ff">Cuttlebox</span> keeps every one of them, with its name,
size, date and the title of the window it came from, so you can bring any of them back later.</p>
<p>When you copy from a web page, the page's address is remembered with the
<i><span style="color:#8b0000">clip</span></i>. Web addresses in the clip list and in the text of a
<i><span style="color:#8b0000">clip</span></i> act as links: click one to open it in the built-in
<b>web browser</b> on the Web Browser tab, or in your usual browser.</p>
<h2 style="font-size:13pt">Categories</h2>
<p>The pane on the left holds your categories. New clips go to the <b>default category</b>, the one
shown with the blue folder and the star. Create your own categories with <b>New Category</b>
(Ctrl+Ins), make any of them the default with <b>Set as Default</b>, and drag a category onto
another to file it there. Right-click the tree for the same commands in its pop-up menu. Deleted
clips go to the <b>Trash</b> first; Empty Trash removes them for good.</p>
<h2 style="font-size:13pt">The clip list</h2>
<p>Selecting a category lists its clips, newest first, with the columns Name, Size, Date, Window,
Type, URL and Hotkey. Click a column header to sort by it; click again to reverse the order. Select
a <i><span style="color:#8b0000">clip</span></i> to see it below the list; use <b>Copy Clip</b> to put
it back on the clipboard, and <b>Item Properties</b> to give it a hotkey, comments, a title and a
URL. Drag clips onto a category in the tree to move them there.</p>
<h2 style="font-size:13pt">Viewing and editing</h2>
<p>The viewer has three tabs: <b>Clip</b> shows the selected clip, <b>Comments</b> holds your notes
about it, and <b>Web Browser</b> is the built-in <b>web browser</b>. Pictures are shown read-only;
text clips can be edited in place &mdash; press the Save button to keep your changes.</p>
<h2 style="font-size:13pt">Recalling clips</h2>
<p>Press a clip's own hotkey to paste it wherever you are working. Alt+Down and Alt+Up paste the
next and the previous clip of the list, and the paste picker pops up a short list of recent clips
right at the cursor.</p>
<h2 style="font-size:13pt">Rules and more</h2>
<p><b>Rules</b> file new clips automatically: by their text, source window, web address, name or
type they can go to a chosen category, be dropped, ask for comments, have their text rewritten or be
pasted into a window. You can also merge clips, print them, save them to files, send them by e-mail,
export a category's list as text, CSV or HTML, and assign hotkeys.</p>
<p>The help file explains every command, and the <b>Options</b> dialog (Tools menu) lets you set up
capturing, hotkeys, fonts and more. Enjoy <span style="color:#0000ff">Cuttlebox</span>!</p>
</body></html>)");
}

qint64 storeWelcomeClip(ClipCreator& creator, qint64 categoryId)
{
    TextBuffer editCache;
    editCache.setHtml(welcomeDocumentHtml());
    editCache.setRich(true);

    StoreRequest request;
    request.name = QStringLiteral("Welcome to Cuttlebox");
    request.size = editCache.plainText().size();
    request.window = QStringLiteral("Cuttlebox");
    request.type = QStringLiteral("Text");
    request.categoryId = categoryId;
    request.content = editCache.saveContent();
    return creator.storeNewClip(request);
}

} // namespace cb

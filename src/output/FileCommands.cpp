#include "output/FileCommands.h"

#include "browse/BrowsePanes.h"
#include "browse/ClipListModel.h"
#include "browse/ClipListView.h"
#include "capture/ClipCreator.h"
#include "output/ListExport.h"
#include "output/MergeClips.h"
#include "output/OutputFile.h"
#include "output/SaveClip.h"
#include "platform/Prompter.h"
#include "store/ClipRecord.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "viewer/ClipTextView.h"
#include "viewer/ClipViewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPalette>
#include <QTreeView>

namespace cb {

namespace {

const QString kSaveTitle = QStringLiteral("Save As");

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

FileCommands::FileCommands(ClipStore& store, const Preferences& prefs, Prompter& prompter, ClipCreator& creator,
                           TextBuffer& editCache, BrowsePanes& browse, ClipViewer& viewer, QObject* parent)
    : QObject(parent), m_store(store), m_prefs(prefs), m_prompter(prompter), m_creator(creator),
      m_editCache(editCache), m_browse(browse), m_viewer(viewer)
{
}

bool FileCommands::writeOrComplain(const QString& path, const QByteArray& bytes)
{
    if (writeOutputFile(path, bytes))
        return true;
    m_prompter.error(QStringLiteral("Cannot create file ") + path);
    return false;
}

void FileCommands::saveAs()
{
    if (m_viewer.currentTab() != ClipViewer::Tab::Clip)
        return;
    if (m_viewer.isPictureShown()) {
        const std::optional<QString> path =
            m_prompter.saveFile(kSaveTitle, QString(), QString::fromLatin1(kPictureFilter));
        if (!path)
            return;
        // The shown picture in its stored form, so a metafile stays one.
        PictureBuffer picture;
        const qint64 id = m_viewer.shownClipId();
        const std::optional<ClipRecord> rec = readClip(m_store, id);
        const QByteArray content = readClipBlob(m_store, id);
        if (rec && rec->clipType() == ClipType::Metafile)
            picture.loadMetafileContent(content);
        else if (!picture.loadBitmapContent(content))
            picture.setBitmap(QImage::fromData(content));
        const QByteArray bytes = pictureFileBytes(picture, *path);
        if (bytes.isEmpty()) {
            m_prompter.error(QStringLiteral("Cannot create file ") + *path);
            return;
        }
        writeOrComplain(*path, bytes);
        return;
    }
    const std::optional<QString> path = m_prompter.saveFile(kSaveTitle, QString(), QString::fromLatin1(kTextFilter));
    if (!path)
        return;
    m_viewer.finishTextLoad(); // the whole text, not the part read so far
    writeOrComplain(*path, textFileBytes(*m_viewer.textView()->document(), *path));
}

void FileCommands::mergeSelectedClips(bool toFile)
{
    auto* list = static_cast<ClipListView*>(m_browse.clipList());
    const QList<int> rows = list->selectedRowNumbers();
    if (rows.isEmpty())
        return;
    ClipListModel& model = *m_browse.clipModel();
    QList<MergeItem> items;
    items.reserve(rows.size());
    for (int row : rows) {
        const QModelIndex typeIndex = model.index(row, ClipListModel::TypeCol);
        items.append({model.clipIdAt(row), model.data(typeIndex, Qt::DisplayRole).toString()});
    }

    QString merged;
    {
        WaitCursor wait;
        merged = mergeClipTexts(m_store, items, [this](int done, int total) {
            emit statusText(1, QStringLiteral("Merging clip %1 of %2").arg(done).arg(total));
            // Let the window repaint; user input waits for the merge.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        QFont font(m_prefs.defFont);
        font.setPointSize(m_prefs.defSize > 0 ? m_prefs.defSize : 10);
        m_editCache.setRich(true);
        m_editCache.setPlainText(merged, font);
    }
    emit statusText(1, QString());

    if (toFile) {
        const std::optional<QString> path =
            m_prompter.saveFile(kSaveTitle, QString(), QString::fromLatin1(kTextFilter));
        if (!path)
            return;
        writeOrComplain(*path, textFileBytes(m_editCache.document(), merged, *path));
        return;
    }

    StoreRequest request;
    request.name = QStringLiteral("Merged Clip");
    request.size = merged.size();
    request.window = QStringLiteral("Cuttlebox");
    request.type = QStringLiteral("Text");
    request.categoryId = m_browse.selectedCategoryId().value_or(0);
    try {
        WaitCursor wait;
        m_creator.storeNewClip(request);
    } catch (const SqlError& e) {
        m_prompter.error(e.text());
        return;
    }
    m_viewer.selectTab(ClipViewer::Tab::Clip);
}

void FileCommands::exportCategoryList()
{
    const std::optional<QString> path =
        m_prompter.saveFile(kSaveTitle, QString(), QString::fromLatin1(kExportFilter));
    if (!path)
        return;
    const ExportFormat format = exportFormatFor(*path);
    if (format == ExportFormat::None)
        return;

    QTreeView* view = m_browse.clipList();
    const ClipListModel& model = *m_browse.clipModel();
    const int columns = model.columnCount();
    std::vector<int> widths, order;
    for (int c = 0; c < columns; ++c)
        widths.push_back(view->isColumnHidden(c) ? 0 : view->header()->sectionSize(c));
    for (int v = 0; v < columns; ++v)
        order.push_back(view->header()->logicalIndex(v));

    QByteArray bytes;
    {
        WaitCursor wait;
        emit statusText(1, QStringLiteral("Exporting %1 clips").arg(model.rowCount()));
        ExportTable table = exportTableFrom(model, widths, order);
        table.headerColor = view->header()->palette().color(QPalette::Button);
        table.cellColor = view->palette().color(QPalette::Base);
        table.linksShown = !m_prefs.disableUrls;
        bytes = exportBytes(table, format);
        emit statusText(1, QString());
    }
    // An empty list gives no delimited or HTML file.
    if (bytes.isEmpty())
        return;
    writeOrComplain(*path, bytes);
}

} // namespace cb

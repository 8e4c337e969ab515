#include "paste/PastePicker.h"

#include "paste/PastePickerPlacement.h"
#include "platform/SendKeys.h"
#include "platform/WindowSearch.h"
#include "store/ClipStore.h"
#include "store/Preferences.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>

namespace cb {

std::optional<QList<PickerRow>> pickerRows(const ClipStore& store, int limit, bool showTrash,
                                           qint64 trashCategoryId)
{
    if (!store.isOpen())
        return std::nullopt;
    // Newest first by ROWID; the index on (CatID, ROWID) is not wanted here.
    const QString sql = showTrash
        ? QStringLiteral("SELECT ROWID,Name,Type,URL,Date,Window FROM CLIPDATA ORDER BY ROWID DESC LIMIT ?")
        : QStringLiteral("SELECT ROWID,Name,Type,URL,Date,Window FROM CLIPDATA WHERE CatID<>? "
                         "ORDER BY ROWID DESC LIMIT ?");
    const QVariantList params =
        showTrash ? QVariantList{limit} : QVariantList{trashCategoryId, limit};
    Query q = store.query(sql, params);
    if (!q.isValid())
        return std::nullopt;
    QList<PickerRow> rows;
    while (q.next())
        rows.append(PickerRow{q.int64(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5)});
    return rows;
}

PastePicker::PastePicker(Desktop& desktop, ClipStore& store, const Preferences& prefs, SessionState& session,
                         QObject* parent)
    : QObject(parent), m_desktop(desktop), m_store(store), m_prefs(prefs), m_session(session)
{
}

void PastePicker::run()
{
    // The hotkey is withdrawn, but a second call can still come from a test
    // or another path while the picker is up.
    if (m_running)
        return;
    m_running = true;
    QPointer<PastePicker> alive(this);
    if (unregisterPickerHotkey)
        unregisterPickerHotkey();
    qint64 pasted = 0;

    const WindowId front = m_desktop.foregroundWindow();
    if (front != 0 && front == m_session.mainWindow) {
        // Our own window in front: the hotkey is the paste it replaced.
        TSendKeys(m_desktop).Send(ctrlVCodes());
    } else {
        TfrmCTRLV form;
        m_picker = &form;
        WindowId userWindow = 0;
        const qint64 picked = showAndPick(form, &userWindow);
        if (!alive)
            return;
        m_picker = nullptr;

        // The clip picked, not whatever sits at its row now; a clip deleted
        // meanwhile is pasted nowhere.
        const bool exists = picked && m_store.isOpen()
            && m_store.scalar(QStringLiteral("SELECT 1 FROM CLIPDATA WHERE ROWID=?"), {picked}).isValid();
        if (exists && pasteClip && pasteClip(picked)) {
            pasted = picked;
            if (!m_prefs.autoPaste && userWindow) {
                // Only into the window the user was in: never into whatever
                // else has the focus when that one has gone.
                if (MakeWindowActive(m_desktop, userWindow, nullptr, m_activationMs)
                    && m_desktop.foregroundWindow() == userWindow)
                    TSendKeys(m_desktop).Send(pasteCodesFor ? pasteCodesFor(userWindow) : ctrlVCodes());
            }
        }
    }

    if (!alive)
        return;
    if (registerPickerHotkey)
        registerPickerHotkey();
    m_running = false;
    emit finished(pasted);
}

qint64 PastePicker::showAndPick(TfrmCTRLV& form, WindowId* userWindow)
{
    const auto writeSize = [&] {
        if (!m_store.isOpen())
            return;
        try {
            writeSetting(m_store, QStringLiteral("PPHeight"), QString::number(form.height()));
            writeSetting(m_store, QStringLiteral("PPWidth"), QString::number(form.width()));
        } catch (const SqlError&) {
            // The size is a convenience; the paste does not depend on it.
        }
    };
    auto sizeOnExit = qScopeGuard(writeSize);

    const int limit = pickerClipCount(readSetting(m_store, QStringLiteral("NumClips")));
    const bool showTrash = readSetting(m_store, QStringLiteral("ShowTrash")) == QStringLiteral("1");
    const auto rows = pickerRows(m_store, limit, showTrash, m_session.trashCategoryId);
    if (!rows || rows->isEmpty())
        return 0;
    form.setRows(*rows);

    *userWindow = m_desktop.foregroundWindow();
    // Read while the user's application still has the focus.
    const QPoint caret = m_desktop.caretPosition();
    if (hideMainWindow)
        hideMainWindow();

    const QRect area = m_desktop.workAreaAt(caret);
    const QSize size = pickerSize(readSetting(m_store, QStringLiteral("PPWidth")),
                                  readSetting(m_store, QStringLiteral("PPHeight")), TfrmCTRLV::designedSize(),
                                  form.minimumPickerSize(), area);
    form.resize(size);
    form.move(placePicker(caret, size, area));
    // A Wayland window cannot place itself; tiling compositors float one of
    // fixed size, centred on the output in use.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        form.setFixedSize(size);

    QPointer<PastePicker> alive(this);
    form.setModal(true);
    form.show();
    form.raise();
    form.activateWindow();
    MakeWindowActive(m_desktop, WindowId(form.winId()), nullptr, m_activationMs);
    if (alive && form.isVisible())
        emit pickerShown(&form);
    // A handler may have closed it already.
    const int result = form.isVisible() ? form.exec() : form.result();
    if (!alive)
        return 0;
    return result == QDialog::Accepted ? form.selectedRowId() : 0;
}

} // namespace cb

// glib's headers come before Qt's: they use names Qt defines as macros.
#include <atspi/atspi.h>

#include "platform/x11/AtspiCaret.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QtGlobal>

#include <memory>

namespace cb::x11 {
namespace {

// How many accessible objects one look-up visits at most: the focused
// object of a normal window is found long before.
constexpr int kMaxVisited = 400;

struct Unref {
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};

bool busReachable()
{
    // Without any bus address libdbus would try to launch a bus of its own.
    if (qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS") || qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

bool initialized(int timeoutMs)
{
    static int state = -1; // -1 not tried, 0 failed, 1 ready
    if (state < 0) {
        state = 0;
        if (busReachable()) {
            atspi_set_timeout(timeoutMs, timeoutMs * 4);
            const int rc = atspi_init();
            state = (rc == 0 || rc == 1) ? 1 : 0;
        }
    }
    return state == 1;
}

bool hasState(AtspiAccessible* obj, AtspiStateType type)
{
    AtspiStateSet* set = atspi_accessible_get_state_set(obj);
    if (!set)
        return false;
    const bool has = atspi_state_set_contains(set, type);
    g_object_unref(set);
    return has;
}

std::optional<QRect> extents(AtspiText* text, int offset)
{
    GError* err = nullptr;
    AtspiRect* r = atspi_text_get_character_extents(text, offset, ATSPI_COORD_TYPE_SCREEN, &err);
    if (err) {
        g_error_free(err);
        return std::nullopt;
    }
    if (!r)
        return std::nullopt;
    const QRect rect(r->x, r->y, r->width, r->height);
    g_free(r);
    // Programs answer (0,0,0,0) or negative sizes for positions they cannot place.
    if (rect.height() <= 0 || rect.height() > 1000 || (rect.x() == 0 && rect.y() == 0))
        return std::nullopt;
    return rect;
}

std::optional<QRect> caretOf(AtspiAccessible* obj)
{
    AtspiText* text = atspi_accessible_get_text_iface(obj);
    if (!text)
        return std::nullopt;
    GError* err = nullptr;
    const int offset = atspi_text_get_caret_offset(text, &err);
    std::optional<QRect> rect;
    if (!err && offset >= 0) {
        rect = extents(text, offset);
        // At the end of the text there is no character: the caret sits after
        // the last one.
        if (!rect && offset > 0)
            if (auto before = extents(text, offset - 1))
                rect = QRect(before->right() + 1, before->top(), 1, before->height());
        if (rect)
            rect->setWidth(qMax(1, qMin(rect->width(), 4)));
    }
    if (err)
        g_error_free(err);
    g_object_unref(text);
    return rect;
}

// Breadth first through showing objects until the focused one.
AtspiAccessible* findFocused(AtspiAccessible* app)
{
    QList<AtspiAccessible*> queue{static_cast<AtspiAccessible*>(g_object_ref(app))};
    AtspiAccessible* found = nullptr;
    int visited = 0;
    while (!queue.isEmpty() && !found && visited < kMaxVisited) {
        AtspiAccessible* obj = queue.takeFirst();
        ++visited;
        if (obj != app && hasState(obj, ATSPI_STATE_FOCUSED)) {
            found = obj;
            break;
        }
        if (obj == app || hasState(obj, ATSPI_STATE_SHOWING)) {
            GError* err = nullptr;
            const int n = atspi_accessible_get_child_count(obj, &err);
            if (err)
                g_error_free(err);
            for (int i = 0; i < n && i < kMaxVisited; ++i) {
                GError* childErr = nullptr;
                AtspiAccessible* child = atspi_accessible_get_child_at_index(obj, i, &childErr);
                if (childErr)
                    g_error_free(childErr);
                if (child)
                    queue.append(child);
            }
        }
        g_object_unref(obj);
    }
    for (AtspiAccessible* rest : std::as_const(queue))
        g_object_unref(rest);
    return found;
}

} // namespace

std::optional<QRect> atspiCaretRect(qint64 pid, int timeoutMs)
{
    if (pid <= 0 || pid == qint64(QCoreApplication::applicationPid()) || !initialized(timeoutMs))
        return std::nullopt;
    std::unique_ptr<AtspiAccessible, Unref> desktop(atspi_get_desktop(0));
    if (!desktop)
        return std::nullopt;
    GError* err = nullptr;
    const int apps = atspi_accessible_get_child_count(desktop.get(), &err);
    if (err) {
        g_error_free(err);
        return std::nullopt;
    }
    std::optional<QRect> caret;
    for (int i = 0; i < apps && !caret; ++i) {
        std::unique_ptr<AtspiAccessible, Unref> app(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
        if (!app)
            continue;
        GError* pidErr = nullptr;
        const guint appPid = atspi_accessible_get_process_id(app.get(), &pidErr);
        if (pidErr) {
            g_error_free(pidErr);
            continue;
        }
        if (qint64(appPid) != pid)
            continue;
        // Focus moves all the time: ask the program, not a cached answer.
        atspi_accessible_set_cache_mask(app.get(), ATSPI_CACHE_NONE);
        if (AtspiAccessible* focused = findFocused(app.get())) {
            caret = caretOf(focused);
            g_object_unref(focused);
        }
    }
    return caret;
}

} // namespace cb::x11

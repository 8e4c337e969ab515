#include "platform/wayland/WaylandProbe.h"

#include "platform/wayland/WaylandConnection.h"

namespace cb::wayland {

WaylandOffer probeCompositor()
{
    WaylandOffer offer;
    WaylandConnection conn;
    if (!conn.open())
        return offer;
    offer.connected = true;
    offer.dataControlVersion = conn.globalVersion("zwlr_data_control_manager_v1");
    offer.virtualKeyboard = conn.globalVersion("zwp_virtual_keyboard_manager_v1") > 0;
    offer.foreignToplevel = conn.globalVersion("zwlr_foreign_toplevel_manager_v1") > 0;
    offer.screencopy = conn.globalVersion("zwlr_screencopy_manager_v1") > 0;
    offer.layerShell = conn.globalVersion("zwlr_layer_shell_v1") > 0;
    return offer;
}

} // namespace cb::wayland
